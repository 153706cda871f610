/*
 * Settles qualifying by calculation in the first Update and then waits. Enter starts the watch
 * timer and sends the weather; the first Update fills results and sets the grid, then sends
 * liveries, picks starting tyres and sends players their results. Later ticks only count down the
 * timer, where disconnecting is enabled. The mode ends when every team's
 * m_readyToStartQualifyingCountdown is set, a flag kept on the shared teams and set directly in
 * this class only by FakePlayerConfirmations.
 */
#include "race/instance/QualifyingMode.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/UpdateTeamLivery.h"
#include "net/realtime/race/WeatherUpdate.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/math/HMathf.h"
#include "sim/race/EnumerableExtensions.h"
#include "sim/race/RaceLogExtensions.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using pitlune::ECarType;
using pitlune::ETyreType;

QualifyingMode::QualifyingMode(std::shared_ptr<ServerCarManager> carManager,
                               std::shared_ptr<INetworkingServer> networking,
                               std::shared_ptr<SharedRaceState> raceState,
                               std::vector<pitlune::CarLiveryData> liveries, StartConditions startConditions,
                               std::shared_ptr<const QualifyingTimesGenerator> timesService,
                               std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger)
    : m_carManager(std::move(carManager)), m_networking(std::move(networking)), m_raceState(std::move(raceState)),
      m_liveries(std::move(liveries)), m_qualifyingTimesService(std::move(timesService)), m_logger(std::move(logger)),
      m_startConditions(startConditions) {
    // The members are checked, not the parameters, which have been moved from by now.
    if (!m_carManager || !m_networking || !m_raceState || !m_qualifyingTimesService || !m_logger) {
        throw base::ArgumentNullException();
    }
}

void QualifyingMode::Enter() {
    m_watchQualifyingTimeout = m_startConditions.MaxQualifyingAnimSeconds;
    const auto rival = m_carManager->GetTeam(1);
    // A missing rival is announced the same way as a bot: unless team 1 is a player, clients get
    // the swap message.
    if (!rival || rival->Type() != ECarType::Player) {
        m_networking->SendMessageToClients(std::make_shared<Messages::PlayerSwappedForBot>());
    }
    SendWeatherUpdate();
}

void QualifyingMode::SendWeatherUpdate() {
    std::array<uint8_t, 3> temperatures{};
    std::array<int16_t, 3> intervals{};
    for (std::size_t i = 0; i < 3; ++i) {
        temperatures[i] = static_cast<uint8_t>(HMathf::RoundToInt(m_startConditions.RaceTemperatureForecast[i]));
        intervals[i] = static_cast<int16_t>(HMathf::RoundToInt(m_startConditions.RaceWeatherIntervals[i]));
    }
    // The change time is sent on the race clock, not as a delay: 12 s elapsed and 90 s to go give
    // 102.
    const float nextChange = m_raceState->ElapsedRealTime + m_startConditions.TimeInRaceUntilChange;
    auto update = std::make_shared<Messages::WeatherUpdate>(nextChange, m_startConditions.RaceForecast, temperatures,
                                                            intervals);
    // The shared nonce is raised before it is stamped on the message, so this update carries a new
    // number; after 65535 the cast wraps it to 0.
    m_raceState->HighestServerNonce = static_cast<uint16_t>(m_raceState->HighestServerNonce + 1);
    update->Nonce = m_raceState->HighestServerNonce;
    m_networking->SendMessageToClients(update);
}

void QualifyingMode::Update(float deltaTime) {
    // An engaged results marks the work as done, so a race without player teams, whose list is
    // empty, still runs this block just once.
    if (!results) {
        CreateResultMessages();
        SendTeamLiveries();
        m_carManager->SetInitialTyres(m_startConditions.TimeInRaceUntilRain,
                                      m_startConditions.DurationInSecondsOfNextRain);
        SendResultMessages();
    }
    if (m_startConditions.DisconnectUnresponsivePlayers) {
        m_watchQualifyingTimeout -= deltaTime;
        // The timer is not reset, so once it has run out this check repeats on each tick while the
        // mode lasts.
        if (m_watchQualifyingTimeout <= 0.0f) DisconnectPlayersNotFinishedWatching();
    }
}

void QualifyingMode::CreateResultMessages() {
    ServerCarManager& cars = *m_carManager;
    const auto& table = *m_raceState->LookupTable;
    std::vector<float> times(static_cast<std::size_t>(std::max(cars.NumCarsExceptSafety(), 0)), 0.0f);
    for (const auto& car : cars) {
        if (car->IsSafetyCar()) continue;
        // Car indices start at 1: with 20 cars, car 1 fills slot 0 and car 20 slot 19. Index 0
        // wraps to a huge slot, so the check below must come before the write.
        const auto slot = static_cast<std::size_t>(car->CarIndex() - 1);
        if (car->CarIndex() < 1 || slot >= times.size()) throw base::IndexOutOfRangeException();
        times[slot] = m_qualifyingTimesService->GetTimeForCarUsingTyre(
            *car, true, ETyreType::Soft, m_startConditions.QualifyingWeather, m_startConditions.QualifyingTemperature,
            table);
    }
    std::vector<int32_t> grid = Helpers::EnumerableExtensions::GetOrderOfElements(times);
    // The setter receives the order raised by one, so an entry of 0 becomes 1.
    for (int32_t& position : grid) position += 1;
    cars.SetStartingPositions(grid);
    Helpers::RaceLogExtensions::LogTeamQualifyingResults(*m_logger, cars);

    const auto temperature = static_cast<uint8_t>(HMathf::RoundToInt(m_startConditions.QualifyingTemperature));
    // The tyre-screen times use the weather system's reading at 0 instead of the qualifying
    // weather, so the wet multiplier can apply to them after a dry qualifying lap, or the reverse.
    const WeatherSystem& weather = *m_raceState->GetWeather();
    const pitlune::WeatherType screenWeather = weather.GetWeather(0);
    const float screenTemperature = weather.GetTemperature(0);
    // Engaged only after the grid is set, so an index error thrown above leaves results empty.
    results.emplace();
    for (const auto& team : cars.Teams()) {
        if (team->Type() != ECarType::Player) continue;
        std::vector<pitlune::QualifyingRun> runs(Messages::QualifyingResults::k_totalRunCount);
        std::size_t run = 0;
        for (std::size_t driver = 0; driver < 2; ++driver) {
            for (ETyreType tyre : {ETyreType::Soft, ETyreType::Hard, ETyreType::Wet, ETyreType::Medium}) {
                // A one-driver team has no second driver's runs; those slots stay empty.
                if (driver < team->Cars().size()) {
                    const ServerCar& car = cars.CarAtIndex(team->Cars()[driver]->CarIndex());
                    runs[run] = pitlune::QualifyingRun(
                        tyre, m_qualifyingTimesService->GetTimeForCarUsingTyre(car, false, tyre, screenWeather,
                                                                               screenTemperature, table));
                }
                // The slot advances even without a car, so the layout stays four slots per driver
                // in tyre order: the second driver's wet run is 4 + 2 = slot 6.
                ++run;
            }
        }
        m_logger->Log("Sending qualifying results to: " + std::to_string(team->Index()));
        results->emplace_back(team->Index(), std::make_shared<Messages::QualifyingResults>(
                                                 m_startConditions.QualifyingWeather, temperature, times, runs));
    }
}

void QualifyingMode::SendTeamLiveries() {
    for (const auto& team : m_carManager->Teams()) {
        if (team->Type() != ECarType::Player && team->Type() != ECarType::AIBot) continue;
        const auto index = static_cast<std::size_t>(team->Index());
        // A team index beyond the livery list gets a default livery instead of reading past the
        // end.
        const pitlune::CarLiveryData livery = index < m_liveries.size() ? m_liveries[index] : pitlune::CarLiveryData{};
        m_networking->SendMessageToClients(std::make_shared<Messages::UpdateTeamLivery>(
            team->Index(), livery.Livery, livery.ColourPrimary, livery.ColourSecondary, livery.ColourTertiary));
    }
}

void QualifyingMode::SendResultMessages() {
    for (const auto& [teamIndex, message] : *results) {
        const auto team = m_carManager->GetTeam(teamIndex);
        // A team already marked ready gets no results, so calling FakePlayerConfirmations before
        // the first tick keeps them from being sent, though GetResults still has them.
        if (team && team->m_readyToStartQualifyingCountdown) continue;
        m_logger->Log(base::Format("Sending qualifying results to {0}", teamIndex));
        m_networking->SendMessageToClient(message, static_cast<uint8_t>(teamIndex));
    }
}

void QualifyingMode::DisconnectPlayersNotFinishedWatching() {
    for (int32_t i = 0; i < m_startConditions.NumPlayers; ++i) {
        const auto team = m_carManager->GetTeam(i);
        if (!team) continue;
        m_logger->Log(base::Format("Player {0} ({1}) ready for qualifying = {2}", i, team->Type(),
                                   team->m_readyToStartQualifyingCountdown));
        if (team->Type() != ECarType::Player || team->m_readyToStartQualifyingCountdown) continue;
        m_logger->Log(base::Format("Player {0} didn't send {1} in time, turning player into bot BEEP BEEP BOOP", i,
                                   "QZSimulation.Messages.QualifyingPlayerFinishedAnim"));
        // IsFinished looks at the ready flag alone, not at the team's type, so a disconnected
        // player's team still has to be marked ready.
        m_networking->DisconnectPlayer(i);
    }
}

bool QualifyingMode::IsFinished() {
    for (const auto& team : m_carManager->Teams()) {
        if (!team->m_readyToStartQualifyingCountdown) return false;
    }
    return true;
}

void QualifyingMode::FakePlayerConfirmations() {
    for (const auto& team : m_carManager->Teams()) team->m_readyToStartQualifyingCountdown = true;
}

}  // namespace QZSimulation

/*
 * Turns the live race and its cars into the texts and flags of the qualifying screen. The lap
 * subscriber is driven by the race's lap event, while the timer and the driver panel are refreshed
 * by their per-frame updates. The header is filled once as the screen comes in. The panel's Show
 * does a full fill for one car, after which Update repeats only the parts that can change while it
 * is open. Cars are held as raw pointers that the race owns, so OnEnable or Show must run again
 * when those cars are replaced.
 */
#include "race/ui/QualifyingWidgets.h"

#include "base/Format.h"
#include "foundation/localisation/LocalisationUtils.h"
#include "foundation/utilities/Extensions.h"
#include "race/live/scene/ClientCar.h"
#include "sim/cars/TrackLayout.h"

#include <algorithm>

namespace pitlune {

using QZSimulation::ClientCar;
using QZSimulation::ClientRace;
using pitlune::QualifyingRun;

// ---------------------------------------------------------------- laps

void QualifyingLapSubscriber::OnEnable() {
    ClientRace* race = m_race ? m_race() : nullptr;
    if (!race) return;
    // The callback captures this, so the handle is kept as a member: the subscription lasts until
    // OnDisable clears it or the subscriber goes away. Enabling without a race subscribes to
    // nothing and is not retried later.
    m_lapHandle = race->OnCarHasFinishedLap.Subscribe([this](int32_t) { OnLap(); });
}

// The reported car index is not used; any car's lap, a rival's included, raises the first event
// and then checks both player cars. Nothing records that the second event was raised, so a further
// lap after both have qualified raises it again.
void QualifyingLapSubscriber::OnLap() {
    if (OnLapCompleted) OnLapCompleted();
    // Looked up again after the first event, whose handler may have changed what the hook returns.
    const ClientRace* race = m_race ? m_race() : nullptr;
    if (!race) return;
    const ClientCar* first = race->Cars.GetLocalPlayerCar(0);
    const ClientCar* second = race->Cars.GetLocalPlayerCar(1);
    // A single-driver race has no second car to wait for.
    const bool both = first && first->DidQualify && (!second || second->DidQualify);
    if (both && OnBothDriversCompleted) OnBothDriversCompleted();
}

// ---------------------------------------------------------------- the timer

void UIQualifyingTimer::OnEnable() {
    m_sectorName.clear();
    m_timer.clear();
    // Emptied before the race check, so that without a race no pointers to an earlier race's cars
    // remain.
    m_cars = {};
    ClientRace* race = m_race ? m_race() : nullptr;
    if (!race) return;
    // Without a layout the sector ends keep their values, which start at one third and two thirds
    // of the lap.
    if (race->Track() && race->Track()->Layout()) {
        m_sector1FinishPointProgress = race->Track()->Layout()->GetSectorEndPointProgress(0);
        m_sector2FinishPointProgress = race->Track()->Layout()->GetSectorEndPointProgress(1);
    }
    m_cars = {race->Cars.GetLocalPlayerCar(0), race->Cars.GetLocalPlayerCar(1), race->Cars.GetRivalCar(0), race->Cars.GetRivalCar(1)};
}

void UIQualifyingTimer::Update() {
    const ClientRace* race = m_race ? m_race() : nullptr;
    if (!race) return;
    // Takes the furthest progress among cars that have not qualified yet. It stays 0 when there
    // are none, which the range check below treats as "no lap under way", so the last sector text
    // remains.
    float progress = 0.0f;
    for (const ClientCar* car : m_cars)
        if (car && !car->DidQualify) progress = std::max(progress, car->LapProgress());
    if (progress > 0.0f && progress < 1.0f) {
        // The later sector is tested first because progress beyond its start also passes the
        // earlier test. With ends at 1/3 and 2/3, 0.5 fails the first test and passes the second,
        // giving "SECTOR 2". A car exactly on an end point still counts as in the sector it is
        // finishing.
        m_sectorName = progress > m_sector2FinishPointProgress   ? "SECTOR 3"
                       : progress > m_sector1FinishPointProgress ? "SECTOR 2"
                                                                 : "SECTOR 1";
    }
    m_timer = ExtensionMethods::Extensions::ToLapTimeString(race->RaceTime);
}

// ---------------------------------------------------------------- the header

UIQualifyingTrackInfoHeaderOverlay::UIQualifyingTrackInfoHeaderOverlay(std::function<ClientRace*()> race,
                                                                       std::function<std::optional<int32_t>()> seriesNumber,
                                                                       const Palette* palette, int32_t slots)
    : m_race(std::move(race)), m_seriesNumber(std::move(seriesNumber)) {
    for (int32_t i = 0; i < slots; ++i) m_weatherRace.push_back(Slot{hud::UIWeatherIndicator(palette), {}, {}});
}

void UIQualifyingTrackInfoHeaderOverlay::TransitionIn() {
    // With no current series the name keeps its previous text; the rest of the header is filled
    // either way.
    if (const std::optional<int32_t> series = m_seriesNumber ? m_seriesNumber() : std::nullopt) m_seriesName = std::to_string(*series);
    const ClientRace* race = m_race ? m_race() : nullptr;
    if (!race) return;
    m_lapCount = base::Format("{0:N0}", race->LapCount);
    // Every slot shows the same current weather.
    const std::string temperature = base::Format("{0:N0}", LocalisationUtils::LocaliseTemperature(race->Temperature));
    for (Slot& slot : m_weatherRace) {
        slot.m_weatherIndicator.SetWeather(race->CurrentWeather());
        slot.m_temperature = temperature;
        slot.m_temperatureSymbol = std::string(LocalisationUtils::TemperatureSymbol());
    }
}

// ---------------------------------------------------------------- a driver's panel

UIQualifyingDriver::QualifyingTyre* UIQualifyingDriver::Slot(ETyreType tyre) {
    // k_compounds and m_tyres share their indices, so the position of a compound is the position
    // of its slot: Medium is entry 3 and gives m_tyres[3]. A compound outside the list gives null,
    // which callers must check.
    for (std::size_t i = 0; i < k_compounds.size(); ++i)
        if (k_compounds[i] == tyre) return &m_tyres[i];
    return nullptr;
}

const UIQualifyingDriver::QualifyingTyre& UIQualifyingDriver::Tyre(ETyreType tyre) const {
    // Static, so the reference returned for a compound without a slot stays valid after the call.
    static const QualifyingTyre k_none;
    for (std::size_t i = 0; i < k_compounds.size(); ++i)
        if (k_compounds[i] == tyre) return m_tyres[i];
    return k_none;
}

void UIQualifyingDriver::Show(ClientCar* car, bool use3LetterDriverName) {
    // Stored first because the helpers below read m_car instead of taking the car as an argument.
    // DriverInfo, LapTimes and Position do not check it for null, so they may only run past the
    // check here.
    m_car = car;
    if (!car) {
        Hide();
        return;
    }
    DriverInfo(use3LetterDriverName);
    LapTimes();
    Position();
    if (car->DidQualify) m_qualifyingStat = std::to_string(car->GetTotalQualifying());
    TyreState();
    BoostState();
    // The compound the car qualified on, then the tyre state again a frame later.
    for (std::size_t i = 0; i < k_compounds.size(); ++i) m_tyres[i].qualifyingIndicator = car->CurrentTyres == k_compounds[i];
    // Makes the next Update call TyreState once more, picking up a compound or range that changed
    // after this call.
    m_initialTyreStatePending = true;
    Toggle(true);
}

void UIQualifyingDriver::DriverInfo(bool use3LetterDriverName) {
    m_name = use3LetterDriverName ? m_car->DriverName3Letter() : m_car->DriverNameAbbreviated();
    const std::optional<DriverCardFacts> card = m_services.driverCard ? m_services.driverCard(m_car->DriverGUID()) : std::nullopt;
    if (!card) return;
    // Exactly one of the two rarity marks is on once a card is found, and the same flag picks the
    // kind of driver image.
    const bool legendary = card->rarity == Rarity::Legendary;
    m_rarityShown = !legendary;
    m_legendaryShown = legendary;
    if (m_palette) m_rarityColour = m_palette->CardRarity(card->rarity);
    m_photo = m_palette ? m_palette->DriverImage(legendary, card->season, card->icon) : SpritePtr{};
    // A missing palette also leaves the photo empty, so it is logged the same way as a missing
    // sprite.
    if (!m_photo && m_services.logError) m_services.logError("No sprite found with filename " + card->icon);
    m_level = std::to_string(card->level);
}

void UIQualifyingDriver::LapTimes() {
    using ExtensionMethods::Extensions::ToLapTimeString;
    m_bestTime = m_car->NumQualifyingRuns() == 0 ? std::string(k_noTime) : ToLapTimeString(m_car->BestQualifyingLapTime);
    // Every slot is reset first, so a compound without a run shows the placeholder and not the
    // time of the car shown before.
    for (QualifyingTyre& tyre : m_tyres) tyre.lapTime = std::string(k_noTime);
    for (int32_t i = 0; i < m_car->NumQualifyingRuns(); ++i) {
        const QualifyingRun& run = m_car->GetQualifyingRun(i);
        // Runs are written in order, so if two used the same compound the later one's time stays,
        // even when it is slower. A run on a compound without a slot is logged and skipped.
        if (QualifyingTyre* slot = Slot(run.Tyres())) {
            slot->lapTime = ToLapTimeString(run.Time());
        } else if (m_services.logError) {
            m_services.logError(base::Format("Possible missing qualifying result: Car {0} run {1}. Tyre type {2} ({3})", m_car->CarIndex(), i,
                                             pitlune::ToString(run.Tyres()), run.Time()));
        }
    }
}

void UIQualifyingDriver::Position() {
    if (!m_car->DidQualify) {
        m_positionNumber = "--";
        m_positionOrdinal.clear();
        return;
    }
    const ClientRace* race = m_services.race ? m_services.race() : nullptr;
    // The qualifying rank is used only while the race is in qualifying mode; in other modes, or
    // with no race, the race rank is shown.
    const bool qualifying = race && race->GetRaceMode() == RaceMode::Qualifying;
    const int32_t n = qualifying ? m_car->QualifyingRank() : m_car->RaceRank();
    m_positionNumber = std::to_string(n);
    m_positionOrdinal = std::string(ExtensionMethods::Extensions::OrdinalSuffix(n));
}

void UIQualifyingDriver::TyreState() {
    const ClientRace* race = m_services.race ? m_services.race() : nullptr;
    const auto* layout = race && race->Track() ? race->Track()->Layout().get() : nullptr;
    // The ranges depend on the track's distance, so without a layout no compound is marked as on
    // and the old range texts stay.
    if (!m_car || !layout) {
        for (QualifyingTyre& tyre : m_tyres) tyre.on = false;
        return;
    }
    for (std::size_t i = 0; i < k_compounds.size(); ++i) {
        m_tyres[i].durability = hud::FormattedTyreRange(m_tyreRangeType, *m_car, k_compounds[i], layout->TrackDistance);
        m_tyres[i].on = m_car->CurrentTyres == k_compounds[i];
    }
}

void UIQualifyingDriver::BoostState() {
    if (!m_car) return;
    m_boostEquipped = m_car->DoesHaveBoost();
    m_noBoostEquipped = !m_boostEquipped;
    // Must come before the lookup below, which reads the car's Boost through a pointer.
    if (!m_boostEquipped) return;
    const std::optional<BoostCardFacts> card = m_services.boostCard ? m_services.boostCard(m_car->Boost->Guid) : std::nullopt;
    if (!card) return;
    m_equippedBoostName = card->localisedName;
    m_equippedBoostIcon = m_palette ? m_palette->BoostImage(card->icon) : SpritePtr{};
}

void UIQualifyingDriver::SetTyres(ETyreType tyre) {
    if (!m_car || !m_interactable) return;
    // Only asks the race for the change. TyreState then rereads the car's CurrentTyres, so the
    // buttons follow the car and not the requested compound.
    if (ClientRace* race = m_services.race ? m_services.race() : nullptr) race->CmdSetStartingTyres(m_car->DriverIndex(), tyre);
    TyreState();
}

void UIQualifyingDriver::OnBoostsButtonClicked() {
    if (!m_car || !m_interactable) return;
    // One button does both jobs: with a boost equipped it removes it, otherwise it opens the
    // popup. No panel state is set here; BoostState in the next Update shows the result.
    if (m_car->DoesHaveBoost()) {
        if (m_services.setBoost) m_services.setBoost(m_car->DriverIndex(), std::string());
    } else if (m_services.openBoostPopup) {
        m_services.openBoostPopup(m_car->DriverIndex());
    }
}

void UIQualifyingDriver::Update() {
    if (m_initialTyreStatePending) {
        // Cleared so that the extra refresh runs once per Show; later tyre changes reach the panel
        // through SetTyres.
        m_initialTyreStatePending = false;
        TyreState();
    }
    // Polled every frame because the boost is changed through hooks that do not report back to
    // this panel.
    BoostState();
}

}  // namespace pitlune

/*
 * Wraps a backend session state so that callers of the interface and the backend work on one set
 * of data. The constructor passes the two profiles in as the backend's user data, then subscribes
 * to its currency and flags events and raises them again with old and new totals worked out from
 * the change. Nearly every other method reads or writes that same backend state, so no balance is
 * stored twice here.
 */
#include "app/game/GameSessionState.h"

#include "app/game/PlayerProfile.h"

namespace pitlune {

GameSessionState::GameSessionState(std::shared_ptr<PlayerProfile> player, std::shared_ptr<PlayerProfile> rival,
                                   const std::string& culture, EventRouter* router)
    : m_player(std::move(player)), m_rival(std::move(rival)) {
    // The backend's session state writes the server's profile (name, flags, best flags, frame)
    // and the club into its user data: those are the game's own profiles, so every screen and
    // race that reads `Game::PlayerProfile()` sees them. Without a profile it keeps its own.
    std::shared_ptr<UserData> playerData = m_player;
    std::shared_ptr<UserData> rivalData = m_rival;
    if (!playerData) playerData = std::make_shared<UserData>(true, router);
    if (!rivalData) rivalData = std::make_shared<UserData>(false, router);
    m_state = std::make_shared<pitlune::SessionState>(std::move(playerData), std::move(rivalData), culture, router);
    // The event brings only a type and a delta, so the new balance is read back from the state and
    // the old one derived: a balance of 150 after a delta of 50 is passed on as 100 and 150. This
    // relies on the state being updated before it raises the event.
    m_currencyHandle = m_state->OnCurrencyChangedEvent.Subscribe([this](const CurrencyChangedArgs& args) {
        const int64_t now = Balance(args.Type);
        OnCurrencyChangedEvent.Invoke(args.Type, now - args.Delta, now);
    });
    m_flagsHandle = m_state->OnFlagsChangedEvent.Subscribe([this](const FlagsChangedArgs& args) {
        // Here the arguments carry the new total themselves: 7 flags after a gain of 2 gives 5 and
        // 7.
        OnFlagsChangedEvent.Invoke(args.SeriesFlags - args.FlagsAmount, args.SeriesFlags);
    });
}

const SessionStateFactory& GameSessionState::Factory() {
    static const SessionStateFactory factory = [](std::shared_ptr<PlayerProfile> player,
                                                  std::shared_ptr<PlayerProfile> rival, const std::string& culture) {
        return std::make_shared<GameSessionState>(std::move(player), std::move(rival), culture);
    };
    return factory;
}

void GameSessionState::SetFrameId(const std::string& frameId) {
    // The id is kept in two places, the state's own field and the player's user data, and both
    // must change together.
    m_state->FrameId = frameId;
    if (m_state->PlayerUserData) m_state->PlayerUserData->SetFrameID(frameId);
}

std::optional<base::DateTime> GameSessionState::CrateTimeReductionExpiry() const {
    // DateTime::MinValue marks that no expiry is set, so callers get an empty optional instead of
    // a date long past.
    if (m_state->CrateTimeReductionExpiry.Ticks() == base::DateTime::MinValue.Ticks()) return std::nullopt;
    return m_state->CrateTimeReductionExpiry;
}

TimeReductionState GameSessionState::GetTimeReductionState(base::DateTime now) const {
    // The cast goes by number, so the backend's values must keep matching the 0 to 3 of
    // TimeReductionState.
    return static_cast<TimeReductionState>(m_state->GetTimeReductionState(now));
}

void GameSessionState::UpdateProfileFromServer(const QZUserAppProfile& user,
                                               const std::shared_ptr<const ChangeContext>& changeContext) {
    m_state->UpdateProfileFromServer(user, changeContext);
}

void GameSessionState::UpdateLegacyPoints(int64_t value, const std::shared_ptr<const ChangeContext>& changeContext) {
    m_state->UpdateLegacyPoints(value, changeContext);
}

int64_t GameSessionState::Balance(QZCurrencyType type) const {
    switch (type) {
        case QZCurrencyType::SoftCurrency: return m_state->SoftCurrency;
        case QZCurrencyType::HardCurrency: return m_state->PremiumCurrency;
        case QZCurrencyType::CCPoints: return m_state->CCPoints;
        case QZCurrencyType::LegacyPoints: return m_state->LegacyPoints;
    }
    // Reached only by a value outside the cases above, which reads as an empty balance.
    return 0;
}

}  // namespace pitlune

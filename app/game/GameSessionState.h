#pragma once
// The session state `Game` holds: the backend's SessionState behind the composition root's
// ISessionState. The player's and rival's profiles `Game` makes are the backend state's user
// data, so the server's profile names the game's player profile. The currency and flags events are
// handed on as (type, old balance, new balance) and (old flags, new flags) of the series that
// changed.

#include "app/game/GameSessionHooks.h"
#include "backend/sync/SessionState.h"

#include <memory>
#include <string>

namespace pitlune {

class GameSessionState final : public ISessionState {
public:
    GameSessionState(std::shared_ptr<PlayerProfile> player, std::shared_ptr<PlayerProfile> rival, const std::string& culture,
                     EventRouter* router = nullptr);

    // The factory `Game` uses when the program installed none (GameSetup::makeSessionState).
    static const SessionStateFactory& Factory();

    pitlune::SessionState& State() { return *m_state; }
    const pitlune::SessionState& State() const { return *m_state; }

    const std::string& CultureInfo() const override { return m_state->CultureInfo; }
    std::shared_ptr<PlayerProfile> PlayerUserData() const override { return m_player; }
    std::shared_ptr<PlayerProfile> RivalUserData() const override { return m_rival; }

    void SetFrameId(const std::string& frameId) override;
    int32_t CrateTimeReduction() const override { return m_state->CrateTimeReduction; }
    void SetCrateTimeReduction(int32_t reduction) override { m_state->CrateTimeReduction = reduction; }
    std::optional<base::DateTime> CrateTimeReductionExpiry() const override;
    void SetCrateTimeReductionExpiry(base::DateTime expiry) override { m_state->CrateTimeReductionExpiry = expiry; }
    TimeReductionState GetTimeReductionState(base::DateTime now) const override;

    void UpdateProfileFromServer(const QZUserAppProfile& user,
                                 const std::shared_ptr<const ChangeContext>& changeContext) override;
    int64_t LegacyPoints() const override { return m_state->LegacyPoints; }
    void UpdateLegacyPoints(int64_t value, const std::shared_ptr<const ChangeContext>& changeContext) override;

private:
    int64_t Balance(QZCurrencyType type) const;

    std::shared_ptr<PlayerProfile> m_player;
    std::shared_ptr<PlayerProfile> m_rival;
    std::shared_ptr<pitlune::SessionState> m_state;
    base::ScopedEventHandle m_currencyHandle;
    base::ScopedEventHandle m_flagsHandle;
};

}  // namespace pitlune

#pragma once
// Display data of one racer: the player's own, or the current rival's. Every change of what
// the profile screens show routes ProfileDataChanged (the player) or RivalInfoUpdated (a
// rival), without payload.

#include "sim/race/PlayerMatchmakingData.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pitlune {

class EventRouter;

class UserData {
public:
    // The router defaults to the process-wide one.
    explicit UserData(bool isPlayer, EventRouter* router = nullptr);
    virtual ~UserData() = default;

    virtual const std::string& UserName() const { return m_userName; }
    virtual void SetUserName(const std::string& value) { m_userName = value; }
    virtual const std::string& SocialID() const { return m_socialID; }
    virtual void SetSocialID(const std::string& value) { m_socialID = value; }
    virtual int32_t GetMaxFlags() const { return k_maxFlags; }
    // Frame, name, flags clamped to 0..cap and best-ever flags to flags..cap, pit pass; then
    // the profile-changed event.
    virtual void SetUser(const std::string& username, int32_t flagCount, int32_t highestFlagCount,
                         const std::string& frameId, bool hasCurrentPitPass);

    void SetFlagCountCapped(int32_t flagCount, int32_t flagCap);
    void SetHighestFlagCountCapped(int32_t highestFlagCount, int32_t flagCap);
    void SetFrameID(const std::string& frameId) { FrameID = frameId; }
    // Raises the profile-changed event only when the value changes.
    void SetHasCurrentPremiumPitPass(bool value);
    void SetClub(std::optional<PlayerMatchmakingClub> club) { Club = std::move(club); }
    void SetName(const std::string& name) { SetUserName(name); }
    bool HasClub() const { return Club.has_value(); }
    void TriggerProfileChangedEvent();

    static constexpr int32_t k_maxFlags = 1000;

    std::string FrameID;
    int32_t FlagCount = 0;
    int32_t HighestFlagCount = 0;
    bool IsPlayer = false;
    std::optional<PlayerMatchmakingClub> Club;
    bool HasCurrentPremiumPitPass = false;

protected:
    std::string m_userName;
    std::string m_socialID;

private:
    EventRouter* m_router;
};

}  // namespace pitlune

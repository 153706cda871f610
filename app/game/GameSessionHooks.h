#pragma once
// The least the composition root needs of the login, sync and session-state managers, whose
// own rooms (the backend client's login and sync) are not built yet, and of the UI badge
// manager. The managers implement these interfaces (or an adapter does) when they land; the
// row table of GameRows.h holds them.

#include "base/DateTime.h"
#include "base/Event.h"
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/QZCurrencyType.h"
#include "wire/core/messages/QZUserAppProfile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pitlune {

class PlayerProfile;
class LoginResponse;

// The crate time reduction's state at a given time.
enum class TimeReductionState : int32_t { None = 0, Permanent = 1, Temporary = 2, TemporaryExpired = 3 };

// The session's player state (made new at waking and at every restart, keeping the culture).
class ISessionState {
public:
    virtual ~ISessionState() = default;

    // The culture chosen when the session began ("en-GB" style name).
    virtual const std::string& CultureInfo() const = 0;
    virtual std::shared_ptr<PlayerProfile> PlayerUserData() const = 0;
    virtual std::shared_ptr<PlayerProfile> RivalUserData() const = 0;

    virtual void SetFrameId(const std::string& frameId) = 0;
    virtual int32_t CrateTimeReduction() const = 0;
    virtual void SetCrateTimeReduction(int32_t reduction) = 0;
    virtual std::optional<base::DateTime> CrateTimeReductionExpiry() const = 0;
    virtual void SetCrateTimeReductionExpiry(base::DateTime expiry) = 0;
    virtual TimeReductionState GetTimeReductionState(base::DateTime now) const = 0;

    // Region, season, series flags, race points, currencies (through the currency-change path
    // with the change context), flags and the player's user data.
    virtual void UpdateProfileFromServer(const QZUserAppProfile& user,
                                         const std::shared_ptr<const ChangeContext>& changeContext) = 0;
    virtual int64_t LegacyPoints() const = 0;
    virtual void UpdateLegacyPoints(int64_t value, const std::shared_ptr<const ChangeContext>& changeContext) = 0;

    // Raised by the currency-change path (type, old and new balance) and by a flags change.
    base::Event<QZCurrencyType, int64_t, int64_t> OnCurrencyChangedEvent;
    base::Event<int32_t, int32_t> OnFlagsChangedEvent;
};

using SessionStateFactory = std::function<std::shared_ptr<ISessionState>(
    std::shared_ptr<PlayerProfile> player, std::shared_ptr<PlayerProfile> rival, const std::string& culture)>;

// The login manager (a scene component found below the game object).
class ILoginManager {
public:
    virtual ~ILoginManager() = default;
    // Starts the login task (host selection, token sequence, login request).
    virtual void StartLogin() = 0;
    base::Event<std::shared_ptr<const LoginResponse>> ServerLoginSuccess;
    base::Event<int32_t> AssociateSuccess;  // the social provider linked
};

class ISyncManager {
public:
    virtual ~ISyncManager() = default;
    // True once a full sync has been applied in this session.
    virtual bool HasSynced() const = 0;
    // True when all the sync's data has reached the managers.
    virtual bool IsReady() const = 0;
    // Sends the quiet full sync unless one is running, and clears IsReady.
    virtual void SyncServer() = 0;
};

class IAccountLinker {
public:
    virtual ~IAccountLinker() = default;
    // Adds its social sign-in success and failure handlers to the social facade's events.
    virtual void SetupLoginSuccessListener() = 0;
};

// The new-item badge store.
class IUINotificationManager {
public:
    virtual ~IUINotificationManager() = default;
    // The new-item count of a badge group named by its member name ("GEARBOX" ... "DRIVERS");
    // the save's new-cards total asks for it (Save::Services::badgeCountByGroup). 0 for a name
    // that is no group, and for a store without badges.
    virtual int32_t BadgeCountByGroupName(std::string_view groupName) {
        (void)groupName;
        return 0;
    }
};

}  // namespace pitlune

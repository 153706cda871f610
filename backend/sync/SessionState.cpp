/*
 * Applies server values to the session's fields and announces what changed. A profile update
 * passes through UpdateSeriesFlags and CurrencyChanged, which compare new with stored values,
 * store them, and then notify through the session's own events and, for currencies, the router.
 * The boot flag mutes those notifications until the first profile has been applied in full. The
 * remaining methods derive answers from the stored fields, such as the player type, VIP category,
 * crate time reduction state and flag totals.
 */
#include "backend/sync/SessionState.h"

#include "app/QZEventCode.h"
#include "foundation/EventRouter.h"
#include "sim/race/UsernameUtil.h"

#include <any>
#include <numeric>

namespace pitlune {

// The router is held as a plain pointer and not owned, so it must outlive the session.
SessionState::SessionState(std::shared_ptr<UserData> player, std::shared_ptr<UserData> rival, std::string culture,
                           EventRouter* router)
    : CultureInfo(std::move(culture)),
      PlayerUserData(std::move(player)),
      RivalUserData(std::move(rival)),
      m_router(router != nullptr ? router : &EventRouter::Global()) {}

void SessionState::UpdateProfileFromServer(const QZUserAppProfile& profile,
                                           std::shared_ptr<const ChangeContext> changeContext) {
    Region = profile.region;
    CurrentDivision = profile.currentDivision;
    HighestDivision = profile.highestDivision;
    // Routed on every profile, the first included and whether or not the division moved, once both
    // division fields are stored.
    m_router->RouteEvent(QZEventCode::PlayerHighestDivisionChanged);
    UserSeason = profile.season;
    UpdateSeriesFlags(profile.seriesFlags);
    RacePoints = profile.racePoints;
    CurrencyChanged(QZCurrencyType::SoftCurrency, SoftCurrency, profile.softCurrency, changeContext);
    CurrencyChanged(QZCurrencyType::CCPoints, CCPoints, profile.softCurrency2, changeContext);
    CurrencyChanged(QZCurrencyType::HardCurrency, PremiumCurrency, profile.hardCurrency, changeContext);
    UserFlagsMask = profile.flags;
    const std::string socialName = profile.socialName.value_or(std::string());
    // Without a social name, the shown name is generated from quarnId, or from an empty string if
    // that is absent too.
    const std::string displayName =
        !socialName.empty() ? socialName
                            : QZSimulation::UsernameUtil::FakeUsernameFromID(profile.quarnId.value_or(std::string()));
    // This must follow UpdateSeriesFlags, because GetTotalFlags sums the stored array. The pit
    // pass value is passed back in so that this update leaves it as it was.
    if (PlayerUserData) {
        PlayerUserData->SetUser(displayName, GetTotalFlags(), profile.bestEverFlags, FrameId.value_or(std::string()),
                                PlayerUserData->HasCurrentPremiumPitPass);
    }
    // Cleared last, so that the flag and currency steps above all still count as part of the
    // silent first load.
    m_isBootUpdate = false;
}

void SessionState::UpdateSeriesFlags(const std::optional<std::vector<int32_t>>& newFlags) {
    // Static, so the reference below has a lasting empty vector to bind to when no array came.
    static const std::vector<int32_t> kNone;
    const std::vector<int32_t>& flags = newFlags ? *newFlags : kNone;
    if (m_isBootUpdate) {
        SeriesFlags = flags;
        return;
    }
    // After the first profile an empty array changes nothing: the stored flags stay and no event
    // is raised.
    if (flags.empty()) return;
    bool differs = false;
    int32_t lastIndex = 0;
    int32_t difference = 0;
    // One event covers the whole array and describes the last series that differs. Going from [3,
    // 5] to [4, 4] reports series 1 with an amount of -1 and RaceWon false, though series 0 gained
    // a flag.
    for (std::size_t i = 0; i < flags.size(); ++i) {
        // A series added since the stored array was taken held no flags.
        const int32_t old = i < SeriesFlags.size() ? SeriesFlags[i] : 0;
        if (flags[i] != old) {
            differs = true;
            lastIndex = static_cast<int32_t>(i);
            difference = flags[i] - old;
        }
    }
    if (!differs) return;
    // Stored before the event, so handlers that read the session see the new flags.
    SeriesFlags = flags;
    if (OnFlagsChangedEvent.HasHandlers()) {
        OnFlagsChangedEvent.Invoke(FlagsChangedArgs{difference > 0, lastIndex, difference, flags[lastIndex]});
    }
}

void SessionState::UpdateSoftCurrency(int64_t value, std::shared_ptr<const ChangeContext> changeContext) {
    CurrencyChanged(QZCurrencyType::SoftCurrency, SoftCurrency, value, std::move(changeContext));
}

void SessionState::UpdateCCPoints(int64_t value, std::shared_ptr<const ChangeContext> changeContext) {
    CurrencyChanged(QZCurrencyType::CCPoints, CCPoints, value, std::move(changeContext));
}

void SessionState::UpdatePremiumCurrency(int64_t value, std::shared_ptr<const ChangeContext> changeContext) {
    CurrencyChanged(QZCurrencyType::HardCurrency, PremiumCurrency, value, std::move(changeContext));
}

void SessionState::UpdateLegacyPoints(int64_t value, std::shared_ptr<const ChangeContext> changeContext) {
    CurrencyChanged(QZCurrencyType::LegacyPoints, LegacyPoints, value, std::move(changeContext));
    // The points are already stored here. The boot flag does not mute this event, unlike those in
    // CurrencyChanged.
    if (m_isFirstLPUpdate) m_router->RouteEvent(QZEventCode::InitialLegacyPointsUpdate);
    m_isFirstLPUpdate = false;
}

// current refers to the balance field itself and is overwritten before anyone is told. Going from
// 100 to 70, handlers get a Delta of -30, while the router gets the type and the old balance of
// 100, so its listeners must read the new one from the session.
void SessionState::CurrencyChanged(QZCurrencyType type, int64_t& current, int64_t newValue,
                                   std::shared_ptr<const ChangeContext> changeContext) {
    if (newValue == current) return;
    const int64_t old = current;
    current = newValue;
    if (m_isBootUpdate) return;
    if (OnCurrencyChangedEvent.HasHandlers()) {
        OnCurrencyChangedEvent.Invoke(CurrencyChangedArgs{type, newValue - old, std::move(changeContext)});
    }
    m_router->RouteEvent(QZEventCode::CurrencyChanged, std::vector<std::any>{type, old});
}

void SessionState::UpdateWinsRemainingCounter(int32_t winsRemainingToUnlock) {
    // Compared before the stored count is replaced: 2 to 0 arms the flow, 0 to 0 does not. As the
    // count starts at 0, a first report of 0 does not arm it either.
    if (winsRemainingToUnlock < 1 && WinsRemainingToUnlockLegendaryDrivers != 0) ReadyToShowLDUnlockFlow = true;
    WinsRemainingToUnlockLegendaryDrivers = winsRemainingToUnlock;
}

SessionState::CrateTimeReductionState SessionState::GetTimeReductionState(base::DateTime currentTime) const {
    if (CrateTimeReduction < 1) return CrateTimeReductionState::None;
    // An expiry at or before the Unix epoch means no time limit, so the default MinValue with a
    // reduction of 5 is Permanent. An expiry equal to currentTime already counts as expired.
    if (CrateTimeReductionExpiry.Ticks() <= base::DateTime::UnixEpoch.Ticks()) return CrateTimeReductionState::Permanent;
    return CrateTimeReductionExpiry.Ticks() > currentTime.Ticks() ? CrateTimeReductionState::Temporary
                                                                  : CrateTimeReductionState::TemporaryExpired;
}

PlayerType SessionState::GetPlayerType() const {
    // Staff is tested first, so a user with both bits is Staff.
    if (IsStaff()) return PlayerType::Staff;
    if (IsInfluencer()) return PlayerType::Influencer;
    return PlayerType::Standard;
}

int32_t SessionState::GetUserVIPCategory() const {
    using F = UserFlags::QZUserAppProfileFlags;
    int32_t category = 0;
    for (F bit : {F::VIP1, F::VIP2, F::VIP3, F::VIP4}) {
        // Stops at the first gap: VIP1, VIP2 and VIP4 without VIP3 give 2.
        if (!Has(bit)) break;
        ++category;
    }
    return category;
}

int32_t SessionState::GetSeriesFlags(int32_t series) const {
    if (series < 0 || static_cast<std::size_t>(series) >= SeriesFlags.size()) return 0;
    return SeriesFlags[static_cast<std::size_t>(series)];
}

int32_t SessionState::GetTotalFlags() const { return std::accumulate(SeriesFlags.begin(), SeriesFlags.end(), 0); }

}  // namespace pitlune

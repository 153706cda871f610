#pragma once
// What the club screens and popups reach outside the club managers: the screen manager (by
// name), the game's result popups, the frame, the clock, feature flags, the inbox, chat and
// consent answers, the clipboard and share sheet, analytics and the error log. The composition
// root fills it; a member left empty does nothing (or answers false, 0, none).
// Main thread only.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/JsonWire.h"

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::clubs_ui {

// Screen, overlay and popup names as the screen manager registers them.
namespace names {
inline constexpr const char* ClubJoinCreateScreen = "ClubJoinCreateScreen";
inline constexpr const char* ClubScreen = "ClubScreen";
inline constexpr const char* ClubsActivityUpdateScreen = "ClubsActivityUpdateScreen";
inline constexpr const char* ClubsExhibitionResultsScreen = "ClubsExhibitionResultsScreen";
inline constexpr const char* ClubsExhibitionDivisionChangeScreen = "ClubsExhibitionDivisionChangeScreen";
inline constexpr const char* ClubScreenChatOverlay = "ClubScreenChatOverlay";
inline constexpr const char* ClubScreenMemberOverlay = "ClubScreenMemberOverlay";
inline constexpr const char* ClubScreenLeagueOverlay = "ClubScreenLeagueOverlay";
inline constexpr const char* ClubScreenSearchOverlay = "ClubScreenSearchOverlay";
inline constexpr const char* LoadingPopup = "LoadingPopup";
inline constexpr const char* PlayerProfilePopup = "PlayerProfilePopup";
inline constexpr const char* ClubProfilePopup = "ClubProfilePopup";
inline constexpr const char* ClubPopup_LeaveClub = "ClubPopup_LeaveClub";
inline constexpr const char* JoinedClubPopup = "JoinedClubPopup";
inline constexpr const char* ClubSettingsPopup = "ClubSettingsPopup";
inline constexpr const char* ClubPopup_KickMember = "ClubPopup_KickMember";
inline constexpr const char* ClubPopup_PromoteMember = "ClubPopup_PromoteMember";
inline constexpr const char* ClubPopup_DemoteMember = "ClubPopup_DemoteMember";
inline constexpr const char* ClubPopup_TransferofPower = "ClubPopup_TransferofPower";
inline constexpr const char* ClubPopup_NewPresident = "ClubPopup_NewPresident";
inline constexpr const char* InboxHub = "InboxHub";
inline constexpr const char* JoinClubFailedPreviouslyKickedPopup = "JoinClubFailedPreviouslyKickedPopup";
inline constexpr const char* ClubsMessagePopup = "ClubsMessagePopup";
inline constexpr const char* ClubLeagueDivisionsPopup = "ClubLeagueDivisionsPopup";
inline constexpr const char* ClubsDropRateInfoPopup = "ClubsDropRateInfoPopup";
}  // namespace names

// The game's result popups the club screens show (each named after the game's operation).
enum class ClubNotice : int32_t {
    ClubJoinFailClubIsFull,
    YouAreAlreadyInAnotherClub,
    ClubIneligibleToJoin,
    ClubJoinFailClubNoLongerExists,  // argument: the club id (recorded as recently deleted)
    ClubJoinFailClubIsInviteOnly,
    ClubJoinRequestErrorClosedClub,
    ClubGenericRequestError,
    ClubAlreadySentJoinRequest,
    ClubJoinRequestFailed,
    ClubJoinRequestSuccess,  // argument: the club's name
    ClubDivisionNotMet,
    ClubInsufficientRights,
    ClubMemberAlreadyKicked,
    PurchasingUnavailable,
};

const char* ClubNoticeName(ClubNotice notice);

// The member name of a wire enumeration value, or its number.
template <typename E>
std::string EnumName(E value) {
    for (const auto& member : WireEnumMembers(::base::EnumTag<E>{}))
        if (member.value == value) return std::string(member.name);
    return std::to_string(static_cast<int64_t>(value));
}

// A whole number with group separators ("N0" in the invariant culture): 1,234,567.
std::string FormatN0(int64_t value);

// A text as a localisation key with its arguments (the view localises it).
struct LocText {
    std::string key;
    std::vector<std::string> args;
    bool operator==(const LocText&) const = default;
};

struct ClubUiServices {
    std::function<void(const std::string& popup, const std::any& data)> openPopup;
    std::function<void(const std::string& popup)> closePopup;
    std::function<void(const std::string& screen, const std::any& data)> goToScreen;
    std::function<void(const std::string& overlay)> openOverlay;
    std::function<void(const std::string& overlay)> closeOverlay;
    std::function<void(ClubNotice notice, const std::any& argument)> showNotice;
    // Runs the action once at the start of the next frame; the answer cancels it (may be empty).
    std::function<std::function<void()>(std::function<void()> action)> nextFrame;
    std::function<bool(const std::string& flag)> featureFlag;  // "ClubsEnabled", ...
    std::function<base::DateTime()> serverTime;
    std::function<void(const std::string& section, const std::string& line)> logError;
    std::function<void(const std::string& line)> logInfo;
    std::function<void(const std::string& event, const std::string& detail)> analytics;
    std::function<bool(const base::Guid& clubId)> hasPendingInvite;
    std::function<base::Guid(const base::Guid& clubId)> pendingInviteMessageId;
    std::function<bool()> chatRulesAccepted;
    std::function<bool()> canAccessClubChat;               // the consent's age restrictions
    std::function<bool()> canAccessClubInboxUserMessages;  // the consent's age restrictions
    std::function<int32_t()> unseenChatMessages;
    std::function<int32_t()> highestDivision;  // the player's highest weekly-league division
    std::function<std::optional<base::DateTime>()> timeOfLastInboxMessageSent;
    std::function<void(const std::string& text)> copyToClipboard;
    std::function<void(const std::string& text, const std::string& subject)> share;
    std::function<void()> markClubsUnlockAnimSeen;

    // Wrappers that tolerate empty members.
    void OpenPopup(const std::string& popup, const std::any& data = {}) const { if (openPopup) openPopup(popup, data); }
    void ClosePopup(const std::string& popup) const { if (closePopup) closePopup(popup); }
    void GoToScreen(const std::string& screen, const std::any& data = {}) const {
        if (goToScreen) goToScreen(screen, data);
    }
    void Notice(ClubNotice notice, const std::any& argument = {}) const { if (showNotice) showNotice(notice, argument); }
    std::function<void()> NextFrame(std::function<void()> action) const {
        return nextFrame ? nextFrame(std::move(action)) : std::function<void()>();
    }
    bool Flag(const std::string& flag) const { return featureFlag && featureFlag(flag); }
    bool ClubsEnabled() const { return Flag("ClubsEnabled"); }
    base::DateTime Now() const { return serverTime ? serverTime() : base::DateTime(); }
    void Error(const std::string& section, const std::string& line) const { if (logError) logError(section, line); }
    void Info(const std::string& line) const { if (logInfo) logInfo(line); }
    void OpenLoading() const { OpenPopup(names::LoadingPopup); }
    void CloseLoading() const { ClosePopup(names::LoadingPopup); }
};

}  // namespace pitlune::clubs_ui

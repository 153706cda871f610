#pragma once
// The game's save root: the player state that lives on the phone, loaded at boot by the save
// manager (SaveManager.h) and kept in memory as its Current for the whole run. Features read
// and change its public fields directly and call SaveManager::Save() after a change.
//
// The JSON file holds the fields below in this order under their own names, then the root's
// four fields, then the read-only values (written, skipped when read). Members whose record
// types belong to features not built yet are kept as the JSON text they were read from
// (base::JsonText) and written back unchanged, so nothing in a save is dropped.
//
// Sets (campaigns, invites, tutorials, what's-new ids) are lists that the operations keep
// free of repeats; they are written as JSON arrays in the order the entries were added.

#include "backend/persistence/QuarnSave.h"
#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/JsonText.h"
#include "base/Record.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

enum class EmoteCode : int32_t {
    EmojiSmiley = 1,
    EmojiLaugh = 2,
    EmojiAngry = 3,
    EmojiCry = 4,
    EmojiPoop = 5,
    MessageGoodLuck = 30,
    MessageWellDone = 31,
    MessageThanks = 32,
    MessageBadLuck = 33,
    MessageGreatRace = 34,
    MessageGoGoGo = 35,
};

// The member name of an emote code, or empty for a number without a name.
std::string_view EmoteCodeName(EmoteCode code);

enum class TutorialKey : int32_t {
    AutomaticPitStopTutorial = 1,
    AutomaticPitStopSecondDriver = 2,
    DrsTutorial = 3,
    ObjectivesTutorial = 4,
};

// One emote code with its use count.
struct EmoteTracker {
    ::pitlune::EmoteCode EmoteCode = static_cast<::pitlune::EmoteCode>(0);
    int32_t Count = 0;

    EmoteTracker() = default;
    explicit EmoteTracker(pitlune::EmoteCode code) : EmoteCode(code) {}
    bool operator==(const EmoteTracker&) const = default;
    BASE_RECORD(EmoteTracker, EmoteCode, Count)
};

class Save : public QuarnSaveRoot {
public:
    // What the save asks of the game around it; the composition root installs these.
    struct Services {
        // Wipes the local data of another account (the game's clear-data operation).
        std::function<void()> clearData;
        // Hands the account id to the log hub as the user id.
        std::function<void(std::string_view)> setLogUserId;
        // Routes the game event "new series reached" (25).
        std::function<void()> newSeriesReached;
        // Writes the save (SaveManager::Save()); the save manager's own when empty.
        std::function<void()> save;
        // The new-item badge count of a badge group (the badge manager).
        std::function<int32_t(std::string_view)> badgeCountByGroup;
        // Switches the remote log service on or off after a load; the logging hub's LogEntries
        // logger when empty.
        std::function<void(bool)> setLogEntriesEnabled;
    };
    static void SetServices(Services services);

    static constexpr int32_t k_currentTermsVersion = 0;
    static constexpr int32_t k_currentClubRulesVersion = 0;
    static constexpr std::string_view k_noEmoteUsed = "No Emote Used";

    bool m_kdpFinishedFTUESent = false;
    std::string m_currentFTUEStep;
    bool m_hasStartedFirstEasyRace = false;
    std::string m_quarnId;
    bool m_firstTimeSetup = true;
    bool m_enableHapticFeedback = true;
    bool m_enableTeamRadio = true;
    int32_t m_winStreak = 0;
    bool m_hasOpenedClubsFirstTime = false;
    bool m_hasUsedFreeNameChange = false;
    bool m_allowClubInvites = true;
    int32_t m_racesFinished = 0;
    base::DateTime m_installDate = base::DateTime::MinValue;
    int32_t m_lastUnlockedSeries = 0;
    bool m_showLocalNotifications = true;
    bool m_useCelcius = true;
    bool m_userSetSpeedometerUnits = false;
    bool m_useSpeedometerMph = false;
    bool m_userSetFPS = false;
    bool m_use60FPS = false;
    bool m_chatEnabled = true;
    base::JsonText m_easyRacesConfig;
    base::DateTime m_timeOfLastInboxMessageSent = base::DateTime::MinValue;
    bool m_pitPassFeatureUnlocked = false;
    int32_t m_pitPassMilestoneScreenViewCount = 0;
    base::JsonText m_currentSeasonTeamLoadouts;
    int32_t m_currentSeasonLoadoutSlotsActiveIndex = 0;
    int32_t m_numLoadoutSlotsUnlocked = 1;
    std::map<std::string, base::JsonText> m_loadoutsByFeatureRace;
    bool m_didReportFreeCrateGet = false;
    bool m_didReportRaceCrateGet = false;
    std::vector<std::string> m_lastViewedStoreCards;
    base::DateTime m_offerPopupHiddenUntil = base::DateTime::MinValue;
    bool m_optInPopupSeen = false;
    int32_t m_optInPopupResponse = 0;
    base::DateTime m_personalisedAdsPopupDateSeen = base::DateTime::MinValue;
    int32_t m_personalisedAdsOption = 0;
    int32_t m_adsWatchedCounter = 0;
    bool m_ccpaEnabled = false;
    int32_t m_leagueRaceCount = 0;
    base::DateTime m_lastLeagueRaceCountUpdate = base::DateTime::MinValue;
    int32_t m_raceWeekendRaceCount = 0;
    std::string m_lastRaceWeekendId;
    std::string m_lastRaceWeekendCompletedId;
    base::JsonText m_uiNotificationCollection;
    bool m_hadUnresolvedRace = false;
    base::JsonText m_remoteConfigSave = base::JsonText::FromTrustedText("{}");
    base::JsonText m_loadingTipSettingsData;
    // Keyed by localisation key name; absent until the loading tips first cache a state.
    std::optional<std::map<std::string, bool>> m_cachedFeatureRelatedLoadingTipEnableStates;
    std::vector<base::JsonText> m_raceWeekendData;
    std::vector<base::JsonText> m_raceWeekendRewards;
    base::JsonText CachedSeasonRewards;
    base::JsonText LastSeasonProgress;
    int32_t LastSeasonMilestoneIndex = 0;
    bool m_hasSeenGpRulesPopup = false;
    bool m_hasSeenGpWithLoadoutChallengeRulesPopup = false;
    bool m_hasViewedLoadoutChallengeInfo = false;
    std::vector<EmoteTracker> m_emoteTrackers;
    bool m_googlePlayLoginAttempted = false;
    bool m_googlePlayLoginEnabled = false;
    bool m_hasShownSeasonScoreAnnouncement = false;
    int32_t m_preSeasonConfirmCoinsPopupShown = 0;
    int32_t m_preSeasonConfirmCardsPopupShown = 0;
    int32_t m_seasonScoreAnnouncementShown = 0;
    int32_t m_seasonScoreArrivedShown = 0;
    bool m_hasShownMaxAssetTradeIntro = false;
    base::DateTime m_seasonChangeReminderDate = base::DateTime::MaxValue;
    int32_t m_termsAndConditionsAcceptedForVersion = 0;
    int32_t m_clubsRulesAcceptedForVersion = -1;
    int32_t m_assetTradingEnabledForSeason = -1;
    std::map<base::Guid, base::DateTime> m_clearedMessages;
    base::JsonText m_clubInformationCache;
    int32_t m_cachedExhibitionIndex = 0;
    base::JsonText m_pitPassInfoCache;
    base::JsonText m_sprintRaceInfoCache;
    base::JsonText m_powerUpsInfoCache;
    base::JsonText m_boostsFavouriteCache;
    base::JsonText m_collectionMilestonesInfoCache;
    base::JsonText m_crateRecordQueueingInfoCache;
    base::JsonText m_clubTournamentPersistentModel;
    base::JsonText m_qzMomentsInfoCache;
    bool m_hasSeenTrackProfilesOnboarding = false;
    bool m_hasSeenLegendaryDrivers2024WhatsNewPopup = false;
    bool m_hasSeenLegendaryDriversOnboarding = false;
    bool m_hasSeenSprintRacesAutoIntroPopup = false;
    std::string m_appliedDevadCode;
    std::vector<std::string> m_openedCampaigns;
    std::vector<std::string> m_previewedCampaigns;
    std::map<base::Guid, std::optional<std::string>> m_viewedInboxMessagesDictionary;
    std::vector<base::Guid> m_seenClubInvites;
    bool m_chatBlocked = false;
    int32_t m_totalChatMessagesSent = 0;
    int32_t m_chattedDays7 = 0;
    int32_t m_chattedDays30 = 0;
    std::map<base::DateTime, int32_t> m_sentChatMessageCounts;
    base::Guid m_lastSeenChatMessageId;
    bool m_hasOpenedNativeRating = false;
    base::DateTime m_lastTimeSeenRatingPopup = base::DateTime::MinValue;
    std::vector<TutorialKey> m_tutorialsSeen;
    std::vector<std::string> m_whatsNewPopupSeenIds;
    std::string m_lastPlayedVersion;
    base::DateTime m_webStoreLastFreeGiftClaimTime = base::DateTime::UnixEpoch;
    std::map<std::string, base::JsonText> m_RaceWeekendCrateMetas;

    // Read-only values.
    bool IsSprintRaceInfoCached() const { return !m_sprintRaceInfoCache.IsNull(); }
    bool HasCachedDevadCode() const { return !m_appliedDevadCode.empty(); }
    bool AreTermsAccepted() const { return m_termsAndConditionsAcceptedForVersion == k_currentTermsVersion; }
    bool AreClubsRulesAccepted() const { return m_clubsRulesAcceptedForVersion == k_currentClubRulesVersion; }

    const std::string& GetQuarnId() const { return m_quarnId; }
    // Fails with a FormatException when the id is not a GUID.
    base::Guid GetQuarnIdGuid() const { return base::Guid::Parse(m_quarnId); }
    int32_t GetCurrentSeries() const { return m_highestSeriesReached; }
    int32_t GetLastSeenHighestSeries() const { return m_lastUnlockedSeries; }

    // Applies the account id and series of a server profile. A profile of another account
    // clears the local data instead; an empty id is taken as no id (logged, nothing cleared).
    void UpdateProfileFromServer(std::string_view quarnId, int32_t currentSeries);
    void SetSeenNewSeries();
    void ResetSeenNewSeries();

    // Counts one use of the emote (does not save).
    void AddEmoteToTracker(EmoteCode code);
    // The most used emote's name (the earlier one on a tie), or "No Emote Used".
    std::string GetMostUsedEmote() const;

    // The race weekends whose results are still to be shown, and their results (records of
    // the race-weekend feature, kept as JSON; both carry "RaceWeekendID"). Each of these saves.
    void AddNewRaceWeekendResultsToCache(base::JsonText data, base::JsonText results);
    void MarkRaceWeekendResultsAsFailingLeaderboard(std::string_view id);
    void HasSeenRaceWeekendResults(std::string_view id);
    // Removes race-weekend entries that are absent (null).
    void ClearNullRaceWeekendRewards();
    // New-item badges over the card groups (0 without a badge manager).
    int32_t GetTotalNewCards() const;

    bool HasSeenWhatsNewPopup(std::string_view id) const;
    void SetWhatsNewPopupAsSeen(std::string_view id, bool seen);
    void SetAllWhatsNewPopupsAsUnseen() { m_whatsNewPopupSeenIds.clear(); }

    // The text before its second point ("1.2" of "1.2.3"), or the whole text.
    static std::string GetMajorAndMinorOnlyAppVersion(std::string_view version);

    // Drops race weekends without an id.
    void PostLoad() override;

    static constexpr auto OwnFields();
    template <typename F>
    void ForEachReadOnlyProperty(F&& f) const {
        f("IsSprintRaceInfoCached", IsSprintRaceInfoCached());
        f("HasCachedDevadCode", HasCachedDevadCode());
        f("AreTermsAccepted", AreTermsAccepted());
        f("AreClubsRulesAccepted", AreClubsRulesAccepted());
    }

private:
    void UpdateCurrentSeries(int32_t series);
    static void SaveNow();

    // Not written: state of this run only.
    bool m_isBootUpdate = true;
    int32_t m_highestSeriesReached = 0;
    bool m_setInitialSeriesFromServer = false;
};

#define PITLUNE_SAVE_FIELD(name) ::base::Field(#name, &Save::name)
constexpr auto Save::OwnFields() {
    return base::Fields(
        PITLUNE_SAVE_FIELD(m_kdpFinishedFTUESent), PITLUNE_SAVE_FIELD(m_currentFTUEStep),
        PITLUNE_SAVE_FIELD(m_hasStartedFirstEasyRace), PITLUNE_SAVE_FIELD(m_quarnId),
        PITLUNE_SAVE_FIELD(m_firstTimeSetup), PITLUNE_SAVE_FIELD(m_enableHapticFeedback),
        PITLUNE_SAVE_FIELD(m_enableTeamRadio), PITLUNE_SAVE_FIELD(m_winStreak),
        PITLUNE_SAVE_FIELD(m_hasOpenedClubsFirstTime), PITLUNE_SAVE_FIELD(m_hasUsedFreeNameChange),
        PITLUNE_SAVE_FIELD(m_allowClubInvites), PITLUNE_SAVE_FIELD(m_racesFinished), PITLUNE_SAVE_FIELD(m_installDate),
        PITLUNE_SAVE_FIELD(m_lastUnlockedSeries), PITLUNE_SAVE_FIELD(m_showLocalNotifications),
        PITLUNE_SAVE_FIELD(m_useCelcius), PITLUNE_SAVE_FIELD(m_userSetSpeedometerUnits),
        PITLUNE_SAVE_FIELD(m_useSpeedometerMph), PITLUNE_SAVE_FIELD(m_userSetFPS), PITLUNE_SAVE_FIELD(m_use60FPS),
        PITLUNE_SAVE_FIELD(m_chatEnabled), PITLUNE_SAVE_FIELD(m_easyRacesConfig),
        PITLUNE_SAVE_FIELD(m_timeOfLastInboxMessageSent), PITLUNE_SAVE_FIELD(m_pitPassFeatureUnlocked),
        PITLUNE_SAVE_FIELD(m_pitPassMilestoneScreenViewCount), PITLUNE_SAVE_FIELD(m_currentSeasonTeamLoadouts),
        PITLUNE_SAVE_FIELD(m_currentSeasonLoadoutSlotsActiveIndex), PITLUNE_SAVE_FIELD(m_numLoadoutSlotsUnlocked),
        PITLUNE_SAVE_FIELD(m_loadoutsByFeatureRace), PITLUNE_SAVE_FIELD(m_didReportFreeCrateGet),
        PITLUNE_SAVE_FIELD(m_didReportRaceCrateGet), PITLUNE_SAVE_FIELD(m_lastViewedStoreCards),
        PITLUNE_SAVE_FIELD(m_offerPopupHiddenUntil), PITLUNE_SAVE_FIELD(m_optInPopupSeen),
        PITLUNE_SAVE_FIELD(m_optInPopupResponse), PITLUNE_SAVE_FIELD(m_personalisedAdsPopupDateSeen),
        PITLUNE_SAVE_FIELD(m_personalisedAdsOption), PITLUNE_SAVE_FIELD(m_adsWatchedCounter),
        PITLUNE_SAVE_FIELD(m_ccpaEnabled), PITLUNE_SAVE_FIELD(m_leagueRaceCount),
        PITLUNE_SAVE_FIELD(m_lastLeagueRaceCountUpdate), PITLUNE_SAVE_FIELD(m_raceWeekendRaceCount),
        PITLUNE_SAVE_FIELD(m_lastRaceWeekendId), PITLUNE_SAVE_FIELD(m_lastRaceWeekendCompletedId),
        PITLUNE_SAVE_FIELD(m_uiNotificationCollection), PITLUNE_SAVE_FIELD(m_hadUnresolvedRace),
        PITLUNE_SAVE_FIELD(m_remoteConfigSave), PITLUNE_SAVE_FIELD(m_loadingTipSettingsData),
        PITLUNE_SAVE_FIELD(m_cachedFeatureRelatedLoadingTipEnableStates), PITLUNE_SAVE_FIELD(m_raceWeekendData),
        PITLUNE_SAVE_FIELD(m_raceWeekendRewards), PITLUNE_SAVE_FIELD(CachedSeasonRewards),
        PITLUNE_SAVE_FIELD(LastSeasonProgress), PITLUNE_SAVE_FIELD(LastSeasonMilestoneIndex),
        PITLUNE_SAVE_FIELD(m_hasSeenGpRulesPopup), PITLUNE_SAVE_FIELD(m_hasSeenGpWithLoadoutChallengeRulesPopup),
        PITLUNE_SAVE_FIELD(m_hasViewedLoadoutChallengeInfo), PITLUNE_SAVE_FIELD(m_emoteTrackers),
        PITLUNE_SAVE_FIELD(m_googlePlayLoginAttempted), PITLUNE_SAVE_FIELD(m_googlePlayLoginEnabled),
        PITLUNE_SAVE_FIELD(m_hasShownSeasonScoreAnnouncement), PITLUNE_SAVE_FIELD(m_preSeasonConfirmCoinsPopupShown),
        PITLUNE_SAVE_FIELD(m_preSeasonConfirmCardsPopupShown), PITLUNE_SAVE_FIELD(m_seasonScoreAnnouncementShown),
        PITLUNE_SAVE_FIELD(m_seasonScoreArrivedShown), PITLUNE_SAVE_FIELD(m_hasShownMaxAssetTradeIntro),
        PITLUNE_SAVE_FIELD(m_seasonChangeReminderDate), PITLUNE_SAVE_FIELD(m_termsAndConditionsAcceptedForVersion),
        PITLUNE_SAVE_FIELD(m_clubsRulesAcceptedForVersion), PITLUNE_SAVE_FIELD(m_assetTradingEnabledForSeason),
        PITLUNE_SAVE_FIELD(m_clearedMessages), PITLUNE_SAVE_FIELD(m_clubInformationCache),
        PITLUNE_SAVE_FIELD(m_cachedExhibitionIndex), PITLUNE_SAVE_FIELD(m_pitPassInfoCache),
        PITLUNE_SAVE_FIELD(m_sprintRaceInfoCache), PITLUNE_SAVE_FIELD(m_powerUpsInfoCache),
        PITLUNE_SAVE_FIELD(m_boostsFavouriteCache), PITLUNE_SAVE_FIELD(m_collectionMilestonesInfoCache),
        PITLUNE_SAVE_FIELD(m_crateRecordQueueingInfoCache), PITLUNE_SAVE_FIELD(m_clubTournamentPersistentModel),
        PITLUNE_SAVE_FIELD(m_qzMomentsInfoCache), PITLUNE_SAVE_FIELD(m_hasSeenTrackProfilesOnboarding),
        PITLUNE_SAVE_FIELD(m_hasSeenLegendaryDrivers2024WhatsNewPopup),
        PITLUNE_SAVE_FIELD(m_hasSeenLegendaryDriversOnboarding), PITLUNE_SAVE_FIELD(m_hasSeenSprintRacesAutoIntroPopup),
        PITLUNE_SAVE_FIELD(m_appliedDevadCode), PITLUNE_SAVE_FIELD(m_openedCampaigns),
        PITLUNE_SAVE_FIELD(m_previewedCampaigns), PITLUNE_SAVE_FIELD(m_viewedInboxMessagesDictionary),
        PITLUNE_SAVE_FIELD(m_seenClubInvites), PITLUNE_SAVE_FIELD(m_chatBlocked),
        PITLUNE_SAVE_FIELD(m_totalChatMessagesSent), PITLUNE_SAVE_FIELD(m_chattedDays7),
        PITLUNE_SAVE_FIELD(m_chattedDays30), PITLUNE_SAVE_FIELD(m_sentChatMessageCounts),
        PITLUNE_SAVE_FIELD(m_lastSeenChatMessageId), PITLUNE_SAVE_FIELD(m_hasOpenedNativeRating),
        PITLUNE_SAVE_FIELD(m_lastTimeSeenRatingPopup), PITLUNE_SAVE_FIELD(m_tutorialsSeen),
        PITLUNE_SAVE_FIELD(m_whatsNewPopupSeenIds), PITLUNE_SAVE_FIELD(m_lastPlayedVersion),
        PITLUNE_SAVE_FIELD(m_webStoreLastFreeGiftClaimTime), PITLUNE_SAVE_FIELD(m_RaceWeekendCrateMetas));
}
#undef PITLUNE_SAVE_FIELD

constexpr auto RecordMembers(base::RecordTag<Save>) { return base::ConcatFields(Save::OwnFields(), SaveRootFields()); }

}  // namespace pitlune

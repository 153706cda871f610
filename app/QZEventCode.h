#pragma once
// The game's event codes routed on the event router, and the live-race ones of the
// multiplayer layer. The values are fixed: screens, analytics and saved UI state name them
// by number. They live in app/ beside the game's other event vocabulary (GameEventCode), so the
// session state, the widgets, the composition root and the features share one table.

#include <cstdint>

namespace pitlune {

enum class QZEventCode : int32_t {
    TrackSet = 0,
    LoadoutChanged = 5,
    CardsInitialised = 10,
    CardsChanged = 11,
    OpenPitOptions = 15,
    CurrencyChanged = 17,
    SeriesUnlocked = 18,
    ProfileDataChanged = 19,
    ShowStoreSection = 20,
    // The store's entries changed (a catalogue, a bought entry's record): open store pages rebind.
    StoreItemsChanged = 21,
    OffersChanged = 22,
    QualifyingTyreSelection = 23,
    CardsNotificationsChange = 24,
    NewSeriesReached = 25,
    BoostsChanged = 26,
    ImportantDriverFinished = 27,
    TemperatureUnitsChanged = 28,
    LeagueLeaderboardDataChanged = 29,
    GlobalLeaderboardDataChanged = 30,
    SocialLeaderboardDataChanged = 31,
    SupportCampaignCountChanged = 32,
    RaceWeekendStateChanged = 33,
    AdvertStateChanged = 36,
    RaceWeekendPrizeListReceived = 37,
    RaceWeekendRewardWaiting = 38,
    CrateSlotsChanged = 40,
    EmojiPressed = 41,
    MedalChanged = 42,
    PlayerHighestDivisionChanged = 43,
    SeasonScoreMilestoneAchieved = 44,
    RemoteConfigChanged = 45,
    SpinnerUsesChanged = 46,
    ReceivedDeepLinkAction = 51,
    ProcessedTriggeredOffers = 52,
    SummaryItemAnimComplete = 55,
    TextInputCompleted = 57,
    TextInputClosed = 58,
    ExhibitionLeaderboardDataChanged = 59,
    ClubMessageSendStateUpdated = 60,
    ExitCarCustomisationScreen = 61,
    DivisionChangeFromAnimationFinished = 62,
    RefreshCampaignInbox = 63,
    OpenCampaignMessage = 64,
    ViewedInboxMessages = 65,
    ReceiveClubSearchListingsFailed = 66,
    HideClubChatMessageControlMenu = 67,
    SeasonScoreUpdateReceived = 68,
    ViewedClubChatMessages = 69,
    ClubMemberRoleUpdated = 70,
    ClubMemberLeftClub = 71,
    SendLoadoutMessage = 72,
    NewLiveryAvailable = 73,
    ApplicationPaused = 74,
    SavedLoadoutsLoaded = 75,
    BoostFavouritesChanged = 77,
    DebugToggleDriverControls = 78,
    DebugToggleRaceTopHud = 79,
    ReadyToScrollToCardsScreenTop = 80,
    SeasonStageReceived = 81,
    TrackStrongStatsDisplayStateChanged = 82,
    Debug_SetHomeScreenCurrentOfferIndex = 83,
    TeamRadioTriggered = 84,
    InitialLegacyPointsUpdate = 85,
    PowerUpEffectsChanged = 86,
    TargetFPSChanged = 87,
    // The home chains found the clubs unlocked for a player not yet in one: the bottom bar plays
    // the clubs tab's unlock.
    TriggerClubsUnlockAnimation = 88,
    ObjectivesNotificationChanged = 90,
    ObjectivesStoreChange = 91,
    // Numbers of our own (the race flow's in-process events; no screen, save or peer names them by
    // number): any car finished its race ({driver index, race rank, car index}); the race's emote
    // panel opened and closed.
    DriverFinished = 1001,
    RaceChatOverlayShown = 1002,
    RaceChatOverlayHidden = 1003,
    ObjectiveCampaignEnded = 92,
    SpeedometerUnitsChanged = 93,
    ObjectiveCampaignCurrentObjectivesRefreshed = 94,
    // Matchmaking took the race entry wager (also a wager of 0).
    RaceWagerTaken = 95,
};

enum class MultiplayerEventCode : int32_t {
    RaceFinished = 7,
    SwitchDriver = 8,
    ShowCommentary = 10,
    ShowDriverFeedback = 11,
    HideCommentary = 12,
    EndDriverFeedback = 13,
    IgnoreDriverFeedback = 14,
    AcceptDriverFeedback = 15,
    ChangeDrivingStyle = 16,
    // The first run's camera steps: the player turned or zoomed the race camera far enough.
    PlayerRotatedCamera = 17,
    PlayerZoomedCamera = 18,
    PlayerToggledCamera = 19,
    OpenPitStopMenu = 20,
    // A compound chosen (or the stop cancelled) in a driver's pit menu, when pit stops are allowed.
    SelectPitStopTyre = 21,
    ConfirmPitStopTyre = 22,
    CameraChanged = 23,
    AssignDriver = 24,
    RaceStarted = 27,
    NetworkOnline = 28,
    NetworkOffline = 29,
    ConnectionQualityChange = 30,
    DisconnectedFromMatch = 31,
    CrateRewardsAnimationFinished = 32,
    FTUEStart = 33,
    FTUEStartRace = 34,
    FTUENext = 35,
    RaceQualifyingReceived = 36,
    RivalInfoUpdated = 37,
    EquipCard = 38,
    MatchmakingFailed = 39,
    OpenedCardPopup = 40,
    DriverFeedback = 42,
    UpgradeCard = 45,
    ClosedCardPopup = 46,
    LevelUpPopupClosed = 47,
    FeatureRacesInit = 55,
    FeatureRacesChallengesUpdate = 56,
    // The first-run summary popup has gone (a step waiting for it takes this as its unblock event).
    FTUESummaryPanelClosed = 57,
    // A number of our own (an in-process event; no screen, save or peer names it by number): the
    // game-mode screen's duel chosen.
    DuelsGameModeSelected = 1001,
};

}  // namespace pitlune

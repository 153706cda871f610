/*
 * Declares the UI's enumerations through one macro that also builds a name table for each, so
 * values can be turned into names and back. Numbers come from position: inserting or reordering
 * members renumbers those after them, while renaming one changes the text that name lookup
 * accepts. Most lists start at 0 with None, but QuarnUIEventCode starts at -1, which makes
 * GoToScreen 0, and QuarnScreenManagerScreenUsage and QuarnUIInternalEventCode have no None, so
 * their 0 is a real member. Code that treats 0 as empty must therefore know which enumeration it
 * holds.
 */
#pragma once
// The names by which every screen, popup and overlay is addressed, the UI event vocabulary of
// the event bus, and the small enumerations that screens, buttons and designer data store.
// All are 32-bit signed and dense; the three name enumerations start with None = 0, which the
// screen manager's resource index arithmetic relies on.

#include "ui/core/UIEnumTable.h"

namespace pitlune {

// The macro turns this list into text and splits it at the commas, so HomeScreen is 1, RaceScreen
// is 2, and looking up "RaceScreen" finds index 2 and answers that member. Only the first member
// may carry a number; a later `=` fails the static_assert. Leave no trailing comma: the
// enumeration would accept it, but the table counts commas plus one and would gain a blank entry.
// Lookup is exact and the names follow no uniform suffix, as WeeklyEventRoundResults shows, so a
// name cannot be built by appending "Screen".
PITLUNE_UI_ENUM(ScreenNames, None, HomeScreen, RaceScreen, SeriesScreen, FootageCaptureScreen, RankingScreen,
                GameModeScreen, QualifyingScreen, MatchmakingScreen, RaceFinishedScreen, TrackLoadingScreen,
                CardsScreen, LeaderboardScreen, RaceWinningsScreen, LeaderboardPositionUpdatedScreen, BootScreen,
                LeagueEndedScreen, FTUEOutroScreen, SplashScreen, StoreScreen, RaceWeekendDifficultyScreen,
                RaceWeekendScreen, LeagueDivisionResultsScreen, CarCustomisationScreen, FTUEIntroScreenFacebook,
                WeeklyEventRoundResults, RaceFinishedTransitionScreen, SeasonRefreshCompleteScreen,
                SeasonScoreHubScreen, SeasonScoreMilestoneScreen, CCStoreHubScreen, CCStoreAssetScreen,
                SeasonRefreshCompleteRewardScreen, SpinnerScreen, DebriefScreen, TradeMaxAssetScreen,
                ClubJoinCreateScreen, ClubScreen, ClubsActivityUpdateScreen, ClubsExhibitionResultsScreen,
                ClubsExhibitionDivisionChangeScreen, PitPassMilestoneScreen, LiveryPreviewScreen,
                RaceWeekendTrackListScreen, WeeklyRacesScreen, CollectionMilestonesScreen,
                ClubTournamentLeaderboardScreen, ClubTournamentResultsScreen, ObjectivesScreen,
                FeatureRaceWorldScreen, FeatureRaceWinningsScreen, CardsScreenFeatureRaces,
                AgeGateScreen, BasicAgeGateScreen)

// Every member opens as a popup stacked over the current screen. PreSeasonConfrimPopup,
// ClubPopup_TransferofPower and PowerUpExpiredPopUp are spelled as designer data stores them.
PITLUNE_UI_ENUM(PopupNames, None, CardStatsPopup, CrateInfoPopup, YesNoPopup, RankingPopup, WTEPopup,
                PlayerProfilePopup, Popup_NoConnection, EquipBoostPopup, BuyBoostPopup, LevelUpPopup,
                NotEnoughCurrencyPopup, RaceWeekendScoreboardPopup, RaceWeekendRulesPopup, RaceWeekendJoinPopup,
                RaceWeekendJoinConfirmPopup, RaceWeekendEntryFeePopup, RaceForfeitPopup, RateTheGamePopup,
                LoadingPopup, SettingsPopup, ComponentsHelpPopup, DriversHelpPopup, OpenCratePopup,
                SocialLoginPopup, HomeScreenOffersPopup, NewSpecialOfferPopup, InRaceSettingsPopup, OptInPopup,
                BoostOfferPopup, W2EBoostPopup, SeasonScoreAnnouncementPopup, BoostInfoPopup,
                SeasonScoreCategoryPopup, SeasonScoreArrivedPopup, SeasonScoreHelpPopup, SeasonScoreNadiraPopup,
                BuySoftCurrencyPopup, SeasonRefreshCompletePopup, NoMoreSpinsPopup, SpinDropRatePopup,
                SpinnerRewardPopup, RewardedAdsPopup, RewardedAdsErrorPopup, RewardedAdsSettingsPopup,
                TradingIntroductionPopup, TradingLockedPopup, TradingNotEnoughAssetsPopup,
                TradingNotEnoughCoinsPopup, TradingTradeCompletePopup, TradeClaimBoostPopup, ClubDescPopup,
                ClubNamePopup, ClubRegionPopup, ClubAdvancedSearchPopup, ClubsEditBadgePopup, ClubProfilePopup,
                ClubPopup_LeaveClub, JoinedClubPopup, TermsAndConditionsPopup, ClubSettingsPopup,
                ClubPopup_MemberProfile, SeasonChangeServerDown, PreSeasonConfrimPopup,
                SeasonScoreCrateNadiraPopup, ClubPopup_KickMember, ClubPopup_PromoteMember,
                ClubPopup_DemoteMember, ClubPopup_TransferofPower, ClubPopup_NewPresident, InboxHub,
                JoinClubFailedPreviouslyKickedPopup, ClubsMessagePopup, TextInputPopup, ClubLeagueDivisionsPopup,
                HallOfFame, ClubChatRulesPopup, ClubNameOrIDPopup, EditPlayerNamePopup, ClubPopup_ReportPlayer,
                PitPassRewardClaimedPopup, PitPassPremiumUnlockedPopup, PitPassPurchasePopup,
                ExhibitionWelcomePopup, LeavingPitPassPopup, SeasonScoreUpdatePopup, GPFeaturedAssetsPopup,
                CrateDropRatePopup, PitPassMaintenancePopup, PitPassHelpPopup, AccountDeletionPopup,
                FacebookAccountSettingsPopup, ClubsDropRateInfoPopup, MiniStorePopupCoins, MiniStorePopupBucks,
                NewContentPopup, PitPassSkipMilestonePopup, PitPassBonusBankUnlockPopup, RaceLockErrorPopup,
                PitPassClubGiftPopup, WeeklyRacesEnrollPopup, WeeklyRacesHelpPopup, WeeklyRacesRewardPopup,
                GPLimitationsPopup, SeasonChangeWhatsNewPopup, SeasonScoreCCTableNadiraPopup, DevadPopup,
                BuyPowerUpPopup, PowerUpExpiredPopUp, CollectionMilestonesHelpPopup,
                CollectionMilestoneRewardClaimedPopup, CollectionMilestonesWhatsNewPopup, WhatsNewUpdatePopup,
                CollectionMilestonesNadiraPopup, LegendaryDriverUnlockPopup, PowerUpInfoPopup,
                CollectionMilestonesButtonOnboardingPopup, PowerUpEndsInPopup, ClubTournamentHelpPopup,
                ClubTournamentInfoPopup, ClubTournamentRewardClaimedPopup, ClubTournamentNotEnoughRepPopup,
                ClubTournamentAwaitingResultsPopup, NewSeriesLearnMorePopup, TrackProfilesOnboardingPopup,
                LegacyPointsInfoPopup, LegendaryUpgradeCostMissingPopup, LegendaryDriversAcquisitionPopup,
                LegendaryDriversUnlockPopup, LegendaryDriversUnlockedOnboardingPopup, CCPARewardedAdsPopup,
                FTUESummaryPopup, LoadoutChallengeRedirectPopup, SponsorTasksWhatsNewPopup,
                CrateFeaturedAssetsPopup, DrsTutorialExplanationPopup, ObjectivesNarrativePopup,
                ObjectivesSponsorOfferPopup, ObjectivesToCoinsPopup, DynamicWhatsNewPopup, FeatureRaceRewardsPopup,
                AgeGateConfirmPopup, ClubPopup_ReportClub)

PITLUNE_UI_ENUM(OverlayNames, None, TopBar, BottomBar, PlayerBar, TrackInfoOverlay, CardsScreenComponentsOverlay,
                CardsScreenDriversOverlay, CardsScreenBoostsOverlay, FTUEIntroOverlay, FTUELoginWithFacebook,
                RaceDebugOverlay, TrackLoadingHeaderOverlay, TrackOverviewOverlay, CountdownOverlay,
                RaceHUDPlayerBarOverlay, RaceHUDWeatherOverlay, RaceHUDDriverIndicatorsOverlay,
                RaceHUDSafetyCarOverlay, RaceHUDCommentaryOverlay, FTUEStartOfRaceOverlay, FTUENotificationsOverlay,
                MatchmakingGlobeOverlay, GrandPrixTrackLoadingHeaderOverlay, ChatOverlay,
                ChatIngameSpeechBubblePlayer, ChatIngameSpeechBubbleRival, SeasonScoreMainOverlay,
                CCStoreMainOverlay, CCPointsOverlay, RaceHUDCameraModeOverlay, ClubScreenMemberOverlay,
                ClubScreenLeagueOverlay, ClubScreenSearchOverlay, ClubScreenChatOverlay, SeasonScoreResultsOverlay,
                TutorialsOverlay, TutorialsOverlayNadiraFullScale, FocusOverlay,
                CardsScreenDriversOverlayFeatureRace, CardsScreenComponentsOverlayFeatureRace, FTUESwitchDriversOverlay)

// The UI events; the parameter each one carries is described at the screen manager.
PITLUNE_UI_ENUM(QuarnUIEventCode, None = -1, GoToScreen, OpenPopup, Back, RaycastAndBack, ScreenOpened,
                CloseUnusedOverlays, OpenOverlay, CloseOverlay, Prewarm, FindUITag, RefreshContent, HapticFeedback,
                ToggleHUDWidget, ScreenCreated, OnWillTransitionIn, OnHasTransitionedIn, OnPopupClosed)

// Raised only by QuarnScreenManager::ClosePopup, handled only by the screen manager.
PITLUNE_UI_ENUM(QuarnUIInternalEventCode, TryClosePopup)

PITLUNE_UI_ENUM(BackActionType, None, Default, PreviousScreen, Close, GoToScreen, OpenPopup, RaycastSendBack)

PITLUNE_UI_ENUM(ScreenAnimationNames, None, Default, TopBar, BottomBar, Custom)

PITLUNE_UI_ENUM(QuarnScreenManagerScreenUsage, Frontend, Race, Both)

// The state of an optional overlay entry of a screen (OptionalOverlayNamesClass::StateName).
PITLUNE_UI_ENUM(OptionalOverlayState, None, Active, Disabled, ActiveOneShot, DisabledOneShot)

PITLUNE_UI_ENUM(RapidActionType, None, Primary, Secondary, Gas, Brake, Turbo, Handbrake, GearUp, GearDown, Left,
                Right, Up, Down, Jump, Defend, GoToScreen, OpenPopup, Custom)

PITLUNE_UI_ENUM(ButtonActionType, None, GoToScreen, OpenPopup, OnBackButton, Close, Confirm, Cancel, Prev, Next,
                ToggleExpanded, ToggleSelected, QuitApp, Custom)

PITLUNE_UI_ENUM(ButtonAnimationNames, None, Default, PressureSensitive, Custom)

PITLUNE_UI_ENUM(UITagNames, None, Default, Button1, Button2, Button3, Custom)

PITLUNE_UI_ENUM(MusicClipNames, None, FrontendMusic, Crate_Screen, Race_Start, Race_Ended, Race_Won)

PITLUNE_UI_ENUM(AmbientClipNames, None, Race_Start_Rev_Loop, CrowdLoop, Race_Ambient, Phone_Call_Loop,
                Spinner_Startup, Spinner_RevLoop)

PITLUNE_UI_ENUM(SoundClipNames, None, DefaultButtonPress, HomescreenTabPress, SplashSound, BootSound,
                RaceCountdownBeep, RaceCountdownFinalBeep, Crate_StartUnlock, Crate_RushOpen, Crate_Appear,
                Crate_NextPrize, Crate_CardCountingUp, Crate_CardUpgradeReady, Crate_NewAssetCommon,
                Crate_NewAssetRare, Crate_NewAssetEpic, Crate_Added, Card_Equip, Card_LevelUp, Currency_Soft_Added,
                Currency_Soft_Purchased, Currency_Soft_CountUp, Currency_CountUp_End, Currency_Hard_Added,
                Currency_Hard_Purchased, Currency_Hard_CountUp, Popup_Open, Qualifying_Start, Qualifying_Lap,
                Qualifying_Result, Matchmaking_SearchLoop, Matchmaking_Found, WorldMap_Zoom, Card_Upgrade,
                ButtonPressBack, Take_Photo, Tab_Press, Boost_Consumed, League_Rank, Race_Message_Appear,
                Race_Message_Close, Winner, Generic_Purchase, Car_PitStop_Entering, Car_PitStop_Exiting,
                Car_PitStop_Wheels, Car_PitStop_Misc, LeaderSwapped, MultiplayerCountdown, VersusStart,
                Race_Car_StartLine, Crate_Medal, Golden_Spinner, Spinner_Prize_Highlight, Spinner_Cooldown,
                Spinner_Prize, Reputation_Added, Crate_Reputation_Added, Club_Joined, DRS_Active, DRS_Ready,
                Challenge_Complete)

// The A/B group that selects alternative screen templates (ScreenResource::ABGroup).
PITLUNE_UI_ENUM(ScreenABGroup, None, A, B, C, D, E)

}  // namespace pitlune

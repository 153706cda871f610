#pragma once
// The popups the home screen opens for the player's own account, built in code as plain boxes
// under their resource names, each over the behaviour its room keeps:
//   - SettingsPopup: two or three tabs (the third, the account's, while account deletion is
//     switched on), the music and effects sliders with their speakers, the option toggles
//     written to the save at once, the identifiers line and the account-deletion entry;
//   - PlayerProfilePopup: the selected profile's title, name, buttons and statistics rows
//     (fetched through the game's statistics manager once per player and race weekend);
//   - SocialLoginPopup: the invitation, the link's reward and the conflict, with the
//     recovery of the other account;
//   - AccountDeletionPopup: the warning, the typed code on the number pad, the deletion
//     request, the restart;
//   - TradingIntroductionPopup: the home chain's introduction to trading, whose button moves to
//     the store at its trading panel (GoToGameStoreScreen, MaxAssetTrading).
// The home screen's settings and player buttons open the first two; the account linker and
// the home chains open the social-login popup; the settings popup opens the deletion popup.
// Each is a popup of the QuarnPopupBase family: its close is routed, and the home screen's
// closed-popup chain runs after it. Main thread only.
//
//     UseHomePopups();   // once, before the game runs (beside UseHomeWidgets)

#include "features/home/account/NumberPadKeyboard.h"
#include "features/home/account/AccountDeletionFlow.h"
#include "features/home/account/AccountDeletionNetworkHandler.h"
#include "backend/rest/BackendTypes.h"
#include "features/home/account/SocialLoginPopup.h"
#include "features/home/modes/GameModeRules.h"
#include "features/home/popups/RateAndNewContentPopups.h"
#include "features/home/whatsnew/WhatsNewPopupManager.h"
#include "features/home/profile/EditPlayerNameFlow.h"
#include "features/home/profile/PlayerNameChangeNetworkHandler.h"
#include "features/home/profile/PlayerProfilePopup.h"
#include "features/clubs/ui/MemberActions.h"
#include "base/Event.h"
#include "features/home/settings/SettingsOptions.h"
#include "features/store/ui/CreatorCodePopup.h"
#include "foundation/RouterSubscription.h"
#include "engine/Math.h"
#include "ui/core/QuarnPopupBase.h"

#include <array>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kiln {
class Button;
class GameObject;
class Slider;
}  // namespace kiln

namespace pitlune {
class ClubMemberInfoWidget;
class MedalUIGroup;
class PlayerInfoWidget;
class QZScrollRect;
class QuarnAnimatedUI;
class QuarnImage;
class UIPopupSettings;
class QuarnText;
class QuarnToggle;
class UIGPScoreboardTable;
class UIGameRaceWeekendGameModePanel;
}  // namespace pitlune

namespace pitlune::client {

// The number pads the account popups opened, in order; this build has no system keyboard, so a
// pad's text and status are what the player's script (or a test) sets on it.
class HeadlessNumberPad final : public IOnScreenKeyboard {
public:
    HeadlessNumberPad(std::string text, int32_t limit) : m_text(std::move(text)), m_limit(limit) {}
    const std::string& Text() const override { return m_text; }
    void SetText(std::string text) override { m_text = std::move(text); }
    Status CurrentStatus() const override { return m_status; }
    void SetStatus(Status status) { m_status = status; }
    int32_t CharacterLimit() const { return m_limit; }

private:
    std::string m_text;
    int32_t m_limit;
    Status m_status = Status::Visible;
};

class HeadlessNumberPads final : public IKeyboardPlatform {
public:
    std::shared_ptr<IOnScreenKeyboard> OpenNumberPad(const std::string& text, int32_t characterLimit) override;
    // The last pad opened; none before the first.
    HeadlessNumberPad* Last() const { return m_opened.empty() ? nullptr : m_opened.back().get(); }
    std::size_t Opened() const { return m_opened.size(); }

private:
    std::vector<std::shared_ptr<HeadlessNumberPad>> m_opened;
};

// The text keyboards the creator-code popup opened, in order; as with the number pads, the text
// and status are what the player's script (or a test) sets on them.
class HeadlessTextKeyboard final : public store::ITouchScreenKeyboard {
public:
    explicit HeadlessTextKeyboard(std::string text) : m_text(std::move(text)) {}
    std::string Text() const override { return m_text; }
    void SetText(const std::string& text) override { m_text = text; }
    Status GetStatus() const override { return m_status; }
    void SetCharacterLimit(int32_t limit) override { m_limit = limit; }
    void Deactivate() override { m_active = false; }
    void SetStatus(Status status) { m_status = status; }
    int32_t CharacterLimit() const { return m_limit; }
    bool Active() const { return m_active; }

private:
    std::string m_text;
    Status m_status = Status::Visible;
    int32_t m_limit = 0;
    bool m_active = true;
};

// The platform calls of the account popups that this build records instead of making.
struct HomePlatformCalls {
    HeadlessNumberPads numberPads;
    std::vector<std::shared_ptr<HeadlessTextKeyboard>> textKeyboards;  // the creator-code popup's
    std::vector<std::string> clipboard;  // each text put on the clipboard
    int32_t supportFaqs = 0;              // the support desk's FAQ opened
    static HomePlatformCalls& Get();
};

// The support desk's FAQ, as the settings popup's support button and the player bar's help
// button open it: counted above, and shown by the platform's support desk (which asks the game
// for fresh metadata and tags) when the boot composed one.
void OpenSupportFaq();

// The popups' backdrops and close buttons, flat colours a capture can be read back by: each
// backdrop covers the middle of the screen (5 % to 95 % across, 10 % to 90 % up).
struct HomePopupColours {
    static constexpr kiln::Color Settings{0.10f, 0.12f, 0.18f, 1.0f};
    static constexpr kiln::Color Profile{0.12f, 0.10f, 0.20f, 1.0f};
    static constexpr kiln::Color SocialLogin{0.10f, 0.16f, 0.30f, 1.0f};
    static constexpr kiln::Color AccountDeletion{0.22f, 0.08f, 0.08f, 1.0f};
    static constexpr kiln::Color RateTheGame{0.08f, 0.20f, 0.12f, 1.0f};
    static constexpr kiln::Color NewContent{0.20f, 0.16f, 0.06f, 1.0f};
    static constexpr kiln::Color Accept{0.15f, 0.60f, 0.25f, 1.0f};
    static constexpr kiln::Color NameChange{0.14f, 0.14f, 0.24f, 1.0f};
    static constexpr kiln::Color WhatsNew{0.06f, 0.18f, 0.22f, 1.0f};
    // The what's-new info pages: the popup's backdrop and the shown page's panel; the dynamic
    // popup's backdrop and its page panel.
    static constexpr kiln::Color WhatsNewPages{0.08f, 0.14f, 0.26f, 1.0f};
    static constexpr kiln::Color WhatsNewPage{0.85f, 0.78f, 0.35f, 1.0f};
    static constexpr kiln::Color DynamicWhatsNew{0.18f, 0.08f, 0.24f, 1.0f};
    static constexpr kiln::Color DynamicWhatsNewPage{0.35f, 0.75f, 0.80f, 1.0f};
    static constexpr kiln::Color CreatorCode{0.16f, 0.10f, 0.16f, 1.0f};
    // The game-mode screen: its background over the whole screen and one colour per panel.
    static constexpr kiln::Color GameModeBackground{0.05f, 0.07f, 0.10f, 1.0f};
    static constexpr kiln::Color RaceWeekendPanel{0.55f, 0.20f, 0.10f, 1.0f};
    static constexpr kiln::Color FeatureRacesPanel{0.20f, 0.30f, 0.55f, 1.0f};
    static constexpr kiln::Color SpinnersPanel{0.45f, 0.15f, 0.45f, 1.0f};
    static constexpr kiln::Color Button{0.25f, 0.35f, 0.55f, 1.0f};
    static constexpr kiln::Color Danger{0.75f, 0.15f, 0.15f, 1.0f};
};

// The profile popup's payload, UIPlayerProfilePopupData, is the profile room's record
// (features/home/profile/PlayerProfileRecord.h), so the club rooms build it too.

// The player's own profile as the player bar builds it: the saved id, the profile's name,
// social and frame ids, the session's region, the pit pass pro id while a premium pass runs.
PlayerProfileData OwnPlayerProfileData();

class UISettingsPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    static constexpr const char* k_logSectionName = "UISettingsPopup";
    UISettingsPopup() = default;
    UISettingsPopup(const UISettingsPopup& other);
    ~UISettingsPopup() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void Awake() override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;

    void SwitchToTab(SettingsTab tab);
    void OnMusicSpeakerClicked();
    void OnSfxSpeakerClicked();
    void CopyDebugInfoToClipboard();

    const SettingsTabs* Tabs() const { return m_tabs.get(); }
    // The level each speaker shows (its animator's bools; a plain animator keeps none).
    SpeakerLevel MusicSpeakerLevel() const { return m_musicLevel; }
    SpeakerLevel SfxSpeakerLevel() const { return m_sfxLevel; }
    std::string DebugLine() const;

    // Designer data.
    kiln::GameObject* m_twoTabsPanel = nullptr;
    kiln::GameObject* m_threeTabsPanel = nullptr;
    // Per panel, the tab buttons (game, community[, management]) with their animators.
    std::vector<kiln::Button*> m_twoTabButtons, m_threeTabButtons;
    kiln::GameObject* m_gameTab = nullptr;
    kiln::GameObject* m_communityTab = nullptr;
    kiln::GameObject* m_managementTab = nullptr;
    kiln::Slider* m_musicSlider = nullptr;
    kiln::Slider* m_sfxSlider = nullptr;
    QuarnAnimatedUI* m_musicSpeaker = nullptr;
    QuarnAnimatedUI* m_sfxSpeaker = nullptr;
    kiln::Button* m_musicSpeakerButton = nullptr;
    kiln::Button* m_sfxSpeakerButton = nullptr;
    QuarnToggle* m_temperatureToggle = nullptr;
    QuarnToggle* m_speedometerToggle = nullptr;
    QuarnToggle* m_frameRateToggle = nullptr;
    QuarnToggle* m_hapticsToggle = nullptr;
    // The personalised-ads block (shown when the consent platform allows it) and its toggle.
    kiln::GameObject* m_personalisedAdsBlock = nullptr;
    QuarnToggle* m_personalisedAdsToggle = nullptr;
    QuarnText* m_quarnIdLabel = nullptr;
    QuarnText* m_debugInfoText = nullptr;
    kiln::Button* m_copyIdButton = nullptr;
    kiln::Button* m_accountDeletionButton = nullptr;
    kiln::Button* m_accountSettingsButton = nullptr;  // the social network's account settings popup
    kiln::Button* m_closeButton = nullptr;
    std::vector<std::pair<kiln::Button*, std::string>> m_linkButtons;  // the button, its link's name
    // The creator code's button with its state ("NoCode", "ValidCode", "InvalidCode"), the season
    // replay's and what's new's buttons with their common parent, the web store's block.
    kiln::Button* m_creatorCodeButton = nullptr;
    QuarnText* m_creatorCodeState = nullptr;
    kiln::GameObject* m_replayAndWhatsNewParent = nullptr;
    kiln::Button* m_seasonReplayButton = nullptr;
    kiln::Button* m_whatsNewButton = nullptr;
    kiln::GameObject* m_webStoreBlock = nullptr;
    kiln::Button* m_webStoreButton = nullptr;
    // The consent blocks by age group (0-12, 13-15, 16-17, 16-17 tracking, 18+) and the support
    // and account-deletion badges.
    std::array<kiln::GameObject*, 5> m_consentBlocks{};
    QuarnText* m_supportBadge = nullptr;
    QuarnText* m_accountDeletionBadge = nullptr;
    // Each consent block's button: the consent platform's dialog in every block but the 16-17
    // tracking one, whose button asks for the tracking authorisation; the support FAQ's button.
    std::array<kiln::Button*, 5> m_consentButtons{};
    kiln::Button* m_supportButton = nullptr;
    // The prompt shown after the consent platform's dialog changed something (designer settings).
    std::shared_ptr<UIPopupSettings> m_rebootPrompt;

    // The consent blocks as the consent platform says now.
    static ConsentBlocks CurrentConsentBlocks();
    // Back from the background: the support campaigns are counted again.
    void OnApplicationPause(bool paused) override;

    // The buttons' actions.
    void OpenCreatorCodePopup();
    void ShowWhatsNewPopup();
    void ReplaySeasonChangeAnimation();
    void OnWebStoreButtonPressed();
    void OnLaunchATTFlowClicked();
    void OnLaunchCMPFlowClicked();
    void ShowQuarnSupportUI();
    // Shows the four buttons as the flags, the creator-code model, the what's-new configuration
    // and the web store's settings say.
    void RefreshExtraButtons();

private:
    class ToggleOnWidget;
    void RefreshUserInfo();
    void ShowSpeaker(QuarnAnimatedUI* speaker, float normalised);

    std::vector<std::unique_ptr<ToggleOnWidget>> m_toggleWidgets;
    std::unique_ptr<SettingsOptionToggles> m_toggles;
    std::unique_ptr<ToggleOnWidget> m_adsToggleWidget;
    std::unique_ptr<PersonalisedAdsToggle> m_personalisedAds;
    std::unique_ptr<SettingsTabs> m_tabs;
    // The creator codes' switch and model while the popup is open: the button follows them; the
    // support campaigns' count: the badges.
    RouterSubscription m_creatorCodeEvents;
    RouterSubscription m_supportEvents;
    void ResetBadges();
    SpeakerLevel m_musicLevel = SpeakerLevel::Muted, m_sfxLevel = SpeakerLevel::Muted;
};

class UIPlayerProfilePopup final : public QuarnPopupBase<UIPlayerProfilePopupData> {
public:
    UIPlayerProfilePopup() = default;
    UIPlayerProfilePopup(const UIPlayerProfilePopup& other);
    ~UIPlayerProfilePopup() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void Awake() override;
    void Update() override;
    void OnDataReceived(const std::shared_ptr<UIPlayerProfilePopupData>& data) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;

    PlayerProfilePopup* Behaviour() { return m_popup.get(); }
    // Draws the behaviour's view into the template (after every change and once per frame).
    void Draw();

    // Designer data.
    QuarnText* m_title = nullptr;
    // The name-and-picture block (the own profile, other players) and the club member's block
    // (members of the own club); m_playerName is the first one's name label.
    PlayerInfoWidget* m_playerInfo = nullptr;
    ClubMemberInfoWidget* m_clubMemberInfo = nullptr;
    QuarnText* m_playerName = nullptr;
    kiln::Button* m_previousButton = nullptr;
    kiln::Button* m_nextButton = nullptr;
    kiln::Button* m_editNameButton = nullptr;
    kiln::Button* m_kickButton = nullptr;
    kiln::Button* m_promoteButton = nullptr;
    kiln::Button* m_demoteButton = nullptr;
    kiln::Button* m_inviteButton = nullptr;
    kiln::Button* m_closeButton = nullptr;
    kiln::Button* m_hallOfFameButton = nullptr;
    // The statistics list: one scroll item per statistics field, each filling itself.
    QZScrollRect* m_statsList = nullptr;
    // The own profile's sign-in block: the group with every sign-in method (Facebook and Apple)
    // or the Facebook-only group, each Facebook button with its label and free-crate marker.
    kiln::GameObject* m_signInBlock = nullptr;
    kiln::GameObject* m_allMethodsGroup = nullptr;
    kiln::GameObject* m_facebookOnlyGroup = nullptr;
    std::array<kiln::Button*, 2> m_facebookButtons{};
    std::array<QuarnText*, 2> m_facebookLabels{};
    std::array<kiln::GameObject*, 2> m_freeCrateMarkers{};
    kiln::Button* m_appleButton = nullptr;
    // The statistics area: its tab buttons (scores, statistics, medals: the three-tab toggle's
    // indices; statistics and medals also the two-tab toggle's off and on), the block of each
    // tab, the club log block that replaces them, the flags labels, the medal list (its widgets
    // made as needed, reused between profiles), the scoreboard's line and the car image.
    std::array<kiln::Button*, 3> m_tabButtons{};
    kiln::GameObject* m_statsArea = nullptr;
    kiln::GameObject* m_statsBlock = nullptr;
    kiln::GameObject* m_medalsBlock = nullptr;
    kiln::GameObject* m_scoresBlock = nullptr;
    kiln::GameObject* m_clubLogBlock = nullptr;
    kiln::Button* m_clubLogButton = nullptr;
    kiln::Button* m_statsBackButton = nullptr;
    QuarnText* m_currentFlags = nullptr;
    QuarnText* m_highestFlags = nullptr;
    QuarnText* m_scoreboardLine = nullptr;
    // The race weekend scores of the shown player, by round, and the tie-break values.
    UIGPScoreboardTable* m_scoreboardTable = nullptr;
    QuarnImage* m_carImage = nullptr;
    // How long an invitation to the player's club waits for its answer before the generic
    // failure popup (a designer setting; longer than the backend's 31 s request time-out).
    float m_inviteAnswerLimitSeconds = 35.0f;
    std::vector<MedalUIGroup*> m_medalWidgets;
    // How often the statistics list was put back at its top (one frame after the first
    // statistics of an opening).
    int32_t StatsListSnaps() const { return m_statsListSnaps; }

    // The sign-in block as the backend's links and the social sign-in say now.
    void RefreshAssociatedState();
    // Close the popup, then start linking the account with the provider.
    void ConnectTo(QuarnSocial::ESocialProvider provider);

private:
    void DrawStatistics(const PlayerProfilePopup::View& view);
    std::unique_ptr<PlayerProfilePopup> m_popup;
    bool m_initialisedMaterial = false;
    int32_t m_statsListSnaps = 0;
    // The behaviour's refresh the player blocks were last drawn for.
    int32_t m_drawnRefreshes = -1;
    // The scoreboard as last handed over: rounds scored, whether the leaderboard entry came.
    std::size_t m_scoreboardRounds = 0;
    bool m_scoreboardEntry = false;
    // Whether the last draw showed the scores tab (its opening sets the table's round tab).
    bool m_scoresTabShown = false;
    // The own club's member events while open on the own club's members; the player's profile
    // changes while open on the own profile.
    std::vector<RouterSubscription> m_memberEvents;
    // The invitation to the player's club (the behaviour holds it; made with it).
    std::unique_ptr<ClubInviteFlow> m_invite;
    // The own profile's sign-in block follows an association and a social sign-in while open.
    std::vector<base::ScopedEventHandle> m_signInEvents;
};

// The role-change confirmation's payload: the member being changed and the confirmation's
// localisation key ("KICK_MESSAGE", "PROMOTE_VICECAPTAIN", ...).
class UIClubChangeMemberRolePopupData : public QuarnPopupData {
public:
    UIClubChangeMemberRolePopupData(std::shared_ptr<QZClubMemberModel> member, std::string locKey)
        : m_clubMember(std::move(member)), m_locKey(std::move(locKey)) {}
    std::shared_ptr<QZClubMemberModel> m_clubMember;
    std::string m_locKey;
};

// The role-change confirmation under its four popup names (kick, promote, demote, new
// president) over the clubs UI's confirmation: the message names the member, the two member
// blocks show the member and the player, and the confirm button runs the asset's action
// through the game's club manager. The player profile popup's role buttons open it.
class UIClubChangeMemberRolePopup final : public QuarnPopupBase<UIClubChangeMemberRolePopupData> {
public:
    enum class Action { Kick, Promote, Demote };
    UIClubChangeMemberRolePopup() = default;
    UIClubChangeMemberRolePopup(const UIClubChangeMemberRolePopup& other);
    ~UIClubChangeMemberRolePopup() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void Awake() override;
    void OnDataReceived(const std::shared_ptr<UIClubChangeMemberRolePopupData>& data) override;
    void OnWillTransitionIn() override;

    clubs_ui::ClubChangeMemberRolePopup* Behaviour() { return m_popup.get(); }

    // Designer data: the action the confirm button runs, the message, the two member blocks
    // (each may be left empty), the buttons.
    Action m_action = Action::Kick;
    QuarnText* m_confirmationMessage = nullptr;
    ClubMemberInfoWidget* m_memberBeingChangedInfoWidget = nullptr;
    ClubMemberInfoWidget* m_memberMakingChangesInfoWidget = nullptr;
    kiln::Button* m_confirmButton = nullptr;
    kiln::Button* m_cancelButton = nullptr;

private:
    void ConfirmRoleChange();
    std::unique_ptr<clubs_ui::ClubChangeMemberRolePopup> m_popup;
};

class UISocialLoginPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    UISocialLoginPopup() = default;
    UISocialLoginPopup(const UISocialLoginPopup& other);
    ~UISocialLoginPopup() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void Awake() override;
    // The payload is the account linker's (or the home chain's) SocialLoginPopupData.
    void RefreshContent(const EventParameter& payload) override;
    void OnBackButton() override;

    SocialLoginPopup* Behaviour() { return m_popup.get(); }

    // Designer data: the state animator's triggers, the summary's labels and the controls.
    QuarnText* m_userName = nullptr;
    QuarnText* m_flags = nullptr;
    QuarnText* m_softCurrency = nullptr;
    QuarnText* m_premiumCurrency = nullptr;
    kiln::Button* m_connectButton = nullptr;
    kiln::Button* m_collectButton = nullptr;
    kiln::Button* m_cancelButton = nullptr;
    kiln::Button* m_recoverButton = nullptr;

private:
    std::unique_ptr<SocialLoginPopup> m_popup;
};

class UIAccountDeletionPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    UIAccountDeletionPopup() = default;
    UIAccountDeletionPopup(const UIAccountDeletionPopup& other);
    ~UIAccountDeletionPopup() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void Awake() override;
    void Update() override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;

    AccountDeletionFlow* Behaviour() { return m_flow.get(); }
    void Draw();

    // Designer data: one label per code digit, the controls, the Apple note, the form address
    // (the designers' setting when left empty).
    std::vector<QuarnText*> m_codeDigits;
    kiln::Button* m_warningYesButton = nullptr;
    kiln::Button* m_confirmButton = nullptr;
    kiln::Button* m_keyboardButton = nullptr;
    kiln::Button* m_dataDeletionButton = nullptr;
    kiln::Button* m_restartButton = nullptr;
    kiln::GameObject* m_appleSignInText = nullptr;
    std::string m_dataDeletionFormUrl;

private:
    std::mt19937 m_random;
    std::unique_ptr<AccountDeletionFlow> m_flow;
    std::unique_ptr<AccountDeletionNetworkHandler> m_deletions;
};

// The rate-the-game popup with its two buttons: rating starts the store's review through the
// game's rating prompt, either button claims the one-time reward from the server.
class UIHomeRateTheGamePopup final : public UIRateTheGamePopup {
public:
    UIHomeRateTheGamePopup() = default;
    UIHomeRateTheGamePopup(const UIHomeRateTheGamePopup& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnWillTransitionIn() override;

    QuarnText* m_title = nullptr;
    kiln::Button* m_rateButton = nullptr;
    kiln::Button* m_closeButton = nullptr;
};

// The new-content popup with its one button, which runs the payload's callback (the restart).
class UIHomeNewContentPopup final : public UINewContentPopup {
public:
    UIHomeNewContentPopup() = default;
    UIHomeNewContentPopup(const UIHomeNewContentPopup& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;

    kiln::Button* m_restartButton = nullptr;
};

// The name popup's payload: the name shown now.
class UIEditPlayerNamePopupData : public QuarnPopupData {
public:
    explicit UIEditPlayerNamePopupData(std::string name) : playerName(std::move(name)) {}
    std::string playerName;
};

// The name popup over the landed name-change flow: the name's input, the server's inquiry and
// fee, the confirmation (free or paid), the result. The allowed lengths and the fee come from
// the save's remote-configuration block when the payload arrives; the requests go through the
// game's request handler.
class UIEditPlayerNamePopup final : public QuarnPopupBase<UIEditPlayerNamePopupData> {
public:
    UIEditPlayerNamePopup() = default;
    UIEditPlayerNamePopup(const UIEditPlayerNamePopup& other);
    ~UIEditPlayerNamePopup() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void Awake() override;
    void Update() override;
    void OnDataReceived(const std::shared_ptr<UIEditPlayerNamePopupData>& data) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;

    EditPlayerNameFlow* Behaviour() { return m_flow.get(); }
    // The typed text: each character through the flow's filter, cut at the maximum length.
    void TypeText(const std::u16string& typed);
    // Draws the flow's state into the template (after every change and once per frame).
    void Draw();

    // Designer data.
    QuarnText* m_headerText = nullptr;
    QuarnText* m_inputText = nullptr;
    QuarnText* m_enterNameWarningText = nullptr;
    QuarnText* m_tryAgainDescriptionText = nullptr;
    QuarnText* m_nameToConfirm = nullptr;
    kiln::GameObject* m_freeChangeConfirmationMessage = nullptr;
    kiln::GameObject* m_spinner = nullptr;
    kiln::Button* m_enterNameButton = nullptr;
    kiln::Button* m_tryAgainButton = nullptr;
    kiln::GameObject* m_confirmNameButtonParent = nullptr;
    kiln::Button* m_confirmNameButtonPaid = nullptr;
    QuarnText* m_confirmNameButtonPaidText = nullptr;
    kiln::Button* m_confirmNameButtonFree = nullptr;
    kiln::Button* m_continueButton = nullptr;
    kiln::Button* m_closeButton = nullptr;

    int32_t MinChars() const { return m_minChars; }
    int32_t MaxChars() const { return m_maxChars; }

private:
    std::unique_ptr<PlayerNameChangeNetworkHandler> m_names;
    std::unique_ptr<EditPlayerNameFlow> m_flow;
    int32_t m_minChars = 0, m_maxChars = 0, m_noticeFee = 0;
    EditPlayerNameFlow::State m_drawnState = EditPlayerNameFlow::State::Finished;
};

// The creator-code popup's payload: the saved code of the current creator and whether it is valid
// (the opener's view; the popup shows the code).
class HomeCreatorCodePopupData : public QuarnPopupData {
public:
    HomeCreatorCodePopupData(std::string currentCode, bool isValid) : code(std::move(currentCode)), valid(isValid) {}
    std::string code;
    bool valid = false;
};

// The creator-code popup over the store's creator-code logic: the entered code (or the
// placeholder), the input area opening the text keyboard, the confirm button applying the code
// through the game's creator-code manager, the invalid-code block with its OK button. It closes
// when the creator codes are switched off while it is open. A reply that arrives after the popup
// has gone still closes the loading popup.
class UIHomeCreatorCodePopup final : public QuarnPopupBase<HomeCreatorCodePopupData> {
public:
    UIHomeCreatorCodePopup() = default;
    UIHomeCreatorCodePopup(const UIHomeCreatorCodePopup& other);
    ~UIHomeCreatorCodePopup() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void Awake() override;
    void Update() override;
    void OnDataReceived(const std::shared_ptr<HomeCreatorCodePopupData>& data) override;
    void OnWillTransitionIn() override;
    void OnHasTransitionedIn() override;
    void OnWillTransitionOut() override;

    store::UIDevadCreatorCodePopup* Behaviour() { return m_popup.get(); }
    void Draw();

    // Designer data.
    QuarnText* m_codeText = nullptr;
    kiln::GameObject* m_placeholder = nullptr;
    kiln::Button* m_inputButton = nullptr;
    kiln::Button* m_confirmButton = nullptr;
    kiln::GameObject* m_invalidCodeBlock = nullptr;
    kiln::Button* m_invalidCodeOkButton = nullptr;
    kiln::Button* m_closeButton = nullptr;

private:
    std::unique_ptr<store::UIDevadCreatorCodePopup> m_popup;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    RouterSubscription m_featureStatus;
};

// The what's-new narrator popup: the payload's line and one button. A tap opens the flow's info
// pages when the payload names them (their close is the what's-new manager's next step) and
// closes the narrator; once it has gone, the payload's close action runs (the manager's next
// step of a line without pages). Its close is routed as every popup's of the QuarnPopupBase family.
class UIHomeWhatsNewNarratorPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    UIHomeWhatsNewNarratorPopup() = default;
    UIHomeWhatsNewNarratorPopup(const UIHomeWhatsNewNarratorPopup& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void RefreshContent(const EventParameter& payload) override;
    void OnHasTransitionedOut() override;
    void OnClick();

    QuarnText* m_text = nullptr;
    kiln::Button* m_closeButton = nullptr;

private:
    WhatsNewNadiraPopupData m_data;
};

// The game-mode screen: the race weekend, feature races and spinners panels shown by the game's
// state at each entrance (`DecideGameModePanels`), the ways to race and the way back home. Each
// choice sets the matchmaking mode where the race needs one and moves on: duels and easy matches
// to the series screen, the race weekend tile to its screens (`SelectRaceWeekendMode`), the
// spinners to the spinner screen (or the no-more-spins notice), the feature races to their world.
// The screen's animator bool "Series" is on while it leaves towards the series screen.
class UIHomeGameModeScreen final : public QuarnScreenBase {
public:
    UIHomeGameModeScreen() = default;
    UIHomeGameModeScreen(const UIHomeGameModeScreen& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnBackButton() override;

    // The inputs as the game has them now.
    static GameModePanelsInputs CurrentInputs();
    const GameModePanels& Shown() const { return m_shown; }

    // The choices, bound to the screen's buttons.
    void SelectGameMode_Duel();
    void SelectGameMode_EasyMatch();
    void SelectGameMode_Spinners();
    void SelectGameMode_FeatureRaces();
    void SelectGameMode_RaceWeekend();

    kiln::GameObject* m_raceWeekendPanel = nullptr;
    kiln::GameObject* m_featureRacesPanel = nullptr;
    kiln::GameObject* m_spinnersPanel = nullptr;
    kiln::Button* m_backButton = nullptr;
    kiln::Button* m_duelButton = nullptr;  // the series' duels: the series screen
    kiln::Button* m_easyMatchButton = nullptr;  // a local race against an easy rival: the series screen
    kiln::Button* m_featureRacesButton = nullptr;  // on the feature races panel: the world screen
    kiln::Button* m_spinnersButton = nullptr;  // on the spinners panel
    kiln::Button* m_raceWeekendButton = nullptr;  // on the race weekend panel
    // On the race weekend panel: its state, countdown and whether its button may enter.
    UIGameRaceWeekendGameModePanel* m_raceWeekendTile = nullptr;
    // Optional: the screen's animation (bool "Series").
    QuarnAnimatedUI* m_animator = nullptr;

private:
    void SetupTransitionState(bool seriesScreen);
    GameModePanels m_shown;
};

// The popups' templates (the four account popups, rate the game, new content), the home
// screen's two buttons and the account linker's popup.
void UseHomePopups();

}  // namespace pitlune::client

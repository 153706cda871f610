/*
 * Builds the home feature's popups and the game-mode screen in code and connects them to the
 * running game. UseHomePopups hands ScreenTemplates a builder per name; a builder adds the
 * component and fills its widget pointers, and the component's Awake binds the buttons and wires
 * its behaviour object, where it has one, to the save, backend and managers through a struct of
 * callbacks. Presses go to the behaviour and Draw copies its state back to the widgets, on each
 * frame too where answers arrive late. The written-out copy constructors take over designer data
 * only and RemapReferences redirects the copied pointers, so a copy makes its own behaviour in
 * Awake. Awake therefore has to run before a payload or a transition reaches a popup.
 */
#include "features/home/module/HomePopups.h"
#include "features/home/module/HomeOfferPopups.h"
#include "features/home/module/AccountSettingsPopup.h"

#include "app/QZEventCode.h"
#include "app/compose/BootSetup.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "app/game/GameErrorHandler.h"
#include "app/game/GameNoticePopups.h"
#include "app/game/QZRemoteConfig.h"
#include "base/Utf16.h"
#include "backend/api/BackendAPI.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/LoginManager.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/sync/SessionState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Resources.h"
#include "engine/Task.h"
#include "engine/Texture2D.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "features/home/module/FirstScreen.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/module/ClubUiRow.h"
#include "features/crates/CrateManager.h"
#include "features/collection/cards/CardManager.h"
#include "features/ftue/EasyRacesManager.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "features/store/creator/DevadCreatorCodes.h"
#include "features/store/store/CurrencyValidationHandler.h"
#include "features/store/store/MiniStoreTriggerInfo.h"
#include "features/store/offers/OffersManager.h"
#include "features/store/store/StoreManager.h"
#include "features/store/store/StorePurchaseFlow.h"
#include "features/home/chains/HomeChainNeighbours.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "features/home/screen/GameStoreMoves.h"
#include "features/collection/ui/TradeInPopups.h"
#include "features/store/webstore/WebStoreManager.h"
#include "features/ftue/IFtueServices.h"
#include "features/home/popups/WhatsNewPopups.h"
#include "features/home/screen/HomePopupButtons.h"
#include "features/home/widgets/ProfileWidgets.h"
#include "features/season/ISeasonServices.h"
#include "features/season/module/HallOfFameScreens.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/ftue/module/FtueRowTypes.h"
#include "features/home/module/HomeRowTypes.h"
#include "features/platform_services/module/PlatformRowTypes.h"
#include "features/race_weekends/module/RaceWeekendScoreboardTable.h"
#include "features/race_weekends/module/RaceWeekendGameModePanel.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "features/home/screen/HomeEntries.h"
#include "features/store/spin/SpinnerState.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "features/ftue/module/TutorialsComposition.h"
#include "features/platform_services/module/WatchToEarnScreens.h"
#include "foundation/CoroutineUtils.h"
#include "foundation/QZStaticCoroutine.h"
#include "platform/social/consent/AgeStrategies.h"
#include "platform/social/consent/ConsentManager.h"
#include "platform/social/support/AppRating.h"
#include "features/progression/stats/PlayerStatsManager.h"
#include "wire/core/messages/PitPassRecords.h"
#include "wire/core/messages/LiveryRecords.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "media/audio/QuarnAudioManager.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnAudioEventCode.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/QuarnToggle.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/TemplateCountdown.h"
#include "ui/widgets/UIYesNoPopup.h"
#include "ui/scroll/QZScrollRect.h"
#include "engine/ui/Layout.h"
#include "ui/core/TemplateRoot.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace pitlune::client {

namespace {

// ---- the templates' boxes ----

QuarnAnimatedUI& HpAnimated(kiln::GameObject& object) {
    // The plain animator is added first, so the object already carries one when the
    // QuarnAnimatedUI joins it. Code below finds the returned component again with GetComponent on
    // the same object, for example to light a tab button through its "On" bool.
    object.AddComponent<kiln::Animator>();
    return object.AddComponent<QuarnAnimatedUI>();
}

// The popup's root as every popup template has it; returns its canvas with a backdrop.
kiln::GameObject& HpPopupRoot(kiln::GameObject& root, kiln::Color backdrop) {
    // Anchors throughout these builders are x, y, width and height as fractions of the parent,
    // with y counted from the bottom. The backdrop thus runs from 5% to 95% across and from 10% to
    // 90% up. The builders add their controls to the returned canvas afterwards, so these become
    // later siblings of the backdrop and the tap blocker.
    kiln::GameObject& canvas = TemplateCanvas(root);
    template_boxes::Panel(canvas, "Backdrop", {0.05f, 0.1f, 0.9f, 0.8f}, backdrop);
    template_boxes::TapBlocker(canvas);
    return canvas;
}

// A null object is skipped, so drawing code can name a control that a template left out without
// checking for it first. The same holds for the three helpers that follow.
void HpShow(kiln::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

// Hides the button's whole object, with the labels below it. That differs from SetInteractable,
// which the popups use where a control has to stay visible but take no tap, such as the lit
// settings tab.
void HpShowButton(kiln::Button* button, bool shown) {
    if (button != nullptr) button->GetGameObject().SetActive(shown);
}

// Writes the text as given. A caller that holds a localisation key has to translate it first, as
// the title and header lines do with QuarnText::Localise; a bare key passed here would show as the
// key itself.
void HpSetText(QuarnText* label, const std::string& text) {
    if (label != nullptr) label->SetText(text);
}

// Adds the handler to the button's click list and takes nothing off it. The bindings are therefore
// made in Awake, once per popup; binding again at each opening would run the action once more for
// every opening so far.
void HpBind(kiln::Button* button, std::function<void()> handler) {
    if (button != nullptr) button->onClick.AddListener(std::move(handler));
}

// Short names for the two colours the builders use most: the ordinary button and the one that
// closes, cancels or removes something.
constexpr kiln::Color kHpButtonColour = HomePopupColours::Button;
constexpr kiln::Color kHpDangerColour = HomePopupColours::Danger;

// Null both before the save manager exists and while it holds no save. Callers check the result at
// each use and fall back to an empty id, a default or no action, and they fetch it anew in each
// callback instead of keeping the pointer.
Save* HpSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

// Queued for the save manager's disk thread: an option's change never makes the frame wait.
void HpWriteSave() {
    // Without a manager or a current save nothing is queued. The caller changes the save object
    // first and calls this afterwards, since the write takes the save as the manager holds it and
    // not a value passed in.
    if (SaveManager::HasInstance() && SaveManager::Current() != nullptr) SaveManager::SaveLocalAsync(SaveManager::k_saveName);
}

// A missing flags manager reads as the feature being off, so a button or panel that depends on a
// flag stays hidden until the game can answer for it.
bool HpFlagOn(FeatureFlagKey key) {
    const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
    return flags != nullptr && flags->IsFeatureEnabled(key);
}

// The setup's backend accessor is itself optional, so it is tested before it is called. Null here
// is then read by the callers as "not linked" or as an empty user id.
QuarnBackend* HpBackend() { return Game::Setup().backend ? Game::Setup().backend() : nullptr; }

// Searched below the game object on each call and not kept, so a login manager replaced between
// two openings is picked up by the next call. Without a game the answer is null, and the settings
// popup's debug line then leaves out the data version and login method.
LoginManager* HpLogin() {
    Game* game = Game::Instance();
    return game != nullptr ? game->GetGameObject().GetComponentInChildren<LoginManager>(true) : nullptr;
}

// The game hands out its rows by interface, and the cast finds the concrete row that owns the
// linker. A cast from null gives null, so an absent row and a row of another type end the same
// way: no linker, and the sign-in buttons start nothing. The other row accessors here follow this
// pattern.
AccountLinker* HpLinker() {
    auto* row = dynamic_cast<AccountLinkerRow*>(Game::AccountLinker());
    return row != nullptr ? &row->Get() : nullptr;
}

// One switch for the loading popup, in the shape of a function taking a bool so that it can be
// passed as a callback directly. It keeps no count of openings: a single close by name follows
// however many opens were asked for, so each flow has to pair its own calls.
void HpLoading(bool open) {
    if (open) {
        QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
    } else {
        QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
    }
}

// Does nothing while no engine is current. The popups reach web pages through this one function,
// both from the settings links and as the account deletion flow's browser callback.
void HpOpenBrowser(const std::string& url) {
    if (kiln::Engine* engine = kiln::Engine::TryCurrent()) engine->GetApplication().OpenURL(url);
}

// Groups digits by threes for the currency labels. The sign is taken off first so that it is not
// counted as a digit: -123456 becomes 123456, a comma goes in at 3, and the minus returns, giving
// -123,456. Counted with its sign it would have come out as -,123,456. For 1234567 commas go in at
// 4 and then at 1, from the right so that the earlier insertion does not shift the next place; 999
// starts at 0 and gets none.
std::string HpThousands(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
    return value < 0 ? "-" + digits : digits;
}

// ---- the settings popup ----

// No consent platform and no tracking permission required: the toggle may be shown.
bool HpPersonalisedAdsToggleAllowed() {
    // Each missing piece answers true: no consent manager, no consent provider or no tracking
    // authorisation means nothing forbids the toggle. With both pieces present the platform's own
    // rule decides. The settings popup asks at each opening, as the answer can change once the
    // player has gone through a consent dialog.
    if (!ConsentManager::Exists()) return true;
    const ConsentManager* consent = ConsentManager::Get();
    const auto cmp = consent->CmpProvider();
    const auto tracking = consent->AppTrackingAuthorization();
    if (!cmp || !tracking) return true;
    return ConsentManagementExtensions::ShouldShowPersonalisedAdsSettingsToggle(*cmp, *tracking);
}

// The callbacks capture nothing of the popup and look up the save, the ads and the consent manager
// when they run. That lets a delayed one finish after the popup that started it has closed.
PersonalisedAdsToggle::Services HpPersonalisedAdsServices() {
    PersonalisedAdsToggle::Services s;
    s.save = HpSave;
    s.writeSave = HpWriteSave;
    s.setAdsConsentGiven = [] {
        // The social services and their ads part are both optional; without either the consent is
        // simply not forwarded and the toggle's own state is unaffected.
        IPlatformSocialServices* social = BootSetup::Get().services.social;
        if (IQuarnAds* ads = social != nullptr ? social->Ads() : nullptr) ads->SetGDPRConsent(IQuarnAds::GDPRConsent::Given);
    };
    s.regionRequiresOptOut = [] {
        // A missing consent manager and unknown region restrictions both count as a region without
        // the opt-out rule.
        const ConsentManager* consent = ConsentManager::Exists() ? ConsentManager::Get() : nullptr;
        const auto region = consent != nullptr ? consent->RegionRestrictions() : nullptr;
        return region != nullptr && region->MustHaveCcpa();
    };
    s.openOptOutPopup = [](std::function<void(bool)> answer) {
        // The popup's two buttons share one answer. It sits behind a shared pointer because both
        // lambdas are copies, and it is emptied before it runs: a second press, or a press made
        // from inside the answer itself, finds an empty function and does nothing.
        auto once = std::make_shared<std::function<void(bool)>>(std::move(answer));
        const auto decide = [once](bool personalised) {
            if (*once) std::exchange(*once, nullptr)(personalised);
        };
        QuarnScreenManager::OpenPopup(PopupNames::CCPARewardedAdsPopup, std::make_shared<rows::CcpaRewardedAdsOptInPopupData>(
                                                                            [decide] { decide(true); }, [decide] { decide(false); }));
    };
    s.openRewardedAdsSettingsPopup = [](std::function<void(bool)> answer) { rows::OpenRewardedAdsSettingsPopup(std::move(answer)); };
    // On the process-wide runner, so the handler comes back even after the popup closed.
    s.runLater = [](std::function<void()> action, double delaySeconds) {
        QZStaticCoroutine::Start(CoroutineUtils::DelayedAction(std::move(action), static_cast<float>(delaySeconds)));
    };
    return s;
}

// Lays out two tab strips at the same place and three tab contents at the same place. At opening
// the popup picks the strip for the current mode and the content for the current tab, so
// everything may overlap here. The pointers filled in are what Awake binds; a control left null is
// skipped by the helpers, but the listed order of tabs, links and consent blocks carries meaning.
void BuildSettingsPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = HpPopupRoot(root, HomePopupColours::Settings);
    auto& popup = root.AddComponent<UISettingsPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::SettingsPopup);

    const auto tabButtons = [](kiln::GameObject& panel, int count, std::vector<kiln::Button*>& buttons) {
        const char* names[] = {"GameTabButton", "CommunityTabButton", "ManagementTabButton"};
        // The strip's 0.9 is shared evenly with a gap of 0.02 after each button. Two tabs give
        // 0.45 each, so buttons 0.43 wide at 0.05 and 0.50; three give 0.3 each, so 0.28 wide at
        // 0.05, 0.35 and 0.65. The name table holds three entries, which is the most a strip can
        // have.
        const float width = 0.9f / static_cast<float>(count);
        for (int i = 0; i < count; ++i) {
            kiln::Button& button = template_boxes::ButtonPanel(panel, names[i], {0.05f + width * static_cast<float>(i), 0.1f, width - 0.02f, 0.8f}, kHpButtonColour);
            // Awake looks for this component on the button to set the bool "On" for the tab being
            // shown. Without it the tab still switches, but the animator part of its lighting is
            // skipped.
            HpAnimated(button.GetGameObject());
            // The position in this list becomes the tab's number: Awake casts the index to
            // SettingsTab and pairs it with the content at the same index. Reordering the names
            // means reordering both.
            buttons.push_back(&button);
        }
    };
    kiln::GameObject& two = template_boxes::Box(canvas, "TwoTabsPanel", {0.05f, 0.8f, 0.9f, 0.06f});
    tabButtons(two, 2, popup.m_twoTabButtons);
    popup.m_twoTabsPanel = &two;
    kiln::GameObject& three = template_boxes::Box(canvas, "ThreeTabsPanel", {0.05f, 0.8f, 0.9f, 0.06f});
    tabButtons(three, 3, popup.m_threeTabButtons);
    popup.m_threeTabsPanel = &three;

    kiln::GameObject& game = template_boxes::Box(canvas, "GameTab", {0.05f, 0.15f, 0.9f, 0.63f});
    popup.m_gameTab = &game;
    // Makes one volume slider: a dark panel with a coloured fill as its child. It returns a
    // pointer for the popup's field, and the two sliders differ in name and height only.
    const auto slider = [&game](const std::string& name, float top) {
        kiln::GameObject& back = template_boxes::Panel(game, name, {0.3f, top, 0.65f, 0.08f}, {0.2f, 0.2f, 0.2f, 1.0f});
        kiln::GameObject& fill = template_boxes::Panel(back, "Fill", {0.0f, 0.0f, 1.0f, 1.0f}, {0.2f, 0.7f, 0.4f, 1.0f});
        // The fill lies over the slider's own panel, so it is taken out of hit testing and a touch
        // on the filled part still falls on the slider.
        fill.GetComponent<QuarnImage>()->SetRaycastTarget(false);
        auto& made = back.AddComponent<kiln::Slider>();
        made.SetFillRect(fill.GetComponent<kiln::RectTransform>());
        // With a range of 0 to 1 the value and the normalised value are the same number. Awake
        // relies on having both: it routes the value as the volume and shows the speaker from the
        // normalised value. Another range would need the volume to be scaled.
        made.SetMinValue(0.0f);
        made.SetMaxValue(1.0f);
        return &made;
    };
    popup.m_musicSlider = slider("MusicSlider", 0.86f);
    popup.m_sfxSlider = slider("SfxSlider", 0.74f);
    kiln::Button& music = template_boxes::ButtonPanel(game, "MusicSpeaker", {0.05f, 0.86f, 0.2f, 0.08f}, kHpButtonColour);
    popup.m_musicSpeaker = &HpAnimated(music.GetGameObject());
    popup.m_musicSpeakerButton = &music;
    kiln::Button& sfx = template_boxes::ButtonPanel(game, "SfxSpeaker", {0.05f, 0.74f, 0.2f, 0.08f}, kHpButtonColour);
    popup.m_sfxSpeaker = &HpAnimated(sfx.GetGameObject());
    popup.m_sfxSpeakerButton = &sfx;
    // The toggles are spaced 0.1 apart, from 0.6 down to 0.2, and are 0.08 high, which leaves a
    // narrow gap between them and keeps the account settings button, ending at 0.14, clear below.
    const auto toggle = [&game](const std::string& name, float top) {
        kiln::GameObject& object = template_boxes::Panel(game, name, {0.05f, top, 0.9f, 0.08f}, {0.3f, 0.3f, 0.35f, 1.0f});
        return &object.AddComponent<QuarnToggle>();
    };
    popup.m_temperatureToggle = toggle("TemperatureToggle", 0.6f);
    // Below the toggles, on the tab that shows first: the social network's account settings.
    popup.m_accountSettingsButton = &template_boxes::ButtonPanel(game, "AccountSettingsButton", {0.05f, 0.04f, 0.9f, 0.1f}, kHpButtonColour);
    template_boxes::Caption(*popup.m_accountSettingsButton, "SETTINGS_ACCOUNT_SETTINGS");
    popup.m_speedometerToggle = toggle("SpeedometerToggle", 0.5f);
    popup.m_frameRateToggle = toggle("FrameRateToggle", 0.4f);
    popup.m_hapticsToggle = toggle("HapticsToggle", 0.3f);
    popup.m_personalisedAdsToggle = toggle("PersonalisedAdsToggle", 0.2f);
    // The block to hide is the toggle's own object here, so hiding the block removes the toggle
    // with it. The popup keeps two fields because it hides one and reads the other.
    popup.m_personalisedAdsBlock = &popup.m_personalisedAdsToggle->GetGameObject();

    kiln::GameObject& community = template_boxes::Box(canvas, "CommunityTab", {0.05f, 0.15f, 0.9f, 0.63f});
    popup.m_communityTab = &community;
    // These names do double duty: each names its button and is the key the click handler looks up
    // in its table of addresses. A name changed here alone would match no entry, and the button
    // would then do nothing. The five buttons step down by 0.14 from 0.85 to 0.29, just above the
    // support button, whose top is at 0.26.
    const char* links[] = {"TermsOfService", "PrivacyPolicy", "CreditsAndLegal", "Forums", "Discord"};
    for (int i = 0; i < 5; ++i) {
        kiln::Button& button = template_boxes::ButtonPanel(community, std::string(links[i]) + "Button", {0.1f, 0.85f - 0.14f * static_cast<float>(i), 0.8f, 0.1f},
                                        kHpButtonColour);
        popup.m_linkButtons.emplace_back(&button, links[i]);
    }

    kiln::GameObject& management = template_boxes::Box(canvas, "ManagementTab", {0.05f, 0.15f, 0.9f, 0.63f});
    popup.m_managementTab = &management;
    popup.m_quarnIdLabel = &template_boxes::LiteralWhiteLabel(management, "QuarnIdLabel", {0.05f, 0.85f, 0.9f, 0.08f});
    popup.m_debugInfoText = &template_boxes::LiteralWhiteLabel(management, "DebugInfo", {0.05f, 0.65f, 0.9f, 0.16f});
    popup.m_copyIdButton = &template_boxes::ButtonPanel(management, "CopyIdButton", {0.05f, 0.5f, 0.4f, 0.1f}, kHpButtonColour);
    popup.m_accountDeletionButton = &template_boxes::ButtonPanel(management, "AccountDeletionButton", {0.05f, 0.3f, 0.9f, 0.1f}, kHpDangerColour);
    popup.m_creatorCodeButton = &template_boxes::ButtonPanel(management, "CreatorCodeButton", {0.05f, 0.16f, 0.9f, 0.1f}, kHpButtonColour);
    // The label covers the whole creator-code button and shows the bare state word that
    // RefreshExtraButtons writes: NoCode, ValidCode or InvalidCode.
    popup.m_creatorCodeState = &template_boxes::LiteralWhiteLabel(popup.m_creatorCodeButton->GetGameObject(), "State", {0.0f, 0.0f, 1.0f, 1.0f});
    popup.m_webStoreBlock = &template_boxes::Box(management, "WebStoreBlock", {0.05f, 0.02f, 0.9f, 0.1f});
    popup.m_webStoreButton = &template_boxes::ButtonPanel(*popup.m_webStoreBlock, "WebStoreButton", {0.0f, 0.0f, 1.0f, 1.0f}, HomePopupColours::Accept);
    // The order matters. RefreshUserInfo fills its list of visible blocks in this order and Awake
    // treats index 3, the tracking block, differently from the rest. The blocks stand side by side
    // in steps of 0.18, at 0.05, 0.23, 0.41, 0.59 and 0.77.
    const char* consentBlocks[] = {"ConsentZeroToTwelve", "ConsentThirteenToFifteen", "ConsentSixteenToSeventeen",
                                   "ConsentSixteenToSeventeenTracking", "ConsentEighteenPlus"};
    for (std::size_t i = 0; i < popup.m_consentBlocks.size(); ++i) {
        popup.m_consentBlocks[i] = &template_boxes::Panel(management, consentBlocks[i], {0.05f + 0.18f * static_cast<float>(i), 0.42f, 0.16f, 0.06f},
                                            HomePopupColours::Accept);
        popup.m_consentButtons[i] = &template_boxes::ButtonPanel(*popup.m_consentBlocks[i], i == 3 ? "TrackingButton" : "ConsentButton",
                                              {0.0f, 0.0f, 1.0f, 1.0f}, HomePopupColours::Accept);
    }
    // Held by a shared pointer so that the consent dialog's answer can keep it and show the prompt
    // even when the settings popup is gone by then. Copies of the popup share this one prompt;
    // nothing here changes it after it is built.
    popup.m_rebootPrompt = std::make_shared<UIPopupSettings>();
    popup.m_rebootPrompt->Title = LocalisedString(std::string("Restart needed"));
    popup.m_rebootPrompt->Content = LocalisedString(std::string("Your privacy choices apply after the game restarts."));
    popup.m_rebootPrompt->YesButtonText = LocalisedString(std::string("OK"));
    popup.m_supportButton = &template_boxes::ButtonPanel(community, "SupportButton", {0.1f, 0.16f, 0.8f, 0.1f}, kHpButtonColour);
    popup.m_accountDeletionBadge = &template_boxes::LiteralWhiteLabel(popup.m_accountDeletionButton->GetGameObject(), "Badge", {0.9f, 0.5f, 0.1f, 0.5f});
    popup.m_supportBadge = &template_boxes::LiteralWhiteLabel(community, "SupportBadge", {0.9f, 0.95f, 0.1f, 0.05f});
    // The season replay and what's-new buttons each take half of this box. The box is shown while
    // at least one of them is, and the buttons are switched separately inside it.
    popup.m_replayAndWhatsNewParent = &template_boxes::Box(community, "ReplayAndWhatsNew", {0.1f, 0.02f, 0.8f, 0.12f});
    popup.m_seasonReplayButton = &template_boxes::ButtonPanel(*popup.m_replayAndWhatsNewParent, "SeasonReplayButton", {0.0f, 0.0f, 0.48f, 1.0f}, kHpButtonColour);
    popup.m_whatsNewButton = &template_boxes::ButtonPanel(*popup.m_replayAndWhatsNewParent, "WhatsNewButton", {0.52f, 0.0f, 0.48f, 1.0f}, kHpButtonColour);

    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.8f, 0.88f, 0.12f, 0.05f}, kHpDangerColour);
}

// ---- the profile popup ----

// A picture widget fed directly (a social id and a frame): the picture box with its frame.
UIShowPlayerProfilePicture& HpProfilePicture(kiln::GameObject& parent, kiln::Rect anchors) {
    // The box itself carries the picture image and the frame is a child covering the same area, so
    // the frame lies over the picture. The widget finds both through its references and needs no
    // lookup by name.
    kiln::GameObject& box = template_boxes::Panel(parent, "Picture", anchors, {0.35f, 0.35f, 0.40f, 1.0f});
    auto& picture = box.AddComponent<UIShowPlayerProfilePicture>();
    picture.m_profileType = PlayerProfileType::ScoreEntry;
    picture.m_image = kiln::Ref<kiln::Image>(box.GetComponent<kiln::Image>());
    kiln::GameObject& frame = template_boxes::Panel(box, "Frame", {0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    picture.m_frame = kiln::Ref<kiln::Image>(frame.GetComponent<kiln::Image>());
    return picture;
}

// A name label with its colour styles.
PlayerNameWidget& HpPlayerName(kiln::GameObject& parent, kiln::Rect anchors) {
    // The animator has to be on the label before the name widget takes its reference to it with
    // GetComponent; in the other order the reference would be empty and the name's colour styles
    // would have nothing to act on.
    QuarnText& label = template_boxes::LiteralWhiteLabel(parent, "Name", anchors);
    HpAnimated(label.GetGameObject());
    auto& name = label.GetGameObject().AddComponent<PlayerNameWidget>();
    name.m_nameText = kiln::Ref<QuarnText>(&label);
    name.m_nameAnimator = kiln::Ref<QuarnAnimatedUI>(label.GetGameObject().GetComponent<QuarnAnimatedUI>());
    return name;
}

// A club member's block: picture, name, reputation and the role's tags (the profile popup's
// member block and the role change popup's two).
ClubMemberInfoWidget& HpClubMemberBlock(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    // The picture takes the left fifth. To its right the name has the upper half, while reputation
    // and role share the lower half: reputation from 0.22 to 0.60 and the role from 0.62 to 1.0.
    kiln::GameObject& memberObject = template_boxes::Box(parent, name, anchors);
    auto& member = memberObject.AddComponent<ClubMemberInfoWidget>();
    member.m_nameTextColour = PlayerNameWidget::TextColour::White;
    member.m_profilePicture = kiln::Ref<UIShowPlayerProfilePicture>(&HpProfilePicture(memberObject, {0.0f, 0.0f, 0.2f, 1.0f}));
    member.m_playerNameWidget = kiln::Ref<PlayerNameWidget>(&HpPlayerName(memberObject, {0.22f, 0.5f, 0.78f, 0.5f}));
    member.m_rep = kiln::Ref<QuarnText>(&template_boxes::LiteralWhiteLabel(memberObject, "Reputation", {0.22f, 0.0f, 0.38f, 0.5f}));
    kiln::GameObject& roleObject = template_boxes::Box(memberObject, "Role", {0.62f, 0.0f, 0.38f, 0.5f});
    auto& role = roleObject.AddComponent<ClubRoleWidget>();
    // The two arrays run in step: the loop makes the label named in one and writes its object
    // through the pointer in the other, straight into the role widget's field. An entry moved in
    // one array has to move in both, or a role would show another role's tag.
    kiln::Ref<kiln::GameObject>* tags[] = {&role.m_memberTag, &role.m_viceCaptainTag, &role.m_captainTag, &role.m_presidentTag};
    const char* tagNames[] = {"MemberTag", "ViceCaptainTag", "CaptainTag", "PresidentTag"};
    for (std::size_t i = 0; i < 4; ++i) {
        QuarnText& tag = template_boxes::LiteralWhiteLabel(roleObject, tagNames[i], {0.0f, 0.0f, 1.0f, 1.0f});
        tag.SetText(tagNames[i]);
        // The four tags lie on one another, so they start hidden; otherwise all four texts would
        // be drawn together until the member's role is known.
        tag.GetGameObject().SetActive(false);
        *tags[i] = kiln::Ref<kiln::GameObject>(&tag.GetGameObject());
    }
    member.m_roleWidget = kiln::Ref<ClubRoleWidget>(&role);
    return member;
}

// The name-and-picture block with the club's name and badge (the own profile, other players),
// and the club member's block with reputation and role (members of the own club), one over the
// other; the popup shows one of them.
void BuildProfilePopupPlayerBlocks(kiln::GameObject& canvas, UIPlayerProfilePopup& popup) {
    // Both blocks use these anchors and so cover one another. Draw switches each by its own flag
    // in the view, playerInfo and clubMemberInfo.
    const kiln::Rect anchors{0.18f, 0.72f, 0.64f, 0.11f};
    kiln::GameObject& infoObject = template_boxes::Box(canvas, "PlayerInfo", anchors);
    auto& info = infoObject.AddComponent<PlayerInfoWidget>();
    info.m_profilePicture = kiln::Ref<UIShowPlayerProfilePicture>(&HpProfilePicture(infoObject, {0.0f, 0.0f, 0.2f, 1.0f}));
    PlayerNameWidget& name = HpPlayerName(infoObject, {0.22f, 0.5f, 0.78f, 0.5f});
    info.m_playerNameWidget = kiln::Ref<PlayerNameWidget>(&name);
    // The popup keeps the very label the name widget writes to, not a second one, so reading it
    // gives the name as shown.
    popup.m_playerName = name.m_nameText.Get();
    kiln::GameObject& club = template_boxes::Box(infoObject, "Club", {0.22f, 0.0f, 0.78f, 0.5f});
    info.m_clubBlock = kiln::Ref<kiln::GameObject>(&club);
    kiln::GameObject& badgeObject = template_boxes::Box(club, "ClubBadge", {0.0f, 0.0f, 0.2f, 1.0f});
    auto& badge = badgeObject.AddComponent<ClubBadgeWidget>();
    // The layers are built in the order listed, and layerNames has to keep step with it. The first
    // three fill the badge box; the last three are inset by 0.08 on each side, which leaves them
    // 0.84 wide and lets the outline layers reach past them at the edges.
    kiln::Ref<kiln::Image>* layers[] = {&badge.m_backgroundShadow, &badge.m_backgroundOutlineBorder, &badge.m_backgroundOutline,
                                        &badge.m_background, &badge.m_foregroundBack, &badge.m_foregroundFront};
    const char* layerNames[] = {"BackgroundShadow", "BackgroundOutlineBorder", "BackgroundOutline", "Background", "ForegroundBack", "ForegroundFront"};
    for (std::size_t i = 0; i < 6; ++i) {
        const float inset = i < 3 ? 0.0f : 0.08f;
        kiln::GameObject& layer = template_boxes::Panel(badgeObject, layerNames[i], {inset, inset, 1.0f - 2 * inset, 1.0f - 2 * inset}, {1.0f, 1.0f, 1.0f, 1.0f});
        *layers[i] = kiln::Ref<kiln::Image>(layer.GetComponent<kiln::Image>());
    }
    info.m_clubBadge = kiln::Ref<ClubBadgeWidget>(&badge);
    info.m_clubName = kiln::Ref<QuarnText>(&template_boxes::LiteralWhiteLabel(club, "ClubName", {0.24f, 0.0f, 0.76f, 1.0f}));
    popup.m_playerInfo = &info;

    ClubMemberInfoWidget& member = HpClubMemberBlock(canvas, "ClubMemberInfo", anchors);
    // The member block starts hidden because it occupies the own-player block's place. Draw shows
    // it once the view asks for it.
    member.GetGameObject().SetActive(false);
    popup.m_clubMemberInfo = &member;
}

// The statistics list in the block: a vertical scroller over the block, its content laid out top
// to bottom, and the row template (kept inactive beside the list) with its two labels.
QZScrollRect& BuildProfileStatsList(kiln::GameObject& canvas, kiln::GameObject& block) {
    kiln::Engine& engine = canvas.GetEngine();
    const TemplateScrollContent content = AddTemplateScrollContent(block, ScrollRectAlignment::Vertical, 4);
    kiln::RectTransform& contentRect = content.rect;
    auto& layout = content.layout;
    // The template row hangs below the canvas and not below the scrolling content, so the
    // content's layout does not count it as a row. It is switched off once its labels are in
    // place, and the scroller is then given it as the item to make rows from.
    kiln::GameObject& row = engine.CreateGameObject("StatRow", &canvas);
    kiln::EnsureRectTransform(row).SetSizeDelta({540.0f, 56.0f});
    auto& item = row.AddComponent<UIPlayerProfileStatScrollItem>();
    item.m_nameLabel = kiln::Ref<QuarnText>(&template_boxes::LiteralWhiteLabel(row, "Name", {0.02f, 0.0f, 0.6f, 1.0f}));
    item.m_valueLabel = kiln::Ref<QuarnTextPro>(&template_boxes::RichWhiteLabel(row, "Value", {0.62f, 0.0f, 0.36f, 1.0f}));
    row.SetActive(false);
    return AddTemplateScroller(block, contentRect, layout, row, ScrollRectAlignment::Vertical, "StatsList");
}

// Places the controls of every profile view together: the own profile, other players and members
// of the club. Buttons that belong to one view or another are all present, and Draw shows those
// the behaviour's view names. Where two controls share a place, such as the name change and club
// log buttons, the views have to keep them from showing together.
void BuildProfilePopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = HpPopupRoot(root, HomePopupColours::Profile);
    auto& popup = root.AddComponent<UIPlayerProfilePopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::PlayerProfilePopup);
    popup.m_title = &template_boxes::LiteralWhiteLabel(canvas, "Title", {0.1f, 0.84f, 0.8f, 0.05f});
    BuildProfilePopupPlayerBlocks(canvas, popup);
    popup.m_previousButton = &template_boxes::ButtonPanel(canvas, "PreviousButton", {0.06f, 0.76f, 0.1f, 0.06f}, kHpButtonColour);
    popup.m_nextButton = &template_boxes::ButtonPanel(canvas, "NextButton", {0.84f, 0.76f, 0.1f, 0.06f}, kHpButtonColour);
    popup.m_editNameButton = &template_boxes::ButtonPanel(canvas, "EditNameButton", {0.1f, 0.69f, 0.3f, 0.05f}, kHpButtonColour);
    popup.m_kickButton = &template_boxes::ButtonPanel(canvas, "KickButton", {0.1f, 0.62f, 0.25f, 0.05f}, kHpDangerColour);
    popup.m_promoteButton = &template_boxes::ButtonPanel(canvas, "PromoteButton", {0.375f, 0.62f, 0.25f, 0.05f}, kHpButtonColour);
    popup.m_demoteButton = &template_boxes::ButtonPanel(canvas, "DemoteButton", {0.65f, 0.62f, 0.25f, 0.05f}, kHpButtonColour);
    popup.m_inviteButton = &template_boxes::ButtonPanel(canvas, "InviteButton", {0.55f, 0.69f, 0.35f, 0.05f}, kHpButtonColour);
    popup.m_hallOfFameButton = &template_boxes::ButtonPanel(canvas, "HallOfFameButton", {0.41f, 0.69f, 0.13f, 0.05f}, kHpButtonColour);
    // The statistics area: three tab buttons over the blocks, the flags and the car beside them.
    kiln::GameObject& area = template_boxes::Box(canvas, "StatsArea", {0.08f, 0.12f, 0.84f, 0.48f});
    popup.m_statsArea = &area;
    // The index of each button is the tab number passed to the behaviour: 0 scores, 1 statistics,
    // 2 medals. They stand at 0.02, 0.22 and 0.42 and are 0.18 wide, ending at 0.60, before the
    // flag labels that begin at 0.64.
    const char* tabNames[] = {"ScoresTab", "StatsTab", "MedalsTab"};
    for (std::size_t i = 0; i < 3; ++i) {
        popup.m_tabButtons[i] = &template_boxes::ButtonPanel(area, tabNames[i], {0.02f + 0.2f * static_cast<float>(i), 0.92f, 0.18f, 0.07f}, kHpButtonColour);
    }
    popup.m_currentFlags = &template_boxes::LiteralWhiteLabel(area, "CurrentFlags", {0.64f, 0.92f, 0.16f, 0.07f});
    popup.m_highestFlags = &template_boxes::LiteralWhiteLabel(area, "HighestFlags", {0.82f, 0.92f, 0.16f, 0.07f});
    popup.m_carImage = &template_boxes::Box(area, "CarImage", {0.64f, 0.70f, 0.34f, 0.2f}).AddComponent<QuarnImage>();
    // The statistics, medals and scoreboard blocks below all take the same area, left of the car
    // image. DrawStatistics shows each by its own flag in the view.
    kiln::GameObject& rows = template_boxes::Panel(area, "StatsRows", {0.0f, 0.0f, 0.62f, 0.9f}, {0.08f, 0.08f, 0.12f, 1.0f});
    popup.m_statsBlock = &rows;
    popup.m_statsList = &BuildProfileStatsList(canvas, rows);
    popup.m_medalsBlock = &template_boxes::Panel(area, "MedalsList", {0.0f, 0.0f, 0.62f, 0.9f}, {0.10f, 0.08f, 0.04f, 1.0f});
    popup.m_scoresBlock = &template_boxes::Panel(area, "Scoreboard", {0.0f, 0.0f, 0.62f, 0.9f}, {0.04f, 0.10f, 0.08f, 1.0f});
    popup.m_scoreboardLine = &template_boxes::LiteralWhiteLabel(*popup.m_scoresBlock, "Rounds", {0.04f, 0.84f, 0.92f, 0.1f});
    popup.m_scoreboardTable = &BuildGPScoreboardTable(*popup.m_scoresBlock, {0.02f, 0.02f, 0.96f, 0.8f});
    // Covers the same rectangle as the statistics area, though it is a sibling of it and not a
    // child. The log has to stay visible while the whole statistics area is hidden, which would
    // not work from inside it.
    popup.m_clubLogBlock = &template_boxes::Panel(canvas, "ClubLog", {0.08f, 0.12f, 0.84f, 0.48f}, {0.06f, 0.06f, 0.06f, 1.0f});
    popup.m_statsBackButton = &template_boxes::ButtonPanel(*popup.m_clubLogBlock, "StatsButton", {0.02f, 0.92f, 0.3f, 0.07f}, kHpButtonColour);
    // On the name change's place, which only the own profile shows: the club member views show
    // the log beside the kick button, never over it.
    popup.m_clubLogButton = &template_boxes::ButtonPanel(canvas, "ClubLogButton", {0.1f, 0.69f, 0.3f, 0.05f}, kHpButtonColour);
    popup.m_clubLogButton->GetGameObject().SetActive(false);  // shown by the club member views
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.8f, 0.88f, 0.12f, 0.05f}, kHpDangerColour);
    kiln::GameObject& signIn = template_boxes::Box(canvas, "SignInBlock", {0.08f, 0.02f, 0.84f, 0.09f});
    popup.m_signInBlock = &signIn;
    popup.m_facebookOnlyGroup = &template_boxes::Box(signIn, "FacebookOnly", {0.0f, 0.0f, 1.0f, 1.0f});
    popup.m_allMethodsGroup = &template_boxes::Box(signIn, "AllMethods", {0.0f, 0.0f, 1.0f, 1.0f});
    kiln::GameObject* groups[] = {popup.m_facebookOnlyGroup, popup.m_allMethodsGroup};
    // Two sign-in layouts, of which one shows at a time. In the first the Facebook button has the
    // full width; in the second it has 0.48 and leaves the right half, from 0.52, to the Apple
    // button. The index is kept the same across the button, label and crate-marker arrays so that
    // RefreshAssociatedState can refresh all three in one loop.
    for (std::size_t i = 0; i < 2; ++i) {
        kiln::Button& facebook = template_boxes::ButtonPanel(*groups[i], "FacebookButton", {0.0f, 0.0f, i == 0 ? 1.0f : 0.48f, 1.0f}, HomePopupColours::SocialLogin);
        HpAnimated(facebook.GetGameObject());
        popup.m_facebookButtons[i] = &facebook;
        popup.m_facebookLabels[i] = &template_boxes::LiteralWhiteLabel(facebook.GetGameObject(), "Label", {0.0f, 0.0f, 1.0f, 1.0f});
        popup.m_freeCrateMarkers[i] = &template_boxes::Panel(facebook.GetGameObject(), "FreeCrate", {0.85f, 0.55f, 0.12f, 0.4f}, {0.85f, 0.65f, 0.15f, 1.0f});
    }
    popup.m_appleButton = &template_boxes::ButtonPanel(*popup.m_allMethodsGroup, "AppleButton", {0.52f, 0.0f, 0.48f, 1.0f}, kHpButtonColour);
    HpAnimated(popup.m_appleButton->GetGameObject());
}

// ---- the social-login popup ----

void BuildSocialLoginPopup(kiln::GameObject& root) {
    // The connect and collect buttons share one place, and the recover and cancel buttons stand
    // side by side below them. Which are visible depends on the trigger the behaviour fires last,
    // so the overlap does not show once the first trigger has come.
    kiln::GameObject& canvas = HpPopupRoot(root, HomePopupColours::SocialLogin);
    auto& popup = root.AddComponent<UISocialLoginPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::SocialLoginPopup);
    popup.m_userName = &template_boxes::LiteralWhiteLabel(canvas, "UserName", {0.1f, 0.7f, 0.8f, 0.06f});
    popup.m_flags = &template_boxes::LiteralWhiteLabel(canvas, "Flags", {0.1f, 0.62f, 0.8f, 0.05f});
    popup.m_softCurrency = &template_boxes::LiteralWhiteLabel(canvas, "SoftCurrency", {0.1f, 0.55f, 0.8f, 0.05f});
    popup.m_premiumCurrency = &template_boxes::LiteralWhiteLabel(canvas, "PremiumCurrency", {0.1f, 0.48f, 0.8f, 0.05f});
    popup.m_connectButton = &template_boxes::ButtonPanel(canvas, "ConnectButton", {0.2f, 0.3f, 0.6f, 0.07f}, kHpButtonColour);
    popup.m_collectButton = &template_boxes::ButtonPanel(canvas, "CollectButton", {0.2f, 0.3f, 0.6f, 0.07f}, {0.85f, 0.65f, 0.15f, 1.0f});
    popup.m_recoverButton = &template_boxes::ButtonPanel(canvas, "RecoverButton", {0.1f, 0.2f, 0.38f, 0.07f}, kHpButtonColour);
    popup.m_cancelButton = &template_boxes::ButtonPanel(canvas, "CancelButton", {0.52f, 0.2f, 0.38f, 0.07f}, kHpDangerColour);
}

// ---- the account-deletion popup ----

constexpr int kHpCodeDigits = 4;

// The number of digit labels made here is also the length of the code: the popup passes the size
// of m_codeDigits to the deletion flow. Changing kHpCodeDigits therefore changes both the drawing
// and the verification.
void BuildAccountDeletionPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = HpPopupRoot(root, HomePopupColours::AccountDeletion);
    auto& popup = root.AddComponent<UIAccountDeletionPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::AccountDeletionPopup);
    popup.m_warningYesButton = &template_boxes::ButtonPanel(canvas, "WarningYesButton", {0.2f, 0.7f, 0.6f, 0.07f}, kHpDangerColour);
    kiln::GameObject& code = template_boxes::Box(canvas, "Code", {0.1f, 0.55f, 0.8f, 0.1f});
    for (int i = 0; i < kHpCodeDigits; ++i) {
        // Four digits give a quarter of the width each. The dark boxes are inset by 0.02 on both
        // sides, so they are 0.21 wide at 0.02, 0.27, 0.52 and 0.77, while the label over each
        // keeps the full quarter so that the digit is centred on its box.
        const float width = 1.0f / static_cast<float>(kHpCodeDigits);
        template_boxes::Panel(code, "DigitBox" + std::to_string(i), {width * static_cast<float>(i) + 0.02f, 0.0f, width - 0.04f, 1.0f},
                {0.1f, 0.1f, 0.1f, 1.0f});
        popup.m_codeDigits.push_back(&template_boxes::LiteralWhiteLabel(code, "Digit" + std::to_string(i), {width * static_cast<float>(i), 0.0f, width, 1.0f}));
    }
    popup.m_keyboardButton = &template_boxes::ButtonPanel(canvas, "KeyboardButton", {0.2f, 0.45f, 0.6f, 0.06f}, kHpButtonColour);
    popup.m_confirmButton = &template_boxes::ButtonPanel(canvas, "ConfirmButton", {0.2f, 0.35f, 0.6f, 0.07f}, kHpDangerColour);
    popup.m_dataDeletionButton = &template_boxes::ButtonPanel(canvas, "DataDeletionButton", {0.2f, 0.25f, 0.6f, 0.06f}, kHpButtonColour);
    popup.m_restartButton = &template_boxes::ButtonPanel(canvas, "RestartButton", {0.2f, 0.15f, 0.6f, 0.07f}, kHpButtonColour);
    // The label's object is stored, not the label, because Draw only needs to show or hide the
    // note.
    popup.m_appleSignInText = &template_boxes::LiteralWhiteLabel(canvas, "AppleSignInText", {0.1f, 0.8f, 0.8f, 0.05f}).GetGameObject();
}

// ---- the rate-the-game and new-content popups ----

// The game's rating prompt, none before the platform rows are composed.
support::AppRating* HpRating() {
    auto* row = dynamic_cast<AppRatingRow*>(Game::AppRating());
    return row != nullptr ? &row->Get() : nullptr;
}

// The looks box spans the canvas and carries the animator that the rating popup base drives; the
// controls themselves are siblings of it, so the animator's object can change without touching the
// buttons.
void BuildRateTheGamePopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = HpPopupRoot(root, HomePopupColours::RateTheGame);
    auto& popup = root.AddComponent<UIHomeRateTheGamePopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::RateTheGamePopup);
    popup.m_title = &template_boxes::LiteralWhiteLabel(canvas, "Title", {0.1f, 0.74f, 0.8f, 0.06f});
    popup.m_rewardText = &template_boxes::LiteralWhiteLabel(canvas, "RewardText", {0.1f, 0.58f, 0.8f, 0.08f});
    kiln::GameObject& looks = template_boxes::Box(canvas, "Looks", {0.0f, 0.0f, 1.0f, 1.0f});
    popup.m_animator = &HpAnimated(looks);
    popup.m_rateButton = &template_boxes::ButtonPanel(canvas, "RateButton", {0.2f, 0.3f, 0.6f, 0.08f}, HomePopupColours::Accept);
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.8f, 0.88f, 0.12f, 0.05f}, kHpDangerColour);
}

void BuildNewContentPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = HpPopupRoot(root, HomePopupColours::NewContent);
    auto& popup = root.AddComponent<UIHomeNewContentPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::NewContentPopup);
    popup.m_headerLabel = &template_boxes::LiteralWhiteLabel(canvas, "Header", {0.1f, 0.74f, 0.8f, 0.06f});
    popup.m_textLabel = &template_boxes::LiteralWhiteLabel(canvas, "Text", {0.1f, 0.45f, 0.8f, 0.25f});
    popup.m_restartButton = &template_boxes::ButtonPanel(canvas, "RestartButton", {0.2f, 0.25f, 0.6f, 0.08f}, HomePopupColours::Accept);
    popup.m_restartButtonLabel = &template_boxes::LiteralWhiteLabel(popup.m_restartButton->GetGameObject(), "Label", {0.0f, 0.0f, 1.0f, 1.0f});
}

// ---- the name popup ----

void BuildEditPlayerNamePopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = HpPopupRoot(root, HomePopupColours::NameChange);
    auto& popup = root.AddComponent<UIEditPlayerNamePopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::EditPlayerNamePopup);
    HpAnimated(template_boxes::Box(canvas, "Looks", {0.0f, 0.0f, 1.0f, 1.0f}));
    popup.m_headerText = &template_boxes::LiteralWhiteLabel(canvas, "HeaderText", {0.1f, 0.8f, 0.7f, 0.06f});
    template_boxes::Panel(canvas, "InputField", {0.1f, 0.66f, 0.8f, 0.07f}, {0.05f, 0.05f, 0.08f, 1.0f});
    popup.m_inputText = &template_boxes::LiteralWhiteLabel(canvas, "InputText", {0.12f, 0.66f, 0.76f, 0.07f});
    popup.m_enterNameWarningText = &template_boxes::LiteralWhiteLabel(canvas, "EnterNameWarningText", {0.1f, 0.58f, 0.8f, 0.06f});
    popup.m_tryAgainDescriptionText = &template_boxes::LiteralWhiteLabel(canvas, "TryAgainDescriptionText", {0.1f, 0.58f, 0.8f, 0.06f});
    popup.m_nameToConfirm = &template_boxes::LiteralWhiteLabel(canvas, "NameToConfirm", {0.1f, 0.5f, 0.8f, 0.06f});
    popup.m_freeChangeConfirmationMessage = &template_boxes::LiteralWhiteLabel(canvas, "FreeChangeConfirmationMessage", {0.1f, 0.43f, 0.8f, 0.05f}).GetGameObject();
    popup.m_spinner = &template_boxes::Panel(canvas, "Spinner", {0.45f, 0.45f, 0.1f, 0.05f}, kiln::Color::White());
    // Four controls share this place: enter, try again, the confirm pair and continue. Each
    // belongs to a different state of the name flow, and Draw shows exactly the one for the
    // current state, so the player's finger stays on one spot through the whole change.
    popup.m_enterNameButton = &template_boxes::ButtonPanel(canvas, "EnterNameButton", {0.2f, 0.3f, 0.6f, 0.08f}, HomePopupColours::Accept);
    popup.m_tryAgainButton = &template_boxes::ButtonPanel(canvas, "TryAgainButton", {0.2f, 0.3f, 0.6f, 0.08f}, kHpButtonColour);
    popup.m_confirmNameButtonParent = &template_boxes::Box(canvas, "ConfirmNameButtons", {0.2f, 0.3f, 0.6f, 0.08f});
    popup.m_confirmNameButtonPaid =
        &template_boxes::ButtonPanel(*popup.m_confirmNameButtonParent, "ConfirmNameButtonPaid", {0.0f, 0.0f, 1.0f, 1.0f}, HomePopupColours::Accept);
    popup.m_confirmNameButtonPaidText = &template_boxes::LiteralWhiteLabel(popup.m_confirmNameButtonPaid->GetGameObject(), "Text", {0.0f, 0.0f, 1.0f, 1.0f});
    // The free and the paid confirm buttons cover each other inside one parent. The parent is
    // shown for the confirmation state, and within it the fee decides between the two buttons.
    popup.m_confirmNameButtonFree =
        &template_boxes::ButtonPanel(*popup.m_confirmNameButtonParent, "ConfirmNameButtonFree", {0.0f, 0.0f, 1.0f, 1.0f}, HomePopupColours::Accept);
    popup.m_continueButton = &template_boxes::ButtonPanel(canvas, "ContinueButton", {0.2f, 0.3f, 0.6f, 0.08f}, HomePopupColours::Accept);
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.8f, 0.88f, 0.12f, 0.05f}, kHpDangerColour);
}

// ---- the club role-change confirmations ----

static_assert(static_cast<int32_t>(PopupNames::ClubPopup_KickMember) == kClubPopupKickMember);
// The profile behaviour names the confirmation it wants by number, and the popup's Awake casts
// that number to PopupNames. These checks tie the two sets of values together: an enum entry
// inserted in between stops the build here, where otherwise a promote button could open the kick
// confirmation.
static_assert(static_cast<int32_t>(PopupNames::ClubPopup_PromoteMember) == kClubPopupPromoteMember);
static_assert(static_cast<int32_t>(PopupNames::ClubPopup_DemoteMember) == kClubPopupDemoteMember);
static_assert(static_cast<int32_t>(PopupNames::ClubPopup_NewPresident) == kClubPopupNewPresident);


// One of the four confirmation assets: the message, the member being changed above the player
// making the change, the confirm button bound to the asset's action and the cancel button.
void BuildClubChangeMemberRolePopup(kiln::GameObject& root, PopupNames name, UIClubChangeMemberRolePopup::Action action) {
    // The name and the action are separate because they do not map one to one: four popup names
    // share three actions, the new-president confirmation being a promotion. Both are designer
    // data and stay with the copies made from this template, so the component needs no other hint
    // of which asset it is.
    kiln::GameObject& canvas = HpPopupRoot(root, HomePopupColours::Profile);
    auto& popup = root.AddComponent<UIClubChangeMemberRolePopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(name);
    popup.m_action = action;
    popup.m_confirmationMessage = &template_boxes::LiteralWhiteLabel(canvas, "ConfirmationMessage", {0.1f, 0.7f, 0.8f, 0.1f});
    popup.m_memberBeingChangedInfoWidget = &HpClubMemberBlock(canvas, "MemberBeingChanged", {0.1f, 0.54f, 0.8f, 0.11f});
    popup.m_memberMakingChangesInfoWidget = &HpClubMemberBlock(canvas, "MemberMakingChanges", {0.1f, 0.4f, 0.8f, 0.11f});
    popup.m_confirmButton = &template_boxes::ButtonPanel(canvas, "ConfirmButton", {0.12f, 0.2f, 0.34f, 0.08f},
                                                         action == UIClubChangeMemberRolePopup::Action::Kick ? kHpDangerColour : HomePopupColours::Accept);
    popup.m_cancelButton = &template_boxes::ButtonPanel(canvas, "CancelButton", {0.54f, 0.2f, 0.34f, 0.08f}, kHpButtonColour);
}

// ---- the what's-new narrator and the game-mode screen ----

void BuildWhatsNewNarratorPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = HpPopupRoot(root, HomePopupColours::WhatsNew);
    auto& popup = root.AddComponent<UIHomeWhatsNewNarratorPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::WhatsNewUpdatePopup);
    template_boxes::Panel(canvas, "Narrator", {0.1f, 0.5f, 0.25f, 0.25f}, {0.8f, 0.7f, 0.5f, 1.0f});
    popup.m_text = &template_boxes::LiteralWhiteLabel(canvas, "Text", {0.4f, 0.5f, 0.5f, 0.25f});
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.2f, 0.3f, 0.6f, 0.08f}, HomePopupColours::Accept);
}

// A what's-new page's content shows while the page's animator has "On" set, as the page's clip
// would show it; read after the frame's updates, so the page shows on the frame it was set.
class HomeWhatsNewPageLook final : public kiln::Component {
public:
    // A page built from the template has to watch its own animator and switch its own content.
    // Without these two lines a copy would go on following the template's page.
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_animator);
        remap(m_content);
    }
    void LateUpdate() override {
        // The content is touched only when the bool differs from what is shown, so a page that
        // stays on or off costs a comparison per frame. Both pointers are checked because a page
        // without its parts simply keeps its look.
        if (m_animator == nullptr || m_content == nullptr) return;
        const bool on = m_animator->GetBool("On");
        if (m_content->IsActiveSelf() != on) m_content->SetActive(on);
    }

    kiln::Animator* m_animator = nullptr;
    kiln::GameObject* m_content = nullptr;
};

// The controller has no clips: a single idle state stands in for the real animation, and its
// purpose is to hold the bool "On" that the pages popup sets and HomeWhatsNewPageLook reads. The
// game-mode screen and the offers popup use the same device for "Series" and "OfferAmount".
std::shared_ptr<kiln::AnimatorController> HpPageController() {
    auto controller = std::make_shared<kiln::AnimatorController>("WhatsNewPage");
    controller->AddParameter("On", kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

// A page area: its animator and look on a box that stays active, the panel with its labels below.
kiln::GameObject& HpPage(kiln::GameObject& parent, const std::string& name, kiln::Color colour, kiln::Animator*& animator) {
    // Gives back two things: the content panel as the result, for the caller to put labels on, and
    // the page's animator through the last parameter. The content starts hidden, which matches
    // "On" being unset, so several pages can lie on one another without all showing before the
    // first is chosen.
    kiln::GameObject& page = template_boxes::Box(parent, name, {0.1f, 0.3f, 0.8f, 0.5f});
    animator = &page.AddComponent<kiln::Animator>();
    animator->SetRuntimeAnimatorController(HpPageController());
    kiln::GameObject& content = template_boxes::Panel(page, "Content", {0.0f, 0.0f, 1.0f, 1.0f}, colour);
    content.SetActive(false);
    auto& look = page.AddComponent<HomeWhatsNewPageLook>();
    look.m_animator = animator;
    look.m_content = &content;
    return content;
}

std::string HpLocalised(const char* key) { return QuarnText::Localise(std::string_view(key)); }

// Declared ahead because the services below need it, while its definition comes later in a second
// unnamed namespace. Unnamed namespaces in the same enclosing namespace of one source file are a
// single one, so both name the same function.
WhatsNewPopupManager* HpWhatsNew();

// Serves the authored pages popup and the dynamic popup alike. The callbacks capture nothing and
// look up the manager and the analytics collector when called, so builders can put them on a
// template and copies can use them unchanged. Reports are dropped while no collector exists.
WhatsNewPagesServices HpWhatsNewPagesServices() {
    WhatsNewPagesServices services;
    services.manager = []() -> const WhatsNewPopupManager* { return HpWhatsNew(); };
    services.reportOpenedFromSettings = [] {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->WhatsNewPopupOpened();
    };
    services.reportCollectionMilestonesStep = [](int32_t step, const std::string& name) {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->CollectionMilestonesFTUEStep(step, name, true);
    };
    services.reportSeasonChangeStep = [](int32_t step, const std::string& name) {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->SeasonChangeFTUEStep(step, name);
    };
    services.reportDynamicOpened = [](const std::string& id) {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->WhatsNewDynamicPopupOpened(id);
    };
    services.logError = [](const std::string& line) { QZLogUtil::LogError(UIWhatsNewPagesPopup::k_logSectionName, line); };
    services.routeWhatsNewPopupClosed = [] { RouteTutorialTrigger(Tutorials::TutorialTrigger::OnWhatsNewPopupClosed); };
    return services;
}

// The authored pages of an info pages popup: each page's title, description texts and step.
struct HpAuthoredPage {
    // The texts are pointers to string literals, which live as long as the program, so the
    // structure can be passed about without copying them. The title and descriptions are
    // localisation keys; the event name goes to analytics as it stands.
    const char* title;
    std::vector<const char*> descriptions;
    int32_t stepIndex;
    const char* eventName;
};

// The info pages popup of a flow: its pages one above the other (only the shown one is drawn),
// the page number, the continue button and the settings opening's close button.
void BuildWhatsNewPagesPopup(kiln::GameObject& root, PopupNames name, const std::vector<HpAuthoredPage>& authored) {
    kiln::GameObject& canvas = HpPopupRoot(root, HomePopupColours::WhatsNewPages);
    auto& popup = root.AddComponent<UIWhatsNewPagesPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(name);
    // One page is assembled per pass and moved into the popup. HpPage fills the page's animator
    // through its reference, and the labels hang on the content it returns, so they appear and
    // vanish with the page.
    for (size_t i = 0; i < authored.size(); ++i) {
        UIWhatsNewPagesPopup::Page page;
        kiln::GameObject& content = HpPage(canvas, "Page" + std::to_string(i + 1), HomePopupColours::WhatsNewPage, page.Anim);
        page.AnalyticsStepIndex = authored[i].stepIndex;
        page.AnalyticsEventName = authored[i].eventName;
        page.PageNumberLabel = &template_boxes::LiteralWhiteLabel(content, "PageNumber", {0.8f, 0.88f, 0.18f, 0.1f});
        page.PageTitleText = &template_boxes::LiteralWhiteLabel(content, "Title", {0.05f, 0.75f, 0.75f, 0.2f});
        // The text is translated when the template is built and not at each opening, unlike the
        // titles that Draw methods translate as they write them.
        page.PageTitleText->SetText(HpLocalised(authored[i].title));
        // The description boxes step down by 0.25 from 0.5, so three fit: at 0.5, 0.25 and 0.0. A
        // fourth would start at -0.25 and lie below the page.
        for (size_t d = 0; d < authored[i].descriptions.size(); ++d) {
            QuarnText& text = template_boxes::LiteralWhiteLabel(content, "Description" + std::to_string(d + 1),
                                      {0.05f, 0.5f - 0.25f * static_cast<float>(d), 0.9f, 0.22f});
            text.SetText(HpLocalised(authored[i].descriptions[d]));
            page.PageDescriptionTexts.push_back(&text);
        }
        popup.m_pages.push_back(std::move(page));
    }
    popup.m_continueButton = &template_boxes::ButtonPanel(canvas, "ContinueButton", {0.2f, 0.15f, 0.6f, 0.08f}, HomePopupColours::Accept);
    template_boxes::LiteralWhiteLabel(popup.m_continueButton->GetGameObject(), "Text", {0.0f, 0.0f, 1.0f, 1.0f}).SetText(HpLocalised("GENERAL_BUTTON_CONTINUE"));
    popup.m_closePopupButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.8f, 0.88f, 0.12f, 0.05f}, kHpDangerColour);
    popup.m_services = HpWhatsNewPagesServices();
}

void BuildSponsorTasksWhatsNewPopup(kiln::GameObject& root) {
    BuildWhatsNewPagesPopup(root, PopupNames::SponsorTasksWhatsNewPopup,
                            {{"WHATS_NEW_SPONSOR_TASKS_PAGE_1_TITLE", {"WHATS_NEW_SPONSOR_TASKS_PAGE_1_TEXT"}, 1, "SponsorTasksPage1"},
                             {"WHATS_NEW_SPONSOR_TASKS_PAGE_2_TITLE", {"WHATS_NEW_SPONSOR_TASKS_PAGE_2_TEXT"}, 2, "SponsorTasksPage2"},
                             {"WHATS_NEW_SPONSOR_TASKS_PAGE_3_TITLE", {"WHATS_NEW_SPONSOR_TASKS_PAGE_3_TEXT"}, 3, "SponsorTasksPage3"}});
}

void BuildCollectionMilestonesWhatsNewPopup(kiln::GameObject& root) {
    BuildWhatsNewPagesPopup(root, PopupNames::CollectionMilestonesWhatsNewPopup,
                            {{"WHATS_NEW_COLLECTION_MILESTONES_PAGE_1_TITLE", {"WHATS_NEW_COLLECTION_MILESTONES_PAGE_1_TEXT"}, 1,
                              "CollectionMilestonesPage1"},
                             {"WHATS_NEW_COLLECTION_MILESTONES_PAGE_2_TITLE", {"WHATS_NEW_COLLECTION_MILESTONES_PAGE_2_TEXT"}, 2,
                              "CollectionMilestonesPage2"}});
}

// The season change's pages, between the welcome and the coins table: the new season, its
// reset score and its starter crate.
void BuildSeasonChangeWhatsNewPopup(kiln::GameObject& root) {
    BuildWhatsNewPagesPopup(root, PopupNames::SeasonChangeWhatsNewPopup,
                            {{"WHATS_NEW_SEASON_CHANGE_PAGE_1_TITLE", {"WHATS_NEW_SEASON_CHANGE_PAGE_1_TEXT"}, 1, "SeasonChangePage1"},
                             {"WHATS_NEW_SEASON_CHANGE_PAGE_2_TITLE", {"WHATS_NEW_SEASON_CHANGE_PAGE_2_TEXT"}, 2, "SeasonChangePage2"},
                             {"WHATS_NEW_SEASON_CHANGE_PAGE_3_TITLE", {"WHATS_NEW_SEASON_CHANGE_PAGE_3_TEXT"}, 3, "SeasonChangePage3"}});
}

// The dynamic popup: one page area with its number, title and text, and the continue button.
void BuildDynamicWhatsNewPopup(kiln::GameObject& root) {
    // Here the texts are left empty, since they come with the payload and not from authored keys.
    // There is a single page area whose labels the popup rewrites, so there is one animator to
    // drive where the authored popup has one per page.
    kiln::GameObject& canvas = HpPopupRoot(root, HomePopupColours::DynamicWhatsNew);
    auto& popup = root.AddComponent<UIWhatsNewPagesDynamicPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::DynamicWhatsNewPopup);
    kiln::GameObject& content = HpPage(canvas, "Page", HomePopupColours::DynamicWhatsNewPage, popup.m_pageAnimator);
    popup.m_pageNumberLabel = &template_boxes::LiteralWhiteLabel(content, "PageNumber", {0.8f, 0.88f, 0.18f, 0.1f});
    popup.m_pageTitleLabel = &template_boxes::LiteralWhiteLabel(content, "Title", {0.05f, 0.75f, 0.75f, 0.2f});
    popup.m_pageDescription = &template_boxes::LiteralWhiteLabel(content, "Description", {0.05f, 0.1f, 0.9f, 0.6f});
    popup.m_continueButton = &template_boxes::ButtonPanel(canvas, "ContinueButton", {0.2f, 0.15f, 0.6f, 0.08f}, HomePopupColours::Accept);
    popup.m_continueButtonText = &template_boxes::LiteralWhiteLabel(popup.m_continueButton->GetGameObject(), "Text", {0.0f, 0.0f, 1.0f, 1.0f});
    popup.m_services = HpWhatsNewPagesServices();
}

void BuildGameModeScreen(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    // The screen's animation beside its transitions: its bool "Series" turns the panels'
    // transitions towards the series screen.
    kiln::GameObject& animation = root.GetEngine().CreateGameObject("ScreenAnimation", &canvas);
    // A controller with one idle state whose only use is the bool "Series". SetupTransitionState
    // sets it before the screen leaves or as it comes in, so that the way the panels move matches
    // the screen on the other side.
    auto controller = std::make_shared<kiln::AnimatorController>("GameModeScreen");
    controller->AddParameter("Series", kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    animation.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(std::move(controller));
    auto& animator = animation.AddComponent<QuarnAnimatedUI>();
    template_boxes::Panel(canvas, "Background", {0.0f, 0.0f, 1.0f, 1.0f}, HomePopupColours::GameModeBackground);
    auto& screen = root.AddComponent<UIHomeGameModeScreen>();
    screen.m_animator = &animator;
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::GameModeScreen);
    screen.m_raceWeekendPanel = &template_boxes::Panel(canvas, "RaceWeekendPanel", {0.08f, 0.62f, 0.84f, 0.2f}, HomePopupColours::RaceWeekendPanel);
    screen.m_featureRacesPanel = &template_boxes::Panel(canvas, "FeatureRacesPanel", {0.08f, 0.38f, 0.84f, 0.2f}, HomePopupColours::FeatureRacesPanel);
    screen.m_spinnersPanel = &template_boxes::Panel(canvas, "SpinnersPanel", {0.08f, 0.14f, 0.84f, 0.2f}, HomePopupColours::SpinnersPanel);
    screen.m_backButton = &template_boxes::ButtonPanel(canvas, "BackButton", {0.02f, 0.9f, 0.14f, 0.07f}, kHpButtonColour);
    // The duel and easy match buttons hang on the canvas, so they stay when a panel is hidden. The
    // feature race, race weekend and spinner buttons are children of their panels and vanish with
    // them, which spares them a visibility rule of their own.
    screen.m_duelButton = &template_boxes::ButtonPanel(canvas, "DuelButton", {0.3f, 0.84f, 0.4f, 0.05f}, kHpButtonColour);
    screen.m_featureRacesButton = &template_boxes::ButtonPanel(*screen.m_featureRacesPanel, "FeatureRacesButton", {0.3f, 0.1f, 0.4f, 0.3f}, kHpButtonColour);
    screen.m_easyMatchButton = &template_boxes::ButtonPanel(canvas, "EasyMatchButton", {0.72f, 0.84f, 0.26f, 0.05f}, kHpButtonColour);
    screen.m_raceWeekendButton = &template_boxes::ButtonPanel(*screen.m_raceWeekendPanel, "RaceWeekendButton", {0.3f, 0.1f, 0.4f, 0.3f}, kHpButtonColour);
    // The tile's parts (notices, race info, title) over the panel; they take no taps.
    screen.m_raceWeekendTile = &BuildRaceWeekendGameModePanel(*screen.m_raceWeekendPanel, &screen.m_raceWeekendButton->GetGameObject());
    screen.m_spinnersButton = &template_boxes::ButtonPanel(*screen.m_spinnersPanel, "SpinnersButton", {0.3f, 0.1f, 0.4f, 0.3f}, kHpButtonColour);
}

// ---- the creator-code popup ----

void BuildCreatorCodePopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = HpPopupRoot(root, HomePopupColours::CreatorCode);
    auto& popup = root.AddComponent<UIHomeCreatorCodePopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::DevadPopup);
    popup.m_inputButton = &template_boxes::ButtonPanel(canvas, "InputField", {0.1f, 0.62f, 0.8f, 0.08f}, {0.05f, 0.05f, 0.08f, 1.0f});
    popup.m_codeText = &template_boxes::LiteralWhiteLabel(popup.m_inputButton->GetGameObject(), "CodeText", {0.02f, 0.0f, 0.96f, 1.0f});
    popup.m_placeholder = &template_boxes::LiteralWhiteLabel(popup.m_inputButton->GetGameObject(), "Placeholder", {0.02f, 0.0f, 0.96f, 1.0f}).GetGameObject();
    popup.m_confirmButton = &template_boxes::ButtonPanel(canvas, "ConfirmButton", {0.2f, 0.3f, 0.6f, 0.08f}, HomePopupColours::Accept);
    // The error block covers the confirm button's place. The two are not seen together: Draw shows
    // the confirm button in the entry state only and the block in the invalid-code state only.
    popup.m_invalidCodeBlock = &template_boxes::Panel(canvas, "InvalidCode", {0.1f, 0.25f, 0.8f, 0.3f}, kHpDangerColour);
    popup.m_invalidCodeOkButton = &template_boxes::ButtonPanel(*popup.m_invalidCodeBlock, "OkButton", {0.25f, 0.1f, 0.5f, 0.3f}, kHpButtonColour);
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.8f, 0.88f, 0.12f, 0.05f}, kHpDangerColour);
}

// The cast goes to the concrete wrapper and the result is given back as the narrower interface,
// which is all the code popup needs to apply a code. Null when the game has no such manager.
store::IDevadCreatorCodeManager* HpCreatorCodes() {
    return dynamic_cast<store::DevadCreatorCodeManagerWrapper*>(Game::DevadCreatorCodeManager());
}

// ---- the trading introduction ----

// The introduction the home chain opens once the player has a maxed card to trade: its button
// closes it and moves to the store at the trading panel with the web store's state; its close
// button only closes.
class UIHomeTradingIntroductionPopup final : public UITradingIntroductionPopup {
public:
    UIHomeTradingIntroductionPopup() = default;
    UIHomeTradingIntroductionPopup(const UIHomeTradingIntroductionPopup& other) = default;
    // The base class redirects its own pointers and this one adds the two buttons it declares. The
    // copy constructor is the default one, so until this runs the copied buttons are still the
    // template's.
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        UITradingIntroductionPopup::RemapReferences(remap);
        remap(m_tradeButton);
        remap(m_closeButton);
    }
    void Awake() override {
        UITradingIntroductionPopup::Awake();
        // The base class decides what opening asset trading means, and this class supplies the
        // step it cannot know: the move to the store's trading section. The callback captures
        // nothing, so it still works when the popup has closed before it is called.
        m_services.goToStoreTrading = [] { GoToGameStoreScreen(StoreSection::MaxAssetTrading, StoreScrollMode::JumpToPosition, -1); };
        HpBind(m_tradeButton, [this] { OpenAssetTrading(); });
        HpBind(m_closeButton, [this] { Close(); });
    }

    kiln::Button* m_tradeButton = nullptr;
    kiln::Button* m_closeButton = nullptr;
};

constexpr kiln::Color kHpTradingIntroductionColour{0.18f, 0.10f, 0.26f, 1.0f};

void BuildTradingIntroductionPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = HpPopupRoot(root, kHpTradingIntroductionColour);
    auto& popup = root.AddComponent<UIHomeTradingIntroductionPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::TradingIntroductionPopup);
    // The shade over the whole screen keeps home's and the bars' controls under the introduction.
    template_boxes::Panel(canvas, "Shade", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.6f}).SetAsFirstSibling();
    template_boxes::WhiteLabel(canvas, "Title", {0.1f, 0.7f, 0.8f, 0.08f}).SetCustomKey("ASSET_TRADING_INTRO_TITLE");
    template_boxes::WhiteLabel(canvas, "Body", {0.1f, 0.45f, 0.8f, 0.2f}).SetCustomKey("ASSET_TRADING_INTRO_BODY");
    popup.m_tradeButton = &template_boxes::ButtonPanel(canvas, "OpenAssetTradingButton", {0.2f, 0.25f, 0.6f, 0.08f}, HomePopupColours::Accept);
    template_boxes::Caption(*popup.m_tradeButton, "ASSET_TRADING_OPEN");
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.8f, 0.88f, 0.12f, 0.05f}, kHpDangerColour);
    template_boxes::Caption(*popup.m_closeButton, "CARD_STATS_CLOSE");
}

}  // namespace

// ---- the recorded platform calls ----

std::shared_ptr<IOnScreenKeyboard> HeadlessNumberPads::OpenNumberPad(const std::string& text, int32_t characterLimit) {
    // Records each pad and returns the same shared object. Whoever holds the recorder can
    // therefore reach the pad a popup is reading from, the latest one last in the list. No real
    // keyboard appears.
    m_opened.push_back(std::make_shared<HeadlessNumberPad>(text, characterLimit));
    return m_opened.back();
}

HomePlatformCalls& HomePlatformCalls::Get() {
    // Made at the first call and kept until the program ends, so the recorded clipboard texts,
    // keyboards and support openings outlive the popups that caused them.
    static HomePlatformCalls calls;
    return calls;
}

// Gathers the player's own profile from the save, the profile row and the backend session. Each
// source may be missing, and its fields then keep their defaults, so the profile popup can open
// before the game has everything.
PlayerProfileData OwnPlayerProfileData() {
    PlayerProfileData data;
    // An id that is not a GUID leaves the profile's id empty; the popup then logs that it cannot
    // fetch the statistics instead of failing the tap.
    if (const Save* save = HpSave()) data.m_quarnId = base::Guid::TryParse(save->m_quarnId).value_or(base::Guid());
    if (const auto profile = Game::PlayerProfile()) {
        data.m_displayName = profile->UserName();
        data.m_socialId = profile->SocialID();
        data.m_frameId = profile->FrameId();
        std::shared_ptr<PitPassDTO> pass;
        // The pass id is filled in only when the player holds the premium pass and a current pass
        // with its event is known. The order of the tests matters, as the pass is set by the call
        // in the middle and read by those after it.
        if (profile->HasCurrentPremiumPitPass && Game::TryGetCurrentPitPass(pass) && pass && pass->pitPassEvent) {
            data.m_pitPassProId = pass->pitPassEvent->id.ToString();
        }
    }
    if (const SessionState* session = Game::BackendSessionState()) data.m_region = session->Region.value_or(std::string());
    return data;
}

// ---- the settings popup ----

// A toggle of the template as the options see it: the handler is this adapter's, so removing
// it leaves the widget's own listener in place.
class UISettingsPopup::ToggleOnWidget final : public ISettingsToggle {
public:
    // The toggle's own change event: its value-changed list is rebuilt when the toggle wakes.
    explicit ToggleOnWidget(QuarnToggle& toggle)
        : m_toggle(toggle), m_changed(toggle.OnToggled.Subscribe([this](bool on) {
              // The subscription lasts as long as the adapter, while the handler comes and goes
              // with SetHandler. A change that arrives with no handler set, as before the options
              // are opened, is dropped.
              if (m_handler) m_handler(on);
          })) {}
    bool IsOn() const override { return m_toggle.GetIsOn(); }
    void SetIsOn(bool on) override { m_toggle.SetIsOn(on); }
    void SetHandler(std::function<void(bool)> handler) override { m_handler = std::move(handler); }
    void SetInteractable(bool interactable) override { m_toggle.SetInteractable(interactable); }
    // The options may ask for an animation trigger; the toggles built here have no animator for
    // it, so the request is ignored.
    void SetTrigger(const char*) override {}

private:
    QuarnToggle& m_toggle;
    std::function<void(bool)> m_handler;
    // Declared last on purpose of order: members are built from top to bottom and destroyed from
    // bottom to top. The subscription thus starts when the handler already exists and ends before
    // the handler is destroyed, and no event reaches a half-made adapter.
    base::ScopedEventHandle m_changed;
};

UISettingsPopup::UISettingsPopup(const UISettingsPopup& other)
    : QuarnPopupBase<QuarnPopupData>(other),
      m_twoTabsPanel(other.m_twoTabsPanel),
      m_threeTabsPanel(other.m_threeTabsPanel),
      m_twoTabButtons(other.m_twoTabButtons),
      m_threeTabButtons(other.m_threeTabButtons),
      m_gameTab(other.m_gameTab),
      m_communityTab(other.m_communityTab),
      m_managementTab(other.m_managementTab),
      m_musicSlider(other.m_musicSlider),
      m_sfxSlider(other.m_sfxSlider),
      m_musicSpeaker(other.m_musicSpeaker),
      m_sfxSpeaker(other.m_sfxSpeaker),
      m_musicSpeakerButton(other.m_musicSpeakerButton),
      m_sfxSpeakerButton(other.m_sfxSpeakerButton),
      m_temperatureToggle(other.m_temperatureToggle),
      m_speedometerToggle(other.m_speedometerToggle),
      m_frameRateToggle(other.m_frameRateToggle),
      m_hapticsToggle(other.m_hapticsToggle),
      m_personalisedAdsBlock(other.m_personalisedAdsBlock),
      m_personalisedAdsToggle(other.m_personalisedAdsToggle),
      m_quarnIdLabel(other.m_quarnIdLabel),
      m_debugInfoText(other.m_debugInfoText),
      m_copyIdButton(other.m_copyIdButton),
      m_accountDeletionButton(other.m_accountDeletionButton),
      m_accountSettingsButton(other.m_accountSettingsButton),
      m_closeButton(other.m_closeButton),
      m_linkButtons(other.m_linkButtons),
      m_creatorCodeButton(other.m_creatorCodeButton),
      m_creatorCodeState(other.m_creatorCodeState),
      m_replayAndWhatsNewParent(other.m_replayAndWhatsNewParent),
      m_seasonReplayButton(other.m_seasonReplayButton),
      m_whatsNewButton(other.m_whatsNewButton),
      m_webStoreBlock(other.m_webStoreBlock),
      m_webStoreButton(other.m_webStoreButton),
      m_consentBlocks(other.m_consentBlocks),
      m_supportBadge(other.m_supportBadge),
      m_accountDeletionBadge(other.m_accountDeletionBadge),
      m_consentButtons(other.m_consentButtons),
      m_supportButton(other.m_supportButton),
      m_rebootPrompt(other.m_rebootPrompt) {}

// Defined here and not in the header because the popup owns ToggleOnWidget objects through unique
// pointers, and that class is complete only in this source file. A destructor generated elsewhere
// could not delete them.
UISettingsPopup::~UISettingsPopup() = default;

// Redirects the widget pointers that the copy constructor took over from the template to the
// copy's own widgets. A pointer field added to the class has to be added to the constructor and
// here; left out here, the copy would show and press the template's control. The containers are
// walked by reference so that the stored pointer itself is rewritten.
void UISettingsPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_creatorCodeButton);
    remap(m_creatorCodeState);
    remap(m_replayAndWhatsNewParent);
    remap(m_seasonReplayButton);
    remap(m_whatsNewButton);
    remap(m_webStoreBlock);
    remap(m_webStoreButton);
    for (kiln::GameObject*& block : m_consentBlocks) remap(block);
    remap(m_supportBadge);
    for (kiln::Button*& button : m_consentButtons) remap(button);
    remap(m_supportButton);
    remap(m_accountDeletionBadge);
    remap(m_twoTabsPanel);
    remap(m_threeTabsPanel);
    for (kiln::Button*& button : m_twoTabButtons) remap(button);
    for (kiln::Button*& button : m_threeTabButtons) remap(button);
    remap(m_gameTab);
    remap(m_communityTab);
    remap(m_managementTab);
    remap(m_musicSlider);
    remap(m_sfxSlider);
    remap(m_musicSpeaker);
    remap(m_sfxSpeaker);
    remap(m_musicSpeakerButton);
    remap(m_sfxSpeakerButton);
    remap(m_temperatureToggle);
    remap(m_speedometerToggle);
    remap(m_frameRateToggle);
    remap(m_hapticsToggle);
    remap(m_personalisedAdsBlock);
    remap(m_personalisedAdsToggle);
    remap(m_quarnIdLabel);
    remap(m_debugInfoText);
    remap(m_copyIdButton);
    remap(m_accountDeletionButton);
    remap(m_accountSettingsButton);
    remap(m_closeButton);
    for (auto& [button, link] : m_linkButtons) remap(button);
}

// Builds the behaviour behind the widgets: the option toggles, the ads toggle, the tabs and the
// button actions. It runs once per popup, after the pointers have been redirected, and everything
// that depends on the current save or flags waits for OnWillTransitionIn. The base class's Awake
// comes last.
void UISettingsPopup::Awake() {
    SettingsOptionServices services;
    services.save = HpSave;
    services.writeSave = HpWriteSave;
    services.route = [](QZEventCode code) { EventRouter::Global().RouteEvent(code); };
    m_toggles = std::make_unique<SettingsOptionToggles>(std::move(services));
    // Pairs each saved option with its toggle. A toggle the template lacks is passed over, and the
    // option then simply has no control.
    const std::pair<SettingsOption, QuarnToggle*> toggles[] = {{SettingsOption::Temperature, m_temperatureToggle},
                                                                {SettingsOption::Speedometer, m_speedometerToggle},
                                                                {SettingsOption::FrameRate, m_frameRateToggle},
                                                                {SettingsOption::Haptics, m_hapticsToggle}};
    for (const auto& [option, toggle] : toggles) {
        if (toggle == nullptr) continue;
        // The popup owns the adapters and SettingsOptionToggles receives bare pointers to them.
        // They are held one by one on the heap, so their addresses stay put while the vector
        // grows, which both those pointers and the adapter's own subscription depend on.
        m_toggleWidgets.push_back(std::make_unique<ToggleOnWidget>(*toggle));
        m_toggles->Add(option, m_toggleWidgets.back().get());
    }

    if (m_personalisedAdsToggle != nullptr) {
        // The adapter is kept in a member because the ads behaviour is handed it by dereferencing
        // the pointer and goes on using it for as long as it lives.
        m_adsToggleWidget = std::make_unique<ToggleOnWidget>(*m_personalisedAdsToggle);
        m_personalisedAds = std::make_unique<PersonalisedAdsToggle>(HpPersonalisedAdsServices(), *m_adsToggleWidget);
    }

    // Turns one tab strip into the callbacks SettingsTabs works with. It is used for both strips,
    // which share the three contents: a strip of two buttons covers the game and community tabs
    // and leaves the management tab out of reach. A missing strip gives a panel with no buttons.
    const auto panel = [this](kiln::GameObject* object, const std::vector<kiln::Button*>& buttons) {
        SettingsTabs::Panel made;
        if (object == nullptr) return made;
        made.setVisible = [object](bool shown) { object->SetActive(shown); };
        kiln::GameObject* contents[] = {m_gameTab, m_communityTab, m_managementTab};
        for (std::size_t i = 0; i < buttons.size() && i < 3; ++i) {
            SettingsTabs::TabButton tab;
            // The index is the tab, so the button order of the builder, the contents array above
            // and the SettingsTab enumeration have to agree.
            tab.tab = static_cast<SettingsTab>(i);
            tab.showContent = [content = contents[i]](bool shown) { HpShow(content, shown); };
            QuarnAnimatedUI* animator = buttons[i] != nullptr ? buttons[i]->GetGameObject().GetComponent<QuarnAnimatedUI>() : nullptr;
            // The tab shown takes no tap: its button is the one lit.
            tab.setOn = [animator, button = buttons[i]](bool on) {
                if (animator != nullptr) animator->SetBool("On", on);
                if (button != nullptr) button->SetInteractable(!on);
            };
            made.buttons.push_back(std::move(tab));
            // The press goes through the popup's own SwitchToTab and not straight to m_tabs,
            // because the popup refreshes the player id and consent blocks when the management tab
            // appears.
            HpBind(buttons[i], [this, which = tab.tab] { SwitchToTab(which); });
        }
        return made;
    };
    SettingsTabs::Panel two = panel(m_twoTabsPanel, m_twoTabButtons);
    SettingsTabs::Panel three = panel(m_threeTabsPanel, m_threeTabButtons);
    m_tabs = std::make_unique<SettingsTabs>(std::move(two), std::move(three),
                                            [](const std::string& line) { QZLogUtil::LogError(k_logSectionName, line); });

    if (m_musicSlider != nullptr) {
        // Runs on a change the player makes, by dragging or by tapping the speaker. The volume
        // travels as an event to the audio side, and the speaker picture is redrawn from the
        // normalised position. Opening the popup sets the slider without notifying, so it does not
        // pass through here.
        m_musicSlider->onValueChanged.AddListener([this](float value) {
            EventRouter::Global().RouteEvent(QuarnAudioEventCode::SetMusicVolume, EventParameter(value));
            ShowSpeaker(m_musicSpeaker, m_musicSlider->GetNormalizedValue());
        });
    }
    if (m_sfxSlider != nullptr) {
        m_sfxSlider->onValueChanged.AddListener([this](float value) {
            EventRouter::Global().RouteEvent(QuarnAudioEventCode::SetSFXVolume, EventParameter(value));
            ShowSpeaker(m_sfxSpeaker, m_sfxSlider->GetNormalizedValue());
        });
    }
    HpBind(m_musicSpeakerButton, [this] { OnMusicSpeakerClicked(); });
    HpBind(m_sfxSpeakerButton, [this] { OnSfxSpeakerClicked(); });
    HpBind(m_copyIdButton, [this] { CopyDebugInfoToClipboard(); });
    HpBind(m_accountDeletionButton, [] { QuarnScreenManager::OpenPopup(PopupNames::AccountDeletionPopup); });
    HpBind(m_accountSettingsButton, [] { QuarnScreenManager::OpenPopup(PopupNames::FacebookAccountSettingsPopup); });
    HpBind(m_creatorCodeButton, [this] { OpenCreatorCodePopup(); });
    for (std::size_t i = 0; i < m_consentButtons.size(); ++i) {
        // The index is captured by value, so each button remembers its own place. Index 3 is the
        // tracking block and starts the tracking dialog; the other four start the consent dialog,
        // whatever age group they are shown for.
        HpBind(m_consentButtons[i], [this, i] {
            if (i == 3) {
                OnLaunchATTFlowClicked();
            } else {
                OnLaunchCMPFlowClicked();
            }
        });
    }
    HpBind(m_supportButton, [this] { ShowQuarnSupportUI(); });
    HpBind(m_whatsNewButton, [this] { ShowWhatsNewPopup(); });
    HpBind(m_seasonReplayButton, [this] { ReplaySeasonChangeAnimation(); });
    HpBind(m_webStoreButton, [this] { OnWebStoreButtonPressed(); });
    HpBind(m_closeButton, [this] { Close(); });
    for (const auto& [button, link] : m_linkButtons) {
        // The addresses are read from the game's setup at the moment of the press and not when the
        // popup wakes. The handler keeps its own copy of the link's name, and a name that no table
        // entry has opens nothing.
        HpBind(button, [name = link] {
            const GameLinks& links = Game::Setup().designers.links;
            const std::pair<const char*, const std::string*> table[] = {{"TermsOfService", &links.termsOfServiceURL},
                                                                        {"PrivacyPolicy", &links.privacyPolicyURL},
                                                                        {"CreditsAndLegal", &links.creditsAndLegalURL},
                                                                        {"Forums", &links.forumsURL},
                                                                        {"Discord", &links.discordURL}};
            for (const auto& [key, url] : table) {
                if (name == key) HpOpenBrowser(*url);
            }
        });
    }
    QuarnScreenBase::Awake();
}

void UISettingsPopup::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // The strip is chosen anew at each opening because the account deletion flag can change
    // between two of them. The mode is set before the tab, so that the game tab is then selected
    // on the strip now in use.
    m_tabs->SwitchMode(static_cast<int32_t>(SettingsModeFor(HpFlagOn(FeatureFlagKey::AccountDeletionEnabled))));
    m_tabs->SwitchToTab(SettingsTab::Game);
    if (m_musicSlider != nullptr) {
        // Set without notifying: the slider is being brought in line with the volume already in
        // force, and an ordinary set would send that volume back to the audio side as if the
        // player had moved it. Since the change listener is skipped too, the speaker has to be
        // drawn by hand on the next line.
        m_musicSlider->SetValueWithoutNotify(audio::QuarnAudioManager::MusicVolume());
        ShowSpeaker(m_musicSpeaker, m_musicSlider->GetNormalizedValue());
    }
    if (m_sfxSlider != nullptr) {
        m_sfxSlider->SetValueWithoutNotify(audio::QuarnAudioManager::SFXVolume());
        ShowSpeaker(m_sfxSpeaker, m_sfxSlider->GetNormalizedValue());
    }
    m_toggles->Open();
    const bool adsShown = HpPersonalisedAdsToggleAllowed();
    HpShow(m_personalisedAdsBlock, adsShown);
    // The ads behaviour is opened only when its block can be seen, so a hidden toggle neither
    // reads nor changes the player's choice.
    if (m_personalisedAds && adsShown) m_personalisedAds->Open();
    HpSetText(m_debugInfoText, DebugLine());
    RefreshExtraButtons();
    RefreshUserInfo();
    // Assigning a new subscription replaces the one held before. The creator-code state can change
    // while the popup is up, for example when the code popup opened from here applies a code, and
    // the label then follows through these two events.
    m_creatorCodeEvents = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] { RefreshExtraButtons(); }),
                                             std::vector<EventValue>{store::DevadEventCode::FeatureStatusChanged,
                                                                     store::DevadEventCode::ModelChanged});
    ResetBadges();
    m_supportEvents = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] { ResetBadges(); }),
                                         std::vector<EventValue>{QZEventCode::SupportCampaignCountChanged});
}

void UISettingsPopup::OnWillTransitionOut() {
    QuarnScreenBase::OnWillTransitionOut();
    // The subscriptions end as the popup starts to leave, so a late event does not redraw a popup
    // that is on its way out. The toggles then give up their handlers through Close.
    m_creatorCodeEvents.Dispose();
    m_supportEvents.Dispose();
    m_toggles->Close();
    // This runs even after an opening that found the toggle forbidden and so left out Open; the
    // two calls are not strictly paired.
    if (m_personalisedAds) m_personalisedAds->Close();
}

void UISettingsPopup::SwitchToTab(SettingsTab tab) {
    m_tabs->SwitchToTab(tab);
    // The id and the consent blocks are read again each time the tab appears, as a consent dialog
    // started from this tab may have changed what applies since.
    if (tab == SettingsTab::Management) RefreshUserInfo();
}

namespace {

// The creator-code model as it stands now, or null when there is no such manager. The shared
// pointer keeps the model alive for the caller even if the manager replaces it meanwhile.
std::shared_ptr<store::DevadModel> HpCreatorModel() {
    auto* creatorCodes = dynamic_cast<store::DevadCreatorCodeManagerWrapper*>(Game::DevadCreatorCodeManager());
    return creatorCodes != nullptr ? creatorCodes->GetDevadModel() : nullptr;
}

WhatsNewPopupManager* HpWhatsNew() {
    auto* row = dynamic_cast<WhatsNewRow*>(Game::WhatsNewPopupManager());
    return row != nullptr ? &row->Get() : nullptr;
}

store::WebStoreManager* HpWebStore() { return dynamic_cast<store::WebStoreManager*>(Game::WebStoreManager()); }

}  // namespace

void UISettingsPopup::RefreshExtraButtons() {
    // Decides the optional buttons from flags, the remote configuration and the web store's
    // settings. It runs at each opening and again when the creator-code feature or model changes,
    // so it has to set both the shown and the hidden case for every control it handles.
    const bool creatorShown = HpFlagOn(FeatureFlagKey::DevadCreatorRegistrationEnabled);
    HpShowButton(m_creatorCodeButton, creatorShown);
    const std::shared_ptr<store::DevadModel> model = HpCreatorModel();
    // Stays NoCode both when there is no model and when the model holds no code. With a code the
    // model's own verdict picks between ValidCode and InvalidCode.
    const char* state = "NoCode";
    if (model != nullptr && model->HasCreatorCode()) state = model->CurrentCreatorValid ? "ValidCode" : "InvalidCode";
    HpSetText(m_creatorCodeState, state);

    const bool replayFlag = HpFlagOn(FeatureFlagKey::ReplaySeasonChangeAnimButtonEnabled);
    const WhatsNewPopupManager* whatsNew = HpWhatsNew();
    // The what's-new button needs one of the two flags, a loaded flow and that flow's wish to
    // appear in the settings. With the replay flag on but a flow that hides itself, the replay
    // button shows, this one does not, and their common parent stays visible for the first. The
    // null test comes before the manager is used.
    const bool whatsNewShown = (replayFlag || HpFlagOn(FeatureFlagKey::WhatsNewFlowEnabled)) && whatsNew != nullptr &&
                               whatsNew->Config().has_value() && whatsNew->Settings().ShowInSettingsMenu;
    HpShowButton(m_seasonReplayButton, replayFlag);
    HpShowButton(m_whatsNewButton, whatsNewShown);
    HpShow(m_replayAndWhatsNewParent, replayFlag || whatsNewShown);

    const store::WebStoreManager* webStore = HpWebStore();
    HpShow(m_webStoreBlock, webStore != nullptr && webStore->UISettings().SettingsUIVisible);
}

void UISettingsPopup::OpenCreatorCodePopup() {
    QZLogUtil::Log(k_logSectionName, "Open destination: CreatorCode");
    std::string code;
    bool valid = false;
    // Hands the code popup what is known of the current creator, so that it can open with the code
    // already entered. Without a model or a creator it opens empty and marked as not valid.
    if (const std::shared_ptr<store::DevadModel> model = HpCreatorModel(); model != nullptr && model->CurrentCreator != nullptr) {
        code = model->CurrentCreator->Code();
        valid = model->CurrentCreatorValid;
    }
    QuarnScreenManager::OpenPopup(PopupNames::DevadPopup, std::make_shared<HomeCreatorCodePopupData>(std::move(code), valid));
}

void UISettingsPopup::ShowWhatsNewPopup() {
    // The settings close first, so they go away even when it turns out that there is no flow to
    // show. What follows reads the game-wide manager and none of this popup's members.
    Close();
    const WhatsNewPopupManager* whatsNew = HpWhatsNew();
    if (whatsNew == nullptr || !whatsNew->Config()) return;
    WhatsNewPagesPopupData data;
    data.AnalyticsType = whatsNew->Config()->AnalyticsType;
    data.OpenedFromSettingsWhatsNewButton = true;
    // The popup to open comes from the configuration, so it travels as an event with the name and
    // the payload in one array. The payload's flag marks an opening from the settings; the
    // narrator popup below sends the same kind of payload with the flag off.
    EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                     EventParameter(EventParameterArray{EventParameter(whatsNew->Config()->InfoPagesPopup), EventParameter(std::move(data))}));
}

void UISettingsPopup::ReplaySeasonChangeAnimation() {
    Close();
    auto data = std::make_shared<SeasonRefreshCompleteScreenData>();
    // Tells the season screen that it is being replayed from the settings and not shown for a
    // season change that has just happened.
    data->m_openedFromSettingsReplay = true;
    QuarnScreenManager::GoToScreen(ScreenNames::SeasonRefreshCompleteScreen, std::move(data));
}

void UISettingsPopup::OnWebStoreButtonPressed() {
    store::WebStoreManager* webStore = HpWebStore();
    if (webStore == nullptr) return;
    // The use of the link is reported before the authentication starts, so the report does not
    // depend on how the authentication ends. The target page is the one the web store's remote
    // settings name for this place.
    webStore->Analytics().PreAuthLinkUsed("Settings");
    webStore->AuthenticateThenGoToWebStorePage(webStore->UISettings().SettingsTargetPage, WebStoreAuthenticateContext::InSession);
}

void UISettingsPopup::ShowSpeaker(QuarnAnimatedUI* speaker, float normalised) {
    // The level is remembered for the matching slider before the widget is checked, so the popup
    // can tell what a speaker shows even where the template has no speaker picture. The speaker
    // passed in decides which of the two fields is written.
    const SpeakerLevel shown = SpeakerLevelOf(normalised);
    (speaker == m_sfxSpeaker ? m_sfxLevel : m_musicLevel) = shown;
    if (speaker == nullptr) return;
    // All five bools are written, not just the new one: the level shown before has to be switched
    // off, or the animator would be told two levels at once.
    for (SpeakerLevel level : {SpeakerLevel::Muted, SpeakerLevel::Level0, SpeakerLevel::Level1, SpeakerLevel::Level2, SpeakerLevel::Level3}) {
        speaker->SetBool(SpeakerAnimatorBool(level), level == shown);
    }
}

void UISettingsPopup::OnMusicSpeakerClicked() {
    // The tap only moves the slider. Its change listener then routes the volume and redraws the
    // speaker, so a tap and a drag take the same path. SpeakerTapValue turns the present position
    // into the next.
    if (m_musicSlider != nullptr) m_musicSlider->SetNormalizedValue(SpeakerTapValue(m_musicSlider->GetNormalizedValue()));
}

void UISettingsPopup::OnSfxSpeakerClicked() {
    if (m_sfxSlider != nullptr) m_sfxSlider->SetNormalizedValue(SpeakerTapValue(m_sfxSlider->GetNormalizedValue()));
}

void UISettingsPopup::CopyDebugInfoToClipboard() {
    const Save* save = HpSave();
    // The id is appended to the recorded platform calls, one entry for each press. Without a save
    // the entry is an empty text, so a press still leaves its mark.
    HomePlatformCalls::Get().clipboard.push_back(save != nullptr ? save->m_quarnId : std::string());
}

void UISettingsPopup::RefreshUserInfo() {
    const Save* save = HpSave();
    HpSetText(m_quarnIdLabel, save != nullptr ? save->m_quarnId : std::string());
    const ConsentBlocks blocks = CurrentConsentBlocks();
    // The order has to be that of the blocks made in BuildSettingsPopup, the tracking block
    // fourth, since the loop pairs the two lists by index alone.
    const bool shown[] = {blocks.zeroToTwelve, blocks.thirteenToFifteen, blocks.sixteenToSeventeen, blocks.sixteenToSeventeenTracking,
                          blocks.eighteenPlus};
    for (std::size_t i = 0; i < m_consentBlocks.size(); ++i) HpShow(m_consentBlocks[i], shown[i]);
}

void UISettingsPopup::OnLaunchATTFlowClicked() {
    QZLogUtil::Log(k_logSectionName, "Display ATT dialog has been requested from settings.");
    if (!ConsentManager::Exists()) return;
    // The answer may come after the popup has closed: nothing of the popup is read in it.
    ConsentManager::Get()->DisplayATTDialog([](ATTAuthorisationFlowInfo info) {
        // Analytics hears whether consent was given and that the dialog was started from the
        // settings. The collector is fetched inside the answer because it may have come or gone
        // since the button was pressed.
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) {
            collector->ATTAuthorisation(info.ConsentGiven(), ConsentPopupTriggerSource::Settings);
        }
    });
}

void UISettingsPopup::OnLaunchCMPFlowClicked() {
    QZLogUtil::Log(k_logSectionName, "Display CMP dialog has been requested from settings.");
    if (!ConsentManager::Exists()) return;
    // The prompt is copied out of the popup before the dialog starts. The lambda then owns a share
    // of it and can show it after the popup has been destroyed; capturing the popup itself would
    // not allow that.
    std::shared_ptr<UIPopupSettings> rebootPrompt = m_rebootPrompt;
    ConsentManager::Get()->DisplayCMPDialog(
        [rebootPrompt](CMPFlowInfo info) {
            if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) {
                collector->OnCMPPopupFlowComplete(ConsentPopupTriggerSource::Settings);
            }
            // The restart prompt appears only when the player really changed a choice. Reading the
            // dialog and leaving it as it was ends with the analytics report alone.
            if (info.ChangesMade && rebootPrompt) UIYesNoPopup::Show(rebootPrompt, nullptr, nullptr, nullptr);
        },
        true);
}

void OpenSupportFaq() {
    // The opening is counted before the support desk is looked for, so the count rises with every
    // request, also where no desk exists to show its questions.
    ++HomePlatformCalls::Get().supportFaqs;
    IPlatformSocialServices* social = BootSetup::Get().services.social;
    if (IQuarnSupport* desk = social != nullptr ? social->Support() : nullptr) desk->ShowFAQ();
}

void UISettingsPopup::ShowQuarnSupportUI() { OpenSupportFaq(); }

ConsentBlocks UISettingsPopup::CurrentConsentBlocks() {
    // Without a consent manager a default-made result is returned, and no further rule is
    // consulted.
    if (!ConsentManager::Exists()) return {};
    const ConsentManager* consent = ConsentManager::Get();
    const auto region = consent->RegionRestrictions();
    // The consent blocks may appear when the region demands a consent platform or when the
    // platform allows its dialog to be shown again. Either is enough, so a player outside such a
    // region can still revisit a choice once made.
    const bool showable = (region != nullptr && region->MustHaveCmp()) || consent->CanResurfaceCMP();
    const AgeGroup group = consent->SelectedAgeGroup();
    const auto tracking = consent->AppTrackingAuthorization();
    const bool trackingPopup = tracking != nullptr && ConsentManagementExtensions::CanShowATTPopup(consent->AgeRestrictions().get(), *tracking);
    // The line is logged only when blocks can be shown, as the age group has no effect on the
    // popup otherwise.
    if (showable) {
        QZLogUtil::Log(k_logSectionName, "Detected age group: " + ConsentManagementExtensions::ToAgeGroupUIString(group) +
                                             " whilst refreshing user info and UI will update accordingly.");
    }
    return ConsentBlocksFor(showable, static_cast<int32_t>(group), trackingPopup);
}

// No support desk is composed in this build, so there is no campaign to count: both badges
// show none, at the opening and at each recount.
void UISettingsPopup::ResetBadges() {
    for (QuarnText* badge : {m_supportBadge, m_accountDeletionBadge}) {
        HpSetText(badge, "0");
        if (badge != nullptr) badge->GetGameObject().SetActive(false);
    }
}

void UISettingsPopup::OnApplicationPause(bool paused) {
    QuarnScreenBase::OnApplicationPause(paused);
    // Only the return to the game counts, and only with the popup open. Since the popup listens to
    // the same event, the badges can be reset twice on one return; the second pass sets the same
    // values and changes nothing.
    if (paused || !IsOpen()) return;
    EventRouter::Global().RouteEvent(QZEventCode::SupportCampaignCountChanged);
    ResetBadges();
}

// Collects version, data version, login method and player id for the line on the management tab. A
// source that is missing leaves its field at the default, and SettingsDebugLine does the
// formatting.
std::string UISettingsPopup::DebugLine() const {
    SettingsDebugInfo info;
    // "major.minor.patch" from the boot's version text.
    const std::string version = BootSetup::Get().services.appVersion ? BootSetup::Get().services.appVersion() : std::string();
    // Reads one number of the version text and returns where the next begins. For "3.12.7" the
    // first call stores 3 and returns 2, the second stores 12 and returns 5. For "3" there is no
    // dot, so the length 1 is returned and the next call sees an empty rest, for which from_chars
    // leaves the number as it was. Returning the length and no more matters, since substr throws
    // on a start beyond the end.
    const auto part = [&version](std::size_t from, int32_t& out) {
        const std::size_t end = version.find('.', from);
        const std::string text = version.substr(from, end == std::string::npos ? std::string::npos : end - from);
        std::from_chars(text.data(), text.data() + text.size(), out);
        return end == std::string::npos ? version.size() : end + 1;
    };
    // The inner call runs first, and its result is where the outer one starts. The third number of
    // the version is not read.
    part(part(0, info.appMajor), info.appMinor);
    if (const LoginManager* login = HpLogin()) {
        info.dataVersion = std::to_string(login->DataVersion());
        info.loginMethodTag = login->GetCurrentLoginMethod();
    }
    if (const Save* save = HpSave()) info.playerId = save->m_quarnId;
    return SettingsDebugLine(info);
}

// ---- the profile popup ----

UIPlayerProfilePopup::UIPlayerProfilePopup(const UIPlayerProfilePopup& other)
    : QuarnPopupBase(other),
      m_title(other.m_title),
      m_playerInfo(other.m_playerInfo),
      m_clubMemberInfo(other.m_clubMemberInfo),
      m_playerName(other.m_playerName),
      m_previousButton(other.m_previousButton),
      m_nextButton(other.m_nextButton),
      m_editNameButton(other.m_editNameButton),
      m_kickButton(other.m_kickButton),
      m_promoteButton(other.m_promoteButton),
      m_demoteButton(other.m_demoteButton),
      m_inviteButton(other.m_inviteButton),
      m_closeButton(other.m_closeButton),
      m_hallOfFameButton(other.m_hallOfFameButton),
      m_statsList(other.m_statsList),
      m_signInBlock(other.m_signInBlock),
      m_allMethodsGroup(other.m_allMethodsGroup),
      m_facebookOnlyGroup(other.m_facebookOnlyGroup),
      m_facebookButtons(other.m_facebookButtons),
      m_facebookLabels(other.m_facebookLabels),
      m_freeCrateMarkers(other.m_freeCrateMarkers),
      m_appleButton(other.m_appleButton),
      m_tabButtons(other.m_tabButtons),
      m_statsArea(other.m_statsArea),
      m_statsBlock(other.m_statsBlock),
      m_medalsBlock(other.m_medalsBlock),
      m_scoresBlock(other.m_scoresBlock),
      m_clubLogBlock(other.m_clubLogBlock),
      m_clubLogButton(other.m_clubLogButton),
      m_statsBackButton(other.m_statsBackButton),
      m_currentFlags(other.m_currentFlags),
      m_highestFlags(other.m_highestFlags),
      m_scoreboardLine(other.m_scoreboardLine),
      m_scoreboardTable(other.m_scoreboardTable),
      m_carImage(other.m_carImage),
      m_inviteAnswerLimitSeconds(other.m_inviteAnswerLimitSeconds) {}

// Written in the source file so that the behaviour, invitation and subscription members are
// destroyed where their types are complete.
UIPlayerProfilePopup::~UIPlayerProfilePopup() = default;

// Redirects the pointers copied from the template. The lists of addresses let the loops rewrite
// the member fields themselves; a list of the pointers' values would only redirect temporary
// copies and leave the fields on the template's widgets.
void UIPlayerProfilePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_title);
    remap(m_playerInfo);
    remap(m_clubMemberInfo);
    remap(m_playerName);
    for (kiln::Button** button : {&m_previousButton, &m_nextButton, &m_editNameButton, &m_kickButton, &m_promoteButton,
                                  &m_demoteButton, &m_inviteButton, &m_closeButton}) {
        remap(*button);
    }
    remap(m_hallOfFameButton);
    remap(m_statsList);
    remap(m_signInBlock);
    remap(m_allMethodsGroup);
    remap(m_facebookOnlyGroup);
    for (kiln::Button*& button : m_facebookButtons) remap(button);
    for (QuarnText*& label : m_facebookLabels) remap(label);
    for (kiln::GameObject*& marker : m_freeCrateMarkers) remap(marker);
    remap(m_appleButton);
    for (kiln::Button*& button : m_tabButtons) remap(button);
    for (kiln::GameObject** block : {&m_statsArea, &m_statsBlock, &m_medalsBlock, &m_scoresBlock, &m_clubLogBlock}) remap(*block);
    remap(m_clubLogButton);
    remap(m_statsBackButton);
    remap(m_currentFlags);
    remap(m_highestFlags);
    remap(m_scoreboardLine);
    remap(m_scoreboardTable);
    remap(m_carImage);
    for (MedalUIGroup*& medal : m_medalWidgets) remap(medal);
}

namespace {

// The game's club manager (none before its row exists).
const QZ::Clubs::QZClubManager* HpClubs() { return dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager()); }

// The own club's member events of the profile popup, each redrawn after: the members as the
// club manager sorts them, each with the player's club's badge and name; the online states by
// id; one member's new role. Any other payload is ignored.
std::vector<RouterSubscription> HpClubMemberEvents(PlayerProfilePopup& popup, std::function<void()> draw) {
    using MemberMap = QZUserClub::MemberMap;
    // The handlers refer to the popup's behaviour by reference, so the returned subscriptions must
    // not outlive it. The screen keeps them in m_memberEvents and clears them both before it fills
    // them again and when it leaves. Each handler changes the behaviour and then draws.
    std::vector<RouterSubscription> events;
    events.emplace_back(EventRouter::Global(), EventRouter::Handler2([&popup, draw](EventValue, const EventParameter& payload) {
                            // The pointer form of any_cast gives null for a payload of another
                            // type, where the value form would throw. The type has to match
                            // exactly, so a sender that passes some other container is passed over
                            // without a word.
                            const auto* members = std::any_cast<MemberMap>(&payload);
                            const QZ::Clubs::QZClubManager* clubs = HpClubs();
                            if (members == nullptr || clubs == nullptr || !clubs->UserClub() || !clubs->UserClub()->Club) return;
                            std::vector<QZ::Clubs::QZClubManager::MemberPtr> list;
                            for (const auto& [id, member] : *members) list.push_back(member);
                            const QZClubModel& club = *clubs->UserClub()->Club;
                            std::vector<PlayerProfileData> profiles;
                            // Sorting happens on the members and the profiles are made from the
                            // sorted list, so that stepping to the previous or next player follows
                            // the club manager's order and not the map's order by id. Members
                            // without data are left out.
                            for (const auto& member : QZ::Clubs::QZClubManager::GetSortedMembersArray(list)) {
                                if (member) profiles.emplace_back(*member, club.ClubBadge, club.Name.value_or(""));
                            }
                            popup.OnMembersReceived(std::move(profiles));
                            draw();
                        }),
                        std::vector<EventValue>{ClubEventCode::Club_MembersReceived});
    events.emplace_back(EventRouter::Global(), EventRouter::Handler2([&popup, draw](EventValue, const EventParameter& payload) {
                            const auto* members = std::any_cast<MemberMap>(&payload);
                            if (members == nullptr) return;
                            std::map<base::Guid, ClubMemberOnlineStateObject> states;
                            for (const auto& [id, member] : *members) {
                                // The two online-state types are converted through their number,
                                // so they have to keep the same values in the same order.
                                if (member) states[id] = static_cast<ClubMemberOnlineStateObject>(static_cast<int32_t>(member->OnlineState));
                            }
                            popup.OnMemberStatusReceived(states);
                            draw();
                        }),
                        std::vector<EventValue>{ClubEventCode::Club_MembersStatusReceived});
    events.emplace_back(EventRouter::Global(), EventRouter::Handler2([&popup, draw](EventValue, const EventParameter& payload) {
                            const auto* member = std::any_cast<QZ::Clubs::QZClubManager::MemberPtr>(&payload);
                            // Two checks: the payload may be of another type, and a payload of the
                            // right type may still hold no member.
                            if (member == nullptr || !*member) return;
                            popup.OnMemberRoleChanged((*member)->QuarnId, (*member)->ClubRole());
                            draw();
                        }),
                        std::vector<EventValue>{ClubEventCode::Club_MemberRoleChanged});
    return events;
}

// The invitation's game side: the club manager's invite request and its two answer events, the
// loading popup, a one-shot limit on the frame clock, the analytics report and the outcome's
// notice popup.
ClubInviteFlow::Services HpClubInviteServices() {
    ClubInviteFlow::Services s;
    s.ClubsEnabled = [] { return HpFlagOn(FeatureFlagKey::ClubsEnabled); };
    s.SubscribeInviteResults = [](std::function<void()> onSuccess, std::function<void(ClubInviteStatus)> onFailed) -> ClubInviteFlow::Cancel {
        // The two subscriptions live inside a shared vector that the returned cancel function
        // holds. They last as long as some copy of that function does, and calling it clears both
        // at once, so one answer or the time limit can end the waiting for the other.
        auto events = std::make_shared<std::vector<RouterSubscription>>();
        events->emplace_back(EventRouter::Global(), EventRouter::Handler0(std::move(onSuccess)),
                             std::vector<EventValue>{ClubEventCode::Network_InviteSendSuccess});
        events->emplace_back(EventRouter::Global(), EventRouter::Handler2([onFailed = std::move(onFailed)](EventValue, const EventParameter& payload) {
                                 const auto* status = std::any_cast<ClubInviteStatus>(&payload);
                                 // A failure that carries no readable status is still a failure.
                                 // It is reported as the plain Fail, so the invitation ends
                                 // instead of waiting on.
                                 onFailed(status != nullptr ? *status : ClubInviteStatus::Fail);
                             }),
                             std::vector<EventValue>{ClubEventCode::Network_InviteSendFailed});
        return [events] { events->clear(); };
    };
    s.NetworkInvitePlayerToClub = [](const std::string& playerId) {
        auto* clubs = dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        const std::optional<base::Guid> id = base::Guid::TryParse(playerId);
        // An id that is not a GUID, or a missing club manager, sends nothing. No answer event
        // follows then, and the time limit set through RunAfter is what brings the flow to an end.
        if (clubs != nullptr && id) clubs->NetworkInvitePlayerToClub(*id);
    };
    s.OpenLoadingPopup = [] { HpLoading(true); };
    s.CloseLoadingPopup = [] { HpLoading(false); };
    s.RunAfter = [](double seconds, std::function<void()> action) -> ClubInviteFlow::Cancel {
        // The lambda captures nothing and receives the wait and the action as parameters. A
        // coroutine copies its parameters into its own frame, while captures stay in the lambda
        // object, which is gone as soon as this function returns; an action captured here would be
        // read after its end.
        auto task = [](float wait, std::function<void()> run) -> kiln::Task {
            co_await kiln::WaitForSeconds(wait);
            run();
        };
        const kiln::Coroutine routine = QZStaticCoroutine::Start(task(static_cast<float>(seconds), std::move(action)));
        // The caller gets a function that stops the routine. When an answer comes in time, the
        // limit is thereby taken back and does not report a failure for an invitation that has
        // already ended.
        return [routine] { QZStaticCoroutine::Stop(routine); };
    };
    s.LogSentClubInvite = [](const std::string& playerId, int64_t flags) {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->SentClubInvite(playerId, static_cast<int32_t>(flags));
    };
    s.ShowOutcome = [](ClubInviteOutcomePopup outcome, ClubInviteStatus status) {
        Game* game = Game::Instance();
        // The notices belong to the game, so without a game there is no message; the flow itself
        // has ended all the same. Only the generic failure passes the status on, as the others say
        // all there is in their text.
        GameNoticePopups* notices = game != nullptr ? game->Notices() : nullptr;
        if (notices == nullptr) return;
        switch (outcome) {
            case ClubInviteOutcomePopup::InviteSent: notices->ShowClubInviteSentSuccessPopup(); break;
            case ClubInviteOutcomePopup::ClubFull: notices->ShowClubInviteFailClubIsFullPopup(); break;
            case ClubInviteOutcomePopup::InsufficientRights: notices->ShowClubInsufficientRightsPopup(); break;
            case ClubInviteOutcomePopup::MessageAlreadyExists: notices->ShowClubMessageAlreadyExistsPopup(); break;
            case ClubInviteOutcomePopup::CandidateNotEligible: notices->ShowClubInviteFailCandidateNotEligiblePopup(); break;
            case ClubInviteOutcomePopup::GenericFailure: notices->ShowClubGenericInviteFailPopup(static_cast<int32_t>(status)); break;
        }
    };
    return s;
}

}  // namespace

// Wires the profile behaviour to the game and the buttons to the behaviour. Callbacks that name
// this popup are safe from dangling only while the popup owns the behaviour, which it does through
// m_popup; the rest look the managers up at each call. The statistics rows' template receives its
// link to the behaviour here as well, before rows are asked for.
void UIPlayerProfilePopup::Awake() {
    PlayerProfilePopup::Services s;
    // The player's own role and members, as the game's club manager holds them.
    s.OwnClubRole = []() -> std::optional<QZClubRole> {
        const QZ::Clubs::QZClubManager* clubs = HpClubs();
        if (clubs == nullptr || !clubs->IsUserInClub()) return std::nullopt;
        const auto self = clubs->UserClubMemberData();
        return self ? std::optional<QZClubRole>(self->ClubRole()) : std::nullopt;
    };
    s.IsOwnClubMember = [](const base::Guid& id) {
        const QZ::Clubs::QZClubManager* clubs = HpClubs();
        // The tests run from left to right and stop at the first that fails, so the club is
        // reached only once it is known that there is a manager and that the player is in a club.
        return clubs != nullptr && clubs->IsUserInClub() && clubs->UserClub()->ClubMembers().contains(id);
    };
    s.OpenHallOfFame = [](const PlayerProfileData& profile) { pitlune::OpenHallOfFame(profile); };
    // The confirmation of a role button over the member as the club manager holds it.
    s.OpenRoleChangePopup = [](const ProfileRoleChange& change, const base::Guid& id) {
        const QZ::Clubs::QZClubManager* clubs = HpClubs();
        if (clubs == nullptr || !clubs->IsUserInClub()) return;
        const auto& members = clubs->UserClub()->ClubMembers();
        const auto member = members.find(id);
        // The member may have left the club since the profile was opened. Then there is nobody to
        // change, and no confirmation opens. The confirmation receives the club manager's own
        // member object, not the profile's copy.
        if (member == members.end() || !member->second) return;
        // The number in the change is one of the four popup values checked at compile time further
        // up, which is what allows this cast.
        QuarnScreenManager::OpenPopup(static_cast<PopupNames>(change.popup),
                                      std::make_shared<UIClubChangeMemberRolePopupData>(member->second, change.key));
    };
    s.CurrentRaceWeekend = []() -> std::shared_ptr<const RaceWeekendData> {
        const auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager());
        return weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    };
    s.FetchPlayerStats = [](const std::string& id, const std::string& region, PlayerProfilePopup::StatsSuccess ok,
                            PlayerProfilePopup::StatsFailure failed) {
        auto* stats = dynamic_cast<PlayerStatsManager*>(Game::PlayerStatsManager());
        if (stats == nullptr) {
            // The failure is reported at once, with -1 as the code, so the behaviour learns that
            // its request has ended and does not go on waiting for statistics that nobody is
            // fetching.
            if (failed) failed(-1, "no statistics manager");
            return;
        }
        stats->FetchPlayerStats(id, region, std::move(ok), std::move(failed));
    };
    s.OpenLoadingPopup = [] { HpLoading(true); };
    s.CloseLoadingPopup = [] { HpLoading(false); };
    s.FireMemberAnimator = [this](const std::string& trigger) {
        if (QuarnAnimatedUI* animator = AnimManager()) animator->SetTrigger(std::string_view(trigger));
    };
    s.LogError = [](const std::string& line) { QZLogUtil::LogError(PlayerProfilePopup::k_logSectionName, line); };
    s.SetUpScoreboard = [this](const std::vector<RaceWeekendHistoricalScoreDataDTO>& scores, const RaceWeekendLeaderboardEntryDTO* entry,
                               const std::shared_ptr<const RaceWeekendData>& raceWeekend) {
        // The number of rounds and the presence of an entry are kept apart from the table, since
        // the line above the table is written from the number even when the template has no table.
        m_scoreboardRounds = scores.size();
        m_scoreboardEntry = entry != nullptr;
        if (m_scoreboardTable != nullptr) {
            UIGPScoreboardTable::Data data;
            // The scores are copied into the table's own data. The references given to this
            // callback belong to the behaviour and may change once it returns.
            data.GpScores.emplace(scores.begin(), scores.end());
            if (entry != nullptr) data.LeaderboardEntry.emplace(*entry, std::string());
            data.RaceWeekendData = raceWeekend;
            m_scoreboardTable->SetData(std::move(data));
            m_scoreboardTable->RefreshTabsAnimatorsStates();
            // New scores: the next draw of the scores tab opens the table on its round again.
            m_scoresTabShown = false;
        }
    };
    s.ScoreboardRoundToShow = [](const std::shared_ptr<const RaceWeekendData>& raceWeekend) -> std::optional<int32_t> {
        const auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager());
        // When the player's race weekend data has expired no round is named, and the table stays
        // on the tab it chooses itself.
        if (weekends == nullptr || weekends->IsCurrentPlayerDataExpired()) return std::nullopt;
        const RaceWeekendRound* round = raceWeekend ? raceWeekend->TryGetRoundToDisplay() : nullptr;
        if (round == nullptr) return std::nullopt;
        // The round travels as a number through the behaviour's view; DrawStatistics casts it back
        // to the round type when the scores tab opens.
        return static_cast<int32_t>(round->RoundType);
    };
    // The program composes no liveries database: a profile's livery stays unknown and the car
    // image keeps its template look.
    s.SetUpLivery = [](const LiverySettingsDTO&) -> std::optional<ProfileLiveryLook> { return std::nullopt; };
    // On the process-wide runner, one frame later; the stop call ends it before it runs.
    s.RunNextFrame = [](std::function<void()> step) -> std::function<void()> {
        // As with the invitation's time limit, the step is a parameter of the coroutine and not a
        // capture, so that it lives in the coroutine's frame until the next frame comes.
        auto task = [](std::function<void()> run) -> kiln::Task {
            co_await kiln::WaitForNextFrame();
            run();
        };
        const kiln::Coroutine routine = QZStaticCoroutine::Start(task(std::move(step)));
        return [routine] { QZStaticCoroutine::Stop(routine); };
    };
    s.SnapStatsToTop = [this] {
        // The snaps are counted even without a list, so the number says how often the behaviour
        // asked and not how often a list moved.
        ++m_statsListSnaps;
        if (m_statsList != nullptr) m_statsList->SnapToIndex(0, ScrollSnapAlignment::SnapToTop);
    };
    s.SpawnStatRows = [this](int32_t count) {
        if (m_statsList != nullptr) m_statsList->SpawnItems(count);
    };
    // Made before the behaviour, which receives a bare pointer to it. The popup owns both, and the
    // invitation has to stay in place for as long as the behaviour may use it.
    m_invite = std::make_unique<ClubInviteFlow>(HpClubInviteServices(), m_inviteAnswerLimitSeconds);
    m_popup = std::make_unique<PlayerProfilePopup>(std::move(s), m_invite.get());
    // Every row made from the list's template shows this popup's statistics.
    if (kiln::GameObject* row = m_statsList != nullptr ? m_statsList->TemplateItem() : nullptr) {
        // The link is set on the hidden template row, so rows made from it afterwards carry the
        // same pointer. It points into m_popup, which the screen owns, and so holds good only
        // during the screen's life.
        if (auto* item = row->GetComponent<UIPlayerProfileStatScrollItem>()) item->m_popup = m_popup.get();
    }
    // Wraps a behaviour method as a button action that redraws straight after it, so the new state
    // is on screen with the press and not one frame later. The method is a member pointer, which
    // lets one wrapper serve all the buttons whose action takes no argument.
    const auto act = [this](void (PlayerProfilePopup::*step)()) {
        return [this, step] {
            (m_popup.get()->*step)();
            Draw();
        };
    };
    HpBind(m_previousButton, act(&PlayerProfilePopup::MoveToPreviousMember));
    HpBind(m_nextButton, act(&PlayerProfilePopup::MoveToNextMember));
    HpBind(m_kickButton, act(&PlayerProfilePopup::KickMember));
    HpBind(m_promoteButton, act(&PlayerProfilePopup::PromoteMember));
    HpBind(m_demoteButton, act(&PlayerProfilePopup::DemoteMember));
    HpBind(m_inviteButton, act(&PlayerProfilePopup::InviteMember));
    HpBind(m_hallOfFameButton, [this] { m_popup->OpenHallOfFame(); });
    HpBind(m_editNameButton, [this] {
        // The index comes from the behaviour and the list from the payload, so both the payload
        // and the range are checked before the name is taken. If they do not fit, the name popup
        // opens with an empty name.
        const std::vector<PlayerProfileData>* profiles = HasData() ? &Data()->PlayerProfiles : nullptr;
        const int32_t selected = m_popup->SelectedIndex();
        const bool known = profiles != nullptr && selected >= 0 && selected < static_cast<int32_t>(profiles->size());
        QuarnScreenManager::OpenPopup(PopupNames::EditPlayerNamePopup,
                                      std::make_shared<UIEditPlayerNamePopupData>(
                                          known ? (*profiles)[static_cast<std::size_t>(selected)].m_displayName : std::string()));
    });
    HpBind(m_closeButton, [this] { Close(); });
    for (std::size_t i = 0; i < m_tabButtons.size(); ++i) {
        // Three tabs: the pressed index; two tabs: the toggle, on for medals.
        HpBind(m_tabButtons[i], [this, i] {
            // The buttons mean different things by the number of tabs. With three tabs button i
            // selects tab i. With two, button 0 is hidden, button 1 passes false for the
            // statistics and button 2 passes true for the medals; a press of button 0 that still
            // arrives is ignored.
            if (m_popup->CurrentView().tabCount == 3) {
                m_popup->OnThreeTabsToggleStateChanged(static_cast<int32_t>(i));
            } else if (i > 0) {
                m_popup->OnTwoTabsToggleStateChanged(i == 2);
            }
            Draw();
        });
    }
    HpBind(m_clubLogButton, [this] {
        m_popup->OpenClubLogTab();
        Draw();
    });
    HpBind(m_statsBackButton, [this] {
        m_popup->OpenPlayerStatsTab();
        Draw();
    });
    // The Facebook button exists in both sign-in layouts and does the same in each, so both are
    // bound and either can be the visible one.
    for (kiln::Button* facebook : m_facebookButtons) HpBind(facebook, [this] { ConnectTo(QuarnSocial::ESocialProvider::k_eFacebook); });
    HpBind(m_appleButton, [this] { ConnectTo(QuarnSocial::ESocialProvider::k_eApple); });
    QuarnPopupBase::Awake();
}

void UIPlayerProfilePopup::ConnectTo(QuarnSocial::ESocialProvider provider) {
    // The close may destroy this popup: nothing of it is read afterwards.
    AccountLinker* linker = HpLinker();
    // The linker is fetched before this line and belongs to the game, so it remains usable
    // whatever closing does to the popup. The association starts last and brings up its own popups
    // with this one already on its way out.
    Close();
    if (linker != nullptr) linker->StartAssociateWithUI(provider);
}

// Redraws the sign-in block from two separate facts: whether the account is linked, which the
// backend knows, and whether the player is signed in with the provider now. It runs with each Draw
// of the own profile and also when a sign-in event arrives.
void UIPlayerProfilePopup::RefreshAssociatedState() {
    const QuarnBackend* backend = HpBackend();
    const bool facebookLinked = backend != nullptr && backend->CheckAssociation(QuarnSocial::ESocialProvider::k_eFacebook);
    const bool appleLinked = backend != nullptr && backend->CheckAssociation(QuarnSocial::ESocialProvider::k_eApple);
    const bool facebookSignedIn = Game::Setup().isLoggedInWithFacebook && Game::Setup().isLoggedInWithFacebook();
    const bool appleSignedIn = false;  // no Apple sign-in on this platform
    const bool allMethods = Game::CanUseAppleSignIn();
    HpShow(m_allMethodsGroup, allMethods);
    HpShow(m_facebookOnlyGroup, !allMethods);
    const std::string label = QuarnText::Localise(std::string_view(facebookLinked ? "SIGN_IN_AGAIN" : "SIGN_IN_WITH_FACEBOOK"));
    // Both layouts are brought up to date although one is hidden, so they hold the same state
    // whichever is shown.
    for (std::size_t i = 0; i < m_facebookButtons.size(); ++i) {
        if (kiln::Button* facebook = m_facebookButtons[i]) {
            // The button rests only when both facts hold. An account that is linked but signed out
            // can still be pressed, and its label then reads SIGN_IN_AGAIN; one that is not linked
            // offers the first sign-in and, below, the free crate marker.
            facebook->SetInteractable(!(facebookLinked && facebookSignedIn));
            if (QuarnAnimatedUI* animator = facebook->GetGameObject().GetComponent<QuarnAnimatedUI>()) {
                animator->SetBool("IsAssociated", facebookLinked);
                animator->SetBool("IsLoggedIn", facebookSignedIn);
            }
        }
        HpSetText(m_facebookLabels[i], label);
        HpShow(m_freeCrateMarkers[i], !facebookLinked);
    }
    if (m_appleButton != nullptr) {
        // Here the link alone decides, as no signed-in state is known for this provider: once
        // linked, there is nothing more to press.
        m_appleButton->SetInteractable(!appleLinked);
        if (QuarnAnimatedUI* animator = m_appleButton->GetGameObject().GetComponent<QuarnAnimatedUI>()) {
            animator->SetBool("IsAssociated", appleLinked);
            animator->SetBool("IsLoggedIn", appleSignedIn);
        }
    }
}

// The behaviour gets the list, the place to start in it and the kind of profile view. The data is
// used without a check, so an opening of this popup has to bring a payload.
void UIPlayerProfilePopup::OnDataReceived(const std::shared_ptr<UIPlayerProfilePopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    m_popup->OnDataReceived(data->StartingPlayerIndex, data->PlayerProfiles, data->ProfilePopupState);
}

void UIPlayerProfilePopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    // Cleared before anything is added, so an opening that was not preceded by a leave cannot
    // leave two sets of handlers behind that would each react to the same event.
    m_memberEvents.clear();
    m_signInEvents.clear();
    // The club's events matter only when the popup shows members of the player's own club. In
    // other views a new member list would replace the profiles that the opener asked for.
    if (HasData() && Data()->ProfilePopupState == PlayerProfilePopupState::PlayersClubMembers) {
        m_memberEvents = HpClubMemberEvents(*m_popup, [this] { Draw(); });
    }
    // The own profile follows the player's new name (a name change lands with the next reply
    // that carries the user profile).
    if (HasData() && Data()->ProfilePopupState == PlayerProfilePopupState::PlayersProfile) {
        m_memberEvents.emplace_back(EventRouter::Global(), EventRouter::Handler0([this] {
                                        if (const auto profile = Game::PlayerProfile()) m_popup->OnOwnPlayerProfileChanged(profile->UserName());
                                        Draw();
                                    }),
                                    std::vector<EventValue>{QZEventCode::ProfileDataChanged});
        // The sign-in block: an association always redraws it; a social sign-in only once the
        // provider is linked, closing the loading popup of that sign-in.
        if (LoginManager* login = HpLogin()) {
            m_signInEvents.emplace_back(login->AssociateSuccess.Subscribe([this](auto) { RefreshAssociatedState(); }));
        }
        m_signInEvents.emplace_back(QuarnSocial::SocialFacade::Get().NetworkLogInSuccess.Subscribe([this](QuarnSocial::ESocialProvider provider) {
            const QuarnBackend* backend = HpBackend();
            if (backend == nullptr || !backend->CheckAssociation(provider)) return;
            RefreshAssociatedState();
            HpLoading(false);
        }));
    }
    // The behaviour starts after the subscriptions are in place, so an event it causes while
    // starting already finds its handlers. Draw then shows the state it has reached.
    m_popup->OnWillTransitionIn();
    Draw();
}

void UIPlayerProfilePopup::OnWillTransitionOut() {
    QuarnPopupBase::OnWillTransitionOut();
    // The handlers go before the behaviour is told of the end, so none of them can run against a
    // behaviour that has finished its showing.
    m_memberEvents.clear();
    m_signInEvents.clear();
    // Forgetting that the scores tab was open makes the next showing count as a fresh opening, and
    // the table is then put on the round in play again.
    m_scoresTabShown = false;
    m_popup->OnWillTransitionOut();
}

void UIPlayerProfilePopup::Update() {
    // The statistics arrive on a later frame.
    if (IsOpen()) Draw();
}

void UIPlayerProfilePopup::Draw() {
    const PlayerProfilePopup::View& view = m_popup->CurrentView();
    // The view names its title by key (the own profile's or a club member's).
    HpSetText(m_title, QuarnText::Localise(std::string_view(view.title)));
    // The selected player's block, drawn again only after the behaviour refreshed (a picture
    // load each frame would keep the picture at its default).
    if (m_playerInfo != nullptr) m_playerInfo->GetGameObject().SetActive(view.playerInfo);
    if (m_clubMemberInfo != nullptr) m_clubMemberInfo->GetGameObject().SetActive(view.clubMemberInfo);
    // The behaviour raises its counter with each refresh, and the blocks are redrawn only when the
    // counter differs from the one drawn last. Draw itself runs on every frame while the popup is
    // open, so this comparison is what keeps the picture from being loaded over and over.
    if (view.refreshes != m_drawnRefreshes) {
        m_drawnRefreshes = view.refreshes;
        if (const PlayerProfileData* selected = m_popup->SelectedProfile()) {
            if (view.playerInfo && m_playerInfo != nullptr) m_playerInfo->Refresh(*selected);
            if (view.clubMemberInfo && m_clubMemberInfo != nullptr) m_clubMemberInfo->Refresh(*selected);
        }
    }
    HpShowButton(m_previousButton, view.previousNext);
    HpShowButton(m_nextButton, view.previousNext);
    HpShowButton(m_editNameButton, view.editName);
    HpShowButton(m_kickButton, view.kick);
    HpShowButton(m_promoteButton, view.promote);
    HpShowButton(m_demoteButton, view.demote);
    HpShowButton(m_inviteButton, view.invite);
    // The sign-in block belongs to the own profile, the one that offers the name change.
    HpShow(m_signInBlock, view.editName);
    // The sign-in state is read again with each draw of the own profile, which keeps the block
    // right even when a change arrives through neither of the subscribed events.
    if (view.editName) RefreshAssociatedState();
    DrawStatistics(view);
}

void UIPlayerProfilePopup::DrawStatistics(const PlayerProfilePopup::View& view) {
    // The statistics area and the club log cover the same rectangle, so they are switched by
    // opposite values of one flag and one of them is visible at any time.
    HpShow(m_statsArea, !view.clubLog);
    HpShow(m_clubLogBlock, view.clubLog);
    HpShow(m_statsBlock, view.statsBlock);
    HpShow(m_medalsBlock, view.medalsBlock);
    // True only on the draw in which the tab goes from hidden to shown. Without this the lines
    // below would send the table back to the race weekend's round on every frame, and the player
    // could not look at another one.
    const bool scoresOpened = view.scoresBlock && !m_scoresTabShown;
    m_scoresTabShown = view.scoresBlock;
    HpShow(m_scoresBlock, view.scoresBlock);
    // The scores tab just opened: the table's tabs again, on the round the race weekend shows.
    if (scoresOpened && m_scoreboardTable != nullptr) {
        m_scoreboardTable->RefreshTabsAnimatorsStates();
        if (view.scoreboardRound) m_scoreboardTable->SwitchToRoundTab(static_cast<ERaceWeekendRoundType>(*view.scoreboardRound));
    }
    // The scores button is the one that disappears when there are two tabs; the other two keep
    // their places and their meaning.
    HpShowButton(m_tabButtons[0], view.tabCount == 3);
    HpShowButton(m_clubLogButton, view.clubMemberInfo && !view.clubLog);
    HpSetText(m_currentFlags, view.currentFlags);
    HpSetText(m_highestFlags, view.highestFlags);
    HpSetText(m_scoreboardLine, view.scoreboardRound ? std::to_string(m_scoreboardRounds) + " rounds, round tab " +
                                                            std::to_string(*view.scoreboardRound)
                                                      : std::to_string(m_scoreboardRounds) + " rounds");
    // The medal widgets: made under the list as needed, the first as many as medals shown.
    if (m_medalsBlock != nullptr) {
        // Widgets are made until there are enough and are then kept, so stepping to a player with
        // fewer medals hides some and stepping back reuses them. Six stand in a row: number 0 goes
        // to 0.04 across and 0.78 up, number 7 is second in the second row, at 0.20 and 0.58.
        while (static_cast<int32_t>(m_medalWidgets.size()) < view.medalWidgets) {
            const auto i = static_cast<float>(m_medalWidgets.size());
            kiln::GameObject& box = template_boxes::Box(*m_medalsBlock, "Medal" + std::to_string(m_medalWidgets.size()),
                                                        {0.04f + 0.16f * std::fmod(i, 6.0f), 0.78f - 0.2f * std::floor(i / 6.0f), 0.14f, 0.18f});
            auto& group = box.AddComponent<MedalUIGroup>();
            group.m_medalImage = kiln::Ref<kiln::Image>(template_boxes::Panel(box, "MedalImage", {0.0f, 0.25f, 1.0f, 0.75f}, {0.85f, 0.65f, 0.15f, 1.0f})
                                                            .GetComponent<kiln::Image>());
            group.m_medalFlagImage = kiln::Ref<kiln::Image>(template_boxes::Panel(box, "FlagImage", {0.2f, 0.0f, 0.6f, 0.22f}, kiln::Color::White())
                                                                .GetComponent<kiln::Image>());
            // The widget begins with empty sprite names, so the comparison in the loop below finds
            // a difference as soon as a medal brings an icon.
            group.SetupMedal("", "");
            m_medalWidgets.push_back(&group);
        }
    }
    // Each medal's sprite comes from the medals palette and its flag from the grand prix's
    // theme (the medal's icon); the program composes no medals palette, so the medal image keeps
    // the template's look.
    for (std::size_t i = 0; i < m_medalWidgets.size(); ++i) {
        // Widgets past the number of medals are left over from another player and are hidden, not
        // destroyed.
        const bool shown = i < view.medals.size();
        m_medalWidgets[i]->GetGameObject().SetActive(shown);
        if (!shown) continue;
        const ProfileMedal& medal = view.medals[i];
        // Set up again only when the flag differs from the one shown or a medal sprite is still
        // set. On an unchanged frame this leaves the widget alone and no sprite is looked up.
        if (m_medalWidgets[i]->FlagSprite() != medal.icon || !m_medalWidgets[i]->MedalSprite().empty()) m_medalWidgets[i]->SetupMedal("", medal.icon);
    }
    // The car: the icon alone, or the base sprite through this popup's own copy of the material.
    if (m_carImage == nullptr || !view.car) return;
    const ProfileCarPicture& car = *view.car;
    kiln::Engine& engine = GetEngine();
    // An empty path and an asset that cannot be loaded both give a null sprite, and the image is
    // then set to show none.
    const auto sprite = [&engine](const std::string& path) -> std::shared_ptr<kiln::Sprite> {
        const auto asset = path.empty() ? nullptr : engine.GetResources().Load<SpriteAsset>(path);
        return asset ? asset->GetSprite() : nullptr;
    };
    m_carImage->SetSprite(sprite(car.sprite));
    if (!car.tinted) {
        m_carImage->SetMaterial(nullptr);
        return;
    }
    // The material is copied once, before any colour is written. The image may share its material
    // with others, and tinting the shared one would recolour them as well. The flag keeps later
    // draws from copying the copy again.
    if (!m_initialisedMaterial) {
        const auto& shared = m_carImage->GetMaterial();
        m_carImage->SetMaterial(std::make_shared<kiln::Material>(shared ? *shared : kiln::Material()));
        m_initialisedMaterial = true;
    }
    const auto& material = m_carImage->GetMaterial();
    if (!material) return;
    // Takes the colour apart from the highest byte down: 0x336699FF gives 0x33 red, 0x66 green,
    // 0x99 blue and 0xFF alpha. The cast to eight bits drops whatever stands above the wanted
    // byte.
    const auto tint = [](uint32_t rgba) {
        return kiln::ToColor(kiln::Color32{static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                                           static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)});
    };
    // An empty path sets no mask, which also clears the mask of the livery drawn before it.
    material->SetTexture("_MaskTex", car.maskTexture.empty() ? nullptr : engine.GetResources().Load<kiln::Texture2D>(car.maskTexture));
    material->SetColor("_PrimaryColorTint", tint(car.primary));
    material->SetColor("_SecondaryColorTint", tint(car.secondary));
    material->SetColor("_TertiaryColorTint", tint(car.tertiary));
    // The material was changed in place and the image still holds the same object, so it has to be
    // told that its material needs applying again.
    m_carImage->SetMaterialDirty();
}

// ---- the social-login popup ----

UIClubChangeMemberRolePopup::UIClubChangeMemberRolePopup(const UIClubChangeMemberRolePopup& other)
    : QuarnPopupBase(other),
      m_action(other.m_action),
      m_confirmationMessage(other.m_confirmationMessage),
      m_memberBeingChangedInfoWidget(other.m_memberBeingChangedInfoWidget),
      m_memberMakingChangesInfoWidget(other.m_memberMakingChangesInfoWidget),
      m_confirmButton(other.m_confirmButton),
      m_cancelButton(other.m_cancelButton) {}

UIClubChangeMemberRolePopup::~UIClubChangeMemberRolePopup() = default;

// Redirects the message, the two member blocks and the buttons to this copy. The action is a plain
// value and needs no redirecting.
void UIClubChangeMemberRolePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_confirmationMessage);
    remap(m_memberBeingChangedInfoWidget);
    remap(m_memberMakingChangesInfoWidget);
    remap(m_confirmButton);
    remap(m_cancelButton);
}

void UIClubChangeMemberRolePopup::Awake() {
    // The press goes to ConfirmRoleChange, which reads the action at that moment. All four
    // confirmation assets therefore share this binding and differ only in their designer data.
    HpBind(m_confirmButton, [this] { ConfirmRoleChange(); });
    HpBind(m_cancelButton, [this] { Close(); });
    QuarnPopupBase::Awake();
}

void UIClubChangeMemberRolePopup::OnDataReceived(const std::shared_ptr<UIClubChangeMemberRolePopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    // One confirmation per opening: a kick's answer of an earlier opening ends with it.
    m_popup = std::make_unique<clubs_ui::ClubChangeMemberRolePopup>(
        MakeGameClubUiServices(), dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager()), data ? data->m_clubMember : nullptr,
        data ? data->m_locKey : std::string());
}

void UIClubChangeMemberRolePopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    if (!m_popup) return;
    // The behaviour settles the message and the two members as it comes in, so it has to run
    // before they are read below. With no payload there is no behaviour and the popup keeps its
    // template look.
    m_popup->TransitionIn();
    const clubs_ui::LocText& message = m_popup->ConfirmationMessage();
    HpSetText(m_confirmationMessage, Game::Localise(std::string_view(message.key), message.args));
    const QZ::Clubs::QZClubManager* clubs = HpClubs();
    // The club may be unknown, as when the player has none; the pointer is then null and the
    // member blocks get an empty badge and an empty club name. It is borrowed from the user's club
    // and used only within this method.
    const QZClubModel* club = clubs != nullptr && clubs->UserClub() ? clubs->UserClub()->Club.get() : nullptr;
    // Serves both member blocks. A member the behaviour could not find hides its block, so no
    // stale or template text remains, and a known one is drawn from a fresh profile built of the
    // member and the club.
    const auto show = [club](ClubMemberInfoWidget* widget, const std::shared_ptr<QZClubMemberModel>& member) {
        if (widget == nullptr) return;
        widget->GetGameObject().SetActive(member != nullptr);
        if (member) widget->Refresh(PlayerProfileData(*member, club ? club->ClubBadge : QZ::Clubs::QZClubBadge{}, club ? club->Name.value_or("") : ""));
    };
    show(m_memberBeingChangedInfoWidget, m_popup->MemberBeingChanged());
    show(m_memberMakingChangesInfoWidget, m_popup->MemberMakingChanges());
}

void UIClubChangeMemberRolePopup::ConfirmRoleChange() {
    if (!m_popup) return;
    // Several popup names share this class, so the name is taken from the instance and not written
    // as a constant. The behaviour receives it as text along with the chosen change.
    const std::string own(UIEnumName(PopupName()));
    switch (m_action) {
        case Action::Kick: m_popup->KickMember(own); break;
        case Action::Promote: m_popup->PromoteMember(own); break;
        // There is no case for a new president: that confirmation is built with the Promote
        // action.
        case Action::Demote: m_popup->DemoteMember(own); break;
    }
}

UISocialLoginPopup::UISocialLoginPopup(const UISocialLoginPopup& other)
    : QuarnPopupBase<QuarnPopupData>(other),
      m_userName(other.m_userName),
      m_flags(other.m_flags),
      m_softCurrency(other.m_softCurrency),
      m_premiumCurrency(other.m_premiumCurrency),
      m_connectButton(other.m_connectButton),
      m_collectButton(other.m_collectButton),
      m_cancelButton(other.m_cancelButton),
      m_recoverButton(other.m_recoverButton) {}

UISocialLoginPopup::~UISocialLoginPopup() = default;

// Redirects the copied labels and buttons before Awake binds them; bound earlier, the handlers
// would sit on the template's buttons.
void UISocialLoginPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_userName);
    remap(m_flags);
    remap(m_softCurrency);
    remap(m_premiumCurrency);
    remap(m_connectButton);
    remap(m_collectButton);
    remap(m_cancelButton);
    remap(m_recoverButton);
}

void UISocialLoginPopup::Awake() {
    SocialLoginPopup::Services s;
    // The behaviour names its state by animator trigger, and this callback also shows the controls
    // that belong to it. "Login" leaves the connect button, "Success" the collect button, and
    // "Conflict" the recover and cancel pair. Any other trigger hides all four, since each
    // visibility is a comparison with one name.
    s.FireTrigger = [this](const std::string& trigger) {
        if (QuarnAnimatedUI* animator = AnimManager()) animator->SetTrigger(std::string_view(trigger));
        // The plain template shows each state's controls itself.
        HpShowButton(m_connectButton, trigger == "Login");
        HpShowButton(m_collectButton, trigger == "Success");
        HpShowButton(m_recoverButton, trigger == "Conflict");
        HpShowButton(m_cancelButton, trigger == "Conflict");
    };
    // The names go in as they are and the three amounts with their thousands separated. It is
    // called with the account whose summary the behaviour wants seen, which need not be the one on
    // this device.
    s.ShowSummary = [this](const SocialLoginPopup::UserInfo& info) {
        HpSetText(m_userName, info.socialName);
        HpSetText(m_flags, HpThousands(info.flags));
        HpSetText(m_softCurrency, HpThousands(info.softCurrency));
        HpSetText(m_premiumCurrency, HpThousands(info.hardCurrency));
    };
    // The player's own side of the summary. Name and balances come from two sources, and one that
    // is missing leaves its fields at their defaults.
    s.OwnSummary = [] {
        SocialLoginPopup::UserInfo info;
        if (const auto profile = Game::PlayerProfile()) info.socialName = profile->UserName();
        if (const SessionState* session = Game::BackendSessionState()) {
            info.flags = session->GetTotalFlags();
            info.softCurrency = session->SoftCurrency;
            info.hardCurrency = session->PremiumCurrency;
        }
        return info;
    };
    s.StartSocialNetworkLink = [] {
        if (AccountLinker* linker = HpLinker()) linker->StartAssociateWithUI(AccountLinker::Provider::k_eFacebook);
    };
    s.ClosePopup = [this] { Close(); };
    s.OpenLoginCrate = [](const std::vector<std::shared_ptr<RewardDataDTO>>& rewards) {
        auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager());
        // The rewards to show come with the call, from the server. The local crate is needed for
        // its id alone, so without an epic crate to take it from nothing is opened.
        const std::shared_ptr<Crate> crate = crates != nullptr ? crates->GetCrate(CrateType::Epic, 0) : nullptr;
        if (crate == nullptr) return;
        // Marks the change with its origin, so that what the player receives here is recorded as
        // coming from the social association.
        auto context = ChangeContext::Builder().WithSource("SocialAssociate").WithSourceInfo("SocialAssociate").Build();
        crates->OpenCrateRewardsFromServerResponse(crate->GUID(), base::WireRecordArray<RewardDataDTO>(rewards), std::nullopt,
                                                   std::move(context), std::string(), {});
    };
    s.OpenLoadingPopup = [] { HpLoading(true); };
    // Two ids are offered side by side: this one from the local save and the next from the
    // backend's login. They are separate questions because a recovered account is one where the
    // two no longer name the same player.
    s.LocalPlayerId = [] {
        const Save* save = HpSave();
        return save != nullptr ? save->m_quarnId : std::string();
    };
    s.LoginUserId = [] {
        const QuarnBackend* backend = HpBackend();
        return backend != nullptr ? backend->UserId() : std::string();
    };
    s.TakeOverConflictedAccount = [](const std::string& token) {
        if (AccountLinker* linker = HpLinker()) linker->AssociateWithTokenCurrentConflict(token);
    };
    s.AccountRecovered = [](const std::string& local, const std::string& recovered) {
        QZLogUtil::Log(SocialLoginPopup::k_logSectionName, "Account recovered: " + local + " -> " + recovered);
    };
    s.ClearData = [] { Game::ClearData(false); };
    s.Restart = [] { Game::Restart(); };
    m_popup = std::make_unique<SocialLoginPopup>(std::move(s));
    HpBind(m_connectButton, [this] { m_popup->ConnectToFacebook(); });
    HpBind(m_collectButton, [this] { m_popup->CollectLoginCrate(); });
    HpBind(m_cancelButton, [this] { m_popup->ConflictResolveCancelLogin(); });
    HpBind(m_recoverButton, [this] { m_popup->ConflictResolveRecover(); });
    QuarnScreenBase::Awake();
}

void UISocialLoginPopup::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    // A payload of another type leaves the behaviour as it was. The popup is then shown with its
    // earlier state.
    if (const auto* data = std::any_cast<SocialLoginPopupData>(&payload)) m_popup->OnDataReceived(*data);
}

void UISocialLoginPopup::OnBackButton() {
    // The behaviour is asked first and may keep the popup open; the ordinary closing follows only
    // when it agrees.
    if (m_popup->OnBackButton()) QuarnScreenBase::OnBackButton();
}

// ---- the account-deletion popup ----

UIAccountDeletionPopup::UIAccountDeletionPopup(const UIAccountDeletionPopup& other)
    : QuarnPopupBase<QuarnPopupData>(other),
      m_codeDigits(other.m_codeDigits),
      m_warningYesButton(other.m_warningYesButton),
      m_confirmButton(other.m_confirmButton),
      m_keyboardButton(other.m_keyboardButton),
      m_dataDeletionButton(other.m_dataDeletionButton),
      m_restartButton(other.m_restartButton),
      m_appleSignInText(other.m_appleSignInText),
      m_dataDeletionFormUrl(other.m_dataDeletionFormUrl) {}

UIAccountDeletionPopup::~UIAccountDeletionPopup() = default;

// The digit labels are redirected in the order they were made, which is the order in which Draw
// writes the code into them.
void UIAccountDeletionPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    for (QuarnText*& digit : m_codeDigits) remap(digit);
    for (kiln::Button** button : {&m_warningYesButton, &m_confirmButton, &m_keyboardButton, &m_dataDeletionButton, &m_restartButton}) {
        remap(*button);
    }
    remap(m_appleSignInText);
}

void UIAccountDeletionPopup::Awake() {
    std::random_device device;
    // The generator is a member because the flow is handed it and draws its verification code from
    // it. It is seeded from the system's random device once per popup, so two openings of a popup
    // continue one sequence.
    m_random.seed(device());
    m_deletions = std::make_unique<AccountDeletionNetworkHandler>();
    AccountDeletionFlow::Services s;
    s.IsAssociatedWithApple = [] {
        const QuarnBackend* backend = HpBackend();
        return backend != nullptr && backend->CheckAssociation(QuarnSocial::ESocialProvider::k_eApple);
    };
    s.OpenLoadingPopup = [] { HpLoading(true); };
    s.CloseLoadingPopup = [] { HpLoading(false); };
    s.ClosePopup = [this] { Close(); };
    // The marker belongs to the game and not to the popup, so other parts can see that a deletion
    // is running even when the popup is gone.
    s.SetAccountDeletionInProgress = [](bool inProgress) { Game::AccountDeletionInProgress = inProgress; };
    // The network handler adds its own calls to the same set of callbacks. This has to happen
    // before the set is moved into the flow further down, and the handler stays a member because
    // those calls lead back to it.
    m_deletions->BindTo(s);
    s.CopyQuarnId = [](const std::string& id) { HomePlatformCalls::Get().clipboard.push_back(id); };
    s.LogAccountDeleted = [](const std::string& id) { QZLogUtil::Log(AccountDeletionNetworkHandler::k_logSection, "Account deleted: " + id); };
    s.AbandonAllRequests = [] {
        if (QuarnBackend* backend = HpBackend()) backend->AbandonAllRequests(false);
    };
    s.WipeDeletedAccount = [] {
        // The cleaning is left to the game's error handler. Both it and the game may be missing,
        // and the step is then passed over.
        if (Game* game = Game::Instance(); game != nullptr && game->ErrorHandler() != nullptr) game->ErrorHandler()->WipeDeletedAccount();
    };
    s.RestartAfterDeletion = [] { Game::Restart(); };
    s.RestartSession = [] { Game::Restart(); };
    s.OpenBrowser = HpOpenBrowser;
    // The privacy portal's form is a deployment setting (data/client/game.json "links").
    if (m_dataDeletionFormUrl.empty()) m_dataDeletionFormUrl = Game::Setup().designers.links.dataDeletionFormURL;
    // The flow gets the services, the recorded number pads, the generator, the code's length and
    // the form's address. The length is the number of digit labels in the template, so the code
    // always fits the labels. An address set on the template is kept; the deployment's address
    // fills in only an empty one.
    m_flow = std::make_unique<AccountDeletionFlow>(std::move(s), HomePlatformCalls::Get().numberPads, m_random,
                                                   static_cast<int32_t>(m_codeDigits.size()), m_dataDeletionFormUrl);
    // The same wrapper as in the profile popup: run one step of the flow, then draw, so that a
    // press shows its effect at once.
    const auto act = [this](void (AccountDeletionFlow::*step)()) {
        return [this, step] {
            (m_flow.get()->*step)();
            Draw();
        };
    };
    HpBind(m_warningYesButton, act(&AccountDeletionFlow::OnWarningPromptYesButtonPressed));
    HpBind(m_keyboardButton, act(&AccountDeletionFlow::OpenKeyboard));
    HpBind(m_confirmButton, act(&AccountDeletionFlow::OnDeleteAccountConfirmButtonPressed));
    HpBind(m_dataDeletionButton, act(&AccountDeletionFlow::OnRequestDataDeletionButtonPressed));
    HpBind(m_restartButton, act(&AccountDeletionFlow::OnRestartButtonPressed));
    QuarnScreenBase::Awake();
}

void UIAccountDeletionPopup::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // The flow starts over first, and the animator is then sent back to its first look, so Draw
    // shows the fresh state and not the last opening's.
    m_flow->OnWillTransitionIn();
    if (QuarnAnimatedUI* animator = AnimManager()) animator->SetTrigger("Reset");
    Draw();
}

void UIAccountDeletionPopup::OnWillTransitionOut() {
    QuarnScreenBase::OnWillTransitionOut();
    m_flow->OnWillTransitionOut();
    // A trigger that the animator has not used yet would remain set. It is taken back here, so it
    // cannot fire at an unexpected moment of a later showing.
    if (QuarnAnimatedUI* animator = AnimManager()) animator->ResetTrigger("Reset");
}

void UIAccountDeletionPopup::Update() {
    // Nothing runs while the popup is closed. While it is open the flow is stepped before the
    // drawing, so what it finds in this frame is also shown in this frame.
    if (!IsOpen()) return;
    m_flow->Update();
    Draw();
}

void UIAccountDeletionPopup::Draw() {
    const std::string& code = m_flow->VerificationString();
    // Each label shows one character and the rest are emptied. With the code "42" and four labels
    // they read 4, 2, empty, empty, so digits that were deleted vanish as well.
    for (std::size_t i = 0; i < m_codeDigits.size(); ++i) HpSetText(m_codeDigits[i], i < code.size() ? code.substr(i, 1) : std::string());
    if (QuarnAnimatedUI* animator = AnimManager()) {
        animator->SetBool("Confirmed", m_flow->Confirmed());
        animator->SetBool("Verified", m_flow->Verified());
    }
    if (m_confirmButton != nullptr) m_confirmButton->SetInteractable(m_flow->ConfirmButtonInteractable());
    HpShow(m_appleSignInText, m_flow->AppleNoteVisible());
}

void UIHomeRateTheGamePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    // The base class redirects what it declares, and the three pointers added by this class
    // follow.
    UIRateTheGamePopup::RemapReferences(remap);
    remap(m_title);
    remap(m_rateButton);
    remap(m_closeButton);
}

void UIHomeRateTheGamePopup::OnWillTransitionIn() {
    UIRateTheGamePopup::OnWillTransitionIn();
    HpSetText(m_title, QuarnText::Localise(std::string_view("RATE_POPUP_TITLE")));
}

void UIHomeRateTheGamePopup::Awake() {
    UIRateTheGamePopup::Awake();
    // The services are filled after the base class has woken. With no rating row the reward reads
    // as unclaimed, and asking for a review or claiming the reward does nothing.
    m_services.hasClaimedRatingReward = [] {
        support::AppRating* rating = HpRating();
        return rating != nullptr && rating->HasClaimedRatingReward();
    };
    m_services.askForReview = [] {
        if (support::AppRating* rating = HpRating()) rating->AskForReview();
    };
    m_services.claimReward = [](const std::string& actionDone) {
        if (support::AppRating* rating = HpRating()) rating->ClaimReward(actionDone);
    };
    HpBind(m_rateButton, [this] { OpenRatePopup(); });
    HpBind(m_closeButton, [this] { Dismiss(); });
}

void UIHomeNewContentPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    UINewContentPopup::RemapReferences(remap);
    remap(m_restartButton);
}

void UIHomeNewContentPopup::Awake() {
    // The base popup holds the restart itself; this class only owns the button and ties it to the
    // base's action.
    UINewContentPopup::Awake();
    HpBind(m_restartButton, [this] { PressRestart(); });
}

// ---- the name popup ----

UIEditPlayerNamePopup::UIEditPlayerNamePopup(const UIEditPlayerNamePopup& other)
    : QuarnPopupBase(other),
      m_headerText(other.m_headerText),
      m_inputText(other.m_inputText),
      m_enterNameWarningText(other.m_enterNameWarningText),
      m_tryAgainDescriptionText(other.m_tryAgainDescriptionText),
      m_nameToConfirm(other.m_nameToConfirm),
      m_freeChangeConfirmationMessage(other.m_freeChangeConfirmationMessage),
      m_spinner(other.m_spinner),
      m_enterNameButton(other.m_enterNameButton),
      m_tryAgainButton(other.m_tryAgainButton),
      m_confirmNameButtonParent(other.m_confirmNameButtonParent),
      m_confirmNameButtonPaid(other.m_confirmNameButtonPaid),
      m_confirmNameButtonPaidText(other.m_confirmNameButtonPaidText),
      m_confirmNameButtonFree(other.m_confirmNameButtonFree),
      m_continueButton(other.m_continueButton),
      m_closeButton(other.m_closeButton) {}

UIEditPlayerNamePopup::~UIEditPlayerNamePopup() = default;

void UIEditPlayerNamePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_headerText);
    remap(m_inputText);
    remap(m_enterNameWarningText);
    remap(m_tryAgainDescriptionText);
    remap(m_nameToConfirm);
    remap(m_freeChangeConfirmationMessage);
    remap(m_spinner);
    remap(m_enterNameButton);
    remap(m_tryAgainButton);
    remap(m_confirmNameButtonParent);
    remap(m_confirmNameButtonPaid);
    remap(m_confirmNameButtonPaidText);
    remap(m_confirmNameButtonFree);
    remap(m_continueButton);
    remap(m_closeButton);
}

void UIEditPlayerNamePopup::Awake() {
    // The name handler lives as long as the popup, while a new flow is made for each payload and
    // bound to it.
    m_names = std::make_unique<PlayerNameChangeNetworkHandler>();
    // The flow does not exist until a payload has come, so each press checks for it. That differs
    // from the popups whose behaviour is made in Awake.
    const auto act = [this](void (EditPlayerNameFlow::*step)()) {
        return [this, step] {
            if (!m_flow) return;
            (m_flow.get()->*step)();
            Draw();
        };
    };
    HpBind(m_enterNameButton, act(&EditPlayerNameFlow::SubmitNameForValidation));
    HpBind(m_tryAgainButton, act(&EditPlayerNameFlow::TryAgain));
    HpBind(m_confirmNameButtonPaid, act(&EditPlayerNameFlow::ConfirmNameChange));
    HpBind(m_confirmNameButtonFree, act(&EditPlayerNameFlow::ConfirmNameChange));
    HpBind(m_continueButton, [this] { Close(); });
    HpBind(m_closeButton, [this] { Close(); });
    QuarnPopupBase::Awake();
}

void UIEditPlayerNamePopup::OnDataReceived(const std::shared_ptr<UIEditPlayerNamePopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    // A copy of the remote settings as they are now. The limits and the fee are fixed for this
    // opening, so settings that arrive while the popup is open do not change the rules under the
    // player's hands.
    const QZRemoteConfig::GameRemoteConfigSave config = Game::RemoteConfig().Current();
    // A save that has not seen the server's name rules yet (its block holds zero lengths) uses the
    // configuration's defaults: with a maximum of 0 no name could ever be sent.
    const bool rulesKnown = config.NameChangeMaxLength > 0;
    m_minChars = rulesKnown ? config.NameChangeMinLength : QZRemoteConfig::k_nameChangeMinLengthDefaultValue;
    m_maxChars = rulesKnown ? config.NameChangeMaxLength : QZRemoteConfig::k_nameChangeMaxLengthDefaultValue;
    m_noticeFee = rulesKnown ? config.NameChangeFee : QZRemoteConfig::k_nameChangeFeeDefaultValue;
    EditPlayerNameFlow::Services s;
    // Connects the server's checks and the change request to the flow's callbacks. As with the
    // deletion popup, it comes before the callbacks are moved into the flow.
    m_names->BindTo(s);
    s.InGameCurrencyPurchasingEnabled = [] { return HpFlagOn(FeatureFlagKey::InGameCurrencyPurchasingEnabled); };
    s.ShowPurchasingUnavailable = [] {
        const Game* game = Game::Instance();
        if (GameNoticePopups* notices = game != nullptr ? game->Notices() : nullptr) notices->ShowPurchasingUnavailablePopup({});
    };
    // The player pays from the session's hard-currency balance (the server takes the fee); short
    // of it, the game's mini store for hard currency opens and the popup stays in its confirmation.
    s.ValidateCurrencyMiniStore = [](int32_t fee) {
        const store::StorePurchaseServices purchases = rows::StorePurchasesOfGame();
        // The flow asks this before a paid change. With a fee of 100 and a balance of 60 the mini
        // store opens for the missing amount and false is returned, so the flow sends no request;
        // with 100 or more it returns true and opens nothing.
        if (store::CurrencyValidationHandler(purchases.balance).IsAffordable(store::QZCurrencyType::HardCurrency, fee)) return true;
        store::MiniStoreTriggerInfo trigger;
        trigger.itemType = "NameChange";
        trigger.itemName = "NameChange";
        trigger.itemAmount = 1;
        trigger.currencyAmount = fee;
        trigger.currency = store::QZCurrencyType::HardCurrency;
        if (purchases.openMiniStore) purchases.openMiniStore(trigger);
        return false;
    };
    // Without a save the free change counts as unused, which agrees with what Draw assumes for its
    // labels. The two have to agree, or the text would promise a price other than the one the flow
    // uses.
    s.HasUsedFreeNameChange = [] {
        const Save* save = HpSave();
        return save != nullptr && save->m_hasUsedFreeNameChange;
    };
    s.MarkFreeNameChangeUsedAndSave = [] {
        if (Save* save = HpSave()) {
            // Set in memory first and then queued for writing, so the flow sees the change as used
            // from the very next question on, without waiting for the disk.
            save->m_hasUsedFreeNameChange = true;
            HpWriteSave();
        }
    };
    s.LogError = [](const std::string& line) { QZLogUtil::LogError("UIEditPlayerNamePopup", line); };
    s.Log = [](const std::string& line) { QZLogUtil::Log("UIEditPlayerNamePopup", line); };
    // A new flow per payload means that no state, typed text or pending answer of an earlier
    // opening carries over into this one.
    m_flow = std::make_unique<EditPlayerNameFlow>(std::move(s), m_minChars, m_maxChars);
    m_flow->Open(data ? data->playerName : std::string());
}

void UIEditPlayerNamePopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    // The flow is opened again with the same name, so the popup starts at the entry state also
    // when it is shown once more without a new payload.
    if (m_flow && HasData()) m_flow->Open(Data()->playerName);
    // Draw redraws the headers and buttons only when the state differs from the one drawn last.
    // Setting that to Finished, which is not where a freshly opened flow stands, makes the Draw on
    // the next line do its full work.
    m_drawnState = EditPlayerNameFlow::State::Finished;
    Draw();
}

void UIEditPlayerNamePopup::OnWillTransitionOut() {
    QuarnPopupBase::OnWillTransitionOut();
    if (m_flow) m_flow->Close();
}

// Adds typed characters to the name as a keyboard would, one at a time. The length is counted in
// UTF-16 units, so a character outside the basic plane counts as two. With a limit of 3 and "ab"
// entered, typing "cd" keeps the c and stops before the d. A limit of 0 or less means no limit
// here.
void UIEditPlayerNamePopup::TypeText(const std::u16string& typed) {
    if (!m_flow) return;
    std::u16string text = base::ToUtf16(m_flow->Input());
    for (char16_t c : typed) {
        if (m_maxChars > 0 && static_cast<int32_t>(text.size()) >= m_maxChars) break;
        // The filter returns 0 for a character it refuses, and that one is skipped while the rest
        // go on. Refused characters use up none of the length.
        if (const char16_t kept = EditPlayerNameFlow::FilterInput(c); kept != 0) text.push_back(kept);
    }
    m_flow->SetInput(base::ToUtf8(text));
    Draw();
}

void UIEditPlayerNamePopup::Update() {
    // The server's answers arrive on a later frame.
    if (IsOpen()) Draw();
}

void UIEditPlayerNamePopup::Draw() {
    if (!m_flow) return;
    using State = EditPlayerNameFlow::State;
    const State state = m_flow->CurrentState();
    // Read from the save at each draw and not kept, since a finished change may have used up the
    // free one while the popup is open.
    const bool freeUnused = !(m_flow && HpSave() != nullptr && HpSave()->m_hasUsedFreeNameChange);
    // The entered text and the enter button follow the flow on every draw. Everything after the
    // state comparison is done only when the state changes, because a trigger set on each frame
    // would start its animation again and again.
    HpSetText(m_inputText, m_flow->Input());
    if (m_enterNameButton != nullptr) m_enterNameButton->SetInteractable(m_flow->ValidateForm());
    if (state == m_drawnState) return;
    m_drawnState = state;
    struct Look {
        const char* header;
        const char* trigger;
    };
    // The state's number is the index into this table, so the rows have to stand in the order of
    // the State enumeration: entering, validating, trying again, confirming, finished. A state
    // added to the enumeration needs a row here, or the lookup would read past the end.
    static constexpr Look kLooks[] = {{"NAME_CHANGE_ENTER_NAME", "EnterName"}, {"NAME_CHANGE_VALIDATING", "Spinner"},
                                      {"NAME_CHANGE_INVALID_NAME", "TryAgain"}, {"ARE_YOU_SURE", "ConfirmName"},
                                      {"NAME_CHANGE_CONFIRMED", "ConfirmName"}};
    const Look& look = kLooks[static_cast<std::size_t>(state)];
    HpSetText(m_headerText, QuarnText::Localise(std::string_view(look.header)));
    if (QuarnAnimatedUI* animator = AnimManager()) animator->SetTrigger(std::string_view(look.trigger));
    // The plain template shows each state's controls itself.
    HpShow(m_enterNameButton != nullptr ? &m_enterNameButton->GetGameObject() : nullptr, state == State::EnterNewName);
    HpShow(m_enterNameWarningText != nullptr ? &m_enterNameWarningText->GetGameObject() : nullptr, state == State::EnterNewName);
    HpShow(m_spinner, state == State::Validating);
    HpShowButton(m_tryAgainButton, state == State::TryAgain);
    HpShow(m_tryAgainDescriptionText != nullptr ? &m_tryAgainDescriptionText->GetGameObject() : nullptr, state == State::TryAgain);
    HpShow(m_nameToConfirm != nullptr ? &m_nameToConfirm->GetGameObject() : nullptr, state == State::Confirmation);
    // The parent holds both confirm buttons and appears for the confirmation state; which of the
    // two it contains visibly is settled in the switch below. The free-change message joins it
    // only while the free change has not been used.
    HpShow(m_confirmNameButtonParent, state == State::Confirmation);
    HpShow(m_freeChangeConfirmationMessage, state == State::Confirmation && freeUnused);
    HpShowButton(m_continueButton, state == State::Finished);
    switch (state) {
        case State::EnterNewName:
            // Both texts are given the fee as their argument. Whether it appears depends on the
            // text behind the key.
            HpSetText(m_enterNameWarningText, QuarnText::Localise(std::string_view(freeUnused ? "NAME_CHANGE_WARNING_FREE" : "NAME_CHANGE_WARNING_PAID"),
                                                                  std::to_string(m_noticeFee)));
            break;
        case State::TryAgain:
            HpSetText(m_tryAgainDescriptionText, QuarnText::Localise(std::string_view(m_flow->TryAgainDescription())));
            break;
        case State::Confirmation: {
            HpSetText(m_nameToConfirm, m_flow->Input());
            // The flow's own fee decides, not the configured one shown in the warning: 1 or more
            // shows the paid button, 0 the free one. Both are set every time, since the earlier
            // confirmation may have shown the other.
            const bool paid = m_flow->Fee() >= 1;
            HpShowButton(m_confirmNameButtonPaid, paid);
            HpShowButton(m_confirmNameButtonFree, !paid);
            HpSetText(m_confirmNameButtonPaidText, QuarnText::Localise(std::string_view("CONFIRM_BUCKS_FEE"), std::to_string(m_flow->Fee())));
            break;
        }
        default:
            break;
    }
}

// ---- the what's-new narrator ----

void UIHomeWhatsNewNarratorPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<QuarnPopupData>::RemapReferences(remap);
    remap(m_text);
    remap(m_closeButton);
}

void UIHomeWhatsNewNarratorPopup::Awake() {
    QuarnPopupBase<QuarnPopupData>::Awake();
    HpBind(m_closeButton, [this] { OnClick(); });
}

void UIHomeWhatsNewNarratorPopup::OnClick() {
    // A second tap while the popup is already leaving is ignored; otherwise it would open the info
    // pages a second time.
    if (!IsOpen()) return;
    // The narrator may stand alone: with None as the following popup the tap only closes it.
    // Otherwise the pages are asked for first and the narrator closes after that, so the pages are
    // already on their way when it goes.
    if (m_data.InfoPagesPopup != PopupNames::None) {
        WhatsNewPagesPopupData pages;
        pages.AnalyticsType = m_data.WhatsNewFTUEAnalyticsType;
        pages.OpenedFromSettingsWhatsNewButton = false;
        // The action to run after the pages is passed on to them, since the narrator will be gone
        // by the time they close. The narrator's own follow-up is a different one and runs in
        // OnHasTransitionedOut.
        pages.OnHasTransitionedOut = m_data.OnInfoPagesPopupTransitionedOut;
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                         EventParameter(EventParameterArray{EventParameter(m_data.InfoPagesPopup), EventParameter(std::move(pages))}));
    }
    Close();
}

void UIHomeWhatsNewNarratorPopup::RefreshContent(const EventParameter& payload) {
    QuarnPopupBase<QuarnPopupData>::RefreshContent(payload);
    const auto* data = std::any_cast<WhatsNewNadiraPopupData>(&payload);
    if (data == nullptr) return;
    // The whole payload is copied, callbacks included, because it is still needed at the tap and
    // after the closing, long after this call has returned.
    m_data = *data;
    HpSetText(m_text, m_data.TextLocKey.empty() ? std::string() : QuarnText::Localise(std::string_view(m_data.TextLocKey)));
    // Runs with each payload received, so a narrator opened again reports again.
    if (m_data.AnalyticsCallback) m_data.AnalyticsCallback();
}

void UIHomeWhatsNewNarratorPopup::OnHasTransitionedOut() {
    QuarnPopupBase<QuarnPopupData>::OnHasTransitionedOut();
    // Taken first: the action may open this popup again with a new payload.
    auto next = std::move(m_data.OnTransitionOut);
    // A moved-from function is left in an unspecified state, so it is emptied by hand. That also
    // makes sure the action runs once per payload: a later closing without new data finds nothing
    // to run.
    m_data.OnTransitionOut = nullptr;
    if (next) next();
}

// ---- the game-mode screen ----

void UIHomeGameModeScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_raceWeekendPanel);
    remap(m_featureRacesPanel);
    remap(m_spinnersPanel);
    remap(m_backButton);
    remap(m_duelButton);
    remap(m_easyMatchButton);
    remap(m_featureRacesButton);
    remap(m_spinnersButton);
    remap(m_raceWeekendButton);
    remap(m_raceWeekendTile);
    remap(m_animator);
}

void UIHomeGameModeScreen::Awake() {
    QuarnScreenBase::Awake();
    // Goes to the home screen by name instead of stepping back, so the button leads to the same
    // place whichever screen came before.
    HpBind(m_backButton, [] { QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen); });
    HpBind(m_duelButton, [this] { SelectGameMode_Duel(); });
    HpBind(m_easyMatchButton, [this] { SelectGameMode_EasyMatch(); });
    HpBind(m_featureRacesButton, [this] { SelectGameMode_FeatureRaces(); });
    HpBind(m_spinnersButton, [this] { SelectGameMode_Spinners(); });
    HpBind(m_raceWeekendButton, [this] { SelectGameMode_RaceWeekend(); });
}

namespace {

// Finds the concrete manager behind the game's interface; without one the mode cannot be switched,
// and the mode buttons go on to their screens all the same.
QZSimulation::MatchMakingManager* HpMatchMaking() {
    return dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
}

void HpSwitchMatchMaking(QZSimulation::MatchMakingManager::Mode mode) {
    if (QZSimulation::MatchMakingManager* manager = HpMatchMaking()) manager->SwitchMode(mode);
}

// The feature races are offered with their flag on and at least one race set up.
bool HpFeatureRacesEnabled() {
    const auto* races = dynamic_cast<const FeatureRacesDataManager*>(Game::FeatureRacesDataManager());
    return races != nullptr && races->IsFeatureEnabled();
}

}  // namespace

// Collects the facts that decide which panels appear, read anew at each call. A manager that is
// missing leaves its facts false, so its panel is treated as not available. The decision itself is
// made by DecideGameModePanels, which sees nothing but this structure.
GameModePanelsInputs UIHomeGameModeScreen::CurrentInputs() {
    GameModePanelsInputs in;
    IFTUEManager* ftue = Game::Setup().ftue ? Game::Setup().ftue() : nullptr;
    in.FtueInProgress = ftue != nullptr && ftue->IsFTUEInProgress();
    if (const auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager())) {
        in.RaceWeekendActive = weekends->IsRaceWeekendActive();
        in.RaceWeekendScheduled = weekends->HasRaceWeekendScheduled();
    }
    in.FeatureRacesEnabled = HpFeatureRacesEnabled();
    in.SpinnersEnabled = HpFlagOn(FeatureFlagKey::SpinnersEnabled);
    return in;
}

void UIHomeGameModeScreen::SetupTransitionState(bool seriesScreen) {
    // True turns the panels' movement towards the series screen and false back to the ordinary
    // one. It has to be set before the screen change it is meant for.
    if (m_animator != nullptr) m_animator->SetBool("Series", seriesScreen);
}

void UIHomeGameModeScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* previous = screens != nullptr ? screens->PreviousScreen() : nullptr;
    // A player coming back from the series screen sees the panels return from that side; from any
    // other screen, or with no earlier one, the ordinary movement is used.
    SetupTransitionState(previous != nullptr && previous->ScreenName() == ScreenNames::SeriesScreen);
    if (m_raceWeekendTile != nullptr) m_raceWeekendTile->OnWillTransitionIn();
    // The decision is kept in m_shown as well as applied, so it can be read back without looking
    // at the panels.
    m_shown = DecideGameModePanels(CurrentInputs());
    HpShow(m_raceWeekendPanel, m_shown.IsGPActive);
    HpShow(m_featureRacesPanel, m_shown.FeatureRacesPanel);
    HpShow(m_spinnersPanel, m_shown.SpinnersPanel);
    // While it shows, a race weekend's arrival or end decides the race weekend panel again (the
    // tile redraws itself but leaves whether it shows to this screen).
    SubscribeToEvent(EventRouter::Handler0([this] {
        m_shown = DecideGameModePanels(CurrentInputs());
        HpShow(m_raceWeekendPanel, m_shown.IsGPActive);
    }), QZEventCode::RaceWeekendStateChanged);
}

void UIHomeGameModeScreen::OnWillTransitionOut() {
    QuarnScreenBase::OnWillTransitionOut();
    if (m_raceWeekendTile != nullptr) m_raceWeekendTile->OnWillTransitionOut();
}

void UIHomeGameModeScreen::OnBackButton() {
    QuarnScreenBase::OnBackButton();
    // Leaving by the back button goes away from the series screen, so the direction set for it is
    // taken back.
    SetupTransitionState(false);
}

void UIHomeGameModeScreen::SelectGameMode_Duel() {
    // Duel and easy match both lead to the series screen, so the matchmaking mode set here is what
    // tells them apart later. It is switched before the screen change, so the next screen already
    // finds the right opponents' source: remote here, local for the easy match.
    HpSwitchMatchMaking(QZSimulation::MatchMakingManager::Mode::Remote);
    SetupTransitionState(true);
    EventRouter::Global().RouteEvent(MultiplayerEventCode::DuelsGameModeSelected);
    QuarnScreenManager::GoToScreen(ScreenNames::SeriesScreen);
}

void UIHomeGameModeScreen::SelectGameMode_EasyMatch() {
    if (Save* save = HpSave()) {
        // The first easy race counts as not started each time this mode is chosen. The save is
        // changed and queued before the screen changes.
        save->m_hasStartedFirstEasyRace = false;
        HpWriteSave();
    }
    HpSwitchMatchMaking(QZSimulation::MatchMakingManager::Mode::Local);
    SetupTransitionState(true);
    QuarnScreenManager::GoToScreen(ScreenNames::SeriesScreen);
}

void UIHomeGameModeScreen::SelectGameMode_Spinners() {
    SetupTransitionState(true);
    const auto* spinner = dynamic_cast<const store::SpinnerState*>(Game::SpinnerState());
    // A spin is available by time or by ticket, free or gold, and the server's clock decides about
    // the time. Without a spinner state there is none. The tap then leads to a popup saying so and
    // not to the spinner screen.
    const bool anySpin = spinner != nullptr &&
                         HasAnySpin(HomeSpinState{spinner->NextFreeSpinUse(), spinner->NumFreeSpinTickets,
                                                  spinner->NextGoldSpinUse(), spinner->NumGoldSpinTickets},
                                    Game::ServerTime());
    if (anySpin) {
        QuarnScreenManager::GoToScreen(ScreenNames::SpinnerScreen);
    } else {
        QuarnScreenManager::OpenPopup(PopupNames::NoMoreSpinsPopup);
    }
}

void UIHomeGameModeScreen::SelectGameMode_FeatureRaces() {
    // Asked again at the press, as the races may have been switched off since the panels were
    // drawn.
    if (!HpFeatureRacesEnabled()) return;
    SetupTransitionState(true);
    QuarnScreenManager::GoToScreen(ScreenNames::FeatureRaceWorldScreen);
}

void UIHomeGameModeScreen::SelectGameMode_RaceWeekend() {
    if (m_raceWeekendTile == nullptr) return;
    // Waiting round results are shown first and leave the matchmaking mode as it is.
    const auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager());
    // A missing manager has no results to show and counts like the ordinary case, so the mode is
    // switched to remote before the tile's own selection runs.
    if (weekends == nullptr || weekends->GetFirstResultsToShow() == nullptr) {
        HpSwitchMatchMaking(QZSimulation::MatchMakingManager::Mode::Remote);
    }
    SelectRaceWeekendMode(*m_raceWeekendTile);
}

// ---- the creator-code popup ----

UIHomeCreatorCodePopup::UIHomeCreatorCodePopup(const UIHomeCreatorCodePopup& other)
    : QuarnPopupBase(other),
      m_codeText(other.m_codeText),
      m_placeholder(other.m_placeholder),
      m_inputButton(other.m_inputButton),
      m_confirmButton(other.m_confirmButton),
      m_invalidCodeBlock(other.m_invalidCodeBlock),
      m_invalidCodeOkButton(other.m_invalidCodeOkButton),
      m_closeButton(other.m_closeButton) {}

// The flag is lowered at the very start of the destruction. The weak pointer held by a pending
// answer expires only when the member itself is destroyed, so the flag covers the time in between.
UIHomeCreatorCodePopup::~UIHomeCreatorCodePopup() { *m_alive = false; }

void UIHomeCreatorCodePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_codeText);
    remap(m_placeholder);
    remap(m_inputButton);
    remap(m_confirmButton);
    remap(m_invalidCodeBlock);
    remap(m_invalidCodeOkButton);
    remap(m_closeButton);
}

// Wires the code popup's behaviour to the keyboard recorder, the creator-code manager and the
// loading popup. The one callback that waits for a server is guarded by m_alive, since its answer
// can come after the popup has been destroyed.
void UIHomeCreatorCodePopup::Awake() {
    store::CreatorCodePopupServices s;
    s.openKeyboard = [](const std::string& text) -> std::shared_ptr<store::ITouchScreenKeyboard> {
        // The keyboard is recorded and handed to the behaviour as the same shared object, so text
        // put into it through the recorder is what the popup reads on its next frame.
        auto keyboard = std::make_shared<HeadlessTextKeyboard>(text);
        HomePlatformCalls::Get().textKeyboards.push_back(keyboard);
        return keyboard;
    };
    // The manager answers later; an answer after the popup has gone only closes the loading popup.
    s.applyCode = [alive = std::weak_ptr<bool>(m_alive)](const std::string& code, store::CreatorCodePopupServices::Done onSuccess,
                                                          std::function<void(int32_t)> onFailure) {
        // An answer may reach the popup only if the flag still exists and is still true. Both
        // answers below use this one test.
        const auto live = [alive] {
            const std::shared_ptr<bool> flag = alive.lock();
            return flag != nullptr && *flag;
        };
        store::IDevadCreatorCodeManager* creatorCodes = HpCreatorCodes();
        if (creatorCodes == nullptr) {
            // With no manager the failure is answered at once, with the default error code, so the
            // popup leaves its waiting state just as it would after a refusal by the server.
            onFailure(store::DummyDevadCreatorCodeManagerImpl::k_defaultErrorCode);
            return;
        }
        creatorCodes->ApplyCode(
            code,
            [live, onSuccess](const std::shared_ptr<store::DevadModel>&) {
                // The loading popup is normally closed by the behaviour when it hears the answer.
                // With the behaviour gone nobody else would do it, so it is closed here, for a
                // success and a failure alike.
                if (live()) {
                    onSuccess();
                } else {
                    HpLoading(false);
                }
            },
            [live, onFailure](int32_t status, const std::string&) {
                if (live()) {
                    onFailure(status);
                } else {
                    HpLoading(false);
                }
            });
    };
    s.loadingPopup = HpLoading;
    s.close = [this] { Close(); };
    s.reportShown = [] {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->CreatorSupportPopUp();
    };
    m_popup = std::make_unique<store::UIDevadCreatorCodePopup>(std::move(s));
    // The behaviour works with a small view of the animator on this popup's own object, so each
    // copy drives its own.
    m_popup->m_animator = ViewAnimator(GetGameObject().GetComponent<kiln::Animator>());
    const auto act = [this](void (store::UIDevadCreatorCodePopup::*step)()) {
        return [this, step] {
            (m_popup.get()->*step)();
            Draw();
        };
    };
    HpBind(m_inputButton, act(&store::UIDevadCreatorCodePopup::OpenKeyboard));
    HpBind(m_confirmButton, act(&store::UIDevadCreatorCodePopup::OnConfirmButtonPressed));
    HpBind(m_invalidCodeOkButton, act(&store::UIDevadCreatorCodePopup::OnInvalidCodeOkButtonPressed));
    HpBind(m_closeButton, [this] { Close(); });
    QuarnPopupBase::Awake();
}

void UIHomeCreatorCodePopup::OnDataReceived(const std::shared_ptr<HomeCreatorCodePopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    if (!m_popup) return;
    // The code known so far is entered before the first draw, so the popup opens with it in the
    // field. The payload's validity is not passed on here.
    m_popup->OnDataReceived(data->code);
    Draw();
}

void UIHomeCreatorCodePopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    // The feature can be switched off remotely while the popup is open, and the behaviour then
    // hears of it. A payload that is not a bool is ignored. The handler uses this popup, so it is
    // disposed of as soon as the popup begins to leave.
    m_featureStatus = RouterSubscription(EventRouter::Global(), EventRouter::Handler2([this](EventValue, const EventParameter& payload) {
        if (const bool* on = std::any_cast<bool>(&payload)) m_popup->OnFeatureStatusChanged(*on);
    }), std::vector<EventValue>{store::DevadEventCode::FeatureStatusChanged});
    Draw();
}

void UIHomeCreatorCodePopup::OnHasTransitionedIn() {
    QuarnPopupBase::OnHasTransitionedIn();
    m_popup->OnHasTransitionedIn();
}

void UIHomeCreatorCodePopup::OnWillTransitionOut() {
    QuarnPopupBase::OnWillTransitionOut();
    // The subscription goes first, so no status change can reach the behaviour during or after its
    // own closing step.
    m_featureStatus.Dispose();
    m_popup->OnWillTransitionOut();
}

void UIHomeCreatorCodePopup::Update() {
    // The keyboard's text is read each frame; the manager's answer arrives on a later frame.
    if (!IsOpen() || !m_popup) return;
    // The behaviour is stepped before the drawing, so text typed since the last frame appears in
    // this one.
    m_popup->Update();
    Draw();
}

void UIHomeCreatorCodePopup::Draw() {
    using State = store::UIDevadCreatorCodePopup::State;
    if (!m_popup) return;
    // The placeholder and the entered code lie on the same place; the behaviour says whether the
    // placeholder is shown, so the two need no rule here.
    HpSetText(m_codeText, m_popup->EnteredCode());
    HpShow(m_placeholder, m_popup->PlaceholderShown());
    HpShow(m_invalidCodeBlock, m_popup->CurrentState() == State::InvalidCode);
    HpShowButton(m_confirmButton, m_popup->CurrentState() == State::Entry);
}

// Called once at installation. It registers a builder for each popup and for the game-mode screen,
// then the offer and account settings popups, and fills the hooks through which the home screen's
// buttons open the settings and the own profile. Builders are passed and not run here, so no
// widget is made by this function itself.
void UseHomePopups() {
    ScreenTemplates::UsePopup(PopupNames::DevadPopup, BuildCreatorCodePopup);
    ScreenTemplates::UsePopup(PopupNames::WhatsNewUpdatePopup, BuildWhatsNewNarratorPopup);
    ScreenTemplates::UsePopup(PopupNames::SponsorTasksWhatsNewPopup, BuildSponsorTasksWhatsNewPopup);
    ScreenTemplates::UsePopup(PopupNames::CollectionMilestonesWhatsNewPopup, BuildCollectionMilestonesWhatsNewPopup);
    ScreenTemplates::UsePopup(PopupNames::SeasonChangeWhatsNewPopup, BuildSeasonChangeWhatsNewPopup);
    ScreenTemplates::UsePopup(PopupNames::DynamicWhatsNewPopup, BuildDynamicWhatsNewPopup);
    ScreenTemplates::UseScreen(ScreenNames::GameModeScreen, BuildGameModeScreen);
    ScreenTemplates::UsePopup(PopupNames::EditPlayerNamePopup, BuildEditPlayerNamePopup);
    ScreenTemplates::UsePopup(PopupNames::RateTheGamePopup, BuildRateTheGamePopup);
    ScreenTemplates::UsePopup(PopupNames::NewContentPopup, BuildNewContentPopup);
    ScreenTemplates::UsePopup(PopupNames::SettingsPopup, BuildSettingsPopup);
    ScreenTemplates::UsePopup(PopupNames::PlayerProfilePopup, BuildProfilePopup);
    using RoleAction = UIClubChangeMemberRolePopup::Action;
    ScreenTemplates::UsePopup(PopupNames::ClubPopup_KickMember,
                                          [](kiln::GameObject& root) { BuildClubChangeMemberRolePopup(root, PopupNames::ClubPopup_KickMember, RoleAction::Kick); });
    ScreenTemplates::UsePopup(PopupNames::ClubPopup_PromoteMember, [](kiln::GameObject& root) {
        BuildClubChangeMemberRolePopup(root, PopupNames::ClubPopup_PromoteMember, RoleAction::Promote);
    });
    ScreenTemplates::UsePopup(PopupNames::ClubPopup_DemoteMember,
                                          [](kiln::GameObject& root) { BuildClubChangeMemberRolePopup(root, PopupNames::ClubPopup_DemoteMember, RoleAction::Demote); });
    // The four role confirmations come from one builder; each lambda fixes a name and an action
    // for it. Making someone president is a promotion by action, and only the name and the message
    // set it apart.
    ScreenTemplates::UsePopup(PopupNames::ClubPopup_NewPresident, [](kiln::GameObject& root) {
        BuildClubChangeMemberRolePopup(root, PopupNames::ClubPopup_NewPresident, RoleAction::Promote);
    });
    ScreenTemplates::UsePopup(PopupNames::SocialLoginPopup, BuildSocialLoginPopup);
    ScreenTemplates::UsePopup(PopupNames::AccountDeletionPopup, BuildAccountDeletionPopup);
    ScreenTemplates::UsePopup(PopupNames::TradingIntroductionPopup, BuildTradingIntroductionPopup);
    UseHomeOfferPopups();
    UseAccountSettingsPopup();
    HomePopupButtonHooks::Hooks().openSettings = [] { QuarnScreenManager::OpenPopup(PopupNames::SettingsPopup); };
    // Computed afresh at each call from the live managers, so the bar shows the present state
    // without this code having to follow any events. A missing manager leaves its part at the
    // default.
    HomePopupButtonHooks::Hooks().playerBar = [] {
        PlayerBarState state;
        const QuarnBackend* backend = HpBackend();
        state.socialAssociated = backend != nullptr && backend->CheckAssociation(QuarnSocial::ESocialProvider::k_eFacebook);
        // Without easy races the player is on none, so the first counts as completed.
        auto* easyRaces = dynamic_cast<EasyRacesRow*>(Game::EasyRacesManager());
        state.firstEasyRaceCompleted = easyRaces == nullptr || easyRaces->Manager() == nullptr || easyRaces->Manager()->IsFirstEasyRaceCompleted();
        const ILeaderboardManager* leaderboard = Game::LeaderboardManager();
        state.leaderboardDivisions = leaderboard != nullptr && leaderboard->NumberOfDivisions() > 0;
        auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        if (loadouts != nullptr && cards != nullptr) {
            // The score is that of the loadout selected now. Without a loadout, or without the
            // card manager to rate it, the score keeps its default.
            if (const TeamLoadout* active = loadouts->SelectedLoadout()) state.teamScore = cards->GetTeamScore(active->Data);
        }
        return state;
    };
    HomePopupButtonHooks::Hooks().openOwnProfile = [] {
        // The own profile is a list of one, opened at index 0, which is why the same popup can
        // also show a list of club members and step through it.
        std::vector<PlayerProfileData> own{OwnPlayerProfileData()};
        QuarnScreenManager::OpenPopup(PopupNames::PlayerProfilePopup,
                                      std::make_shared<UIPlayerProfilePopupData>(0, std::move(own), PlayerProfilePopupState::PlayersProfile));
    };
}

}  // namespace pitlune::client

// ---- the home chain's offer popups ----

namespace pitlune::client {
namespace {

// The offers manager behind the game's interface, or null. Callers treat null as no offers at all:
// empty lists, nothing being processed and no report.
store::OffersManager* HopOffers() { return dynamic_cast<store::OffersManager*>(Game::OffersManager()); }

// The game's message popups, or null without a game. A message that cannot be shown is dropped by
// the callers below.
GameNoticePopups* HopNotices() {
    const Game* game = Game::Instance();
    return game != nullptr ? game->Notices() : nullptr;
}

// The offer as the backend's claim reads it: the store entry's fields, the compensation flag and
// the analytics category.
std::shared_ptr<pitlune::OfferReceipt> HopClaimOf(const store::OfferReceipt& receipt) {
    // Two receipt types meet here, the store's and the backend's, with the same name in different
    // namespaces. The assignment copies only the common store item part of the offer, and the
    // fields the claim needs beyond that are copied one by one; a further field would have to be
    // added here. The receipt has to hold an offer, which Purchase checks beforehand.
    auto offer = std::make_shared<pitlune::Offer>();
    static_cast<pitlune::StoreItem&>(*offer) = static_cast<const pitlune::StoreItem&>(*receipt.Offer);
    offer->IsPlayerCompensation = receipt.Offer->IsPlayerCompensation;
    offer->OfferAnalyticsCategory = receipt.Offer->OfferAnalyticsCategory;
    auto claim = std::make_shared<pitlune::OfferReceipt>();
    claim->Offer = std::move(offer);
    claim->IsNew = receipt.IsNew;
    return claim;
}

// The offers' own purchase flow, one offer at a time beside the store's: the offers' balance
// check and season confirmation (`Cards` for an offer with a driver or car part while the score
// hub is open), the loading popup and purchase sound, with the claim sent as the backend's offer
// claim ("api/game/claimofferv3", which grants the offer's rewards). The store entry's purchase
// route knows no offer ids and refuses them. Lives on the game object, so a restart starts it
// afresh.
//
// Each purchase ends in exactly one of its two callbacks: the failure also when the purchase
// cannot start (another offer's purchase runs, the balance is short and the mini store opens
// instead, purchasing is switched off), so a caller holding a purchase pending can let go.
class HopOfferPurchases final : public kiln::Component {
public:
    HopOfferPurchases() = default;
    // Not copyable: the flow's callbacks hold this object's address, so a copy would have its
    // purchases answered into the original.
    HopOfferPurchases(const HopOfferPurchases&) = delete;
    HopOfferPurchases& operator=(const HopOfferPurchases&) = delete;

    // Finds the component on the game object or adds it at the first purchase, so nobody has to
    // set it up. Because it hangs on the game object it is shared by all the places that sell
    // offers, which is what makes the limit of one purchase at a time hold for all of them.
    static HopOfferPurchases* OfGame() {
        Game* game = Game::Instance();
        if (game == nullptr) return nullptr;
        if (auto* live = game->GetGameObject().GetComponent<HopOfferPurchases>()) return live;
        return &game->GetGameObject().AddComponent<HopOfferPurchases>();
    }

    void Purchase(const std::shared_ptr<store::OfferReceipt>& receipt, std::function<void()> onSuccess, std::function<void()> onFailure) {
        // A refused purchase is told so directly and touches no member. The purchase that is
        // running keeps its receipt and its callbacks.
        if (!receipt || !receipt->Offer || m_flow.IsRunning()) {
            if (onFailure) onFailure();
            return;
        }
        // Whichever way the purchase ends first settles it; a later word changes nothing.
        auto settled = std::make_shared<bool>(false);
        auto succeed = [settled, onSuccess = std::move(onSuccess)] {
            // Exchange sets the mark and gives back the old value: the first caller reads false
            // and goes on, any later one reads true and returns. Both lambdas hold the same mark,
            // so a success after a reported failure is dropped just as a failure after a success
            // is.
            if (std::exchange(*settled, true)) return;
            if (onSuccess) onSuccess();
        };
        auto fail = [settled, onFailure = std::move(onFailure)] {
            if (std::exchange(*settled, true)) return;
            if (onFailure) onFailure();
        };
        // The receipt and the failure are stored before the flow starts, because the flow can stop
        // within this very call, for example when purchasing is switched off, and then NotStarted
        // has to find them. The stored failure and the one given to the flow share their mark, so
        // at most one of them takes effect.
        m_receipt = receipt;
        m_notStarted = fail;
        m_flow.PurchaseOffer(receipt->Offer, std::move(succeed), std::move(fail));
    }

private:
    // The flow stopped without a callback: the purchase asked last has failed.
    void NotStarted() {
        // Taken out of the member before it runs, so a callback that asks for another purchase at
        // once stores its own failure without having it cleared here afterwards.
        if (auto fail = std::exchange(m_notStarted, {})) fail();
    }

    store::StorePurchaseServices Services() {
        // Starts from the store's ordinary services and replaces three of them. The balance check,
        // confirmations, loading popup and sound stay those of the store. The replacements keep
        // the original function inside them where it is still wanted.
        store::StorePurchaseServices s = rows::StorePurchasesOfGame();
        // The mini store opens for the offer being bought (the flow names it as what opened it),
        // and this purchase ends there.
        s.openMiniStore = [this, open = std::move(s.openMiniStore)](const store::MiniStoreTriggerInfo& shortOf) {
            if (open) open(shortOf);
            NotStarted();
        };
        // The message is shown first and the purchase is then declared failed, since the flow
        // itself stops here without calling either of its callbacks.
        s.showPurchasingUnavailable = [this, show = std::move(s.showPurchasingUnavailable)] {
            if (show) show();
            NotStarted();
        };
        s.purchase = [this](const std::shared_ptr<store::StoreItem>& item, bool viaMiniStore, std::function<void()> onSuccess,
                            std::function<void()> onFailure) {
            // The receipt of the offer launched: another offer's purchase asked while this one's
            // season confirmation was open has taken its place, and this one is not claimed.
            if (!m_receipt || !m_receipt->Offer || m_receipt->Offer.get() != item.get()) {
                if (onFailure) onFailure();
                return;
            }
            // The success callback keeps the offer alive through its own shared pointer. It does
            // not read m_receipt, which may name another offer by the time the backend answers.
            BackendAPI::PurchaseOfferItem(HopClaimOf(*m_receipt), viaMiniStore, [live = m_receipt->Offer, onSuccess = std::move(onSuccess)] {
                // The count is raised on the live offer before the lists are rebuilt, so an offer
                // that has reached its limit with this purchase is judged with the new number.
                live->NumberPurchased += 1;
                // The claimed offer's receipt has changed: the offer lists follow before the caller.
                if (store::OffersManager* offers = HopOffers()) offers->RebuildOfferData();
                if (onSuccess) onSuccess();
            }, std::move(onFailure));
        };
        return s;
    }

    // Built first, since members are made in the order they are declared, and so before m_receipt
    // and m_notStarted exist. The callbacks made by Services only capture the object and read
    // those members when a purchase runs, which is well after construction.
    store::StorePurchaseFlow m_flow{Services()};
    std::shared_ptr<store::OfferReceipt> m_receipt;
    std::function<void()> m_notStarted;
};

// What a widget's row shows as its price: the coin, cash or real-money price; nothing for a
// free offer or a claim.
std::string HopPriceText(const store::UIBaseOfferItem& widget) {
    // A widget that claims or gives away its offer has no price to show, so the label is emptied
    // instead of reading zero. The price is already a finished text here.
    const store::UIBaseOfferItem::PriceView& price = widget.Price();
    return price.claimButton || price.free ? std::string() : price.price;
}

// An empty name stands for a receipt that is missing or has no offer, so the label is cleared and
// does not keep the name of the offer shown before.
std::string HopOfferName(const std::shared_ptr<store::OfferReceipt>& receipt) {
    return receipt != nullptr && receipt->Offer != nullptr ? receipt->Offer->DisplayName : std::string();
}

// The rows' list: a viewport of two and a bit rows; a row's height and the distance from one
// row's top to the next, as fractions of the viewport's height.
const kiln::Rect kHopRowsViewport{0.1f, 0.30f, 0.8f, 0.48f};
constexpr float kHopRowHeight = 0.20f / 0.48f;
// The division turns parts of the popup into parts of the viewport, which is 0.48 of the popup
// high. A row is 0.20 / 0.48, about 0.417, and the next begins 0.5 further down, leaving a gap of
// about 0.083. LayOutRows works in these units.
constexpr float kHopRowPitch = 0.24f / 0.48f;

// Builds the offers popup with a fixed number of row slots. The store's behaviour decides how many
// offers there are; this view has slots for k_rowSlots of them and fills or hides them in Draw.
void BuildHomeOffersPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = HpPopupRoot(root, HomeOfferPopupColours::DailyDeals);
    auto& popup = root.AddComponent<UIHomeOffersPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::HomeScreenOffersPopup);
    // The store's view writes the title into a text-pro label.
    auto& title = template_boxes::Box(canvas, "Title", {0.1f, 0.8f, 0.7f, 0.06f}).AddComponent<QuarnTextPro>();
    title.SetColor(kiln::Color::White());
    popup.m_titleLabel = &title;
    // The list scrolls vertically; its viewport (drawn as the backdrop, so a drag between rows
    // still reaches it) clips the rows. The popup lays the content and the slots out per showing.
    kiln::GameObject& viewport = template_boxes::Panel(canvas, "Rows", kHopRowsViewport, HomeOfferPopupColours::DailyDeals);
    // Cuts the rows off at the viewport's edge, so a row scrolled partly out of the list does not
    // run over the title or the buttons below.
    viewport.AddComponent<kiln::RectMask2D>();
    kiln::GameObject& content = template_boxes::Box(viewport, "Content", {0.0f, 0.0f, 1.0f, 1.0f});
    auto& scroll = viewport.AddComponent<kiln::ScrollRect>();
    scroll.SetContent(&kiln::EnsureRectTransform(content));
    // Scrolling stays vertical. ScrollFocusDistance reads this setting as well and therefore
    // measures a row's height difference alone.
    scroll.SetHorizontal(false);
    popup.m_rowsScroll = &scroll;
    popup.m_rowsContent = &kiln::EnsureRectTransform(content);
    for (std::size_t slot = 0; slot < UIHomeOffersPopup::k_rowSlots; ++slot) {
        // The row first gets the full size of the content as a placeholder; LayOutRows gives it
        // its real place once the number of rows is known. The labels and the button are fractions
        // of the row, so they follow without being touched again.
        kiln::GameObject& row = template_boxes::Panel(content, "Row" + std::to_string(slot), {0.0f, 0.0f, 1.0f, 1.0f}, HomeOfferPopupColours::Row);
        popup.m_rowPanels[slot] = &row;
        popup.m_rowNames[slot] = &template_boxes::LiteralWhiteLabel(row, "Name", {0.05f, 0.5f, 0.6f, 0.45f});
        popup.m_rowPrices[slot] = &template_boxes::LiteralWhiteLabel(row, "Price", {0.05f, 0.05f, 0.6f, 0.4f});
        popup.m_rowBuyButtons[slot] = &template_boxes::ButtonPanel(row, "BuyButton", {0.7f, 0.15f, 0.25f, 0.7f}, HomeOfferPopupColours::Buy);
    }
    kiln::GameObject& doNotShow = template_boxes::Box(canvas, "DoNotShowToday", {0.1f, 0.15f, 0.4f, 0.05f});
    popup.m_doNotShowContainerObject = &doNotShow;
    popup.m_doNotShowButton = &template_boxes::ButtonPanel(doNotShow, "Toggle", {0.0f, 0.0f, 0.2f, 1.0f}, kHpButtonColour);
    popup.m_doNotShowHighlightObject = &template_boxes::Panel(doNotShow, "Highlight", {0.05f, 0.2f, 0.1f, 0.6f}, kiln::Color::White());
    popup.m_storeButton = &template_boxes::ButtonPanel(canvas, "StoreButton", {0.55f, 0.14f, 0.35f, 0.07f}, kHpButtonColour);
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.8f, 0.88f, 0.12f, 0.05f}, HomeOfferPopupColours::Close);
    // The popup's size follows its row count ("OfferAmount").
    auto size = std::make_shared<kiln::AnimatorController>("HomeScreenOffersSize");
    // The controller has no clips: it offers the number "OfferAmount", to which the behaviour
    // writes the row count through m_sizeAnimator.
    size->AddParameter("OfferAmount", kiln::AnimatorControllerParameterType::Int);
    size->AddState(size->AddLayer("Base Layer"), "Idle", 1.0f, true);
    popup.m_sizeAnimatorObject = &template_boxes::Box(canvas, "Size", {0.0f, 0.0f, 1.0f, 1.0f}).AddComponent<kiln::Animator>();
    popup.m_sizeAnimatorObject->SetRuntimeAnimatorController(std::move(size));
}

void BuildHomeNewSpecialOfferPopup(kiln::GameObject& root) {
    // The name, the price and the two buttons are all that this popup draws itself; the widget
    // behind the offer lives in the behaviour and has no picture here.
    kiln::GameObject& canvas = HpPopupRoot(root, HomeOfferPopupColours::SpecialOffer);
    auto& popup = root.AddComponent<UIHomeNewSpecialOfferPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::NewSpecialOfferPopup);
    popup.m_offerName = &template_boxes::LiteralWhiteLabel(canvas, "OfferName", {0.1f, 0.6f, 0.8f, 0.08f});
    popup.m_price = &template_boxes::LiteralWhiteLabel(canvas, "Price", {0.1f, 0.5f, 0.8f, 0.06f});
    popup.m_buyButton = &template_boxes::ButtonPanel(canvas, "BuyButton", {0.25f, 0.3f, 0.5f, 0.08f}, HomeOfferPopupColours::Buy);
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.8f, 0.88f, 0.12f, 0.05f}, HomeOfferPopupColours::Close);
}

}  // namespace

// The object's position is brought into the viewport's own space, where the middle is known. For a
// list that scrolls vertically an object 30 to the side and 200 below gives 200, which is under
// the 250 at which a row counts as seen. With both directions free the same object gives about
// 202, with depth adding to it where it differs.
float ScrollFocusDistance(const kiln::ScrollRect& scroll, const kiln::Transform& object) {
    const kiln::RectTransform& view = scroll.GetViewRect();
    const kiln::Vector3 at = view.GetTransform().InverseTransformPoint(object.GetPosition());
    const kiln::Vector2 middle = view.GetRect().center();
    const float dx = at.x - middle.x;
    const float dy = at.y - middle.y;
    if (scroll.GetHorizontal() && scroll.GetVertical()) return std::sqrt(dx * dx + dy * dy + at.z * at.z);
    return std::fabs(scroll.GetHorizontal() ? dx : dy);
}

store::OfferItemServices HomeOfferItemServices() {
    store::OfferItemServices s;
    s.serverTime = [] { return Game::ServerTime(); };
    s.confirmPurchase = [](store::QZCurrencyType currency, int64_t price, store::OfferItemServices::Done onYes) {
        // The purchase continues only through the yes callback. Without the notices there is
        // nobody to ask, so nothing is bought.
        if (GameNoticePopups* notices = HopNotices())
            notices->ShowPurchaseWithCurrencyConfirmPopup(static_cast<QZCurrencyType>(currency), price, std::move(onYes));
    };
    // Short of the price, the mini store of that currency opens instead of the purchase.
    s.validateCurrency = [](store::QZCurrencyType currency, int64_t price, store::OfferItemServices::Done onAffordable) {
        const store::StorePurchaseServices purchases = rows::StorePurchasesOfGame();
        // With a price of 500 and a balance of 500 or more the callback runs at once; with less,
        // the mini store opens with the price and the currency and the callback is not called. The
        // caller thus needs no second answer to know that the purchase has not gone on.
        if (store::CurrencyValidationHandler(purchases.balance).IsAffordable(currency, price)) {
            if (onAffordable) onAffordable();
            return;
        }
        store::MiniStoreTriggerInfo trigger;
        trigger.itemType = "Offer";
        trigger.itemName = "Offer";
        trigger.itemAmount = 1;
        trigger.currencyAmount = price;
        trigger.currency = currency;
        if (purchases.openMiniStore) purchases.openMiniStore(trigger);
    };
    s.isBeingProcessed = [](const store::OfferReceipt& receipt) {
        // Without an offers manager no offer can be in the middle of a purchase, so the answer is
        // no.
        const store::OffersManager* offers = HopOffers();
        return offers != nullptr && offers->IsOfferCurrentlyBeingProcessed(receipt);
    };
    s.purchaseOffer = [](const std::shared_ptr<store::OfferReceipt>& receipt, store::OfferItemServices::Done onSuccess) {
        // No failure callback is given: the widget is told of a success only, and the messages for
        // the other outcomes come from the purchase flow itself.
        PurchaseOfferOfGame(receipt, std::move(onSuccess));
    };
    s.routeOffersChanged = [] { EventRouter::Global().RouteEvent(QZEventCode::OffersChanged); };
    s.showOfferExpired = [] {
        if (GameNoticePopups* notices = HopNotices()) notices->ShowOfferExpiredErrorPopup();
    };
    s.showPurchaseError = [](const std::string& key) {
        if (GameNoticePopups* notices = HopNotices()) notices->ShowPurchaseErrorPopup(QuarnText::Localise(std::string_view(key)));
    };
    s.closePopup = [](const std::string& name) {
        // The store's views know popups by text. The name is looked up in the enumeration, and a
        // text that matches none closes nothing.
        if (const std::optional<PopupNames> popup = UIEnumFromName<PopupNames>(name)) QuarnScreenManager::ClosePopup(*popup);
    };
    s.logError = [](const std::string& line) { QZLogUtil::LogError("Store", line); };
    return s;
}

store::OfferViewAnalytics HomeOfferViewAnalytics() {
    using Hook = std::function<void(const store::OfferReceipt&, const store::OfferPlacementInfo&, const store::MiniStorePurchaseTrigger*)>;
    // Gathers the place an offer was shown in, its source, size, number and position, into the
    // structure the hooks expect. The lambda captures nothing, so the reports can each keep a
    // copy.
    const auto placed = [](const std::string& source, int32_t size, int32_t number, int32_t position) {
        return store::OfferPlacementInfo{source, size, number, position};
    };
    // Each report reads the offers manager's hooks of the moment.
    const auto purchase = [placed](Hook store::StoreAnalyticsHooks::*member) {
        // Makes a report for one of the two purchase hooks, chosen by member pointer. The hook is
        // looked up in the manager when the report is made and not when it is built, so hooks set
        // later are still found and an unset one is skipped. The null at the end says that no mini
        // store opening led to the purchase.
        return [placed, member](const store::OfferReceipt& receipt, const std::string& source, int32_t size, int32_t number, int32_t position) {
            const store::OffersManager* offers = HopOffers();
            if (offers != nullptr && offers->AnalyticsHooks().*member) (offers->AnalyticsHooks().*member)(receipt, placed(source, size, number, position), nullptr);
        };
    };
    store::OfferViewAnalytics a;
    // The shown and seen hooks take no purchase trigger and so have another signature, which is
    // why they are written out here and do not use the helper above.
    a.offerShown = [placed](const store::OfferReceipt& receipt, const std::string& source, int32_t size, int32_t number, int32_t position) {
        const store::OffersManager* offers = HopOffers();
        if (offers != nullptr && offers->AnalyticsHooks().offerShown) offers->AnalyticsHooks().offerShown(receipt, placed(source, size, number, position));
    };
    a.offerSeen = [placed](const store::OfferReceipt& receipt, const std::string& source, int32_t size, int32_t number, int32_t position) {
        const store::OffersManager* offers = HopOffers();
        if (offers != nullptr && offers->AnalyticsHooks().offerSeen) offers->AnalyticsHooks().offerSeen(receipt, placed(source, size, number, position));
    };
    a.purchaseStart = purchase(&store::StoreAnalyticsHooks::offerPurchaseStarted);
    a.purchaseComplete = purchase(&store::StoreAnalyticsHooks::offerPurchaseCompleted);
    return a;
}

// ---- today's deals and the driver-unlock offers ----

UIHomeOffersPopup::UIHomeOffersPopup(const UIHomeOffersPopup& other)
    : QuarnPopupBase(other),
      m_titleLabel(other.m_titleLabel),
      m_sizeAnimatorObject(other.m_sizeAnimatorObject),
      m_rowsScroll(other.m_rowsScroll),
      m_rowsContent(other.m_rowsContent),
      m_rowPanels(other.m_rowPanels),
      m_rowNames(other.m_rowNames),
      m_rowPrices(other.m_rowPrices),
      m_rowBuyButtons(other.m_rowBuyButtons),
      m_doNotShowContainerObject(other.m_doNotShowContainerObject),
      m_doNotShowHighlightObject(other.m_doNotShowHighlightObject),
      m_doNotShowButton(other.m_doNotShowButton),
      m_storeButton(other.m_storeButton),
      m_closeButton(other.m_closeButton) {}

// Defined where the store's popup class is complete, as the unique pointer needs that to delete
// it.
UIHomeOffersPopup::~UIHomeOffersPopup() = default;

void UIHomeOffersPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_titleLabel);
    remap(m_sizeAnimatorObject);
    remap(m_rowsScroll);
    remap(m_rowsContent);
    // The four arrays belong together: one slot is a panel with its name, price and button, so
    // they are redirected slot by slot.
    for (std::size_t slot = 0; slot < k_rowSlots; ++slot) {
        remap(m_rowPanels[slot]);
        remap(m_rowNames[slot]);
        remap(m_rowPrices[slot]);
        remap(m_rowBuyButtons[slot]);
    }
    remap(m_doNotShowContainerObject);
    remap(m_doNotShowHighlightObject);
    remap(m_doNotShowButton);
    remap(m_storeButton);
    remap(m_closeButton);
}

// Gives the store's popup behaviour its callbacks and the widgets it drives itself, and keeps the
// row slots for this class to draw. It runs after the pointers have been redirected, since the
// behaviour stores them as they are at this moment.
void UIHomeOffersPopup::Awake() {
    store::UIHomeScreenOffersPopup::Services s;
    s.serverTime = [] { return Game::ServerTime(); };
    s.setOfferPopupHiddenUntil = [](base::DateTime until) {
        // Writes down until when the offers popup is to stay hidden. The time comes from the
        // behaviour; this callback only stores it in the save and queues the write, and without a
        // save the wish is dropped.
        if (Save* save = HpSave()) {
            save->m_offerPopupHiddenUntil = until;
            HpWriteSave();
        }
    };
    s.closeThisPopup = [this] { Close(); };
    s.closeAllPopups = [] {
        if (QuarnScreenManager* screens = Game::ScreenManager()) screens->CloseAllPopups();
    };
    s.showStoreAtSpecialOffer = [](int32_t offerIndex) { ShowGameStoreScreen(StoreSection::SpecialOffer, offerIndex); };
    // A row drawn in its slot, measured on the list; rows past the slots are never in view.
    s.rowFocusDistance = [this](std::size_t row) {
        // Infinity is never below the limit at which a row counts as seen. A row without a slot,
        // or without a list to measure on, is thereby left unseen, and no analytics report is made
        // for something the player could not look at.
        if (m_rowsScroll == nullptr || row >= k_rowSlots || m_rowPanels[row] == nullptr) return std::numeric_limits<float>::infinity();
        return ScrollFocusDistance(*m_rowsScroll, m_rowPanels[row]->GetTransform());
    };
    s.offerItem = HomeOfferItemServices();
    s.analytics = HomeOfferViewAnalytics();
    m_popup = std::make_unique<store::UIHomeScreenOffersPopup>(std::move(s));
    // The behaviour receives bare pointers to widgets that belong to this popup's objects. The
    // title, the size animator and the do-not-show parts are driven from there, so Draw does not
    // set them.
    m_popup->m_doNotShowContainer = m_doNotShowContainerObject;
    m_popup->m_doNotShowHighlight = m_doNotShowHighlightObject;
    m_popup->m_canvasGroup = GetGameObject().GetComponent<kiln::CanvasGroup>();
    m_popup->m_transitionAnimator = GetGameObject().GetComponent<kiln::Animator>();
    m_popup->m_sizeAnimator = m_sizeAnimatorObject;
    m_popup->m_title = m_titleLabel;
    // The slot is captured by value and means the row that stands in it at the moment of the
    // press, not the one at the time of binding.
    for (std::size_t slot = 0; slot < k_rowSlots; ++slot) HpBind(m_rowBuyButtons[slot], [this, slot] { Buy(slot); });
    HpBind(m_doNotShowButton, [this] {
        m_popup->ToggleDoNotShow();
        Draw();
    });
    HpBind(m_storeButton, [this] { m_popup->GoToStore(); });
    HpBind(m_closeButton, [this] { Close(); });
    QuarnPopupBase::Awake();
}

void UIHomeOffersPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    // A screen opening while the popup shows: the livery preview hides it without closing it.
    SubscribeToEvent(EventRouter::Handler2([this](EventValue, const EventParameter& payload) {
        const auto* screen = std::any_cast<QuarnScreenBase*>(&payload);
        // Only a real screen counts: popups report through the same event and are passed over, as
        // is a payload without a screen. The behaviour is told whether the screen is the livery
        // preview and hides or returns by that.
        if (!IsOpen() || screen == nullptr || *screen == nullptr || (*screen)->IsPopup()) return;
        m_popup->OnScreenOpened((*screen)->ScreenName() == ScreenNames::LiveryPreviewScreen);
    }), QuarnUIEventCode::ScreenOpened);
    // Each move of the list marks the rows then near its middle seen.
    if (m_rowsScroll != nullptr && !m_listening) {
        // Added at most once per showing, guarded by m_listening, and its number is kept so that
        // exactly this listener can be taken off again when the popup leaves.
        m_scrollListener = m_rowsScroll->onValueChanged.AddListener([this](kiln::Vector2) {
            if (IsOpen() && m_popup) m_popup->OnScrollValueChanged();
        });
        m_listening = true;
    }
}

void UIHomeOffersPopup::RefreshContent(const EventParameter& payload) {
    QuarnPopupBase::RefreshContent(payload);
    if (!m_popup) return;
    const auto* request = std::any_cast<HomeScreenOffersData>(&payload);
    store::UIHomeScreenOffersPopup::Data data;
    // The list of the earlier showing is dropped before anything is looked up, so a payload that
    // cannot be read leaves the popup with no offers and not with old ones.
    m_receipts.clear();
    if (request != nullptr) {
        const store::OffersManager* offers = HopOffers();
        for (const std::string& id : request->OfferIds) {
            // Ids are looked up now, not when the popup was requested. If three ids are named and
            // the second offer has ended meanwhile, the list holds the first and the third, in
            // that order, so positions in it are not positions in the request.
            if (auto receipt = offers != nullptr ? offers->GetValidOfferById(id) : nullptr) m_receipts.push_back(std::move(receipt));
        }
        data.OfferReceipts = m_receipts;
        // Groups are added only on request. The field otherwise stays unset, which the behaviour
        // can tell apart from an empty list of groups.
        if (request->WithGroups && offers != nullptr) {
            std::vector<store::ReceiptGroup> groups;
            for (const store::OfferReceiptGroup& group : offers->GetOfferReceiptCollections()) groups.push_back(group.OfferReceipts);
            data.OfferReceiptCollections = std::move(groups);
        }
        data.Type = request->Type == HomeScreenOffersType::DriverUnlock ? store::UIHomeScreenOffersPopup::HomeScreenOffersType::DriverUnlock
                                                                        : store::UIHomeScreenOffersPopup::HomeScreenOffersType::DailyDeals;
    }
    // Show runs also for an unreadable payload, with default data, so the behaviour is put into a
    // defined state in either case.
    m_popup->Show(std::move(data));
    // Each showing starts at the top of the list.
    if (m_rowsScroll != nullptr) m_rowsScroll->StopMovement();
    // The content hangs from its top edge, so a position of zero is the top of the list. Any
    // movement still under way was stopped just before, as it would otherwise carry the list on
    // from there.
    if (m_rowsContent != nullptr) m_rowsContent->SetAnchoredPosition({0.0f, 0.0f});
    Draw();
}

void UIHomeOffersPopup::OnWillTransitionOut() {
    // The listener is removed before the behaviour is told of the hiding, so a last movement of
    // the list cannot mark rows as seen in a popup that is closing.
    if (m_listening && m_rowsScroll != nullptr) m_rowsScroll->onValueChanged.RemoveListener(m_scrollListener);
    m_listening = false;
    if (m_popup) m_popup->OnHiding();
    QuarnPopupBase::OnWillTransitionOut();
    Draw();
}

void UIHomeOffersPopup::Update() {
    // The group rows' carousels run on the frame (their fades, the first offer shown and seen).
    if (!IsOpen() || !m_popup) return;
    // Drawing is needed only when some group row moved on. A popup with single offers alone does
    // no drawing from here; their labels change when a payload or a press brings something new.
    bool stepped = false;
    for (const store::HomeScreenOfferRow& row : m_popup->Rows()) {
        if (!row.carousel) continue;
        row.carousel->Update(GetEngine().GetTime().GetDeltaTime());
        stepped = true;
    }
    if (stepped) Draw();
}

void UIHomeOffersPopup::Buy(std::size_t slot) {
    // The row list may be shorter than the slots and may have changed since the last draw, so the
    // slot is checked against it. A group row has no single widget, and a press on its slot does
    // nothing.
    if (!IsOpen() || !m_popup || slot >= m_popup->Rows().size()) return;
    // A shared pointer is copied, not borrowed from the row: buying can lead to the rows being
    // rebuilt, and the widget has to live until its purchase call has returned.
    const std::shared_ptr<store::UIBaseOfferItem> widget = m_popup->Rows()[slot].single;
    if (widget) widget->PurchaseOffer();
}

void UIHomeOffersPopup::LayOutRows(std::size_t count) {
    // Done only when the number of rows changes. The member starts one above the highest possible
    // count, so the first call does its work whatever the count, including none.
    if (m_rowsContent == nullptr || count == m_laidOutRows) return;
    m_laidOutRows = count;
    // In viewport heights, with the gap after the last row taken off. Two rows need 2 * 0.5 -
    // 0.083, about 0.917, and are raised to 1 so that the content fills the view; three need about
    // 1.417 and four about 1.917, which is what makes the list scroll.
    const float height = std::max(1.0f, static_cast<float>(count) * kHopRowPitch - (kHopRowPitch - kHopRowHeight));
    // The content reaches below the viewport by the extra height and is fixed at its top. Its
    // present scroll position is passed back in, so a changed number of rows does not make the
    // list jump.
    m_rowsContent->SetLayout({0.0f, 1.0f - height}, {1.0f, 1.0f}, m_rowsContent->GetAnchoredPosition(), {0.0f, 0.0f}, {0.5f, 1.0f});
    for (std::size_t slot = 0; slot < k_rowSlots; ++slot) {
        if (m_rowPanels[slot] == nullptr) continue;
        // Here the places are fractions of the content and no longer of the viewport, hence the
        // division. With four rows the height is about 1.917, so slot 1 has its top at 1 - 0.5 /
        // 1.917, about 0.739, and its bottom about 0.217 lower, at 0.522. All slots are placed,
        // also those that stay hidden.
        const float top = 1.0f - static_cast<float>(slot) * kHopRowPitch / height;
        kiln::EnsureRectTransform(*m_rowPanels[slot]).SetLayout({0.0f, top - kHopRowHeight / height}, {1.0f, top}, {0.0f, 0.0f}, {0.0f, 0.0f},
                                                                {0.5f, 0.5f});
    }
}

void UIHomeOffersPopup::Draw() {
    if (!m_popup) return;
    const std::vector<store::HomeScreenOfferRow>& rows = m_popup->Rows();
    // Capped at the number of slots, so further rows neither lengthen the content nor leave an
    // empty stretch at its end.
    LayOutRows(std::min(rows.size(), k_rowSlots));
    for (std::size_t slot = 0; slot < k_rowSlots; ++slot) {
        // Null for a slot with no row behind it. The slot is then hidden and its old texts are
        // left, as they are rewritten before it is shown again.
        const store::HomeScreenOfferRow* row = slot < rows.size() ? &rows[slot] : nullptr;
        HpShow(m_rowPanels[slot], row != nullptr);
        if (row == nullptr) continue;
        if (row->single) {
            // The row's own index leads to the receipt, not the slot number, as rows and receipts
            // need not stand in the same order. A group row shows the offer its carousel has up at
            // the moment and, in the price's place, the counter.
            HpSetText(m_rowNames[slot], HopOfferName(m_popup->GetOfferReceiptForIndex(row->details.Index)));
            HpSetText(m_rowPrices[slot], HopPriceText(*row->single));
        } else if (row->carousel) {
            HpSetText(m_rowNames[slot], HopOfferName(row->carousel->Shown()));
            HpSetText(m_rowPrices[slot], row->carousel->CounterText());
        }
        // Only a single offer can be bought from the list, so a group row has no button.
        HpShowButton(m_rowBuyButtons[slot], row->single != nullptr);
    }
}

// ---- the new special offer ----

UIHomeNewSpecialOfferPopup::UIHomeNewSpecialOfferPopup(const UIHomeNewSpecialOfferPopup& other)
    : QuarnPopupBase(other),
      m_offerName(other.m_offerName),
      m_price(other.m_price),
      m_buyButton(other.m_buyButton),
      m_closeButton(other.m_closeButton) {}

// As with the offers popup, defined where the behaviour's class is complete.
UIHomeNewSpecialOfferPopup::~UIHomeNewSpecialOfferPopup() = default;

void UIHomeNewSpecialOfferPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_offerName);
    remap(m_price);
    remap(m_buyButton);
    remap(m_closeButton);
}

void UIHomeNewSpecialOfferPopup::Awake() {
    store::UINewSpecialOfferPopup::Services s;
    // Without an offers manager both lists are empty, so the behaviour finds no offer by the id it
    // was given.
    s.allPlayerCompensations = [] {
        const store::OffersManager* offers = HopOffers();
        return offers != nullptr ? offers->GetAllPlayerCompensations() : store::ReceiptGroup{};
    };
    s.currentNormalOffers = [] {
        const store::OffersManager* offers = HopOffers();
        return offers != nullptr ? offers->GetCurrentOffers(store::OffersManager::OfferFilter::AllNormal) : store::ReceiptGroup{};
    };
    s.closeThisPopup = [this] { Close(); };
    s.offerItem = HomeOfferItemServices();
    s.analytics = HomeOfferViewAnalytics();
    m_popup = std::make_unique<store::UINewSpecialOfferPopup>(std::move(s));
    HpBind(m_buyButton, [this] {
        // The widget exists only while the behaviour has an offer to show, so it is checked at
        // each press along with the popup being open.
        if (IsOpen() && m_popup && m_popup->OfferWidget()) m_popup->OfferWidget()->PurchaseOffer();
    });
    HpBind(m_closeButton, [this] { Close(); });
    QuarnPopupBase::Awake();
}

void UIHomeNewSpecialOfferPopup::RefreshContent(const EventParameter& payload) {
    QuarnPopupBase::RefreshContent(payload);
    if (!m_popup) return;
    const auto* request = std::any_cast<NewSpecialOfferData>(&payload);
    if (request != nullptr) {
        // The payload's three fields are copied into the behaviour's own request. A payload of
        // another type is passed on as no request at all, so the behaviour still runs its showing
        // and can settle on having nothing to show.
        m_popup->Show(store::UINewSpecialOfferPopup::Data{request->OfferId, request->IsCompensationDeal, request->Source});
    } else {
        m_popup->Show(std::nullopt);
    }
    // The receipt the view found, for the labels.
    m_shown.reset();
    // A negative index means that no offer was found; the shown receipt was reset just before, so
    // the labels then come out empty.
    if (m_popup->OfferIndex() >= 0) {
        const store::OffersManager* offers = HopOffers();
        // The index counts within the list the behaviour searched, so the same list has to be
        // chosen here: compensations for a compensation deal and the normal offers otherwise. It
        // is fetched anew, which is why the index is checked against its length before use.
        const store::ReceiptGroup list =
            offers == nullptr ? store::ReceiptGroup{}
            : request != nullptr && request->IsCompensationDeal ? offers->GetAllPlayerCompensations()
                                                                : offers->GetCurrentOffers(store::OffersManager::OfferFilter::AllNormal);
        const auto index = static_cast<std::size_t>(m_popup->OfferIndex());
        if (index < list.size()) m_shown = list[index];
    }
    Draw();
}

void UIHomeNewSpecialOfferPopup::OnHasTransitionedIn() {
    QuarnPopupBase::OnHasTransitionedIn();
    // The behaviour learns that the popup is fully open only here. It waits for this before it
    // closes a popup whose offer was not found, so the closing does not cut into the opening.
    if (m_popup) m_popup->OnOpened();
}

void UIHomeNewSpecialOfferPopup::OnBackButton() {
    // The behaviour answers true when it has dealt with the press itself. Only otherwise does the
    // ordinary closing run.
    if (m_popup && m_popup->OnBack()) return;
    QuarnPopupBase::OnBackButton();
}

void UIHomeNewSpecialOfferPopup::Draw() {
    if (!m_popup) return;
    // The layout comes from the behaviour and not from the payload, so what is drawn agrees with
    // what it decided to show.
    const bool compensation = m_popup->CurrentLayout() == store::UINewSpecialOfferPopup::Layout::Compensation;
    HpSetText(m_offerName, HopOfferName(m_shown));
    HpSetText(m_price, m_popup->OfferWidget() ? HopPriceText(*m_popup->OfferWidget()) : std::string());
    HpShowButton(m_buyButton, m_popup->OfferWidget() != nullptr);
    // A compensation deal is claimed, not dismissed.
    HpShowButton(m_closeButton, !compensation);
}

void PurchaseOfferOfGame(const std::shared_ptr<store::OfferReceipt>& receipt, std::function<void()> onSuccess,
                         std::function<void()> onFailure) {
    // Without a game there is no component to buy through. The failure is then called directly,
    // which keeps the promise that a caller hears an answer in this case too.
    if (HopOfferPurchases* purchases = HopOfferPurchases::OfGame()) {
        purchases->Purchase(receipt, std::move(onSuccess), std::move(onFailure));
    } else if (onFailure) {
        onFailure();
    }
}

// Registered apart from the other popups so that it can be used alone; UseHomePopups already calls
// it, so a program that calls that one needs no second call.
void UseHomeOfferPopups() {
    ScreenTemplates::UsePopup(PopupNames::HomeScreenOffersPopup, BuildHomeOffersPopup);
    ScreenTemplates::UsePopup(PopupNames::NewSpecialOfferPopup, BuildHomeNewSpecialOfferPopup);
}

}  // namespace pitlune::client

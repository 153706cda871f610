/*
 * Builds and drives the popup that tells an objective's story and leads the player to where it
 * progresses. The builder lays out labels and buttons and stores their pointers in the component;
 * Awake makes the logic object and connects the buttons; OnDataReceived passes the payload to the
 * logic and copies the resulting view into the labels. Update then redraws the countdown and
 * closes the popup when the end is reached. m_counting holds that loop: a payload with an
 * objective starts it, and expiry, leaving or destruction stops it. Awake must come before the
 * payload, which otherwise fills no label.
 */
#include "features/progression/module/ObjectivesNarrativePopup.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/GameObject.h"
#include "features/home/module/HomeRowTypes.h"
#include "features/home/screen/GameStoreMoves.h"
#include "foundation/static_data/SponsorThemePalette.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/TemplateBoxes.h"

#include <cstdio>

namespace pitlune {

namespace {

constexpr kiln::Color kNarrativeBackdrop{0.12f, 0.16f, 0.30f, 1.0f};
constexpr kiln::Color kNarrativeButton{0.15f, 0.55f, 0.30f, 1.0f};
constexpr kiln::Color kNarrativeUnlock{0.60f, 0.42f, 0.10f, 1.0f};
constexpr kiln::Color kNarrativeClose{0.35f, 0.20f, 0.20f, 1.0f};

// A label the template does not have is skipped, so callers need not test each pointer.
void NarrativeText(QuarnText* label, const std::string& text) {
    if (label != nullptr) label->SetText(text);
}

void NarrativeShown(kiln::Button* button, bool shown) {
    if (button != nullptr) button->GetGameObject().SetActive(shown);
}

// Null when the game's navigation is missing or of another type; the button's move is then
// skipped.
MainScreensStateManager* NarrativeNavigation() {
    auto* row = dynamic_cast<MainScreensRow*>(Game::MainScreensStateManager());
    return row != nullptr ? &row->Get() : nullptr;
}

Objectives::ObjectivesManager* NarrativeObjectives() {
    return dynamic_cast<Objectives::ObjectivesManager*>(Game::ObjectivesManager());
}

// "2d 03:04:05" to the time; zero once it has passed.
std::string NarrativeEndsIn(base::DateTime endsAt) {
    // Measured against server time, so the device clock plays no part. An end 93,784 seconds ahead
    // reads "1d 02:03:04"; a passed one is raised to zero, as negative parts would print with
    // minus signs.
    base::TimeSpan left = endsAt - Game::ServerTime();
    if (left.Ticks() < 0) left = base::TimeSpan(0);
    char text[48];
    std::snprintf(text, sizeof text, "%dd %02d:%02d:%02d", left.Days(), left.Hours(), left.Minutes(), left.Seconds());
    return text;
}

// Lists amount and type name for each reward, with two spaces between entries and none in front of
// the first. No rewards give an empty string.
std::string NarrativeRewardsText(const Objectives::Objective& objective) {
    std::string text;
    for (const RewardData& reward : objective.Rewards) {
        if (!text.empty()) text += "  ";
        text += std::to_string(reward.Amount) + " " + Objectives::RewardTypeName(reward.RewardType);
    }
    return text;
}

// These callbacks capture nothing and find their managers when called, so they hold no pointer to
// the popup or to a manager that may have been replaced.
Objectives::NarrativePopupServices NarrativeServices() {
    Objectives::NarrativePopupServices services;
    services.close = [] { QuarnScreenManager::ClosePopup(PopupNames::ObjectivesNarrativePopup); };
    services.logOpened = [](const Objectives::Objective& objective) {
        const Objectives::ObjectivesManager* manager = NarrativeObjectives();
        // The hook is set by ConnectObjectivesAnalytics. While it is unset, or there is no
        // manager, the opening goes unreported.
        if (manager != nullptr && manager->AnalyticsHooks().narrativePopupOpened) manager->AnalyticsHooks().narrativePopupOpened(objective);
    };
    Objectives::ObjectivesNavigation& navigation = services.navigation;
    navigation.goToStoreScreen = [](Objectives::ObjectivesStoreSection section) {
        // The section is carried over by number, so the values of ObjectivesStoreSection and
        // StoreSection must agree; renumbering one alone would open the wrong section.
        if (MainScreensStateManager* screens = NarrativeNavigation())
            screens->GoToStoreScreen(GameWebStoreData(), static_cast<StoreSection>(static_cast<int32_t>(section)), -1, StoreScrollMode::Scroll);
    };
    navigation.goToHomeScreen = [] {
        if (MainScreensStateManager* screens = NarrativeNavigation()) screens->GoToHomeScreen();
    };
    navigation.goToGameModeScreen = [] { QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen); };
    return services;
}

void BuildNarrativePopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    template_boxes::Panel(canvas, "Backdrop", {0.05f, 0.1f, 0.9f, 0.8f}, kNarrativeBackdrop);
    auto& popup = root.AddComponent<UIGameObjectivesNarrativePopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::ObjectivesNarrativePopup);
    popup.m_title = &template_boxes::LiteralWhiteLabel(canvas, "Title", {0.1f, 0.8f, 0.8f, 0.07f});
    popup.m_endsIn = &template_boxes::LiteralWhiteLabel(canvas, "EndsIn", {0.1f, 0.74f, 0.8f, 0.05f});
    popup.m_narrative = &template_boxes::LiteralWhiteLabel(canvas, "Narrative", {0.1f, 0.6f, 0.8f, 0.12f});
    popup.m_description = &template_boxes::LiteralWhiteLabel(canvas, "Description", {0.1f, 0.52f, 0.8f, 0.07f});
    popup.m_progress = &template_boxes::LiteralWhiteLabel(canvas, "Progress", {0.1f, 0.46f, 0.8f, 0.05f});
    popup.m_requirements = &template_boxes::LiteralWhiteLabel(canvas, "Requirements", {0.1f, 0.40f, 0.8f, 0.05f});
    popup.m_rewards = &template_boxes::LiteralWhiteLabel(canvas, "Rewards", {0.1f, 0.33f, 0.8f, 0.05f});
    // This button and the unlock button share a row, from 0.10 to 0.48 and from 0.52 to 0.90 of
    // the width. Each keeps its place when the other is hidden.
    popup.m_goToButton = &template_boxes::ButtonPanel(canvas, "GoToObjectiveButton", {0.1f, 0.2f, 0.38f, 0.08f}, kNarrativeButton);
    template_boxes::Caption(*popup.m_goToButton, "OBJECTIVES_NARRATIVE_GO_TO");
    popup.m_unlockButton = &template_boxes::ButtonPanel(canvas, "UnlockButton", {0.52f, 0.2f, 0.38f, 0.08f}, kNarrativeUnlock);
    template_boxes::Caption(*popup.m_unlockButton, "OBJECTIVES_NARRATIVE_UNLOCK");
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.3f, 0.11f, 0.4f, 0.07f}, kNarrativeClose);
    template_boxes::Caption(*popup.m_closeButton, "OBJECTIVES_NARRATIVE_CLOSE");
}

}  // namespace

std::string ObjectiveText(const std::string& keyOrText) {
    if (keyOrText.empty()) return {};
    // Text that names no key is returned unchanged, so a plain "Win 3 races" is shown as it
    // stands.
    return QuarnText::LocaliseKeyExists(std::string_view(keyOrText)) ? QuarnText::Localise(std::string_view(keyOrText)) : keyOrText;
}

// A copied popup starts with the pointers of the one it was copied from, and the remap turns them
// to the copy's own objects. A new label or button member belongs both here and in the copy
// constructor, or the copy would write to the source's object or to none.
void UIGameObjectivesNarrativePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_title);
    remap(m_narrative);
    remap(m_description);
    remap(m_progress);
    remap(m_requirements);
    remap(m_rewards);
    remap(m_endsIn);
    remap(m_goToButton);
    remap(m_unlockButton);
    remap(m_closeButton);
}

void UIGameObjectivesNarrativePopup::Awake() {
    QuarnPopupBase::Awake();
    // The copy constructor leaves the logic out, so each popup makes its own here. The go-to and
    // unlock listeners test it at the tap because OnDestroy resets it.
    m_logic = std::make_unique<Objectives::UIObjectiveNarrativePopup>(NarrativeServices());
    if (m_goToButton != nullptr) m_goToButton->onClick.AddListener([this] {
        if (m_logic) m_logic->OnGoToObjectiveAndClaimButton();
    });
    if (m_unlockButton != nullptr) m_unlockButton->onClick.AddListener([this] {
        if (m_logic) m_logic->OnUnlockButton();
    });
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([] { QuarnScreenManager::ClosePopup(PopupNames::ObjectivesNarrativePopup); });
}

void UIGameObjectivesNarrativePopup::OnDataReceived(const std::shared_ptr<ObjectivesNarrativePopupPayload>& data) {
    QuarnPopupBase::OnDataReceived(data);
    if (!m_logic) return;
    const Objectives::ObjectivePtr objective = data->Data.Objective;
    const SponsorThemePalette::Theme theme = data->Data.Theme;
    // Must run before View() is read: the labels below show what the logic worked out from this
    // payload.
    m_logic->OnAboutToShow(data->Data);
    const Objectives::UIObjectiveNarrativePopup::Shown& view = m_logic->View();
    NarrativeText(m_title, ObjectiveText(view.title));
    std::string story = objective ? ObjectiveText(objective->NarrativeLocKey) : std::string();
    const std::string character = theme ? theme->NarrativeCharacterNameLocalisationKey.Name() : std::string();
    // An empty name or "None" means no character, and the story stands alone. Otherwise the
    // character's text goes in front, as in "Coach: Win today".
    if (!character.empty() && character != "None") story = ObjectiveText(character) + ": " + story;
    NarrativeText(m_narrative, story);
    NarrativeText(m_description, objective ? ObjectiveText(objective->DescriptionLocKey) : std::string());
    NarrativeText(m_progress, view.progress);
    // Set both ways, not only hidden, because the same popup can receive another payload whose
    // objective has the line.
    if (m_requirements != nullptr) m_requirements->GetGameObject().SetActive(view.contentV2);
    NarrativeText(m_requirements, view.contentV2 ? ObjectiveText(view.requirements) : std::string());
    NarrativeText(m_rewards, objective ? NarrativeRewardsText(*objective) : std::string());
    NarrativeShown(m_goToButton, view.goToButton);
    NarrativeShown(m_unlockButton, view.unlockButton);
    // Without an objective there is no end to count to; counting anyway could let Update close the
    // popup at once.
    m_counting = objective != nullptr;
    // Fills the label now, so it does not show the previous objective's time until the next
    // Update.
    ShowEndsIn();
}

void UIGameObjectivesNarrativePopup::ShowEndsIn() {
    if (!m_logic) return;
    NarrativeText(m_endsIn, NarrativeEndsIn(m_logic->View().countdown));
}

// The countdown runs to the objective's end; at zero the popup closes.
void UIGameObjectivesNarrativePopup::Update() {
    QuarnPopupBase::Update();
    if (!m_counting || !m_logic) return;
    ShowEndsIn();
    // Written as "not later than now", so reaching the exact end counts as over. The flag is
    // cleared before the close, which is therefore asked for once even if Update runs again while
    // the popup leaves.
    if (!(m_logic->View().countdown > Game::ServerTime())) {
        m_counting = false;
        QuarnScreenManager::ClosePopup(PopupNames::ObjectivesNarrativePopup);
    }
}

// Counting stops before the base class starts the transition, so a countdown ending meanwhile
// cannot ask for a second close.
void UIGameObjectivesNarrativePopup::OnWillTransitionOut() {
    m_counting = false;
    QuarnPopupBase::OnWillTransitionOut();
}

void UIGameObjectivesNarrativePopup::OnDestroy() {
    m_counting = false;
    // After this the button listeners, ShowEndsIn and Update find no logic and do nothing with it.
    m_logic.reset();
    QuarnPopupBase::OnDestroy();
}

// The data is moved into a shared payload, which OnDataReceived later gets.
void OpenObjectivesNarrativePopup(Objectives::UIObjectiveNarrativePopupData data) {
    QuarnScreenManager::OpenPopup(PopupNames::ObjectivesNarrativePopup, std::make_shared<ObjectivesNarrativePopupPayload>(std::move(data)));
}

void UseObjectivesNarrativePopup() { ScreenTemplates::UsePopup(PopupNames::ObjectivesNarrativePopup, BuildNarrativePopup); }

}  // namespace pitlune

/*
 * Builds the first-run intro screen, with its terms text, accept button and two skip buttons, and
 * connects it to the player's save. Installing it replaces the intro services' save access and
 * registers the builder as the screen's template. On waking, a small helper component links the
 * accept button to the screen component on the same object, which takes the acceptance from there.
 */
#include "features/platform_rows/FirstRunIntroScreen.h"

#include "app/boot/HeadlessClientScene.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "app/game/Game.h"
#include "features/ftue/FTUEIntroScreens.h"
#include "features/ftue/TermsLinkText.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"

namespace pitlune {
namespace {

kiln::Button& IntroButton(kiln::GameObject& parent, const char* name, kiln::Rect anchors) {
    return template_boxes::ButtonPanel(parent, name, anchors, kiln::Color{0.1f, 0.5f, 0.9f, 1.0f});
}

void BuildIntroScreen(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>();
    // The terms text: its underlined parts open the game's terms and privacy pages.
    kiln::GameObject& termsBox = template_boxes::Box(canvas, "TermsText", {0.1f, 0.35f, 0.8f, 0.1f});
    // Kept inactive while its components get their fields: the link listener builds its text on
    // waking and would otherwise do so without a key, text component or addresses.
    termsBox.SetActive(false);
    QuarnTextPro& terms = termsBox.AddComponent<QuarnTextPro>();
    terms.SetNoLocalisationNeeded(true);
    terms.SetFontSize(24);
    auto& links = termsBox.AddComponent<UIFTUETextLinkEventListener>();
    links.m_localisationKey = LocalisationKeysClass(LocalisationKeys::None, "FTUE_TERMS_AND_CONDITIONS");
    links.m_TextMeshPro = &terms;
    links.m_canvas = canvas.GetComponent<kiln::Canvas>();
    // Both page addresses are read from the game's setup when this builder runs, so the setup must
    // be filled by then.
    links.m_termsOfServiceUrl = Game::Setup().designers.links.termsOfServiceURL;
    links.m_privacyUrl = Game::Setup().designers.links.privacyPolicyURL;
    termsBox.SetActive(true);  // wakes: the linked text is built
    // Anchors are x, y, width and height as fractions of the canvas: accept spans 0.25 to 0.75
    // across, skip 0.7 to 0.95 and skip race 0.05 to 0.3, so the two skips share a row without
    // touching.
    kiln::Button& accept = IntroButton(canvas, "AcceptButton", {0.25f, 0.2f, 0.5f, 0.08f});
    kiln::Button& skip = IntroButton(canvas, "SkipButton", {0.7f, 0.9f, 0.25f, 0.05f});
    kiln::Button& skipRace = IntroButton(canvas, "SkipRaceButton", {0.05f, 0.9f, 0.25f, 0.05f});
    auto& screen = root.AddComponent<UIFTUEIntroScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::FTUEIntroScreenFacebook);
    screen.m_skipButton = &skip.GetGameObject();
    screen.m_skipRaceButton = &skipRace.GetGameObject();
    // Added after the intro screen component, which the helper looks up on this object when it
    // wakes.
    root.AddComponent<FirstRunIntroButtons>().m_accept = &accept;
}

// The manager is asked for a save only once it exists. As a service this runs at each call, so a
// save loaded later is found.
Save* IntroScreenSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

}  // namespace

void FirstRunIntroButtons::RemapReferences(const kiln::ReferenceRemap& remap) { remap(m_accept); }

void FirstRunIntroButtons::Awake() {
    kiln::Button* accept = m_accept.Get();
    // Waking without a button adds no listener, so the reference has to be set or remapped
    // beforehand.
    if (accept == nullptr) return;
    // The screen is looked up once here, but the reference is tested at each press; with no screen
    // behind it the press does nothing.
    accept->onClick.AddListener([screen = kiln::Ref<UIFTUEIntroScreen>(GetGameObject().GetComponent<UIFTUEIntroScreen>())] {
        if (UIFTUEIntroScreen* shown = screen.Get()) shown->AcceptTerms();
    });
}

void UseFirstRunIntroScreen() {
    // Starts from the services already set, so members other than the two replaced below keep
    // their values.
    FTUEIntroServices services = FTUEIntroServices::Get();
    services.save = IntroScreenSave;
    services.writeSave = [] {
        // Skipped when there is no current save, so nothing is written for a missing one.
        if (IntroScreenSave() != nullptr) SaveManager::SaveLocalAsync(SaveManager::k_saveName);
    };
    FTUEIntroServices::Set(std::move(services));
    HeadlessClientScene::UseScreenTemplate(ScreenNames::FTUEIntroScreenFacebook, BuildIntroScreen);
}

}  // namespace pitlune

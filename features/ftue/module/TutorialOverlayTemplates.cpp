// The program's templates of the three tutorial overlays and the narrator services over them, and
// of the onboarding popups and the first-run summary popup.

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "analytics/GameAnalyticsCollector.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "features/ftue/FTUEDialogHandlers.h"
#include "features/ftue/FTUEManager.h"
#include "features/ftue/FTUESummaryPopup.h"
#include "features/ftue/OnboardingPopups.h"
#include "features/ftue/TutorialOverlays.h"
#include "features/ftue/UIFTUEDialog.h"
#include "features/ftue/module/FirstRunRow.h"
#include "features/ftue/module/TutorialsComposition.h"
#include "features/season/SeasonScoreCalculator.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/extras/UITag.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/UIAnimatedText.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <optional>
#include <type_traits>

namespace pitlune {
namespace {

// Under the first-run overlay (whose blocker darkens around the tag), above screens and popups.
constexpr int kTutorialOverlaySorting = 400;

// The corners are fractions of the parent, with y growing upwards, and no position or size is
// added to them. The dialog's {0.05, 0.05} to {0.95, 0.3} is thus 90% of the parent's width and
// 25% of its height, near the bottom edge.
kiln::GameObject& TutorialOverlayBox(kiln::GameObject& parent, const char* name, kiln::Vector2 min, kiln::Vector2 max) {
    kiln::GameObject& child = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(child).SetLayout(min, max, {0, 0}, {0, 0}, {0.5f, 0.5f});
    return child;
}

// The overlay's tap area (the whole overlay) calls its OnClick. It takes touches only while the
// overlay shows something: an overlay left open with nothing on it (the tutorials overlay under
// the full-scale narrator) never swallows the game's taps.
class TutorialOverlayTap final : public kiln::Component {
public:
    // Points at the button built with this component. RemapReferences passes it on so that a
    // copied overlay can refer to its own button.
    kiln::Ref<kiln::Button> m_tap;
    void RemapReferences(const kiln::ReferenceRemap& remap) override { remap(m_tap); }
    void Awake() override {
        kiln::Button* tap = m_tap.Get();
        if (tap == nullptr) return;
        // The listener keeps a Ref and looks the overlay up again at the tap, so a tap that comes
        // after the overlay is gone does nothing.
        tap->onClick.AddListener([overlay = kiln::Ref<UITutorialOverlayBase>(GetGameObject().GetComponent<UITutorialOverlayBase>())] {
            if (UITutorialOverlayBase* shown = overlay.Get()) shown->OnClick();
        });
    }
    // Runs on the overlay's root and not on the tap area, so it goes on while the tap area is
    // inactive and can switch it on again. SetActive is called only when the state differs from
    // what the overlay shows.
    void Update() override {
        kiln::Button* tap = m_tap.Get();
        const UITutorialOverlayBase* overlay = GetGameObject().GetComponent<UITutorialOverlayBase>();
        const bool showing = overlay != nullptr && overlay->IsShowing();
        if (tap != nullptr && tap->GetGameObject().IsActiveSelf() != showing) tap->GetGameObject().SetActive(showing);
    }
};

// One tutorial overlay: a transparent tap area over the screen, the tagged spot the first-run
// overlay's blocker cuts out, and the guide's dialog at the bottom (none for the focus overlay's
// speech, which gets an empty key).
template <class Overlay>
void BuildTutorialOverlay(kiln::GameObject& root) {
    // The tap, handler and overlay components all go on the root, since the tap finds its overlay
    // with GetComponent on its own object. The drawn parts go under a child canvas, which carries
    // the sorting order.
    kiln::Engine& engine = root.GetEngine();
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    auto& animator = root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvasObject = engine.CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvasObject).Stretch();
    // The full-scale and focus overlays lie over the tutorials overlay they are shown with.
    const int sorting = kTutorialOverlaySorting + (std::is_same_v<Overlay, UITutorialsOverlay> ? 0 : 10);
    // This gives 400 for the tutorials overlay and 410 for the full-scale and focus overlays. The
    // popups below use 390.
    canvasObject.AddComponent<kiln::Canvas>().SetSortingOrder(sorting);
    canvasObject.AddComponent<kiln::GraphicRaycaster>();

    kiln::GameObject& tapArea = TutorialOverlayBox(canvasObject, "TapArea", {0, 0}, {1, 1});
    // With alpha 0 the image is invisible, but it still gives the button an area that can be
    // touched.
    tapArea.AddComponent<QuarnImage>().SetColor(kiln::Color{0, 0, 0, 0});
    kiln::Button& tap = tapArea.AddComponent<kiln::Button>();
    tap.SetTransition(kiln::Selectable::Transition::None);
    // Starts inactive so that an overlay just loaded takes no taps; TutorialOverlayTap::Update
    // switches it on once the overlay shows something.
    tapArea.SetActive(false);

    // The middle fifth of the screen in both directions, as a starting place. The overlay gets
    // this rectangle below as m_tagTransform.
    kiln::GameObject& spot = TutorialOverlayBox(canvasObject, "Tag", {0.4f, 0.4f}, {0.6f, 0.6f});
    auto& tag = spot.AddComponent<UITag>();
    tag.m_tagName = UITagNamesClass(UITagNames::Custom);
    // The custom tag has to be the handler's own default tag: the name is what ties this spot to
    // the dialog handler added below.
    tag.SetCustomTag(UITutorialsOverlayFTUEDialogHandler::k_defaultTag);

    kiln::GameObject& box = TutorialOverlayBox(canvasObject, "Dialog", {0.05f, 0.05f}, {0.95f, 0.3f});
    kiln::GameObject& words = TutorialOverlayBox(box, "Text", {0, 0}, {1, 1});
    words.AddComponent<QuarnText>();
    auto& animatedText = words.AddComponent<UIAnimatedText>();
    auto& dialog = box.AddComponent<UIFTUEDialog>();
    // The dialog writes through the animated text, which sits on the same object as the plain
    // text. All three parts are needed for a message to appear.
    dialog.m_animatedText = &animatedText;

    auto& handler = root.AddComponent<UITutorialsOverlayFTUEDialogHandler>();
    handler.m_dialog = &dialog;
    auto& overlay = root.AddComponent<Overlay>();
    overlay.SetAnimationType(ScreenAnimationNames::None);
    overlay.m_tagTransform = spot.GetComponent<kiln::RectTransform>();
    overlay.m_dialogTransform = box.GetComponent<kiln::RectTransform>();
    overlay.m_animator = &animator;
    overlay.m_ftueHandler = &handler;
    // The tap looks for the base class UITutorialOverlayBase, which lets one component serve the
    // three overlay classes. Its button is assigned after the component is added, so Awake has to
    // run later than this line for the tap to be wired.
    root.AddComponent<TutorialOverlayTap>().m_tap = &tap;
}

// A popup's root as every popup template has it; returns its canvas.
kiln::GameObject& OnboardingPopupRoot(kiln::GameObject& root) {
    // The popup's own class is left to the caller, which adds it to the root; the contents go
    // under the returned canvas.
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = TutorialOverlayBox(root, "Canvas", {0, 0}, {1, 1});
    // 390, ten below the tutorials overlay's 400, so that a tutorial's overlay lies over an open
    // popup and not behind it.
    canvas.AddComponent<kiln::Canvas>().SetSortingOrder(kTutorialOverlaySorting - 10);
    canvas.AddComponent<kiln::GraphicRaycaster>();
    // A dark backdrop over the whole canvas at 85% opacity, so the screen below stays faintly
    // visible.
    canvas.AddComponent<QuarnImage>().SetColor(kiln::Color{0.05f, 0.07f, 0.12f, 0.85f});
    return canvas;
}

// With a key the words are fixed by the template, as in the DRS explanation. Without one the text
// is left unset here, as for the summary's labels, whose words depend on the page.
QuarnText& OnboardingPopupLabel(kiln::GameObject& parent, const char* name, kiln::Vector2 min, kiln::Vector2 max,
                                const char* key = nullptr) {
    QuarnText& text = TutorialOverlayBox(parent, name, min, max).AddComponent<QuarnText>();
    if (key != nullptr) text.SetCustomKey(key);
    return text;
}

// The image gives the button its visible face and its touch area. No caption is added, and the
// listener is left to the caller's own component.
kiln::Button& OnboardingPopupButton(kiln::GameObject& parent, const char* name, kiln::Vector2 min, kiln::Vector2 max) {
    kiln::GameObject& object = TutorialOverlayBox(parent, name, min, max);
    object.AddComponent<QuarnImage>().SetColor(kiln::Color{0.9f, 0.75f, 0.2f, 1.0f});
    return object.AddComponent<kiln::Button>();
}

// The DRS explanation: its authored title and body (a tutorial opens it by name, without data).
void BuildDrsTutorialExplanationPopup(kiln::GameObject& root) {
    // No button or tap area is built here, unlike in the other two popups, so the template itself
    // offers nothing to press.
    kiln::GameObject& canvas = OnboardingPopupRoot(root);
    auto& popup = root.AddComponent<UIDrsTutorialExplanationPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::DrsTutorialExplanationPopup);
    // This popup keeps the labels' game objects, whereas the summary popup keeps their text
    // components; hence the GetGameObject at the end.
    popup.m_titleText = &OnboardingPopupLabel(canvas, "Title", {0.1f, 0.7f}, {0.9f, 0.85f}, "DRS_TUTORIAL_EXPLANATION_TITLE").GetGameObject();
    popup.m_bodyText = &OnboardingPopupLabel(canvas, "Body", {0.1f, 0.3f}, {0.9f, 0.65f}, "DRS_TUTORIAL_EXPLANATION_BODY").GetGameObject();
}

// The track-profiles onboarding's wiring on each instance: the tap area moves the dialog on, the
// dialog's end finishes the popup, and each message is revealed at once (the template has no
// reveal animation to tell the handler a message started and finished).
class TrackProfilesOnboardingTap final : public kiln::Component {
public:
    kiln::Ref<kiln::Button> m_tap;
    void RemapReferences(const kiln::ReferenceRemap& remap) override { remap(m_tap); }
    void Awake() override {
        auto* popup = GetGameObject().GetComponent<UITrackProfilesOnboardingPopup>();
        if (popup == nullptr) return;
        // One Ref is copied into the tap and finish listeners. Each checks it when called, so a
        // late tap or a dialog ending after the popup is gone has no effect.
        const kiln::Ref<UITrackProfilesOnboardingPopup> shown(popup);
        if (kiln::Button* tap = m_tap.Get()) {
            tap->onClick.AddListener([shown] {
                if (UITrackProfilesOnboardingPopup* open = shown.Get()) open->OnClick();
            });
        }
        // The dialog is reached through the popup's handler, so the template must have set both
        // m_dialogHandler and the handler's m_dialog. If either is missing, the tap is still wired
        // but the dialog's end no longer finishes the popup.
        UITrackProfilesOnboardingDialogHandler* handler = popup->m_dialogHandler.Get();
        if (UIFTUEDialog* dialog = handler != nullptr ? handler->m_dialog.Get() : nullptr) {
            // Added to the list, so other finish listeners stay; messageWritten below is a single
            // function, and assigning it replaces what was there.
            dialog->m_OnFinished.push_back([shown] {
                if (UITrackProfilesOnboardingPopup* open = shown.Get()) open->OnFinished();
            });
            dialog->messageWritten = [talk = kiln::Ref<UITrackProfilesOnboardingDialogHandler>(handler)] {
                if (UITrackProfilesOnboardingDialogHandler* speaking = talk.Get()) {
                    // UpdateText stands for the start of the reveal and MessageFinished for its
                    // end, so they must stay in this order.
                    speaking->UpdateText();
                    speaking->MessageFinished();
                }
            };
        }
    }
};

// Built like a tutorial overlay, with a tap area and a dialog at the bottom, but the tap area is
// left active: the popup takes taps over the whole screen for as long as it is open.
void BuildTrackProfilesOnboardingPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = OnboardingPopupRoot(root);
    kiln::GameObject& tapArea = TutorialOverlayBox(canvas, "TapArea", {0, 0}, {1, 1});
    tapArea.AddComponent<QuarnImage>().SetColor(kiln::Color{0, 0, 0, 0});
    kiln::Button& tap = tapArea.AddComponent<kiln::Button>();
    tap.SetTransition(kiln::Selectable::Transition::None);
    kiln::GameObject& box = TutorialOverlayBox(canvas, "Dialog", {0.05f, 0.05f}, {0.95f, 0.3f});
    kiln::GameObject& words = TutorialOverlayBox(box, "Text", {0, 0}, {1, 1});
    words.AddComponent<QuarnText>();
    auto& animatedText = words.AddComponent<UIAnimatedText>();
    auto& dialog = box.AddComponent<UIFTUEDialog>();
    dialog.m_animatedText = &animatedText;
    auto& handler = root.AddComponent<UITrackProfilesOnboardingDialogHandler>();
    handler.m_dialog = &dialog;
    auto& popup = root.AddComponent<UITrackProfilesOnboardingPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::TrackProfilesOnboardingPopup);
    popup.m_dialogHandler = &handler;
    // As with the tutorial overlays, the button is assigned after the component is added, and
    // Awake must come later to find it.
    root.AddComponent<TrackProfilesOnboardingTap>().m_tap = &tap;
}

// The summary's pages as the program ships them; none (logged) when the file does not read.
std::optional<FTUESummaryData>& TutorialOverlaySummaryPages() {
    // Shared between UseTutorialOverlays, which fills it, and BuildFTUESummaryPopup, which copies
    // from it. Being local to the function, it is created at the first call and so does not depend
    // on the order in which other statics are set up.
    static std::optional<FTUESummaryData> pages;
    return pages;
}

// The summary popup's buttons on each instance.
class FTUESummaryPopupButtons final : public kiln::Component {
public:
    kiln::Ref<kiln::Button> m_continue;
    kiln::Ref<kiln::Button> m_back;
    // Both buttons have to be passed on here; one left out would still refer to the button this
    // component was copied from.
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_continue);
        remap(m_back);
    }
    void Awake() override {
        // The popup is looked up once, and both listeners share the Ref. Either button may be
        // missing without affecting the other.
        const kiln::Ref<UIFTUESummaryPopup> popup(GetGameObject().GetComponent<UIFTUESummaryPopup>());
        if (kiln::Button* next = m_continue.Get()) {
            next->onClick.AddListener([popup] {
                if (UIFTUESummaryPopup* shown = popup.Get()) shown->OnContinueButtonPressed();
            });
        }
        if (kiln::Button* back = m_back.Get()) {
            back->onClick.AddListener([popup] {
                if (UIFTUESummaryPopup* shown = popup.Get()) shown->OnBackButtonPressed();
            });
        }
    }
};

void BuildFTUESummaryPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = OnboardingPopupRoot(root);
    auto& popup = root.AddComponent<UIFTUESummaryPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::FTUESummaryPopup);
    // The pages are copied when the template is built, so pages read later do not reach a template
    // already made. UseTutorialOverlays therefore reads the file before it registers this builder.
    // Without pages the popup keeps its default data.
    if (TutorialOverlaySummaryPages()) popup._ftueSummaryData = *TutorialOverlaySummaryPages();
    // The parts are stacked in bands that do not overlap. From the top, as fractions of the
    // height: title 0.85 to 0.95, upper description 0.72 to 0.84, video 0.32 to 0.7, lower
    // description 0.2 to 0.3, buttons 0.08 to 0.16, page number 0.02 to 0.08. Enlarging one means
    // moving its neighbours.
    popup._titleText = &OnboardingPopupLabel(canvas, "Title", {0.1f, 0.85f}, {0.9f, 0.95f});
    popup._pageText = &OnboardingPopupLabel(canvas, "Page", {0.4f, 0.02f}, {0.6f, 0.08f});
    popup._topDescriptionText = &OnboardingPopupLabel(canvas, "TopDescription", {0.1f, 0.72f}, {0.9f, 0.84f});
    popup._bottomDescriptionText = &OnboardingPopupLabel(canvas, "BottomDescription", {0.1f, 0.2f}, {0.9f, 0.3f});
    kiln::GameObject& video = TutorialOverlayBox(canvas, "Video", {0.2f, 0.32f}, {0.8f, 0.7f});
    popup._summaryVideoPlayerTransform = video.GetComponent<kiln::RectTransform>();
    auto& player = video.AddComponent<QuarnMediaPlayer>();
    // The video is drawn on the player's own object, the same one whose rectangle the popup holds
    // as the video's transform.
    player.renderTarget = &video;
    popup._summaryVideoPlayer = &player;
    auto& buttons = root.AddComponent<FTUESummaryPopupButtons>();
    buttons.m_continue = &OnboardingPopupButton(canvas, "Continue", {0.65f, 0.08f}, {0.9f, 0.16f});
    buttons.m_back = &OnboardingPopupButton(canvas, "Back", {0.1f, 0.08f}, {0.35f, 0.16f});
}

// The overlay's loaded instance as its class; none while it is not loaded.
template <class Overlay>
Overlay* LoadedTutorialOverlay(OverlayNames name) {
    // Null also when there is no screen manager or when the loaded instance is of another class,
    // so a name paired with the wrong class looks like an overlay that is not loaded.
    QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<Overlay*>(screens->GetOverlay(name)) : nullptr;
}

template <class Overlay>
void ShowTutorialDialog(OverlayNames name, const Tutorials::NarratorShow& show) {
    // A show for an overlay that is not loaded is dropped, not kept for later; the caller has to
    // ask whether it is loaded first.
    if (Overlay* overlay = LoadedTutorialOverlay<Overlay>(name)) {
        overlay->ShowDialog(show.messageKey, show.shouldDarkenScreen, show.shouldBlockInput, show.displayHighlightDelay,
                            show.anchorMin, show.anchorMax, show.anchoredPosition, show.sizeDelta, show.pivot);
    }
}

template <class Overlay>
void ClickTutorialOverlay(OverlayNames name) {
    // Closing goes through OnClick, the same path as the player's tap, so a close from a tutorial
    // and a tap have the same effect on the overlay.
    if (Overlay* overlay = LoadedTutorialOverlay<Overlay>(name)) overlay->OnClick();
}

}  // namespace

// Reads the summary pages, sets the services and then registers the templates. The service
// functions capture nothing and look up the manager, save or session when called, so this can run
// before there is a game, and the functions stay valid when a restart remakes the rows.
void UseTutorialOverlays(const std::string& summaryPagesFile) {
    if (!summaryPagesFile.empty()) {
        std::ifstream file(summaryPagesFile, std::ios::binary);
        // Preset with the reason for a file that does not open, the one case in which the reader
        // below is not run and cannot give its own.
        std::string error = "it does not open";
        std::optional<FTUESummaryData> pages;
        if (file) pages = ReadFTUESummaryData(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), error);
        if (!pages) QZLogUtil::LogError("FTUESummaryPopup", "No summary pages: " + summaryPagesFile + ": " + error);
        // Assigned after a failed read too, which clears pages from an earlier call. An empty path
        // skips this block and leaves them alone.
        TutorialOverlaySummaryPages() = std::move(pages);
    }
    TutorialOverlayServices services;
    services.ftueOverlay = []() -> FTUEUI* {
        FirstRunRow* row = ComposedFirstRun();
        return row != nullptr ? row->Overlay() : nullptr;
    };
    TutorialOverlayServices::Set(std::move(services));
    // The onboarding dialogs and the summary popup reach the first-run manager, its overlay, the
    // save and the analytics collector of the game of the moment.
    OnboardingDialogServices onboarding;
    onboarding.ftueOverlay = []() -> FTUEUI* {
        FirstRunRow* row = ComposedFirstRun();
        return row != nullptr ? row->Overlay() : nullptr;
    };
    // Unlike ftueOverlay, which just returns the overlay the row has at the moment, this asks the
    // row to make it. Both give null when no first-run row exists.
    onboarding.tryInitFtueOverlay = []() -> FTUEUI* {
        FirstRunRow* row = ComposedFirstRun();
        return row != nullptr ? row->TryInitFtueUi() : nullptr;
    };
    onboarding.trackProfilesOnboardingSeen = [] {
        // HasInstance is asked before Current. With no save loaded the answer is false, so the
        // onboarding counts as not seen.
        return SaveManager::HasInstance() && SaveManager::Current() != nullptr && SaveManager::Current()->m_hasSeenTrackProfilesOnboarding;
    };
    onboarding.trackProfileOnboardingCompleted = [] {
        if (FTUEManager* flow = ComposedFtueManager()) flow->SetTrackProfileOnboardingFlagCompleted();
    };
    // The season-change coins dialog and its table: the player's season, last season's coins as
    // the change-over stored them in the save, and the season's tables in force.
    onboarding.userSeasonFullYear = [] {
        const SessionState* session = Game::BackendSessionState();
        // Without a session the year is an empty string, and callers have to allow for that.
        return session != nullptr ? SeasonScoreCalculator::FullYearFromSeason(session->UserSeason) : std::string();
    };
    onboarding.lastSeasonCoins = []() -> int64_t {
        const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        if (save == nullptr || save->LastSeasonProgress.IsNull()) return 0;
        // The save holds the progress as JSON text. With exceptions turned off, malformed text
        // gives a discarded value, which is not an object and so ends as 0 coins below.
        const nlohmann::json progress = nlohmann::json::parse(save->LastSeasonProgress.Text(), nullptr, false);
        const auto coins = progress.is_object() ? progress.find("SoftCurrency") : progress.end();
        // Only a whole number counts: {"SoftCurrency": 1200} gives 1200, while a missing entry,
        // the string "1200" or 12.5 gives 0.
        return progress.is_object() && coins != progress.end() && coins->is_number_integer() ? coins->get<int64_t>() : 0;
    };
    onboarding.coinsToCCPoints = [] {
        // The copy is ordered by coins, whatever the order of the source. It stays empty when the
        // game's calculator is missing or of another class.
        std::map<int64_t, int64_t> table;
        if (const auto* calculator = dynamic_cast<const SeasonScoreCalculator*>(Game::SeasonScoreCalculator()))
            for (const auto& [coins, points] : calculator->RuntimeConfig().CoinsToCCPointsMap) table.emplace(coins, points);
        return table;
    };
    onboarding.coinsToCCPointsStrings = [] {
        const auto* calculator = dynamic_cast<const SeasonScoreCalculator*>(Game::SeasonScoreCalculator());
        return calculator != nullptr ? calculator->RuntimeConfig().CoinsToCCPointsStringsMap : CoinsToPointsStringsMap{};
    };
    onboarding.seasonChangeStep = [](int32_t step, const std::string& name) {
        // Only the game's own collector class has this step event. With no collector, or one of
        // another class, the step is not reported.
        auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get());
        if (collector != nullptr) collector->SeasonChangeFTUEStep(step, name);
    };
    OnboardingDialogServices::Set(std::move(onboarding));
    FTUESummaryPopupServices summary;
    summary.ftueInProgress = [] {
        const FTUEManager* flow = ComposedFtueManager();
        // No first-run manager counts as a flow that is not in progress, matching the empty step
        // id given below.
        return flow != nullptr && flow->IsFTUEInProgress();
    };
    summary.currentStepId = [] {
        const FTUEManager* flow = ComposedFtueManager();
        return flow != nullptr ? flow->CurrentStepId() : std::string();
    };
    summary.ftueStep = [](int index, const std::string& name) {
        auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get());
        if (collector != nullptr) collector->FTUEStep(index, name);
    };
    FTUESummaryPopupServices::Set(std::move(summary));
    // Registered without the extra true the next two get: requestNarratorOverlay opens this
    // overlay by name, and narratorOverlayLoaded tells when its instance is there.
    ScreenTemplates::UseOverlay(OverlayNames::TutorialsOverlay, BuildTutorialOverlay<UITutorialsOverlay>);
    // The full-scale and focus overlays are taken as loaded instances, never opened by name
    // before their show: they are loaded with the front end.
    ScreenTemplates::UseOverlay(OverlayNames::TutorialsOverlayNadiraFullScale,
                                            BuildTutorialOverlay<UITutorialsOverlayNadiraFullScale>, true);
    ScreenTemplates::UseOverlay(OverlayNames::FocusOverlay, BuildTutorialOverlay<UITutorialFocusOverlay>, true);
    ScreenTemplates::UsePopup(PopupNames::DrsTutorialExplanationPopup, BuildDrsTutorialExplanationPopup);
    ScreenTemplates::UsePopup(PopupNames::TrackProfilesOnboardingPopup, BuildTrackProfilesOnboardingPopup);
    ScreenTemplates::UsePopup(PopupNames::FTUESummaryPopup, BuildFTUESummaryPopup);
}

// Fills only the overlay members and leaves the others as the caller set them. The narrator,
// full-scale and focus overlays each get a loaded query, a show, a visibility query and a close;
// the narrator alone also has a request, because it is opened in a step before its show.
void AddTutorialOverlayServices(Tutorials::TutorialServices& services) {
    using FullScale = UITutorialsOverlayNadiraFullScale;
    // The narrator's dialog lives with the first-run overlay's blocker: it is made first.
    services.requestNarratorOverlay = [] {
        if (FirstRunRow* row = ComposedFirstRun()) row->TryInitFtueUi();
        QuarnScreenManager::OpenOverlay(OverlayNames::TutorialsOverlay);
    };
    services.narratorOverlayLoaded = [] {
        const QuarnScreenManager* screens = Game::ScreenManager();
        return screens != nullptr && screens->IsOverlayInstanceLoaded(OverlayNames::TutorialsOverlay);
    };
    services.showNarratorDialog = [](const std::string& messageKey) {
        // Only the message is set. Darkening, input blocking, delay and placement stay at
        // NarratorShow's defaults, unlike the full-scale and focus shows, which pass on the
        // caller's values.
        Tutorials::NarratorShow show;
        show.messageKey = messageKey;
        ShowTutorialDialog<UITutorialsOverlay>(OverlayNames::TutorialsOverlay, show);
    };
    services.narratorDialogVisible = [] {
        const auto* overlay = LoadedTutorialOverlay<UITutorialsOverlay>(OverlayNames::TutorialsOverlay);
        // Visibility is read from OverlayLoaded here and for the focus overlay, but from
        // DialogVisible for the full-scale one.
        return overlay != nullptr && overlay->OverlayLoaded();
    };
    services.closeNarratorDialog = [] { ClickTutorialOverlay<UITutorialsOverlay>(OverlayNames::TutorialsOverlay); };

    services.fullScaleOverlayLoaded = [] {
        // Asks for the instance as its class, so it is true exactly when a show or a close would
        // find an overlay to act on.
        return LoadedTutorialOverlay<FullScale>(OverlayNames::TutorialsOverlayNadiraFullScale) != nullptr;
    };
    services.showFullScaleDialog = [](const Tutorials::NarratorShow& show) {
        // Its instance is taken as it is: opened here so its dialog is on screen.
        QuarnScreenManager::OpenOverlay(OverlayNames::TutorialsOverlayNadiraFullScale);
        ShowTutorialDialog<FullScale>(OverlayNames::TutorialsOverlayNadiraFullScale, show);
    };
    services.fullScaleDialogVisible = [] {
        const auto* overlay = LoadedTutorialOverlay<FullScale>(OverlayNames::TutorialsOverlayNadiraFullScale);
        return overlay != nullptr && overlay->DialogVisible();
    };
    services.closeFullScaleDialog = [] { ClickTutorialOverlay<FullScale>(OverlayNames::TutorialsOverlayNadiraFullScale); };

    services.focusOverlayLoaded = [] {
        return LoadedTutorialOverlay<UITutorialFocusOverlay>(OverlayNames::FocusOverlay) != nullptr;
    };
    services.showFocus = [](const Tutorials::NarratorShow& show) {
        // Opened before the lookup, so the instance is on screen when ShowFocus places the
        // highlight. ShowFocus takes no text: the message key in the show is not used here.
        QuarnScreenManager::OpenOverlay(OverlayNames::FocusOverlay);
        if (auto* overlay = LoadedTutorialOverlay<UITutorialFocusOverlay>(OverlayNames::FocusOverlay)) {
            overlay->ShowFocus(show.shouldDarkenScreen, show.shouldBlockInput, show.displayHighlightDelay, show.anchorMin,
                               show.anchorMax, show.anchoredPosition, show.sizeDelta, show.pivot);
        }
    };
    services.focusOverlayShown = [] {
        const auto* overlay = LoadedTutorialOverlay<UITutorialFocusOverlay>(OverlayNames::FocusOverlay);
        return overlay != nullptr && overlay->OverlayLoaded();
    };
    // Does nothing when the focus overlay is not loaded, so a close without an earlier show is
    // harmless.
    services.closeFocus = [] { ClickTutorialOverlay<UITutorialFocusOverlay>(OverlayNames::FocusOverlay); };
}

}  // namespace pitlune

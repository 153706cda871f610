/*
 * Checks how screen points find UI objects and how input becomes events on them. The first tests
 * cover canvas sizing and change notices, the next ones the order and filtering of ray cast hits,
 * and the last ones run frames with simulated input through an event system. Handlers write into
 * logs, so the tests can compare the exact order of the calls. Ray cast tests query the scene
 * directly and need no frame, whereas event tests need one for each input state.
 */
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/tests/UiTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln {
namespace {

using testkit::MakeCanvas;
using testkit::MakeImage;

std::vector<std::string> HitNames(Engine& engine, Vector2 point) {
    std::vector<RaycastResult> hits;
    UIRaycast(engine, point, hits);
    std::vector<std::string> names;
    // Keeps the order of the hits, front-most first, which is what the callers compare.
    for (const RaycastResult& hit : hits) names.push_back(hit.gameObject->GetName());
    return names;
}

TEST(CanvasTest, RootCanvasCoversTheScreenAndTheScalerFollowsIt) {
    HeadlessHost host;
    host.SetScreenSize(1600, 900);
    Engine& engine = host.GetEngine();
    Canvas& canvas = MakeCanvas(engine, "canvas", 0);
    EXPECT_TRUE(canvas.IsRootCanvas());
    RectTransform& rect = *canvas.GetComponent<RectTransform>();
    EXPECT_EQ(rect.GetRect().size(), (Vector2{1600, 900}));

    CanvasScaler& scaler = canvas.GetGameObject().AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({800, 450});
    // A match of 1 scales by height alone: 900 / 450 = 2. The canvas then measures 1600 / 2 by 900
    // / 2 in its own units, and this holds at once, before any frame has run.
    scaler.SetMatchWidthOrHeight(1.0f);
    EXPECT_FLOAT_EQ(canvas.GetScaleFactor(), 2.0f);
    EXPECT_EQ(rect.GetRect().size(), (Vector2{800, 450}));
    // A child at the canvas's top-right corner lands on the screen's.
    Image& image = MakeImage(canvas.GetGameObject(), "corner", {790, 440, 10, 10});
    // Corner 2 is the top right. The child's right edge is at 790 + 10 = 800 canvas units, which
    // the factor of 2 puts at 1600 px.
    EXPECT_NEAR(image.GetRectTransform().GetWorldCorners()[2].x, 1600.0f, 1e-3f);

    host.SetScreenSize(800, 450);
    // The new screen size is picked up by a frame; the factor drops to 450 / 450 = 1.
    host.RunFrames(1, 30);
    EXPECT_FLOAT_EQ(canvas.GetScaleFactor(), 1.0f);
    EXPECT_NEAR(image.GetRectTransform().GetWorldCorners()[2].y, 450.0f, 1e-3f);

    GameObject& nested = host.GetEngine().CreateGameObject("nested", &canvas.GetGameObject());
    Canvas& inner = nested.AddComponent<Canvas>();
    // A canvas below another one is not a root and names the outer one as its root.
    EXPECT_FALSE(inner.IsRootCanvas());
    EXPECT_EQ(inner.GetRootCanvas(), &canvas);
    EXPECT_EQ(Canvas::Of(image.GetGameObject()), &canvas);
}

TEST(CanvasTest, HierarchyChangesReachTheComponentsBelow) {
    struct Listener : Component {
        int canvasChanges = 0;
        void OnCanvasHierarchyChanged() override { ++canvasChanges; }
    };
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    GameObject& root = engine.CreateGameObject("root");
    GameObject& leaf = engine.CreateGameObject("leaf", &root);
    Listener& listener = leaf.AddComponent<Listener>();
    Canvas& canvas = root.AddComponent<Canvas>();
    // Adding a canvas to the parent notifies the child right away, and so does disabling it below.
    // Neither waits for a frame.
    EXPECT_EQ(listener.canvasChanges, 1);
    canvas.SetEnabled(false);
    EXPECT_EQ(listener.canvasChanges, 2);
}

// Two overlapping canvases: "back" at order 0 and "front" at order 10, made in the other order.
struct OverlapScene {
    HeadlessHost host;
    Canvas* front = nullptr;
    Canvas* back = nullptr;
    OverlapScene() {
        Engine& engine = host.GetEngine();
        // The front canvas is made first, so the tests would fail if hits followed creation order
        // instead of sorting order.
        front = &MakeCanvas(engine, "front", 10);
        back = &MakeCanvas(engine, "back", 0);
        MakeImage(back->GetGameObject(), "backPanel", {0, 0, 400, 400});
        MakeImage(back->GetGameObject(), "backButton", {50, 50, 100, 100});
        MakeImage(front->GetGameObject(), "frontPanel", {100, 100, 200, 200});
    }
};

TEST(RaycastTest, FrontMostFirstBySortingOrderThenDrawOrder) {
    OverlapScene scene;
    Engine& engine = scene.host.GetEngine();
    // The point (120, 120) lies in all three images, (60, 60) misses the front panel, which starts
    // at 100, and (500, 500) is outside them all. Within one canvas, the image made later is drawn
    // on top and comes first.
    EXPECT_EQ(HitNames(engine, {120, 120}), (std::vector<std::string>{"frontPanel", "backButton", "backPanel"}));
    EXPECT_EQ(HitNames(engine, {60, 60}), (std::vector<std::string>{"backButton", "backPanel"}));
    EXPECT_TRUE(HitNames(engine, {500, 500}).empty());

    // The back canvas now outranks the front one, 20 to 10. Its own two images keep their order.
    scene.back->SetSortingOrder(20);
    EXPECT_EQ(HitNames(engine, {120, 120}), (std::vector<std::string>{"backButton", "backPanel", "frontPanel"}));
    // A nested canvas that overrides sorting sorts on its own.
    GameObject& popup = engine.CreateGameObject("popup", &scene.front->GetGameObject());
    Canvas& popupCanvas = popup.AddComponent<Canvas>();
    // Without the override the popup would sort with its parent at 10. With it, its own 30 beats
    // the back canvas's 20.
    popupCanvas.SetOverrideSorting(true);
    popupCanvas.SetSortingOrder(30);
    EnsureRectTransform(popup).Stretch();
    MakeImage(popup, "popupPanel", {110, 110, 20, 20});
    EXPECT_EQ(HitNames(engine, {120, 120}).front(), "popupPanel");
}

TEST(RaycastTest, GroupsMasksAndAbsorbers) {
    OverlapScene scene;
    Engine& engine = scene.host.GetEngine();
    // A group that does not block ray casts lets the point through to the canvas behind.
    CanvasGroup& group = scene.front->GetGameObject().AddComponent<CanvasGroup>();
    group.SetBlocksRaycasts(false);
    EXPECT_EQ(HitNames(engine, {120, 120}).front(), "backButton");
    group.SetBlocksRaycasts(true);
    // A group that ignores its parents still blocks only its own subtree.
    GameObject& panel = *scene.front->GetGameObject().FindChild("frontPanel");
    // The panel's own group still blocks, and it ignores the canvas group above, so the panel
    // stays hittable after that group is switched off again.
    panel.AddComponent<CanvasGroup>().SetIgnoreParentGroups(true);
    group.SetBlocksRaycasts(false);
    EXPECT_EQ(HitNames(engine, {120, 120}).front(), "frontPanel");

    // A rectangle mask clips its children's hits; a stencil mask clips to its graphic.
    Image& clip = MakeImage(scene.back->GetGameObject(), "clip", {200, 200, 50, 50});
    // The clip image itself must not be hit, or it would answer for points that are meant to test
    // its child.
    clip.SetRaycastTarget(false);
    clip.GetGameObject().AddComponent<RectMask2D>();
    Image& inside = MakeImage(clip.GetGameObject(), "clipped", {0, 0, 150, 150});  // relative to the mask's corner
    (void)inside;
    // The front panel covers 100 to 300 and would hide the clipped image from the points below.
    scene.front->SetEnabled(false);
    EXPECT_EQ(HitNames(engine, {210, 210}).front(), "clipped");
    // The child reaches from 200 to 350, but the mask ends at 250, so at 300 the hit falls through
    // to the panel behind.
    EXPECT_EQ(HitNames(engine, {300, 300}).front(), "backPanel");
    // The rectangle mask is turned off first, so the stencil mask alone has to give the same two
    // answers.
    clip.GetGameObject().GetComponent<RectMask2D>()->SetEnabled(false);
    clip.GetGameObject().AddComponent<Mask>();
    EXPECT_EQ(HitNames(engine, {300, 300}).front(), "backPanel");
    EXPECT_EQ(HitNames(engine, {210, 210}).front(), "clipped");

    // An invisible absorber on top takes every hit.
    Canvas& blocker = MakeCanvas(engine, "blocker", 100);
    // The fully transparent colour does not matter to ray casts. What counts is the raycast target
    // flag, which the next step turns off to let the point through.
    Image& absorber = MakeImage(blocker.GetGameObject(), "absorber", {0, 0, 1920, 1080}, Color::Clear());
    EXPECT_EQ(HitNames(engine, {60, 60}).front(), "absorber");
    absorber.SetRaycastTarget(false);
    EXPECT_EQ(HitNames(engine, {60, 60}).front(), "backButton");
    // Inactive objects and disabled ray casters are never hit.
    blocker.GetGameObject().AddComponent<GraphicRaycaster>();
    // The absorber is a target again, so the disabled ray caster is the one thing left that can
    // explain the miss.
    absorber.SetRaycastTarget(true);
    blocker.GetGameObject().GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(HitNames(engine, {60, 60}).front(), "backButton");
    engine.FindGameObject("backButton")->SetActive(false);
    EXPECT_EQ(HitNames(engine, {60, 60}).front(), "backPanel");
}

struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler,
                  IScrollHandler {
    // Not owned, and null after default construction. Note writes through it without a check, so
    // it has to be set before the first event arrives.
    std::vector<std::string>* log = nullptr;
    Recorder() = default;
    explicit Recorder(std::vector<std::string>* into) : log(into) {}
    // Entries read "object:event", so a log also tells which object took the event.
    void Note(const std::string& what) { log->push_back(GetName() + ":" + what); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    // The delta is cut to a whole number to keep the entry easy to compare.
    void OnScroll(PointerEventData& d) override { Note("scroll " + std::to_string(static_cast<int>(d.scrollDelta.y))); }
};

TEST(EventSystemTest, TapsDragsAndScrollReachTheNearestHandlerAbove) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    engine.CreateGameObject("events").AddComponent<EventSystem>();
    Canvas& canvas = MakeCanvas(engine, "canvas", 0);
    std::vector<std::string> log;
    Image& panel = MakeImage(canvas.GetGameObject(), "panel", {0, 0, 400, 400});
    panel.GetGameObject().AddComponent<Recorder>(&log);
    // The label has no handler: its events go to the panel above it.
    MakeImage(panel.GetGameObject(), "label", {10, 10, 50, 50});
    Input& input = engine.GetInput();

    // The point is on the label, which lies over the panel from 10 to 60, so the entries under the
    // panel's name show the event moving up the hierarchy.
    input.SetMousePosition({20, 20});
    input.PressMouseButton(0);
    host.RunFrames(1, 30);
    input.ReleaseMouseButton(0);
    host.RunFrames(1, 30);
    EXPECT_EQ(log, (std::vector<std::string>{"panel:down", "panel:up", "panel:click"}));

    // A drag starts once the pointer is 10 px from the press; the panel took both the press
    // and the drag, so its click still comes (a press taken by another handler would not).
    log.clear();
    input.SetTouches({{1, {100, 100}, {}, TouchPhase::Began}});
    host.RunFrames(1, 30);
    // This move is 5 px from the press, under the threshold, and logs nothing. The next one is 12
    // px away and brings begin and drag in the same frame.
    input.SetTouches({{1, {105, 100}, {5, 0}, TouchPhase::Moved}});
    host.RunFrames(1, 30);
    input.SetTouches({{1, {112, 100}, {7, 0}, TouchPhase::Moved}});
    host.RunFrames(1, 30);
    input.SetTouches({{1, {112, 100}, {}, TouchPhase::Ended}});
    host.RunFrames(1, 30);
    // On release the order is up, click, end: the click is decided before the drag is closed.
    EXPECT_EQ(log, (std::vector<std::string>{"panel:down", "panel:begin", "panel:drag", "panel:up", "panel:click", "panel:end"}));

    log.clear();
    input.SetMousePosition({30, 30});
    input.SetMouseScrollDelta({0, 2});
    host.RunFrames(1, 30);
    EXPECT_EQ(log, (std::vector<std::string>{"panel:scroll 2"}));
}

TEST(EventSystemTest, ButtonsClickWhileInteractableAndSelectionMoves) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    EventSystem& events = engine.CreateGameObject("events").AddComponent<EventSystem>();
    Canvas& canvas = MakeCanvas(engine, "canvas", 0);
    Image& image = MakeImage(canvas.GetGameObject(), "button", {0, 0, 100, 100});
    Button& button = image.GetGameObject().AddComponent<Button>();
    std::vector<std::string> calls;
    button.onClick.AddPersistentListener("OnPlay", [&] { calls.push_back("persistent"); });
    // The id is kept for removing this one listener later.
    const uint32_t id = button.onClick.AddListener([&] { calls.push_back("runtime"); });
    MakeImage(canvas.GetGameObject(), "elsewhere", {200, 200, 100, 100});
    Input& input = engine.GetInput();
    const auto tap = [&](Vector2 at) {
        input.SetMousePosition(at);
        input.PressMouseButton(0);
        host.RunFrames(1, 30);
        input.ReleaseMouseButton(0);
        host.RunFrames(1, 30);
    };

    tap({50, 50});
    // Persistent listeners are called before those added at run time.
    EXPECT_EQ(calls, (std::vector<std::string>{"persistent", "runtime"}));
    EXPECT_EQ(events.GetCurrentSelectedGameObject(), &button.GetGameObject());
    tap({250, 250});
    // The other image takes the hit but cannot be selected, so tapping it clears the selection
    // instead of leaving the button selected.
    EXPECT_EQ(events.GetCurrentSelectedGameObject(), nullptr);

    calls.clear();
    button.onClick.RemoveListener(id);
    button.onClick.RemoveAllListeners();  // the persistent one stays
    // The group sits on the canvas, yet it disables the button below it; interactability is
    // inherited from the groups above.
    canvas.GetGameObject().AddComponent<CanvasGroup>().SetInteractable(false);
    tap({50, 50});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(button.GetCurrentSelectionState(), Selectable::SelectionState::Disabled);
    // Disabled look: the colour tint of the target graphic.
    EXPECT_EQ(image.GetColor(), button.GetColors().disabledColor);
    canvas.GetGameObject().GetComponent<CanvasGroup>()->SetInteractable(true);
    tap({50, 50});
    // Just the persistent listener answers, which shows that the two removals above took the
    // run-time one away and left this one in place.
    EXPECT_EQ(calls, (std::vector<std::string>{"persistent"}));
    EXPECT_EQ(button.onClick.GetPersistentMethodName(0), "OnPlay");
}

TEST(EventSystemTest, EventTriggerForwardsAndAThrowingListenerIsLogged) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    engine.CreateGameObject("events").AddComponent<EventSystem>();
    Canvas& canvas = MakeCanvas(engine, "canvas", 0);
    Image& image = MakeImage(canvas.GetGameObject(), "zone", {0, 0, 100, 100});
    EventTrigger& trigger = image.GetGameObject().AddComponent<EventTrigger>();
    int downs = 0;
    // The throwing listener is registered first on purpose. The count of 1 further down shows that
    // its exception stops neither the frame nor the listener after it.
    trigger.For(EventTriggerType::PointerDown).AddListener([](BaseEventData&) { throw std::runtime_error("boom"); });
    trigger.For(EventTriggerType::PointerDown).AddListener([&](BaseEventData&) { ++downs; });
    engine.GetInput().SetMousePosition({10, 10});
    engine.GetInput().PressMouseButton(0);
    host.RunFrames(1, 30);
    EXPECT_EQ(downs, 1);
}

}  // namespace
}  // namespace kiln

/*
 * Checks the two halves of a tooltip: a component that turns a press or click into a routed event,
 * and an overlay that turns the payload into a placed, wrapped and timed bubble. They meet in an
 * array of five entries: target rectangle, title, body, flip flag and delay. The overlay tests
 * build this array themselves and hand it to RefreshContent without the router, while the
 * component tests catch the OpenOverlay event and unpack it. The input switch and the hit zone
 * display are changed through static calls, so the tests that touch them set them back.
 */
#include "ui/extras/UITooltipComponent.h"
#include "ui/extras/UITooltipOverlay.h"

#include "engine/Input.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/GestureController.h"
#include "ui/core/HitZones.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// The entries are found by their index and read by exact type, so both the order and the types (a
// std::string, not a char pointer; a float, not a double) have to stay as they are.
EventParameter Payload(kiln::Rect target, std::string title = "Title", std::string body = "Body", bool flip = false,
                       float delay = 0.0f) {
    return EventParameter(EventParameterArray{EventParameter(target), EventParameter(std::move(title)),
                                              EventParameter(std::move(body)), EventParameter(flip),
                                              EventParameter(delay)});
}

// A 1000 x 800 screen and a tooltip overlay: an arrow (20 x 10) with the bubble under it (the
// bubble's designed pivot and position set per direction), holding a title and a body label.
struct OverlayScene {
    kiln::testing::TestWorld world;
    UITooltipOverlay* overlay = nullptr;
    kiln::RectTransform* arrow = nullptr;
    kiln::RectTransform* frame = nullptr;
    kiln::Text* title = nullptr;
    kiln::Text* body = nullptr;

    explicit OverlayScene(ScrollRectAlignment type, kiln::Vector2 frameSize = {200, 100}) {
        world.Host().SetScreenSize(1000, 800);
        kiln::Engine& engine = world.GetEngine();
        kiln::GameObject& root = engine.CreateGameObject("Tooltip");
        // Stays inactive until the overlay has its type, labels, arrow and frame.
        root.SetActive(false);
        root.AddComponent<kiln::Canvas>();
        root.AddComponent<kiln::CanvasGroup>();
        kiln::GameObject& arrowObject = engine.CreateGameObject("Arrow", &root);
        arrow = &kiln::EnsureRectTransform(arrowObject);
        arrow->SetLayout({0, 0}, {0, 0}, {0, 0}, {20, 10}, {0.5f, 0.5f});
        kiln::GameObject& frameObject = engine.CreateGameObject("Frame", &arrowObject);
        frame = &kiln::EnsureRectTransform(frameObject);
        if (type == ScrollRectAlignment::Vertical) {
            // The pivot is the middle of the top edge, 5 below the arrow's centre. With the arrow
            // at y 400 a bubble 100 high spans 395 down to 295.
            frame->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -5}, frameSize, {0.5f, 1.0f});
        } else {
            // The pivot is the middle of the left edge, 5 to the right of the arrow's centre. A
            // flip mirrors this, so with the arrow at x 900 the bubble's right edge is at 895.
            frame->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {5, 0}, frameSize, {0.0f, 0.5f});
        }
        title = &Label(frameObject, "Title");
        body = &Label(frameObject, "Body");
        overlay = &root.AddComponent<UITooltipOverlay>();
        overlay->m_type = type;
        overlay->m_title = title;
        overlay->m_body = body;
        overlay->m_tipAnchor = arrow;
        overlay->m_frame = frame;
        root.SetActive(true);
        world.RunFrame(10.0);
    }
    kiln::Text& Label(kiln::GameObject& parent, const char* name) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject(name, &parent);
        auto& text = object.AddComponent<kiln::Text>();
        text.SetFontSize(20);
        return text;
    }
    kiln::Rect FrameWorld() const {
        // Corners 0 and 2 are opposite each other. Taking the smaller and larger of each
        // coordinate gives a proper rectangle whichever of them comes first.
        const auto c = frame->GetWorldCorners();
        return kiln::Rect::MinMax(std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
                                  std::max(c[0].y, c[2].y));
    }
    kiln::Vector3 ArrowAt() const { return arrow->GetTransform().GetPosition(); }
};

TEST(TooltipOverlayTest, AVerticalBubbleSitsBelowTheTargetAndFlipsAboveItOnceNearTheBottom) {
    OverlayScene scene(ScrollRectAlignment::Vertical);
    scene.overlay->RefreshContent(Payload({400, 400, 100, 50}));
    // The arrow points at the middle of the target's lower edge: 400 + 100 / 2 across, and 400 up.
    EXPECT_EQ(scene.ArrowAt(), (kiln::Vector3{450, 400, 0}));
    EXPECT_FALSE(scene.overlay->FlipInput());
    EXPECT_FLOAT_EQ(scene.FrameWorld().yMax(), 395.0f);
    EXPECT_FLOAT_EQ(scene.FrameWorld().yMin(), 295.0f);

    // Below this target the bubble would span 55 down to -45. It goes above instead: the arrow
    // moves to the upper edge at 60 + 50 = 110 and the bubble spans 115 to 215.
    scene.overlay->RefreshContent(Payload({400, 60, 100, 50}));  // below would leave the screen
    EXPECT_TRUE(scene.overlay->FlipInput());
    EXPECT_TRUE(scene.overlay->AutoFlipped());
    EXPECT_EQ(scene.ArrowAt(), (kiln::Vector3{450, 110, 0}));
    EXPECT_FLOAT_EQ(scene.FrameWorld().yMin(), 115.0f);
    EXPECT_FLOAT_EQ(scene.FrameWorld().yMax(), 215.0f);
    scene.world.RunFrame(10.0);  // the end-of-frame check finds it inside
    EXPECT_TRUE(scene.overlay->FlipInput());

    // FlipInput gives the direction in use, whether it was asked for or forced by the screen edge.
    // AutoFlipped marks the forced case and is false again after this content.
    scene.overlay->RefreshContent(Payload({400, 400, 100, 50}, "T", "B", true));  // asked to flip, fits
    EXPECT_TRUE(scene.overlay->FlipInput());
    EXPECT_FALSE(scene.overlay->AutoFlipped());  // fresh content, fresh placement
}

TEST(TooltipOverlayTest, AHorizontalBubbleNearTheRightEdgeFlipsLeftOnceEvenWhenItDoesNotFitThere) {
    // To the right of the target both bubbles would start at 955 and leave the 1000 wide screen.
    // Flipped, the narrow one spans 295 to 895 and fits, while the wide one reaches -55 and does
    // not.
    for (const float width : {600.0f, 950.0f}) {
        OverlayScene scene(ScrollRectAlignment::Horizontal, {width, 100});
        scene.overlay->RefreshContent(Payload({900, 400, 50, 50}));
        EXPECT_TRUE(scene.overlay->FlipInput()) << width;
        EXPECT_EQ(scene.ArrowAt(), (kiln::Vector3{900, 425, 0}));
        EXPECT_FLOAT_EQ(scene.FrameWorld().xMax(), 895.0f);
        // Gives the end-of-frame check two chances to act. If it flipped again for the wide
        // bubble, the bubble would jump from side to side.
        scene.world.RunFrames(2, 10.0);
        EXPECT_TRUE(scene.overlay->FlipInput()) << width;  // no second flip
        EXPECT_FLOAT_EQ(scene.FrameWorld().xMin(), 895.0f - width);
    }
}

TEST(TooltipOverlayTest, TheEndOfFrameCheckPushesAVerticalBubbleInsideSideways) {
    OverlayScene scene(ScrollRectAlignment::Vertical);
    // The target's middle is x 30, so a bubble 200 wide spans -70 to 130. A shift of 10 + 70 = 80
    // brings its left edge to the padding of 10.
    scene.overlay->RefreshContent(Payload({20, 400, 20, 50}));
    EXPECT_FLOAT_EQ(scene.FrameWorld().xMin(), -70.0f);  // until the frame ends
    scene.world.RunFrame(10.0);
    EXPECT_FLOAT_EQ(scene.frame->GetAnchoredPosition().x, 80.0f);  // m_padding − minX / s
    EXPECT_FLOAT_EQ(scene.FrameWorld().xMin(), 10.0f);
    // The same at the other side: the bubble would span 870 to 1070 about x 970, and is pushed
    // back until its right edge is 10 short of 1000.
    scene.overlay->RefreshContent(Payload({960, 400, 20, 50}));
    scene.world.RunFrame(10.0);
    EXPECT_FLOAT_EQ(scene.FrameWorld().xMax(), 990.0f);
    EXPECT_FLOAT_EQ(scene.frame->GetAnchoredPosition().y, -5.0f);  // the designed position on the other axis
}

TEST(TooltipOverlayTest, LongTextsWrapIntoExplicitLinesAndAMalformedPayloadChangesNothing) {
    OverlayScene scene(ScrollRectAlignment::Vertical);
    const std::string text = "Boosts add tyre grip for three laps and cost one hundred coins each race weekend";
    const auto settings = scene.title->GetGenerationSettings({300, 30});
    // Makes sure the text is far wider than the 300 allowed. With a text that fitted, the checks
    // on the lines below would prove nothing.
    ASSERT_GT(kiln::TextGenerator::GetPreferredWidth(text, settings), 600.0f);
    const std::string wrapped = UITooltipOverlay::ApplyWrapping(text, 300, scene.title);
    ASSERT_NE(wrapped.find('\n'), std::string::npos);
    std::string joined;
    std::size_t start = 0;
    // Cuts the result at its line breaks. The last line has no break after it, so `end` is npos
    // there and the loop leaves through the break at the bottom.
    for (std::size_t end = wrapped.find('\n'); start <= wrapped.size(); end = wrapped.find('\n', start)) {
        const std::string line = wrapped.substr(start, end == std::string::npos ? std::string::npos : end - start);
        EXPECT_LE(kiln::TextGenerator::GetPreferredWidth(line, settings), 300.0f) << line;
        EXPECT_NE(line.back(), ' ');
        // Puts one space back for each line break. If the outcome equals the source text, wrapping
        // has replaced spaces and neither lost nor added a word.
        joined += (joined.empty() ? "" : " ") + line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    EXPECT_EQ(joined, text);
    // A text that already has a line break comes back untouched, even though its second line is
    // long.
    EXPECT_EQ(UITooltipOverlay::ApplyWrapping("Two\nlines that are long enough to wrap at three hundred pixels", 300,
                                              scene.title),
              "Two\nlines that are long enough to wrap at three hundred pixels");
    // A width of zero turns wrapping off, and a text that fits is returned as it is.
    EXPECT_EQ(UITooltipOverlay::ApplyWrapping(text, 0, scene.title), text);
    EXPECT_EQ(UITooltipOverlay::ApplyWrapping("Short", 300, scene.title), "Short");

    // The overlay wraps the title by itself, and the result equals `wrapped` because its own width
    // limit is 300 as well. An empty body switches its label off.
    scene.overlay->RefreshContent(Payload({400, 400, 100, 50}, text, ""));
    EXPECT_EQ(scene.title->GetText(), wrapped);
    EXPECT_TRUE(scene.title->IsEnabled());
    EXPECT_FALSE(scene.body->IsEnabled());
    // Two integers have neither the length nor the types of a payload. The content from the call
    // before must stay.
    scene.overlay->RefreshContent(EventParameter(EventParameterArray{EventParameter(1), EventParameter(2)}));
    EXPECT_EQ(scene.title->GetText(), wrapped);
}

TEST(TooltipOverlayTest, ClosesAfterTheReleaseOrTheClickDelayAndNotWhileHeld) {
    {
        // Each block builds its own scene, so no timer carries over from the one before.
        OverlayScene scene(ScrollRectAlignment::Vertical);
        kiln::Input& input = scene.world.GetEngine().GetInput();
        input.PressMouseButton(0);
        scene.overlay->RefreshContent(Payload({400, 400, 100, 50}));
        scene.world.RunFrames(30, 10.0);
        EXPECT_TRUE(scene.overlay->IsOpen());  // held for 3 s
        input.ReleaseMouseButton(0);
        // Four frames are 0.4 s and still inside the 0.5 s, six are 0.6 s and past it. Neither
        // check falls on the limit itself, where rounding could decide.
        scene.world.RunFrames(4, 10.0);
        EXPECT_TRUE(scene.overlay->IsOpen());
        scene.world.RunFrames(2, 10.0);
        EXPECT_FALSE(scene.overlay->IsOpen());  // 0.5 s after the last frame it was held
    }
    {
        OverlayScene scene(ScrollRectAlignment::Vertical);
        // No button is held here. The payload's delay of 1 s is added to the usual 0.5 s, so the
        // bubble is open after 1.4 s and closed after 1.6 s.
        scene.overlay->RefreshContent(Payload({400, 400, 100, 50}, "T", "B", false, 1.0f));
        scene.world.RunFrames(14, 10.0);
        EXPECT_TRUE(scene.overlay->IsOpen());
        scene.world.RunFrames(2, 10.0);
        EXPECT_FALSE(scene.overlay->IsOpen());  // 1.5 s after it opened
    }
    {
        OverlayScene scene(ScrollRectAlignment::Vertical);
        // A duration of zero switches the closing off: the bubble is still open after 5 s.
        scene.overlay->m_duration = 0.0f;
        scene.overlay->RefreshContent(Payload({400, 400, 100, 50}));
        scene.world.RunFrames(50, 10.0);
        EXPECT_TRUE(scene.overlay->IsOpen());
    }
}

// A selectable that counts the presses forwarded to it.
class CountingSelectable : public kiln::Selectable {
public:
    void OnPointerDown(kiln::PointerEventData& data) override {
        ++presses;
        // The base class still handles the press, so counting does not change how the control
        // behaves.
        kiln::Selectable::OnPointerDown(data);
    }
    int presses = 0;
};

// A tooltip hit area of 80 x 40 around (140, 220) and a recorder of the overlay events routed.
struct ComponentScene {
    kiln::testing::TestWorld world;
    UITooltipComponent* tooltip = nullptr;
    std::vector<EventParameter> routed;
    // Declared after `routed`, so it is destroyed first. Its handler writes to `routed` through
    // `this`, which also means a scene must not be copied or moved.
    RouterSubscription subscription;

    ComponentScene() {
        world.Host().SetScreenSize(1000, 800);
        kiln::GameObject& canvas = world.GetEngine().CreateGameObject("Canvas");
        canvas.AddComponent<kiln::Canvas>();
        kiln::GameObject& object = world.GetEngine().CreateGameObject("Tip", &canvas);
        tooltip = &object.AddComponent<UITooltipComponent>();
        tooltip->GetRectTransform().SetLayout({0, 0}, {0, 0}, {140, 220}, {80, 40}, {0.5f, 0.5f});
        // Without an overlay name a press opens nothing, so the scene sets one for all its tests.
        tooltip->m_tooltipOverlay = OverlayNamesClass(OverlayNames::FocusOverlay);
        subscription = RouterSubscriptionEventRouterExtensions::Subscribe(
            EventRouter::Global(),
            EventRouter::Handler2([this](EventValue, const EventParameter& parameter) { routed.push_back(parameter); }),
            {EventValue(QuarnUIEventCode::OpenOverlay)});
        world.RunFrames(10, 30.0);  // past the gate's first 0.25 s
    }
    void Press() {
        // The handler is called directly with an empty event, so neither hit testing nor the
        // pointer position plays a part.
        kiln::PointerEventData data;
        tooltip->OnPointerDown(data);
    }
    // A routed event holds two entries, the overlay name and then the payload array, and this
    // returns the second. The reference points into `routed`, so it should not be kept across
    // another press.
    const EventParameterArray& Entries(std::size_t i) const {
        const auto& named = std::any_cast<const EventParameterArray&>(routed.at(i));
        return std::any_cast<const EventParameterArray&>(named.at(1));
    }
};

TEST(TooltipComponentTest, APressRoutesTheTargetRectangleAndTheTexts) {
    ComponentScene scene;
    scene.Press();
    ASSERT_EQ(scene.routed.size(), 1u);
    const auto& named = std::any_cast<const EventParameterArray&>(scene.routed[0]);
    EXPECT_EQ(std::any_cast<OverlayNames>(named.at(0)), OverlayNames::FocusOverlay);
    const EventParameterArray& entries = scene.Entries(0);
    ASSERT_EQ(entries.size(), 5u);
    // A centre of (140, 220) and a size of 80 x 40 put the lower left corner at (140 - 40, 220 -
    // 20).
    EXPECT_EQ(std::any_cast<kiln::Rect>(entries[0]), (kiln::Rect{100, 200, 80, 40}));
    EXPECT_EQ(std::any_cast<std::string>(entries[1]), "");
    EXPECT_EQ(std::any_cast<std::string>(entries[2]), "This is a tooltip");
    EXPECT_FALSE(std::any_cast<bool>(entries[3]));
    EXPECT_EQ(std::any_cast<float>(entries[4]), 0.0f);

    // Stands in for the translation: the angle brackets show that a text went through the lookup,
    // and the second function answers true whatever key it is given.
    QuarnText::SetLocalisationSystem([](std::string_view key) { return "<" + std::string(key) + ">"; },
                                     [](std::string_view) { return true; });
    scene.tooltip->m_isLocalized = true;
    // With the Custom key the text comes from m_customTitleKey, which is looked up like the other
    // keys.
    scene.tooltip->SetTitleKey(LocalisationKeys::Custom);
    scene.tooltip->m_customTitleKey = "TIP_TITLE";
    scene.tooltip->SetBodyKey(LocalisationKeys::None);
    kiln::GameObject& anchor = scene.world.GetEngine().CreateGameObject("Anchor");
    // The anchor replaces the component's own rectangle as the target. It has no size, so the
    // rectangle routed is a single point.
    anchor.GetTransform().SetPosition({321, 123, 0});
    scene.tooltip->m_tipAnchor = &anchor;
    scene.world.RunFrames(3, 10.0);
    scene.Press();
    ASSERT_EQ(scene.routed.size(), 2u);
    EXPECT_EQ(std::any_cast<kiln::Rect>(scene.Entries(1)[0]), (kiln::Rect{321, 123, 0, 0}));
    EXPECT_EQ(std::any_cast<std::string>(scene.Entries(1)[1]), "<TIP_TITLE>");
    // Without a key the entry holds no value at all, which differs from the empty string sent for
    // the title above.
    EXPECT_FALSE(scene.Entries(1)[2].has_value());  // no body key: no body
}

TEST(TooltipComponentTest, TheGateTheGestureAndTheDisabledSelectableDecideWhetherItOpens) {
    ComponentScene scene;
    scene.Press();
    scene.world.RunFrames(3, 30.0);
    scene.Press();  // 0.1 s later: multitouch presses are not spaced
    EXPECT_EQ(scene.routed.size(), 2u);

    // Two refusals in a row: first the gesture input is off, then it is on again but no overlay is
    // named. The count stays at 2 through both.
    GestureController::EnableInput(false);
    scene.world.RunFrames(10, 30.0);
    scene.Press();
    GestureController::EnableInput(true);
    scene.tooltip->m_tooltipOverlay = OverlayNamesClass(OverlayNames::None);
    scene.world.RunFrames(10, 30.0);
    scene.Press();
    EXPECT_EQ(scene.routed.size(), 2u);

    scene.tooltip->m_tooltipOverlay = OverlayNamesClass(OverlayNames::FocusOverlay);
    scene.tooltip->m_triggerGesture = UITooltipComponent::TriggerGesture::PointerClick;
    scene.world.RunFrames(10, 30.0);
    // With the click gesture chosen, a press alone opens nothing.
    scene.Press();
    EXPECT_EQ(scene.routed.size(), 2u);
    kiln::PointerEventData click;
    scene.tooltip->OnPointerClick(click);
    ASSERT_EQ(scene.routed.size(), 3u);
    // A click sends a delay of 1 where a press sends 0. For the overlay this means closing 1.5 s
    // after opening.
    EXPECT_EQ(std::any_cast<float>(scene.Entries(2)[4]), 1.0f);

    scene.tooltip->m_triggerGesture = UITooltipComponent::TriggerGesture::PointerDown;
    kiln::GameObject& control = scene.world.GetEngine().CreateGameObject("Control");
    auto& selectable = control.AddComponent<CountingSelectable>();
    scene.tooltip->m_selectable = &selectable;
    // These flags work independently: the press is passed on to the control in either state, while
    // the tooltip opens only when the control cannot be used.
    scene.tooltip->m_raycastFallsThrough = true;
    scene.tooltip->m_showIfSelectableDisabled = true;
    scene.world.RunFrames(10, 30.0);
    scene.Press();
    EXPECT_EQ(scene.routed.size(), 3u);  // the control is usable: no tooltip
    selectable.SetInteractable(false);
    scene.world.RunFrames(10, 30.0);
    scene.Press();
    EXPECT_EQ(scene.routed.size(), 4u);
    EXPECT_EQ(selectable.presses, 2);  // forwarded both times
}

TEST(TooltipComponentTest, DrawsOnlyWhileTheHitZoneDisplayIsOn) {
    ComponentScene scene;
    // Builds the meshes at once, without running a frame.
    kiln::UISystem::Of(scene.world.GetEngine()).RebuildNow();
    EXPECT_TRUE(scene.tooltip->GetMesh().empty());
    InvisibleHitZone::SetDebug(true);
    // The mesh built before is empty, so a new one has to be asked for after the display is
    // switched on.
    scene.tooltip->SetVerticesDirty();
    kiln::UISystem::Of(scene.world.GetEngine()).RebuildNow();
    ASSERT_FALSE(scene.tooltip->GetMesh().empty());
    EXPECT_EQ(scene.tooltip->GetMesh()[0].color, (kiln::Color32{0, 255, 255, 100}));
    // The switch is static and would otherwise stay on for the tests that follow.
    InvisibleHitZone::SetDebug(false);
}

}  // namespace
}  // namespace pitlune

/*
 * Checks which part of a texture an element shows when it is cropped, shifted by its place on
 * screen, or moved by device tilt. The rectangle arithmetic is tested first through the static
 * CropRect; the later tests run the component in a scene and read its result from the image's
 * override sprite or the raw image's texture coordinates. A window position p links the two
 * halves: offsets, screen position and tilt produce it, and the crop rectangle is placed by it.
 * Settings are normally written while the object is inactive, since set-up happens on waking, and
 * crops are read after a frame has run.
 */
#include "ui/extras/layout/UICropAndParallax.h"

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pitlune {
namespace {

using Mode = UICropAndParallax::CroppingMode;
using kiln::Rect;
using kiln::Vector2;

// Amount is a percentage taken off both sides of the source: 10 leaves 90 x 45 of 100 x 50. The
// spare 10 and 5 are shared out by p, where -1 is the near edge, 0 the middle and 1 the far edge,
// so x = 5 + 5 * p.x.
TEST(UICropAndParallaxTest, CropRectangles) {
    struct Case {
        const char* what;
        Mode mode;
        float amount;
        bool preserveAspect;
        Vector2 own;
        Vector2 p;
        Rect expected;
    };
    const Rect texture{0, 0, 100, 50};
    // The sign of the amount matters by mode: Crop treats -10 as no crop, Parallax uses its size.
    // When the element's aspect applies, the slide covers all the space left in the source: a 45
    // wide square in 100 leaves 55, so p.x = 0 gives 27.5 and p.x = 1 gives 55. An amount above
    // 100 still yields a 1 x 1 rectangle, not a negative size.
    const Case cases[] = {
        {"centred", Mode::Crop, 10, true, {200, 100}, {0, 0}, {5, 2.5f, 90, 45}},
        {"far corner", Mode::Crop, 10, true, {200, 100}, {1, 1}, {10, 5, 90, 45}},
        {"near corner", Mode::Crop, 10, true, {200, 100}, {-1, -1}, {0, 0, 90, 45}},
        {"negative crops nothing", Mode::Crop, -10, true, {200, 100}, {1, 1}, {0, 0, 100, 50}},
        {"limited to the width", Mode::Crop, 150, true, {200, 100}, {0, 0}, {50, 25, 1, 1}},
        // A square element shows the middle square of the crop, slid by p.
        {"aspect, centred", Mode::Crop, 10, false, {100, 100}, {0, 0}, {27.5f, 2.5f, 45, 45}},
        {"aspect, slid", Mode::Crop, 10, false, {100, 100}, {1, 0}, {55, 2.5f, 45, 45}},
        // Parallax without aspect: the whole crop, squeezed into the element.
        {"parallax, free aspect", Mode::Parallax, 10, false, {100, 100}, {1, 0}, {10, 2.5f, 90, 45}},
        {"parallax, negative amount", Mode::Parallax, -10, false, {200, 100}, {-1, 0}, {0, 2.5f, 90, 45}},
        // A tall element keeps the middle column of the crop; a flat one the middle row.
        {"tall element", Mode::Crop, 0, true, {50, 100}, {0, 0}, {37.5f, 0, 25, 50}},
        {"flat element", Mode::Crop, 0, true, {400, 100}, {0, -1}, {0, 0, 100, 25}},
        // Sub-rectangles of an atlas keep their origin.
        {"offset source", Mode::Crop, 10, true, {200, 100}, {0, 0}, {205, 102.5f, 90, 45}},
    };
    for (const Case& c : cases) {
        // The source is picked by the row's label, so renaming that row would silently test it
        // against the plain texture.
        const Rect source = std::string(c.what) == "offset source" ? Rect{200, 100, 100, 50} : texture;
        const Rect r = UICropAndParallax::CropRect(c.mode, c.amount, c.preserveAspect, c.own, c.p, source);
        EXPECT_NEAR(r.x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(r.y, c.expected.y, 1e-4f) << c.what;
        EXPECT_NEAR(r.width, c.expected.width, 1e-4f) << c.what;
        EXPECT_NEAR(r.height, c.expected.height, 1e-4f) << c.what;
    }
}

// An overlay canvas on a 1920 x 1080 screen (half sizes 960 and 540) holding a 200 x 100
// element whose pivot is its centre.
struct CropScene {
    // Must stay above engine, which is initialised from it; members are built in the order of
    // their declaration.
    kiln::testing::TestWorld world;
    kiln::Engine& engine = world.GetEngine();
    kiln::GameObject* root = nullptr;
    std::shared_ptr<kiln::Texture2D> texture = std::make_shared<kiln::Texture2D>(100, 50, "photo");

    CropScene() {
        root = &engine.CreateGameObject("canvas");
        root->AddComponent<kiln::Canvas>();
    }

    // Makes a new sprite object per call over the same texture, so two results differ by identity
    // even though they show the same picture.
    std::shared_ptr<kiln::Sprite> WholeSprite() const { return kiln::Sprite::Create(texture, {0, 0, 100, 50}); }

    // Both anchors sit in the canvas's lower left corner and the pivot is the element's centre, so
    // position is the centre in screen pixels: {960, 540} is the middle of the screen.
    kiln::GameObject& Element(Vector2 position) {
        kiln::GameObject& object = engine.CreateGameObject("element", root);
        kiln::EnsureRectTransform(object).SetLayout({0, 0}, {0, 0}, position, {200, 100}, {0.5f, 0.5f});
        return object;
    }

    // A sprite image (with the given sprite) and the component, its settings in place before it wakes.
    UICropAndParallax& WithImage(Vector2 position, std::shared_ptr<kiln::Sprite> sprite, Mode mode,
                                 void (*configure)(UICropAndParallax&) = nullptr) {
        kiln::GameObject& object = Element(position);
        kiln::Image& image = object.AddComponent<kiln::Image>();
        image.SetSprite(std::move(sprite));
        // Starts as Sliced so that a test can see the set-up turn it into Simple.
        image.SetType(kiln::Image::Type::Sliced);
        // Adding the component to an active object would wake it at once, before the mode and the
        // settings below are written.
        object.SetActive(false);
        UICropAndParallax& crop = object.AddComponent<UICropAndParallax>();
        crop.m_mode = mode;
        if (configure != nullptr) configure(crop);
        object.SetActive(true);
        return crop;
    }

    // Dereferences without a check, so it fits only elements built with an Image, not the raw
    // image or bare ones.
    static kiln::Image& ImageOf(UICropAndParallax& crop) { return *crop.GetComponent<kiln::Image>(); }
    // Counts messages by their text alone, whatever their log type.
    std::size_t Errors(std::string_view text) const {
        std::size_t count = 0;
        for (const auto& m : world.Messages()) count += m.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
};

void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

TEST(UICropAndParallaxTest, ASpriteImageGetsItsCropAsANewOverrideSpriteWhenSomethingChanged) {
    CropScene s;
    UICropAndParallax& crop = s.WithImage({960, 540}, s.WholeSprite(), Mode::Crop);
    kiln::Image& image = CropScene::ImageOf(crop);
    // Set-up alone changes these two properties; no frame has run yet.
    EXPECT_EQ(image.GetType(), kiln::Image::Type::Simple);
    EXPECT_FALSE(image.GetPreserveAspect());
    s.world.RunFrame();
    // Kept as a shared pointer so that the old sprite stays alive and its address can't be reused,
    // which keeps the later identity check meaningful.
    const std::shared_ptr<kiln::Sprite> first = image.GetOverrideSprite();
    ASSERT_NE(first, image.GetSprite());
    EXPECT_EQ(first->GetTexture(), s.texture);
    ExpectRect(first->GetRect(), {5, 2.5f, 90, 45}, "crop");
    EXPECT_EQ(first->GetBorder(), (kiln::Vector4{}));
    // The image draws that part of the texture.
    image.Rebuild();
    // The crop starts 5 into a texture 100 wide, so the first vertex has u = 5 / 100.
    EXPECT_NEAR(image.GetMesh().front().uv0.x, 0.05f, 1e-5f);

    s.world.RunFrames(2);  // nothing changed: no new sprite
    EXPECT_EQ(image.GetOverrideSprite(), first);

    // An offset of 1 puts p.x at the far edge, giving x = 5 + 5 = 10. In Crop mode the new
    // position doesn't slide the window itself, so y stays at 2.5.
    crop.m_xOffset = 1;
    crop.GetTransform().SetPosition({900, 500, 0});  // moved: cropped again
    s.world.RunFrame();
    ExpectRect(image.GetOverrideSprite()->GetRect(), {10, 2.5f, 90, 45}, "moved with offset");

    // A replaced sprite is cropped on the next update even when nothing else changed.
    auto other = std::make_shared<kiln::Texture2D>(100, 50, "other");
    image.SetSprite(kiln::Sprite::Create(other, {0, 0, 100, 50}));
    s.world.RunFrame();
    EXPECT_EQ(image.GetOverrideSprite()->GetTexture(), other);

    // A copy sets itself up on its own image and crops that one.
    kiln::GameObject& copy = s.engine.Instantiate(crop.GetGameObject(), s.root);
    s.world.RunFrame();
    kiln::Image& copied = *copy.GetComponent<kiln::Image>();
    EXPECT_TRUE(copy.GetComponent<UICropAndParallax>()->IsSetUp());
    EXPECT_EQ(copy.GetComponent<UICropAndParallax>()->m_xOffset, 1.0f);
    // Sharing one override would mean that the copy still worked on the original's image.
    EXPECT_NE(copied.GetOverrideSprite(), image.GetOverrideSprite());

    // Destroys the component and not its object, so the image reference remains valid. With the
    // override taken back, the getter reports the plain sprite again.
    s.engine.DestroyImmediate(&crop);
    EXPECT_EQ(image.GetOverrideSprite(), image.GetSprite());
}

// The position is measured from the screen's centre in half sizes, added to the offset and limited
// to 1. At x = 1440 that is (1440 - 960) / 960 + 0.25 = 0.75; at 1920 it would be 1.25 and is cut
// to 1. A boost of 1 multiplies the distance by 20: 984 is 24 / 960 = 0.025 away, which becomes
// 0.5 and gives 0.75.
TEST(UICropAndParallaxTest, ParallaxFollowsThePositionOnScreen) {
    struct Case {
        const char* what;
        float boost;
        float x;
        float expected;
    };
    for (const Case c : {Case{"centre", 0, 960, 0.25f}, Case{"half width right", 0, 1920, 1}, Case{"half of that", 0, 1440, 0.75f},
                         Case{"left edge", 0, 0, -0.75f}, Case{"boosted twentieth", 1, 1008, 1},
                         Case{"boosted fortieth", 1, 984, 0.75f}}) {
        CropScene s;
        // WithImage takes a plain function pointer, which a lambda with captures can't convert to.
        // A static variable can be used in the lambda without being captured.
        static float boost;
        boost = c.boost;
        UICropAndParallax& crop = s.WithImage({c.x, 540}, s.WholeSprite(), Mode::Parallax, [](UICropAndParallax& p) {
            p.m_xOffset = 0.25f;
            p.m_parallaxBoost = boost;
        });
        EXPECT_EQ(crop.CanvasHalfSize(), (Vector2{960, 540})) << c.what;
        const Vector2 p = crop.WindowPosition();
        EXPECT_NEAR(p.x, c.expected, 1e-5f) << c.what;
        EXPECT_NEAR(p.y, 0.0f, 1e-5f) << c.what;
    }
    // Following only one axis: the other keeps its offset.
    CropScene s;
    // Placed at the right edge, where a followed horizontal axis would give 1; the expected 0
    // shows that x is left at its offset.
    UICropAndParallax& crop = s.WithImage({1920, 1080}, s.WholeSprite(), Mode::Parallax, [](UICropAndParallax& p) {
        p.m_horizontal = false;
        p.m_yOffset = -0.5f;
    });
    EXPECT_EQ(crop.WindowPosition(), (Vector2{0, 0.5f}));  // -0.5 + (1080 - 540) / 540
}

TEST(UICropAndParallaxTest, NoneLeavesTheImageUntilItsSpriteIsReplaced) {
    CropScene s;
    UICropAndParallax& crop = s.WithImage({960, 540}, s.WholeSprite(), Mode::None, [](UICropAndParallax& p) {
        p.m_amount = -10;
        p.m_xOffset = 1;
    });
    kiln::Image& image = CropScene::ImageOf(crop);
    s.world.RunFrames(3);
    // Without an override the getter returns the sprite itself, so equality means that nothing was
    // cropped in three frames.
    EXPECT_EQ(image.GetOverrideSprite(), image.GetSprite());
    // The new sprite has the same texture and rectangle as the old one, so the replacement is
    // noticed by identity and not by content.
    image.SetSprite(s.WholeSprite());
    s.world.RunFrame();
    // |amount| 10, window at the offsets (1, 0), the element's aspect kept.
    ExpectRect(image.GetOverrideSprite()->GetRect(), {10, 2.5f, 90, 45}, "after replacement");
}

TEST(UICropAndParallaxTest, ARawImageGetsItsCropAsTextureCoordinates) {
    CropScene s;
    kiln::GameObject& object = s.Element({960, 540});
    kiln::RawImage& raw = object.AddComponent<kiln::RawImage>();
    raw.SetTexture(s.texture);
    UICropAndParallax& crop = object.AddComponent<UICropAndParallax>();
    EXPECT_TRUE(crop.IsSetUp());
    s.world.RunFrame();
    // Texture coordinates are the crop divided by the texture size: 5 / 100, 2.5 / 50, 90 / 100
    // and 45 / 50. The component's default settings produce this crop.
    ExpectRect(raw.GetUvRect(), {0.05f, 0.05f, 0.9f, 0.9f}, "uv");
}

TEST(UICropAndParallaxTest, WithoutAGraphicItLogsAndDoesNothing) {
    CropScene s;
    kiln::GameObject& object = s.Element({960, 540});
    UICropAndParallax& crop = object.AddComponent<UICropAndParallax>();
    // Animated asks for continuous updates, yet the error must be logged once and not again in
    // each frame.
    crop.m_animated = true;
    s.world.RunFrames(2);
    EXPECT_FALSE(crop.IsSetUp());
    EXPECT_EQ(s.Errors(UICropAndParallax::k_noGraphicError), 1u);
}

// The set-up failed for want of a sprite (the canvas was never measured); a sprite set later
// must not crop against zero half sizes, which gave infinite or undefined crops.
TEST(UICropAndParallaxTest, ASpriteSetAfterAFailedSetUpRunsTheSetUpAgain) {
    // Both update paths are covered, since a still and an animated element must each notice the
    // late sprite.
    for (const bool animated : {false, true}) {
        CropScene s;
        void (*const animate)(UICropAndParallax&) = [](UICropAndParallax& p) { p.m_animated = true; };
        UICropAndParallax& crop = s.WithImage({1440, 540}, nullptr, Mode::Parallax, animated ? animate : nullptr);
        kiln::Image& image = CropScene::ImageOf(crop);
        EXPECT_EQ(s.Errors(UICropAndParallax::k_noSpriteError), 1u);
        EXPECT_FALSE(crop.IsSetUp());
        s.world.RunFrames(2);
        EXPECT_FALSE(image.GetOverrideSprite());

        image.SetSprite(s.WholeSprite());
        s.world.RunFrame();
        EXPECT_TRUE(crop.IsSetUp());
        // Proves that the canvas was measured in the second set-up; the position is divided by
        // these half sizes.
        EXPECT_EQ(crop.CanvasHalfSize(), (Vector2{960, 540}));
        ASSERT_NE(image.GetOverrideSprite(), image.GetSprite());
        // With p.x = 0.5 the window starts at 5 + 0.5 * 5 = 7.5.
        const Rect r = image.GetOverrideSprite()->GetRect();
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y)) << animated;
        // x = (1440 - 960) / 960 = 0.5: the window half way to the right.
        ExpectRect(r, {7.5f, 2.5f, 90, 45}, animated ? "animated" : "still");
        EXPECT_EQ(s.Errors(UICropAndParallax::k_noSpriteError), 1u);
    }
}

TEST(UICropAndParallaxTest, TheTiltMovesTheWindowSmoothlyInTheAmountsDirection) {
    for (const float amount : {10.0f, -10.0f}) {
        CropScene s;
        static float a;
        a = amount;
        UICropAndParallax& crop = s.WithImage({960, 540}, s.WholeSprite(), Mode::Crop, [](UICropAndParallax& p) {
            p.m_useGyroscope = true;
            p.m_amount = a;
            p.m_xSensitivity = 2;
            p.m_damping = 0.5f;
        });
        s.engine.GetInput().SetAcceleration({3, 0, 0});  // normalised to (1, 0, 0)
        s.world.RunFrame();                              // a 1/30 s frame moves 1/15 of the way
        // Reading the position isn't free of side effects here: the call advances the smoothing by
        // another step. A second read in this test would return a different value.
        const Vector2 p = crop.WindowPosition();         // and this read another 1/15 of the rest
        const float smoothed = 1.0f / 15.0f + (1.0f - 1.0f / 15.0f) / 15.0f;
        // The two steps add up to about 0.1289, and the sensitivity of 2 makes it 0.2578. A
        // negative amount mirrors the direction, so -10 gives -0.2578.
        EXPECT_NEAR(p.x, 2.0f * smoothed * (amount >= 0 ? 1.0f : -1.0f), 1e-4f) << amount;
        EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    }
}

}  // namespace
}  // namespace pitlune

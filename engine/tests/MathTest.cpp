/*
 * Checks the conversion of float colours to bytes and the evaluation of gradients with hand-worked
 * values, most of them at limits such as halves, ends and values out of range.
 */
#include "engine/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kiln {
namespace {

TEST(ColorConversionTest, ClampsScalesAndRoundsHalvesToEven) {
    struct Case {
        float value;
        uint8_t byte;
    };
    // NaN is neither below 0 nor above 1, so clamping by comparison alone need not catch it; the
    // expected byte is 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 0.5 * 255 = 127.5 -> 128 (even); 122.5 / 255 -> 122 (even); 0.3 * 255 rounds normally.
    for (const Case& c : {Case{-0.5f, 0}, Case{0.0f, 0}, Case{0.5f, 128}, Case{122.5f / 255.0f, 122},
                          Case{123.5f / 255.0f, 124}, Case{0.3f, 76}, Case{1.0f, 255}, Case{7.0f, 255}, Case{nan, 0}}) {
        EXPECT_EQ(ToByteChannel(c.value), c.byte) << c.value;
    }
    EXPECT_EQ(ToColor32(Color{0.5f, 1.5f, -1.0f, 0.2f}), (Color32{128, 255, 0, 51}));
}

TEST(GradientTest, BlendsBetweenKeysAndHoldsTheEnds) {
    const Gradient defaults;
    EXPECT_EQ(defaults.Evaluate(0.3f), Color::White());
    // Colour and alpha have separate keys. At 0.1 the colour still holds the first key's black
    // while alpha is already 0.1; 0.5 lies halfway between the colour keys, so green is 0.25.
    const Gradient ramp({{Color::Black(), 0.25f}, {Color{1, 0.5f, 0, 1}, 0.75f}}, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    const Color below = ramp.Evaluate(0.1f);
    EXPECT_EQ(below.r, 0.0f);
    EXPECT_FLOAT_EQ(below.a, 0.1f);
    const Color middle = ramp.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(middle.r, 0.5f);
    EXPECT_FLOAT_EQ(middle.g, 0.25f);
    EXPECT_EQ(ramp.Evaluate(2.0f), (Color{1, 0.5f, 0, 1}));  // clamped to 1, past the last key
    const Gradient fixed({{Color::Black(), 0.5f}, {Color::White(), 1.0f}}, {{1.0f, 0.0f}}, GradientMode::Fixed);
    EXPECT_EQ(fixed.Evaluate(0.6f), Color::White());  // the later key's colour
    EXPECT_EQ(fixed.Evaluate(0.5f), Color::Black());
}

}  // namespace
}  // namespace kiln

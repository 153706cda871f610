/*
 * Samples curves inside and outside their key range against fixed expected values, then adds keys
 * out of order and at a duplicate time to check where they land and which of them a segment uses.
 */
#include "engine/ui/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>

namespace kiln {
namespace {

TEST(AnimationCurveTest, TangentsShapeTheSegmentBetweenKeys) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        float time;
        float expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // With flat tangents a segment follows 3s² − 2s³, s being the fraction of its time span: at s
    // = 0.25 that is 0.1875 − 0.03125 = 0.15625. The scaled case has the same s at time 1 of 4.
    const Case cases[] = {
        {"straight keys", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1.0f},
        {"ease: flat ends, half way at the middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease: slow start", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        // Slope 1 out of a 0-to-1 key pair over one second is the straight line again.
        {"slope equal to the chord", AnimationCurve({{0, 0, 0, 1}, {1, 1, 1, 0}}), 0.3f, 0.3f},
        // Out-tangent 3 from (0, 0), straight (slope 1) into (1, 1): at s = ½, 3 × ⅛ + ½ − ⅛.
        {"steep start", AnimationCurve({{0, 0, 0, 3}, {1, 1}}), 0.5f, 0.75f},
        {"step holds the first value", AnimationCurve({{0, 2, 0, inf}, {1, 5}}), 0.99f, 2.0f},
        {"before the first key", AnimationCurve::EaseInOut(1, 3, 2, 4), 0.0f, 3.0f},
        {"after the last key", AnimationCurve::EaseInOut(1, 3, 2, 4), 9.0f, 4.0f},
        {"scaled time span", AnimationCurve::EaseInOut(0, 0, 4, 8), 1.0f, 8.0f * 0.15625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f);
    }
    EXPECT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
}

TEST(AnimationCurveTest, KeysStayInTimeOrder) {
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 0);
    // The result is the index where the key lands: time 0 goes in front and pushes the earlier key
    // to 1.
    EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(curve.AddKey(Keyframe{1.0f, 20.0f, 0.0f, 0.0f}), 2);  // after the key at the same time
    ASSERT_EQ(curve.GetKeys().size(), 3u);
    EXPECT_EQ(curve.GetKeys()[2].value, 20.0f);
    // The segment ends at the first key at time 1, so half way is 5; the later one would give 10.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 5.0f);
    EXPECT_FLOAT_EQ(curve.GetLength(), 1.0f);
}

}  // namespace
}  // namespace kiln

/*
 * Checks countdown texts, timestamp parsing, easing curves and sample averaging against worked
 * values. The countdown table sends each time span through three formatters at once, which makes
 * their different treatment of zero and short spans easy to compare. Everything here is a pure
 * calculation or a small local object, so the tests share no state and need no engine.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/Exceptions.h"

#include "foundation/utilities/Averagers.h"
#include "foundation/utilities/CurveUtils.h"
#include "foundation/utilities/TimeUtils.h"

namespace {

using namespace pitlune;
using base::TimeSpan;

TEST(Countdowns, CountdownForms) {
    struct Case {
        TimeSpan span;
        const char* full;
        const char* shortForm;
        const char* largest;
    };
    // The full form shows the two largest units and keeps a zero in the second, as in 3d 0h. The
    // short form starts at the largest unit in use and pads to two digits. Fractions are cut: 400
    // ms is positive but shows as 00, while a zero or negative span gives a single 0.
    const Case cases[] = {
        {TimeSpan(1, 3, 5, 0), "1d 3h", "01:03:05:00", "1D"},
        {TimeSpan(0, 0, 59), "59s", "59", "59S"},
        {TimeSpan::FromMilliseconds(400), "0s", "00", "0S"},
        {TimeSpan(0, 0, 65), "1m 5s", "01:05", "1M"},
        {TimeSpan(0, 90, 0), "1h 30m", "01:30:00", "1H"},
        {TimeSpan(3, 0, 0, 0), "3d 0h", "03:00:00:00", "3D"},
        {TimeSpan(0), "0s", "0", "0S"},
        {TimeSpan(0, 0, -5), "0s", "0", "0S"},
    };
    const TimeUtils::LocalisationConstants labels{"D", "H", "M", "S"};
    for (const Case& c : cases) {
        EXPECT_EQ(TimeUtils::BuildTimeString(c.span, "d", "h", "m", "s"), c.full) << c.full;
        EXPECT_EQ(TimeUtils::BuildShortTimeString(c.span), c.shortForm) << c.full;
        EXPECT_EQ(TimeUtils::BuildLargestQuantityTimeString(c.span, labels), c.largest) << c.full;
    }
    const base::DateTime now(2026, 5, 1, 10, 0, 0);
    // The two-date forms take the current time first and the end second. Swapped, as on the next
    // line, the span is negative and counts as finished.
    EXPECT_EQ(TimeUtils::BuildShortTimeString(now, now.Add(TimeSpan(0, 0, 65))), "01:05");
    EXPECT_EQ(TimeUtils::BuildTimeString(now.Add(TimeSpan(0, 0, 65)), now, "d", "h", "m", "s"), "0s");
    EXPECT_EQ(TimeUtils::ConvertToMinuteSecondFormat(125), "2:05");
    // Minutes are not carried into hours, so 3600 seconds is 60:00.
    EXPECT_EQ(TimeUtils::ConvertToMinuteSecondFormat(3600), "60:00");
}

TEST(Countdowns, ParsesOnlyTheBackendTimestampForm) {
    const base::DateTime parsed = TimeUtils::ParseJavaScriptISODateTimeString("2024-03-01T12:00:00.250Z");
    EXPECT_EQ(parsed, base::DateTime(2024, 3, 1, 12, 0, 0, 250));
    // Three millisecond digits, the T and the closing Z are all required; a month of 13 or a
    // letter among the digits also throws.
    for (const char* bad : {"2024-03-01T12:00:00Z", "2024-03-01 12:00:00.000Z", "2024-13-01T12:00:00.000Z",
                            "2024-03-01T12:00:00.000", "2024-03-01T12:0a:00.000Z", ""}) {
        EXPECT_THROW(TimeUtils::ParseJavaScriptISODateTimeString(bad), base::FormatException) << bad;
    }
}

TEST(Curves, EndsAndWorkedValues) {
    using C = CurveUtils::CurveType;
    // Runs over the enum's values by number, 0 to 14. Each curve has to start at 0 and end at 1 so
    // that an animation neither jumps at its start nor stops short.
    for (int type = 0; type <= 14; ++type) {
        const auto curve = static_cast<C>(type);
        EXPECT_NEAR(CurveUtils::ApplyCurve(curve, 0.0f), 0.0f, 1e-6f) << type;
        EXPECT_NEAR(CurveUtils::ApplyCurve(curve, 1.0f), 1.0f, 1e-5f) << type;
    }
    // Exact, unlike the loop above: the usual formula 2^(10(t - 1)) would leave 1/1024 at t = 0.
    EXPECT_EQ(CurveUtils::ApplyCurve(C::kExpoIn, 0.0f), 0.0f);
    EXPECT_EQ(CurveUtils::ApplyCurve(C::kNone, 0.3f), 0.3f);
    // An unknown curve value falls back to linear and returns the input.
    EXPECT_EQ(CurveUtils::ApplyCurve(static_cast<C>(99), 0.3f), 0.3f);
    // In the first half the curve is 4t^3: 4 * 0.015625 = 0.0625.
    EXPECT_FLOAT_EQ(CurveUtils::ApplyCurve(C::kCubicInOut, 0.25f), 0.0625f);
    EXPECT_FLOAT_EQ(CurveUtils::ApplyCurve(C::kSmoothstep, 0.5f), 0.5f);
    // The first bounce segment is 121/16 * t^2, about 0.3025 at 0.2.
    EXPECT_FLOAT_EQ(CurveUtils::ApplyCurve(C::kBounceOut, 0.2f), 121.0f / 16.0f * 0.04f);
    EXPECT_FLOAT_EQ(CurveUtils::ApplyCurve(C::kSineInOut, 0.5f), 0.5f);
    EXPECT_NEAR(CurveUtils::Tanh(0.5f), std::tanh(0.5f), 1e-6f);
    EXPECT_NEAR(CurveUtils::Atanh(0.5), std::atanh(0.5), 1e-12);
    EXPECT_NEAR(CurveUtils::Asinh(2.0f), std::asinh(2.0f), 1e-5f);
    EXPECT_NEAR(CurveUtils::Acosh(2.0f), std::acosh(2.0f), 1e-5f);
}

TEST(Averagers, MeanOfTheFilledSlots) {
    FloatAverager floats;
    floats.AddSample(1.0f);
    floats.AddSample(3.0f);
    // The mean divides by the samples added so far, not by the capacity: (1 + 3) / 2 = 2.
    EXPECT_EQ(floats.Value(), 2.0f);
    Vector3Averager vectors;
    vectors.AddSample({0.0f, 2.0f, 4.0f});
    vectors.AddSample({2.0f, 4.0f, 8.0f});
    vectors.AddSample({4.0f, 0.0f, 0.0f});
    // Each component is averaged by itself: x is (0 + 2 + 4) / 3, z is (4 + 8 + 0) / 3.
    EXPECT_EQ(vectors.Value(), (kiln::Vector3{2.0f, 2.0f, 4.0f}));
    Vector2Averager flat;
    flat.AddSample({1.0f, 1.0f});
    flat.AddSample({2.0f, 3.0f});
    EXPECT_EQ(flat.Value(), (kiln::Vector2{1.5f, 2.0f}));
}

}  // namespace

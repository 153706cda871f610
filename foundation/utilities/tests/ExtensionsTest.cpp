/*
 * Pins down the results of the extension helpers: number and time texts, array statistics and
 * filters, conversions, compression, and walks over the object hierarchy. Most tests compare
 * worked values directly. The time tests run in a fixture that records the engine log, since bad
 * input there is reported as an error as well as clamped. The hierarchy tests build small object
 * trees in a headless engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "base/JsonReader.h"
#include "base/Record.h"
#include "engine/HeadlessHost.h"
#include "foundation/logging/QZLogUtil.h"
#include "foundation/utilities/Extensions.h"

namespace {

using namespace ExtensionMethods::Extensions;
using ExtensionMethods::UIExtensionMethods::IsValidIndentifier;

TEST(HudNumbers, WorkedValues) {
    const std::pair<int32_t, const char*> ordinals[] = {{0, "0th"},   {1, "1st"},   {2, "2nd"},   {3, "3rd"},
                                                        {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                                        {23, "23rd"}, {111, "111st"}, {112, "112nd"}, {-1, "-1th"}};
    for (const auto& [rank, text] : ordinals) EXPECT_EQ(ToOrdinal(rank), text) << rank;
    EXPECT_EQ(ToStringNonAlloc(122), "122");
    EXPECT_EQ(ToStringNonAlloc(123), "123");
    EXPECT_EQ(ToStringNonAlloc(-1), "-1");
    EXPECT_EQ(ToStringNonAllocPadded(7), "07");
    EXPECT_EQ(ToStringNonAllocPadded(10), "10");
    // Both values lie exactly halfway in binary, and both go to the even neighbour: 2.5 to 2 and
    // 1.25 to 1.2.
    EXPECT_EQ(ToRoundedValue(2.5, 0), 2.0);
    EXPECT_EQ(ToRoundedValue(1.25, 1), 1.2);
    EXPECT_EQ(ToTickChar(true), u'\u2713');
    EXPECT_EQ(ToTickChar(false), u'x');
}

// Collects the log messages of one test. Destroy runs before and after the test body, so that the
// shared log utility doesn't carry over from one test to the next.
class TimeTexts : public ::testing::Test {
protected:
    TimeTexts() { pitlune::QZLogUtil::Destroy(); }
    ~TimeTexts() override { pitlune::QZLogUtil::Destroy(); }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& [text, type] : m_log) {
            if (type == kiln::LogType::Error) out.push_back(text);
        }
        return out;
    }
    kiln::HeadlessHost m_host;
    std::vector<std::pair<std::string, kiln::LogType>> m_log;
    // Declared last so that it is destroyed first: the subscription ends while m_log, which its
    // handler fills, and the host still exist.
    base::ScopedEventHandle m_handle{m_host.GetEngine().GetLog().MessageReceived.Subscribe(
        [this](const std::string& c, const std::string&, kiln::LogType t) { m_log.emplace_back(c, t); })};
};

TEST_F(TimeTexts, LapAndSectorTimes) {
    // 83.4567 s is 1 min 23.457 s after rounding to milliseconds. 3723.5 s is 1 h 2 min 3.5 s, and
    // the text leaves the hour out. The sign is left out as well.
    const std::pair<float, const char*> laps[] = {
        {83.4567f, "01.23:457"}, {3723.5f, "02.03:500"}, {-83.4567f, "01.23:457"}, {0.0f, "00.00:000"}};
    for (const auto& [seconds, text] : laps) EXPECT_EQ(ToLapTimeString(seconds), text) << seconds;
    EXPECT_EQ(ToSectorTimeString(23.4567f), "(23.457)");
    // Half a millisecond rounds up to one.
    EXPECT_EQ(ToSectorTimeString(0.0005f), "(00.001)");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(TimeTexts, UnsafeSecondsAreLoggedAndClamped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Goes through the lap text on purpose: the first logged error below shows that it uses the
    // same guarded conversion.
    EXPECT_EQ(ToLapTimeString(nan), "00.00:000");
    EXPECT_EQ(ConvertSecondsToTimeSpanSafe(-inf), base::TimeSpan::Zero);
    EXPECT_EQ(ConvertSecondsToTimeSpanSafe(1e12f), base::TimeSpan::MaxValue);
    EXPECT_EQ(ConvertSecondsToTimeSpanSafe(-1e12f), base::TimeSpan::MinValue);
    // Just under the tick limit in float, past the span's millisecond range once rounded.
    const base::TimeSpan nearLimit = ConvertSecondsToTimeSpanSafe(9.2e11f);
    // Either outcome is accepted; what must not happen is a wrap to a negative span.
    EXPECT_TRUE(nearLimit == base::TimeSpan::Zero || nearLimit.Ticks() > 0);
    const auto errors = Errors();
    // At least four, because the value near the limit may log one more. The assertion stops the
    // test before the indexing below could run past the end.
    ASSERT_GE(errors.size(), 4u);
    const std::string prefix = "[Extensions]</color> ConvertSecondsToTimeSpanSafe :: ";
    EXPECT_NE(errors[0].find(prefix + "Unable to convert NaN seconds to TimeSpan, returning TimeSpan.Zero"), std::string::npos);
    EXPECT_NE(errors[1].find(prefix + "Unable to convert Infinity seconds"), std::string::npos);
    EXPECT_NE(errors[2].find(prefix + "Seconds is above max TimeSpan value, returning TimeSpan.MaxValue"), std::string::npos);
    EXPECT_NE(errors[3].find(prefix + "Seconds is below min TimeSpan value, returning TimeSpan.MinValue"), std::string::npos);
}

TEST(NumericArrays, Statistics) {
    const std::vector<float> empty;
    const std::vector<float> values{2.0f, 4.0f, 4.0f, 4.0f, 5.0f, 5.0f, 7.0f, 9.0f};
    EXPECT_EQ(Sum(empty), 0.0f);
    EXPECT_EQ(Mean(empty), 0.0f);
    // With no elements the result is the starting value of the search, the largest float for Min
    // and the lowest for Max, so callers must check for an empty array themselves.
    EXPECT_EQ(Min(empty), 3.4028235e38f);
    EXPECT_EQ(Max(empty), -3.4028235e38f);
    EXPECT_EQ(Sum(values), 40.0f);
    EXPECT_EQ(Mean(values), 5.0f);
    // The mean is 5 and the squared differences add up to 9+1+1+1+0+0+4+16 = 32. The divisor is 7,
    // one less than the eight values, as for a sample.
    EXPECT_FLOAT_EQ(StandardDeviation(values), std::sqrt(32.0f / 7.0f));
    // One sample has no spread (rather than 0 / 0).
    EXPECT_EQ(StandardDeviation(std::vector<float>{3.0f}), 0.0f);
    EXPECT_EQ(StandardDeviation(empty), 0.0f);
}

// Output i reads the input at i * (length - 1) / (n - 1), with linear blending between neighbours,
// so the first and last values are kept. For three inputs and n = 5 the step is 0.5, which gives
// 0, 5, 10, 15, 20. A count of zero returns the input as it is.
TEST(NumericArrays, ResampleWorkedValuesAndShortInputs) {
    struct Case {
        std::vector<float> in;
        int32_t n;
        std::vector<float> out;
    };
    const Case cases[] = {
        {{0.0f, 10.0f}, 3, {0.0f, 5.0f, 10.0f}},
        {{0.0f, 10.0f, 20.0f}, 5, {0.0f, 5.0f, 10.0f, 15.0f, 20.0f}},
        {{0.0f, 10.0f, 20.0f}, 2, {0.0f, 20.0f}},
        {{4.0f}, 3, {4.0f, 4.0f, 4.0f}},      // one value: N copies (no read before the start)
        {{1.0f, 9.0f}, 1, {1.0f}},            // N = 1: the first value (no 0 / 0)
        {{1.0f, 2.0f}, 0, {1.0f, 2.0f}},
        {{}, 4, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Resample(std::span<const float>(c.in), c.n), c.out) << c.n;
    // The middle sample falls halfway between true and false and comes out false.
    EXPECT_EQ(Resample(std::vector<bool>{true, false}, 3), (std::vector<bool>{true, false, false}));
    const std::vector<int32_t> ints{0, 5};
    // Blended values are rounded to the nearest integer, a half going to the even one: 1.25 gives
    // 1, 2.5 gives 2 and 3.75 gives 4.
    EXPECT_EQ(Resample(std::span<const int32_t>(ints), 5), (std::vector<int32_t>{0, 1, 2, 4, 5}));  // 1.25, 2.5, 3.75
}

TEST(NumericArrays, ConvolveNormalisesTheKernelInPlace) {
    const std::vector<float> input{1.0f, 1.0f, 1.0f};
    std::vector<float> kernel{1.0f, 1.0f};
    // The kernel is scaled to a sum of 1, hence {0.5, 0.5}. Each output weighs the current and
    // earlier inputs, and nothing is made up before the start, so the first is only 0.5 * 1.
    EXPECT_EQ(Convolve(input, &kernel), (std::vector<float>{0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(kernel, (std::vector<float>{0.5f, 0.5f}));
    std::vector<float> negative{1.0f, -2.0f};
    // The weights add up to -1, and the result is all zeros rather than a signal scaled by a
    // negative sum.
    EXPECT_EQ(Convolve(input, &negative), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Convolve(input, nullptr), input);
    EXPECT_EQ(Convolve(input, 0), input);
    // A size in place of a kernel means equal weights: 3/3 = 1, (3+6)/3 = 3 and (3+6+9)/3 = 6.
    EXPECT_EQ(Convolve(std::vector<float>{3.0f, 6.0f, 9.0f}, 3), (std::vector<float>{1.0f, 3.0f, 6.0f}));
}

TEST(Conversions, IntegersAndBuffers) {
    EXPECT_EQ(ToInt(true), 1);
    // The float is reinterpreted bit by bit, not converted: 0x3F800000 is the IEEE 754 pattern of
    // 1.0.
    EXPECT_EQ(ToInt(1.0f), 0x3F800000);
    // A string becomes the sum of its UTF-16 units, so texts with the same letters in another
    // order give the same number.
    EXPECT_EQ(ToInt(std::string_view("ab")), 97 + 98);
    EXPECT_EQ(ToInt(std::string_view("\xC3\xA9")), 0xE9);  // one UTF-16 unit, not two bytes
    EXPECT_EQ(ToInt(std::string_view()), 0);
    std::vector<int32_t> indices(4, 9);
    // Only the length of the input counts; its nines are replaced by their positions.
    EXPECT_EQ(ToIndexArray(indices), (std::vector<int32_t>{0, 1, 2, 3}));

    const std::string text = std::string(5000, 'a') + "end";
    const std::vector<uint8_t> raw(text.begin(), text.end());
    const std::vector<uint8_t> packed = GZip(raw);
    ASSERT_GE(packed.size(), 2u);
    // 0x1F 0x8B is the signature at the start of gzip data.
    EXPECT_EQ(packed[0], 0x1F);
    EXPECT_EQ(packed[1], 0x8B);
    EXPECT_LT(packed.size(), raw.size());
    EXPECT_EQ(GunZipBytes(packed), raw);
    const std::string bom = "\xEF\xBB\xBFhello";
    // GunZip returns text, so a byte order mark picks the encoding and is then removed: EF BB BF
    // for UTF-8, FF FE for little-endian UTF-16 below.
    EXPECT_EQ(GunZip(GZip(std::vector<uint8_t>(bom.begin(), bom.end()))), "hello");
    const std::vector<uint8_t> utf16{0xFF, 0xFE, 'h', 0, 'i', 0};
    EXPECT_EQ(GunZip(GZip(utf16)), "hi");
    EXPECT_THROW(GunZipBytes(raw), base::FormatException);
    // A gzip stream ends with a four-byte length, so cutting four bytes leaves an incomplete
    // trailer, which has to be refused.
    EXPECT_THROW(GunZipBytes(std::vector<uint8_t>(packed.begin(), packed.end() - 4)), base::FormatException);

    std::istringstream in(text);
    std::ostringstream out;
    CopyTo(in, out);
    EXPECT_EQ(out.str(), text);

    using V = std::optional<std::vector<std::string>>;
    // Two absent arrays are equal, but an absent one never equals a present one. Elements are
    // compared with regard to case.
    EXPECT_TRUE(AreStringArraysEqual(V{}, V{}));
    EXPECT_FALSE(AreStringArraysEqual(V{{"a"}}, V{}));
    EXPECT_TRUE(AreStringArraysEqual(V{{"a", "b"}}, V{{"a", "b"}}));
    EXPECT_FALSE(AreStringArraysEqual(V{{"a", "b"}}, V{{"a", "B"}}));

    for (const char* ok : {"_a1", "abc", "A_B"}) EXPECT_TRUE(IsValidIndentifier(ok)) << ok;
    for (const char* bad : {"1abc", "a-b", "", "a b"}) EXPECT_FALSE(IsValidIndentifier(bad)) << bad;
    EXPECT_FALSE(IsValidIndentifier(std::nullopt));
}

struct Stint {
    std::string Driver = "A";
    std::vector<int32_t> Laps;
    bool operator==(const Stint&) const = default;
    BASE_RECORD(Stint, Driver, Laps)
};

// Null gives nothing; an object gives bytes that read back to an equal object.
TEST(Conversions, SerializeToByteArray) {
    // The cast gives the bare null a type, from which the template can be resolved.
    EXPECT_FALSE(SerializeToByteArray(static_cast<const Stint*>(nullptr)).has_value());
    EXPECT_FALSE(SerializeToByteArray(std::shared_ptr<Stint>()).has_value());
    // The quotes in the name make the round trip depend on correct escaping.
    const auto stint = std::make_shared<Stint>(Stint{"B \"quoted\"", {3, 1, 4}});
    const std::optional<std::vector<uint8_t>> bytes = SerializeToByteArray(stint);
    ASSERT_TRUE(bytes.has_value());
    const std::string text(bytes->begin(), bytes->end());
    EXPECT_EQ(base::ReadJson<Stint>(text, "Stint"), *stint);
}

TEST(Hierarchy, FullPathAndTree) {
    kiln::HeadlessHost host;
    kiln::Engine& engine = host.GetEngine();
    kiln::GameObject& canvas = engine.CreateGameObject("Canvas");
    kiln::GameObject& panel = engine.CreateGameObject("Panel", &canvas);
    kiln::GameObject& button = engine.CreateGameObject("Button", &panel);
    engine.CreateGameObject("Label", &panel);
    // Paths start with a slash and run from the root down to the object itself.
    EXPECT_EQ(FullPath(button), "/Canvas/Panel/Button");
    EXPECT_EQ(FullPath(canvas), "/Canvas");
    const auto tree = GetHierarchyTree(&canvas);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->Data(), "Canvas");
    ASSERT_EQ(tree->Children().size(), 1u);
    const auto& panelNode = tree->Children()[0];
    ASSERT_EQ(panelNode->Children().size(), 2u);
    // Children keep the order in which they were created.
    EXPECT_EQ(panelNode->Children()[0]->Data(), "Button");
    EXPECT_EQ(panelNode->Children()[1]->Data(), "Label");
    EXPECT_EQ(GetHierarchyTree(nullptr), nullptr);
}

struct Marker : kiln::Component {};

TEST(Hierarchy, GetAnotherComponentSkipsItself) {
    kiln::HeadlessHost host;
    kiln::GameObject& object = host.GetEngine().CreateGameObject("Widget");
    Marker& first = object.AddComponent<Marker>();
    // A component that is the only one of its type has no other, so the result is null and not the
    // component itself.
    EXPECT_EQ(ExtensionMethods::UIExtensionMethods::GetAnotherComponent<Marker>(first), nullptr);
    Marker& second = object.AddComponent<Marker>();
    EXPECT_EQ(ExtensionMethods::UIExtensionMethods::GetAnotherComponent<Marker>(first), &second);
    EXPECT_EQ(ExtensionMethods::UIExtensionMethods::GetAnotherComponent<Marker>(second), &first);
}

}  // namespace

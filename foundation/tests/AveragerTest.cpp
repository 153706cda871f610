#include <gtest/gtest.h>

#include <vector>

#include "foundation/Averager.h"

namespace pitlune {
namespace {

// The float form of the averager, as the client's utilities derive it.
class MeanOfFloats : public Averager<float> {
protected:
    float CalculateAverage(int32_t numSamples) override {
        float sum = 0.0f;
        for (int32_t i = 0; i < numSamples; ++i) {
            sum += Samples()[static_cast<std::size_t>(i)];
        }
        return sum / static_cast<float>(numSamples);
    }
};

struct SampleRun {
    const char* name;
    bool requiresNumSamples;
    std::vector<float> samples;
    std::vector<float> valueAfterEach;
    std::vector<bool> firstValueAfterEach;
};

TEST(Averager, ValueAfterEachSample) {
    const std::vector<SampleRun> runs = {
        {"the second sample sets the first value", false, {3, 5, 10}, {0, 4, 6}, {false, true, false}},
        {"six samples wanted", true, {1, 2, 3, 4, 5, 9, 15},
         {0, 0, 0, 0, 0, 4, 38.0f / 6.0f}, {false, false, false, false, false, true, false}},
        {"older samples are overwritten", false, {1, 2, 3, 4, 5, 6, 7, 8},
         {0, 1.5f, 2, 2.5f, 3, 3.5f, 4.5f, 5.5f}, {false, true, false, false, false, false, false, false}},
    };
    for (const SampleRun& run : runs) {
        SCOPED_TRACE(run.name);
        MeanOfFloats averager;
        averager.RequiresNumSamples(run.requiresNumSamples);
        for (std::size_t i = 0; i < run.samples.size(); ++i) {
            averager.AddSample(run.samples[i]);
            EXPECT_FLOAT_EQ(averager.Value(), run.valueAfterEach[i]) << "after sample " << i;
            EXPECT_EQ(averager.FirstValue(), run.firstValueAfterEach[i]) << "after sample " << i;
        }
    }
}

TEST(Averager, ResetAveragesOnlyTheNewSamples) {
    MeanOfFloats averager;
    for (float s : {10.0f, 20.0f, 30.0f, 40.0f}) {
        averager.AddSample(s);
    }
    averager.Reset();
    EXPECT_EQ(averager.Value(), 0.0f);
    EXPECT_FALSE(averager.FirstValue());
    averager.AddSample(1.0f);
    EXPECT_EQ(averager.Value(), 0.0f);
    averager.AddSample(3.0f);
    EXPECT_FLOAT_EQ(averager.Value(), 2.0f);
    EXPECT_TRUE(averager.FirstValue());
}

TEST(Averager, RequiringTheFullCountMidwayHoldsTheValue) {
    MeanOfFloats averager;
    for (float s : {3.0f, 6.0f, 9.0f}) {
        averager.AddSample(s);
    }
    EXPECT_FLOAT_EQ(averager.Value(), 6.0f);
    averager.RequiresNumSamples(true);
    averager.AddSample(100.0f);
    averager.AddSample(200.0f);
    EXPECT_FLOAT_EQ(averager.Value(), 6.0f);
    averager.AddSample(300.0f);
    EXPECT_FLOAT_EQ(averager.Value(), 618.0f / 6.0f);
}

}  // namespace
}  // namespace pitlune

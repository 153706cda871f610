/*
 * Checks which values track data takes when JSON keys are missing, and that a null weather stays
 * null instead of becoming a default record.
 */
#include "sim/race/ServerTrackData.h"

#include "base/JsonReader.h"

#include <gtest/gtest.h>

namespace {

using pitlune::ServerTrackData;

TEST(ServerTrackDataTest, MissingCrashAndBreakdownKeysKeepTheRulesDefaultMarkers) {
    const auto track = base::ReadJson<ServerTrackData>(
        R"({"id": "track_1", "trackGuid": "a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5", "lapcount": 5,
            "bestHardTime": 81.5, "aiCarCrashChance": 0.5, "strongStatA": "Speed", "strongStatBalance": 0.25,
            "weather": {"Frequency": 90, "MaxTemperature": 30}})",
        "ServerTrackData/track_1");
    EXPECT_EQ(track.lapcount, 5);
    EXPECT_EQ(track.bestHardTime, 81.5f);
    EXPECT_EQ(track.aiCarCrashChance, 0.5f);
    // The chance was given and its maximum was not: a missing key falls back by itself, without
    // resetting its partner.
    EXPECT_EQ(track.maxAICarCrashes, -1);  // so the crash scheduling still takes the rules' pair
    EXPECT_EQ(track.aiCarBreakdownChance, -1.0f);
    EXPECT_EQ(track.maxAICarBreakdowns, -1);
    EXPECT_EQ(track.strongStatB, "");
    // The assertion stops the test here if weather is null, because the next lines read through
    // the pointer.
    ASSERT_NE(track.weather, nullptr);
    EXPECT_EQ(track.weather->Frequency, 90.0f);
    EXPECT_EQ(track.weather->MinTemperature, 5.0f);  // the weather record's own default

    const auto bare = base::ReadJson<ServerTrackData>(R"({"id": "t", "weather": null})", "ServerTrackData/t");
    EXPECT_EQ(bare.weather, nullptr);
    EXPECT_EQ(bare.safetyCarPrefabIndex, 0);
}

}  // namespace

/*
 * Pins which well-formed design values are refused on reading, before a race can use them, and
 * which odd ones still pass. A test writes one document into the fixture's folder, reads it
 * through DataService and searches the failure text for the document path and the key path of the
 * bad value. The tables of refused values and the accepting test at the end mark the two sides of
 * several limits, so moving a limit can call for edits in both.
 */
#include "sim/race/DataService.h"

#include "sim/race/tests/DesignDataTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using pitlune::DataService;
using pitlune::testing::DesignFolder;
using pitlune::testing::MessageOf;
using ::testing::AllOf;
using ::testing::HasSubstr;

class DesignDataCheckTest : public ::testing::Test {
protected:
    void SetUp() override { DataService::SetJSONFolder(folder.Root()); }

    // Takes the complete document text and returns what reading it reports. Reusing one file name
    // works because GetRules reads the file again on each call.
    std::string RulesMessage(const std::string& text) {
        folder.Write("QZGameRulesData/GameRules.json", text);
        return MessageOf([] { DataService::GetRules(); });
    }
    std::string TrackMessage(const std::string& text) {
        folder.Write("ServerTrackData/T.json", text);
        return MessageOf([] { DataService::GetTrackData("T"); });
    }

    DesignFolder folder;
};

// The key path joins nested objects with dots and gives list entries a zero-based index, so the
// third rank score is RankScores[2].
struct Refused {
    const char* document;  // members of the document, inside its braces
    const char* keyPath;
};

// Values the race would loop on for ever, overflow with, index past its tables with, or
// turn into a flood of events; each gives one line naming the document and the key path.
TEST_F(DesignDataCheckTest, RulesValuesTheRaceCannotUseAreRefusedNamingDocumentAndKey) {
    // JSON has no number for infinity or NaN, so those cases write them as strings. A list can be
    // refused as a whole, when it is empty, or for one entry, in which case the path carries an
    // index.
    const Refused cases[] = {
        {R"("OvertakeAndDefendSettings": {"SpansSectionsToFitCarSlack": -100000})",
         "OvertakeAndDefendSettings.SpansSectionsToFitCarSlack"},
        {R"("OvertakeAndDefendSettings": {"SpansSectionsToFitCarSlack": 2147483647})",
         "OvertakeAndDefendSettings.SpansSectionsToFitCarSlack"},
        {R"("MinLapForCarCrash": 2147483647)", "MinLapForCarCrash"},
        // Once failed the race with a bare "Index was outside the bounds of the array."
        {R"("RankScores": [])", "RankScores"},
        {R"("MinLapForCarCrash": -2147483648)", "MinLapForCarCrash"},
        {R"("BrakeSettings": {"SpansAheadForEarlyBrakingOnCorners": 2147483647})",
         "BrakeSettings.SpansAheadForEarlyBrakingOnCorners"},
        {R"("BrakeSettings": {"FirstSpanForEarlyBrakingOnStraights": -1})",
         "BrakeSettings.FirstSpanForEarlyBrakingOnStraights"},
        {R"("DuelSettings": {"SpansToReturnToRacingLineAfterBlocker": 2147483647})",
         "DuelSettings.SpansToReturnToRacingLineAfterBlocker"},
        {R"("RaceStartSettings": {"NumberOfCarsToSkidWithBadStart": -2147483648})",
         "RaceStartSettings.NumberOfCarsToSkidWithBadStart"},
        {R"("RankScores": [0, 25, 2147483647])", "RankScores[2]"},
        {R"("TimeWarp": 0)", "TimeWarp"},
        {R"("EmoteMsgLimit": 0)", "EmoteMsgLimit"},
        {R"("TimeWarp": "Infinity")", "TimeWarp"},
        {R"("ColdTyreTemperature": "NaN")", "ColdTyreTemperature"},
        {R"("DriverTyreWearScale": {"Min": "-Infinity"})", "DriverTyreWearScale.Min"},
    };
    for (const Refused& refused : cases) {
        SCOPED_TRACE(refused.document);
        const std::string message = RulesMessage(std::string("{") + refused.document + "}");
        // The leading word and the trailing colon pin the whole key path. Without the colon,
        // RankScores would also match a message about RankScores[2].
        EXPECT_THAT(message, AllOf(HasSubstr("QZGameRulesData/GameRules.json"),
                                   HasSubstr(std::string(" at ") + refused.keyPath + ":")));
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}

TEST_F(DesignDataCheckTest, TrackValuesTheRaceCannotUseAreRefusedNamingDocumentAndKey) {
    // Lap counts end at 29: 30 is refused here, and 29 is accepted in the last test. The weather
    // and time cases carry a valid lapcount of 3, so their refusal has to come from the other key.
    const Refused cases[] = {
        {R"("lapcount": 0)", "lapcount"},
        {R"("lapcount": 2147483647)", "lapcount"},
        {R"("lapcount": 30)", "lapcount"},
        {R"("lapcount": 3, "weather": {"Frequency": "NaN"})", "weather.Frequency"},
        {R"("lapcount": 3, "weather": {"Frequency": -5})", "weather.Frequency"},
        {R"("lapcount": 3, "bestSoftTime": "Infinity")", "bestSoftTime"},
    };
    for (const Refused& refused : cases) {
        SCOPED_TRACE(refused.document);
        EXPECT_THAT(TrackMessage(std::string("{") + refused.document + "}"),
                    AllOf(HasSubstr("ServerTrackData/T.json"), HasSubstr(std::string(" at ") + refused.keyPath + ":")));
    }
}

// A boost's tiers pick entries of six-entry tables: one outside them once failed every boost
// look-up with a bare "Index was outside the bounds of the array.".
TEST_F(DesignDataCheckTest, BoostTiersOutsideTheirTablesAreRefusedNamingTheBoost) {
    for (const char* key : {"Overtaketier", "Speedtier", "DrsTier", "PitStoptier"}) {
        // Valid tiers run from 0 to 5, so -1 and 6 are the nearest values outside on either side.
        for (const int tier : {-1, 6, 2147483647}) {
            SCOPED_TRACE(std::string(key) + " " + std::to_string(tier));
            // A valid boost comes first, which puts the bad one at index 1. A message that named
            // the first entry regardless would fail the check.
            folder.Write("Boosts/Boosts.json", std::string(R"({"Name": "Boosts", "Data": [{"Internalname": "ok"}, )") +
                                                   R"({"Internalname": "nitro", ")" + key + "\": " + std::to_string(tier) + "}]}");
            EXPECT_THAT(MessageOf([] { DataService::GetBoostData(); }),
                        AllOf(HasSubstr("Boosts/Boosts.json"), HasSubstr(std::string(" at Data[1].") + key + ":")));
        }
    }
    // Both ends of the tier range, 5 and 0, have to pass.
    folder.Write("Boosts/Boosts.json", R"({"Name": "Boosts", "Data": [{"Internalname": "nitro", "Speedtier": 5, "DrsTier": 0}]})");
    EXPECT_EQ(DataService::GetBoostData().Data.at(0).Speedtier, 5);
}

// Unusual values that the race handles are no error.
TEST_F(DesignDataCheckTest, UnusualValuesWithinWhatTheRaceHandlesAreAccepted) {
    // Several values are milder forms of refused ones: a slack of -12 against -100000, a crash lap
    // of -3 against -2147483648, one rank score against an empty list. Limits belong to the key,
    // not the type: MaxOvertakeLineSpanCount takes 2147483647, which the slack does not. -3e38 is
    // still finite, since a float reaches about 3.4e38.
    folder.Write("QZGameRulesData/GameRules.json", R"({
        "OvertakeAndDefendSettings": {"SpansSectionsToFitCarSlack": -12, "MaxOvertakeLineSpanCount": 2147483647},
        "MinLapForCarCrash": -3, "RankScores": [7], "SunnyWetnessRate": -3e38,
        "BrakeSettings": {"FirstSpanForEarlyBrakingOnCorners": 29, "SpansAheadForEarlyBrakingOnCorners": 1000}})");
    EXPECT_EQ(DataService::GetRules()->OvertakeAndDefendSettings.SpansSectionsToFitCarSlack, -12);
    // A frequency of 0.001 passes where -5 is refused, and maxAICarCrashes takes the largest int
    // although lapcount does not.
    folder.Write("ServerTrackData/T.json", R"({"lapcount": 29, "maxAICarCrashes": 2147483647,
        "weather": {"Frequency": 1e-3, "RateOfChange": 0}})");
    EXPECT_EQ(DataService::GetTrackData("T")->lapcount, 29);
}

}  // namespace

/*
 * Checks the grand slam manager's state, its time parsing and the order in which its sources of
 * values apply. Values come from the designers' configuration at construction and later from the
 * remote configuration and the server sync; the tests show which source wins and what an absent or
 * bad value leaves in place. Where a test keeps the clock in a local, the manager's lambda
 * captures it by reference, so assigning that local is what moves time. Errors are collected
 * through a callback, so silence can be checked as well as the text.
 */
#include "features/race_events/grand_slam/ChampionsGrandSlamManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>
#include <ctime>

namespace pitlune {
namespace {

using S = ChampionsGrandSlamState;

// Qualifying runs from 10:00 to 12:00 and the event from 14:00 to 16:00, which leaves a two-hour
// gap for the QualifyingComplete state. Every call gives a fresh value, so a test can alter one
// field without touching the others.
ChampionsGrandSlamConfig Config() {
    ChampionsGrandSlamConfig config;
    config.IsEnabled = true;
    config.QualifyingStartTime = "2026-03-29T10:00:00Z";
    config.QualifyingEndTime = "2026-03-29T12:00:00Z";
    config.EventStartTime = "2026-03-29T14:00:00Z";
    config.EventEndTime = "2026-03-29T16:00:00Z";
    return config;
}

// The designers' file the build ships reads whole, and its manager starts off without an error
// (its times are left to the sync); a member of the wrong kind is refused naming it.
TEST(ChampionsGrandSlam, TheShippedDesignersFileReadsAndAMalformedMemberIsRefusedByName) {
    const std::string path = std::string(PITLUNE_SOURCE_DIR) + "/data/client/grand_slam_config.json";
    std::ifstream file(path);
    // Fatal, because an unopened file would give an empty text and the failure would then look
    // like a parsing error.
    ASSERT_TRUE(file) << path;
    // The extra parentheses round the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const ChampionsGrandSlamConfig shipped = ReadChampionsGrandSlamConfig(text, path);
    EXPECT_EQ(shipped.RequirementsData, (ChampionsGrandSlamRequirementsData{2, 1, 4, 1}));
    EXPECT_FLOAT_EQ(shipped.KrcPollingInterval, 60.0f);
    std::vector<std::string> errors;
    // The clock stands in 2027, yet the state below is ComingSoon: with no times set, a late clock
    // alone does not start or complete anything.
    const ChampionsGrandSlamManager manager(shipped, [] { return base::DateTime(2027, 1, 3, 12, 0, 0, base::DateTimeKind::Utc); },
                                            [&](const std::string& line) { errors.push_back(line); });
    // errors.front() is evaluated only when the expectation fails, so an empty list is not read
    // here.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(manager.IsEnabled);
    EXPECT_EQ(manager.RequirementsData, shipped.RequirementsData);
    EXPECT_EQ(manager.GetCurrentState(), ChampionsGrandSlamState::ComingSoon);

    // Each text is valid JSON with one wrong kind, paired with a part of the message it must give.
    // The member names are searched for with their quotes; the last text has no member to name, so
    // its message speaks of the whole document.
    const std::pair<const char*, const char*> malformed[] = {{R"({"IsEnabled": "yes"})", "\"IsEnabled\""},
                                                             {R"({"RequirementsData": []})", "\"RequirementsData\""},
                                                             {R"({"EventEndTime": 5})", "\"EventEndTime\""},
                                                             {R"({"KrcPollingInterval": "60"})", "\"KrcPollingInterval\""},
                                                             {R"([])", "not a JSON object"}};
    for (const auto& [json, named] : malformed) {
        try {
            ReadChampionsGrandSlamConfig(json, "f.json");
            // Reached only when the reader did not throw; without it a malformed text that was
            // accepted would pass unnoticed.
            ADD_FAILURE() << json << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("f.json"), std::string::npos) << e.what();
        }
    }
}

// A UTC instant on the date that Config() uses, for the clock and for expected values alike.
base::DateTime At(int h, int m, int s = 0) { return base::DateTime(2026, 3, 29, h, m, s, base::DateTimeKind::Utc); }

// A boundary belongs to the state that begins there: 11:59:59 is still Qualifying, 12:00:00 is
// already QualifyingComplete.
TEST(ChampionsGrandSlam, StatesAtAndAroundEachBoundaryWhateverTheProcessZone) {
    base::DateTime now;
    ChampionsGrandSlamManager manager(Config(), [&] { return now; });
    const std::vector<std::pair<base::DateTime, S>> table = {
        {At(9, 59, 59), S::ComingSoon}, {At(10, 0), S::Qualifying},      {At(11, 59, 59), S::Qualifying},
        {At(12, 0), S::QualifyingComplete}, {At(13, 0), S::QualifyingComplete}, {At(14, 0), S::Active},
        {At(15, 59, 59), S::Active},    {At(16, 0), S::Completed},       {At(23, 0), S::Completed}};
    // 29 March 2026 is the European change to summer time: the zone must not move any boundary.
    const char* oldZone = std::getenv("TZ");
    // Copied into a string because setenv may invalidate the text that getenv pointed to.
    const std::string saved = oldZone ? oldZone : "";
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York"}) {
        setenv("TZ", zone, 1);
        // Makes the C library take up the changed TZ before any time is worked out.
        tzset();
        // Built under the changed zone, so its parsing of the configured times is tested there;
        // the outer manager was built earlier and tests only the later comparison.
        ChampionsGrandSlamManager zoned(Config(), [&] { return now; });
        for (const auto& [when, state] : table) {
            now = when;
            EXPECT_EQ(zoned.GetCurrentState(), state) << zone << " " << when.ToIsoString();
            EXPECT_EQ(manager.GetCurrentState(), state) << zone << " " << when.ToIsoString();
        }
    }
    // A TZ that was not set is removed again rather than set to an empty text, which is a
    // different setting. The checks above are non-fatal, so a failure still reaches this restoring
    // step.
    if (oldZone) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();

    // An event end before the qualifying start: completed once the end has passed.
    manager.EventEndTime = At(8, 0);
    // 9:00 is before the qualifying start at 10:00 but after the end at 8:00, so the passed end
    // outweighs a start still to come.
    now = At(9, 0);
    EXPECT_EQ(manager.GetCurrentState(), S::Completed);
}

// An offset is taken off to reach UTC: 12:00+02:00 is 10:00, and 05:30-04:30 is 10:00 too. A text
// without a zone counts as UTC, and an incomplete offset such as +2 gives no value.
TEST(ChampionsGrandSlam, TimeTextsBecomeUtc) {
    const std::vector<std::pair<std::string, std::optional<base::DateTime>>> table = {
        {"2026-03-29T10:00:00Z", At(10, 0)},
        {"2026-03-29T12:00:00+02:00", At(10, 0)},
        {"2026-03-29T05:30:00-04:30", At(10, 0)},
        {"2026-03-29T10:00:00", At(10, 0)},
        {"2026-03-29T10:00:00.5Z", At(10, 0).AddMilliseconds(500)},
        {"", std::nullopt},
        {"tomorrow", std::nullopt},
        {"2026-03-29T10:00:00+2", std::nullopt},
    };
    for (const auto& [text, expected] : table) {
        const auto parsed = ChampionsGrandSlamManager::GetDateTimeFromIsoString(text);
        EXPECT_EQ(parsed.has_value(), expected.has_value()) << text;
        if (parsed && expected) {
            EXPECT_EQ(parsed->Ticks(), expected->Ticks()) << text;
        }
    }
}

TEST(ChampionsGrandSlam, SourcesInOrderAndABadDesignersDateIsRefused) {
    base::DateTime now = At(11, 0);
    std::vector<std::string> errors;
    ChampionsGrandSlamManager manager(Config(), [&] { return now; }, [&](const std::string& e) { errors.push_back(e); });

    // The remote configuration: an absent "CGSEnabled" disables; absent results are kept.
    manager.FinalResultsData.TopPlayers.push_back({"q", "", "Old", 10, "", "", false});
    // IsEnabled was true from Config(), so the false below comes from the key's absence, not from
    // a starting value.
    manager.SetRemoteConfigValues(nlohmann::ordered_json::parse(
        R"({"CGSRequirements":{"NumMaxLevelDrivers":3,"NumTeamFlags":500},"CGSPollingInterval":30.5})"));
    EXPECT_FALSE(manager.IsEnabled);
    EXPECT_EQ(manager.RequirementsData.NumMaxLevelDrivers, 3);
    EXPECT_EQ(manager.RequirementsData.NumTeamFlags, 500);
    EXPECT_FLOAT_EQ(manager.KrcPollingInterval, 30.5f);
    ASSERT_EQ(manager.FinalResultsData.TopPlayers.size(), 1u);

    // The sync: an empty text or an unparsable one keeps the time; a missing info resets the result.
    RemoteConfigDTO vars;
    vars.GrandSlamQualifyingEndTime = "2026-03-29T13:00:00+01:00";
    vars.GrandSlamEventStartTime = "";
    vars.GrandSlamEventEndTime = "soon";
    GrandSlamInfoDTO info;
    info.qualificationStatus = ChampionsGrandSlamQualificationResult::Qualified;
    manager.SetDatesAndQualificationStateFromServer(&vars, &info);
    EXPECT_EQ(manager.QualifyingEndTime, At(12, 0));
    EXPECT_EQ(manager.EventStartTime, At(14, 0));
    EXPECT_EQ(manager.EventEndTime, At(16, 0));
    // One error for two unusable texts: the empty one is passed over silently, and only "soon" is
    // reported.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Failed to parse GrandSlamEventEndTime: soon received from server. Falling back to the time set in CGS config");
    EXPECT_EQ(manager.HasQualified, ChampionsGrandSlamQualificationResult::Qualified);
    manager.SetDatesAndQualificationStateFromServer(&vars, nullptr);
    EXPECT_EQ(manager.HasQualified, ChampionsGrandSlamQualificationResult::NotSet);

    // The designers' values only: the other sources change nothing.
    auto baked = Config();
    baked.UseClientBakedData = true;
    ChampionsGrandSlamManager held(baked, [&] { return now; });
    // An empty object would switch an ordinary manager off, as the absent key did above; here
    // IsEnabled stays true.
    held.SetRemoteConfigValues(nlohmann::ordered_json::object());
    vars.GrandSlamEventStartTime = "2026-03-29T11:00:00Z";
    held.SetDatesAndQualificationStateFromServer(&vars, &info);
    EXPECT_TRUE(held.IsEnabled);
    EXPECT_EQ(held.EventStartTime, At(14, 0));
    EXPECT_EQ(held.HasQualified, ChampionsGrandSlamQualificationResult::NotSet);

    // A designers' date that does not parse: refused, named, the grand slam off.
    auto bad = Config();
    bad.EventStartTime = "29/03/2026 14:00";
    // The sync with the missing info parsed "soon" a second time, so old lines have to go before
    // the count below means anything.
    errors.clear();
    ChampionsGrandSlamManager refused(bad, [&] { return now; }, [&](const std::string& e) { errors.push_back(e); });
    EXPECT_FALSE(refused.IsEnabled);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("EventStartTime"), std::string::npos);

    // No designers' times at all (the program ships none): off without an error; the sync's
    // dates and the remote configuration turn it on.
    errors.clear();
    ChampionsGrandSlamManager unset(ChampionsGrandSlamConfig{}, [&] { return now; },
                                    [&](const std::string& e) { errors.push_back(e); });
    EXPECT_FALSE(unset.IsEnabled);
    EXPECT_EQ(unset.GetCurrentState(), S::ComingSoon);
    RemoteConfigDTO dates;
    dates.GrandSlamQualifyingStartTime = "2026-03-29T10:00:00Z";
    dates.GrandSlamQualifyingEndTime = "2026-03-29T12:00:00Z";
    dates.GrandSlamEventStartTime = "2026-03-29T14:00:00Z";
    dates.GrandSlamEventEndTime = "2026-03-29T16:00:00Z";
    unset.SetDatesAndQualificationStateFromServer(&dates, &info);
    // The dates alone are not relied on to enable the manager: the flag comes from here, the times
    // from the sync. With the clock at 11:00, both together give Qualifying.
    unset.SetRemoteConfigValues(nlohmann::ordered_json::parse(R"({"CGSEnabled":true})"));
    EXPECT_TRUE(unset.IsEnabled);
    EXPECT_EQ(unset.GetCurrentState(), S::Qualifying);
    EXPECT_TRUE(errors.empty());
}

TEST(ChampionsGrandSlam, DebugEndOfTheActiveStateCompletesItLater) {
    base::DateTime now = At(12, 0);
    ChampionsGrandSlamManager manager(Config(), [&] { return now; });
    // The clock stays at 12:00 throughout, so each state is reached by the debug call and not by
    // time passing.
    for (S state : {S::ComingSoon, S::Qualifying, S::QualifyingComplete, S::Active, S::Completed}) {
        manager.DebugSetState(state);
        EXPECT_EQ(manager.GetCurrentState(), state);
    }
    // The loop left the manager in Completed, so Active has to be set again before its end can be
    // scheduled.
    manager.DebugSetState(S::Active);
    manager.DebugEndCurrentState(5);
    now = now.AddSeconds(4.999);
    EXPECT_EQ(manager.GetCurrentState(), S::Active);
    // Counted afresh from 12:00 rather than added to the last value, so the clock stands at
    // exactly five seconds: the end itself already counts as Completed.
    now = At(12, 0).AddSeconds(5);
    EXPECT_EQ(manager.GetCurrentState(), S::Completed);
}

}  // namespace
}  // namespace pitlune

// The backend's content sample through the season feature: its series and divisions apply, and
// its season configuration, whose tables hold missing and ragged rows, is refused whole with one
// error naming the member, the configuration in force staying.
#include "features/season/LeaderboardManager.h"
#include "features/season/SeasonScoreCalculator.h"
#include "features/season/SeriesList.h"

#include "base/JsonWireReader.h"
#include "wire/core/messages/ContentMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace pitlune {
namespace {

TEST(ContentSample, RefusedSeasonConfigurationLeavesSeriesAndDivisionsApplied) {
    std::ifstream in(std::string(PITLUNE_SOURCE_DIR) + "/testing/data/backend/content_latest.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto content = base::ReadWire<ContentLatestResponse>(text.str(), "content_latest.json");
    // Stops the test at once when a part is absent, because all three sections are dereferenced
    // below without another check.
    ASSERT_TRUE(content && content->series && content->divisions && content->seasonRefreshConfig);

    std::vector<std::string> errors;
    SeriesLog log;
    log.error = [&](const std::string& m) { errors.push_back(m); };
    SeriesTrackLookup tracks;
    // The lookup answers with an engaged optional holding an empty list, so a track counts as
    // found with no strong stats, not as missing.
    tracks.strongStats = [](const std::string&) { return std::optional<std::vector<ECarStat>>(std::vector<ECarStat>{}); };
    SeriesList series(std::vector<Series>(12), tracks, log);
    series.SetDataFromServer(content->series);
    size_t applied = 0;
    for (const auto& record : *content->series) {
        // The list holds twelve series, indices 0 to 11. Null records and indices outside that
        // range are passed over, as they have no slot to compare.
        if (record && record->index >= 0 && record->index < 12) {
            ++applied;
            EXPECT_EQ(series.AllSeries()[static_cast<size_t>(record->index)].Wager, record->entryFee);
        }
    }
    // Without this, a sample with no usable record would pass the loop having compared nothing.
    EXPECT_GT(applied, 0u);

    LeaderboardManager leaderboards({});
    leaderboards.SetDivisionDataFromServer(content->divisions);
    const auto present = std::count_if(content->divisions->begin(), content->divisions->end(),
                                       [](const auto& d) { return d != nullptr; });
    EXPECT_EQ(leaderboards.NumberOfDivisions(), static_cast<int32_t>(present));  // null entries are skipped
    EXPECT_GT(present, 0);

    std::vector<std::string> seasonErrors;
    SeasonRefreshConfig asset;
    // One medal cell of 1.0 and a milestone named "asset" mark the configuration in force, so a
    // value taken over from the sample would show.
    asset.m_medalValues = {{1.0f}};
    SeasonMilestoneData milestone;
    milestone.m_milestoneName = "asset";
    asset.m_seasonMilestone = {milestone};
    SeasonScoreCalculator calculator(nullptr, asset, {{}, [&](const std::string& m) { seasonErrors.push_back(m); }});
    EXPECT_FALSE(calculator.SetConfigFromContentLatest(*content->seasonRefreshConfig));
    // Must stop on failure, since the next line reads element 0.
    ASSERT_EQ(seasonErrors.size(), 1u);
    EXPECT_NE(seasonErrors[0].find("MedalValues"), std::string::npos) << seasonErrors[0];
    // The error names this table; the milestone below is a second member, checked to show that
    // nothing else was applied either.
    EXPECT_EQ(calculator.RuntimeConfig().MedalValues, (FloatTable{{1.0f}}));
    EXPECT_EQ(calculator.TryGetMilestoneData(0)->m_milestoneName, "asset");
}

}  // namespace
}  // namespace pitlune

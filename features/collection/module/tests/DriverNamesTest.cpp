// The drivers' name settings the collection installs from the shipped file: every driver of the
// embedded backend's world that its content sends without a tag gets the file's tag on its card,
// and a file that cannot be read leaves the tags to the drivers' names.

#include "features/collection/module/DriverNames.h"

#include "base/DurableFile.h"
#include "features/collection/cards/Card.h"
#include "sim/race/GameRules.h"
#include "sim/race/MinMaxStats.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

struct TaglessDriver {
    std::string guid, name;
};

// The drivers of the world's content (any nesting) that carry no tag of their own.
std::vector<TaglessDriver> WorldDriversWithoutTags() {
    const auto text = base::ReadWholeFile(std::string(PITLUNE_SOURCE_DIR) + "/testing/data/backend/world/content_latest.json");
    EXPECT_TRUE(text.has_value());
    std::vector<TaglessDriver> found;
    if (!text) return found;
    const std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        if (node.is_object()) {
            if (node.contains("driverStatsPerLevel") && node.contains("id") && (!node.contains("tagName") || node["tagName"].is_null() ||
                                                                              node["tagName"].get<std::string>().empty())) {
                found.push_back({node["id"].get<std::string>(), node.value("name", std::string())});
            }
            for (const auto& [key, value] : node.items()) walk(value);
        } else if (node.is_array()) {
            for (const auto& value : node) walk(value);
        }
    };
    walk(nlohmann::json::parse(*text));
    return found;
}

DriverCard MadeDriver(const TaglessDriver& driver) {
    DriverDTO dto;
    dto.id = driver.guid;
    dto.name = driver.name;
    dto.cardType = 1;
    dto.season = -1;
    dto.driverStatsPerLevel.emplace();
    dto.driverStatsPerLevel->push_back(std::make_shared<DriverStatsDTO>());
    GameRules rules;
    rules.MinMaxStats = MinMaxStats::Defaults();
    return DriverCard(dto, 1, 0, 0, 0, rules);
}

struct DriverNamesTest : ::testing::Test {
    void TearDown() override { DriverNameSettings::SetCurrent({}); }
};

TEST_F(DriverNamesTest, TheWorldsDriversWithoutTagsTakeTheShippedFilesTags) {
    ASSERT_TRUE(UseDriverNames(std::string(PITLUNE_SOURCE_DIR) + "/data/client/driver_names.json"));
    const std::vector<TaglessDriver> drivers = WorldDriversWithoutTags();
    ASSERT_FALSE(drivers.empty());
    const auto& tags = DriverNameSettings::Current().tagsByGuid;
    for (const TaglessDriver& driver : drivers) {
        SCOPED_TRACE(driver.name);
        const auto tag = tags.find(driver.guid);
        ASSERT_NE(tag, tags.end()) << "the file names no tag for this driver";
        EXPECT_EQ(tag->second.size(), 3u);
        EXPECT_EQ(MadeDriver(driver).TagName, tag->second);
    }
    // The family-name-first driver's text is no part of any world driver's name.
    for (const TaglessDriver& driver : drivers) EXPECT_EQ(driver.name.find(DriverNameSettings::Current().familyNameFirst), std::string::npos);
}

TEST_F(DriverNamesTest, AFileThatCannotBeReadLeavesTheTagsToTheNames) {
    ASSERT_TRUE(UseDriverNames(std::string(PITLUNE_SOURCE_DIR) + "/data/client/driver_names.json"));
    EXPECT_FALSE(UseDriverNames(std::string(PITLUNE_SOURCE_DIR) + "/data/client/no_such_driver_names.json"));
    EXPECT_TRUE(DriverNameSettings::Current().tagsByGuid.empty());
    EXPECT_EQ(MadeDriver({"c6d5b370-b6c3-5d63-87a2-683933c24688", "Rafael Quint"}).TagName, "QUI");
}

}  // namespace
}  // namespace pitlune

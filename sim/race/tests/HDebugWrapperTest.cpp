/*
 * Checks that the HDebugWrapper logging calls reach the static HDebug log as one entry each, at
 * the expected level. The test swaps in a sink, logs four messages and compares the collected
 * list.
 */
#include "sim/race/HDebugWrapper.h"

#include "sim/race/HDebug.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using QZSimulation::HDebug;
using QZSimulation::HDebugLevel;

TEST(HDebugWrapperTest, ForwardsEachLevelToTheDebugLog) {
    std::vector<std::pair<HDebugLevel, std::string>> entries;
    HDebug::SetSink([&](HDebugLevel level, std::string_view message) { entries.emplace_back(level, message); });
    pitlune::HDebugWrapper logger;
    logger.Log("a");
    logger.LogWarning("b");
    logger.LogError("c");
    // Debug messages have no level of their own here: they arrive as Information, told apart by
    // their prefix.
    logger.LogDebug("abc");
    // The sink refers to the local vector, so it is removed before that vector goes away.
    HDebug::SetSink({});
    EXPECT_EQ(entries, (std::vector<std::pair<HDebugLevel, std::string>>{{HDebugLevel::Information, "a"},
                                                                        {HDebugLevel::Warning, "b"},
                                                                        {HDebugLevel::Error, "c"},
                                                                        {HDebugLevel::Information,
                                                                         "[ServerDebug] abc"}}));
}

}  // namespace

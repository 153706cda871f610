// The five power-ups the game configures: each type from 1 to 5 has one entry, whose name and
// effect the shipped English sheet holds (a missing key would show the key itself), no two share
// a name, and no other type has an entry.

#include "features/collection/module/BuyPowerUpPopupWiring.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>
#include <string>

namespace pitlune::client {
namespace {

std::map<std::string, std::string> ShippedTexts() {
    std::ifstream file(std::string(PITLUNE_SOURCE_DIR) + "/data/client/texts/Localisation/EN.json");
    const nlohmann::json table = nlohmann::json::parse(file);
    std::map<std::string, std::string> texts;
    for (const auto& entry : table.at("m_translations"))
        texts[entry.at("key").get<std::string>()] = entry.at("translation").get<std::string>();
    return texts;
}

TEST(PowerUpInfoTest, EachPowerUpHasItsOwnShippedNameAndEffectAndNoOtherTypeHasOne) {
    const auto texts = ShippedTexts();
    std::set<std::string> names;
    for (int32_t value = 1; value <= 5; ++value) {
        const auto type = static_cast<PowerUpType>(value);
        const PowerUpInfo* info = FindPowerUpInfo(type);
        ASSERT_NE(info, nullptr) << "type " << value;
        EXPECT_EQ(info->type, type);
        for (std::string_view key : {info->localisationKey, info->effectLocalisationKey}) {
            ASSERT_TRUE(texts.contains(std::string(key))) << "type " << value << ": " << key;
            EXPECT_FALSE(texts.at(std::string(key)).empty()) << key;
        }
        EXPECT_TRUE(names.insert(texts.at(std::string(info->localisationKey))).second) << "type " << value << " shares its name";
        EXPECT_FALSE(info->iconKey.empty()) << "type " << value;
    }
    for (int32_t value : {0, 6, -1}) EXPECT_EQ(FindPowerUpInfo(static_cast<PowerUpType>(value)), nullptr) << value;
    for (const char* key : {"POWER_UP_STATUS_ENDS_IN", "POWER_UP_STATUS_ENDED"}) EXPECT_TRUE(texts.contains(key)) << key;
    EXPECT_NE(texts.at("POWER_UP_STATUS_ENDS_IN").find("{0}"), std::string::npos) << "the time left is its argument";
}

}  // namespace
}  // namespace pitlune::client

// The crate popups as the engine renders them in the booted program on the embedded backend's
// coherent world, read back from PNG files: the unlocking crate's info popup, opened by its
// slot's tap, shows its titles, its time to unlock and its rush and advert choices with the
// localisation's words on their colours, and its banner of the cards the crate features with
// their published chances, turning to the next card after its rotation time; its rush opens the
// crate, whose opening shows the first card with what it gives, and after the last card the
// summary lists the crate's rewards. The locked epic crate's banner shows the cards its designers
// highlight, drivers first, and its info button lists them with their chances.

#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "boot/TapPaths.h"
#include "engine/HeadlessHost.h"
#include "features/crates/CrateManager.h"
#include "features/crates/module/CrateInfoPopupView.h"
#include "features/crates/module/OpenCratePopupView.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

constexpr double kFramesPerSecond = 30.0;
// The world player's third slot holds the epic crate, whose designers highlight three cards.
constexpr const char* kEpicCrate = "5e2b8c14-3f6a-4d71-9b05-c8a1e7d3f203";

// Frames (at most `frames`) until the condition holds.
// Frames until the condition holds, at most `frames` of game time; game time stands while one of
// the program's exchanges is on its way (the rush's reply on a loaded machine takes its real time).
bool CppFramesUntil(kiln::HeadlessHost& host, const std::function<bool()>& condition, int frames = 600) {
    return boot_rig::RunUntil(host, condition, {.gameSeconds = frames / kFramesPerSecond, .framesPerSecond = kFramesPerSecond});
}

struct Shot {
    std::optional<kiln::CaptureImage> image;
    std::map<std::string, rendered::Region> regions;
};

Shot CppShoot(kiln::HeadlessHost& host, const std::filesystem::path& file, const std::vector<std::string>& paths, std::string& error) {
    Shot shot;
    const QuarnScreenManager* screens = Game::ScreenManager();
    for (const std::string& path : paths) shot.regions[path] = rendered::RegionOf(host, tappaths::ResolveControl(*screens, path));
    shot.image = rendered::Picture(host, file, error);
    return shot;
}

TEST(CratePopupsPictureTest, TheInfoPopupShowsTheCratesTimeChoicesAndFeaturedCardsAndItsRushOpensTheCrateCardByCard) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-crate-popups-picture-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    ProgramOptions options;
    options.client.dataFolder = (data / "run").string();
    options.client.textsFolder = DefaultTextsFolder();
    options.client.quiet = true;
    options.virtualClock = true;
    const std::vector<std::string> infoPaths{"CrateInfoPopup/Title", "CrateInfoPopup/CrateTitle", "CrateInfoPopup/TimeToUnlockLabel",
                                             "CrateInfoPopup/TimeToUnlock", "CrateInfoPopup/RushButton", "CrateInfoPopup/AdvertButton",
                                             "CrateInfoPopup/LegendaryHeader", "CrateInfoPopup/LegendaryChanceValue",
                                             "CrateInfoPopup/LegendaryDuplicates", "CrateInfoPopup/PerksTotal",
                                             "CrateInfoPopup/FeaturedAssets", "CrateInfoPopup/BannerTitle", "CrateInfoPopup/BannerSubtitle",
                                             "CrateInfoPopup/BannerAssetName", "CrateInfoPopup/FeaturedCard0", "CrateInfoPopup/FeaturedCard1",
                                             "CrateInfoPopup/FeaturedCard2"};
    const std::vector<std::string> cardPaths{"OpenCratePopup/CrateName", "OpenCratePopup/TapArea", "OpenCratePopup/RewardLabel"};
    const std::vector<std::string> summaryPaths{"OpenCratePopup/Summary", "OpenCratePopup/SummaryTitle", "OpenCratePopup/Tile0",
                                                "OpenCratePopup/Tile1"};
    Shot info, card, summary, epic;
    std::string error, rushTap, rotatedName;
    const auto bannerText = [](const QuarnScreenManager& screens, const std::string& path) {
        const kiln::GameObject* object = tappaths::ResolveControl(screens, path);
        const QuarnText* text = object != nullptr ? rendered::FirstText(*object) : nullptr;
        return text != nullptr ? text->GetText() : std::string();
    };
    options.play = [&](kiln::HeadlessHost& host) {
        const QuarnScreenManager* screens = Game::ScreenManager();
        if (screens == nullptr) return ClientPlay{};
        // The locked epic crate in the third slot first, then the unlocking standard crate.
        if (!tappaths::TapPath(host, *screens, "HomeScreen/CrateSlot3", kFramesPerSecond).empty()) return ClientPlay{};
        if (!CppFramesUntil(host, [&] { return !bannerText(*screens, "CrateInfoPopup/BannerAssetName").empty(); })) return ClientPlay{};
        epic = CppShoot(host, data / "epic.png", infoPaths, error);
        if (!tappaths::TapPath(host, *screens, "CrateInfoPopup/CloseButton", kFramesPerSecond).empty()) return ClientPlay{};
        if (!CppFramesUntil(host, [&] { return tappaths::ResolveControl(*screens, "CrateInfoPopup/CloseButton") == nullptr; })) return ClientPlay{};
        if (!tappaths::TapPath(host, *screens, "HomeScreen/CrateSlot", kFramesPerSecond).empty()) return ClientPlay{};
        // The banner fills once the crate's drop rates have come.
        if (!CppFramesUntil(host, [&] { return !bannerText(*screens, "CrateInfoPopup/BannerAssetName").empty(); })) return ClientPlay{};
        info = CppShoot(host, data / "info.png", infoPaths, error);
        const std::string first = bannerText(*screens, "CrateInfoPopup/BannerAssetName");
        CppFramesUntil(host, [&] { return bannerText(*screens, "CrateInfoPopup/BannerAssetName") != first; },
                       static_cast<int>(3 * UIGameCrateInfoPopup::k_bannerRotationSeconds * kFramesPerSecond));
        rotatedName = bannerText(*screens, "CrateInfoPopup/BannerAssetName");
        rushTap = tappaths::TapPath(host, *screens, "CrateInfoPopup/RushButton", kFramesPerSecond);
        if (!CppFramesUntil(host, [&] { return tappaths::ResolveControl(*screens, "OpenCratePopup/RewardLabel") != nullptr; })) return ClientPlay{};
        card = CppShoot(host, data / "card.png", cardPaths, error);
        // Card by card: the last one's tap brings the summary.
        for (int taps = 0; taps < 6 && tappaths::ResolveControl(*screens, "OpenCratePopup/Summary") == nullptr; ++taps) {
            tappaths::TapPath(host, *screens, "OpenCratePopup/TapArea", kFramesPerSecond);
        }
        if (tappaths::ResolveControl(*screens, "OpenCratePopup/Summary") != nullptr) summary = CppShoot(host, data / "summary.png", summaryPaths, error);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(info.image) << error << out.str();
    EXPECT_EQ(rushTap, "");

    // The info popup of the unlocking standard crate.
    const struct {
        const char* path;
        const char* words;
    } infoTexts[] = {{"CrateInfoPopup/Title", "Crate contents"},
                     {"CrateInfoPopup/CrateTitle", "Standard crate"},
                     {"CrateInfoPopup/TimeToUnlockLabel", "Time to unlock"},
                     // The world's standard crate may hold one legendary driver.
                     {"CrateInfoPopup/LegendaryHeader", "Legendary driver"},
                     {"CrateInfoPopup/LegendaryChanceValue", "1%"},
                     {"CrateInfoPopup/LegendaryDuplicates", "1 copies"},
                     // Its two common drivers at three times their rarity's chance, on three tiles
                     // (the first again on the third), the top card named.
                     {"CrateInfoPopup/BannerTitle", "Featured cards"},
                     {"CrateInfoPopup/BannerSubtitle", "Higher chance of these cards"},
                     {"CrateInfoPopup/BannerAssetName", "Ines Varga"},
                     {"CrateInfoPopup/FeaturedCard0", "Ines Varga 18%"},
                     {"CrateInfoPopup/FeaturedCard1", "Tomas Okafor 18%"},
                     {"CrateInfoPopup/FeaturedCard2", "Ines Varga 18%"}};
    for (const auto& expected : infoTexts) {
        SCOPED_TRACE(expected.path);
        EXPECT_EQ(info.regions[expected.path].text, expected.words);
        rendered::ExpectTextDrawn(*info.image, info.regions[expected.path], "the popup's words");
    }
    EXPECT_FALSE(info.regions["CrateInfoPopup/PerksTotal"].shown) << "the world's divisions give no extra cards";
    rendered::ExpectMostly(*info.image, info.regions["CrateInfoPopup/FeaturedAssets"], UIGameCrateInfoPopup::k_bannerColour, "the banner");
    EXPECT_EQ(rotatedName, "Tomas Okafor") << "the banner turns to its next card";

    // The epic crate's highlighted cards: its epic driver, then its two epic parts.
    ASSERT_TRUE(epic.image) << error;
    const struct {
        const char* path;
        const char* words;
    } epicTexts[] = {{"CrateInfoPopup/BannerAssetName", "Nadia Haddad"},
                     {"CrateInfoPopup/FeaturedCard0", "Nadia Haddad 5%"},
                     {"CrateInfoPopup/FeaturedCard1", "Seamless Seven 2%"},
                     {"CrateInfoPopup/FeaturedCard2", "Paddle Eight 2%"}};
    for (const auto& expected : epicTexts) {
        SCOPED_TRACE(expected.path);
        EXPECT_EQ(epic.regions[expected.path].text, expected.words);
        rendered::ExpectTextDrawn(*epic.image, epic.regions[expected.path], "the banner's words");
    }
    // The time left reads in hours and minutes.
    const rendered::Region& time = info.regions["CrateInfoPopup/TimeToUnlock"];
    EXPECT_NE(time.text.find('h'), std::string::npos) << time.text;
    rendered::ExpectTextDrawn(*info.image, time, "the time to unlock");
    const rendered::Region& rush = info.regions["CrateInfoPopup/RushButton"];
    EXPECT_EQ(rush.text.rfind("Open now for ", 0), 0u) << rush.text;
    EXPECT_NE(rush.text.find(" cash"), std::string::npos) << rush.text;
    rendered::ExpectTextDrawn(*info.image, rush, "the rush's price");
    rendered::ExpectMostly(*info.image, rush, UIGameCrateInfoPopup::k_rushColour, "the rush's colour");
    const rendered::Region& advert = info.regions["CrateInfoPopup/AdvertButton"];
    EXPECT_EQ(advert.text, "Watch an advert: -30 min") << "the world's advert takes 30 minutes off";
    rendered::ExpectTextDrawn(*info.image, advert, "the advert's words");
    rendered::ExpectMostly(*info.image, advert, UIGameCrateInfoPopup::k_advertColour, "the advert's colour");

    // The opening's first card: the crate's name and the coins it gives.
    ASSERT_TRUE(card.image) << error;
    EXPECT_EQ(card.regions["OpenCratePopup/CrateName"].text, "Standard crate");
    rendered::ExpectTextDrawn(*card.image, card.regions["OpenCratePopup/CrateName"], "the crate's name");
    const rendered::Region& reward = card.regions["OpenCratePopup/RewardLabel"];
    EXPECT_FALSE(reward.text.empty());
    rendered::ExpectTextDrawn(*card.image, reward, "the card's reward");
    rendered::ExpectMostly(*card.image, card.regions["OpenCratePopup/TapArea"], UIGameOpenCratePopup::k_cardColour, "the card");

    // The summary lists both rewards.
    ASSERT_TRUE(summary.image) << "the last card's tap brings the summary";
    EXPECT_EQ(summary.regions["OpenCratePopup/SummaryTitle"].text, "Your rewards");
    rendered::ExpectMostly(*summary.image, summary.regions["OpenCratePopup/Summary"], UIGameOpenCratePopup::k_summaryColour, "the summary");
    for (const char* tile : {"OpenCratePopup/Tile0", "OpenCratePopup/Tile1"}) {
        SCOPED_TRACE(tile);
        rendered::ExpectTextDrawn(*summary.image, summary.regions[tile], "a reward of the summary");
    }
}

// The locked epic crate's banner (its designers highlight a driver and two parts): its info button
// lists the crate under its name with each card in the crate's order, its chance beside it; the
// popup's shade keeps the crate's information under it out of reach, and its Close returns to it.
TEST(CrateFeaturedAssetsProgramTest, TheBannersInfoListsTheCratesFeaturedCardsWithTheirChances) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-crate-featured-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    ProgramOptions options;
    options.client.dataFolder = (data / "run").string();
    options.client.textsFolder = DefaultTextsFolder();
    options.client.quiet = true;
    options.virtualClock = true;
    struct {
        bool banner = false, opened = false, infoStillOpen = false, closed = false;
        std::string infoTap = "not tapped", besideTap = "not tapped", closeTap = "not tapped";
        std::string title, description, expectedDescription, crateName, expectedCrateName;
        std::vector<std::string> names, chances, percentages;
    } seen;
    const auto textAt = [](const QuarnScreenManager& screens, const std::string& path) {
        const kiln::GameObject* object = tappaths::ResolveControl(screens, path);
        const QuarnText* text = object != nullptr ? rendered::FirstText(*object) : nullptr;
        return text != nullptr ? text->GetText() : std::string("(missing)");
    };
    const auto open = [](PopupNames name) {
        const QuarnScreenManager* screens = Game::ScreenManager();
        return screens != nullptr && screens->IsPopupOpen(name);
    };
    options.play = [&](kiln::HeadlessHost& host) {
        const QuarnScreenManager* screens = Game::ScreenManager();
        if (screens == nullptr) return ClientPlay{};
        if (!tappaths::TapPath(host, *screens, "HomeScreen/CrateSlot3", kFramesPerSecond).empty()) return ClientPlay{};
        seen.banner = CppFramesUntil(host, [&] { return textAt(*screens, "CrateInfoPopup/BannerAssetName") != "(missing)" &&
                                                        !textAt(*screens, "CrateInfoPopup/BannerAssetName").empty(); });
        if (!seen.banner) return ClientPlay{};
        seen.infoTap = tappaths::TapPath(host, *screens, "CrateInfoPopup/InfoButton", kFramesPerSecond);
        seen.opened = CppFramesUntil(host, [&] { return open(PopupNames::CrateFeaturedAssetsPopup); }, 300);
        if (!seen.opened) return ClientPlay{};
        host.RunFrames(2, kFramesPerSecond);
        seen.title = textAt(*screens, "CrateFeaturedAssetsPopup/Title");
        seen.description = textAt(*screens, "CrateFeaturedAssetsPopup/Description");
        seen.expectedDescription = Game::Localise("FEATURED_ASSETS_INFO_POPUP_DESCRIPTION");
        seen.crateName = textAt(*screens, "CrateFeaturedAssetsPopup/Crate0/Name");
        const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
        seen.expectedCrateName = CrateExtensions::GetLocalisedName(crates != nullptr ? crates->FindCrate(kEpicCrate) : nullptr, CrateType::Standard);
        for (int card = 0; card < 4; ++card) {
            const std::string row = "CrateFeaturedAssetsPopup/Crate0Card" + std::to_string(card);
            if (tappaths::ResolveControl(*screens, row) == nullptr) break;
            seen.names.push_back(textAt(*screens, row + "/Name"));
            seen.chances.push_back(textAt(*screens, row + "/Description"));
            seen.percentages.push_back(textAt(*screens, row + "/Percentage"));
        }
        // The crate information's Close lies under the shade.
        seen.besideTap = tappaths::TapPath(host, *screens, "CrateInfoPopup/CloseButton", kFramesPerSecond);
        host.RunFrames(10, kFramesPerSecond);
        seen.infoStillOpen = open(PopupNames::CrateFeaturedAssetsPopup) && open(PopupNames::CrateInfoPopup);
        seen.closeTap = tappaths::TapPath(host, *screens, "CrateFeaturedAssetsPopup/CloseButton", kFramesPerSecond);
        seen.closed = CppFramesUntil(host, [&] { return !open(PopupNames::CrateFeaturedAssetsPopup) && open(PopupNames::CrateInfoPopup); }, 300);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.banner) << "the epic crate's banner fills once its drop rates come\n" << out.str();
    EXPECT_EQ(seen.infoTap, "");
    ASSERT_TRUE(seen.opened) << "the banner's info button opens the featured cards' popup";
    EXPECT_EQ(seen.title, "Featured cards");
    EXPECT_EQ(seen.description, seen.expectedDescription) << "one crate that guarantees none of its highlighted cards";
    EXPECT_NE(seen.description, "FEATURED_ASSETS_INFO_POPUP_DESCRIPTION");
    EXPECT_EQ(seen.crateName, seen.expectedCrateName);
    EXPECT_FALSE(seen.crateName.empty());
    EXPECT_EQ(seen.names, (std::vector<std::string>{"Nadia Haddad", "Seamless Seven", "Paddle Eight"})) << "the crate's own order";
    ASSERT_EQ(seen.chances.size(), seen.percentages.size());
    for (std::size_t i = 0; i < seen.chances.size(); ++i) {
        SCOPED_TRACE(seen.names[i]);
        // "<chance>% chance to drop", the tile's whole percent its rounding.
        const std::string suffix = "% chance to drop";
        ASSERT_GT(seen.chances[i].size(), suffix.size()) << seen.chances[i];
        EXPECT_EQ(seen.chances[i].substr(seen.chances[i].size() - suffix.size()), suffix);
        const float chance = std::stof(seen.chances[i].substr(0, seen.chances[i].size() - suffix.size()));
        EXPECT_EQ(seen.percentages[i], FeaturedPercentText(chance));
        EXPECT_GT(chance, 0.0f) << "the crate's drop rates give each featured card a chance";
    }
    EXPECT_NE(seen.besideTap.find("cannot be tapped"), std::string::npos) << seen.besideTap;
    EXPECT_TRUE(seen.infoStillOpen) << "a tap beside the list leaves both popups open";
    EXPECT_EQ(seen.closeTap, "");
    EXPECT_TRUE(seen.closed) << "Close returns to the crate's information";
}

}  // namespace
}  // namespace pitlune::client

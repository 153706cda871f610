// Crate definitions and records: the type table, themes, durations, dynamic ids, the unlock
// state, rush costs and time texts, rewards data and the palette's lookups.

#include "app/content/AddressableAssetHandlingUtilities.h"
#include "features/crates/CrateRewardsData.h"
#include "features/crates/CratesPalette.h"
#include "features/crates/DynamicCrateId.h"
#include "features/crates/Iso8601Duration.h"
#include "features/crates/tests/CratesRig.h"

#include <gtest/gtest.h>

namespace pitlune::test {
namespace {

// Each row's name is parsed back to that row's value, so two rows sharing a name but not a value
// would fail here. The total of 273 also feeds the fallback palette's size near the end of these
// tests, so adding a type means changing both numbers.
TEST(CrateTypeTable, HoldsEveryValueOnceWithThreeObsolete) {
    int obsolete = 0;
    const CrateTypeInfo* table = CrateTypeExtensions::Table();
    for (int i = 0; i < CrateTypeExtensions::kCount; ++i) {
        EXPECT_EQ(CrateTypeExtensions::Parse(table[i].name), table[i].type) << table[i].name;
        obsolete += table[i].obsolete ? 1 : 0;
    }
    EXPECT_EQ(CrateTypeExtensions::kCount, 273);
    EXPECT_EQ(obsolete, 3);
    EXPECT_TRUE(CrateTypeExtensions::IsObsolete(CrateType::TeamCrate10));
    EXPECT_TRUE(CrateTypeExtensions::IsObsolete(CrateType::GreatBritain2024));
    EXPECT_TRUE(CrateTypeExtensions::IsObsolete(CrateType::Custom));
    // A number outside the enum is reported as obsolete too, so a true result does not prove that
    // the table holds an obsolete row for it.
    EXPECT_TRUE(CrateTypeExtensions::IsObsolete(static_cast<CrateType>(500)));  // no member carries it
    EXPECT_FALSE(CrateTypeExtensions::IsEligibleForSettings(CrateType::None));
    // The asset packs' two runs: pack 01 and the last pack per letter, then the middle packs.
    EXPECT_EQ(static_cast<int>(CrateType::AssetPackC03), 86);
    EXPECT_EQ(static_cast<int>(CrateType::AssetPackL12), 104);
    // The numbers do not follow the names: C02 is 105, right after L12 at 104. They matter beyond
    // the enum because content may give a custom type as a number, like the "2" that means Gold in
    // the theme test below.
    EXPECT_EQ(static_cast<int>(CrateType::AssetPackC02), 105);
    EXPECT_EQ(static_cast<int>(CrateType::AssetPackL11), 159);
    EXPECT_EQ(static_cast<int>(CrateType::ChristmasMod), 271);
    EXPECT_EQ(CrateTypeExtensions::Name(CrateType::JuniorVOL1), "JuniorVOL1");
}

TEST(CrateTheme, IsParsedCaseSensitivelyFromTheCustomType) {
    struct Case {
        std::optional<std::string> custom;
        CrateType expected;
    };
    // Absent and empty text both give Standard. An exact member name or a member's number gives
    // that member, and text in the wrong case gives None, not Standard.
    const Case cases[] = {{std::nullopt, CrateType::Standard}, {"", CrateType::Standard}, {"Gold", CrateType::Gold},
                          {"gold", CrateType::None},           {"GOLD", CrateType::None}, {"2", CrateType::Gold},
                          {"Halloween", CrateType::Halloween}};
    for (const auto& c : cases) {
        auto dto = MakeCrateDto(CrateGuid(1), CrateType::Standard, 1);
        dto->customCrateType = c.custom;
        EXPECT_EQ(Crate(*dto).Theme(), c.expected) << c.custom.value_or("<absent>");
    }
}

TEST(Iso8601Duration, ParsesTheSchemaFormAndRefusesOtherText) {
    using base::TimeSpan;
    struct Case {
        const char* text;
        std::optional<int64_t> seconds;
    };
    // The first row adds up to 86400 + 7200 + 1800 = 95400 seconds. A count may exceed its unit's
    // usual range (90 minutes), but at least one part is required, also after a T. Days go before
    // the T and hours after it, units run from large to small, and a fraction is accepted on
    // seconds but not on hours.
    const Case cases[] = {{"P1DT2H30M", 86400 + 2 * 3600 + 30 * 60},
                          {"PT4H", 4 * 3600},
                          {"PT0.5S", std::nullopt},  // checked in ticks below
                          {"P2D", 2 * 86400},
                          {"PT90M", 5400},
                          {"", std::nullopt},
                          {"P", std::nullopt},
                          {"PT", std::nullopt},
                          {"P1DT", std::nullopt},
                          {"1D", std::nullopt},
                          {"P1H", std::nullopt},
                          {"PT1D", std::nullopt},
                          {"PT1M2H", std::nullopt},
                          {"PT1.5H", std::nullopt},
                          {"four hours", std::nullopt}};
    for (const auto& c : cases) {
        const auto parsed = ParseIso8601Duration(c.text);
        // Half a second does not fit the table's whole seconds, so its row carries nullopt and is
        // checked here in ticks. The continue is needed because the general check below would read
        // that nullopt as "must be refused". The string_view compares characters; comparing the
        // bare pointers would not.
        if (std::string_view(c.text) == "PT0.5S") {
            ASSERT_TRUE(parsed);
            EXPECT_EQ(parsed->Ticks(), TimeSpan::TicksPerSecond / 2);
            continue;
        }
        // This has to be an ASSERT: if a text that should be refused were parsed, the next block
        // would dereference an empty c.seconds.
        ASSERT_EQ(parsed.has_value(), c.seconds.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->Ticks(), *c.seconds * TimeSpan::TicksPerSecond) << c.text;
        }
    }
}

TEST(Iso8601Duration, ABadTextLeavesTheOpeningDurationZeroSoItIsTriedAgain) {
    Crate bad(*MakeCrateDto(CrateGuid(1), CrateType::Standard, 1, "4 hours"));
    EXPECT_EQ(bad.OpeningDuration().Ticks(), 0);
    // The second read covers a crate whose first attempt has already failed: it gives zero again.
    EXPECT_EQ(bad.OpeningDuration().Ticks(), 0);
    Crate good(*MakeCrateDto(CrateGuid(2), CrateType::Standard, 1, "PT1H"));
    EXPECT_EQ(good.OpeningDuration().TotalSeconds(), 3600.0);
}

TEST(DynamicCrateIdParse, AcceptsTheThreeFormsOnly) {
    struct Case {
        const char* id;
        bool parses;
        std::optional<int32_t> type, series;
    };
    // The first number becomes the type and the second the series cap, and a part that is not
    // given stays nullopt, not 0. A trailing hyphen, a fourth part or a different case refuses the
    // whole id. 99999999999 is beyond int32_t's 2147483647 and is refused, not wrapped.
    const Case cases[] = {{"Dynamic", true, std::nullopt, std::nullopt},
                          {"Dynamic-2", true, 2, std::nullopt},
                          {"Dynamic-2-1", true, 2, 1},
                          {"Dynamic-x", false, {}, {}},
                          {"Dynamic-2-x", false, {}, {}},
                          {"Dynamic2", false, {}, {}},
                          {"Dynamic-", false, {}, {}},
                          {"Dynamic-2-", false, {}, {}},
                          {"Dynamic-2-1-3", false, {}, {}},
                          {"Dynamic-99999999999", false, {}, {}},
                          {"dynamic", false, {}, {}}};
    for (const auto& c : cases) {
        const auto parsed = DynamicCrateId::Parse(c.id);
        ASSERT_EQ(parsed.has_value(), c.parses) << c.id;
        if (!parsed) continue;
        EXPECT_EQ(parsed->type, c.type) << c.id;
        EXPECT_EQ(parsed->seriesCap, c.series) << c.id;
    }
}

TEST(CrateFeaturedAssets, HighlightsWinAndTheDropRateDecidesTheGuarantee) {
    auto dto = MakeCrateDto(CrateGuid(1), CrateType::Standard, 1);
    dto->increasedDropChanceCards = std::vector<base::WireText>{"card-a"};
    dto->featuredAssetDropRate = 99;
    // The address of a temporary cannot be taken, so a unique_ptr holds the crate until the end of
    // the statement. Only the kind is read from the result; the card pointer is left alone because
    // the crate is gone afterwards.
    EXPECT_EQ(CrateExtensions::TryGetFeaturedAssets(std::make_unique<Crate>(*dto).get()).first, CrateFeaturedAssetsType::NotGuaranteed);
    // The boundary is exactly 100: at 99 the same card list is still NotGuaranteed.
    dto->featuredAssetDropRate = 100;
    Crate guaranteed(*dto);
    EXPECT_EQ(CrateExtensions::TryGetFeaturedAssets(&guaranteed).first, CrateFeaturedAssetsType::Guaranteed);
    // The increased-chance cards and the rate of 100 are still set on the dto, so this crate
    // qualifies both ways and the highlights have to take precedence.
    dto->highlights = std::vector<base::WireText>{"card-h"};
    Crate highlighted(*dto);
    const auto [kind, cards] = CrateExtensions::TryGetFeaturedAssets(&highlighted);
    EXPECT_EQ(kind, CrateFeaturedAssetsType::Highlighted);
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(*cards, std::vector<std::string>{"card-h"});
    EXPECT_EQ(Crate(*MakeCrateDto(CrateGuid(1), CrateType::Standard, 1)).MinSeries(), 0);
}

// ---- records ----

class CrateRecordTest : public ::testing::Test {
protected:
    CratesRig rig;
    // The four-hour opening time is what the rush costs and the unlock time texts below are worked
    // from.
    void SetUp() override { rig.LoadContent("PT4H"); }
    CrateManager::RecordPtr Slot(int slot) { return rig.manager->GetCrateRecordInSlot(slot); }
};

TEST_F(CrateRecordTest, UnlockStateCountsWholeSecondsTruncated) {
    using base::TimeSpan;
    // With the clock at kEpoch, 900 ms left truncates to 0 whole seconds and counts as unlocked,
    // while exactly 1 second still counts as unlocking. A record without an expiry has not been
    // started.
    rig.manager->SetRecordsFromServer({MakeRecordDto("r0", CrateGuid(3), 0, kEpoch + TimeSpan::FromMilliseconds(900)),
                                       MakeRecordDto("r1", CrateGuid(3), 1, kEpoch + TimeSpan::FromSeconds(1)),
                                       MakeRecordDto("r2", CrateGuid(3), 2)});
    EXPECT_EQ(Slot(0)->GetCrateUnlockState(), CrateUnlockState::Unlocked);
    EXPECT_EQ(Slot(1)->GetCrateUnlockState(), CrateUnlockState::IsUnlocking);
    EXPECT_EQ(Slot(2)->GetCrateUnlockState(), CrateUnlockState::UnlockNotStarted);
}

TEST_F(CrateRecordTest, RushCostOfTheRunningAndTheQueuedCrate) {
    using base::TimeSpan;
    // A 4-hour crate with 30 minutes left runs; a second one queues behind it.
    rig.manager->SetRecordsFromServer({MakeRecordDto("run", CrateGuid(3), 0, kEpoch + TimeSpan::FromMinutes(30)),
                                       MakeRecordDto("queued", CrateGuid(3), 1, kEpoch + TimeSpan::FromMinutes(270)),
                                       MakeRecordDto("idle", CrateGuid(3), 2)});
    EXPECT_EQ(Slot(0)->RushCost(), 2);
    // The queued crate's expiry is 270 minutes away: 30 for the running crate plus its own 240. It
    // costs the same 11 as the idle crate, so the wait behind the running crate is not charged.
    EXPECT_EQ(Slot(1)->RushCost(), 11);
    EXPECT_EQ(Slot(2)->RushCost(), 11);
    // The records are not loaded again after this change, so the reduction is read when a cost or
    // text is asked for. At 50 percent, four hours become two and the cost drops from 11 to 6.
    rig.reductionPercent = 50.0f;
    EXPECT_EQ(Slot(0)->RushCost(), 2);  // the running crate is never reduced
    EXPECT_EQ(Slot(1)->RushCost(), 6);
    EXPECT_EQ(Slot(2)->GetReducedUnlockTimeAsString(), "2GENERAL_TIME_HOUR");
    EXPECT_EQ(Slot(2)->GetBaseUnlockTimeAsString(), "4GENERAL_TIME_HOUR");
}

TEST_F(CrateRecordTest, ARecordOfAnUnknownCrateOffersNoRushAndNoTexts) {
    // Two different answers are told apart here: nullopt means there is no price to offer, while
    // the FTUE record has a real price of 0. Callers must not treat them alike.
    rig.manager->SetRecordsFromServer({MakeRecordDto("lost", CrateGuid(1234), 0), MakeRecordDto("ftue", CrateGuid(99), 1, std::nullopt, CrateType::FTUE)});
    EXPECT_EQ(Slot(0)->RushCost(), std::nullopt);
    EXPECT_EQ(Slot(0)->GetBaseUnlockTimeAsString(), "");
    EXPECT_EQ(Slot(0)->GetReducedUnlockTimeAsString(), "");
    EXPECT_EQ(Slot(0)->GetTimeRequiredToOpen().Ticks(), 0);
    EXPECT_EQ(rig.manager->RushCostOfRecord("lost"), std::nullopt);
    EXPECT_EQ(Slot(1)->RushCost(), 0);
}

TEST(CrateRecordFormat, ShowsTheTwoLargestUnits) {
    using base::TimeSpan;
    // Units that are zero are left out, so one full day shows no hours. The four-argument TimeSpan
    // starts with days and the three-argument one with hours, which makes (2, 30, 0) two and a
    // half hours.
    EXPECT_EQ(CrateRecord::FormatDuration(TimeSpan(1, 0, 0, 0)), "1GENERAL_TIME_DAY");
    EXPECT_EQ(CrateRecord::FormatDuration(TimeSpan(1, 5, 0, 0)), "1GENERAL_TIME_DAY 5GENERAL_TIME_HOUR");
    EXPECT_EQ(CrateRecord::FormatDuration(TimeSpan(2, 30, 0)), "2GENERAL_TIME_HOUR 30GENERAL_TIME_MINUTE");
    EXPECT_EQ(CrateRecord::FormatDuration(TimeSpan(0, 0, 59)), "59GENERAL_TIME_SECOND");
}

// ---- rewards data ----

TEST(CrateRewardsDataTest, KeepsTheGivenArrayAndCopiesDropTheIdAndCounts) {
    CrateRewardsDataDTO dto;
    dto.crateId = "c";
    dto.rareCardCount = 2;
    dto.epicCardCount = 1;
    dto.rewards = std::vector<std::shared_ptr<RewardDataDTO>>{MakeReward(RewardData::Type::SoftCurrency, 5),
                                                              MakeReward(RewardData::Type::Reputation, 1)};
    crates::CrateRewardsData data(dto);
    EXPECT_EQ(data.GUID, "c");
    EXPECT_EQ(data.RareCardCount, 2);
    EXPECT_TRUE(data.ContainsReputationReward());
    auto copy = data.CreateCopy();
    EXPECT_EQ(copy->GUID, "");
    EXPECT_EQ(copy->RareCardCount, 0);
    ASSERT_EQ(copy->Rewards->size(), 2u);
    // The copy has an array of its own but shares the reward objects. Adding to or removing from
    // the copy's list leaves the original alone; changing a reward shows in both.
    EXPECT_NE(copy->Rewards.get(), data.Rewards.get());
    EXPECT_EQ((*copy->Rewards)[0].get(), (*data.Rewards)[0].get());
    auto list = std::make_shared<crates::RewardList>();
    // Unlike CreateCopy, this constructor keeps the caller's own list, so later changes to that
    // list are seen through the data object.
    crates::CrateRewardsData kept(list, false);
    EXPECT_EQ(kept.Rewards.get(), list.get());
    EXPECT_FALSE(kept.HasDivisionBonus);
    EXPECT_FALSE(kept.ContainsReputationReward());
}

// ---- the palette ----

TEST(CratesPaletteTest, LooksUpCustomAndPredefinedLooksWithFallbacks) {
    auto fallbackIcon = std::make_shared<kiln::Asset>();
    auto fallbackMaterial = std::make_shared<kiln::Asset>();
    CratesPalette::SetFallbacks({fallbackIcon, fallbackMaterial, "CRATE_FALLBACK"});
    std::vector<std::string> loads;
    auto goldIcon = std::make_shared<kiln::Asset>();
    // The loader knows one address and answers null for the rest. It captures locals by reference,
    // so it must be removed before this test returns.
    CratesPalette::SetArtLoader([&](const std::string& address) -> std::shared_ptr<kiln::Asset> {
        loads.push_back(address);
        return address == "Crates/Icons/GoldIcon.png" ? goldIcon : nullptr;
    });
    CratesPalette palette;
    palette.m_crateSettings.push_back({"Crates/Icons/GoldIcon.png", "Crates/Gold.mat", CrateType::Gold, "CRATE_GOLD", {}, {}});
    palette.m_crateSettings.push_back({"Crates/Icons/Other.png", "Crates/Other.mat", CrateType::Gold, "CRATE_GOLD_2", {}, {}});

    // A custom icon name that differs from a settings file name only in case uses that entry.
    CrateVisualInformation custom(CrateType::Standard, "MY_CRATE", "goldicon", "unknownMaterial");
    // The crate's own type, Standard, has no entry in this palette, so the gold icon can only have
    // been found through the custom icon name, matched without folder or extension.
    EXPECT_EQ(palette.CrateClosedIcon(custom), goldIcon);
    // The matched entry supplies the icon only; the name stays the crate's own MY_CRATE, not
    // CRATE_GOLD.
    EXPECT_EQ(palette.CrateNameLocalisation(custom).ToLookupKey(), "MY_CRATE");
    // Two entries for one type: lookups take the first; the type counts as supported.
    EXPECT_EQ(palette.CrateNameLocalisation(CrateVisualInformation(CrateType::Gold)).ToLookupKey(), "CRATE_GOLD");
    EXPECT_TRUE(palette.IsCrateVisualInformationSupported(CrateVisualInformation(CrateType::Gold)));
    EXPECT_FALSE(palette.IsCrateVisualInformationSupported(CrateVisualInformation(CrateType::Epic)));
    // A predefined type without settings gets the fallbacks; an invalid look too.
    EXPECT_EQ(palette.CrateClosedIcon(CrateVisualInformation(CrateType::Epic)), fallbackIcon);
    EXPECT_EQ(palette.CrateMaterial(CrateVisualInformation(CrateType::Epic)), fallbackMaterial);
    EXPECT_EQ(palette.CrateClosedIcon(CrateVisualInformation::None()), fallbackIcon);

    auto fallback = CratesPaletteFallbackHandler::GetFallbackCratesPalette();
    // The fallback palette has one entry per type except None and the three obsolete ones: 273 - 1
    // - 3 = 269.
    EXPECT_EQ(fallback->m_crateSettings.size(), 273u - 1u - 3u);
    EXPECT_EQ(fallback->CrateClosedIcon(CrateVisualInformation(CrateType::Custom)), fallbackIcon);
    // The loader above is still installed and would return goldIcon for its address, yet Gold
    // shows the fallback icon here.
    EXPECT_EQ(fallback->CrateClosedIcon(CrateVisualInformation(CrateType::Gold)), fallbackIcon);
    EXPECT_EQ(fallback, CratesPaletteFallbackHandler::GetFallbackCratesPalette());
    // Loader and fallbacks are static and would leak into later tests. The checks above are
    // EXPECTs, which do not return early, so these resets run even after a failed check.
    CratesPalette::SetArtLoader(nullptr);
    CratesPalette::SetFallbacks({});
}

TEST(CratesPaletteTest, IconsWaitForThePaletteToLoad) {
    std::shared_ptr<CratesPalette> loaded;
    CratesPalette::SetCurrentSource([&] { return loaded; });
    int calls = 0;
    // No palette is available yet, so the callback is held back and a handle is returned. The
    // handle stays in scope across both events.
    auto wait = CratesPalette::WhenLoaded([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    loaded = std::make_shared<CratesPalette>();
    EventRouter::Global().RouteEvent(AddressableEventCodes::CratesPaletteLoaded);
    // The event is routed a second time to show that a waiting callback runs once: calls stays at
    // 1.
    EventRouter::Global().RouteEvent(AddressableEventCodes::CratesPaletteLoaded);
    EXPECT_EQ(calls, 1);
    // With a palette present, the callback runs inside WhenLoaded itself and there is nothing left
    // to wait for, hence the null handle.
    EXPECT_EQ(CratesPalette::WhenLoaded([&] { ++calls; }), nullptr);
    EXPECT_EQ(calls, 2);
    // The source lambda refers to the local palette pointer, so it must not outlive this test.
    CratesPalette::SetCurrentSource(nullptr);
}

}  // namespace
}  // namespace pitlune::test

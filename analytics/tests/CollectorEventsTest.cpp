// The collector's event families against the boot's recording providers: names, key order,
// typed values, the guard that drops a failing event alone, and the limits on what outside
// text (request addresses and bodies, deep links) may carry to the providers.
#include "analytics/tests/CollectorFixture.h"

#include "base/DurableFile.h"
#include "engine/Profiler.h"

#include <cmath>
#include <utility>

namespace Quarn::Analytics {
namespace {

using namespace test;
using Kind = AnalyticsProviderKind;
using pitlune::ChangeContext;
using pitlune::QZCurrencyType;
using CollectorEventsTest = CollectorFixture;

// One value of each kind goes in, and each must come out in its own JSON type. The GUID is given
// in upper case and written in lower case, the UTC time gets seven fraction digits and a Z, and an
// empty optional becomes a null under its key instead of leaving the key out.
TEST(AnalyticsPayloadTest, ValuesKeepTheirTypesAndAKeyGoesInOnce) {
    AnalyticsPayload payload;
    payload.Add("Ratio", 0.1f)
        .Add("Count", int64_t{1} << 40)
        .Add("Won", true)
        .Add("GUID", base::Guid::Parse("6F9619FF-8B86-D011-B42D-00C04FC964FF"))
        .Add("When", base::DateTime(2026, 12, 29, 10, 0, 0, base::DateTimeKind::Utc))
        .Add("Null", std::optional<std::string>());
    const EventParameters& json = payload.Json();
    EXPECT_EQ(json["Ratio"].get<double>(), 0.1);  // not 0.10000000149011612
    EXPECT_TRUE(json["Count"].is_number_integer());
    EXPECT_EQ(json["Count"].get<int64_t>(), int64_t{1} << 40);
    EXPECT_TRUE(json["Won"].is_boolean());
    EXPECT_EQ(json["GUID"], "6f9619ff-8b86-d011-b42d-00c04fc964ff");
    EXPECT_EQ(json["When"], "2026-12-29T10:00:00.0000000Z");
    EXPECT_TRUE(json["Null"].is_null());
    // Add refuses a key that is present and must leave the first value alone, so "Won" still reads
    // true afterwards.
    EXPECT_THROW(payload.Add("Won", false), base::ArgumentException);
    EXPECT_EQ(json["Won"], true);
    // Set on a missing key appends it. "Ratio" was the first key, and after Remove and Set it is
    // the last, which shows that the payload keeps insertion order.
    payload.Remove("Ratio");
    payload.Set("Ratio", 2.5f);
    EXPECT_EQ(Keys(payload.Json()).back(), "Ratio");
}

// Fills one payload with 300 keys and checks that the lookup for duplicates still works at that
// size, after a removal and after a Set that appends.
TEST(AnalyticsPayloadTest, APresentKeyIsFoundPastTheFirstHundredKeysAndAfterARemove) {
    AnalyticsPayload payload;
    for (int i = 0; i < 300; ++i) payload.Add("Key" + std::to_string(i), i);
    // Tries nine keys spread over the range, 0, 37, 74 and so on up to 296; each must still be
    // found and refused.
    for (int i = 0; i < 300; i += 37) EXPECT_THROW(payload.Add("Key" + std::to_string(i), 0), base::ArgumentException) << i;
    payload.Remove("Key5");
    payload.Add("Key5", 5);
    payload.Set("Key7", 70);
    payload.Set("Extra", 1);
    EXPECT_THROW(payload.Add("Extra", 2), base::ArgumentException);
    // The count goes 300, then 299 without Key5, 300 with it back, and 301 with Extra. Setting
    // Key7 replaces a value and adds nothing.
    EXPECT_EQ(payload.Json().size(), 301u);
    EXPECT_EQ(payload.Json()["Key7"], 70);
    // Removing Key5 leaves indexes 0 to 298, so adding it again puts it at 299, and Extra follows
    // at 300.
    EXPECT_EQ(Keys(payload.Json())[299], "Key5");
    // A payload built around an existing object must know the keys that object brought along, not
    // just those added later.
    AnalyticsPayload wrapped(EventParameters{{"session_id", "s"}});
    EXPECT_THROW(wrapped.Add("session_id", "t"), base::ArgumentException);
}

// A float goes in as the double of its shortest text; whole numbers a float holds exactly take
// a short cut that must agree, and large ones must not take it.
TEST(AnalyticsPayloadTest, AFloatIsTheDoubleOfItsShortestText) {
    // A float holds each whole number up to 16777216 (2 to the 24th) exactly, so the two values
    // there sit at that edge. 1e20f widened directly would be 100000002004087734272, while the
    // double of its shortest text is 1e20.
    const std::pair<float, double> cases[] = {{0.1f, 0.1}, {3.0f, 3.0}, {-7.0f, -7.0}, {0.0f, 0.0}, {2.5f, 2.5},
                                              {16777215.0f, 16777215.0}, {16777216.0f, 16777216.0}, {1e20f, 1e20}, {3.4e38f, 3.4e38}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(AnalyticsDouble(value), expected) << value;
    // -0.0 == 0.0 is true, so an equality check could not notice a lost sign; the sign bit has to
    // be read.
    EXPECT_TRUE(std::signbit(AnalyticsDouble(-0.0f)));
}

// The key index lives in the payload until the keys outgrow it: a copy indexes its own keys,
// a payload that shrinks back finds its keys again, and one whose object was taken starts empty.
TEST(AnalyticsPayloadTest, ACopyKeepsItsOwnIndexAndATakenPayloadStartsEmpty) {
    // A payload of one key and one of a hundred are both copied, and each copy is then changed.
    // The source must not see the new key, and the copy must still refuse the keys it took over.
    AnalyticsPayload small;
    small.Add("A", 1);
    AnalyticsPayload big;
    for (int i = 0; i < 100; ++i) big.Add("Key" + std::to_string(i), i);
    AnalyticsPayload smallCopy = small;
    AnalyticsPayload bigCopy = big;
    smallCopy.Add("B", 2);
    EXPECT_FALSE(small.Contains("B"));
    EXPECT_THROW(smallCopy.Add("A", 3), base::ArgumentException);
    bigCopy.Add("Key100", 100);
    EXPECT_FALSE(big.Contains("Key100"));
    EXPECT_THROW(bigCopy.Add("Key42", 0), base::ArgumentException);

    // Key10 to Key100 are 91 of the copy's 101 keys, so Key0 to Key9 remain. Each of these must
    // still be found after the shrinking.
    for (int i = 10; i < 101; ++i) bigCopy.Remove("Key" + std::to_string(i));
    ASSERT_EQ(bigCopy.Json().size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_THROW(bigCopy.Add("Key" + std::to_string(i), 0), base::ArgumentException) << i;
    // Key50 was removed above, so this Add must succeed; an index entry left behind by the removal
    // would make it throw.
    bigCopy.Add("Key50", 50);

    // Calling Json() on an rvalue takes the object out of the payload. big is then used again on
    // purpose: it must behave as an empty payload, accept Key1 although it once held that key, and
    // no longer know Key2.
    const EventParameters taken = std::move(big).Json();
    EXPECT_EQ(taken.size(), 100u);
    big.Add("Key1", 1);
    EXPECT_EQ(big.Json().size(), 1u);
    EXPECT_FALSE(big.Contains("Key2"));
}

// Mixes long keys that share their beginning and end with very short ones, including the empty key
// and a pair where one key is the other plus a letter. All of them must be accepted once and
// refused the second time.
TEST(AnalyticsPayloadTest, KeysThatDifferOnlyInTheirMiddleAreStillTwoKeys) {
    // The index hashes a key's ends; these share them and must be told apart by their texts.
    const std::string keys[] = {"LoadoutChallengeAAAAAAAAAsset", "LoadoutChallengeBBBBBBBBBAsset", "LoadoutChallengeCCCCCCCCCAsset", "",
                                "a", "ab", "abcdefgh", "abcdefghi"};
    AnalyticsPayload payload;
    for (const std::string& key : keys) payload.Add(key, 1);
    for (const std::string& key : keys) {
        EXPECT_TRUE(payload.Contains(key)) << key;
        EXPECT_THROW(payload.Add(key, 2), base::ArgumentException) << key;
        // The same text in a fresh string has another address, so the match must rest on the
        // characters and not on where the key is stored.
        EXPECT_THROW(payload.Add(std::string(key), 2), base::ArgumentException) << key;
    }
    // This key was not added but has the same ends as three that were, so a lookup that trusted
    // the hash alone would report it as present.
    EXPECT_FALSE(payload.Contains("LoadoutChallengeDDDDDDDDDAsset"));
    EXPECT_EQ(payload.Json().size(), std::size(keys));
}

// Sends the same event three times. The first fails because the facts callback throws, the second
// because of a duplicate key, and the third goes through once both causes are gone, so a failure
// must leave nothing behind that harms a later event.
TEST_F(CollectorEventsTest, AFailingBuilderDropsOnlyItsOwnEventAndSaysWhy) {
    managerMissing = true;
    collector->CurrencySpent(QZCurrencyType::SoftCurrency, 50, "RaceEntry");
    managerMissing = false;
    // A power-up's name gets "Time" appended to form its key, as PowerUpCoins becomes
    // PowerUpCoinsTime, so "Game" collides with the standard GameTime key and Add throws.
    facts.powerUpMinutesLeft = {{"Game", 5.0}};  // "GameTime" added twice
    collector->CurrencySpent(QZCurrencyType::SoftCurrency, 50, "RaceEntry");
    facts.powerUpMinutesLeft.clear();
    collector->CurrencySpent(QZCurrencyType::SoftCurrency, 50, "RaceEntry");
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(collector->DroppedEvents(), 2);
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    // The line names the event that was dropped, and the second line carries the exception's own
    // text with the key that clashed.
    EXPECT_NE(lines[0].find("LogError|AnalyticsCollector|AnalyticsCollector: dropped Currency.Spent: "), std::string::npos);
    EXPECT_NE(lines[1].find("Key: GameTime"), std::string::npos);
}

TEST_F(CollectorEventsTest, CurrencyChangesReportTheirSignAndSizeInSixtyFourBits) {
    struct Case {
        int64_t delta;
        bool coinsDoubled;
        std::string name;
        int64_t amount;
        // -1 marks a row whose event has no PowerUpAmount key: the spent events carry just the
        // currency, the amount and the purchase type.
        int64_t powerUp;
    };
    // The sign picks the event, with 0 counted as a gain, and the amount goes out without its
    // sign. 2147483653 and 3000000000 do not fit a signed 32-bit integer, so a narrowing on the
    // way would change them. In the last row the fixture's undoCoinsPowerUp gives 200 / 2 = 100.
    const Case cases[] = {
        {0, false, "Currency.Gained", 0, 0},
        {-120, false, "Currency.Spent", 120, -1},
        {(int64_t{1} << 31) + 5, false, "Currency.Gained", (int64_t{1} << 31) + 5, 0},
        {-3'000'000'000, false, "Currency.Spent", 3'000'000'000, -1},
        {200, true, "Currency.Gained", 200, 100},  // a race reward under the doubling power-up
    };
    for (const Case& c : cases) {
        coinsDoubled = c.coinsDoubled;
        // The context names both an increase and a decrease reason in each case, so it is the sign
        // of the delta that decides which of them is reported.
        collector->ReportCurrencyChange({QZCurrencyType::SoftCurrency, c.delta, Context("RaceWin", "RaceEntry", "RaceCompleted")});
        // These names refer into the provider's event list, which may move its elements when it
        // grows, so they are bound anew for each event.
        const auto& [name, payload] = Events().back();
        EXPECT_EQ(name, c.name) << c.delta;
        EXPECT_EQ(payload["Amount"].get<int64_t>(), c.amount) << c.delta;
        EXPECT_EQ(payload["CurrencyType"], "Coins");
        if (c.powerUp >= 0) {
            EXPECT_EQ(payload["PowerUpAmount"].get<int64_t>(), c.powerUp) << c.delta;
        }
    }
    EXPECT_EQ(OwnKeys(Events()[0].second), (std::vector<std::string>{"CurrencyType", "Amount", "PowerUpAmount",
                                                                      "LoadoutChallengeBonusAmount", "RewardType", "RewardSource"}));
    EXPECT_EQ(OwnKeys(Events()[1].second), (std::vector<std::string>{"CurrencyType", "Amount", "PurchaseType"}));
    EXPECT_EQ(Events()[1].second["PurchaseType"], "RaceEntry");

    // No context: nothing; the power-up share only for race rewards; bonuses of the same currency.
    const size_t before = Events().size();
    // Without a context there is no reason to report, so the change is skipped instead of being
    // sent with empty fields.
    collector->ReportCurrencyChange({QZCurrencyType::SoftCurrency, 10, nullptr});
    EXPECT_EQ(Events().size(), before);
    // The change is in hard currency, so its bonuses 7 and 3 add up to the 10 expected below, and
    // the 40 of soft currency is left out.
    auto bonuses = std::make_shared<std::vector<ChangeContext::CurrencyBonus>>(std::vector<ChangeContext::CurrencyBonus>{
        {QZCurrencyType::HardCurrency, 7}, {QZCurrencyType::SoftCurrency, 40}, {QZCurrencyType::HardCurrency, 3}});
    collector->ReportCurrencyChange({QZCurrencyType::HardCurrency, 200, Context(std::nullopt, std::nullopt, "PitPass", bonuses)});
    const EventParameters& gained = Events().back().second;
    EXPECT_EQ(gained["CurrencyType"], "Cash");
    // coinsDoubled is still true from the last case above, so the 0 does not come from a power-up
    // that is off.
    EXPECT_EQ(gained["PowerUpAmount"], 0);
    EXPECT_EQ(gained["LoadoutChallengeBonusAmount"], 10);
    // The context was built with no increase reason; the key is still sent, with null as its
    // value.
    EXPECT_TRUE(gained["RewardType"].is_null());
}

// Supplies the flag rules through callbacks that read powerUp and clubBonus when they are called,
// so a test can change both between two events without building a new collector.
class FlagsEventsTest : public CollectorFixture {
protected:
    void Configure(CollectorSettings& settings) override {
        // The limit grows with the series: 100 for series 0, 110 for series 1 and 120 for series
        // 2. The two limits checked at the end of the test follow from this.
        settings.flags.seriesMaxFlags = [](int32_t series) { return 100 + series * 10; };
        settings.flags.seriesFlagsOnWin = [](int32_t) { return 10; };
        settings.flags.highestSeriesReached = [] { return 2; };
        settings.flags.flagsPowerUpActive = [this] { return powerUp; };
        settings.flags.clubBonusWinFlags = [this] { return clubBonus; };
    }
    bool powerUp = false;
    std::optional<int32_t> clubBonus;
};

TEST_F(FlagsEventsTest, AFlagGainIsSplitIntoRacePowerUpAndClubShares) {
    struct Case {
        int32_t amount;
        bool powerUp;
        std::optional<int32_t> clubBonus;
        int32_t race, powerUpFlags, club;
    };
    // With 25 flags, 10 per win and the power-up on, 10 go to the race, 10 to the power-up and the
    // last 5 to the club. With the power-up off, the club takes 3 of the remaining 15 and the
    // other 12 appear in no share, so the three shares need not add up to the amount.
    const Case cases[] = {
        {8, true, 5, 8, 0, 0},                // within the per-win flags: all race flags
        {25, true, 5, 10, 10, 5},             // race, then the power-up, then the club
        {25, false, 3, 10, 0, 3},             // no power-up: the club takes what its bonus allows
        {14, false, std::nullopt, 10, 0, 0},  // outside a club
    };
    for (const Case& c : cases) {
        powerUp = c.powerUp;
        clubBonus = c.clubBonus;
        collector->ReportFlagsChange(FlagsChange{true, 1, c.amount, 40});
        const EventParameters& payload = Events().back().second;
        EXPECT_EQ(payload["RaceFlagsAmount"], c.race) << c.amount;
        EXPECT_EQ(payload["PowerUpFlagsAmount"], c.powerUpFlags) << c.amount;
        EXPECT_EQ(payload["ClubsFlagsAmount"], c.club) << c.amount;
    }
    EXPECT_EQ(OwnKeys(Events().back().second),
              (std::vector<std::string>{"RaceWon", "Series", "FlagsAmount", "RaceFlagsAmount", "PowerUpFlagsAmount", "ClubsFlagsAmount",
                                        "SeriesFlags", "SeriesFlagsLimit", "TotalFlagsLimit"}));
    // The change is for series 1, hence 100 + 1 * 10 = 110.
    EXPECT_EQ(Events().back().second["SeriesFlagsLimit"], 110);
    // The total covers series 0 up to the highest reached, which is 2: 100 + 110 + 120 = 330.
    EXPECT_EQ(Events().back().second["TotalFlagsLimit"], 330);
}

TEST_F(CollectorEventsTest, ServerErrorsCarryThePathAndAMaskedBoundedBody) {
    // An empty user id is reported as "None", so the field is not blank in the event.
    userId.clear();
    collector->LogServerError("https://api.example.test:8443/v2/match/find?session=abc&token=t0k3n#frag",
                              std::string(R"({"accessToken":"eyJ.secret.sig","key":"mm-key-77","deck":[1,2]})"), 500, "Internal");
    const EventParameters& payload = Events().back().second;
    EXPECT_EQ(Events().back().first, "Server.Error");
    // The complete key list is compared here, not OwnKeys, because this event goes out without the
    // standard payload.
    EXPECT_EQ(Keys(payload), (std::vector<std::string>{"UserId", "DataCentre", "url", "postData", "statusCode", "error"}));
    EXPECT_EQ(payload["UserId"], "None");
    EXPECT_EQ(payload["DataCentre"], "eu-west");
    // Scheme, host, port, query and fragment are all gone. The query's token is also among the
    // strings TearDown searches for.
    EXPECT_EQ(payload["url"], "/v2/match/find");
    const std::string body = payload["postData"];
    // The two secret values must be gone while the harmless field beside them stays readable, so
    // the body is masked by field and not thrown away as a whole.
    EXPECT_EQ(body.find("eyJ.secret.sig"), std::string::npos);
    EXPECT_EQ(body.find("mm-key-77"), std::string::npos);
    EXPECT_NE(body.find("\"deck\":[1,2]"), std::string::npos);
    EXPECT_EQ(payload["statusCode"], "500");

    // A long body is cut to 1 024 bytes, never inside a character; no body is null.
    std::string longBody = std::string(1023, 'a') + "\xC3\xA9" + std::string(100, 'b');
    // The two-byte character starts at byte 1024, so a plain cut at 1024 would keep half of it.
    // The cut moves back to the character's start, which leaves the 1023 letters.
    collector->LogServerError("/v2/sync", longBody, 502, "Bad Gateway");
    EXPECT_EQ(Events().back().second["postData"].get<std::string>(), std::string(1023, 'a'));
    collector->LogServerError("/v2/sync", std::nullopt, 404, "Not Found");
    EXPECT_TRUE(Events().back().second["postData"].is_null());
    // An address that is already a bare path passes through unchanged.
    EXPECT_EQ(Events().back().second["url"], "/v2/sync");
}

TEST_F(CollectorEventsTest, ADeepLinkNeverReplacesAStandardKey) {
    // Of the four parameters, two use names the event already has and are refused. "promo" has no
    // value and is kept with a placeholder text.
    collector->LogDeepLink({{"action", "open_store"}, {"UserId", "attacker"}, {"promo", std::nullopt}, {"session_id", "forged"}});
    const auto& [name, payload] = Events().back();
    EXPECT_EQ(name, "Deeplink.Interact");
    EXPECT_EQ(OwnKeys(payload), (std::vector<std::string>{"action", "promo"}));
    EXPECT_EQ(payload["UserId"], "u-1");
    EXPECT_EQ(payload["promo"], "No Value");
    // Keys leaves session_id out, so the key list above could not reveal a forged one; the value
    // itself has to be compared with the front's.
    EXPECT_EQ(payload["session_id"], services->Front()->SessionId());
    EXPECT_EQ(LogLines().size(), 2u);
    // The attribution provider hears "eventsName" alone, by name.
    const auto& attribution = Events(Kind::Appsflyer);
    EXPECT_EQ(attribution.back().first, "eventsName");
    EXPECT_TRUE(attribution.back().second.empty());
    for (const auto& event : Events()) EXPECT_NE(event.first, "eventsName");
}

TEST_F(CollectorEventsTest, PurchasesCountRealSalesAndTheLedgerNeverFailsTheStore) {
    prices = {{"cash_pack_1", "4.99"}, {"free_pack", "0"}};
    // With false as the second argument neither the product's counter nor the money spent may
    // change.
    collector->OnPurchaseComplete("cash_pack_1", false);  // a restore
    EXPECT_EQ(collector->GetIntStat("NumPurchased_cash_pack_1", 0), 0);
    collector->OnPurchaseComplete("cash_pack_1", true);
    collector->OnPurchaseComplete("free_pack", true);
    // The price lookup returns an empty string for this product. It still counts as purchased, but
    // adds nothing to the cash total.
    collector->OnPurchaseComplete("unpriced", true);
    EXPECT_EQ(collector->GetIntStat("NumPurchased_cash_pack_1", 0), 1);
    EXPECT_EQ(collector->GetIntStat("NumPurchased_free_pack", 0), 1);
    EXPECT_EQ(collector->GetIntStat("NumPurchased_unpriced", 0), 1);
    EXPECT_FLOAT_EQ(collector->CashSpent(), 4.99f);
    // Three purchases were counted but one line was written: neither the free product nor the one
    // without a price reaches the ledger.
    EXPECT_EQ(base::ReadWholeFile(collector->LedgerPath()).value_or(""), "346932000,4.99\n");

    // A ledger that cannot be written is logged; the purchase's counters stand.
    std::filesystem::remove(collector->LedgerPath());
    // Puts a directory with something in it at the ledger's own path, so the file can be neither
    // opened for writing nor put in place there.
    std::filesystem::create_directories(collector->LedgerPath() / "blocked");
    EXPECT_NO_THROW(collector->OnPurchaseComplete("cash_pack_1", true));
    // The counter goes from 1 to 2 although the ledger write failed, so the failure must not undo
    // or skip the counting.
    EXPECT_EQ(collector->GetIntStat("NumPurchased_cash_pack_1", 0), 2);
    ASSERT_FALSE(LogLines().empty());
    EXPECT_NE(LogLines().back().find("LogError|AnalyticsCollector|AnalyticsCollector: ledger write failed"), std::string::npos);
}

TEST_F(CollectorEventsTest, StatChangesAndTextStats) {
    collector->SetIntStat("Flags", 10, true);
    AnalyticsPayload payload;
    // Writes the new value minus the stored one, 4 - 10 = -6, and stores 4 as the base for the
    // next change. Distance has no stored value and counts from 0, which gives 0.5.
    collector->AddChangeInIntStat(payload, "Flags", 4);
    collector->AddChangeInFloatStat(payload, "Distance", 0.5f);
    EXPECT_EQ(payload.Json()["Flags"], -6);
    EXPECT_EQ(payload.Json()["Distance"].get<double>(), 0.5);
    EXPECT_EQ(collector->GetIntStat("Flags", 0), 4);
    EXPECT_EQ(collector->GetStringStat("UserLocale", "Unknown"), "Unknown");
    collector->AppendStringStat("Trail", "a", false);
    collector->AppendStringStat("Trail", "b", true);
    EXPECT_EQ(collector->GetStringStat("Trail", ""), "ab");
    collector->SetIntStat("RacesStarted", 9, true);
    collector->SetIntStat("RacesWon", 4, true);
    collector->ResetRacesWon();
    // After the reset the total reads 1, not 0, although 9 races were stored as started; the wins
    // do go back to 0.
    EXPECT_EQ(collector->TotalRaces(), 1);
    EXPECT_EQ(collector->GetRacesWon(), 0);
    // A second object over the same store must read the appended text, so it has to have left the
    // collector's own memory.
    pitlune::Prefs reread("stats", false);
    EXPECT_EQ(reread.GetString("Trail"), "ab");
}

// Compares the ordered key lists for a player with just a user id and for one with every group of
// facts filled in, then spot-checks values. A key that is added, renamed or moved in the standard
// payload has to be matched in the golden files.
TEST_F(CollectorEventsTest, TheStandardPayloadOfABareAndAFullPlayerMatchesItsGoldenKeys) {
    AnalyticsPayload bare;
    collector->AddStandardPayload(bare);
    EXPECT_EQ(KeyLines(Keys(bare.Json())), Golden("standard_payload_bare.txt"));
    // A missing cohort or medal keeps its key with an empty text, so these columns exist for each
    // player.
    EXPECT_EQ(bare.Json()["CohortAB1"], "");
    EXPECT_EQ(bare.Json()["ProfileMedal1"], "");
    EXPECT_EQ(bare.Json()["CurrentSeries"], 1);

    // The collector asks for the facts through a callback each time it builds a payload, so
    // replacing them here is enough for the next one.
    facts = FullPlayer();
    AnalyticsPayload full;
    collector->AddStandardPayload(full);
    const EventParameters& json = full.Json();
    EXPECT_EQ(KeyLines(Keys(json)), Golden("standard_payload_full.txt"));
    EXPECT_EQ(json["SoftCurrencyBalance"].get<int64_t>(), 5'000'000'000);
    // FullPlayer sets leagueDivision to 5, and the tier sent is 6.
    EXPECT_EQ(json["League.Tier"], 6);
    EXPECT_EQ(json["CohortAB1"], "A");
    EXPECT_EQ(json["CohortAB2"], "");
    // One medal is packed into a single value, its five parts joined by commas in the order of the
    // facts.
    EXPECT_EQ(json["ProfileMedal1"], "s12,Monaco,m-3,Hard,Gold");
    EXPECT_EQ(json["ClubID"], "6f9619ff-8b86-d011-b42d-00c04fc964ff");
    EXPECT_EQ(json["ClubRank"], "2");
    // Lowest rarity first, equal rarities in the store's order.
    EXPECT_EQ(json["AssetMarket1GUID"], "common-1");
    EXPECT_EQ(json["AssetMarket2GUID"], "common-2");
    // FullPlayer lists rarities 3, 0, 1, 0. Sorted, they give common-1, common-2, rare-1 and
    // epic-1, so the first item in the store comes fourth.
    EXPECT_EQ(json["AssetMarket4GUID"], "epic-1");
    EXPECT_EQ(json["PowerUpCoinsTime"].get<double>(), 12.5);
    // The facts hold -2.0 minutes for this power-up; time that has run out is sent as 0 and not as
    // a negative number.
    EXPECT_EQ(json["PowerUpFlagsTime"].get<double>(), 0.0);
}

TEST_F(CollectorEventsTest, ConditionalKeysNeedTheirWholeRow) {
    facts = FullPlayer();
    // Takes away one field of the club's facts. The club's division must still go out, while the
    // player's reputation and rank go together, even though the facts still hold a rank.
    facts.club->memberRole.reset();  // the club without the player's member data
    facts.pitPass = PitPassFacts{std::nullopt, std::nullopt, 4, 2};  // only a previous pass
    facts.creatorCodeName.clear();
    AnalyticsPayload payload;
    collector->AddStandardPayload(payload);
    EXPECT_TRUE(payload.Contains("ClubDivision"));
    EXPECT_FALSE(payload.Contains("ClubPlayerReputation"));
    EXPECT_FALSE(payload.Contains("ClubRank"));
    EXPECT_FALSE(payload.Contains("CurrentExhibitionTrophiesBalance"));
    // With no current pass the trophy balance has no key, but the milestone, the third value given
    // above, is still reported as 4.
    EXPECT_EQ(payload.Json()["LastUnlockedMilestone"], 4);
    EXPECT_TRUE(payload.Contains("CreatorCode"));
    // An empty name leaves its key out, while the code itself stays, so the two keys are decided
    // separately.
    EXPECT_FALSE(payload.Contains("CreatorCodeName"));
}

TEST_F(CollectorEventsTest, TheStandardPayloadsProfilerSampleEndsWhenItsBuilderThrows) {
    // The default profiler is shared by the whole process, so samples from earlier tests have to
    // be cleared before counting.
    kiln::Profiler::Default().ClearStats();
    collector->BoostGained("boost-guid", 2, "Store", std::nullopt);
    managerMissing = true;
    collector->BoostGained("boost-guid", 2, "Store", std::nullopt);
    const auto stats = kiln::Profiler::Default().Stats("Analytics.AddStandardPayload");
    ASSERT_TRUE(stats);
    // Both builds count as samples, the one that threw included, and none is open; a sample ended
    // by hand after the build would be left open by the exception.
    EXPECT_EQ(stats->samples, 2);
    EXPECT_EQ(stats->open, 0);
    // This has to be reset before OwnKeys below, which builds a standard payload itself and would
    // otherwise throw. That build also adds a profiler sample, so the statistics are checked
    // first.
    managerMissing = false;
    EXPECT_EQ(Events().size(), 1u);
    EXPECT_EQ(OwnKeys(Events().back().second), (std::vector<std::string>{"Name", "NumBoosts", "Source", "SourceInfo"}));
}

// The asset breakdown goes to every provider with the card keys after the standard payload; a
// failing build drops only that event, and either way its time is logged and its sample closed.
class AssetBreakdownTest : public CollectorFixture {
protected:
    // Replaces the asset builder with one that adds three fixed keys and remembers the season it
    // was given, so the test needs no card manager and can pass null.
    void Configure(CollectorSettings& settings) override {
        settings.addUserAssets = [this](AnalyticsPayload& payload, const pitlune::ICardManager*, int32_t season) {
            seasonAsked = season;
            payload.Add("OwnedDrivers.Assets.d-1", 7).Add("OwnedDrivers.Level.d-1", 3).Add("OwnedBoosts.b-1", 2);
        };
    }
    // Starts at a value the test does not pass, so a builder that was not called cannot be
    // mistaken for one asked about season 4.
    int32_t seasonAsked = -1;
};

TEST_F(AssetBreakdownTest, GoesToEveryProviderOrIsDroppedAloneAndAlwaysLogsItsTime) {
    kiln::Profiler::Default().ClearStats();
    collector->UserAssetsBreakdownEvent(nullptr, 4);
    EXPECT_EQ(seasonAsked, 4);
    // Each provider is checked for itself, since an event sent to one of them says nothing about
    // the others.
    for (const Kind kind : {Kind::Amplitude, Kind::Appsflyer, Kind::KelvoraDataPlatform}) {
        ASSERT_FALSE(Events(kind).empty()) << static_cast<int>(kind);
        EXPECT_EQ(Events(kind).back().first, "UserAssetsBreakdown");
    }
    EXPECT_EQ(OwnKeys(Events().back().second),
              (std::vector<std::string>{"OwnedDrivers.Assets.d-1", "OwnedDrivers.Level.d-1", "OwnedBoosts.b-1"}));

    managerMissing = true;  // the standard payload throws
    collector->UserAssetsBreakdownEvent(nullptr, 4);
    managerMissing = false;
    EXPECT_EQ(Events().size(), 1u) << "the failed build sent nothing";
    const auto stats = kiln::Profiler::Default().Stats("Analytics.UserAssetsBreakdown");
    ASSERT_TRUE(stats);
    // The failed build is counted as well, so its sample was both opened and closed.
    EXPECT_EQ(stats->samples, 2);
    EXPECT_EQ(stats->open, 0);
    int timed = 0;
    // The comparison yields 0 or 1, so the sum is the number of lines that report a duration: one
    // for the build that worked and one for the build that failed.
    for (const std::string& line : LogLines()) timed += line.find("UserAssetsBreakdownEvent took: ") != std::string::npos;
    EXPECT_EQ(timed, 2) << "the time is logged after a failure too";
}

}  // namespace
}  // namespace Quarn::Analytics

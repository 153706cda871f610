// How the economy and progression readers take what the backend sends: misspelt and
// capitalised keys skipped, records built through their constructor, kinds carried as numbers
// only, keys in any order, nullable members kept apart as null, absent and 0, integer map keys,
// 64-bit progress, and the purchase reply's entry seen only through the view of its own store.
#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "base/JsonWireTesting.h"
#include "base/JsonWireWriter.h"
#include "wire/core/messages/CardCatalogueRecords.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/LiveryRecords.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/PurchaseStoreItemResponse.h"
#include "wire/core/messages/SeasonRecords.h"
#include "wire/game/PitPassMessages.h"
#include "wire/game/StoreMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace pitlune;

// The name "test" is the same for every text. The result is a pointer because the text null gives
// no record at all, so reads that are dereferenced at once below pass a JSON object.
template <typename T>
std::shared_ptr<T> Read(const std::string& text) {
    return base::ReadWire<T>(text, "test");
}

// Copies the key table of T into strings without sorting it, so a comparison with an expected list
// checks the order of the keys as well as their spelling.
template <typename T>
std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (const auto key : base::WireKeys<T>()) keys.emplace_back(key);
    return keys;
}

// The keys a reply record takes from its base, in table order. The web store entries and the
// currency price reply are both expected to begin with these five, and a vector comparison fails
// if two of them change places.
const std::vector<std::string> kProfileBase = {"user", "serverId", "requestId", "serverTime", "nextSessionNonce"};

// Keys are matched exactly, letter case included. An unmatched key is passed over with its whole
// value, be it text or a nested object, and reading goes on with the key after it.
TEST(EconomyReadTest, KeysSpelledOtherwiseAreSkippedWithTheirValues) {
    const auto loadout = Read<TeamLoadoutDTO>(R"({"frontWing":{"level":1,"amount":1,"cardId":"W"},"rearWing":null})");
    ASSERT_TRUE(loadout);
    // The capital W in frontWing is enough to miss the member, though the object under it is well
    // formed. The next check fills the same member through the key frontwing, so the two together
    // pin the lower-case spelling.
    EXPECT_FALSE(loadout->frontwing);
    EXPECT_TRUE(Read<TeamLoadoutDTO>(R"({"frontwing":{"cardId":"W"}})")->frontwing);

    const auto crate = Read<CrateDTO>(R"({"openingDurationISO8601":"PT1H","id":"c"})");
    ASSERT_TRUE(crate);
    // The record's key ends in 8061, and a text that ends in 8601 leaves the member without a
    // value. Under the matching key the duration is kept as the text PT1H, not turned into a
    // number.
    EXPECT_FALSE(crate->openingDurationISO8061.has_value());
    EXPECT_EQ(Read<CrateDTO>(R"({"openingDurationISO8061":"PT1H"})")->openingDurationISO8061, "PT1H");

    const auto driver = Read<DriverDTO>(R"({"Id":"drv-9","name":"N","driverStatsPerLevel":[{},{},{}]})");
    ASSERT_TRUE(driver);
    // Id does not fill id. That name still arrives shows the reader stepped over the skipped text
    // value to the right place.
    EXPECT_FALSE(driver->id.has_value());
    EXPECT_EQ(driver->name, "N");
    EXPECT_EQ(driver->minGpTier, 0);
    ASSERT_TRUE(driver->driverStatsPerLevel);
    // Three empty objects still count as three levels: the size follows the elements of the array,
    // not what they hold.
    EXPECT_EQ(driver->driverStatsPerLevel->size(), 3u);
}

// A member whose key is missing takes the value of a default: 0 for the type, a default DateTime
// for the expiry. With type 9 alone the expiry still falls back by itself, so each value is
// defaulted separately.
TEST(EconomyReadTest, PowerUpEffectIsBuiltFromTheValuesReadOrZero) {
    const auto empty = Read<PowerUpEffectDTO>("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->type, 0);
    // Only the ticks are compared, so this says nothing about the kind of the default time.
    EXPECT_EQ(empty->expiresAt.Ticks(), base::DateTime().Ticks());
    const auto typed = Read<PowerUpEffectDTO>(R"({"type":9})");
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->type, 9);  // not a valid effect: the power-ups manager drops it, the reader keeps it
    EXPECT_EQ(typed->expiresAt.Ticks(), base::DateTime().Ticks());
    EXPECT_FALSE(Read<PowerUpEffectDTO>("null"));
}

TEST(EconomyReadTest, KindsAreNumbersAndATextThereFailsTheReply) {
    EXPECT_EQ(Read<StoreContentResponse>(R"({"entries":[{"type":6,"id":"e1"}]})")->entries->at(0)->type, 6);
    // Each read is wrapped in a lambda so that building the table reads nothing and the exception
    // arises inside EXPECT_THROW. The rows put the text kind at different depths: in an array
    // element, in a direct member and two objects down. In each case the whole read fails, and the
    // bad entry is not dropped or set to 0.
    const std::vector<std::pair<const char*, std::function<void()>>> failing = {
        {"store entry", [] { Read<StoreContentResponse>(R"({"entries":[{"id":"e1","type":"Crate"}]})"); }},
        {"purchased entry",
         [] { Read<PurchaseStoreItemResponse<StoreItemDTO>>(R"({"storeEntry":{"type":"Boost"}})"); }},
        {"offer", [] { Read<TriggerOfferResponse>(R"({"offerReceipt":{"offer":{"id":"o","type":"Lockbox"}}})"); }},
        {"objectives entry", [] { Read<ObjectivesStoreContentResponse>(R"({"storeContent":[{"type":"Crate"}]})"); }},
    };
    for (const auto& [name, read] : failing) {
        SCOPED_TRACE(name);
        EXPECT_THROW(read(), base::FormatException);
    }
}

TEST(EconomyReadTest, BaseKeysAfterTheOwnKeysReadTheSame) {
    const std::string first =
        R"({"user":{"softCurrency":120},"serverId":"s1","requestId":"0f8fad5b-d9cb-469f-a165-70867728950e",)"
        R"("serverTime":"2026-03-01T12:00:00Z","nextSessionNonce":"n","crates":[],"legacyPoints":0})";
    // The same seven keys and values as the first text in exactly reversed order, so the members
    // of the base come last and the record's own come first.
    const std::string last =
        R"({"legacyPoints":0,"crates":[],"nextSessionNonce":"n","serverTime":"2026-03-01T12:00:00Z",)"
        R"("requestId":"0f8fad5b-d9cb-469f-a165-70867728950e","serverId":"s1","user":{"softCurrency":120}})";
    const auto a = Read<OpenCrateResponse>(first);
    const auto b = Read<OpenCrateResponse>(last);
    ASSERT_TRUE(a && b && a->user);
    EXPECT_TRUE(base::WireEqual(*a, *b));
    // Equality alone would also hold if both reads had lost the same member, so single values are
    // checked against the text too.
    EXPECT_EQ(a->user->softCurrency, 120);
    ASSERT_TRUE(a->crates);
    EXPECT_TRUE(a->crates->empty());  // an empty array stays apart from an absent one
    EXPECT_FALSE(Read<OpenCrateResponse>("{}")->crates.has_value());
    EXPECT_EQ(a->LegacyPoints(), 0);
}

TEST(EconomyReadTest, WebStoreEntriesCarryTheReplyKeysTheyNeverUse) {
    const auto entryKeys = Keys<WebStoreUnclaimedPurchaseDTO>();
    // Taking the first five keys needs a table of at least five; the comparison then shows that
    // the base keys stand before the entry's own.
    EXPECT_EQ(std::vector<std::string>(entryKeys.begin(), entryKeys.begin() + 5), kProfileBase);
    const auto with = Read<WebStoreFetchUnclaimedPurchasesResponse>(
        R"({"prizes":[{"user":{"softCurrency":5},"serverTime":"2026-03-01T12:00:00Z","id":"p1","receiptId":"r1",)"
        R"("receiptPrizeIndex":2,"receivedAt":"2026-01-01T10:00:00+02:00"}]})");
    // The same prize without user and serverTime. The four members compared below must not depend
    // on whether those base keys were present.
    const auto without = Read<WebStoreFetchUnclaimedPurchasesResponse>(
        R"({"prizes":[{"id":"p1","receiptId":"r1","receiptPrizeIndex":2,"receivedAt":"2026-01-01T10:00:00+02:00"}]})");
    ASSERT_TRUE(with && without);
    const auto& a = *with->prizes->at(0);
    const auto& b = *without->prizes->at(0);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.receiptId, b.receiptId);
    EXPECT_EQ(a.receiptPrizeIndex, b.receiptPrizeIndex);
    EXPECT_EQ(a.receivedAt, "2026-01-01T10:00:00+02:00");  // stays text: the web store parses it
    EXPECT_EQ(a.receivedAt, b.receivedAt);
    // A null array gives no value, which callers can tell from an empty list of prizes.
    EXPECT_FALSE(Read<WebStoreFetchClaimedPurchasesResponse>(R"({"prizes":null})")->prizes.has_value());
    // A malformed date text is no error here.
    EXPECT_EQ(Read<WebStoreClaimedPurchaseDTO>(R"({"claimedAt":"yesterday"})")->claimedAt, "yesterday");
}

// Null, an absent key and 0 of a nullable member: no value, no value, 0.
TEST(EconomyReadTest, NullablesKeepNullAndAbsentApartFromZero) {
    struct Row {
        const char* key;
        // Widening each member to an optional 64-bit number lets members of different records
        // share one table. An empty optional stays empty through the conversion, so null is not
        // turned into 0 on the way.
        std::function<std::optional<int64_t>(const std::string&)> read;
    };
    // Hands back the lambda it is given unchanged, so the row stores the reader itself.
    const auto field = [](auto read) { return read; };
    const std::vector<Row> rows = {
        {"freeSpinTickets", field([](const std::string& t) -> std::optional<int64_t> {
             return Read<SpinnerInfoDTO>(t)->freeSpinTickets;
         })},
        {"goldSpinTickets", field([](const std::string& t) -> std::optional<int64_t> {
             return Read<SpinnerInfoDTO>(t)->goldSpinTickets;
         })},
        {"index", field([](const std::string& t) -> std::optional<int64_t> { return Read<SeasonDTO>(t)->index; })},
        {"seasonStage",
         field([](const std::string& t) -> std::optional<int64_t> { return Read<SeasonDTO>(t)->seasonStage; })},
        {"rewardType", field([](const std::string& t) -> std::optional<int64_t> { return Read<IAPDTO>(t)->rewardType; })},
        {"rewardBracketSize", field([](const std::string& t) -> std::optional<int64_t> {
             return Read<DivisionDataDTO>(t)->rewardBracketSize;
         })},
        {"legacyPoints",
         field([](const std::string& t) -> std::optional<int64_t> { return Read<UpgradeCardResponse>(t)->legacyPoints; })},
        {"hardCurrencyIncreasedChance", field([](const std::string& t) -> std::optional<int64_t> {
             return Read<PurchaseStoreItemResponse<StoreItemDTO>>(t)->hardCurrencyIncreasedChance;
         })},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // For the row index this gives "index": with its quotes and colon, and the checks below
        // complete it to texts such as {"index":7}.
        const std::string key = std::string("\"") + row.key + "\":";
        EXPECT_EQ(row.read("{" + key + "null}"), std::nullopt);
        EXPECT_EQ(row.read("{}"), std::nullopt);
        // An empty optional never equals 0, so this check fails if a zero in the text were read as
        // no value.
        EXPECT_EQ(row.read("{" + key + "0}"), 0);
        EXPECT_EQ(row.read("{" + key + "7}"), 7);
    }
    const auto spinner = Read<SpinnerInfoDTO>(R"({"nextAvailableFreeSpinUse":null})");
    EXPECT_FALSE(spinner->nextAvailableFreeSpinUse.has_value());
    // A nullable time follows the same rule as the numbers: null above leaves it empty, a time
    // text fills it.
    EXPECT_TRUE(Read<SpinnerInfoDTO>(R"({"nextAvailableGoldSpinUse":"2026-03-01T12:00:00Z"})")->nextAvailableGoldSpinUse);
}

TEST(EconomyReadTest, IntegerMapKeysAndSixtyFourBitNumbers) {
    const auto rates = Read<CrateDropRatesDTO>(R"({"assets":{"3":{"dropRate":4.5,"min":1,"max":2}}})");
    ASSERT_TRUE(rates && rates->assets);
    // The map key is the text "3" in JSON and the number 3 in the record. A key that is no number,
    // such as epic below, fails the whole read even though its value is an empty object.
    ASSERT_TRUE(rates->assets->contains(3));  // the Epic rarity's rate
    // 4.5 has an exact binary form, so comparing floats for equality is sound here.
    EXPECT_EQ(rates->assets->at(3)->dropRate, 4.5f);
    EXPECT_THROW(Read<CrateDropRatesDTO>(R"({"assets":{"epic":{}}})"), base::FormatException);

    // A signed 32-bit number ends at 2147483647, so any member that gives 3000000000 back
    // unchanged must be wider than that. The constant is compared with the progress, the points
    // total and both prices below.
    const int64_t above = 3000000000;  // above 2^31
    const auto progress = Read<ProgressDTO>(R"({"progress":3000000000,"claimed":true})");
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->progress, above);
    // Both the progress inside the list and the total beside it have to keep the large value, as
    // they belong to different records.
    const auto sync = Read<ObjectiveSyncDTO>(
        R"({"playerObjectiveProgress":[{"progress":3000000000}],"totalObjectivePoints":3000000000})");
    EXPECT_EQ(sync->playerObjectiveProgress->at(0)->progress, above);
    EXPECT_EQ(sync->totalObjectivePoints, above);
    // The 32-bit progress record refuses it.
    EXPECT_THROW(Read<ObjectiveUpdateDTO>(R"({"progress":3000000000})"), base::FormatException);

    const auto price = Read<GetCurrencyPriceResponse>(R"({"hardCurrencyPrice":3000000000})");
    EXPECT_EQ(price->hardCurrencyPrice, above);
    const auto options = Read<TradeInOptionsResponse>(
        R"({"tradeInCardCost":3000000000,"tradeReturnOptions":[{"id":"a"},{"id":"b"},{"id":"c"},{"id":"d"},{"id":"e"}]})");
    EXPECT_EQ(options->tradeInCardCost, above);
    EXPECT_EQ(options->tradeReturnOptions->size(), 5u);  // read whole: the card manager takes three
}

TEST(EconomyReadTest, PurchaseEntryIsSeenOnlyThroughItsOwnStoresView) {
    const std::string text = R"({"storeEntry":{"id":"e1","ordinal":3,"objectivePointsPrice":40,"type":6}})";
    const auto objectives = Read<PurchaseStoreItemResponse<ObjectiveStoreItemDTO>>(text);
    ASSERT_TRUE(objectives && objectives->storeEntry);
    // Both views refer to the one reply object. The view of the regular store gives null for an
    // objectives entry even though storeEntry itself is filled, so code holding only that view
    // cannot mistake one entry kind for the other.
    const IStoreEntryResponse& asStore = *objectives;
    const IObjectivesStoreEntryResponse& asObjectives = *objectives;
    EXPECT_FALSE(asStore.StoreEntry());
    ASSERT_TRUE(asObjectives.ObjectivesStoreEntry());
    EXPECT_EQ(asObjectives.ObjectivesStoreEntry()->objectivePointsPrice, 40);
    EXPECT_EQ(asObjectives.ObjectivesStoreEntry()->id, "e1");

    // This text carries ordinal, which is not in the key table of StoreItemDTO, so it is skipped
    // and the price is still read.
    const auto store = Read<PurchaseStoreItemResponse<StoreItemDTO>>(
        R"({"storeEntry":{"id":"e2","softCurrencyPrice":100,"ordinal":3}})");
    ASSERT_TRUE(store && store->storeEntry);
    EXPECT_EQ(static_cast<const IStoreEntryResponse&>(*store).StoreEntry()->softCurrencyPrice, 100);
    EXPECT_FALSE(static_cast<const IObjectivesStoreEntryResponse&>(*store).ObjectivesStoreEntry());
}

TEST(EconomyReadTest, KeyTablesOfTheEntriesAndTheNewRecords) {
    // Both store entries list their own three keys first and then the same eight from id to
    // numberPurchased. The replies built on the profile keys do it the other way round, base keys
    // first.
    EXPECT_EQ(Keys<StoreItemDTO>(),
              (std::vector<std::string>{"softCurrencyPrice", "hardCurrencyPrice", "iapID", "id", "displayName",
                                        "displayIcon", "type", "itemId", "amount", "maxAmount", "numberPurchased"}));
    EXPECT_EQ(Keys<ObjectiveStoreItemDTO>(),
              (std::vector<std::string>{"ordinal", "objectivePointsPrice", "series", "id", "displayName", "displayIcon",
                                        "type", "itemId", "amount", "maxAmount", "numberPurchased"}));
    auto currency = kProfileBase;
    currency.push_back("hardCurrencyPrice");
    EXPECT_EQ(Keys<GetCurrencyPriceResponse>(), currency);
    EXPECT_EQ(Keys<PitPassGiftInboxMessage>(),
              (std::vector<std::string>{"receiverId", "pitPassId", "id", "messageId", "senderId", "senderSocialName",
                                        "claimedAt", "claimedAtSeries", "claimedSoftCurrencyAmount", "sentAt"}));
    // The record is filled before it is written, so the empty text comes from the type having no
    // writer output and not from a lack of values.
    EXPECT_EQ(base::WriteWire(base::WireFilled<PitPassGiftInboxMessage>()), "");  // receive-only
    EXPECT_EQ(base::WriteWire(base::WireFilled<GetCurrencyPriceResponse>()), "");
    EXPECT_FALSE(Read<PitPassGiftInboxMessage>("null"));
    EXPECT_FALSE(Read<GetCurrencyPriceResponse>("null"));
    // An empty object gives a record equal to a default one, whereas null above gives no record.
    EXPECT_TRUE(base::WireEqual(*Read<PitPassGiftInboxMessage>("{}"), PitPassGiftInboxMessage{}));
    EXPECT_TRUE(base::WireEqual(*Read<GetCurrencyPriceResponse>("{}"), GetCurrencyPriceResponse{}));
}

TEST(EconomyReadTest, PitPassGiftReadsItsIdentifiersAndClaimTime) {
    // The two identifiers come in different forms: upper case with hyphens, and 32 lower-case
    // digits without them. Either form is accepted by the read.
    const auto gift = Read<PitPassGiftInboxMessage>(
        R"({"pitPassId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","id":"0f8fad5bd9cb469fa16570867728950e",)"
        R"("senderSocialName":"Mate","claimedAt":null,"claimedAtSeries":2,"sentAt":"2026-03-01T12:00:00Z"})");
    ASSERT_TRUE(gift);
    // Compared with the value parsed from the lower-case text, so the case of the digits does not
    // matter.
    EXPECT_TRUE(base::WireEqual(gift->pitPassId, *base::ParseWireGuid("6f9619ff-8b86-d011-b42d-00c04fc964ff")));
    // The claim time, the series and the amount are independent: a null time and an absent amount
    // have no value while the series next to them reads as 2.
    EXPECT_FALSE(gift->claimedAt.has_value());
    EXPECT_EQ(gift->claimedAtSeries, 2);
    EXPECT_FALSE(gift->claimedSoftCurrencyAmount.has_value());
    EXPECT_EQ(base::WireDateTimeText(gift->sentAt), "2026-03-01T12:00:00Z");
    // A malformed identifier fails the read, unlike the malformed date text of a web store
    // purchase, which is only kept as text.
    EXPECT_THROW(Read<PitPassGiftInboxMessage>(R"({"pitPassId":"not-a-guid"})"), base::FormatException);
}

}  // namespace

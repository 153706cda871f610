// The spin game: wheels from content in their sorted and display orders, the spinner info the
// server sends, the spin request with its reply (free, gold, a crate prize), the bought gold
// ticket, and the showroom livery of the day.

#include "features/store/spin/SpinnerState.h"
#include "features/store/tests/PurchaseTestKit.h"
#include "testing/backend/FixtureSpinCreator.h"
#include "testing/backend/FixtureStore.h"

#include "base/JsonWire.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/OfferRecords.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pitlune::testing {
namespace {

using store::SpinnerSlotReward;
using store::SpinnerState;

// Tests the spin game's client state in two ways. Most tests use a rig whose services store the
// payload and callbacks of a request instead of sending it, so the test decides when a reply or
// failure arrives and what it says; the last one sends real requests to the fixture backend.
// Wheels and replies are written as JSON and read through the wire reader, so field names and
// absent fields are covered as well. A logger keeps errors apart from other lines, because several
// lookups report a problem by logging it and returning a fallback.
struct RecordingLogger : ILogger {
    void Log(const std::string& m) override { lines.push_back(m); }
    void LogWarning(const std::string& m) override { lines.push_back(m); }
    void LogError(const std::string& m) override { errors.push_back(m); }
    void LogException(const std::exception& e) override { errors.push_back(e.what()); }
    std::vector<std::string> lines, errors;
};

// The share is present by default; a test that needs a slot without one has to write the JSON
// itself, as the sorting test does.
nlohmann::ordered_json Slot(int type, const char* item, int64_t amount, int share = 10) {
    return {{"rollChanceShares", share}, {"reward", {{"itemGUID", item}, {"type", type}, {"amount", amount}}}};
}

// A wheel of `count` slots whose sorted order is known: slot k of the sorted list pays k+1 coins
// (soft currency), given to the content in reverse.
nlohmann::ordered_json Wheel(const char* name, int series, int count, const char* iap = nullptr) {
    nlohmann::ordered_json slots = nlohmann::ordered_json::array();
    // Runs from the highest amount down, so a wheel of 12 arrives as 12, 11, ... 1 and the content
    // order can be told from the sorted order 1, 2, ... 12.
    for (int k = count - 1; k >= 0; --k) slots.push_back(Slot(0, "", k + 1));
    nlohmann::ordered_json wheel = {{"name", name}, {"series", series}, {"slots", slots}};
    // A null pointer leaves the field out and makes a free wheel, while an empty string still
    // writes it. The lookup test relies on that difference.
    if (iap) wheel["iap"] = iap;
    return wheel;
}

base::WireRecordArray<SpinnerDefinitionDTO> Definitions(const nlohmann::ordered_json& wheels) {
    // in_place makes the array present even when it has no wheels, unlike the nullopt that stands
    // for content without the field.
    base::WireRecordArray<SpinnerDefinitionDTO> out(std::in_place);
    for (const auto& wheel : wheels) out->push_back(base::ReadWire<SpinnerDefinitionDTO>(wheel.dump(), "wheel"));
    return out;
}

// Goes through JSON text and the wire reader, so a field left out of the body reaches the state as
// absent rather than as a default chosen by the test.
template <typename T>
std::shared_ptr<T> Reply(const nlohmann::ordered_json& body) {
    return base::ReadWire<T>(body.dump(), "reply");
}

struct SpinRig {
    SpinRig() {
        store::SpinnerServices services;
        // Keeps the request without answering it. The callbacks are stored even when accept is
        // false, but the false result tells the state that no answer will come and that it has to
        // report the failure itself.
        services.spin = [this](Payload payload, std::shared_ptr<const ChangeContext> context,
                               store::SpinnerServices::SpinReply onReply, FailureCallbackFn onFailure) {
            sentPayload = payload;
            sentContext = context;
            pendingReply = std::move(onReply);
            pendingFailure = std::move(onFailure);
            return accept;
        };
        services.goldTicket = [this](Payload payload, store::SpinnerServices::TicketReply onReply, FailureCallbackFn onFailure) {
            sentPayload = payload;
            pendingTicket = std::move(onReply);
            pendingFailure = std::move(onFailure);
            return accept;
        };
        services.usesChanged = [this] { ++usesChanged; };
        services.logger = logger;
        state = std::make_unique<SpinnerState>(services);
    }
    // Spins and answers with the reply; the result of onSuccess lands in the rig.
    void Spin(const char* type, bool gold, int series, const nlohmann::ordered_json& reply) {
        state->MakeFreeOrTicketedSpin(
            type, gold, series,
            [this](const std::string& t, const std::vector<SpinnerSlotReward>& s, const std::shared_ptr<RewardData>& w,
                   const std::vector<std::shared_ptr<RewardData>>& c) {
                spinType = t, slots = s, won = w, crate = c;
                ++successes;
            },
            [this](int32_t status, const std::string&) { failures.push_back(status); });
        // Delivers the reply within the same call, so the results can be checked as soon as this
        // returns. The stored callback is not cleared; the next spin overwrites it.
        if (pendingReply) pendingReply(Reply<SpinGameResponse>(reply));
    }

    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::unique_ptr<SpinnerState> state;
    bool accept = true;
    Payload sentPayload;
    std::shared_ptr<const ChangeContext> sentContext;
    store::SpinnerServices::SpinReply pendingReply;
    store::SpinnerServices::TicketReply pendingTicket;
    FailureCallbackFn pendingFailure;
    int usesChanged = 0;
    int successes = 0;
    std::vector<int32_t> failures;
    std::string spinType;
    std::vector<SpinnerSlotReward> slots;
    std::shared_ptr<RewardData> won;
    std::vector<std::shared_ptr<RewardData>> crate;
};

// A slot without a prize becomes -1, an amount no wheel built here pays, so it stays visible in a
// comparison instead of being dropped.
std::vector<int64_t> Amounts(const std::vector<SpinnerSlotReward>& slots) {
    std::vector<int64_t> out;
    for (const auto& s : slots) out.push_back(s.Reward ? s.Reward->Amount : -1);
    return out;
}

TEST(SpinGame, WheelsOfTwelveShowTheDisplayOrderAndOtherCountsTheSortedOneWithAnError) {
    SpinRig rig;
    // The second wheel is one slot short on purpose. The display order is defined for twelve
    // slots, so eleven must fall back to the sorted order and log an error rather than index past
    // the end.
    rig.state->GetRewardsFromContentLatest(
        Definitions(nlohmann::ordered_json::array({Wheel("free3", 3, 12), Wheel("gold3", 3, 11, "gold_wheel_3")})));
    ASSERT_EQ(rig.state->SpinnerDefinitions.size(), 2u);

    const auto free = rig.state->GetSpinDefinition(false, 3);
    EXPECT_EQ(free.SpinnerName, "free3");
    EXPECT_EQ(Amounts(free.SpinnerSlotRewardsUnsorted).front(), 12);  // as the content gave them
    // Sorted slot k pays k+1, so the amounts double as one-based sorted positions: the first slot
    // shown is the eighth of the sorted list, and the last is the first.
    EXPECT_EQ(Amounts(free.GetSpinnerSlotRewardsShuffled(*rig.logger)),
              (std::vector<int64_t>{8, 7, 10, 2, 4, 11, 5, 9, 3, 12, 6, 1}));
    EXPECT_TRUE(rig.logger->errors.empty());

    const auto gold = rig.state->GetSpinDefinition(true, 3);
    EXPECT_EQ(gold.SpinnerName, "gold3");
    EXPECT_EQ(Amounts(gold.GetSpinnerSlotRewardsShuffled(*rig.logger)),
              (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(rig.logger->errors, (std::vector<std::string>{"Not 12 prizes in spinner def."}));

    // New content replaces the wheels whole; none leaves none.
    rig.state->GetRewardsFromContentLatest(std::nullopt);
    EXPECT_TRUE(rig.state->SpinnerDefinitions.empty());
}

TEST(SpinGame, SlotsSortByTypeThenItemThenAmount) {
    SpinRig rig;
    // The amounts are picked to work against the order: 900 of type 0 must still come before 50 of
    // type 1, and "b-part" with amount 1 after both "a-part" slots. A comparison that looked at
    // the amount too early would fail.
    nlohmann::ordered_json slots = nlohmann::ordered_json::array(
        {Slot(4, "b-part", 1), Slot(1, "", 50), Slot(4, "a-part", 3), Slot(0, "", 900), Slot(4, "a-part", 2),
         nlohmann::ordered_json{{"reward", {{"type", 0}, {"amount", 5}}}}});  // no share: chance 0, no prize
    rig.state->GetRewardsFromContentLatest(
        Definitions(nlohmann::ordered_json::array({{{"name", "w"}, {"series", 1}, {"slots", slots}}})));
    const auto& sorted = rig.state->SpinnerDefinitions.at(0).SpinnerSlotRewards;
    ASSERT_EQ(sorted.size(), 6u);
    // Without a share the slot loses its prize although the JSON names one, and a slot with no
    // prize sorts to the front. Code reading a sorted slot therefore has to check Reward for null.
    EXPECT_EQ(sorted[0].Reward, nullptr);
    EXPECT_EQ(sorted[0].ChanceOfReward, 0);
    std::vector<std::pair<std::string, int64_t>> rest;
    // Starts at 1 because the first slot has no reward to dereference.
    for (size_t i = 1; i < sorted.size(); ++i) rest.emplace_back(sorted[i].Reward->ItemGuid, sorted[i].Reward->Amount);
    EXPECT_EQ(rest, (std::vector<std::pair<std::string, int64_t>>{{"", 900}, {"", 50}, {"a-part", 2}, {"a-part", 3}, {"b-part", 1}}));
}

TEST(SpinGame, DefinitionLookupAndSpinProducts) {
    SpinRig rig;
    // The fixed product "gold_spin" is recognised without content; other ids are matched, case
    // included, against the products of the loaded wheels.
    EXPECT_TRUE(rig.state->IsSpinnerIAPCode("gold_spin"));  // with no wheels loaded
    rig.state->GetRewardsFromContentLatest(Definitions(nlohmann::ordered_json::array(
        {Wheel("free3", 3, 12), Wheel("gold2", 2, 12, "gold_wheel_2"), Wheel("blank", 4, 12, "")})));
    EXPECT_TRUE(rig.state->IsSpinnerIAPCode("gold_wheel_2"));
    EXPECT_FALSE(rig.state->IsSpinnerIAPCode("GOLD_WHEEL_2"));
    EXPECT_FALSE(rig.state->IsSpinnerIAPCode("cashpack1"));
    EXPECT_TRUE(rig.state->GetSpinDefinition(true, 4).IsGoldSpinner());  // an empty product id counts

    // Kind and series must both match. Series 3 exists, but as a free wheel, so the lookup logs
    // the error and returns an empty definition, which callers can tell by its empty name.
    const auto none = rig.state->GetSpinDefinition(true, 3);  // skips the free wheel of series 3
    EXPECT_TRUE(none.SpinnerName.empty());
    EXPECT_TRUE(none.SpinnerSlotRewards.empty());
    EXPECT_FALSE(none.SpinnerIAPName.has_value());
    EXPECT_EQ(rig.logger->errors, (std::vector<std::string>{"Could not find a series 3 Gold spin in spin definitions"}));
}

TEST(SpinGame, SpinnerInfoSetsWhatItCarriesAndAnnouncesOnlyAChange) {
    SpinRig rig;
    const auto start = base::DateTime::UtcNow();
    // The maximum date serves as "not known yet", which keeps the timed free spin unavailable
    // until the server has sent a time.
    EXPECT_EQ(rig.state->NextFreeSpinUse(), base::DateTime::MaxValue);
    EXPECT_FALSE(rig.state->IsFreeSpinAvailable(start));  // nothing until the first sync

    rig.state->ParseSpinnerValuesFromResponse(nullptr);
    // An empty object is a valid reply that carries no fields. Like the null before it, it must
    // leave the state alone and raise no announcement.
    rig.state->ParseSpinnerValuesFromResponse(Reply<SpinnerInfoDTO>(nlohmann::ordered_json::object()));
    EXPECT_EQ(rig.usesChanged, 0);

    rig.state->ParseSpinnerValuesFromResponse(Reply<SpinnerInfoDTO>({{"goldSpinTickets", 2}}));
    EXPECT_EQ(rig.usesChanged, 1);
    EXPECT_EQ(rig.state->NumGoldSpinTickets, 2);
    EXPECT_EQ(rig.state->NumFreeSpinTickets, 0);
    EXPECT_TRUE(rig.state->IsGoldSpinAvailable(start));

    // The ticket count of 0 equals the one already held, so the new time is what makes this a
    // change, and the two fields together raise one announcement. The gold tickets are absent here
    // and are not touched.
    rig.state->ParseSpinnerValuesFromResponse(
        Reply<SpinnerInfoDTO>({{"freeSpinTickets", 0}, {"nextAvailableFreeSpinUse", "2026-12-30T10:00:00Z"}}));
    EXPECT_EQ(rig.usesChanged, 2);
    EXPECT_EQ(rig.state->NextFreeSpinUse(), base::DateTime::ParseIso("2026-12-30T10:00:00Z"));
    // The boundary is inclusive: the spin opens at the very second the server named, and one
    // second earlier it is still closed.
    EXPECT_TRUE(rig.state->IsFreeSpinAvailable(base::DateTime::ParseIso("2026-12-30T10:00:00Z")));
    EXPECT_FALSE(rig.state->IsFreeSpinAvailable(base::DateTime::ParseIso("2026-12-30T09:59:59Z")));
}

TEST(SpinGame, FreeSpinSendsItsRollAndHandsOverTheWheelAndPrize) {
    SpinRig rig;
    rig.state->GetRewardsFromContentLatest(Definitions(nlohmann::ordered_json::array({Wheel("free3", 3, 12)})));
    // No spinner info has arrived, so the state has no free spin on record, yet the request goes
    // out: whether a spin is due is left to the server.
    rig.Spin("free", false, 3,
             {{"rewards", {{{"itemGUID", ""}, {"type", 0}, {"amount", 7}}}},
              {"spinnerInfo", {{"freeSpinTickets", 0}, {"nextAvailableFreeSpinUse", "2026-12-31T10:00:00Z"}}}});
    // The series is not sent. It serves on the client to choose the wheel that is handed over with
    // the prize.
    EXPECT_EQ(rig.sentPayload, (Payload{{"rollType", "free"}}));
    ASSERT_NE(rig.sentContext, nullptr);
    EXPECT_EQ(rig.sentContext->RewardSource(), "FreeSpinner");
    EXPECT_EQ(rig.sentContext->SourceInfo(), "FreeSpinner");
    EXPECT_EQ(rig.sentContext->Source(), "Spinner");
    EXPECT_EQ(rig.sentContext->CurrencyIncreaseReason(), "Spinner");
    EXPECT_EQ(rig.sentContext->CurrencyDecreaseReason(), "Spinner");

    ASSERT_EQ(rig.successes, 1);
    EXPECT_EQ(rig.spinType, "free");
    EXPECT_EQ(Amounts(rig.slots).front(), 8);  // the display order
    ASSERT_NE(rig.won, nullptr);
    EXPECT_EQ(rig.won->Amount, 7);
    EXPECT_TRUE(rig.crate.empty());
    // The reply's spinner info is applied as part of the spin: the new time moves the state on,
    // while the ticket count of 0 was already held.
    EXPECT_EQ(rig.usesChanged, 1);
    EXPECT_EQ(rig.state->NextFreeSpinUse(), base::DateTime::ParseIso("2026-12-31T10:00:00Z"));
}

TEST(SpinGame, GoldSpinOfACrateHandsOverTheCrateAndAMissingWheelGivesNoSlots) {
    SpinRig rig;
    rig.state->ParseSpinnerValuesFromResponse(Reply<SpinnerInfoDTO>({{"goldSpinTickets", 1}}));
    const char* crateId = "0b5e7f3c-1111-4222-8333-944445555666";
    // The first crate in the reply is a decoy under another id, with 999 coins. Taking the first
    // crate instead of matching the won item's id would show up in the amounts below.
    rig.Spin("gold", true, 5,
             {{"rewards", {{{"itemGUID", crateId}, {"type", 6}, {"amount", 1}}}},
              {"crateRewards",
               {{{"crateId", "0b5e7f3c-0000-4222-8333-944445555666"}, {"rewards", {{{"type", 0}, {"amount", 999}}}}},
                {{"crateId", crateId}, {"rewards", {{{"type", 0}, {"amount", 40}}, {{"type", 5}, {"amount", 2}}}}}}},
              {"spinnerInfo", {{"goldSpinTickets", 0}}}});
    EXPECT_EQ(rig.sentContext->RewardSource(), "GoldSpinner");
    ASSERT_EQ(rig.successes, 1);
    // The wheel is for display, so failing to find it gives an empty slot list and does not hold
    // back a prize the server has already granted.
    EXPECT_TRUE(rig.slots.empty());  // no gold wheel of series 5
    ASSERT_NE(rig.won, nullptr);
    EXPECT_EQ(rig.won->RewardType, RewardData::Type::Crate);
    // The reply lists the coins before the medals, so this order comes from the client's sorting
    // and not from the server.
    ASSERT_EQ(rig.crate.size(), 2u);  // the matching crate, medals first
    EXPECT_EQ(rig.crate[0]->RewardType, RewardData::Type::Medal);
    EXPECT_EQ(rig.crate[1]->Amount, 40);
    EXPECT_EQ(rig.state->NumGoldSpinTickets, 0);

    // A reply without rewards: no prize, and the spin still completes.
    rig.Spin("gold", true, 5, nlohmann::ordered_json::object());
    EXPECT_EQ(rig.successes, 2);
    EXPECT_EQ(rig.won, nullptr);
    EXPECT_TRUE(rig.crate.empty());
}

TEST(SpinGame, FailedOrRefusedSpinsReportAFailureAndChangeNothing) {
    SpinRig rig;
    rig.state->ParseSpinnerValuesFromResponse(Reply<SpinnerInfoDTO>({{"freeSpinTickets", 3}}));
    // A null success callback is fine here because no reply is delivered to this spin.
    rig.state->MakeFreeOrTicketedSpin("free", false, 1, nullptr,
                                      [&](int32_t status, const std::string&) { rig.failures.push_back(status); });
    rig.pendingFailure(500, "server error");
    rig.accept = false;  // the request handler drops it: no callback would ever come
    rig.state->MakeFreeOrTicketedSpin("free", false, 1, nullptr,
                                      [&](int32_t status, const std::string&) { rig.failures.push_back(status); });
    // A failure from the server passes its status through, while a refused request gets the
    // state's own constant, so a caller waiting for an outcome is released in both cases.
    EXPECT_EQ(rig.failures, (std::vector<int32_t>{500, SpinnerState::kRequestRefusedStatus}));
    EXPECT_EQ(rig.state->NumFreeSpinTickets, 3);
    // The one announcement comes from the three tickets set up at the start; neither failure adds
    // another.
    EXPECT_EQ(rig.usesChanged, 1);
}

TEST(SpinGame, ABoughtGoldTicketAppliesTheGrantsSpinnerInfo) {
    SpinRig rig;
    int done = 0;
    const Payload purchase = {{"productId", "gold_spin"}, {"transactionId", "t-1"}};
    rig.state->SpinnerIAPPurchased("gold_spin", purchase, [&] { ++done; }, nullptr);
    // The purchase payload is passed on unchanged, so the product and transaction ids reach the
    // request as the caller gave them.
    EXPECT_EQ(rig.sentPayload, purchase);
    rig.pendingTicket(Reply<PurchaseGoldSpinTicketResponse>({{"spinnerInfo", {{"goldSpinTickets", 1}}}}));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(rig.state->NumGoldSpinTickets, 1);
    EXPECT_TRUE(rig.state->IsGoldSpinAvailable(base::DateTime::UtcNow()));
    EXPECT_EQ(rig.usesChanged, 1);
}

TEST(SpinGame, LiveryIndexMovesOnAtEachServerMidnightAndHasNoLiveriesToDivideBy) {
    const auto morning = base::DateTime::ParseIso("2026-12-30T00:00:01Z");
    const auto evening = base::DateTime::ParseIso("2026-12-30T23:59:59Z");
    const auto next = base::DateTime::ParseIso("2026-12-31T00:00:00Z");
    // The index is the day number modulo the livery count, so the time of day must not matter. The
    // +1 is taken modulo 5 because a step from index 4 goes back to 0.
    EXPECT_EQ(SpinnerState::GetLiveryIndex(5, morning), SpinnerState::GetLiveryIndex(5, evening));
    EXPECT_EQ(SpinnerState::GetLiveryIndex(5, next), (SpinnerState::GetLiveryIndex(5, evening) + 1) % 5);
    // 1 January of year 1 is day 0; 2 January day 1.
    EXPECT_EQ(SpinnerState::GetLiveryIndex(7, base::DateTime::ParseIso("0001-01-02T12:00:00Z")), 1);
    // A count of zero or less returns index 0 before the division, so a caller with no liveries
    // must check its list before using the index.
    for (const int32_t none : {0, -1}) EXPECT_EQ(SpinnerState::GetLiveryIndex(none, evening), 0);
}

TEST(SpinGame, DebugResetsWriteTheGameCulturesGeneralDateAndTime) {
    // Month, day and hour have no leading zeros, while minutes and seconds do. Midnight is written
    // as 12 AM, and 13:00 as 1 PM.
    EXPECT_EQ(SpinnerState::FormatGeneralDateTime(base::DateTime::ParseIso("2026-03-04T00:05:09Z")), "3/4/2026 12:05:09 AM");
    EXPECT_EQ(SpinnerState::FormatGeneralDateTime(base::DateTime::ParseIso("2026-12-30T13:00:00Z")), "12/30/2026 1:00:00 PM");
}

// Against the fixture backend: the timed free spin, then none left; a gold spin refused until a
// gold ticket is bought through the grant, then granted once.
TEST(SpinGame, FreeGoldAndABoughtTicketAgainstTheBackend) {
    ApiRig rig;
    rig.rest.backend.EnableGameSide();
    rig.LogIn();
    const std::string player = rig.rest.backend.PlayerIds().at(0);
    // Read before the first spin, so the later checks compare against what the player started with
    // and not against a fixed fixture balance.
    const int64_t coins = rig.rest.backend.Profile(player).value("softCurrency", int64_t{0});
    SpinnerState state;  // the backend client's requests
    std::vector<int32_t> failures;
    int spins = 0;
    std::shared_ptr<RewardData> won;
    auto spin = [&](const char* type, bool gold) {
        // Counts both outcomes, so the wait ends on a success or a failure. A true result means
        // that an answer came, not that the spin was granted; the callers check spins and failures
        // for that.
        const int before = spins + static_cast<int>(failures.size());
        state.MakeFreeOrTicketedSpin(
            type, gold, 1,
            [&](const std::string&, const std::vector<SpinnerSlotReward>&, const std::shared_ptr<RewardData>& w,
                const std::vector<std::shared_ptr<RewardData>>&) {
                won = w;
                ++spins;
            },
            [&](int32_t status, const std::string&) { failures.push_back(status); });
        return rig.rest.RunUntil([&] { return spins + static_cast<int>(failures.size()) > before; });
    };

    ASSERT_TRUE(spin("free", false));
    ASSERT_EQ(spins, 1);
    ASSERT_NE(won, nullptr);
    EXPECT_EQ(won->Amount, kFixtureSpinPrizeCoins);
    EXPECT_EQ(state.NextFreeSpinUse(), base::DateTime::ParseIso(std::string(kFixtureNextFreeSpin)));
    EXPECT_EQ(rig.rest.backend.Profile(player).value("softCurrency", int64_t{0}), coins + kFixtureSpinPrizeCoins);
    // The client sends this spin although its own state says none is available, and the refusal
    // comes from the backend as status 400.
    ASSERT_TRUE(spin("free", false));  // the timed spin is used and no ticket is held
    ASSERT_TRUE(spin("gold", true));   // no gold ticket yet
    EXPECT_EQ(failures, (std::vector<int32_t>{400, 400}));
    EXPECT_EQ(spins, 1);

    // The signature is made over this exact text, so the same string has to be sent as the
    // receipt; dumping the JSON again with any difference would no longer match it. Its order and
    // product ids repeat those of the payload.
    const std::string receipt = nlohmann::json{{"orderId", "gold-1"}, {"productId", "gold_spin"}}.dump();
    const Payload purchase = {{"productId", "gold_spin"}, {"transactionId", "gold-1"}, {"receipt", receipt},
                              {"signature", SignFixtureReceipt(receipt)}};
    int granted = 0;
    state.SpinnerIAPPurchased("gold_spin", purchase, [&] { ++granted; },
                              [&](int32_t status, const std::string&) { failures.push_back(status); });
    // A refused purchase would add to failures and leave granted at 0, so this wait would run out
    // and fail the test.
    ASSERT_TRUE(rig.rest.RunUntil([&] { return granted == 1; }));
    ASSERT_TRUE(spin("gold", true));
    EXPECT_EQ(spins, 2);
    EXPECT_EQ(state.NumGoldSpinTickets, 0);
    ASSERT_TRUE(spin("gold", true));  // the one ticket is spent
    EXPECT_EQ(failures.size(), 3u);
    // Two spins were granted and three refused, so the profile has grown by exactly two prizes:
    // refused spins pay nothing, and neither does buying the ticket.
    EXPECT_EQ(rig.rest.backend.Profile(player).value("softCurrency", int64_t{0}), coins + 2 * kFixtureSpinPrizeCoins);
}

}  // namespace
}  // namespace pitlune::testing

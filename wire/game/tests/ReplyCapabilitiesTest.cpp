// The shared reply views (capabilities) each economy and progression reply offers, one row per
// reply as the backend's message definitions list them. The composition root applies exactly
// these parts of a reply before the caller sees it: a view too many applies a grant twice (once
// there, once by the feature that applies it itself), a view too few drops it.
#include "base/JsonWireTesting.h"
#include "wire/core/messages/CardMessages.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/PitPassRecords.h"
#include "wire/core/messages/PurchaseStoreItemResponse.h"
#include "wire/core/messages/ResponseInterfaces.h"
#include "wire/core/messages/SeasonRecords.h"
#include "wire/game/StoreMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace pitlune;

namespace view {
// The bits are distinct, so a set of views fits in one unsigned and two sets can be compared with
// a plain ==. The enum is unscoped with a fixed unsigned base, which lets values be combined with
// | and stored in an unsigned without casts. A new view needs a free bit here and a matching line
// in CapsOf, or no row can notice it.
enum : unsigned {
    None = 0,
    CardRecords = 1 << 0,
    CardRecord = 1 << 1,
    FreeCrateTime = 1 << 2,
    // No row below expects this bit or ProfileFrame, so for these two the table asserts that none
    // of the listed replies offers the view.
    CrateTimeReduction = 1 << 3,
    StoreEntry = 1 << 4,
    ObjectivesStoreEntry = 1 << 5,
    OfferReceipts = 1 << 6,
    PowerUps = 1 << 7,
    CrateRecords = 1 << 8,
    LegacyPoints = 1 << 9,
    ObjectivesProgress = 1 << 10,
    ProfileFrame = 1 << 11,
};
}  // namespace view

// Builds the mask from the type alone: a bit is set when T derives from the matching interface,
// directly or through another base. No object is created. A type whose only listed base is
// ILegacyPointsResponse gives 1 << 9, which is 512 or hex 200. T must be a complete type here, so
// its header has to be included above.
template <typename T>
unsigned CapsOf() {
    unsigned caps = view::None;
    caps |= std::is_base_of_v<ICardRecordsResponse, T> ? view::CardRecords : view::None;
    caps |= std::is_base_of_v<ICardRecordResponse, T> ? view::CardRecord : view::None;
    caps |= std::is_base_of_v<IFreeCrateClaimTimeResponse, T> ? view::FreeCrateTime : view::None;
    caps |= std::is_base_of_v<ICrateTimeReductionResponse, T> ? view::CrateTimeReduction : view::None;
    caps |= std::is_base_of_v<IStoreEntryResponse, T> ? view::StoreEntry : view::None;
    caps |= std::is_base_of_v<IObjectivesStoreEntryResponse, T> ? view::ObjectivesStoreEntry : view::None;
    caps |= std::is_base_of_v<IOfferReceiptsResponse, T> ? view::OfferReceipts : view::None;
    caps |= std::is_base_of_v<IPowerUpEffectsResponse, T> ? view::PowerUps : view::None;
    caps |= std::is_base_of_v<ICrateRecordsResponse, T> ? view::CrateRecords : view::None;
    caps |= std::is_base_of_v<ILegacyPointsResponse, T> ? view::LegacyPoints : view::None;
    caps |= std::is_base_of_v<Objectives::IObjectivesProgressUpdate, T> ? view::ObjectivesProgress : view::None;
    caps |= std::is_base_of_v<IProfileFrameResponse, T> ? view::ProfileFrame : view::None;
    return caps;
}

// Each view a reply offers hands out the member of its name, not a copy or another member.
template <typename T>
bool ViewsAreTheMembers() {
    // One const object serves all the checks, because the address comparisons only mean something
    // when the view and the member belong to the same instance. Being const, it also requires the
    // accessors to be callable on a const reply.
    const T reply = base::WireFilled<T>();
    // Stays true for a reply without views. The card record, crate time reduction, store entry,
    // objectives store entry and profile frame views have no branch below, so for them only the
    // mask from CapsOf is compared.
    bool same = true;
    // if constexpr drops the branch for a T without this view. With a plain if, reply.cardRecords
    // would have to compile for every reply, including those with no such member.
    if constexpr (std::is_base_of_v<ICardRecordsResponse, T>) {
        // Comparing addresses rather than contents means that an equal copy, or another member of
        // the same type, still fails. The cast makes the call go through the interface, as a
        // caller that knows only the view would make it.
        same = same && &static_cast<const ICardRecordsResponse&>(reply).CardRecords() == &reply.cardRecords;
    }
    if constexpr (std::is_base_of_v<IOfferReceiptsResponse, T>) {
        // This view has two accessors, one for the single receipt and one for the list, and both
        // must lead to their own member.
        const auto& receipts = static_cast<const IOfferReceiptsResponse&>(reply);
        same = same && &receipts.OfferReceipt() == &reply.offerReceipt && &receipts.OfferReceipts() == &reply.offerReceipts;
    }
    if constexpr (std::is_base_of_v<IPowerUpEffectsResponse, T>) {
        same = same && &static_cast<const IPowerUpEffectsResponse&>(reply).PowerUpEffects() == &reply.powerUpEffects;
    }
    if constexpr (std::is_base_of_v<ICrateRecordsResponse, T>) {
        same = same && &static_cast<const ICrateRecordsResponse&>(reply).CrateRecords() == &reply.crateRecords;
    }
    if constexpr (std::is_base_of_v<ILegacyPointsResponse, T>) {
        // Compared by value, not by address. The has_value test is needed because two empty
        // optionals compare equal, so without it an accessor that returned nothing would pass
        // against an unset member.
        same = same && static_cast<const ILegacyPointsResponse&>(reply).LegacyPoints() == reply.legacyPoints &&
               reply.legacyPoints.has_value();
    }
    if constexpr (std::is_base_of_v<Objectives::IObjectivesProgressUpdate, T>) {
        same = same && &static_cast<const Objectives::IObjectivesProgressUpdate&>(reply).ObjectiveProgressUpdates() ==
                           &reply.objectiveProgressUpdates;
    }
    if constexpr (std::is_base_of_v<IFreeCrateClaimTimeResponse, T>) {
        // The claim time is also compared by value, through its tick count.
        same = same && static_cast<const IFreeCrateClaimTimeResponse&>(reply).FreeCrateClaimTime().Ticks() ==
                           reply.freeCrateClaimTime.Ticks();
    }
    return same;
}

// Holds the outcome for one reply with its type erased, so that results from unrelated reply types
// can sit in one vector and be checked by one loop.
struct Row {
    // Not owned: the pointer must outlive the row, which holds for the string literals passed
    // below.
    const char* reply;
    unsigned expected;
    unsigned actual;
    bool viewsAreMembers;
};

// Nothing ties the name to T, so a new row must repeat the type correctly in both places. The text
// is used only to label failures.
template <typename T>
Row Of(const char* reply, unsigned expected) {
    // Aggregate initialisation follows the member order of Row. expected and actual are both
    // unsigned, so swapping them would still compile and would mislabel the failure output.
    return {reply, expected, CapsOf<T>(), ViewsAreTheMembers<T>()};
}

// Shared by both instantiations of the purchase reply, so each must offer both store entry views
// whichever item type it carries. The bits add up to 1024 + 256 + 128 + 64 + 32 + 16 + 1 = 1521,
// or hex 5f1.
constexpr unsigned kPurchase =
    view::OfferReceipts | view::StoreEntry | view::ObjectivesStoreEntry | view::CardRecords | view::PowerUps | view::CrateRecords | view::ObjectivesProgress;

TEST(ReplyCapabilitiesTest, EachReplyOffersExactlyItsViews) {
    // Both checks run while this list is built; the loop afterwards only reports. A reply type
    // without a row is not checked at all.
    const std::vector<Row> rows = {
        Of<PowerLevelResponse>("PowerLevelResponse", view::None),
        Of<UpgradeCardResponse>("UpgradeCardResponse", view::LegacyPoints),
        Of<TradeAssetResponse>("TradeAssetResponse", view::CardRecords),
        Of<TradeInOptionsResponse>("TradeInOptionsResponse", view::None),
        Of<FTUEResponse>("FTUEResponse", view::CardRecords),
        Of<CrateDropRateResponse>("CrateDropRateResponse", view::None),
        Of<CrateDropRatesResponse>("CrateDropRatesResponse", view::None),
        Of<CrateRecordChangeResponse>("CrateRecordChangeResponse", view::None),
        // "crates" replaces the slots through the crate manager, not through the crate records view.
        Of<OpenCrateResponse>("OpenCrateResponse",
                              view::CardRecords | view::FreeCrateTime | view::OfferReceipts | view::LegacyPoints | view::ObjectivesProgress),
        Of<StoreContentResponse>("StoreContentResponse", view::None),
        Of<PurchaseStoreItemResponse<StoreItemDTO>>("PurchaseStoreItemResponse<StoreItemDTO>", kPurchase),
        Of<PurchaseStoreItemResponse<ObjectiveStoreItemDTO>>("PurchaseStoreItemResponse<ObjectiveStoreItemDTO>",
                                                             kPurchase),
        Of<TriggerOfferResponse>("TriggerOfferResponse", view::OfferReceipts),
        Of<GetCurrencyPriceResponse>("GetCurrencyPriceResponse", view::None),
        Of<RewardedAdInfoDTO>("RewardedAdInfoDTO", view::None),
        Of<SpinGameResponse>("SpinGameResponse",
                             view::CardRecords | view::PowerUps | view::CrateRecords | view::LegacyPoints | view::ObjectivesProgress),
        Of<PurchaseGoldSpinTicketResponse>("PurchaseGoldSpinTicketResponse", view::ObjectivesProgress),
        Of<WebStorePreAuthUrlResponse>("WebStorePreAuthUrlResponse", view::None),
        Of<WebStoreCheckForUnclaimedPurchasesResponse>("WebStoreCheckForUnclaimedPurchasesResponse", view::None),
        Of<WebStoreUnclaimedPurchaseDTO>("WebStoreUnclaimedPurchaseDTO", view::None),
        Of<WebStoreClaimedPurchaseDTO>("WebStoreClaimedPurchaseDTO", view::None),
        Of<WebStoreFetchUnclaimedPurchasesResponse>("WebStoreFetchUnclaimedPurchasesResponse", view::None),
        Of<WebStoreFetchClaimedPurchasesResponse>("WebStoreFetchClaimedPurchasesResponse", view::None),
        Of<WebStoreClaimPurchaseResponse>("WebStoreClaimPurchaseResponse", view::CardRecords | view::PowerUps | view::CrateRecords),
        Of<PitPassSyncResponse>("PitPassSyncResponse", view::None),
        // "cardRecords" is applied by the pit pass manager itself.
        Of<ClaimPitPassPrizeResponse>("ClaimPitPassPrizeResponse",
                                      view::OfferReceipts | view::PowerUps | view::CrateRecords | view::LegacyPoints | view::ObjectivesProgress),
        Of<UpdatedPitPassPlayerDataResponse>("UpdatedPitPassPlayerDataResponse", view::None),
        Of<FinishPitPassResponse>("FinishPitPassResponse", view::CrateRecords | view::PowerUps | view::LegacyPoints),
        Of<QueueUpCrateResponse>("QueueUpCrateResponse", view::None),
        Of<DequeueCrateResponse>("DequeueCrateResponse", view::None),
        Of<SeasonScoreResponse>("SeasonScoreResponse", view::None),
        Of<SeasonRefreshResponse>("SeasonRefreshResponse",
                                  view::CardRecords | view::OfferReceipts | view::CrateRecords | view::PowerUps | view::LegacyPoints),
        Of<WeeklyLeagueLeaderboardResponse>("WeeklyLeagueLeaderboardResponse", view::None),
        Of<WeeklyLeagueRegisterResponse>("WeeklyLeagueRegisterResponse", view::None),
        Of<WeeklyLeagueResponse>("WeeklyLeagueResponse", view::None),
        Of<WeeklyLeagueRewardsResponse>("WeeklyLeagueRewardsResponse", view::None),
        Of<WeeklyLeaguePrizeDetailsResponse>(
            "WeeklyLeaguePrizeDetailsResponse",
            view::CardRecords | view::OfferReceipts | view::CrateRecords | view::PowerUps | view::LegacyPoints | view::ObjectivesProgress),
        Of<HallOfFameResponse>("HallOfFameResponse", view::None),
        Of<CheckCampaignObjectivesResponse>("CheckCampaignObjectivesResponse", view::None),
        Of<CheckCampaignProgressResponse>("CheckCampaignProgressResponse", view::ObjectivesProgress),
        Of<UnlockObjectiveResponse>("UnlockObjectiveResponse", view::ObjectivesProgress),
        // Every member is applied by the objectives feature itself.
        Of<ClaimObjectiveResponse>("ClaimObjectiveResponse", view::None),
        Of<CompleteCampaignResponse>("CompleteCampaignResponse", view::None),
        Of<ObjectivesStoreContentResponse>("ObjectivesStoreContentResponse", view::None),
    };
    for (const Row& row : rows) {
        // Adds the reply's name to failures inside this iteration. Without it they would all point
        // at the same two lines and not say which row failed.
        SCOPED_TRACE(row.reply);
        // Equality catches extra views as well as absent ones, and EXPECT lets the remaining rows
        // run after a failure. Hex makes the bits easier to read: if a row expecting CardRecords
        // (1) reported 81, the extra 80 would be 1 << 7, PowerUps.
        EXPECT_EQ(row.actual, row.expected) << "views offered: " << std::hex << row.actual;
        // A single flag covers all the branches, so a failure names the reply through the trace
        // but not which view differed.
        EXPECT_TRUE(row.viewsAreMembers);
    }
}

}  // namespace

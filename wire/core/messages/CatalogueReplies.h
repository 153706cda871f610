/*
 * Declares the typed replies that are filled from the server's JSON and then handed on so that
 * their parts can be applied. A reply derives a reply base, directly or through a richer reply,
 * and adds a capability interface for a part that shared code can pick up without knowing the
 * concrete class. Fields with no interface behind them have to be read from the concrete type by
 * the feature concerned. Small records without a reply base are nested inside the replies.
 */
#pragma once
// The replies of first-run progress, cards, crates, offers and the spin game, the web store,
// seasons and weekly leagues, sprint-race and pit-pass prizes, rewarded ads, club-tournament
// prizes, profile statistics and the objective debug commands. All are receive-only; each
// answers the capability views it names, so the composition root applies those parts.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/JsonWire.h"
#include "wire/core/messages/CardCatalogueRecords.h"
#include "wire/core/messages/CardMessages.h"
#include "wire/core/messages/ClaimMessages.h"
#include "wire/core/messages/ClubTournamentRecords.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/LiveryRecords.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/PitPassRecords.h"
#include "wire/core/messages/PlayerStatsMessages.h"
#include "wire/core/messages/RaceWeekendMessages.h"
#include "wire/core/messages/ResponseInterfaces.h"
#include "wire/core/messages/SeasonRecords.h"
#include "wire/core/messages/SprintRaceRecords.h"
#include "wire/core/messages/StatBonusRecords.h"
#include "wire/core/messages/TrackDataDTO.h"
#include "wire/core/messages/ReplyTypes.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

using QuarnResponse = Quarn::ServerResponses::QuarnResponse;

// First-run flags by name and the easy-race counts.
class FTUEProgressDTO {
public:
    // The map sits in an optional, so no flags at all and an empty set of flags stay apart. Test
    // the optional first, then look a name up with find, since operator[] would add a missing name
    // with the value 0.
    std::optional<std::map<std::string, int32_t>> ftueFlags;
    // Both counts are optional, so an absent count is not mistaken for 0 races; check for a value
    // before replacing a stored count.
    std::optional<int32_t> easyRacesCount;
    std::optional<int32_t> easyRacesWinCount;

    // The macro can see only the names it is given, so a new member must be added to this list as
    // well as declared. The void base marks a nested record that is no reply of its own.
    BASE_WIRE(FTUEProgressDTO, void, ReceiveOnly, (ftueFlags, easyRacesCount, easyRacesWinCount), ())
};

class FTUEResponse : public QuarnResponse, public ICardRecordsResponse {
public:
    std::shared_ptr<FTUEProgressDTO> ftueProgress;
    base::WireRecordArray<CardRecordDTO> cardRecords;

    // The macro takes no argument, so it can bind only to a fixed member name: a class that uses
    // it has to declare cardRecords under exactly that name. The other view macros depend in the
    // same way on crateRecords, powerUpEffects, legacyPoints, objectiveProgressUpdates and the
    // offer receipt fields.
    PITLUNE_CARD_RECORDS_VIEW
    BASE_WIRE(FTUEResponse, QuarnResponse, ReceiveOnly, (), (ftueProgress, cardRecords))
};
// The tag follows the complete class. Each class here that derives from a reply base has one, and
// the nested records without such a base have none.
PITLUNE_REPLY_TYPE(FTUEResponse);

// Reply to a finished easy (first-run, local) race; its card records come through FTUEResponse.
class EndEasyRaceResponse : public FTUEResponse {
public:
    base::WireRecordArray<LeaderboardEntryDTO> leaderboardEntries;
    std::shared_ptr<WeeklyLeaguePlayerDataDTO> weeklyEventPlayerData;
    std::shared_ptr<PitPassPlayerDataDTO> pitPassPlayerData;
    // This class names no crate interface, so the records are not offered through the crate view
    // as they are in SpinGameResponse; the code that handles the end of the race must read them
    // from here.
    base::WireRecordArray<CrateRecordDTO> crates;
    // Card records like the inherited cardRecords, but in an array of their own that the inherited
    // card view does not bind to.
    base::WireRecordArray<CardRecordDTO> boosts;

    BASE_WIRE(EndEasyRaceResponse, FTUEResponse, ReceiveOnly, (),
              (leaderboardEntries, weeklyEventPlayerData, pitPassPlayerData, crates, boosts))
};
PITLUNE_REPLY_TYPE(EndEasyRaceResponse);

class UpgradeCardResponse : public ProfileResponse, public ILegacyPointsResponse {
public:
    // One record, not an array, and without ICardRecordsResponse: only code that knows this class
    // can update the owned card. Its level counts from 0, so level 4 here is level 5 on the
    // client.
    std::shared_ptr<CardRecordDTO> card;
    std::shared_ptr<CollectionPlayerDataDTO> collectionPlayerData;
    // Empty and 0 are different answers: empty means that the reply says nothing about the points,
    // so a stored value should stay. The same holds for legacyPoints in the later replies.
    std::optional<int64_t> legacyPoints;

    PITLUNE_LEGACY_POINTS_VIEW
    BASE_WIRE(UpgradeCardResponse, ProfileResponse, ReceiveOnly, (), (card, collectionPlayerData, legacyPoints))
};
PITLUNE_REPLY_TYPE(UpgradeCardResponse);

class PowerLevelResponse : public ProfileResponse {
public:
    // A plain number that starts at 0, so it cannot show whether the server sent 0 or no rating.
    int32_t powerRating = 0;

    BASE_WIRE(PowerLevelResponse, ProfileResponse, ReceiveOnly, (), (powerRating))
};
PITLUNE_REPLY_TYPE(PowerLevelResponse);

class TradeInOptionsResponse : public ProfileResponse {
public:
    // Member names double as wire keys, so the capitals in ID must stay; renaming the member would
    // change the key that is read.
    base::WireText tradeInCardID;
    // 64 bits wide, like the amount of each option in tradeReturnOptions, while the soft-currency
    // cost below has 32 bits. Keep the wide type in sums over cards.
    int64_t tradeInCardCost = 0;
    base::WireRecordArray<CardTradeOptionDTO> tradeReturnOptions;
    base::DateTime tradeInResetTime;
    int32_t tradeInSoftCurrencyCost = 0;

    BASE_WIRE(TradeInOptionsResponse, ProfileResponse, ReceiveOnly, (),
              (tradeInCardID, tradeInCardCost, tradeReturnOptions, tradeInResetTime, tradeInSoftCurrencyCost))
};
PITLUNE_REPLY_TYPE(TradeInOptionsResponse);

// Unlike the single card of UpgradeCardResponse, the changed cards come as an array behind the
// card view, so the shared path can apply them. Only the time of the next trade is left for the
// feature to read.
class TradeAssetResponse : public ProfileResponse, public ICardRecordsResponse {
public:
    base::WireRecordArray<CardRecordDTO> cardRecords;
    base::DateTime nextTradeMaxedAssetTime;

    PITLUNE_CARD_RECORDS_VIEW
    BASE_WIRE(TradeAssetResponse, ProfileResponse, ReceiveOnly, (), (cardRecords, nextTradeMaxedAssetTime))
};
PITLUNE_REPLY_TYPE(TradeAssetResponse);

// The slot records travel in crates, which the crate manager applies itself.
class OpenCrateResponse : public ProfileResponse,
                          public ICardRecordsResponse,
                          public IFreeCrateClaimTimeResponse,
                          public IOfferReceiptsResponse,
                          public ILegacyPointsResponse,
                          public Objectives::IObjectivesProgressUpdate {
public:
    // The single receipt and the array travel side by side in each class here that names
    // IOfferReceiptsResponse. Code that reads the fields directly has to allow for a null pointer
    // in the one and no elements in the other.
    std::shared_ptr<OfferReceiptDTO> offerReceipt;
    base::WireRecordArray<OfferReceiptDTO> offerReceipts;
    // Holds plain reward records here, while crateRewards in the spin, store, season, league and
    // prize replies holds CrateRewardsDataDTO records. Code written for one cannot take the other.
    base::WireRecordArray<RewardDataDTO> crateRewards;
    base::WireRecordArray<CrateRecordDTO> crates;
    base::WireRecordArray<CardRecordDTO> cardRecords;
    // Handed out by the FreeCrateClaimTime override below, which is written by hand because no
    // other class here has that interface. It returns the field as it stands, so a time that was
    // never filled in is passed on as the default DateTime.
    base::DateTime freeCrateClaimTime;
    // Empty means that the reply states no chance, which a 0 would not say. No view exposes it, so
    // it has to be read from this class.
    std::optional<int64_t> hardCurrencyIncreasedChance;
    std::optional<int64_t> legacyPoints;
    base::WireRecordArray<ProgressDTO> objectiveProgressUpdates;

    PITLUNE_CARD_RECORDS_VIEW
    PITLUNE_OFFER_RECEIPTS_VIEW
    PITLUNE_LEGACY_POINTS_VIEW
    PITLUNE_OBJECTIVES_VIEW
    base::DateTime FreeCrateClaimTime() const override { return freeCrateClaimTime; }
    BASE_WIRE(OpenCrateResponse, ProfileResponse, ReceiveOnly, (),
              (offerReceipt, offerReceipts, crateRewards, crates, cardRecords, freeCrateClaimTime,
               hardCurrencyIncreasedChance, legacyPoints, objectiveProgressUpdates))
};
PITLUNE_REPLY_TYPE(OpenCrateResponse);

// Both fields belong to the receipts view, so the views cover everything that this class adds to
// ProfileResponse.
class TriggerOfferResponse : public ProfileResponse, public IOfferReceiptsResponse {
public:
    std::shared_ptr<OfferReceiptDTO> offerReceipt;
    base::WireRecordArray<OfferReceiptDTO> offerReceipts;

    PITLUNE_OFFER_RECEIPTS_VIEW
    BASE_WIRE(TriggerOfferResponse, ProfileResponse, ReceiveOnly, (), (offerReceipt, offerReceipts))
};
PITLUNE_REPLY_TYPE(TriggerOfferResponse);

class SpinGameResponse : public ProfileResponse,
                         public ICardRecordsResponse,
                         public IPowerUpEffectsResponse,
                         public ICrateRecordsResponse,
                         public ILegacyPointsResponse,
                         public Objectives::IObjectivesProgressUpdate {
public:
    // No view stands behind rewards or crateRewards, so the shared path does not touch them. The
    // changes to cards, power-ups, crates, points and objectives arrive in the fields further down
    // that do have views; applying the rewards as well could count a gain twice.
    base::WireRecordArray<RewardDataDTO> rewards;
    base::WireRecordArray<CrateRewardsDataDTO> crateRewards;
    base::WireRecordArray<CardRecordDTO> cardRecords;
    // Has no view either, so the spin feature takes it over itself, after a null check.
    std::shared_ptr<SpinnerInfoDTO> spinnerInfo;
    base::WireRecordArray<PowerUpEffectDTO> powerUpEffects;
    base::WireRecordArray<CrateRecordDTO> crateRecords;
    std::optional<int64_t> legacyPoints;
    base::WireRecordArray<ProgressDTO> objectiveProgressUpdates;

    PITLUNE_CARD_RECORDS_VIEW
    PITLUNE_POWER_UPS_VIEW
    PITLUNE_CRATE_RECORDS_VIEW
    PITLUNE_LEGACY_POINTS_VIEW
    PITLUNE_OBJECTIVES_VIEW
    BASE_WIRE(SpinGameResponse, ProfileResponse, ReceiveOnly, (),
              (rewards, crateRewards, cardRecords, spinnerInfo, powerUpEffects, crateRecords, legacyPoints,
               objectiveProgressUpdates))
};
PITLUNE_REPLY_TYPE(SpinGameResponse);

// Returns the same SpinnerInfoDTO as a spin does, so one update routine can serve both replies.
// The objectives view is named because buying a ticket can carry objective progress too.
class PurchaseGoldSpinTicketResponse : public ProfileResponse, public Objectives::IObjectivesProgressUpdate {
public:
    std::shared_ptr<SpinnerInfoDTO> spinnerInfo;
    base::WireRecordArray<ProgressDTO> objectiveProgressUpdates;

    PITLUNE_OBJECTIVES_VIEW
    BASE_WIRE(PurchaseGoldSpinTicketResponse, ProfileResponse, ReceiveOnly, (), (spinnerInfo, objectiveProgressUpdates))
};
PITLUNE_REPLY_TYPE(PurchaseGoldSpinTicketResponse);

// The store replies that only look something up derive QuarnResponse; the reply to a claim derives
// ProfileResponse instead.
class WebStoreCheckForUnclaimedPurchasesResponse : public QuarnResponse {
public:
    // False until filled in, so a reply that was never read reports nothing to claim.
    bool hasUnclaimedPrizes = false;

    BASE_WIRE(WebStoreCheckForUnclaimedPurchasesResponse, QuarnResponse, ReceiveOnly, (), (hasUnclaimedPrizes))
};
PITLUNE_REPLY_TYPE(WebStoreCheckForUnclaimedPurchasesResponse);

// A purchased prize not yet claimed; it derives the reply base, so it begins with its keys.
class WebStoreUnclaimedPurchaseDTO : public ProfileResponse {
public:
    base::WireText id;
    base::WireText receiptId;
    // Belongs with receiptId: entries that share a receipt are told apart by this number, so do
    // not key a prize by the receipt alone.
    int32_t receiptPrizeIndex = 0;
    base::WireRecordArray<RewardDataDTO> rewards;
    base::WireRecordArray<RewardDataDTO> bonusRewards;
    // Text, not the base::DateTime of the trade and crate replies. It must be parsed before it is
    // compared with a time, and it may hold no value.
    base::WireText receivedAt;

    BASE_WIRE(WebStoreUnclaimedPurchaseDTO, ProfileResponse, ReceiveOnly, (),
              (id, receiptId, receiptPrizeIndex, rewards, bonusRewards, receivedAt))
};
PITLUNE_REPLY_TYPE(WebStoreUnclaimedPurchaseDTO);

// Repeats the fields of WebStoreUnclaimedPurchaseDTO and adds claimedAt, without deriving from it.
// A key that changes in one record therefore has to be changed in the other too, and neither type
// converts to the other.
class WebStoreClaimedPurchaseDTO : public ProfileResponse {
public:
    base::WireText id;
    base::WireText receiptId;
    int32_t receiptPrizeIndex = 0;
    base::WireRecordArray<RewardDataDTO> rewards;
    base::WireRecordArray<RewardDataDTO> bonusRewards;
    base::WireText receivedAt;
    base::WireText claimedAt;

    BASE_WIRE(WebStoreClaimedPurchaseDTO, ProfileResponse, ReceiveOnly, (),
              (id, receiptId, receiptPrizeIndex, rewards, bonusRewards, receivedAt, claimedAt))
};
PITLUNE_REPLY_TYPE(WebStoreClaimedPurchaseDTO);

class WebStoreFetchUnclaimedPurchasesResponse : public QuarnResponse {
public:
    // Each element derives ProfileResponse, so the array nests whole replies although the class
    // around it is a plain QuarnResponse.
    base::WireRecordArray<WebStoreUnclaimedPurchaseDTO> prizes;
    // One reply holds a page and not necessarily the whole list. The token is a WireText, which
    // can be without a value, so test for that before using it to ask for more.
    base::WireText nextPageToken;

    BASE_WIRE(WebStoreFetchUnclaimedPurchasesResponse, QuarnResponse, ReceiveOnly, (), (prizes, nextPageToken))
};
PITLUNE_REPLY_TYPE(WebStoreFetchUnclaimedPurchasesResponse);

// Has the same shape as the unclaimed page and differs only in the element type, so code shared by
// the two has to be a template or work on the common fields.
class WebStoreFetchClaimedPurchasesResponse : public QuarnResponse {
public:
    base::WireRecordArray<WebStoreClaimedPurchaseDTO> prizes;
    base::WireText nextPageToken;

    BASE_WIRE(WebStoreFetchClaimedPurchasesResponse, QuarnResponse, ReceiveOnly, (), (prizes, nextPageToken))
};
PITLUNE_REPLY_TYPE(WebStoreFetchClaimedPurchasesResponse);

// Names the card, power-up and crate views but none for receipts, legacy points or objectives. To
// add such a part, four things must change together: the interface in the base list, the member,
// the view macro and the name in the wire list.
class WebStoreClaimPurchaseResponse : public ProfileResponse,
                                      public ICardRecordsResponse,
                                      public IPowerUpEffectsResponse,
                                      public ICrateRecordsResponse {
public:
    bool hasUnclaimedPrizes = false;
    base::WireRecordArray<RewardDataDTO> rewards;
    base::WireRecordArray<CrateRewardsDataDTO> crateRewards;
    base::WireRecordArray<CardRecordDTO> cardRecords;
    base::WireRecordArray<PowerUpEffectDTO> powerUpEffects;
    base::WireRecordArray<CrateRecordDTO> crateRecords;
    // The claim reply carries a page token as well, next to hasUnclaimedPrizes, so a claim can
    // lead straight on to the remaining prizes.
    base::WireText nextPageToken;

    PITLUNE_CARD_RECORDS_VIEW
    PITLUNE_POWER_UPS_VIEW
    PITLUNE_CRATE_RECORDS_VIEW
    BASE_WIRE(WebStoreClaimPurchaseResponse, ProfileResponse, ReceiveOnly, (),
              (hasUnclaimedPrizes, rewards, crateRewards, cardRecords, powerUpEffects, crateRecords, nextPageToken))
};
PITLUNE_REPLY_TYPE(WebStoreClaimPurchaseResponse);

// The url is already authorised for the player: never logged.
class WebStorePreAuthUrlResponse : public QuarnResponse {
public:
    base::WireText url;

    BASE_WIRE(WebStorePreAuthUrlResponse, QuarnResponse, ReceiveOnly, (), (url))
};
PITLUNE_REPLY_TYPE(WebStorePreAuthUrlResponse);

// Its ten members come before its base's results on the wire.
class SeasonRefreshResponse : public SeasonScoreResponse,
                              public ICardRecordsResponse,
                              public IOfferReceiptsResponse,
                              public ICrateRecordsResponse,
                              public IPowerUpEffectsResponse,
                              public ILegacyPointsResponse {
public:
    std::shared_ptr<SeasonMilestoneDTO> milestone;
    // Has the same type as cardRecords but lies outside the card view. Mixing up the two arrays
    // would still compile, so check which one a handler means.
    base::WireRecordArray<CardRecordDTO> awardedCards;
    base::WireRecordArray<CrateRewardsDataDTO> crateRewards;
    // Empty is distinct from season 0, unlike the plain season numbers of the card records, which
    // start at 0.
    std::optional<int32_t> season;
    base::WireRecordArray<CardRecordDTO> cardRecords;
    std::shared_ptr<OfferReceiptDTO> offerReceipt;
    base::WireRecordArray<OfferReceiptDTO> offerReceipts;
    base::WireRecordArray<CrateRecordDTO> crateRecords;
    base::WireRecordArray<PowerUpEffectDTO> powerUpEffects;
    std::optional<int64_t> legacyPoints;

    PITLUNE_CARD_RECORDS_VIEW
    PITLUNE_OFFER_RECEIPTS_VIEW
    PITLUNE_CRATE_RECORDS_VIEW
    PITLUNE_POWER_UPS_VIEW
    PITLUNE_LEGACY_POINTS_VIEW
    BASE_WIRE(SeasonRefreshResponse, SeasonScoreResponse, ReceiveOnly, (),
              (milestone, awardedCards, crateRewards, season, cardRecords, offerReceipt, offerReceipts, crateRecords,
               powerUpEffects, legacyPoints))
};
PITLUNE_REPLY_TYPE(SeasonRefreshResponse);

// Names six capability interfaces, more than any other reply here, and needs one view macro for
// each. The prize definition, rewards, crate rewards and leaderboard have no view and remain for
// the league feature to read.
class WeeklyLeaguePrizeDetailsResponse : public ProfileResponse,
                                         public ICardRecordsResponse,
                                         public IOfferReceiptsResponse,
                                         public ICrateRecordsResponse,
                                         public IPowerUpEffectsResponse,
                                         public ILegacyPointsResponse,
                                         public Objectives::IObjectivesProgressUpdate {
public:
    std::shared_ptr<OfferReceiptDTO> offerReceipt;
    base::WireRecordArray<OfferReceiptDTO> offerReceipts;
    // Null until read, so check it before looking up what the division pays.
    std::shared_ptr<DivisionPrizeDataDTO> prizeDefinition;
    base::WireRecordArray<RewardDataDTO> rewards;
    base::WireRecordArray<CrateRewardsDataDTO> crateRewards;
    base::WireRecordArray<LeaderboardEntryDTO> leaderboardEntries;
    base::WireRecordArray<CardRecordDTO> cardRecords;
    base::WireRecordArray<CrateRecordDTO> crateRecords;
    base::WireRecordArray<PowerUpEffectDTO> powerUpEffects;
    std::optional<int64_t> legacyPoints;
    base::WireRecordArray<ProgressDTO> objectiveProgressUpdates;

    PITLUNE_CARD_RECORDS_VIEW
    PITLUNE_OFFER_RECEIPTS_VIEW
    PITLUNE_CRATE_RECORDS_VIEW
    PITLUNE_POWER_UPS_VIEW
    PITLUNE_LEGACY_POINTS_VIEW
    PITLUNE_OBJECTIVES_VIEW
    BASE_WIRE(WeeklyLeaguePrizeDetailsResponse, ProfileResponse, ReceiveOnly, (),
              (offerReceipt, offerReceipts, prizeDefinition, rewards, crateRewards, leaderboardEntries, cardRecords,
               crateRecords, powerUpEffects, legacyPoints, objectiveProgressUpdates))
};
PITLUNE_REPLY_TYPE(WeeklyLeaguePrizeDetailsResponse);

// A lookup reply: drivers and carparts hold card records but no card view is named, so they do not
// enter the shared card path. Their levels count from 0, as in each CardRecordDTO.
class HallOfFameResponse : public QuarnResponse {
public:
    base::WireRecordArray<CardRecordDTO> drivers;
    base::WireRecordArray<CardRecordDTO> carparts;
    base::WireRecordArray<MedalItemDTO> medals;

    BASE_WIRE(HallOfFameResponse, QuarnResponse, ReceiveOnly, (), (drivers, carparts, medals))
};
PITLUNE_REPLY_TYPE(HallOfFameResponse);

// Here sprintRaceAllEventPlayerData is one entry, where the sync state holds an array.
class SprintRaceClaimPrizeResponse : public ProfileResponse,
                                     public IOfferReceiptsResponse,
                                     public ICrateRecordsResponse,
                                     public IPowerUpEffectsResponse,
                                     public ILegacyPointsResponse,
                                     public Objectives::IObjectivesProgressUpdate {
public:
    std::shared_ptr<OfferReceiptDTO> offerReceipt;
    base::WireRecordArray<OfferReceiptDTO> offerReceipts;
    // The one prize this reply is about; sprintRacePendingEventPrizes below is an array of the
    // same record type.
    std::shared_ptr<SprintRacePendingPrizeDTO> prize;
    std::shared_ptr<SprintRacePrizeDefinitionDTO> prizeDefinition;
    base::WireRecordArray<RewardDataDTO> rewards;
    base::WireRecordArray<CrateRewardsDataDTO> crateRewards;
    // Not behind a card view: ICardRecordsResponse is missing from the base list, so the
    // sprint-race code has to apply these cards itself.
    base::WireRecordArray<CardRecordDTO> cardRecords;
    // Shares its element type with sprintRaceLeaderboardEntries below, so the compiler will not
    // notice if the two are swapped.
    base::WireRecordArray<SprintRaceLeaderboardEntryDTO> leaderboardEntries;
    // Has the same type as sprintRaceAllEventPlayerData, and both are pointers that may be null
    // independently of each other.
    std::shared_ptr<SprintRacePlayerDataDTO> sprintRacePlayerData;
    base::WireRecordArray<SprintRaceLeaderboardEntryDTO> sprintRaceLeaderboardEntries;
    std::shared_ptr<SprintRacePlayerDataDTO> sprintRaceAllEventPlayerData;
    base::WireRecordArray<SprintRacePendingPrizeDTO> sprintRacePendingEventPrizes;
    base::WireRecordArray<CrateRecordDTO> crateRecords;
    base::WireRecordArray<PowerUpEffectDTO> powerUpEffects;
    std::optional<int64_t> legacyPoints;
    base::WireRecordArray<ProgressDTO> objectiveProgressUpdates;

    PITLUNE_OFFER_RECEIPTS_VIEW
    PITLUNE_CRATE_RECORDS_VIEW
    PITLUNE_POWER_UPS_VIEW
    PITLUNE_LEGACY_POINTS_VIEW
    PITLUNE_OBJECTIVES_VIEW
    BASE_WIRE(SprintRaceClaimPrizeResponse, ProfileResponse, ReceiveOnly, (),
              (offerReceipt, offerReceipts, prize, prizeDefinition, rewards, crateRewards, cardRecords,
               leaderboardEntries, sprintRacePlayerData, sprintRaceLeaderboardEntries, sprintRaceAllEventPlayerData,
               sprintRacePendingEventPrizes, crateRecords, powerUpEffects, legacyPoints, objectiveProgressUpdates))
};
PITLUNE_REPLY_TYPE(SprintRaceClaimPrizeResponse);

// One ad reward per kind, with its progress and settings.
class RewardedAdInfoDTO : public QuarnResponse {
public:
    // The kinds are separate members and not a list, so a new kind needs a member here and its
    // name in the wire list. Each pointer can be null by itself: one kind may be present while the
    // other two are not.
    std::shared_ptr<AdRewardDTO> adRewardWTE;
    std::shared_ptr<AdRewardDTO> adRewardBoost;
    std::shared_ptr<AdRewardDTO> adRewardCrateTimeReduction;

    BASE_WIRE(RewardedAdInfoDTO, QuarnResponse, ReceiveOnly, (), (adRewardWTE, adRewardBoost, adRewardCrateTimeReduction))
};
PITLUNE_REPLY_TYPE(RewardedAdInfoDTO);

// Carries cardRecords without the card view.
class ClubTournamentClaimPrizeResponse : public ProfileResponse,
                                         public IOfferReceiptsResponse,
                                         public ICrateRecordsResponse,
                                         public IPowerUpEffectsResponse,
                                         public ILegacyPointsResponse {
public:
    std::shared_ptr<OfferReceiptDTO> offerReceipt;
    base::WireRecordArray<OfferReceiptDTO> offerReceipts;
    base::WireRecordArray<CrateRecordDTO> crateRecords;
    base::WireRecordArray<PowerUpEffectDTO> powerUpEffects;
    std::optional<int64_t> legacyPoints;
    // None of the fields from here down to prizeStatus has a view, so the tournament feature reads
    // them all from this class.
    std::shared_ptr<ClubTournamentMemberResultDTO> pendingUserResult;
    // The club, member and global boards each have their own entry type, so they cannot be swapped
    // by mistake, unlike the two sprint-race boards.
    base::WireRecordArray<ClubTournamentClubLeaderboardEntryDTO> clubLeaderboardEntries;
    base::WireRecordArray<ClubTournamentMemberLeaderboardEntryDTO> memberLeaderboardEntries;
    base::WireRecordArray<ClubTournamentGlobalLeaderboardEntryDTO> globalLeaderboardEntries;
    std::shared_ptr<ClubTournamentRankedGlobalLeaderboardEntryDTO> rankedGlobalLeaderboardEntry;
    std::shared_ptr<ClubTournamentDivisionPrizeDTO> prizeDefinition;
    base::WireRecordArray<RewardDataDTO> rewards;
    base::WireRecordArray<CrateRewardsDataDTO> crateRewards;
    base::WireRecordArray<CardRecordDTO> cardRecords;
    // The initial value is an ordinary status and not a marker for a missing one. Before the reply
    // is read it looks the same as a server answer of NotEnoughBothRep.
    ClubTournamentResultStatus prizeStatus = ClubTournamentResultStatus::NotEnoughBothRep;

    PITLUNE_OFFER_RECEIPTS_VIEW
    PITLUNE_CRATE_RECORDS_VIEW
    PITLUNE_POWER_UPS_VIEW
    PITLUNE_LEGACY_POINTS_VIEW
    BASE_WIRE(ClubTournamentClaimPrizeResponse, ProfileResponse, ReceiveOnly, (),
              (offerReceipt, offerReceipts, crateRecords, powerUpEffects, legacyPoints, pendingUserResult,
               clubLeaderboardEntries, memberLeaderboardEntries, globalLeaderboardEntries, rankedGlobalLeaderboardEntry,
               prizeDefinition, rewards, crateRewards, cardRecords, prizeStatus))
};
PITLUNE_REPLY_TYPE(ClubTournamentClaimPrizeResponse);

// Adds only the points, and those are behind a view, so a handler needs nothing from the concrete
// class beyond ProfileResponse.
class SetStatsResponse : public ProfileResponse, public ILegacyPointsResponse {
public:
    std::optional<int64_t> legacyPoints;

    PITLUNE_LEGACY_POINTS_VIEW
    BASE_WIRE(SetStatsResponse, ProfileResponse, ReceiveOnly, (), (legacyPoints))
};
PITLUNE_REPLY_TYPE(SetStatsResponse);

// Success is 0 and Fail is the only negative member, so test for failure by comparing with
// Success: a check for status < 0 would miss IncorrectLength (1) and ProfanityFailure (2).
enum class ChangeNameStatus : int32_t { Fail = -1, Success = 0, IncorrectLength = 1, ProfanityFailure = 2 };
// Repeats each member by name because the macro cannot find them itself; a new status has to be
// added here as well as in the enum.
BASE_WIRE_ENUM(ChangeNameStatus, Fail, Success, IncorrectLength, ProfanityFailure)

class PlayerNameChangeValidationResponse : public QuarnResponse {
public:
    int32_t fee = 0;  // the hard-currency price of the change
    // Reads Success before anything has been filled in, so it means something only once the reply
    // has been received and read.
    ChangeNameStatus status = ChangeNameStatus::Success;

    BASE_WIRE(PlayerNameChangeValidationResponse, QuarnResponse, ReceiveOnly, (), (fee, status))
};
PITLUNE_REPLY_TYPE(PlayerNameChangeValidationResponse);

// Carries no fee: the price is a field of the validation reply alone, so a caller that still needs
// it after the change must have kept it. The class derives QuarnResponse, so it has no profile
// part either.
class PlayerNameChangeResponse : public QuarnResponse {
public:
    ChangeNameStatus status = ChangeNameStatus::Success;

    BASE_WIRE(PlayerNameChangeResponse, QuarnResponse, ReceiveOnly, (), (status))
};
PITLUNE_REPLY_TYPE(PlayerNameChangeResponse);

class PlayerStatsResponse : public QuarnResponse {
public:
    // Null until read; test it before showing any statistic.
    std::shared_ptr<PlayerStatsDTO> stats;

    BASE_WIRE(PlayerStatsResponse, QuarnResponse, ReceiveOnly, (), (stats))
};
PITLUNE_REPLY_TYPE(PlayerStatsResponse);

class DebugObjectivePlayerDataDTO {
public:
    // Held as base::Guid, where CollectionPlayerDataDTO keeps its quarnId as text, so the two need
    // a conversion before they can be compared.
    base::Guid quarnId;
    base::Guid campaignId;
    int64_t totalObjectivePoints = 0;
    bool campaignCompleted = false;
    // A 64-bit number, while the series fields of the card records have 32 bits; converting
    // between them narrows the value.
    int64_t registeredSeries = 0;

    BASE_WIRE(DebugObjectivePlayerDataDTO, void, ReceiveOnly,
              (quarnId, campaignId, totalObjectivePoints, campaignCompleted, registeredSeries), ())
};

// Returns the campaign with no view behind it, so the caller of the debug command has to put it in
// place itself.
class DebugModifyEventResponse : public QuarnResponse {
public:
    std::shared_ptr<ObjectiveCampaignDTO> campaign;

    BASE_WIRE(DebugModifyEventResponse, QuarnResponse, ReceiveOnly, (), (campaign))
};
PITLUNE_REPLY_TYPE(DebugModifyEventResponse);

class DebugProgressObjectiveResponse : public QuarnResponse {
public:
    // One ProgressDTO under its own name, not the objectiveProgressUpdates array, and the class
    // does not derive IObjectivesProgressUpdate. The progress therefore does not reach listeners
    // by way of the objectives view.
    std::shared_ptr<ProgressDTO> objectiveProgress;

    BASE_WIRE(DebugProgressObjectiveResponse, QuarnResponse, ReceiveOnly, (), (objectiveProgress))
};
PITLUNE_REPLY_TYPE(DebugProgressObjectiveResponse);

class DebugSetObjectivePointsResponse : public QuarnResponse {
public:
    // Points to a nested record and not to a reply, so success or failure has to be taken from the
    // QuarnResponse part, and the pointer checked for null.
    std::shared_ptr<DebugObjectivePlayerDataDTO> objectivePlayerData;

    BASE_WIRE(DebugSetObjectivePointsResponse, QuarnResponse, ReceiveOnly, (), (objectivePlayerData))
};
PITLUNE_REPLY_TYPE(DebugSetObjectivePointsResponse);

}  // namespace pitlune

// The pass replies, in the pass records' namespace.
namespace QZ::PitPass {

using pitlune::CardRecordDTO;
using pitlune::CrateRecordDTO;
using pitlune::CrateRewardsDataDTO;
using pitlune::ICrateRecordsResponse;
using pitlune::ILegacyPointsResponse;
using pitlune::IOfferReceiptsResponse;
using pitlune::IPowerUpEffectsResponse;
using pitlune::OfferReceiptDTO;
using pitlune::PowerUpEffectDTO;
using pitlune::ProfileResponse;
using pitlune::ProgressDTO;
using pitlune::UnlockedLiveryDTO;

// Carries cardRecords without the card view: the pit-pass feature applies them.
class ClaimPitPassPrizeResponse : public ProfileResponse,
                                  public IOfferReceiptsResponse,
                                  public IPowerUpEffectsResponse,
                                  public ICrateRecordsResponse,
                                  public ILegacyPointsResponse,
                                  public Objectives::IObjectivesProgressUpdate {
public:
    std::shared_ptr<OfferReceiptDTO> offerReceipt;
    base::WireRecordArray<OfferReceiptDTO> offerReceipts;
    // The same record type that EndEasyRaceResponse carries, again without a view, so both
    // handlers have to pass it to the pit-pass state themselves.
    std::shared_ptr<PitPassPlayerDataDTO> pitPassPlayerData;
    base::WireRecordArray<RewardDataDTO> rewards;
    base::WireRecordArray<CrateRewardsDataDTO> crateRewards;
    base::WireRecordArray<CardRecordDTO> cardRecords;
    // No view covers liveries, so these unlocks are lost unless the handler of this reply takes
    // them over.
    base::WireRecordArray<UnlockedLiveryDTO> unlockedLiveries;
    base::WireRecordArray<PowerUpEffectDTO> powerUpEffects;
    base::WireRecordArray<CrateRecordDTO> crateRecords;
    std::optional<int64_t> legacyPoints;
    base::WireRecordArray<ProgressDTO> objectiveProgressUpdates;

    PITLUNE_OFFER_RECEIPTS_VIEW
    PITLUNE_POWER_UPS_VIEW
    PITLUNE_CRATE_RECORDS_VIEW
    PITLUNE_LEGACY_POINTS_VIEW
    PITLUNE_OBJECTIVES_VIEW
    BASE_WIRE(ClaimPitPassPrizeResponse, ProfileResponse, ReceiveOnly, (),
              (offerReceipt, offerReceipts, pitPassPlayerData, rewards, crateRewards, cardRecords, unlockedLiveries,
               powerUpEffects, crateRecords, legacyPoints, objectiveProgressUpdates))
};
PITLUNE_REPLY_TYPE(ClaimPitPassPrizeResponse);

// All three fields are behind views, and unlike the claim reply there is no list of rewards, no
// receipt and no pass data, so the class gives a handler nothing extra to apply.
class FinishPitPassResponse : public ProfileResponse,
                              public ICrateRecordsResponse,
                              public IPowerUpEffectsResponse,
                              public ILegacyPointsResponse {
public:
    base::WireRecordArray<CrateRecordDTO> crateRecords;
    base::WireRecordArray<PowerUpEffectDTO> powerUpEffects;
    std::optional<int64_t> legacyPoints;

    PITLUNE_CRATE_RECORDS_VIEW
    PITLUNE_POWER_UPS_VIEW
    PITLUNE_LEGACY_POINTS_VIEW
    BASE_WIRE(FinishPitPassResponse, ProfileResponse, ReceiveOnly, (), (crateRecords, powerUpEffects, legacyPoints))
};
PITLUNE_REPLY_TYPE(FinishPitPassResponse);

class QueueUpCrateResponse : public ProfileResponse {
public:
    // A single record under a singular name, which the crate view macro could not bind to; the
    // caller has to merge it into the stored crates.
    std::shared_ptr<CrateRecordDTO> crateRecord;

    BASE_WIRE(QueueUpCrateResponse, ProfileResponse, ReceiveOnly, (), (crateRecord))
};
PITLUNE_REPLY_TYPE(QueueUpCrateResponse);

class DequeueCrateResponse : public ProfileResponse {
public:
    // Has the name that the crate view uses, but the class does not derive ICrateRecordsResponse.
    // The name alone does not make the shared path pick the records up, so the caller applies
    // them.
    base::WireRecordArray<CrateRecordDTO> crateRecords;

    BASE_WIRE(DequeueCrateResponse, ProfileResponse, ReceiveOnly, (), (crateRecords))
};
PITLUNE_REPLY_TYPE(DequeueCrateResponse);

}  // namespace QZ::PitPass

namespace pitlune {
using QZ::PitPass::ClaimPitPassPrizeResponse;
using QZ::PitPass::DequeueCrateResponse;
using QZ::PitPass::FinishPitPassResponse;
using QZ::PitPass::QueueUpCrateResponse;
}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in CatalogueRepliesWire.cpp,
// and the tests' helpers in CatalogueRepliesWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_CATALOGUE_REPLIES \
    pitlune::FTUEProgressDTO, \
    pitlune::FTUEResponse, \
    pitlune::EndEasyRaceResponse, \
    pitlune::UpgradeCardResponse, \
    pitlune::PowerLevelResponse, \
    pitlune::TradeInOptionsResponse, \
    pitlune::TradeAssetResponse, \
    pitlune::OpenCrateResponse, \
    QZ::PitPass::DequeueCrateResponse, \
    QZ::PitPass::QueueUpCrateResponse, \
    pitlune::TriggerOfferResponse, \
    pitlune::SpinGameResponse, \
    pitlune::PurchaseGoldSpinTicketResponse, \
    pitlune::WebStoreCheckForUnclaimedPurchasesResponse, \
    pitlune::WebStoreUnclaimedPurchaseDTO, \
    pitlune::WebStoreClaimedPurchaseDTO, \
    pitlune::WebStoreFetchUnclaimedPurchasesResponse, \
    pitlune::WebStoreFetchClaimedPurchasesResponse, \
    pitlune::WebStoreClaimPurchaseResponse, \
    pitlune::WebStorePreAuthUrlResponse, \
    pitlune::SeasonRefreshResponse, \
    pitlune::WeeklyLeaguePrizeDetailsResponse, \
    pitlune::HallOfFameResponse, \
    pitlune::SprintRaceClaimPrizeResponse, \
    QZ::PitPass::ClaimPitPassPrizeResponse, \
    QZ::PitPass::FinishPitPassResponse, \
    pitlune::RewardedAdInfoDTO, \
    pitlune::ClubTournamentClaimPrizeResponse, \
    pitlune::SetStatsResponse, \
    pitlune::PlayerNameChangeValidationResponse, \
    pitlune::PlayerNameChangeResponse, \
    pitlune::PlayerStatsResponse, \
    pitlune::DebugObjectivePlayerDataDTO, \
    pitlune::DebugModifyEventResponse, \
    pitlune::DebugProgressObjectiveResponse, \
    pitlune::DebugSetObjectivePointsResponse
// The list above names each class here that has a BASE_WIRE, the pit-pass ones by their
// QZ::PitPass names. A new record must join it, with a comma and a backslash after the entry
// before it. ChangeNameStatus stays out because it is an enum with its own macro and not a record.
BASE_WIRE_EXTERN(PITLUNE_WIRE_CATALOGUE_REPLIES)

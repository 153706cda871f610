/*
 * Gives each claim reply a typed record that can be read in two ways: by its public fields, or
 * through the update interfaces it derives from. A reply extends ProfileResponse and adds an
 * interface for a kind of update that shared handling can pick up, such as card records or
 * objective progress. The view macros in the class body go with those interfaces and work on the
 * fields. BASE_WIRE then names the base record and the fields, and PITLUNE_REPLY_TYPE follows the
 * finished class. The ad-reward records are plain parts nested inside replies.
 */
#pragma once
// Claim replies (ads, collection milestones, first-run crate, offers, rating and sign-in
// rewards, season clean-up, championship-points purchases) and the ad-reward records.
// All receive-only.

#include "wire/core/messages/CardMessages.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/ReplyTypes.h"

namespace pitlune {

class AdRewardProgressDTO {
public:
    int32_t numAdsWatched = 0;
    // The void stands where a reply names ProfileResponse: this record has no base record. The
    // last list holds the field names in declaration order; the macro can know a field only by its
    // name here, so a new field has to be added to the list as well.
    BASE_WIRE(AdRewardProgressDTO, void, ReceiveOnly, (), (numAdsWatched))
};

// Reached by pointer from AdRewardConfigDTO, so a configuration may come without one. The reward
// list starts empty and the time reduction starts at 0, and a plain integer cannot tell a 0 that
// was sent from one that was never set.
class AdRewardGameConfigDTO {
public:
    base::WireRecordArray<RewardDataDTO> stageRewards;
    int32_t crateTimeReduction = 0;
    BASE_WIRE(AdRewardGameConfigDTO, void, ReceiveOnly, (), (stageRewards, crateTimeReduction))
};

class AdRewardConfigDTO {
public:
    int32_t cooldown = 0;
    int32_t capPeriod = 0;
    int32_t cap = 0;
    bool midnightReset = false;
    // Null until a value is read, unlike the plain limits above, which start at 0 or false.
    std::shared_ptr<AdRewardGameConfigDTO> gameConfig;
    BASE_WIRE(AdRewardConfigDTO, void, ReceiveOnly, (), (cooldown, capPeriod, cap, midnightReset, gameConfig))
};

// Pairs the changing count with the limits it is measured against. Both are pointers and start
// null, so test each step on the way down: reading crateTimeReduction from a
// ClaimAdCrateTimerResponse passes adRewardCrateTimeReduction, adRewardConfig and gameConfig,
// three pointers that may each be null.
class AdRewardDTO {
public:
    std::shared_ptr<AdRewardProgressDTO> adRewardProgress;
    std::shared_ptr<AdRewardConfigDTO> adRewardConfig;
    BASE_WIRE(AdRewardDTO, void, ReceiveOnly, (), (adRewardProgress, adRewardConfig))
};

class ClaimAdBoostResponse : public ProfileResponse,
                             public ICardRecordsResponse,
                             public ILegacyPointsResponse,
                             public Objectives::IObjectivesProgressUpdate {
public:
    std::shared_ptr<AdRewardDTO> adRewardBoost;
    std::shared_ptr<RewardDataDTO> reward;
    base::WireRecordArray<CardRecordDTO> cardRecords;
    // Optional, so a reply without legacy points stays distinct from one that carries 0.
    std::optional<int64_t> legacyPoints;
    base::WireRecordArray<ProgressDTO> objectiveProgressUpdates;

    // One view macro for each update interface in the base list. The macros take no arguments, so
    // they depend on fixed field names: cardRecords, legacyPoints and objectiveProgressUpdates are
    // spelled the same in the other replies that use these views. Renaming a field in one reply
    // breaks that match.
    PITLUNE_CARD_RECORDS_VIEW
    PITLUNE_LEGACY_POINTS_VIEW
    PITLUNE_OBJECTIVES_VIEW

    BASE_WIRE(ClaimAdBoostResponse, ProfileResponse, ReceiveOnly, (),
              (adRewardBoost, reward, cardRecords, legacyPoints, objectiveProgressUpdates))
};
PITLUNE_REPLY_TYPE(ClaimAdBoostResponse);

// Only objective progress is offered through an interface. The crate data is not, as the class
// does not derive from ICrateRecordsResponse, so code that looks for that interface passes this
// reply by and the crates have to be read from the fields of the concrete type.
class ClaimAdCrateTimerResponse : public ProfileResponse, public Objectives::IObjectivesProgressUpdate {
public:
    std::shared_ptr<AdRewardDTO> adRewardCrateTimeReduction;
    std::shared_ptr<CrateRecordDTO> crateRecord;
    // Named crates, not crateRecords as in the replies that use the crate view.
    base::WireRecordArray<CrateRecordDTO> crates;
    base::WireRecordArray<ProgressDTO> objectiveProgressUpdates;

    PITLUNE_OBJECTIVES_VIEW

    BASE_WIRE(ClaimAdCrateTimerResponse, ProfileResponse, ReceiveOnly, (),
              (adRewardCrateTimeReduction, crateRecord, crates, objectiveProgressUpdates))
};
PITLUNE_REPLY_TYPE(ClaimAdCrateTimerResponse);

class ClaimAdWTEResponse : public ProfileResponse,
                           public ICardRecordsResponse,
                           public IOfferReceiptsResponse,
                           public ICrateRecordsResponse,
                           public IPowerUpEffectsResponse,
                           public ILegacyPointsResponse,
                           public Objectives::IObjectivesProgressUpdate {
public:
    std::shared_ptr<AdRewardDTO> adRewardWTE;
    std::shared_ptr<RewardDataDTO> reward;
    // A flat list of RewardDataDTO, as in the first-run crate and social login replies. The
    // milestone and offer replies use the same field name for CrateRewardsDataDTO elements, so
    // code written for one kind does not fit the other.
    base::WireRecordArray<RewardDataDTO> crateRewards;
    base::WireRecordArray<CardRecordDTO> cardRecords;
    // The single receipt and the list below are separate fields, and the replies with the offer
    // receipts view declare both. Either can be absent: the pointer starts null, the list empty.
    std::shared_ptr<OfferReceiptDTO> offerReceipt;
    base::WireRecordArray<OfferReceiptDTO> offerReceipts;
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

    BASE_WIRE(ClaimAdWTEResponse, ProfileResponse, ReceiveOnly, (),
              (adRewardWTE, reward, crateRewards, cardRecords, offerReceipt, offerReceipts, crateRecords,
               powerUpEffects, legacyPoints, objectiveProgressUpdates))
};
PITLUNE_REPLY_TYPE(ClaimAdWTEResponse);

// Card records are applied by the claim's own callback, so this reply offers no card view.
class ClaimCollectionMilestonePrizeResponse : public ProfileResponse,
                                              public IOfferReceiptsResponse,
                                              public IPowerUpEffectsResponse,
                                              public ILegacyPointsResponse,
                                              public ICrateRecordsResponse,
                                              public Objectives::IObjectivesProgressUpdate {
public:
    std::shared_ptr<OfferReceiptDTO> offerReceipt;
    base::WireRecordArray<OfferReceiptDTO> offerReceipts;
    // This and unlockedLiveries belong to no interface in the base list, so they are reachable
    // only through the concrete reply type.
    std::shared_ptr<CollectionPlayerDataDTO> collectionPlayerData;
    base::WireRecordArray<RewardDataDTO> rewards;
    base::WireRecordArray<CrateRewardsDataDTO> crateRewards;
    base::WireRecordArray<CardRecordDTO> cardRecords;
    base::WireRecordArray<UnlockedLiveryDTO> unlockedLiveries;
    base::WireRecordArray<PowerUpEffectDTO> powerUpEffects;
    std::optional<int64_t> legacyPoints;
    base::WireRecordArray<CrateRecordDTO> crateRecords;
    base::WireRecordArray<ProgressDTO> objectiveProgressUpdates;

    PITLUNE_OFFER_RECEIPTS_VIEW
    PITLUNE_POWER_UPS_VIEW
    PITLUNE_LEGACY_POINTS_VIEW
    PITLUNE_CRATE_RECORDS_VIEW
    PITLUNE_OBJECTIVES_VIEW

    BASE_WIRE(ClaimCollectionMilestonePrizeResponse, ProfileResponse, ReceiveOnly, (),
              (offerReceipt, offerReceipts, collectionPlayerData, rewards, crateRewards, cardRecords, unlockedLiveries,
               powerUpEffects, legacyPoints, crateRecords, objectiveProgressUpdates))
};
PITLUNE_REPLY_TYPE(ClaimCollectionMilestonePrizeResponse);

// Offers card records as its only update view; crateRewards is left to code that knows this type.
class ClaimFTUECrateResponse : public ProfileResponse, public ICardRecordsResponse {
public:
    base::WireRecordArray<RewardDataDTO> crateRewards;
    base::WireRecordArray<CardRecordDTO> cardRecords;

    PITLUNE_CARD_RECORDS_VIEW

    BASE_WIRE(ClaimFTUECrateResponse, ProfileResponse, ReceiveOnly, (), (crateRewards, cardRecords))
};
PITLUNE_REPLY_TYPE(ClaimFTUECrateResponse);

class ClaimOfferResponse : public ProfileResponse,
                           public ICardRecordsResponse,
                           public IOfferReceiptsResponse,
                           public ICrateRecordsResponse,
                           public IPowerUpEffectsResponse,
                           public ILegacyPointsResponse,
                           public Objectives::IObjectivesProgressUpdate {
public:
    std::shared_ptr<OfferReceiptDTO> offerReceipt;
    base::WireRecordArray<OfferReceiptDTO> offerReceipts;
    base::WireRecordArray<RewardDataDTO> rewards;
    base::WireRecordArray<CrateRewardsDataDTO> crateRewards;
    base::WireRecordArray<CardRecordDTO> cardRecords;
    // Optional for the same reason as legacyPoints: no value and 0 are different answers. Neither
    // this nor spinnerInfo has a view, so the claim's own handling has to read them.
    std::optional<int64_t> hardCurrencyIncreasedChance;
    std::shared_ptr<SpinnerInfoDTO> spinnerInfo;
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

    BASE_WIRE(ClaimOfferResponse, ProfileResponse, ReceiveOnly, (),
              (offerReceipt, offerReceipts, rewards, crateRewards, cardRecords, hardCurrencyIncreasedChance,
               spinnerInfo, crateRecords, powerUpEffects, legacyPoints, objectiveProgressUpdates))
};
PITLUNE_REPLY_TYPE(ClaimOfferResponse);

// Has no reward field of its own: beyond what ProfileResponse brings, it adds only objective
// progress.
class ClaimRatingRewardResponse : public ProfileResponse, public Objectives::IObjectivesProgressUpdate {
public:
    base::WireRecordArray<ProgressDTO> objectiveProgressUpdates;

    PITLUNE_OBJECTIVES_VIEW

    BASE_WIRE(ClaimRatingRewardResponse, ProfileResponse, ReceiveOnly, (), (objectiveProgressUpdates))
};
PITLUNE_REPLY_TYPE(ClaimRatingRewardResponse);

class ClaimSocialLoginRewardResponse : public ProfileResponse,
                                       public IOfferReceiptsResponse,
                                       public ICardRecordsResponse,
                                       public ICrateRecordsResponse,
                                       public IPowerUpEffectsResponse,
                                       public ILegacyPointsResponse,
                                       public Objectives::IObjectivesProgressUpdate {
public:
    std::shared_ptr<OfferReceiptDTO> offerReceipt;
    base::WireRecordArray<OfferReceiptDTO> offerReceipts;
    std::shared_ptr<RewardDataDTO> reward;
    base::WireRecordArray<RewardDataDTO> crateRewards;
    base::WireRecordArray<CardRecordDTO> cardRecords;
    base::WireRecordArray<CrateRecordDTO> crateRecords;
    base::WireRecordArray<PowerUpEffectDTO> powerUpEffects;
    std::optional<int64_t> legacyPoints;
    base::WireRecordArray<ProgressDTO> objectiveProgressUpdates;

    PITLUNE_OFFER_RECEIPTS_VIEW
    PITLUNE_CARD_RECORDS_VIEW
    PITLUNE_CRATE_RECORDS_VIEW
    PITLUNE_POWER_UPS_VIEW
    PITLUNE_LEGACY_POINTS_VIEW
    PITLUNE_OBJECTIVES_VIEW

    BASE_WIRE(ClaimSocialLoginRewardResponse, ProfileResponse, ReceiveOnly, (),
              (offerReceipt, offerReceipts, reward, crateRewards, cardRecords, crateRecords, powerUpEffects,
               legacyPoints, objectiveProgressUpdates))
};
PITLUNE_REPLY_TYPE(ClaimSocialLoginRewardResponse);

// Its four own fields pair one to one with the four update interfaces. It has no objective
// progress, so it does not derive from IObjectivesProgressUpdate.
class CleanUpSeasonResponse : public ProfileResponse,
                              public ICardRecordsResponse,
                              public ICrateRecordsResponse,
                              public IPowerUpEffectsResponse,
                              public ILegacyPointsResponse {
public:
    base::WireRecordArray<CardRecordDTO> cardRecords;
    base::WireRecordArray<CrateRecordDTO> crateRecords;
    base::WireRecordArray<PowerUpEffectDTO> powerUpEffects;
    std::optional<int64_t> legacyPoints;

    PITLUNE_CARD_RECORDS_VIEW
    PITLUNE_CRATE_RECORDS_VIEW
    PITLUNE_POWER_UPS_VIEW
    PITLUNE_LEGACY_POINTS_VIEW

    BASE_WIRE(CleanUpSeasonResponse, ProfileResponse, ReceiveOnly, (),
              (cardRecords, crateRecords, powerUpEffects, legacyPoints))
};
PITLUNE_REPLY_TYPE(CleanUpSeasonResponse);

// Uses ICardRecordResponse, the singular interface, which is a different type from the
// ICardRecordsResponse of the other replies: one card behind a pointer instead of a list.
class CCPurchaseResponse : public ProfileResponse, public ICardRecordResponse {
public:
    std::shared_ptr<CardRecordDTO> cardRecord;

    // Written by hand, where the list interfaces use a macro. It returns a reference to the
    // member, valid only while the reply lives; copy the shared_ptr to keep the card longer. The
    // pointer is null when no card was set.
    const std::shared_ptr<CardRecordDTO>& CardRecord() const override { return cardRecord; }

    BASE_WIRE(CCPurchaseResponse, ProfileResponse, ReceiveOnly, (), (cardRecord))
};
PITLUNE_REPLY_TYPE(CCPurchaseResponse);

// Brings the bare count without an AdRewardConfigDTO, so limits have to come from an earlier
// AdRewardDTO. The count record itself does not say which ad reward it belongs to.
class AdRefreshResponse : public ProfileResponse {
public:
    std::shared_ptr<AdRewardProgressDTO> adRewardProgress;
    BASE_WIRE(AdRefreshResponse, ProfileResponse, ReceiveOnly, (), (adRewardProgress))
};
PITLUNE_REPLY_TYPE(AdRefreshResponse);

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in ClaimMessagesWire.cpp,
// and the tests' helpers in ClaimMessagesWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_CLAIM_MESSAGES \
    pitlune::AdRewardProgressDTO, \
    pitlune::AdRewardGameConfigDTO, \
    pitlune::AdRewardConfigDTO, \
    pitlune::AdRewardDTO, \
    pitlune::ClaimAdBoostResponse, \
    pitlune::ClaimAdCrateTimerResponse, \
    pitlune::ClaimAdWTEResponse, \
    pitlune::ClaimCollectionMilestonePrizeResponse, \
    pitlune::ClaimFTUECrateResponse, \
    pitlune::ClaimOfferResponse, \
    pitlune::ClaimRatingRewardResponse, \
    pitlune::ClaimSocialLoginRewardResponse, \
    pitlune::CleanUpSeasonResponse, \
    pitlune::CCPurchaseResponse, \
    pitlune::AdRefreshResponse
// Stands after the namespace is closed, which is why the list spells out pitlune:: for each type,
// and after the classes, so the types are complete here. The list covers the four ad-reward
// records and the eleven replies; a record added above needs an entry too.
BASE_WIRE_EXTERN(PITLUNE_WIRE_CLAIM_MESSAGES)

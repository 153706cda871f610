/*
 * Holds the whole result of one full sync, filled from a single JSON reply and then read member by
 * member. A few values can also be read through small response interfaces, so code that needs only
 * the free-crate time, the crate time reduction, the profile frame or the legacy points can work
 * on the interface instead of this class. The member names stand twice, as declarations and in the
 * BASE_WIRE list, and the two must be changed together. The record carries data only: it checks
 * nothing and applies nothing itself.
 */
#pragma once
// The reply of the full sync: the player's profile and the server-side state of nearly every
// feature in one object. The sync manager hands each member to the manager that owns it.
// Only read.

#include "base/DateTime.h"
#include "wire/core/messages/CardMessages.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/CardCatalogueRecords.h"
#include "wire/core/messages/ClubTournamentRecords.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/FeatureRaceMessages.h"
#include "wire/core/messages/LiveryRecords.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/PitPassRecords.h"
#include "wire/core/messages/RaceWeekendMessages.h"
#include "wire/core/messages/RemoteConfigDTO.h"
#include "wire/core/messages/ResponseInterfaces.h"
#include "wire/core/messages/SeasonRecords.h"
#include "wire/core/messages/SprintRaceRecords.h"
#include "wire/core/messages/StatBonusRecords.h"
#include "wire/core/messages/SyncClubRecords.h"
#include "wire/core/messages/TrackDataDTO.h"
#include "wire/core/messages/ReplyTypes.h"

#include <memory>
#include <optional>

namespace pitlune {

// Being ReceiveOnly, the record has no written form: the tests pin that writing such a record
// gives empty text, so it can't be used to store a sync result. A new member needs its name in
// BASE_WIRE as well, or no key of the reply reaches it.
class SyncResponse : public ProfileResponse,
                     public IFreeCrateClaimTimeResponse,
                     public ICrateTimeReductionResponse,
                     public IProfileFrameResponse,
                     public ILegacyPointsResponse {
public:
    // Stays null when the reply omits the key or sends null. The same goes for the other
    // shared_ptr members, so test each one before dereferencing it.
    std::shared_ptr<CardDeckDTO> deck;
    // An optional array of shared records with three distinct states: absent, present but empty,
    // and filled. A null entry in the JSON stays in the array as a null pointer, so test the array
    // first and then each entry.
    base::WireRecordArray<CrateRecordDTO> crates;
    std::shared_ptr<LiveryInfoDTO> liveryInfo;
    std::shared_ptr<RemoteConfigDTO> configVars;
    base::WireRecordArray<OfferDTO> offers;
    base::WireRecordArray<OfferReceiptDTO> offerReceipts;
    std::shared_ptr<PitPassSyncResponse> pitPass;
    int32_t sprintRacesUnlocked = 0;  // unlocked when above 0
    std::shared_ptr<SprintRaceInfoDTO> sprintRaceInfo;
    std::shared_ptr<CollectionPlayerDataDTO> collectionMilestonePlayerData;
    std::shared_ptr<FTUEProgressDTO> ftueProgress;
    std::shared_ptr<QZ::Clubs::ClubsConfigObject> clubsConfig;
    std::shared_ptr<QZ::Clubs::QZClub> club;
    bool chatAvailable = false;
    // Keeps 0 when the reply says nothing, which can't be told apart from a sent 0.
    int32_t maxMessageLength = 0;
    std::shared_ptr<Quarn::Clubs::Chat::DTOs::ClubChatPlayerDataObject> clubChatPlayerData;
    base::WireRecordArray<RaceWeekendDTO> gpEvents;
    base::WireRecordArray<RaceWeekendPlayerDataDTO> gpEventPlayerDataArray;
    std::shared_ptr<SeasonDTO> currentSeason;
    std::shared_ptr<SeasonDTO> nextSeason;
    // Not optional, so a missing key leaves a default DateTime here, unlike
    // crateTimeReductionExpiry, which can say that there is no date.
    base::DateTime tradeInResetTime;
    base::WireRecordArray<WeeklyLeaguePlayerDataDTO> allEventPlayerData;
    std::shared_ptr<WeeklyLeaguePlayerDataDTO> weeklyEventPlayerData;
    std::shared_ptr<WeeklyLeagueDTO> weeklyEvent;
    base::WireRecordArray<WeeklyLeaguePendingPrizeDTO> pendingEventPrizes;
    std::shared_ptr<RewardedAdInfoDTO> rewardedAd;
    base::WireRecordArray<PowerUpEffectDTO> powerUpEffects;
    std::shared_ptr<SpinnerInfoDTO> spinnerInfo;
    std::shared_ptr<ClubTournamentInfoDTO> clubTournamentInfo;  // taken only when present
    std::shared_ptr<GrandSlamInfoDTO> grandSlamInfo;
    std::shared_ptr<FeatureRacesDTO> featureRaces;
    base::WireRecordArray<MedalItemDTO> medals;
    base::WireArray<base::WireText> pastThreeEventIds;
    base::WireArray<base::WireText> pastThreeEventThemes;
    std::shared_ptr<DevadDTO> devad;  // taken only when present
    base::DateTime freeCrateClaimTime;
    std::shared_ptr<ObjectiveSyncDTO> objectivesSync;
    int32_t crateTimeReduction = 0;
    // Without a value there is no expiry to apply; test it before use, also when it comes through
    // CrateTimeReductionExpiry().
    std::optional<base::DateTime> crateTimeReductionExpiry;
    base::WireText profileFrame;
    // No value and 0 are different answers here, unlike in the plain integer members.
    std::optional<int64_t> legacyPoints;
    int32_t winsRemainingToUnlockLegendaryDrivers = 0;

    base::DateTime FreeCrateClaimTime() const override { return freeCrateClaimTime; }
    int32_t CrateTimeReduction() const override { return crateTimeReduction; }
    std::optional<base::DateTime> CrateTimeReductionExpiry() const override { return crateTimeReductionExpiry; }
    // Returns a reference into this object, so it must not outlive the response; the text itself
    // may be absent.
    const base::WireText& ProfileFrame() const override { return profileFrame; }
    PITLUNE_LEGACY_POINTS_VIEW

    BASE_WIRE(SyncResponse, ProfileResponse, ReceiveOnly, (),
              (deck, crates, liveryInfo, configVars, offers, offerReceipts, pitPass, sprintRacesUnlocked,
               sprintRaceInfo, collectionMilestonePlayerData, ftueProgress, clubsConfig, club, chatAvailable,
               maxMessageLength, clubChatPlayerData, gpEvents, gpEventPlayerDataArray, currentSeason, nextSeason,
               tradeInResetTime, allEventPlayerData, weeklyEventPlayerData, weeklyEvent, pendingEventPrizes,
               rewardedAd, powerUpEffects, spinnerInfo, clubTournamentInfo, grandSlamInfo, featureRaces, medals,
               pastThreeEventIds, pastThreeEventThemes, devad, freeCrateClaimTime, objectivesSync, crateTimeReduction,
               crateTimeReductionExpiry, profileFrame, legacyPoints, winsRemainingToUnlockLegendaryDrivers))
};
PITLUNE_REPLY_TYPE(SyncResponse);

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in SyncResponseWire.cpp,
// and the tests' helpers in SyncResponseWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_SYNC_RESPONSE \
    pitlune::SyncResponse
// Stands outside the namespace, which is why the list names its records in full. A record added to
// this header must join that list too.
BASE_WIRE_EXTERN(PITLUNE_WIRE_SYNC_RESPONSE)

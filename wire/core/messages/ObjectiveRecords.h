/*
 * Holds objectives data from server replies in plain members, where numbers start at 0 and flags
 * at false. Definitions, progress and campaigns are separate records tied together by campaignId
 * and objectiveId. Replies wrap these records, and two of them also implement
 * IObjectivesProgressUpdate, so a caller can take the updates without knowing which reply it
 * holds. Records list their members in the first group of BASE_WIRE, replies in the second. The
 * claim reply shares the namespace but is declared in PitPassRecords.h: it needs a pit pass
 * record, and that header already includes this one.
 */
#pragma once
// Objectives: campaigns, objective definitions, the player's progress, completed campaigns
// and the objective-points store. Only read (the progress record is written too: the
// feature-race claim record nests it). The records live in Objectives::DTOs, as the backend's
// own names do; the client's other code names them through pitlune.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/JsonWire.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/QuarnResponse.h"
#include "wire/core/messages/ResponseInterfaces.h"
#include "wire/core/messages/RewardDataDTO.h"
#include "wire/core/messages/ReplyTypes.h"

#include <map>
#include <memory>

namespace Objectives::DTOs {

using pitlune::RewardDataDTO;
using pitlune::StoreItemBaseDTO;

// The campaign's own key is plain id; the other records refer to a campaign as campaignId.
class ObjectiveCampaignDTO {
public:
    base::Guid id;
    base::DateTime startDate;
    base::DateTime endDate;
    base::WireText name;
    base::WireText description;
    base::WireText theme;

    BASE_WIRE(ObjectiveCampaignDTO, void, ReceiveOnly, (id, startDate, endDate, name, description, theme), ())
};

// The definition of an objective, the same for whoever plays it. What a player has done towards it
// is kept apart in ProgressDTO, under the same two ids.
class ObjectiveDTO {
public:
    base::Guid objectiveId;
    base::Guid campaignId;
    // A raw number, so a value outside the three stays as it came. The initial 0 is also Daily: a
    // record where nothing set this member looks like a daily one.
    int32_t objectiveRefreshType = 0;  // Daily 0, Weekly 1, Special 2
    base::DateTime startDate;
    base::DateTime endDate;
    // As wide as ProgressDTO::progress, so the two compare without narrowing.
    int64_t requiredProgress = 0;
    base::WireRecordArray<RewardDataDTO> rewards;
    bool adRequiredToClaim = false;
    int32_t objectiveType = 0;
    base::WireText name;
    base::WireText narrative;
    base::WireText description;
    base::WireText requirementsLoc;

    BASE_WIRE(ObjectiveDTO, void, ReceiveOnly,
              (objectiveId, campaignId, objectiveRefreshType, startDate, endDate, requiredProgress, rewards,
               adRequiredToClaim, objectiveType, name, narrative, description, requirementsLoc),
              ())
};

// Written: the feature-race claim record the client writes nests progress records.
class ProgressDTO {
public:
    base::Guid objectiveId;
    base::Guid campaignId;
    int64_t progress = 0;
    bool claimed = false;
    bool unlocked = false;

    BASE_WIRE(ProgressDTO, void, Written, (objectiveId, campaignId, progress, claimed, unlocked), ())
};

// Has the members of ProgressDTO with the two ids in the opposite order. Both are base::Guid, so
// code that copies by position instead of by name would compile and swap them.
class ObjectiveUpdateDTO {
public:
    base::Guid campaignId;
    base::Guid objectiveId;
    int32_t progress = 0;  // 32-bit here, where ProgressDTO carries 64-bit progress
    bool claimed = false;
    bool unlocked = false;

    BASE_WIRE(ObjectiveUpdateDTO, void, ReceiveOnly, (campaignId, objectiveId, progress, claimed, unlocked), ())
};

// The totals of one finished campaign; ObjectiveSyncDTO lists finished campaigns by id alone.
class CompletedCampaignDTO {
public:
    base::Guid campaignId;
    int64_t totalObjectivePoints = 0;
    int64_t convertedSoftCurrency = 0;

    BASE_WIRE(CompletedCampaignDTO, void, ReceiveOnly, (campaignId, totalObjectivePoints, convertedSoftCurrency), ())
};

// Its own three members come before the base's eight on the wire.
class ObjectiveStoreItemDTO : public StoreItemBaseDTO {
public:
    // The price here is in objective points, where StoreItemDTO has soft and hard currency prices
    // and an iapID. The item itself (id, type, itemId, amounts) comes from the base.
    int32_t ordinal = 0;
    int64_t objectivePointsPrice = 0;
    int32_t series = 0;

    BASE_WIRE(ObjectiveStoreItemDTO, StoreItemBaseDTO, ReceiveOnly, (ordinal, objectivePointsPrice, series), ())
};

// A snapshot that RaceRoundupResponse nests through a shared_ptr, so this type must be complete
// wherever that pointer is followed.
class ObjectiveSyncDTO {
public:
    base::WireRecordArray<ObjectiveDTO> qzObjectives;
    base::WireRecordArray<ObjectiveCampaignDTO> objectivesCampaigns;
    base::WireRecordArray<ProgressDTO> playerObjectiveProgress;
    int64_t totalObjectivePoints = 0;
    // Bare ids, hence WireArray and not the WireRecordArray used for the record lists above.
    base::WireArray<base::Guid> completedCampaigns;

    BASE_WIRE(ObjectiveSyncDTO, void, ReceiveOnly,
              (qzObjectives, objectivesCampaigns, playerObjectiveProgress, totalObjectivePoints, completedCampaigns), ())
};

// Pairs one campaign with a list of objectives. The campaign is held by pointer and starts null,
// so check it before use; the list is a member in its own right and can be read without it.
class CheckCampaignObjectivesResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    std::shared_ptr<ObjectiveCampaignDTO> objectivesCampaign;
    base::WireRecordArray<ObjectiveDTO> objectives;

    BASE_WIRE(CheckCampaignObjectivesResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (),
              (objectivesCampaign, objectives))
};
PITLUNE_REPLY_TYPE(CheckCampaignObjectivesResponse);

// Progress for one campaign, offered both as members and through the interface.
class CheckCampaignProgressResponse : public Quarn::ServerResponses::QuarnResponse,
                                      public Objectives::IObjectivesProgressUpdate {
public:
    // Text here, while ProgressDTO and ObjectiveDTO hold campaignId as base::Guid; convert before
    // comparing.
    base::WireText campaignId;
    int64_t totalObjectivePoints = 0;
    base::WireRecordArray<ProgressDTO> objectiveProgressUpdates;

    // Returns a reference to the member, not a copy, so it is valid only while this reply lives.
    // Code that keeps the updates longer must copy them or hold on to the reply.
    const base::WireRecordArray<ProgressDTO>& ObjectiveProgressUpdates() const override {
        return objectiveProgressUpdates;
    }

    BASE_WIRE(CheckCampaignProgressResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (),
              (campaignId, totalObjectivePoints, objectiveProgressUpdates))
};
PITLUNE_REPLY_TYPE(CheckCampaignProgressResponse);

// Carries progress in two places: one record by pointer and a list. Only the list is visible
// through the interface.
class UnlockObjectiveResponse : public Quarn::ServerResponses::QuarnResponse,
                                public Objectives::IObjectivesProgressUpdate {
public:
    std::shared_ptr<ProgressDTO> objectiveProgressUpdate;  // applied by the objectives feature itself
    base::WireRecordArray<ProgressDTO> objectiveProgressUpdates;

    // Leaves out objectiveProgressUpdate: with that pointer set and the list empty, a caller of
    // this method sees no updates at all.
    const base::WireRecordArray<ProgressDTO>& ObjectiveProgressUpdates() const override {
        return objectiveProgressUpdates;
    }

    BASE_WIRE(UnlockObjectiveResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (),
              (objectiveProgressUpdate, objectiveProgressUpdates))
};
PITLUNE_REPLY_TYPE(UnlockObjectiveResponse);

// The pointer starts null, so a reply without the record must be told apart from one whose totals
// are 0.
class CompleteCampaignResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    std::shared_ptr<CompletedCampaignDTO> completedCampaign;

    BASE_WIRE(CompleteCampaignResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (), (completedCampaign))
};
PITLUNE_REPLY_TYPE(CompleteCampaignResponse);

// Holds only entries priced in objective points; StoreContentResponse carries the same record type
// next to the ordinary store entries.
class ObjectivesStoreContentResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    base::WireRecordArray<ObjectiveStoreItemDTO> storeContent;

    BASE_WIRE(ObjectivesStoreContentResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (), (storeContent))
};
PITLUNE_REPLY_TYPE(ObjectivesStoreContentResponse);

}  // namespace Objectives::DTOs

namespace pitlune {
using Objectives::DTOs::CheckCampaignObjectivesResponse;
using Objectives::DTOs::CheckCampaignProgressResponse;
using Objectives::DTOs::CompleteCampaignResponse;
using Objectives::DTOs::CompletedCampaignDTO;
using Objectives::DTOs::ObjectiveCampaignDTO;
using Objectives::DTOs::ObjectiveDTO;
using Objectives::DTOs::ObjectivesStoreContentResponse;
using Objectives::DTOs::ObjectiveStoreItemDTO;
using Objectives::DTOs::ObjectiveSyncDTO;
using Objectives::DTOs::ObjectiveUpdateDTO;
using Objectives::DTOs::ProgressDTO;
using Objectives::DTOs::UnlockObjectiveResponse;

// The store catalogue (a store reply, beside the objectives store entries it carries).
class StoreContentResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    // The two kinds of entry need separate lists because their common base is abstract and cannot
    // be read by itself.
    base::WireRecordArray<StoreItemDTO> entries;
    base::WireRecordArray<ObjectiveStoreItemDTO> objectiveStoreEntries;
    base::DateTime refreshTime;
    // No map and an empty map are different states; test the optional before looking up a key.
    std::optional<std::map<std::string, base::WireText>> deliverables;

    BASE_WIRE(StoreContentResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (),
              (entries, objectiveStoreEntries, refreshTime, deliverables))
};
PITLUNE_REPLY_TYPE(StoreContentResponse);

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in ObjectiveRecordsWire.cpp,
// and the tests' helpers in ObjectiveRecordsWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_OBJECTIVE_RECORDS \
    Objectives::DTOs::ObjectiveCampaignDTO, \
    Objectives::DTOs::ObjectiveDTO, \
    Objectives::DTOs::ProgressDTO, \
    Objectives::DTOs::ObjectiveUpdateDTO, \
    Objectives::DTOs::CompletedCampaignDTO, \
    Objectives::DTOs::ObjectiveStoreItemDTO, \
    Objectives::DTOs::ObjectiveSyncDTO, \
    pitlune::StoreContentResponse, \
    Objectives::DTOs::CheckCampaignObjectivesResponse, \
    Objectives::DTOs::CheckCampaignProgressResponse, \
    Objectives::DTOs::UnlockObjectiveResponse, \
    Objectives::DTOs::CompleteCampaignResponse, \
    Objectives::DTOs::ObjectivesStoreContentResponse
// Stands outside both namespaces, so the list spells out each type in full. It names the types
// themselves, not the pitlune aliases, except StoreContentResponse, which is declared in pitlune.
BASE_WIRE_EXTERN(PITLUNE_WIRE_OBJECTIVE_RECORDS)

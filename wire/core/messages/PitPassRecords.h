/*
 * Models a pit pass as two halves: the event, which describes the pass and its milestones, and the
 * player data, which records one player's standing in it. The sync reply delivers the halves in
 * pairs, while the replies that follow a change carry the player half alone. Theme metadata is a
 * separate record, written as well as read. The header reopens Objectives::DTOs for the claim
 * reply, which joins an objective's progress to pit pass data and so needs both headers' records.
 */
#pragma once
// The pit pass: its events with their milestones, the player's progress, the themes (content,
// written by the content cache) and the replies that carry only these. The pass records live
// in QZ::PitPass, as the backend's own names do; the client's other code names them through
// pitlune.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/JsonWire.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/QZUserAppProfile.h"
#include "wire/core/messages/QuarnResponse.h"
#include "wire/core/messages/RewardDataDTO.h"
#include "wire/core/messages/ReplyTypes.h"

#include <memory>
#include <optional>

namespace QZ::PitPass {

using pitlune::QZUserAppProfile;
using pitlune::RewardDataDTO;

// A step of the pass with two reward lists. They are independent, so either can be empty or differ
// in length, and an index into one says nothing about the other.
class MilestoneDTO {
public:
    base::WireRecordArray<RewardDataDTO> basicRewards;
    base::WireRecordArray<RewardDataDTO> premiumRewards;  // for holders of the paid pass
    int32_t points = 0;
    bool featured = false;
    int32_t calendarDayIndex = 0;

    BASE_WIRE(MilestoneDTO, void, ReceiveOnly, (basicRewards, premiumRewards, points, featured, calendarDayIndex), ())
};

// The event half: nothing in it depends on the player. Members of type std::optional can be
// absent; the plain numbers start at 0, so a 0 there does not show whether a value was sent.
class PitPassEventDTO {
public:
    int32_t version = 0;
    base::Guid id;
    int32_t index = 0;
    base::WireRecordArray<MilestoneDTO> milestones;
    base::DateTime startDate;
    base::DateTime endDate;
    base::WireText theme;
    base::WireText iapCode;
    std::optional<float> debugCalendarDaySpanInMinutes;
    int32_t trophiesWinReward = 0;
    int32_t trophiesLossReward = 0;
    int32_t trophiesBestLapReward = 0;
    float clubReputationPercentageIncrease = 0.0f;
    int32_t bonusBankMaxBucks = 0;
    // Starts at 0, so rule that out before using it as an integer divisor.
    int32_t bonusBankTrophiesPerBuck = 0;
    int32_t skipMilestoneBucksCostPerTrophy = 0;
    // Absent is distinct from a reward of 0, a difference trophiesWinReward cannot express.
    std::optional<int32_t> trophiesWinSecondHighestSeriesReward;
    int32_t activationGiftMaxClaims = 0;

    BASE_WIRE(PitPassEventDTO, void, ReceiveOnly,
              (version, id, index, milestones, startDate, endDate, theme, iapCode, debugCalendarDaySpanInMinutes,
               trophiesWinReward, trophiesLossReward, trophiesBestLapReward, clubReputationPercentageIncrease,
               bonusBankMaxBucks, bonusBankTrophiesPerBuck, skipMilestoneBucksCostPerTrophy,
               trophiesWinSecondHighestSeriesReward, activationGiftMaxClaims),
              ())
};

// The player half, which also travels without its event in three replies:
// UpdatedPitPassPlayerDataResponse, DebugAddTrophiesResponse and ClaimObjectiveResponse. Take
// passId to tell which pass it concerns.
class PitPassPlayerDataDTO {
public:
    base::WireText quarnId;
    // Text, whereas PitPassEventDTO::id is a base::Guid; matching the two needs a conversion.
    base::WireText passId;
    int32_t currentPoints = 0;
    bool isPro = false;  // the player holds the paid pass
    base::WireArray<int32_t> prizeLevelsClaimed;
    base::WireArray<int32_t> prizeLevelsUnlockedSeries;
    int32_t bonusBankHardCurrencyAmount = 0;
    int32_t bonusBankTrophiesCount = 0;
    // A raw 64-bit number and not a base::DateTime like the event's dates. Absent and 0 are
    // different values, so test the optional itself.
    std::optional<int64_t> bonusBankClaimedAt;

    BASE_WIRE(PitPassPlayerDataDTO, void, ReceiveOnly,
              (quarnId, passId, currentPoints, isPro, prizeLevelsClaimed, prizeLevelsUnlockedSeries,
               bonusBankHardCurrencyAmount, bonusBankTrophiesCount, bonusBankClaimedAt),
              ())
};

// Both pointers start null and are set independently, so check each one before following it.
class PitPassDTO {
public:
    std::shared_ptr<PitPassEventDTO> pitPassEvent;
    std::shared_ptr<PitPassPlayerDataDTO> pitPassPlayerData;

    BASE_WIRE(PitPassDTO, void, ReceiveOnly, (pitPassEvent, pitPassPlayerData), ())
};

// Derives from the plain QuarnResponse, without the profile type the next reply's base takes.
// RaceRoundupResponse nests this whole reply as its pitPass member.
class PitPassSyncResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    base::WireRecordArray<PitPassDTO> pitPasses;

    BASE_WIRE(PitPassSyncResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (), (pitPasses))
};
PITLUNE_REPLY_TYPE(PitPassSyncResponse);

// Carries one player half and no event, so code that needs milestones or dates must already have
// the event from elsewhere.
class UpdatedPitPassPlayerDataResponse : public Quarn::ServerResponses::BaseResponse<QZUserAppProfile> {
public:
    std::shared_ptr<PitPassPlayerDataDTO> pitPassPlayerData;

    BASE_WIRE(UpdatedPitPassPlayerDataResponse, Quarn::ServerResponses::BaseResponse<QZUserAppProfile>, ReceiveOnly,
              (), (pitPassPlayerData))
};
PITLUNE_REPLY_TYPE(UpdatedPitPassPlayerDataResponse);

}  // namespace QZ::PitPass

namespace pitlune {
using QZ::PitPass::MilestoneDTO;
using QZ::PitPass::PitPassDTO;
using QZ::PitPass::PitPassEventDTO;
using QZ::PitPass::PitPassPlayerDataDTO;
using QZ::PitPass::PitPassSyncResponse;
using QZ::PitPass::UpdatedPitPassPlayerDataResponse;

// Declared in pitlune itself, so it needs no alias above. Its theme is text, as is
// PitPassEventDTO::theme.
class PitPassThemeMetadataDTO {
public:
    base::WireText theme;
    base::WireText teamPrincipalName;
    base::WireText teamName;
    base::WireText teamPrincipalIcon;
    base::WireText liveryId;

    BASE_WIRE(PitPassThemeMetadataDTO, void, Written, (theme, teamPrincipalName, teamName, teamPrincipalIcon, liveryId),
              ())
};

// Has the same base and player data as UpdatedPitPassPlayerDataResponse, plus the number of
// trophies awarded, but is a separate type: code that handles one does not receive the other.
class DebugAddTrophiesResponse : public Quarn::ServerResponses::BaseResponse<QZUserAppProfile> {
public:
    std::shared_ptr<PitPassPlayerDataDTO> pitPassPlayerData;
    int32_t trophiesAwarded = 0;

    BASE_WIRE(DebugAddTrophiesResponse, Quarn::ServerResponses::BaseResponse<QZUserAppProfile>, ReceiveOnly, (),
              (pitPassPlayerData, trophiesAwarded))
};
PITLUNE_REPLY_TYPE(DebugAddTrophiesResponse);

}  // namespace pitlune

namespace Objectives::DTOs {

// The objectives feature applies every member itself.
class ClaimObjectiveResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    std::shared_ptr<ProgressDTO> objectiveProgressUpdate;
    base::WireRecordArray<RewardDataDTO> rewards;
    // The player half only; the member of the same name in RaceRoundupResponse is a whole
    // PitPassSyncResponse.
    std::shared_ptr<QZ::PitPass::PitPassPlayerDataDTO> pitPass;

    BASE_WIRE(ClaimObjectiveResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (),
              (objectiveProgressUpdate, rewards, pitPass))
};
PITLUNE_REPLY_TYPE(ClaimObjectiveResponse);

}  // namespace Objectives::DTOs

namespace pitlune {
using Objectives::DTOs::ClaimObjectiveResponse;
}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in PitPassRecordsWire.cpp,
// and the tests' helpers in PitPassRecordsWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_PIT_PASS_RECORDS \
    QZ::PitPass::MilestoneDTO, \
    QZ::PitPass::PitPassEventDTO, \
    QZ::PitPass::PitPassPlayerDataDTO, \
    QZ::PitPass::PitPassDTO, \
    pitlune::PitPassThemeMetadataDTO, \
    QZ::PitPass::PitPassSyncResponse, \
    QZ::PitPass::UpdatedPitPassPlayerDataResponse, \
    pitlune::DebugAddTrophiesResponse, \
    Objectives::DTOs::ClaimObjectiveResponse
// The list spans three namespaces and comes after all of them, so each entry is fully qualified.
BASE_WIRE_EXTERN(PITLUNE_WIRE_PIT_PASS_RECORDS)

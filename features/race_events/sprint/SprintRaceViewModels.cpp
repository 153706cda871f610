/*
 * Fills the sprint race screens' boxes from the event record and the manager, and drives the
 * rewards popup from claim to presentation. Each SetModel stores the record it is given and works
 * its boxes out in one pass; nothing here subscribes to the record, so a later change shows only
 * after another SetModel. Goal and prize step depend on the series, which the manager picks from
 * the save's cache or the highest series reached. The popup works through its injected services
 * instead: ClaimPrizes sends the request and hands the reply to Present, which chooses the
 * presentation by reward type.
 */
#include "features/race_events/sprint/SprintRaceViewModels.h"

#include "wire/core/messages/AnalyticsLabels.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/RewardData.h"

#include <algorithm>

namespace pitlune {

void SprintRaceEventViewModel::SetModel(std::shared_ptr<SprintRaceModel> model) {
    m_model = std::move(model);
    // Without a model each box goes back to its empty value, so nothing of the former event stays
    // on screen.
    if (!m_model) {
        FirstPlaceCrateGuid.SetValue(base::Guid::Empty);
        SecondPlaceCrateGuid.SetValue(base::Guid::Empty);
        ThirdPlaceCrateGuid.SetValue(base::Guid::Empty);
        StartDate.SetValue(base::DateTime::MinValue);
        EndDate.SetValue(base::DateTime::MinValue);
        MaxPoints.SetValue(0);
        return;
    }
    StartDate.SetValue(m_model->EventStartDate());
    EndDate.SetValue(m_model->EventEndDate());
    // The step depends on the manager's series as well as the model, so the same model can give
    // other crates after a series change; OnNewSeriesReached passes the held model in again for
    // that reason.
    const auto step = m_manager ? m_manager->GetPrizeDefinitionForCurrentSeries(m_model) : nullptr;
    auto crate = [&](size_t i) {
        // The count is tested before the index is used. With two rewards crate(2) stops at 2 <= 2
        // and gives the empty GUID.
        if (!step || !step->Rewards() || step->Rewards()->Count() <= i || !(*step->Rewards())[i]) return base::Guid::Empty;
        return base::Guid::TryParse((*step->Rewards())[i]->ItemGuid).value_or(base::Guid::Empty);
    };
    FirstPlaceCrateGuid.SetValue(crate(0));
    SecondPlaceCrateGuid.SetValue(crate(1));
    ThirdPlaceCrateGuid.SetValue(crate(2));
    MaxPoints.SetValue(step ? step->RequiredSprintRacePoints() : 0);
}

void SprintRaceScreenViewModel::SetModel(std::shared_ptr<SprintRaceModel> model) {
    m_model = std::move(model);
    std::vector<std::shared_ptr<SprintRaceParticipantModel>> rows;
    if (m_model && m_model->ParticipantModels()) {
        for (const auto& p : *m_model->ParticipantModels()) {
            if (p) rows.push_back(p);
        }
    }
    // The sort has to be stable so that entrants with equal points keep the collection's order,
    // which is also how the manager counts positions.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->Points() > b->Points(); });
    if (m_manager && m_manager->HasPendingRewards()) {
        const auto prize = m_manager->GetPendingPrizeModel();
        auto mine = std::find_if(rows.begin(), rows.end(), [&](const auto& p) { return m_manager->IsPlayerParticipantModel(p); });
        const int64_t position = prize ? prize->LeaderboardPosition() : 0;
        // Position 0 stands for no prize or no final place and leaves the order alone, as does a
        // position past the last row. For example, with rows A 50, B 40 and the player 30, a final
        // position of 1 gives player, A, B.
        if (mine != rows.end() && position >= 1 && position <= static_cast<int64_t>(rows.size()) &&
            position != (mine - rows.begin()) + 1) {
            // The row is copied first because erase invalidates the iterator. After the erase
            // there is one row fewer, so the highest allowed position inserts exactly at the end.
            auto row = *mine;
            rows.erase(mine);
            rows.insert(rows.begin() + (position - 1), row);
        }
    }
    OrderedParticipants.SetValue(std::move(rows));
}

void SprintRacesHomeButtonViewModel::SetModel(std::shared_ptr<SprintRaceModel> model) {
    m_model = std::move(model);
    // The player's row is looked up by the save's player id, so a missing save, an unreadable id
    // or a bucket without the player all show 0 points.
    const auto player = m_manager != nullptr && m_model ? m_manager->GetPlayerParticipantModel(m_model) : nullptr;
    Points.SetValue(player ? player->Points() : 0);
    MaxPoints.SetValue(m_manager != nullptr && m_model ? m_manager->GetRequiredPointsForCurrentSeries(m_model) : 0);
    StartDate.SetValue(m_model ? m_model->EventStartDate() : base::DateTime::MinValue);
    EndDate.SetValue(m_model ? m_model->EventEndDate() : base::DateTime::MinValue);
    EventState.SetValue(GetCurrentSprintRaceState());
}

SprintRacesHomeButtonViewModel::State SprintRacesHomeButtonViewModel::GetCurrentSprintRaceState() const {
    if (m_manager == nullptr) return State::NotEnrolled;
    // The pending prize is tested before the entry: a player who has entered a new event but still
    // has a prize to claim sees RewardsReady.
    if (m_manager->HasPendingRewards()) return State::RewardsReady;
    return m_manager->IsParticipating() ? State::Enrolled : State::NotEnrolled;
}

bool SprintRaceScreenViewModel::HasEventEnded(base::DateTime now) const {
    // This asks about the manager's current event, not the model last given to SetModel.
    const auto event = m_manager ? m_manager->EventModel() : nullptr;
    return event && event->HasEnded(now);
}

// EventModel has to be set before this call, since both the goal and the position are read from
// it. While it is null the goal is 0 and the position -1.
void SprintRaceParticipantViewModel::SetModel(std::shared_ptr<SprintRaceParticipantModel> participant) {
    m_participant = std::move(participant);
    IsFilled.SetValue(m_participant != nullptr);
    if (!m_participant) return;
    SocialId.SetValue(m_participant->SocialId());
    SocialName.SetValue(m_participant->SocialName());
    FrameId.SetValue(m_participant->FrameId());
    CurrentPoints.SetValue(m_participant->Points());
    const int64_t goal = m_manager ? m_manager->GetRequiredPointsForCurrentSeries(EventModel) : 0;
    float share = 0.0f;
    // A goal of 0 means no event or no prize step; the share then stays 0 and the division is
    // skipped. With a goal of 120, 30 points give 0.25 and 150 points are held at 1.
    if (goal != 0) {
        share = static_cast<float>(m_participant->Points()) / static_cast<float>(goal);
        share = std::clamp(share, 0.0f, 1.0f);
    }
    ReachedPercentage.SetValue(share);
    Livery.SetValue(m_participant->Livery());
    IsPlayer.SetValue(m_manager && m_manager->IsPlayerParticipantModel(m_participant));
    // The pass id is fetched again on each call, so a pass that changed since the last call is
    // taken into account.
    IsPitPassOwner.SetValue(HasPitPassPremium(*m_participant, m_currentPitPassId ? m_currentPitPassId() : std::nullopt));
    Position.SetValue(m_manager ? m_manager->GetParticipantPosition(EventModel, m_participant) : -1);
}

bool SprintRaceParticipantViewModel::HasPitPassPremium(const SprintRaceParticipantModel& participant,
                                                       const std::optional<base::Guid>& passId) {
    return passId && participant.PitPassProId() == passId->ToString();
}

float SprintRaceParticipantViewModel::CalculateFilledPercentage(int64_t current, int64_t min, int64_t max) {
    // An empty range would divide by zero, so it counts as nothing filled. For example, current 15
    // between 10 and 20 gives 5 / 10 = 0.5, and values outside the range are held at 0 or 1.
    if (min == max) return 0.0f;
    const float share = static_cast<float>(current - min) / static_cast<float>(max - min);
    return std::clamp(share, 0.0f, 1.0f);
}

void SprintRaceRewardsPopupViewModel::ClaimPrizes(Claimed onRequestSuccess, std::function<void()> onRequestFailure,
                                                  std::function<void()> onPrizesClaimed) {
    if (Prize == nullptr || !m_services.claimPrize) {
        if (onRequestFailure) onRequestFailure();
        return;
    }
    // The position is read before the request, so the reply can fall back on it even if Prize has
    // been replaced meanwhile.
    const int32_t position = Prize->LeaderboardPosition();
    auto context = ChangeContext::Builder()
                       .WithCurrencyIncreaseReason("SprintRace")
                       .WithCurrencyDecreaseReason("SprintRace")
                       .WithSource("SprintRace")
                       .WithRewardSource("SprintRace")
                       .WithSourceInfo(AnalyticsSourceInfo::SprintRacePosition(position))
                       .Build();
    // The token expires with the view model; a reply that arrives later returns before it touches
    // any member.
    std::weak_ptr<bool> alive = m_alive;
    m_services.claimPrize(
        Prize->EventId(), Prize->BucketId(), context,
        [this, alive, position, onRequestSuccess, onPrizesClaimed](const std::shared_ptr<SprintRacePendingPrizeModel>& claimed,
                                                                    const std::shared_ptr<SprintRaceClaimPrizeResponse>& reply) {
            if (alive.expired()) return;
            if (onRequestSuccess) onRequestSuccess(claimed, reply);
            if (reply) Present(*reply, claimed != nullptr ? claimed->LeaderboardPosition() : position, onPrizesClaimed);
        },
        std::move(onRequestFailure));
}

void SprintRaceRewardsPopupViewModel::Present(const SprintRaceClaimPrizeResponse& reply, int32_t position,
                                              std::function<void()> onPrizesClaimed) {
    if (!reply.rewards || reply.rewards->empty() || reply.rewards->front() == nullptr) return;
    // The first reward's type decides how the whole reply is presented.
    const int32_t type = reply.rewards->front()->type;
    if (type == static_cast<int32_t>(RewardData::Type::SoftCurrency)) {
        // Each coin presentation takes the next number, and a delayed callback runs only while its
        // number is the latest. If a second one starts within the delay, the counter is 2, the
        // first callback still holds 1 and does nothing.
        const int64_t generation = ++m_delayedGeneration;
        std::weak_ptr<bool> alive = m_alive;
        auto show = [this, alive, generation, onPrizesClaimed] {
            // The token is tested first because reading m_delayedGeneration needs a living view
            // model.
            if (alive.expired() || generation != m_delayedGeneration) return;
            if (onPrizesClaimed) onPrizesClaimed();
        };
        if (m_services.runAfter) {
            m_services.runAfter(k_softCurrencyAnimDelay, std::move(show));
        } else {
            show();
        }
        return;
    }
    if (type == static_cast<int32_t>(RewardData::Type::Crate)) {
        std::vector<std::string> ids;
        for (const auto& reward : *reply.rewards) {
            if (reward == nullptr || reward->type != static_cast<int32_t>(RewardData::Type::Crate)) continue;
            // One id is added per crate, not per reward: amount 2 of X and amount 1 of Y give X,
            // X, Y. An amount of 0 adds none.
            for (int64_t n = 0; n < reward->amount; ++n) ids.push_back(reward->itemGUID.value_or(""));
        }
        auto context = ChangeContext::Builder()
                           .WithSource(AnalyticsSource::SprintRaceLeaderboardPosition(position))
                           .WithSourceInfo("SprintRace")
                           .Build();
        if (m_services.openCrates) m_services.openCrates(ids, reply.crateRewards, context, std::move(onPrizesClaimed));
        return;
    }
    if (m_services.logError) m_services.logError("Unsupported reward type: " + std::to_string(type));
}

void SprintRaceRewardsPopupViewModel::RegisterForEvent(std::function<void()> onSuccess, std::function<void()> onFailure) {
    // The old entry is cleared before eligibility is asked. The manager uses the cached series
    // only while it holds player data, so after clearing it judges by the highest series reached.
    if (m_services.clearPlayerData) m_services.clearPlayerData();
    if (CanRegisterForEvent() && m_services.registerForEvent) {
        m_services.registerForEvent(NextEventId, std::move(onSuccess), std::move(onFailure));
        return;
    }
    if (onFailure) onFailure();
}

}  // namespace pitlune

#include "features/race_events/sprint/SprintRaceViewModels.h"

#include <algorithm>

namespace pitlune {

void SprintRaceEventViewModel::SetModel(std::shared_ptr<SprintRaceModel> model) {
    m_model = std::move(model);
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
    const auto step = m_manager ? m_manager->GetPrizeDefinitionForCurrentSeries(m_model) : nullptr;
    auto crate = [&](size_t i) {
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
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->Points() > b->Points(); });
    if (m_manager && m_manager->HasPendingRewards()) {
        const auto prize = m_manager->GetPendingPrizeModel();
        auto mine = std::find_if(rows.begin(), rows.end(), [&](const auto& p) { return m_manager->IsPlayerParticipantModel(p); });
        const int64_t position = prize ? prize->LeaderboardPosition() : 0;
        if (mine != rows.end() && position >= 1 && position <= static_cast<int64_t>(rows.size()) &&
            position != (mine - rows.begin()) + 1) {
            auto row = *mine;
            rows.erase(mine);
            rows.insert(rows.begin() + (position - 1), row);
        }
    }
    OrderedParticipants.SetValue(std::move(rows));
}

bool SprintRaceScreenViewModel::HasEventEnded(base::DateTime now) const {
    const auto event = m_manager ? m_manager->EventModel() : nullptr;
    return event && event->HasEnded(now);
}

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
    if (goal != 0) {
        share = static_cast<float>(m_participant->Points()) / static_cast<float>(goal);
        share = std::clamp(share, 0.0f, 1.0f);
    }
    ReachedPercentage.SetValue(share);
    Livery.SetValue(m_participant->Livery());
    IsPlayer.SetValue(m_manager && m_manager->IsPlayerParticipantModel(m_participant));
    IsPitPassOwner.SetValue(HasPitPassPremium(*m_participant, m_currentPitPassId ? m_currentPitPassId() : std::nullopt));
    Position.SetValue(m_manager ? m_manager->GetParticipantPosition(EventModel, m_participant) : -1);
}

bool SprintRaceParticipantViewModel::HasPitPassPremium(const SprintRaceParticipantModel& participant,
                                                       const std::optional<base::Guid>& passId) {
    return passId && participant.PitPassProId() == passId->ToString();
}

float SprintRaceParticipantViewModel::CalculateFilledPercentage(int64_t current, int64_t min, int64_t max) {
    if (min == max) return 0.0f;
    const float share = static_cast<float>(current - min) / static_cast<float>(max - min);
    return std::clamp(share, 0.0f, 1.0f);
}

}  // namespace pitlune

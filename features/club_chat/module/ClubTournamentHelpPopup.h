#pragma once
// "ClubTournamentHelpPopup", opened by the help button of the club tournament's leaderboards
// (ClubTournamentBoards.h): its description names the members a club needs to take part; the
// club member limit and the club reward minimum ride along unshown. Close closes it. Main thread only.

#include "engine/ui/Selectable.h"
#include "features/club_chat/tournaments/ClubTournamentModels.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/widgets/QuarnText.h"

#include <cstdint>
#include <memory>

namespace pitlune {

class ClubTournamentHelpPayload final : public QuarnPopupData {
public:
    ClubTournamentHelpPayload(int64_t minMembers, int64_t maxMembers, int64_t minClubReputation)
        : MinNumOfMembers(minMembers), MaxNumOfMembers(maxMembers), MinClubReputationRequired(minClubReputation) {}
    int64_t MinNumOfMembers = 0;
    int64_t MaxNumOfMembers = 0;
    int64_t MinClubReputationRequired = 0;
};

class UIGameClubTournamentHelpPopup final : public QuarnPopupBase<ClubTournamentHelpPayload> {
public:
    UIGameClubTournamentHelpPopup() = default;
    UIGameClubTournamentHelpPopup(const UIGameClubTournamentHelpPopup& other)
        : QuarnPopupBase(other), m_description(other.m_description), m_closeButton(other.m_closeButton) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnDataReceived(const std::shared_ptr<ClubTournamentHelpPayload>& data) override;

    QuarnText* m_description = nullptr;
    kiln::Button* m_closeButton = nullptr;
};

void OpenClubTournamentHelpPopup(const QZ::ClubTournaments::ClubTournamentInfoModel& model, int32_t maxClubMembers);
void UseClubTournamentHelpPopup();

}  // namespace pitlune

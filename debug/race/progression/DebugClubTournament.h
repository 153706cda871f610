#pragma once
// "Club Tournament": the tournament manager's current event replaced by a fabricated one in any
// phase, the tournament popups and screens opened on fabricated data, the home screen's
// reputation-gain animation played on demand, and the server's two debug paths that register
// the player's club to the running tournament and give the player pending prizes (the server's
// eligibility checks bypassed). State is read from the manager on every pass.

#include "backend/request/Request.h"
#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "debug/race/progression/ClubTournamentFakes.h"
#include "features/club_chat/tournaments/ClubTournamentManager.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune {

struct DebugClubTournamentServices {
    using InfoPtr = std::shared_ptr<QZ::ClubTournaments::ClubTournamentInfoModel>;
    // Game.ClubTournamentManager (ClubTournamentRow::Manager()); none: only the flag label.
    QZ::ClubTournaments::IClubTournamentManager* manager = nullptr;
    std::function<bool()> featureEnabled;  // FeatureFlagKey ClubTournamentsEnabled (3)
    std::function<bool()> isUserInClub;    // QZClubManager.IsUserInClub
    std::function<base::Guid()> clubId;    // the player's club
    // ClubTournamentEventCode.EventInfoModelChanged (1) through the event router.
    std::function<void(const InfoPtr&)> routeEventInfoModelChanged;
    // The popups and screens (QuarnScreenManager).
    std::function<void(const InfoPtr&)> openEventInfoPopup;       // ClubTournamentInfoPopup (119)
    std::function<void(const InfoPtr&)> goToLeaderboardScreen;    // ClubTournamentLeaderboardScreen (46)
    std::function<void(int32_t minMembers, int32_t maxMembers, int32_t minReputation)> openHelpPopup;  // (118)
    std::function<void(std::shared_ptr<QZ::ClubTournaments::ClubTournamentClaimPrizeInfoModel>,
                       QZ::ClubTournaments::ClubTournamentLeaderboardType)>
        goToResultsScreen;                                        // ClubTournamentResultsScreen (47)
    std::function<void(std::function<void()> onClose)> openNotEnoughRepPopup;  // (121)
    std::function<void()> goToHomeScreen;
    IRequestHandler* requestHandler = nullptr;  // none: the game's
    ClubTournamentFakeInputs fakes;
};

class DebugClubTournament : public DebugSectionBehaviour {
public:
    static constexpr const char* k_logSection = "DebugClubTournament";
    static constexpr int64_t k_simulatedReputation = 9001;
    static constexpr float k_reputationDelaySeconds = 2.0f;

    DebugClubTournament(DebugGui& gui, DebugClubTournamentServices services);
    ~DebugClubTournament() override;

    const ClubTournamentFakes& Fakes() const { return m_fakes; }
    void SimulateReputationChange();
    void Register(const DebugClubTournamentServices::InfoPtr& event);
    void AddPendingPrizes(const DebugClubTournamentServices::InfoPtr& event);

    int32_t _clubPrizeIndex = 0;
    int32_t _memberPrizeIndex = 0;

protected:
    void draw() override;

private:
    void Replace(DebugClubTournamentServices::InfoPtr model);
    void DrawReplacements();
    void DrawScreens();
    void DrawNetworking();
    void Route(const DebugClubTournamentServices::InfoPtr& model) const;
    bool InClub() const { return m_services.isUserInClub && m_services.isUserInClub(); }
    IRequestHandler* Handler() const {
        return m_services.requestHandler ? m_services.requestHandler : RequestHandlerWrapper::GlobalRequestHandler;
    }

    DebugClubTournamentServices m_services;
    ClubTournamentFakes m_fakes;
    // Read by the delayed reputation action: false once the section is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune

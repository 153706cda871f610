#pragma once
// Row 40: the club tournament manager (its wrapper switching between the real manager and the
// dummy by the feature flag) as the composition root holds it. The boot reads it through
// IClubTournamentManager's terms; everything above the boot reaches the manager itself.

#include "app/game/GameBuildContext.h"
#include "features/club_chat/IClubChatServices.h"
#include "features/club_chat/tournaments/ClubTournamentManager.h"

#include <memory>

namespace pitlune {

class ClubTournamentRow final : public IClubTournamentManagerWrapper {
public:
    explicit ClubTournamentRow(QZ::ClubTournaments::ClubTournamentServices services);

    QZ::ClubTournaments::ClubTournamentManagerWrapper& Manager() { return m_manager; }
    // A tournament section from the sync or a reply, handed to the manager (the dummy drops it).
    void ParseTournament(const ClubTournamentInfoDTO& info) {
        ++m_sectionsReceived;
        m_manager.ParseTournament(info);
    }
    int SectionsReceived() const { return m_sectionsReceived; }

    void RefreshImplementation(bool enabled) override { m_manager.RefreshImplementation(enabled); }
    void Dispose() override { m_manager.Dispose(); }
    // Read from the manager's event model at each call.
    std::shared_ptr<const ClubTournamentEventModel> EventModel() const override;
    // Claims the pending result of that event; the prize info carries the manager's claim model.
    void ClaimPrizes(const ClubTournamentResult& result,
                     std::function<void(std::shared_ptr<const ClubTournamentPrizeInfo>)> onSuccess,
                     std::function<void()> onFailure) override;

private:
    QZ::ClubTournaments::ClubTournamentManagerWrapper m_manager;
    int m_sectionsReceived = 0;
};

// The row with its neighbours from `Game`: the game's clock and scheduler, the save's persistent
// model, the card manager (row 18) for the claims' cards.
std::shared_ptr<ClubTournamentRow> MakeClubTournamentRow(GameBuildContext& context);

}  // namespace pitlune

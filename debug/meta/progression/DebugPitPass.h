#pragma once
// "Pit Pass": whether the feature is on and unlocked, the future, current and previous pass as
// the manager holds them, and the cheats that reach the server's pit pass debug paths. Replies
// go back into the manager (new player data for the pass they name); the section shows what the
// manager holds on the next pass.

#include "backend/request/Request.h"
#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "features/progression/pit_pass/PitPassManager.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune {

// The pit pass debug paths and the prize claim, applied to the manager's current pass.
class PitPassDebugRequests {
public:
    static constexpr const char* k_addTrophies = "debug/api/game/pitpass/addtrophies";
    static constexpr const char* k_unlockAllMilestones = "debug/api/user/pitpass/unlockallmilestones";
    static constexpr const char* k_fillBonusBank = "debug/api/user/pitpass/fillbonusbank";
    static constexpr const char* k_emptyBonusBank = "debug/api/user/pitpass/emptybonusbank";
    static constexpr const char* k_clearClaimedGifts = "debug/api/game/clubs/pitpass/gifts/clearclaimed";
    static constexpr const char* k_clearAllGifts = "debug/api/game/clubs/pitpass/gifts/clear";
    static constexpr const char* k_claimPrize = "api/game/pitpass/claimprize";

    PitPassDebugRequests(QZ::PitPass::PitPassManager* manager, IRequestHandler* handler)
        : m_manager(manager), m_handler(handler) {}

    void DebugAddTrophies(int32_t trophies);
    void DebugClaimPrize(int32_t prizeLevel, bool premium, std::function<void()> onClaimed = nullptr);
    void DebugUnlockAllMilestones() { SendForPlayerData(k_unlockAllMilestones); }
    // Claims the first claimable milestone, then again from each reply, until none is left.
    void DebugClaimAllPendingMilestoneRewards();
    void DebugFillUpBonusBank() { SendForPlayerData(k_fillBonusBank); }
    void DebugEmptyBonusBank() { SendForPlayerData(k_emptyBonusBank); }
    void DebugClearClaimedClubmateGifts() { SendForPlayerData(k_clearClaimedGifts); }
    void DebugClearAllClubmateGifts() { SendForPlayerData(k_clearAllGifts); }

private:
    void ClaimNext(int32_t lastIndex, bool lastPremium);
    Payload PassPayload() const;
    void SendForPlayerData(const char* path, Payload payload, std::function<void()> then);
    void SendForPlayerData(const char* path) { SendForPlayerData(path, PassPayload(), nullptr); }
    void Apply(const std::shared_ptr<QZ::PitPass::PitPassPlayerDataDTO>& data) const;
    IRequestHandler* Handler() const { return m_handler ? m_handler : RequestHandlerWrapper::GlobalRequestHandler; }

    QZ::PitPass::PitPassManager* m_manager;
    IRequestHandler* m_handler;
};

struct DebugPitPassServices {
    QZ::PitPass::PitPassManager* manager = nullptr;  // Game.PitPassManager; none: nothing past the flag
    std::function<bool()> featureEnabled;            // FeatureFlagsManager.IsFeatureEnabled(PitPassEnabled)
    // GoToScreen(PitPassMilestoneScreen, UIPitPassMilestoneScreen.Data(pass), true).
    std::function<void(std::shared_ptr<QZ::PitPass::PitPass>)> openMilestoneScreen;
    std::function<void()> purchasePremiumPitPass;    // PurchasePremiumPitPass(null, null)
    std::function<void(std::shared_ptr<QZ::PitPass::PitPass>)> openWelcomePopup;
    std::function<void(std::function<void()> onLeave)> openLeavingPopup;
    IRequestHandler* requestHandler = nullptr;
};

class DebugPitPass : public DebugSectionBehaviour {
public:
    DebugPitPass(DebugGui& gui, DebugPitPassServices services);

    std::shared_ptr<QZ::PitPass::PitPass> MakeFakePitPass() const;
    bool m_showMilestones = false;
    bool m_claimPremium = false;
    std::string m_prizeLevelToClaim;
    std::string m_trophiesToSet;

protected:
    void draw() override;

private:
    enum class Which { Future, Current, Previous };
    void DrawPass(const std::shared_ptr<QZ::PitPass::PitPass>& pass, Which which);
    void DrawEventLines(const QZ::PitPass::PitPass& pass, Which which);
    void DrawMilestones(const QZ::PitPass::PitPassEvent& event, Which which);
    void DrawRewards(const std::vector<std::shared_ptr<RewardData>>& rewards);
    void DrawPlayerLines(const QZ::PitPass::PitPass& pass);
    void DrawDebugging();
    void DrawFakePopups();

    DebugPitPassServices m_services;
    PitPassDebugRequests m_requests;
    std::shared_ptr<QZ::PitPass::PitPass> m_currentPitPass, m_previousPitPass, m_futurePitPass;
};

}  // namespace pitlune

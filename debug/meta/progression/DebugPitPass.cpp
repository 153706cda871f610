/*
 * Draws the state of the pit passes and turns button presses into server requests. Each draw
 * fetches the passes from the manager again, so the section keeps no progress of its own. The
 * request payloads start from the current pass's id, and player data in a successful reply is
 * written back to the manager, where the next draw finds it. Claiming every pending reward is a
 * chain in which each reply starts the next request.
 */
#include "debug/meta/progression/DebugPitPass.h"

#include "base/Format.h"
#include "debug/meta/progression/FakePitPass.h"
#include "debug/meta/progression/ProgressionText.h"

namespace pitlune {

using QZ::PitPass::PitPass;
using QZ::PitPass::PitPassPlayerDataDTO;
using QZ::PitPass::UpdatedPitPassPlayerDataResponse;

// With no current pass the id goes out as an empty string, so the key is present in the payload
// either way.
Payload PitPassDebugRequests::PassPayload() const {
    Payload payload = Payload::object();
    const auto pass = m_manager ? m_manager->Current() : nullptr;
    payload["pitPassId"] = pass ? pass->Event()->PassId() : std::string();
    return payload;
}

// Missing data or no current pass leaves the manager as it was. The data goes to the pass that is
// current when the reply arrives, not to one remembered from when the request was sent.
void PitPassDebugRequests::Apply(const std::shared_ptr<PitPassPlayerDataDTO>& data) const {
    if (!m_manager || !data) return;
    if (const auto& pass = m_manager->Current()) m_manager->UpdatePitPassPlayerData(*pass, *data, false);
}

// The shared route for requests answered with nothing but player data. The order in the callback
// matters: the data is applied first, so that then already sees the updated pass, which ClaimNext
// relies on to choose its next step. then also runs after an empty reply, but only from the
// success callback; a failed request does not call it, and that ends a claim chain.
void PitPassDebugRequests::SendForPlayerData(const char* path, Payload payload, std::function<void()> then) {
    auto* self = this;
    Request<UpdatedPitPassPlayerDataResponse>::Builder(PostEndpoint{path})
        .WithPayload(std::move(payload))
        .WithSuccessCallback([self, then](const std::shared_ptr<UpdatedPitPassPlayerDataResponse>& reply) {
            if (reply) self->Apply(reply->pitPassPlayerData);
            if (then) then();
        })
        .Build()
        ->Execute(Handler());
}

// Builds its own request because the reply has a different type from the one SendForPlayerData
// expects; the player data in it is applied in the same way.
void PitPassDebugRequests::DebugAddTrophies(int32_t trophies) {
    Payload payload = PassPayload();
    payload["trophies"] = trophies;
    auto* self = this;
    Request<DebugAddTrophiesResponse>::Builder(PostEndpoint{k_addTrophies})
        .WithPayload(std::move(payload))
        .WithSuccessCallback([self](const std::shared_ptr<DebugAddTrophiesResponse>& reply) {
            if (reply) self->Apply(reply->pitPassPlayerData);
        })
        .Build()
        ->Execute(Handler());
}

// The claim type travels as the enum's integer value, so those values are part of what the server
// reads. onClaimed runs once the reply's data has been applied.
void PitPassDebugRequests::DebugClaimPrize(int32_t prizeLevel, bool premium, std::function<void()> onClaimed) {
    Payload payload = PassPayload();
    payload["prizeLevel"] = prizeLevel;
    payload["claimType"] = static_cast<int32_t>(premium ? QZ::PitPass::ClaimType::Premium : QZ::PitPass::ClaimType::Free);
    SendForPlayerData(k_claimPrize, std::move(payload), std::move(onClaimed));
}

// Each reply's player data decides the next claim; a pass with nothing claimable ends it, and
// so does a reply that leaves the same track of the same milestone claimable (a refused claim
// would otherwise be sent for ever).
void PitPassDebugRequests::DebugClaimAllPendingMilestoneRewards() { ClaimNext(-1, false); }

// Sends at most one claim and continues from its reply, so the claims go out one at a time. The
// arguments name the claim just made. The starting index -1 matches no real milestone, since a
// negative index returns before the comparison. Suppose milestone 3 is claimable on both tracks:
// the first call sends 3 Free, and the reply calls ClaimNext(3, false). If 3 is still first, Free
// now counts as claimed, so premium is true, the pair differs and 3 Premium is sent.
void PitPassDebugRequests::ClaimNext(int32_t lastIndex, bool lastPremium) {
    const auto pass = m_manager ? m_manager->Current() : nullptr;
    if (!pass || !pass->PlayerData()) return;
    const int32_t index = pass->GetFirstClaimableMilestoneIndex();
    if (index < 0) return;
    // Prize levels are milestone positions; the free track is claimed before the premium one.
    const bool premium = pass->PlayerData()->HasMilestoneRewardBeenClaimed(index, QZ::PitPass::ClaimType::Free);
    // Both parts must match to stop. The same index with the other track is progress, and
    // comparing the index alone would skip the premium reward.
    if (index == lastIndex && premium == lastPremium) return;
    auto* self = this;
    DebugClaimPrize(index, premium, [self, index, premium] { self->ClaimNext(index, premium); });
}

// m_requests is built from m_services, not from the parameter, which has been moved from by then.
// This needs m_services to stay declared before m_requests in the class.
DebugPitPass::DebugPitPass(DebugGui& gui, DebugPitPassServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)), m_requests(m_services.manager, m_services.requestHandler) {
    m_sectionTitle = "Pit Pass";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

// The namespace qualifier is needed: inside the class the plain name finds this member, which
// takes no argument, and hides the free function.
std::shared_ptr<PitPass> DebugPitPass::MakeFakePitPass() const {
    return pitlune::MakeFakePitPass(m_services.manager ? m_services.manager->Environment() : nullptr);
}

// Works as a series of gates: a missing flag callback counts as disabled, and without a manager or
// with the feature locked nothing below is drawn. The later drawing methods and button handlers
// use the manager without testing it, because they are reached only past these gates.
void DebugPitPass::draw() {
    const bool enabled = m_services.featureEnabled && m_services.featureEnabled();
    m_gui.Label(base::Format("Pit Pass Feature Enabled: {0}", enabled));
    if (!enabled || !m_services.manager) return;
    const bool unlocked = m_services.manager->IsFeatureEnabledAndUnlocked();
    m_gui.Label(base::Format("Pit Pass Feature Unlocked: {0}", unlocked));
    if (!unlocked) {
        m_gui.SameLine();
        button("Unlock", [] {});
        return;
    }
    // Fetched on each pass, so that a change of season pass or newly applied player data shows
    // without any notification.
    m_currentPitPass = m_services.manager->Current();
    m_previousPitPass = m_services.manager->Previous();
    m_futurePitPass = m_services.manager->Future();
    DrawPass(m_futurePitPass, Which::Future);
    DrawPass(m_currentPitPass, Which::Current);
    DrawPass(m_previousPitPass, Which::Previous);
    Section("Debugging", [this] { DrawDebugging(); });
    Section("Fake popups", [this] { DrawFakePopups(); });
}

// The names are indexed by the enum's value, so k_names and Which must keep the same order. A
// future pass gets its event lines but no player data block.
void DebugPitPass::DrawPass(const std::shared_ptr<PitPass>& pass, Which which) {
    static constexpr const char* k_names[] = {"Future", "Current", "Previous"};
    const std::string name = k_names[static_cast<int>(which)];
    if (!pass) {
        m_gui.Label("No " + name + " Pit Pass");
        return;
    }
    Section(name + " Pit Pass Event", [&] { DrawEventLines(*pass, which); });
    if (which == Which::Future) return;
    Section(name + " Pit Pass Player Data", [&] { DrawPlayerLines(*pass); });
}

void DebugPitPass::DrawEventLines(const PitPass& pass, Which which) {
    const auto& event = pass.Event();
    if (!event) {
        m_gui.Label("Pit Pass Event Data Unavailable");
        return;
    }
    m_gui.Label(base::Format("Guid: {0}", event->PitPassId));
    m_gui.Label(base::Format("Version: {0}", event->Version));
    m_gui.Label(base::Format("Index: {0}", event->Index));
    // The milestone list is left out for a future pass, so DrawMilestones only has to tell current
    // from previous.
    if (which != Which::Future) DrawMilestones(*event, which);
    m_gui.Label(base::Format("Start Date: {0}", event->StartDate));
    m_gui.Label(base::Format("End Date: {0}", event->EndDate));
    m_gui.Label("Theme: " + event->Theme);
    m_gui.Label("IAP Code: " + event->IAPCode);
}

// One fold-out flag serves both passes; the current pass numbers from 0, the previous from 1.
void DebugPitPass::DrawMilestones(const QZ::PitPass::PitPassEvent& event, Which which) {
    if (event.Milestones.empty()) {
        m_gui.Label("Milestones: None");
        return;
    }
    if (m_gui.Button("Milestones (click to show)", std::nullopt, m_showMilestones ? 0x55FF55FFu : 0)) {
        m_showMilestones = !m_showMilestones;
    }
    // Tested after the button, so a click opens or closes the list within the same pass.
    if (!m_showMilestones) return;
    // Only the printed number is shifted: the entry at i = 0 reads "0)" for the current pass and
    // "1)" for the previous one. Look-ups still use i.
    const int32_t first = which == Which::Current ? 0 : 1;
    for (size_t i = 0; i < event.Milestones.size(); ++i) {
        const auto& milestone = event.Milestones[i];
        m_gui.Label(std::to_string(first + static_cast<int32_t>(i)) + ")");
        m_gui.Label(base::Format("Milestone Points: {0}", milestone.Points));
        m_gui.Label(base::Format("Is Featured: {0}", milestone.Featured));
        if (which == Which::Current)
            m_gui.Label(base::Format("Is Calendar Restricted: {0}",
                                     event.IsMilestoneCalendarRestricted(static_cast<int32_t>(i))));
        m_gui.Space(5);
        m_gui.Label("<b><size=15>Basic Rewards</size></b>");
        DrawRewards(milestone.BasicRewards);
        m_gui.Space(5);
        m_gui.Label("<b><size=15>Premium Rewards</size></b>");
        DrawRewards(milestone.PremiumRewards);
        m_gui.Space(20);
    }
}

void DebugPitPass::DrawRewards(const std::vector<std::shared_ptr<RewardData>>& rewards) {
    for (const auto& reward : rewards) {
        // Null entries are skipped, so the lines shown can be fewer than the list's entries.
        if (!reward) continue;
        m_gui.Label("Reward Type: " + RewardTypeName(reward->RewardType));
        m_gui.SameLine();
        m_gui.Label("Reward Item Guid: " + reward->ItemGuid);
        m_gui.SameLine();
        m_gui.Label(base::Format("Reward Amount: {0}", reward->Amount));
    }
}

void DebugPitPass::DrawPlayerLines(const PitPass& pass) {
    const auto& data = pass.PlayerData();
    if (!data) {
        m_gui.Label("Pit Pass Player Data Unavailable");
        return;
    }
    m_gui.Label("Quarn ID: " + data->QuarnId);
    m_gui.Label("Pit Pass ID: " + data->PassId);
    m_gui.Label(base::Format("Current Points: {0}", data->CurrentPoints));
    m_gui.Label(base::Format("Is Premium: {0}", data->IsPremiumUnlocked));
    if (data->PrizeLevelsClaimed.empty()) {
        m_gui.Label("Prize Levels Claimed: None");
    } else {
        m_gui.Label("Prize Levels Claimed: ");
        const auto& levels = data->PrizeLevelsClaimed;
        for (size_t i = 0; i < levels.size(); ++i) {
            m_gui.SameLine();
            // The separator follows each level except the last: levels 0, 2 and 5 are drawn as "0,
            // ", "2, " and "5" on one line.
            m_gui.Label(std::to_string(levels[i]) + (i + 1 < levels.size() ? ", " : ""));
        }
    }
    m_gui.Label(base::Format("Bonus Bank Bucks Amount: {0}", data->BonusBankHardCurrencyAmount));
    m_gui.Label(base::Format("Bonus Bank Trophy Count: {0}", data->BonusBankTrophiesCount));
}

void DebugPitPass::DrawDebugging() {
    button("Open Milestone Screen", [this] {
        // The active pass is asked for at the press, not taken from the pointers stored by draw.
        if (m_services.openMilestoneScreen) m_services.openMilestoneScreen(m_services.manager->GetActivePitPass());
        DebugPanel::Close();
    });
    button("Purchase Pit Pass", [this] {
        if (m_services.purchasePremiumPitPass) m_services.purchasePremiumPitPass();
        DebugPanel::Close();
    });
    m_gui.TextField("prize level", m_prizeLevelToClaim);
    m_gui.SameLine();
    if (m_gui.Button(m_claimPremium ? "[x]" : "[ ]")) m_claimPremium = !m_claimPremium;
    m_gui.SameLine();
    // The caption repeats the track the toggle has chosen, and the same flag is read again when
    // the claim is sent.
    button(std::string("Claim Prize (") + (m_claimPremium ? "Premium" : "Free") + ")", [this] {
        m_requests.DebugClaimPrize(debugtext::ParseInt32OrZero(m_prizeLevelToClaim), m_claimPremium);
    });
    m_gui.TextField("trophies", m_trophiesToSet);
    m_gui.SameLine();
    button("Debug Add Trophies", [this] {
        const int32_t trophies = debugtext::ParseInt32OrZero(m_trophiesToSet);
        // Raises the amount to at least 1: an entry of -5 or 0 sends 1, while 2 and above go out
        // unchanged.
        m_requests.DebugAddTrophies(trophies < 2 ? 1 : trophies);
    });
    button("Debug Unlock all Milestones", [this] { m_requests.DebugUnlockAllMilestones(); });
    button("Debug Claim all Pending Milestone Rewards", [this] {
        // This call sends at most the first claim. The others follow from the replies, and closing
        // the panel does not wait for them.
        m_requests.DebugClaimAllPendingMilestoneRewards();
        DebugPanel::Close();
    });
    button("Debug Fill Bonus Bank To Max", [this] { m_requests.DebugFillUpBonusBank(); });
    button("Debug Empty Bonus Bank", [this] { m_requests.DebugEmptyBonusBank(); });
    button("Debug Clear Claimed Clubmate Gifts", [this] { m_requests.DebugClearClaimedClubmateGifts(); });
    button("Debug Clear ALL Clubmate Gifts", [this] { m_requests.DebugClearAllClubmateGifts(); });
}

// The welcome popup gets a newly made fake pass at each press, so the manager's passes are not
// involved. The leaving popup gets an empty handler, so leaving triggers nothing here.
void DebugPitPass::DrawFakePopups() {
    button("Welcome popup", [this] {
        if (m_services.openWelcomePopup) m_services.openWelcomePopup(MakeFakePitPass());
    });
    button("Leave popup", [this] {
        if (m_services.openLeavingPopup) m_services.openLeavingPopup([] {});
    });
}

}  // namespace pitlune

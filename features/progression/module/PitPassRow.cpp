/*
 * Builds the pit pass manager of the running game and joins it to its neighbours through a table
 * of callbacks. The manager reaches the save, store, crates, cards and screens through these
 * callbacks, and each looks its neighbour up when called and has an answer for a missing one. A
 * claim's rewards go first to the installed taker and, if that declines, to the popup timer, which
 * is updated each frame after the manager. Round-ups, the sync and new content enter through the
 * functions at the end, which find the manager through Game and do nothing without it.
 */
#include "features/progression/module/PitPassRow.h"

#include "app/compose/PassingContentReceivers.h"

#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "app/game/GameBuildContext.h"
#include "backend/api/BackendAPI.h"
#include "backend/sync/SyncReceivers.h"
#include "backend/sync/UserData.h"
#include "engine/Engine.h"
#include "features/collection/cards/CardManager.h"
#include "features/crates/CrateManager.h"
#include "app/compose/RowSupport.h"
#include "app/compose/RowsFrame.h"
#include "features/collection/powerups/PowerUpsManager.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/progression/pit_pass/PitPassClaimPresentation.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/store/store/StoreManager.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnScreenManager.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::rows {
namespace {

using QZ::PitPass::PitPassManager;
using QZ::PitPass::PitPassManagerServices;
using QZ::PitPass::PitPassRewardPopupTimer;

// A dynamic_cast of a null pointer gives null, so one test at the caller covers both a missing
// manager and one of another class.
CardManager* Cards() { return dynamic_cast<CardManager*>(Game::CardManager()); }
CrateManager* Crates() { return dynamic_cast<CrateManager*>(Game::CrateManager()); }
store::StoreManager* Store() { return dynamic_cast<store::StoreManager*>(Game::StoreManager()); }

// The manager and the reward popup's timer it hands awards to; the row's pointer is the manager.
struct PitPassRowParts {
    // Declared before the manager because members are destroyed in reverse order: the manager's
    // prizeAwarded callback holds a raw pointer to this timer, so the timer has to go last.
    std::unique_ptr<PitPassRewardPopupTimer> rewardPopup;
    std::unique_ptr<PitPassManager> manager;
};

// The callbacks capture nothing and look everything up when they run, so a neighbour composed
// after this row is still found. Two entries are left to MakePitPassManager: requests, which needs
// the build context, and prizeAwarded, which needs the timer.
void FillNeighbours(PitPassManagerServices& services) {
    services.serverTime = ServerTime;
    services.trophiesPowerUpActive = [] {
        const IPowerUpsManager* powerUps = Game::PowerUpsManager();
        return powerUps != nullptr && powerUps->HasEffect(PowerUpType::PowerUpTrophies);
    };
    services.featureEnabled = [] {
        const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
        return flags != nullptr && flags->IsFeatureEnabled(FeatureFlagKey::PitPassEnabled);
    };
    services.featureUnlocked = [] {
        const Save* save = CurrentSave();
        return save != nullptr && save->m_pitPassFeatureUnlocked;
    };
    services.loadInfoCacheText = [] {
        // A missing save and a null cache both come back as empty text, which matches
        // storeInfoCacheText below, where empty text is stored as a null cache.
        Save* save = CurrentSave();
        return save != nullptr && !save->m_pitPassInfoCache.IsNull() ? save->m_pitPassInfoCache.Text() : std::string();
    };
    services.storeInfoCacheText = [](const std::string& text) {
        if (Save* save = CurrentSave()) {
            // The manager writes the cache as JSON; empty text is no cache.
            save->m_pitPassInfoCache = text.empty() ? base::JsonText() : base::JsonText::FromTrustedText(text);
            WriteSave();
        }
    };
    services.raise = [](PitPassEventCodes code, int32_t payload) { EventRouter::Global().RouteEvent(code, payload); };
    services.openCrates = [](const std::vector<std::string>& crateIds, const std::shared_ptr<ClaimPitPassPrizeResponse>& reply,
                             const std::shared_ptr<const ChangeContext>& context) {
        CrateManager* crates = Crates();
        if (crates == nullptr || !reply) return;
        crates->OpenCrateRewardsFromServerResponse(crateIds, reply->crateRewards, context, std::nullopt, true, nullptr);
    };
    services.updateCardRecords = [](const std::vector<std::shared_ptr<CardRecordDTO>>& records) {
        if (CardManager* cards = Cards()) cards->UpdateCardRecordsFromServerAndTriggerEvents(records);
    };
    services.boostLocKey = [](const std::string& guid) -> std::optional<std::string> {
        // Turns the bool and out parameter of TryGetBoostLocKey into an optional, so an unknown
        // guid cannot be mistaken for an empty key.
        std::string key;
        const CardManager* cards = Cards();
        if (cards != nullptr && cards->TryGetBoostLocKey(guid, key)) return key;
        return std::nullopt;
    };
    // Without a livery database (none is composed yet) the unlock is announced unmarked, as the
    // offers' liveries are.
    services.markLiveryOwned = [](const std::string& liveryId) {
        ILiveryReceiver* liveries = BackendAPI::Services().liveries;
        return liveries == nullptr || liveries->MarkOwned(liveryId);
    };
    services.lockedLiveriesSeen = []() -> int64_t {
        const ILiveryReceiver* liveries = BackendAPI::Services().liveries;
        return liveries != nullptr ? liveries->GetNumLockedLiveriesSeen() : 0;
    };
    services.newLiveryAvailable = [] { EventRouter::Global().RouteEvent(QZEventCode::NewLiveryAvailable); };
    services.currentPitPassOffered = [] {
        std::shared_ptr<PitPassDTO> current;
        return Game::TryGetCurrentPitPass(current);
    };
    services.setHasCurrentPremiumPitPass = [](bool premium) {
        SessionState* session = Game::BackendSessionState();
        if (session != nullptr && session->PlayerUserData) session->PlayerUserData->SetHasCurrentPremiumPitPass(premium);
    };
    services.purchaseStoreItem = [](const std::string& iapCode, std::function<void()> onSuccess, std::function<void()> onFailure) {
        // The answer tells whether a purchase was started. On false neither callback has been
        // handed to the store, so the caller must not wait for one; they are moved out after the
        // item has been found.
        store::StoreManager* storeManager = Store();
        const auto item = storeManager != nullptr && !iapCode.empty() ? storeManager->GetItemByIAPId(iapCode) : nullptr;
        if (!item) return false;
        storeManager->PurchaseItem(item, std::move(onSuccess), std::move(onFailure));
        return true;
    };
    services.milestoneScreenShown = [] {
        const QuarnScreenManager* screens = QuarnScreenManager::Installed();
        const QuarnScreenBase* shown = screens != nullptr ? screens->CurrentScreen() : nullptr;
        return shown != nullptr && shown->ScreenName() == ScreenNames::PitPassMilestoneScreen;
    };
    services.goToHomeScreen = [] { QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen); };
    services.setCrateRecord = [](const std::shared_ptr<CrateRecordDTO>& record) {
        if (CrateManager* crates = Crates()) crates->SetCrateRecordFromServerRecordAndRefreshSlots(record);
    };
    services.setCrateRecords = [](const std::vector<std::shared_ptr<CrateRecordDTO>>& records) {
        if (CrateManager* crates = Crates()) crates->SetRecordsFromServer(records);
    };
    services.deBuffTrophies = [](int64_t buffed) -> std::optional<int64_t> {
        // TryDeBuff is called on the concrete class, hence the cast. An empty answer means that no
        // unbuffed value could be worked out, which is different from an unbuffed value of 0.
        const auto* powerUps = dynamic_cast<const PowerUpsManager*>(Game::PowerUpsManager());
        int64_t unbuffed = 0;
        if (powerUps != nullptr && powerUps->TryDeBuff(PowerUpType::PowerUpTrophies, buffed, unbuffed)) return unbuffed;
        return std::nullopt;
    };
    services.crateQueuePosition = [](const std::string& recordId) {
        const CrateManager* crates = Crates();
        // Without a crate manager, or for a record id it does not know, the position is -1; a
        // caller must test for it before using the value as an index.
        if (crates == nullptr) return -1;
        const auto record = crates->GetCrateRecord(recordId);
        return record ? crates->GetCrateRecordQueuePositionIndex(record.get()) : -1;
    };
}

// The function-local static is built at its first use, so a taker can be set before any game or
// row exists, and it stays set when a game ends.
std::function<bool(const std::vector<RewardData>&)>& PitPassAwardTakerSlot() {
    static std::function<bool(const std::vector<RewardData>&)> taker;
    return taker;
}

}  // namespace

// Replaces the taker set before. The slot is read at each award, so a change also reaches a
// manager that was built earlier.
void SetPitPassAwardTaker(std::function<bool(const std::vector<RewardData>&)> taker) {
    PitPassAwardTakerSlot() = std::move(taker);
}

// The order matters: the timer is made first because prizeAwarded captures its address, then the
// services are filled, and the manager comes last because it takes the services by move.
std::shared_ptr<IPitPassManager> MakePitPassManager(GameBuildContext& context) {
    auto parts = std::make_shared<PitPassRowParts>();
    kiln::Engine* engine = &context.GameObject().GetEngine();
    PitPassRewardPopupTimer::Services popup;
    // The engine outlives the game and its rows.
    popup.now = [engine] { return engine->GetTime().GetRealtimeSinceStartupAsDouble(); };
    popup.openRewardPopup = [](const std::vector<RewardData>& shown) {
        // The payload gets its own copy of the rewards, so the open popup does not depend on the
        // timer's list.
        QuarnScreenManager::OpenPopup(PopupNames::PitPassRewardClaimedPopup, std::make_shared<PitPassRewardPopupData>(shown));
    };
    parts->rewardPopup = std::make_unique<PitPassRewardPopupTimer>(std::move(popup));

    PitPassManagerServices services;
    FillNeighbours(services);
    // The game's request handling: the replies' shared parts (profile, crate records, power-ups)
    // are applied before the manager sees them. The game owns the row.
    services.requests = &context.GetGame();
    services.prizeAwarded = [timer = parts->rewardPopup.get()](const std::vector<RewardData>& rewards) {
        // An empty slot tests false, so with no taker installed the rewards go straight to the
        // timer. A taker that answers true ends the matter here and the timer does not hear of the
        // award.
        if (const auto& take = PitPassAwardTakerSlot(); take && take(rewards)) return;
        timer->OnPrizeAwarded(rewards);
    };
    parts->manager = std::make_unique<PitPassManager>(std::move(services));

    // The ends and starts of passes, the delayed syncs and the late reward popup, each frame.
    std::weak_ptr<PitPassRowParts> weak = parts;
    // The frame callback holds the parts weakly, so it does not keep the row alive after the game
    // lets go of it; from then on lock gives null and the callback does nothing. While it runs,
    // the held pointer keeps both parts alive through the two updates.
    FeatureRowsFrame::On(context.GameObject()).AddPerFrame([weak] {
        if (const auto held = weak.lock()) {
            held->manager->Update();
            held->rewardPopup->Update();
        }
    });
    // Read into a local first: arguments are evaluated in no fixed order, so reading
    // parts->manager in the same call that moves parts could meet an already emptied pointer.
    PitPassManager* manager = parts->manager.get();
    return RowOf<IPitPassManager>(std::move(parts), manager);
}

void ApplyRoundupToPitPass(const RaceRoundupResponse& reply, bool raceWeekendRace) {
    auto* manager = dynamic_cast<PitPassManager*>(Game::PitPassManager());
    if (manager == nullptr || !reply.pitPass || !manager->Current()) return;
    // Stays empty for a race outside a running weekend, so the manager can tell that no weekend
    // event is the source.
    std::optional<std::string> source;
    const auto* weekends = dynamic_cast<const RaceWeekendManager*>(Game::RaceWeekendManager());
    if (raceWeekendRace && weekends != nullptr && weekends->IsRaceWeekendActive()) {
        source = weekends->GetRaceWeekendEventTypeAnalyticsString(weekends->CurrentRaceWeekend().get());
    }
    // Both the completion and the rewards part are tested, since the rewards are reached through a
    // pointer. A completed challenge worth 30 trophies passes 30; the same reply without the
    // completion passes 0.
    const int32_t bonus = reply.gpLoadoutChallengePlayerCompleted && reply.gpLoadoutChallengeRewards
                              ? reply.gpLoadoutChallengeRewards->pitPassTrophies
                              : 0;
    manager->ProcessPitPassRaceRoundupResponse(reply.pitPass.get(), source, bonus);
}

namespace {
// The sync hands the pit pass its record as a shared pointer; the manager reads it in place.
class PitPassSyncReceiver final : public ISyncPitPass {
public:
    // Keeps a reference, so the receiver must not be used after the manager it was built for is
    // gone.
    explicit PitPassSyncReceiver(QZ::PitPass::PitPassManager& manager) : m_manager(manager) {}
    void ProcessPitPassServerResponse(const std::shared_ptr<PitPassSyncResponse>& pitPass) override {
        m_manager.ProcessPitPassServerResponse(pitPass.get());
    }

private:
    QZ::PitPass::PitPassManager& m_manager;
};
}  // namespace

namespace {
class PitPassContentReceivers final : public compose::PassingContentReceivers {
public:
    using PassingContentReceivers::PassingContentReceivers;
    void SetPitPassThemes(const decltype(R::pitPassThemeMetadata)& themes) override {
        // The wrapped receivers get the themes first, then the pit pass. The manager is looked up
        // at each delivery, so the wrapper may be built before the row and does not tie itself to
        // one game's manager.
        PassingContentReceivers::SetPitPassThemes(themes);
        if (auto* pitPass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager())) pitPass->Themes().GetThemesFromServer(themes);
    }
};
}  // namespace

std::shared_ptr<ContentReceiversOfGame> WrapPitPassContent(std::shared_ptr<ContentReceiversOfGame> base) {
    return compose::PassContentOver<PitPassContentReceivers>(std::move(base));
}

void ConnectPitPassSync(SyncReceivers& receivers) {
    // Without a pit pass manager the receivers stay as they were. The receiver made here is bound
    // to the present manager, unlike the content wrapper above, so a new manager needs this call
    // again.
    if (auto* pitPass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager())) {
        receivers.pitPass = std::make_shared<PitPassSyncReceiver>(*pitPass);
    }
}

}  // namespace pitlune::rows

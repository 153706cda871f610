/*
 * Adapts the club tournament manager to the plain interface the boot reads, and wires the manager
 * to the rest of the game. MakeClubTournamentRow fills the service callbacks (clock, save, events,
 * cards, club state, analytics) and the constructor moves them into the manager. EventModel hands
 * out results as event id strings, and ClaimPrizes turns such a string back into the manager's own
 * result. The persistent model travels as JSON in the current save, through LoadModel and
 * StoreModel.
 */
#include "features/progression/module/ClubTournamentAnalytics.h"
#include "features/club_chat/module/ClubTournamentRow.h"

#include "app/game/Game.h"
#include "app/game/QZRemoteConfig.h"
#include "backend/sync/SessionState.h"
#include "backend/persistence/SaveManager.h"
#include "base/JsonReader.h"
#include "base/JsonWriter.h"
#include "features/clubs/IClubServices.h"
#include "features/collection/ICollectionServices.h"
#include "foundation/EventRouter.h"
#include "foundation/QZCoroutineScheduler.h"
#include "foundation/logging/QZLogUtil.h"

namespace pitlune {
namespace {

using namespace QZ::ClubTournaments;

constexpr std::string_view kClubTournamentRowSection = "ClubTournamentRow";

// Null without a save manager, and callers also treat a null current save as nothing to read or
// write.
Save* CurrentSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

// Aliases an empty owner: the pointer is set but nothing is counted or deleted. The object must
// therefore outlive every copy of the returned pointer.
template <class T>
std::shared_ptr<T> Unowned(T& object) {
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

// The save keeps the model as JSON text; unreadable text counts as no model (logged).
std::optional<ClubTournamentPersistentModel> LoadModel() {
    const Save* save = CurrentSave();
    if (save == nullptr || save->m_clubTournamentPersistentModel.IsNull()) return std::nullopt;
    try {
        return base::ReadJson<ClubTournamentPersistentModel>(save->m_clubTournamentPersistentModel.Text(),
                                                             "m_clubTournamentPersistentModel");
    } catch (const std::exception& error) {
        // The unreadable text stays in the save until the next StoreModel replaces it, so each
        // load before that logs again.
        QZLogUtil::LogError(kClubTournamentRowSection, std::string("The saved tournament model was dropped: ") + error.what());
        return std::nullopt;
    }
}

// No model clears the field to a null JSON text, which LoadModel reads back as no model. Without a
// save the call does nothing.
void StoreModel(const std::optional<ClubTournamentPersistentModel>& model) {
    Save* save = CurrentSave();
    if (save == nullptr) return;
    save->m_clubTournamentPersistentModel =
        model ? base::JsonText::FromTrustedText(base::WriteJson(*model)) : base::JsonText();
    // Requested after the field is assigned, so that the save being written holds the new model.
    SaveManager::SaveLocalAsync(SaveManager::k_saveName);
}

}  // namespace

ClubTournamentRow::ClubTournamentRow(ClubTournamentServices services) : m_manager(std::move(services)) {}

// Builds a new snapshot at each call, so a snapshot already handed out does not follow later
// changes of the manager's model. Null means the manager has no event model.
std::shared_ptr<const ClubTournamentEventModel> ClubTournamentRow::EventModel() const {
    const std::shared_ptr<ClubTournamentInfoModel> model = m_manager.EventModel();
    if (!model) return nullptr;
    auto view = std::make_shared<ClubTournamentEventModel>();
    view->HasResults = model->HasResults();
    view->HasOldRewardToClaim = model->HasOldRewardToClaim();
    for (const ResultPtr& result : model->Results) {
        // Null entries are skipped, so the view can hold fewer results than the model, and
        // positions in the two lists need not agree.
        if (result) view->Results.push_back(ClubTournamentResult{result->EventId.ToString()});
    }
    return view;
}

// The caller knows a result by its id text alone, so the manager's result is looked up again in
// the current model. It may have gone since the caller's snapshot was taken.
void ClubTournamentRow::ClaimPrizes(const ClubTournamentResult& result,
                                    std::function<void(std::shared_ptr<const ClubTournamentPrizeInfo>)> onSuccess,
                                    std::function<void()> onFailure) {
    const std::shared_ptr<ClubTournamentInfoModel> model = m_manager.EventModel();
    const ClubTournamentMemberResultModel* pending = nullptr;
    if (model) {
        for (const ResultPtr& candidate : model->Results) {
            // The search runs on after a match, so of several results with the same event id the
            // last one is claimed.
            if (candidate && candidate->EventId.ToString() == result.TournamentId) pending = candidate.get();
        }
    }
    // No model and no matching result end the same way: the failure callback runs before this call
    // returns, and the manager is not asked.
    if (pending == nullptr) {
        QZLogUtil::LogWarning(kClubTournamentRowSection, "No pending result of event " + result.TournamentId + " to claim.");
        if (onFailure) onFailure();
        return;
    }
    // The pending pointer leads into the model's results, and the local model pointer holds that
    // model during this call. The success lambda copies the id, because the caller's result may be
    // gone when the reply arrives.
    m_manager.ClaimPrizes(
        pending,
        [id = result.TournamentId, onSuccess](const std::shared_ptr<ClubTournamentClaimPrizeInfoModel>& claim) {
            if (onSuccess) onSuccess(std::make_shared<ClubTournamentPrizeInfo>(ClubTournamentPrizeInfo{id, claim}));
        },
        std::move(onFailure));
}

std::shared_ptr<ClubTournamentRow> MakeClubTournamentRow(GameBuildContext& context) {
    ClubTournamentServices services;
    // The row does not own the clock, so the context's time provider has to outlive it.
    services.time = Unowned<const ICurrentTimeProvider>(context.TimeProvider());
    // Its own scheduler over the engine's shared runner: the game drops its scheduler before its rows.
    services.scheduler = std::make_shared<QZCoroutineScheduler>();
    services.network = std::make_shared<ClubTournamentNetworkHandler>();
    // Listeners of FeatureStatusChanged get the flag as their parameter, and listeners of the
    // other codes get the model. A new code that carries a flag needs its own case here.
    services.route = [](ClubTournamentEventCode code, const std::shared_ptr<ClubTournamentInfoModel>& model, bool flag) {
        if (code == ClubTournamentEventCode::FeatureStatusChanged) {
            EventRouter::Global().RouteEvent(code, EventParameter(flag));
        } else {
            EventRouter::Global().RouteEvent(code, EventParameter(model));
        }
    };
    services.loadPersistentModel = LoadModel;
    services.storePersistentModel = StoreModel;
    // Writes the save as it stands, whereas StoreModel first replaces the tournament field.
    services.savePersistentModel = [] {
        if (CurrentSave() != nullptr) SaveManager::SaveLocalAsync(SaveManager::k_saveName);
    };
    services.updateCardRecords = [](const std::vector<std::shared_ptr<CardRecordDTO>>& records) {
        // The card manager is looked up when the records arrive; if there is none, they are
        // dropped.
        if (ICardManager* cards = Game::CardManager()) cards->UpdateCardRecordsFromServerAndTriggerEvents(records);
    };
    // The club state from row 27, read at each call (a restart remakes the rows).
    services.isUserInClub = [] {
        // The cast gives null both for a missing manager and for one without the club state
        // interface; either counts as being outside a club.
        const auto* clubs = dynamic_cast<const IClubStateProvider*>(Game::QZClubManager());
        return clubs != nullptr && clubs->IsUserInClub();
    };
    services.clubId = [] {
        const auto* clubs = dynamic_cast<const IClubStateProvider*>(Game::QZClubManager());
        return clubs != nullptr ? clubs->ClubId() : base::Guid();
    };
    // The info model's league requirement (the session's highest division) and the remote
    // configuration's manual claim window, read at each call.
    services.infoServices.hasReachedClubsLeagueRequirement = [] {
        // Without a session the league requirement counts as not reached.
        const SessionState* session = Game::BackendSessionState();
        return session != nullptr && session->HasReachedClubsLeagueRequirement();
    };
    services.infoServices.rewardManualClaimDurationMinutes = [] {
        return static_cast<double>(Game::RemoteConfig().Current().ClubTournamentRewardManualClaimDuration);
    };
    // "ClubTournamentReward.Claimed" with the first prize of each prize claimed.
    services.rewardClaimed = LogClubTournamentRewardClaimed;
    // Then each currency and boost of it.
    services.rewardGiven = LogClubTournamentRewardGiven;
    return std::make_shared<ClubTournamentRow>(std::move(services));
}

}  // namespace pitlune

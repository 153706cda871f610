// A pit pass sync and the collection milestones from any bytes. One JSON document is read three
// ways (the reader skips unknown keys): as the pit pass sync reply, which the manager sorts into
// its passes and whose every pass then answers the screens' questions for each milestone index
// (and one past either end) with its trophy bar animated over it; as content, whose collection
// milestones and points tables are set up for every season they name; and as the full sync,
// whose collection player data then goes through the progress and claim questions. Nothing may
// crash, and the answers must stay inside the track.

#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "features/progression/collection_milestones/CollectionMilestonesManager.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/progression/pit_pass/PitPassMilestoneTrack.h"
#include "features/progression/pit_pass/PitPassTrackViews.h"
#include "features/progression/pit_pass/TrophyBar.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/SyncResponse.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

using namespace QZ::PitPass;

// A fixed UTC instant instead of the machine's clock, so the same input always gives the same run.
// PitPasses copies it and moves only the copy forward.
const base::DateTime k_now(2026, 6, 10, 12, 0, 0, base::DateTimeKind::Utc);

// Reads the bytes as one message type. Only the two exceptions caught here count as a refusal and
// give null, so callers test the pointer first; any other exception escapes and ends the run as a
// failure.
template <class T>
std::shared_ptr<T> Read(std::string_view bytes) {
    try {
        return base::ReadWire<T>(bytes, "fuzz");
    } catch (const base::FormatException&) {
    } catch (const base::InvalidOperationException&) {
    }
    return nullptr;
}

// Aborts rather than using assert, so the checks also hold in builds that define NDEBUG, and the
// fuzzer keeps the input that broke one.
void Check(bool condition) {
    if (!condition) std::abort();
}

// Needs a pass whose Event() is set, since it is dereferenced at once. Most answers are thrown
// away because the calls only have to return; the claimable indices and the list positions are the
// ones checked.
void AskThePass(const PitPass& pass) {
    const int32_t count = static_cast<int32_t>(pass.Event()->Milestones.size());
    const PitPassEvent& event = *pass.Event();
    // The count is signed so that the comparison with -1 works. Three milestones give the indices
    // -1, 0, 1, 2 and 3; an empty track still gives -1 and 0.
    for (int32_t i = -1; i <= count; ++i) {
        (void)pass.TotalPointsRequiredForMilestone(i);
        (void)pass.GetCurrentPointsTowardsMilestone(i);
        (void)pass.CanAffordMilestone(i, false);
        (void)pass.CanAffordMilestone(i, true);
        int32_t award = 0;
        (void)pass.GetCostToSkipMilestone(i, award);
        int32_t series = 0;
        (void)pass.TryGetSeriesOverrideForMilestoneReward(i, series);
        (void)pass.GetSeriesOverrideForCrateMilestoneReward(1, 0, 3, i);
        (void)event.IsMilestoneFeatured(i);
        (void)event.IsMilestoneCalendarRestricted(i);
        (void)event.GetNumOfMilestonesToBeUnlocked(i);
        if (pass.PlayerData()) {
            (void)pass.PlayerData()->HasMilestoneRewardBeenClaimed(i, ClaimType::Free);
            (void)pass.PlayerData()->HasMilestoneRewardBeenClaimed(i, ClaimType::Premium);
        }
    }
    (void)pass.IsAnyMilestoneReadyToClaim(false);
    (void)pass.IsAnyMilestoneReadyToClaim(true);
    const int32_t first = pass.GetFirstClaimableMilestoneIndex();
    const int32_t last = pass.GetLastClaimableMilestoneIndex();
    // Both may be -1. On a track without milestones the count is 0, so -1 is the only answer that
    // passes.
    Check(first >= -1 && first < count && last >= -1 && last < count);
    (void)pass.HasUnlockedBonusBank(false);
    (void)pass.HasUnlockedBonusBank(true);
    (void)pass.CanClaimBonusBankDeposit();
    (void)pass.IsBonusBankFull();
    (void)pass.GetLastUnlockedMilestoneIndex();
    (void)pass.GetMilestoneProgress(false);
    (void)pass.GetMilestoneProgress(true);
    (void)pass.GetTrophiesForWinning();
    (void)pass.GetTotalUnspentTrophies();
    (void)event.GetLatestCalendarUnlockedMilestoneIndex();
    (void)event.GetFeaturedMilestoneIndicesReversed();
    (void)event.GetClubReputationBonus(25);
    (void)event.GetClubReputationBonus(-25);
    (void)event.IsActive();

    // The milestone screen's rows on the current, the running and an ended pass, each shown
    // through a row view; every position the screen scrolls to lies inside the list.
    const auto shared = std::make_shared<PitPass>(pass);
    // Both callbacks hold the copied pass by value, which keeps it alive as long as the row views
    // can ask for it. They return it whatever flags the loop below builds the track with.
    PitPassRowServices rowServices;
    rowServices.activePass = [shared] { return shared; };
    rowServices.currentPass = [shared] { return shared; };
    PitPassEnsembleView ensemble(std::make_unique<PitPassRewardItemView>(rowServices, PitPassRewardRowWidgets{}),
                                 std::make_unique<PitPassMilestoneUnlockItemView>(PitPassCountdownWidget{}),
                                 std::make_unique<PitPassSkipMilestoneItemView>(rowServices, nullptr),
                                 std::make_unique<PitPassBonusBankItemView>(rowServices, PitPassBonusBankRowWidgets{}));
    for (const auto& [current, active] : {std::pair{true, true}, std::pair{true, false}, std::pair{false, false}}) {
        const PitPassMilestoneTrack track = PitPassMilestoneTrack::Build(pass, current, active);
        const int32_t rows = static_cast<int32_t>(track.Models().size());
        // A track may hold more rows than milestones, so a list position is not a milestone index
        // and the two have to be mapped in both directions below.
        Check(rows >= count);
        const PitPassMilestoneTrack::FirstScroll first = track.FirstPositioning(pass);
        // The max lets position 0 pass on an empty list: no rows allow only 0, five rows allow 0
        // to 4.
        Check(first.Position >= 0 && first.Position < std::max(rows, 1));
        const int32_t last = track.LastCompletedMilestonePosition(pass);
        Check(last >= 0 && last < std::max(rows, 1));
        for (int32_t i = -1; i <= count; ++i) {
            const int32_t at = track.ListPositionOfMilestone(i);
            Check(at >= -1 && at < rows);
            // A milestone without a row gives -1. Any other position must lead back to the index
            // that was asked for, including the two indices past the ends.
            if (at >= 0) Check(track.MilestoneAtListPosition(at) == i);
        }
        for (const auto& model : track.Models()) ensemble.SetModel(model);
    }

    TrophyBar bar;
    bar.SetBarValueToLastSeen(pass);
    bar.Refresh(pass);
    // Eight frames of 0.25 make 2 seconds in all. The last argument is false on frames 2 and 5 and
    // true on the others, so the bar is updated across changes in both directions.
    for (int frame = 0; frame < 8; ++frame) bar.Update(pass, 0.25f, frame % 3 != 2);
}

void PitPasses(std::string_view bytes) {
    const auto reply = Read<PitPassSyncResponse>(bytes);
    if (!reply) return;
    std::string saved;
    PitPassManagerServices s;
    // The clock callback reads this variable by reference, so changing it later moves the
    // manager's time. Like the saved text, it is declared before the manager and therefore
    // outlives it.
    base::DateTime now = k_now;
    s.serverTime = [&now] { return now; };
    s.trophiesPowerUpActive = [] { return true; };
    s.featureEnabled = [] { return true; };
    s.featureUnlocked = [] { return true; };
    s.loadInfoCacheText = [&saved] { return saved; };
    s.storeInfoCacheText = [&saved](const std::string& text) { saved = text; };
    s.requestPitPassSync = [] { return true; };
    s.finishPitPass = [](const std::string&) {};
    s.raise = [](PitPassEventCodes, int32_t) {};
    PitPassManager manager(std::move(s));
    manager.ProcessPitPassServerResponse(reply.get());
    for (const auto* pass : {&manager.Current(), &manager.Previous(), &manager.Future()}) {
        if (*pass) AskThePass(**pass);
    }
    if (const auto active = manager.GetActivePitPass()) {
        AskThePass(*active);
        // The pass's own player data again, as a round-up would bring it.
        if (reply->pitPasses) {
            // The player data of every pass in the reply goes into the active pass, not just its
            // own, so claims and points that do not match its milestones are tried too. The
            // questions are then asked again on the result.
            for (const auto& dto : *reply->pitPasses) {
                if (dto && dto->pitPassPlayerData) manager.UpdatePitPassPlayerData(*active, *dto->pitPassPlayerData, true);
            }
        }
        AskThePass(*active);
        int64_t trophies = 0;
        (void)manager.TryGetActivePitPassTrophiesForWinning(trophies);
    }
    for (int step = 0; step < 4; ++step) {
        // The four steps take the clock from 10 June to 17 June, 24 June, 1 July and 8 July, with
        // an update after each.
        now = now.AddDays(7);
        manager.Update();
    }
    // A restart reading what the first manager saved.
    PitPassManagerServices again;
    again.loadInfoCacheText = [&saved] { return saved; };
    // Drops what the second manager stores, so the saved text stays as the first one left it.
    again.storeInfoCacheText = [](const std::string&) {};
    PitPassManager restarted(std::move(again));
    restarted.ProcessPitPassServerResponse(reply.get());
    if (const auto active = restarted.GetActivePitPass()) AskThePass(*active);
}

// Reads the same bytes as two independent messages and goes on if either one decodes. Content
// alone gives milestones without player data; a sync alone gives player data without content.
void Collection(std::string_view bytes) {
    const auto content = Read<pitlune::ContentLatestResponse>(bytes);
    const auto sync = Read<pitlune::SyncResponse>(bytes);
    if (!content && !sync) return;
    std::string saved;
    pitlune::CollectionMilestonesServices s;
    s.isLegendaryDriver = [](const std::string& id) { return !id.empty() && id[0] == 'L'; };
    s.loadInfoCacheText = [&saved] { return saved; };
    s.storeInfoCacheText = [&saved](const std::string& text) { saved = text; };
    pitlune::CollectionMilestonesManager manager(std::move(s));
    if (content) manager.SetDataFromContentLatest(&content->collectionMilestones, &content->collectionPoints);
    std::set<int32_t> seasons = {-1, 0, 1};
    if (content && content->collectionMilestones) {
        for (const auto& m : *content->collectionMilestones) {
            // The size is tested before each insert, so at most 12 seasons are run however many
            // the content names. Repeated seasons take no extra place in the set.
            if (m && seasons.size() < 12) seasons.insert(m->season);
        }
    }
    // Borrowed from the sync reply, which lives to the end of the function. It may be null, and
    // OnSync is still called with it then.
    const pitlune::CollectionPlayerDataDTO* player = sync ? sync->collectionMilestonePlayerData.get() : nullptr;
    for (const int32_t season : seasons) {
        // One manager serves all the seasons in ascending order, so each sync after the first
        // meets the state left by the season before.
        manager.OnSync(season, player);
        std::shared_ptr<pitlune::CollectionMilestonesData> data;
        if (manager.TryGetCollectionMilestonesData(data) && data) {
            const int32_t count = static_cast<int32_t>(data->Milestones.size());
            for (int32_t i = -1; i <= count; ++i) {
                (void)data->CanAffordMilestone(i);
                (void)data->GetCurrentPointsTowardsMilestone(i);
                (void)data->GetRewardForMilestoneIndex(i);
                (void)data->HasMilestoneRewardBeenClaimed(i);
            }
            const auto progress = data->GetMilestoneProgress(manager.InfoCache());
            // With no milestones both -1 and 0 pass; with four, -1 to 3 do.
            Check(progress.ReachedMilestoneIndex >= -1 && progress.ReachedMilestoneIndex < std::max(count, 1));
            int32_t first = -1;
            // The index counts only when the call returns true. It starts at -1, so a true answer
            // that leaves it unset fails the check.
            if (data->IsAnyMilestoneReadyToClaim(first)) Check(first >= 0 && first < count);
            (void)data->GetNumPendingUnclaimedMilestones();
            (void)data->AllMilestonesClaimed();
            (void)data->GetMilestoneUnlockIndexForLegendaryDriver("L1");
        }
        for (int32_t rarity = 0; rarity <= 5; ++rarity) {
            (void)manager.PointsTables().GetCollectionPointsForAsset(rarity, 1);
            (void)manager.PointsTables().GetCollectionPointsPerLevelListForRarity(rarity);
        }
        if (player) {
            int32_t gained = 0;
            int32_t balance = 0;
            manager.ProcessCollectionPointsGain(player, gained, balance);
        }
        manager.UpdateInfoCachePointsSeenEarned(0.5f);
    }
}

}  // namespace

// The two halves share only the bytes: each builds its own managers and saved text, and a refused
// pit pass reply does not stop the collection half.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PitPasses(bytes);
    Collection(bytes);
    return 0;
}

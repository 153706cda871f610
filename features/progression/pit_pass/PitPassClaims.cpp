// The pit pass manager's requests that change the player's pass: milestone claims, skips, the
// bonus bank and the premium purchase's redemption. Each applies the backend's player data to
// the pass it was asked for; a refused request leaves the pass as it was.

#include "features/progression/pit_pass/PitPassManager.h"

#include "base/Format.h"
#include "foundation/logging/QZLogUtil.h"
#include "wire/core/messages/ChangeContext.h"

#include <algorithm>
#include <map>

namespace QZ::PitPass {

using pitlune::QZLogUtil;
using pitlune::RewardData;

namespace {
// Rewards that are an item of the catalogue and so carry its id (currencies and power-ups do not).
bool NamesAnItem(RewardData::Type type) {
    // Decides whether a missing id is worth an error: a boost without one is, soft currency
    // without one is not.
    switch (type) {
        case RewardData::Type::Boost:
        case RewardData::Type::Driver:
        case RewardData::Type::CarPart:
        case RewardData::Type::Crate:
        case RewardData::Type::Livery:
            return true;
        default:
            return false;
    }
}
}  // namespace

// There is no success callback: a successful claim shows through the raised events, the services
// and the changed player data. onFailure runs at once when the pass has no player data, or later
// when the backend refuses. The reply callback holds the pass itself, so the answer lands on the
// pass that was claimed even if another one has become current meanwhile.
void PitPassManager::ClaimPrize(const std::shared_ptr<PitPass>& pass, int32_t milestoneIndex, bool isPremium,
                                std::function<void()> onFailure) {
    if (!pass || !pass->PlayerData()) {
        QZLogUtil::LogError(k_logSectionName, "Cannot claim a milestone of a pit pass without player data.");
        if (onFailure) onFailure();
        return;
    }
    Network().ClaimPrize(
        pass->PlayerData()->PassId, milestoneIndex, isPremium,
        [this, pass, milestoneIndex, isPremium](const std::shared_ptr<ClaimPitPassPrizeResponse>& reply) {
            // Raised for every successful answer, including a null reply, which
            // OnClaimPrizeSuccess then drops.
            Raise(PitPassEventCodes::PitPass_ClaimedReward, milestoneIndex);
            OnClaimPrizeSuccess(*pass, milestoneIndex, isPremium, reply);
        },
        [onFailure](int32_t, const std::string&) {
            if (onFailure) onFailure();
        });
}

// Works through the reply in a fixed order: player data, claim analytics, card records, liveries,
// and last the presentation. That last step has two endings. An award with a crate goes to
// openCrates, any other award goes out as PitPass_PrizeAwarded and prizeAwarded.
void PitPassManager::OnClaimPrizeSuccess(PitPass& pass, int32_t milestoneIndex, bool isPremium,
                                         const std::shared_ptr<ClaimPitPassPrizeResponse>& reply) {
    if (!reply) return;
    // Comes first because the analytics below read IsPremiumUnlocked from the pass and should see
    // the state the reply brings.
    if (reply->pitPassPlayerData) UpdatePitPassPlayerData(pass, *reply->pitPassPlayerData, false);
    std::vector<RewardData> rewards;
    if (reply->rewards) {
        for (const auto& dto : *reply->rewards) {
            if (dto) rewards.emplace_back(*dto);
        }
    }
    // Only the first reward is reported, along with whether the milestone was reached through a
    // skip, which the info cache knows. Without a cache the report is left out, but the rest of
    // the claim carries on.
    if (!rewards.empty()) {
        if (!m_infoCache) {
            QZLogUtil::LogError(k_logSectionName,
                                "No info cache found when claiming prizes for pit pass event with ID " + pass.Event()->PassId());
        } else if (m_analytics.rewardClaimed) {
            const auto& milestones = pass.Event()->Milestones;
            // The cost is the milestone's own Points, or 0 when the index lies outside the track.
            const int32_t cost = milestoneIndex >= 0 && static_cast<size_t>(milestoneIndex) < milestones.size()
                                     ? milestones[static_cast<size_t>(milestoneIndex)].Points
                                     : 0;
            m_analytics.rewardClaimed(milestoneIndex, isPremium, pass.Event()->Index,
                                      pass.PlayerData() && pass.PlayerData()->IsPremiumUnlocked, cost, rewards.front(),
                                      m_infoCache->WasMilestoneReachedThroughSkip(milestoneIndex));
        }
    }
    if (reply->cardRecords && m_services.updateCardRecords) {
        std::vector<std::shared_ptr<pitlune::CardRecordDTO>> records;
        for (const auto& record : *reply->cardRecords) {
            // Null entries are dropped here, so the service gets real records only and is not
            // called for an empty list.
            if (record) records.push_back(record);
        }
        if (!records.empty()) m_services.updateCardRecords(records);
    }
    const bool hasCrate = std::any_of(rewards.begin(), rewards.end(),
                                      [](const RewardData& r) { return r.RewardType == RewardData::Type::Crate; });
    // With a crate in the award the cards are not reported here. openCrates gets the whole reply
    // instead, with a context that names the milestone as the source.
    if (!hasCrate) ReportClaimedCards(pass, milestoneIndex, isPremium, *reply);
    UnlockClaimedLiveries(milestoneIndex, isPremium, *reply);
    if (hasCrate) {
        // One id per crate to open: each crate reward's id once per unit of its amount, but never
        // more crates than the reply carries contents for (an amount the contents do not back
        // would open empty crates).
        const size_t contents = reply->crateRewards ? reply->crateRewards->size() : 0;
        std::vector<std::string> crateIds;
        for (const RewardData& r : rewards) {
            if (r.RewardType != RewardData::Type::Crate) continue;
            // With contents for four crates, a reward A of amount 2 and a reward B of amount 3
            // give A, A, B, B.
            for (int64_t i = 0; i < r.Amount && crateIds.size() < contents; ++i) crateIds.push_back(r.ItemGuid);
        }
        // Here the rewards ask for fewer crates than there are contents. The claim still goes on
        // with the shorter id list.
        if (crateIds.size() < contents) {
            QZLogUtil::LogWarning(k_logSectionName, "The claim reply carries more crate contents than crate rewards.");
        }
        if (m_services.openCrates) {
            auto context = pitlune::ChangeContext::Builder()
                               .WithSource("Milestone " + std::string(isPremium ? "Premium" : "Free"))
                               .WithSourceInfo(base::Format("Milestone {0}", milestoneIndex))
                               .Build();
            m_services.openCrates(crateIds, reply, context);
        }
        // A crate award ends here, so PitPass_PrizeAwarded and prizeAwarded stay silent even when
        // other rewards came with the crate.
        return;
    }
    if (rewards.empty()) {
        QZLogUtil::LogWarning(k_logSectionName, "At least one element in rewardData expected, actual amount was 0");
        return;
    }
    Raise(PitPassEventCodes::PitPass_PrizeAwarded, milestoneIndex);
    // Passes the full list, currencies included, because the popup's delay depends on seeing them.
    if (m_services.prizeAwarded) m_services.prizeAwarded(rewards);
}

// Reports each card of the reply with the amount the milestone grants, taken from the pass's own
// track and not from the record. If the track grants 50 of a card and its record says 320, 50 is
// reported. A card that is not on the claimed track, or an index outside the milestones, falls
// back to the record's amount.
void PitPassManager::ReportClaimedCards(const PitPass& pass, int32_t milestoneIndex, bool isPremium,
                                        const ClaimPitPassPrizeResponse& reply) const {
    if (!reply.cardRecords || reply.cardRecords->empty()) return;
    // The amounts the milestone's claimed track grants, by card.
    std::map<std::string, int64_t> granted;
    const auto& milestones = pass.Event()->Milestones;
    if (milestoneIndex >= 0 && static_cast<size_t>(milestoneIndex) < milestones.size()) {
        const Milestone& milestone = milestones[static_cast<size_t>(milestoneIndex)];
        for (const auto& reward : isPremium ? milestone.PremiumRewards : milestone.BasicRewards) {
            if (!reward) continue;
            // Rewards with an id go into the map whatever their type; those that match no card
            // record are simply never looked up.
            if (!reward->ItemGuid.empty()) {
                granted[reward->ItemGuid] = reward->Amount;
            } else if (NamesAnItem(reward->RewardType)) {
                QZLogUtil::LogError(k_logSectionName,
                                    base::Format("Reward {0} does not have a GUID", static_cast<int32_t>(reward->RewardType)));
            }
        }
    }
    // A free claim of index 7 gives "Milestone Free 7".
    const std::string source = base::Format("Milestone {0} {1}", isPremium ? "Premium" : "Free", milestoneIndex);
    for (const auto& record : *reply.cardRecords) {
        if (!record || !record->cardId) continue;
        const std::string& guid = *record->cardId;
        const auto found = granted.find(guid);
        const int64_t amount = found != granted.end() ? found->second : record->amount;
        if (m_analytics.cardAwarded) m_analytics.cardAwarded(guid, amount, source);
        // Every card counts as awarded, but boostGained follows only for ids that boostLocKey has
        // a key for.
        if (!m_analytics.boostGained || !m_services.boostLocKey) continue;
        if (const auto key = m_services.boostLocKey(guid)) m_analytics.boostGained(*key, amount, "PitPass");
    }
}

// Runs for crate and other awards alike, before either is presented. Entries without an id are
// passed over.
void PitPassManager::UnlockClaimedLiveries(int32_t milestoneIndex, bool isPremium, const ClaimPitPassPrizeResponse& reply) const {
    if (!reply.unlockedLiveries || reply.unlockedLiveries->empty()) return;
    const std::string source = base::Format("Milestone {0} {1}", isPremium ? "Premium" : "Free", milestoneIndex);
    bool unlocked = false;
    for (const auto& livery : *reply.unlockedLiveries) {
        if (!livery || !livery->id) continue;
        // A livery the client refuses is logged and skipped, with no analytics and no notice,
        // while the remaining ones are still handled. Without the service each livery counts as
        // unlocked.
        if (m_services.markLiveryOwned && !m_services.markLiveryOwned(*livery->id)) {
            QZLogUtil::LogError(k_logSectionName, "A milestone unlocked livery " + *livery->id + ", which the client does not know.");
            continue;
        }
        unlocked = true;
        if (m_analytics.liveryAwarded) {
            m_analytics.liveryAwarded(*livery->id, "PitPass", source,
                                      m_services.lockedLiveriesSeen ? m_services.lockedLiveriesSeen() : 0);
        }
    }
    // Sent once after the loop, however many liveries were unlocked.
    if (unlocked && m_services.newLiveryAvailable) m_services.newLiveryAvailable();
}

// Writes false as well as true, so the flag is also cleared when the current pass is gone, is not
// premium or is not offered. The feature check stands in when no currentPitPassOffered service is
// set.
void PitPassManager::UpdatePremiumFlag() const {
    if (!m_services.setHasCurrentPremiumPitPass) return;
    const bool offered = m_services.currentPitPassOffered ? m_services.currentPitPassOffered() : IsFeatureEnabledAndUnlocked();
    m_services.setHasCurrentPremiumPitPass(offered && m_current && m_current->PlayerData() &&
                                           m_current->PlayerData()->IsPremiumUnlocked);
}

void PitPassManager::SkipMilestone(int32_t milestoneIndex, int32_t skipCost, std::function<void()> onSuccess,
                                   std::function<void()> onFailure) {
    // A copy of the pointer, so the reply is applied to the pass that was current when the skip
    // was sent, even if m_current changes before the answer.
    const std::shared_ptr<PitPass> pass = m_current;
    if (!pass || !pass->PlayerData()) {
        QZLogUtil::LogError(k_logSectionName, "Cannot skip a milestone without a current pit pass.");
        if (onFailure) onFailure();
        return;
    }
    // Read before the request because the reply brings new player data. With 120 points before and
    // 200 after, the analytics report a gain of 80.
    const int32_t pointsBefore = pass->PlayerData()->CurrentPoints;
    Network().SkipMilestone(
        pass->PlayerData()->PassId, milestoneIndex, skipCost,
        [this, pass, milestoneIndex, pointsBefore, onSuccess](const std::shared_ptr<UpdatedPitPassPlayerDataResponse>& reply) {
            if (reply && reply->pitPassPlayerData) UpdatePitPassPlayerData(*pass, *reply->pitPassPlayerData, true);
            if (m_analytics.trophiesGained && pass->PlayerData()) {
                // Computed after the update and from the player's real trophies, not the cached
                // ones, so it names the milestone that follows the skip.
                const auto next = pass->GetMilestoneProgress(false);
                m_analytics.trophiesGained(pass->PlayerData()->CurrentPoints - pointsBefore, "SkippedMilestone",
                                           next.NextMilestoneIndex, next.NextMilestonePointsRequired, pass->Event()->Index, 0);
            }
            // Remembered so that a later claim of this milestone can report that it was reached
            // through a skip. Saved at once, and before onSuccess runs.
            if (m_infoCache) {
                m_infoCache->RecordMilestoneSkipped(milestoneIndex);
                SaveCurrentInfoCache();
            }
            if (onSuccess) onSuccess();
        },
        [onFailure](int32_t, const std::string&) {
            if (onFailure) onFailure();
        });
}

// Acts on the pass it is given, not on m_current, and names it to the backend by the event's id
// and index. Player data is required although the request does not send it.
void PitPassManager::ClaimBonusBankDeposit(const std::shared_ptr<PitPass>& activePitPass,
                                           std::function<void()> onSuccess, std::function<void()> onFailure) {
    if (!activePitPass || !activePitPass->PlayerData()) {
        QZLogUtil::LogError(k_logSectionName, "Cannot claim the bonus bank without an active pit pass.");
        if (onFailure) onFailure();
        return;
    }
    Network().ClaimBonusBank(
        activePitPass->Event()->PassId(), activePitPass->Event()->Index,
        [this, activePitPass, onSuccess](const std::shared_ptr<UpdatedPitPassPlayerDataResponse>& reply) {
            if (reply && reply->pitPassPlayerData) UpdatePitPassPlayerData(*activePitPass, *reply->pitPassPlayerData, false);
            if (onSuccess) onSuccess();
        },
        [onFailure](int32_t, const std::string&) {
            if (onFailure) onFailure();
        });
}

// Takes no pass: the player data goes to whichever pass is current when the answer arrives.
// Without a current pass the redemption still counts as a success, so the flag, the event and
// onSuccess follow as usual.
void PitPassManager::RedeemPitPassPurchase(pitlune::Payload payload, std::function<void()> onSuccess,
                                           std::function<void(int32_t, const std::string&)> onFailure) {
    Network().RedeemPurchase(
        std::move(payload),
        [this, onSuccess](const std::shared_ptr<UpdatedPitPassPlayerDataResponse>& reply) {
            if (m_current && reply && reply->pitPassPlayerData) {
                UpdatePitPassPlayerData(*m_current, *reply->pitPassPlayerData, false);
            }
            // Must follow the player data update, since the flag is derived from
            // IsPremiumUnlocked. It precedes the event so that listeners find the flag already
            // set.
            UpdatePremiumFlag();
            Raise(PitPassEventCodes::PitPass_PremiumPurchased);
            if (onSuccess) onSuccess();
        },
        [onFailure](int32_t status, const std::string& message) {
            if (onFailure) onFailure(status, message);
        });
}

void PitPassManager::PurchasePremiumPitPass(std::function<void()> onSuccess, std::function<void()> onFailure) {
    const std::string code = m_current ? m_current->Event()->IAPCode : std::string();
    // A true answer leaves both callbacks to the store call. A false one, like a missing pass or
    // service, ends in the error and onFailure below.
    if (m_current && m_services.purchaseStoreItem && m_services.purchaseStoreItem(code, onSuccess, onFailure)) return;
    QZLogUtil::LogError(k_logSectionName, "Cannot find a store item for pit pass with IAP code: " + code);
    if (onFailure) onFailure();
}

// Finishes the pass GetActivePitPass answers, which is asked for anew on each call. The reply's
// content is not used; the new state comes from the sync that follows.
void PitPassManager::FinishActivePitPass() {
    const auto active = GetActivePitPass();
    if (!active || !active->PlayerData()) {
        QZLogUtil::LogError(k_logSectionName, "Cannot finish a pit pass without an active one.");
        return;
    }
    Network().FinishActivePitPass(
        active->PlayerData()->PassId,
        [this](const std::shared_ptr<FinishPitPassResponse>&) {
            // Drops any retry scheduled by an earlier failure, so a finish that went through is
            // not sent again.
            m_finishRetryAt.reset();
            OnActivePitPassFinished();
            PitPassSync();
        },
        // A failed finish is sent again a while later: until it goes through, the player stays
        // on the ended pass.
        [this](int32_t, const std::string&) { m_finishRetryAt = Now().AddSeconds(k_defaultPitPassRequestDelay); });
}

// A refused request is silent: the failure handler is empty, so the caller hears of success only.
// onSuccess also runs when the reply carries no record.
void PitPassManager::QueueUpCrate(const std::string& crateRecordId, std::function<void()> onSuccess) {
    Network().QueueUpCrate(
        crateRecordId,
        [this, onSuccess](const std::shared_ptr<QueueUpCrateResponse>& reply) {
            if (reply && reply->crateRecord) {
                // The record is stored before the position is asked for, so the queue can already
                // count the new crate. The position is reported as -1 when no service answers it.
                if (m_services.setCrateRecord) m_services.setCrateRecord(reply->crateRecord);
                if (m_analytics.crateAddedToQueue) {
                    const std::string id = reply->crateRecord->id.value_or(std::string());
                    m_analytics.crateAddedToQueue(id, m_services.crateQueuePosition ? m_services.crateQueuePosition(id) : -1);
                }
            }
            if (onSuccess) onSuccess();
        },
        {});
}

// Like QueueUpCrate, it tells the caller of success only.
void PitPassManager::DequeueCrate(const std::string& crateRecordId, std::function<void()> onSuccess) {
    // The place is read before the slots change.
    const int32_t position = m_services.crateQueuePosition ? m_services.crateQueuePosition(crateRecordId) : -1;
    Network().DequeueCrate(
        crateRecordId,
        [this, crateRecordId, position, onSuccess](const std::shared_ptr<DequeueCrateResponse>& reply) {
            if (reply && reply->crateRecords && !reply->crateRecords->empty()) {
                std::vector<std::shared_ptr<pitlune::CrateRecordDTO>> records;
                for (const auto& record : *reply->crateRecords) {
                    if (record) records.push_back(record);
                }
                // The reply may bring several records, and they are handed over in one call. A
                // reply without records changes no slot and reports nothing, yet onSuccess still
                // runs.
                if (m_services.setCrateRecords) m_services.setCrateRecords(records);
                if (m_analytics.crateRemovedFromQueue) m_analytics.crateRemovedFromQueue(crateRecordId, position);
            }
            if (onSuccess) onSuccess();
        },
        {});
}

}  // namespace QZ::PitPass

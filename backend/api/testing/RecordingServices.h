/*
 * Stands in for eleven manager interfaces with one object, so calls made through different
 * interfaces land in a single list in the order they happened. Services() hands out pointers to
 * that object, and the overrides then either append a line to the list or answer a lookup from
 * fields the test fills in beforehand. Lookups write no line, so reading a flag or a rush cost
 * does not disturb an expected sequence. Change contexts cannot be written as text, so the crate
 * openings keep them in a second list. A test sets the answers first, makes the call, then
 * compares the lists.
 */
#pragma once
// Doubles of the managers the game API facade reaches: each call is written to one shared list
// as a line ("AwardCard d1 5 Offer of-1"), so a test checks both the calls and their order.

#include "backend/api/BackendAPIServices.h"
#include "backend/api/StoreItem.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pitlune::testing {

class RecordingServices : public IFTUEFlagsReceiver,
                          public IEasyRacesReceiver,
                          public ILeaderboardReceiver,
                          public IPitPassReceiver,
                          public ICrateReceiver,
                          public IPurchaseAnalytics,
                          public ILiveryReceiver,
                          public ISpinnerReceiver,
                          public ICardNames,
                          public IAPIFeatureFlags,
                          public IGameRestart {
public:
    // The services with every manager present; the caller adds the store's purchases and the backend.
    BackendAPIServices Services() {
        // Each member points at this object and nothing is copied, so the recorder must outlive
        // every use of the returned services.
        BackendAPIServices s;
        s.ftue = this;
        s.easyRaces = this;
        s.leaderboards = this;
        s.pitPass = this;
        s.crates = this;
        s.analytics = this;
        s.liveries = this;
        s.spinner = this;
        s.cards = this;
        s.featureFlags = this;
        s.game = this;
        return s;
    }

    void SetFlagsFromServer(const std::shared_ptr<FTUEProgressDTO>& progress) override {
        calls.push_back(std::string("SetFlagsFromServer") + (progress ? "" : " null"));
    }
    void UpdateEasyRacesStateFromServer(const std::shared_ptr<FTUEProgressDTO>& progress) override {
        // A null progress and a progress without a count both end in "-"; a count of 2 gives
        // "UpdateEasyRacesStateFromServer 2".
        calls.push_back("UpdateEasyRacesStateFromServer " +
                        (progress && progress->easyRacesCount ? std::to_string(*progress->easyRacesCount) : "-"));
    }
    void SetWeeklyLeagueLeaderboardFromServer(const base::WireRecordArray<LeaderboardEntryDTO>& entries) override {
        // A null array is written as 0, the same as an empty one, so this line cannot tell the two
        // apart.
        calls.push_back("SetWeeklyLeagueLeaderboardFromServer " + std::to_string(entries ? entries->size() : 0));
    }
    void SetWeeklyLeaguePlayerDataFromServer(const std::shared_ptr<WeeklyLeaguePlayerDataDTO>& data) override {
        calls.push_back(std::string("SetWeeklyLeaguePlayerDataFromServer") + (data ? "" : " null"));
    }
    bool HasActivePitPass() const override { return activePitPass; }
    void UpdateActivePitPassPlayerData(const std::shared_ptr<PitPassPlayerDataDTO>&) override {
        calls.push_back("UpdateActivePitPassPlayerData");
    }
    std::optional<int64_t> RushCostOfRecord(const std::string& id) const override {
        auto it = rushCosts.find(id);
        // An id with no entry in rushCosts answers "no cost", which differs from an entry whose
        // cost is 0.
        return it == rushCosts.end() ? std::nullopt : std::optional<int64_t>(it->second);
    }
    void SetCrateRecordFromServerRecordAndRefreshSlots(const std::shared_ptr<CrateRecordDTO>& record) override {
        // The record is read without a null test, so callers must pass one. A record without an id
        // leaves the line ending in a space.
        calls.push_back("SetCrateRecordFromServerRecordAndRefreshSlots " + record->id.value_or(""));
    }
    // The two overloads write different first words, OpenStoreCrate here and OpenOfferCrates
    // below, so a test can see which one was chosen. The unnamed number is not recorded in either.
    void OpenCrateRewardsFromServerResponse(const std::string& crateId, const base::WireRecordArray<RewardDataDTO>& rewards,
                                            std::optional<int64_t>, std::shared_ptr<const ChangeContext> context) override {
        calls.push_back("OpenStoreCrate " + crateId + " " + std::to_string(rewards ? rewards->size() : 0));
        // Both overloads add one context for each line they write, null included, so the contexts
        // stay in the order of the crate openings.
        crateContexts.push_back(std::move(context));
    }
    void OpenCrateRewardsFromServerResponse(const std::vector<std::string>& crateIds,
                                            const base::WireRecordArray<CrateRewardsDataDTO>&,
                                            std::shared_ptr<const ChangeContext> context, std::optional<int64_t>) override {
        std::string line = "OpenOfferCrates";
        for (const auto& id : crateIds) line += " " + id;
        calls.push_back(line);
        crateContexts.push_back(std::move(context));
    }
    void AwardCard(const std::string& guid, int64_t amount, const std::string& source) override {
        calls.push_back("AwardCard " + guid + " " + std::to_string(amount) + " " + source);
    }
    void AwardCard(const std::string& guid, int64_t amount, const std::string& source, const std::string& info) override {
        // Starts with the same word as the shorter overload; the extra info at the end is what
        // sets the two lines apart.
        calls.push_back("AwardCard " + guid + " " + std::to_string(amount) + " " + source + " " + info);
    }
    void BoostGained(const std::string& name, int64_t amount, const std::string& source, const std::string& info) override {
        calls.push_back("BoostGained " + name + " " + std::to_string(amount) + " " + source + " " + info);
    }
    void CurrencySpent(QZCurrencyType type, int64_t amount, const std::string& purchaseType) override {
        // The currency is written as its enum number, so expected lines change if the enum's
        // values are renumbered.
        calls.push_back("CurrencySpent " + std::to_string(static_cast<int>(type)) + " " + std::to_string(amount) + " " +
                        purchaseType);
    }
    void AwardLivery(const std::string& guid, const std::string& source, const std::string& info, int64_t seen) override {
        calls.push_back("AwardLivery " + guid + " " + source + " " + info + " " + std::to_string(seen));
    }
    void LogObjectivesCurrencySpent(const StoreItem& item) override { calls.push_back("LogObjectivesCurrencySpent " + item.Id); }
    std::optional<std::string> TryGetUnlockDriverItemName(const Offer& offer) override {
        auto it = driverUnlockNames.find(offer.Id);
        return it == driverUnlockNames.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool MarkOwned(const std::string& id) override {
        // An unknown livery is refused without a line. A known one stays in the set, so marking it
        // again succeeds and writes a second line.
        if (knownLiveries.count(id) == 0) return false;
        calls.push_back("MarkOwned " + id);
        return true;
    }
    // A fixed answer that no AwardLivery or MarkOwned call changes.
    int64_t GetNumLockedLiveriesSeen() const override { return 4; }
    void ParseSpinnerValuesFromResponse(const std::shared_ptr<SpinnerInfoDTO>& info) override {
        calls.push_back(std::string("ParseSpinnerValuesFromResponse") + (info ? "" : " null"));
    }
    std::optional<std::string> TryGetBoostLocKey(const std::string& id) const override {
        auto it = boostKeys.find(id);
        return it == boostKeys.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool InGameCurrencyPurchasingEnabled() const override { return inGameCurrencyPurchasing; }
    void Restart() override { calls.push_back("Restart"); }

    // Public so that a test can clear it between steps, or add its own marker to show where its
    // callback ran among the managers' calls.
    std::vector<std::string> calls;
    // Clearing calls does not clear this list; a test that matches the two by position has to
    // clear both.
    std::vector<std::shared_ptr<const ChangeContext>> crateContexts;
    // This and the purchasing flag start out permissive, so a test only touches them to check the
    // refusing path. The lookup tables below start empty and answer "not found" until filled.
    bool activePitPass = true;
    bool inGameCurrencyPurchasing = true;
    std::map<std::string, int64_t> rushCosts;
    std::map<std::string, std::string> driverUnlockNames;
    std::map<std::string, std::string> boostKeys;
    std::set<std::string> knownLiveries;
};

}  // namespace pitlune::testing

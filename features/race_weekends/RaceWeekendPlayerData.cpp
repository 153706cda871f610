/*
 * Turns the server's race weekend replies into player state and answers which rounds were entered
 * by scanning a bucket list indexed by round: 0 to 2 qualifying, 3 opening, 4 all-out. The results
 * constructor reads that list and the stage to pick the round to show, then adds the crate and
 * rewards from the reply. ToJson and FromJson carry the results through the save. Separately, the
 * crate manager keeps one small JSON meta per crate id in the current save, evicting the oldest
 * when a new id would exceed the capacity.
 */
#include "features/race_weekends/RaceWeekendPlayerData.h"

#include "base/WireTextOr.h"

#include "backend/persistence/Save.h"
#include "base/Exceptions.h"

#include <algorithm>

namespace pitlune {

namespace {

// An index past the end counts as not entered, so callers may probe a short list.
bool Entered(const std::vector<std::string>& buckets, size_t index) {
    return index < buckets.size() && !IsEmptyBucket(buckets[index]);
}

// Whole numbers of the save's form; a double or an out-of-range value is a FormatException (a
// cast of either is not defined).
template <class Json>
int64_t Int64Or(const Json& o, const char* key, int64_t fallback) {
    const auto it = o.find(key);
    if (it == o.end()) return fallback;
    // The JSON library also reports unsigned values as integers, so those above INT64_MAX need
    // their own test: 9223372036854775808 passes the first check and would not fit the signed
    // result. A key that is present but holds null throws too; the fallback serves only an absent
    // key.
    if (!it->is_number_integer() || (it->is_number_unsigned() && it->template get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))) {
        throw base::FormatException(std::string("No whole number under ") + key);
    }
    return it->template get<int64_t>();
}

template <class Json>
int32_t Int32Or(const Json& o, const char* key, int32_t fallback) {
    const int64_t v = Int64Or(o, key, fallback);
    // Reads at 64 bits first, so the range test sees the full value before it is narrowed:
    // 2147483648 throws instead of wrapping to a negative number.
    if (v < INT32_MIN || v > INT32_MAX) throw base::FormatException(std::string("The number under ") + key + " is out of range");
    return static_cast<int32_t>(v);
}

}  // namespace

const char* PlayerDataStateName(PlayerDataState state) {
    switch (state) {
        case PlayerDataState::None: return "None";
        case PlayerDataState::InQualifying: return "InQualifying";
        case PlayerDataState::InOpening: return "InOpening";
        case PlayerDataState::InAllOut: return "InAllOut";
        case PlayerDataState::Finished: return "Finished";
    }
    // Reached by a value outside the enum, which is possible because the player data casts the
    // server's status without a range check.
    return "None";
}

// ---- player data ----

RaceWeekendPlayerData::RaceWeekendPlayerData(const RaceWeekendPlayerDataDTO& dto, bool wasResponseFromRefresh,
                                             base::DateTime serverTime)
    : QuarnID(base::TextOrEmpty(dto.quarnId)),
      RaceWeekendID(base::TextOrEmpty(dto.eventId)),
      EventVersion(dto.eventVersion),
      DifficultyTierIndex(static_cast<RaceWeekendEventDifficultyTierIndex>(dto.difficultyTier)),
      PlayerState(static_cast<PlayerDataState>(dto.status)),
      ExpiryDateTime(dto.expiryDate),
      LastRefreshed(wasResponseFromRefresh ? serverTime : base::DateTime::MinValue) {
    // A reply without buckets leaves the optional unset, distinct from an empty list. Null entries
    // become the empty id instead of being dropped, because the position in the list is the round
    // number: {A, null, B} must keep B at index 2.
    if (dto.buckets) {
        AllRoundBuckets.emplace();
        for (const auto& b : *dto.buckets) AllRoundBuckets->push_back(b.value_or(k_emptyBucketId));
    }
}

// A record that did not come from a refresh carries MinValue as its stamp, so it asks as soon as
// it expires. The comparison is strict: refreshed at 12:00:00, an expired record still answers
// false at 12:00:30 and true just after.
bool RaceWeekendPlayerData::IsExpiredAndNeedsRefresh(base::DateTime now) const {
    if (!IsExpired(now)) return false;
    // MinValue + 30 s cannot overflow; a stamp near the end of time never asks again.
    return LastRefreshed + base::TimeSpan::FromSeconds(static_cast<double>(k_refreshSpacingSeconds)) < now;
}

bool RaceWeekendPlayerData::IsRegistered() const {
    if (!AllRoundBuckets) return false;
    return std::any_of(AllRoundBuckets->begin(), AllRoundBuckets->end(), [](const std::string& b) { return !IsEmptyBucket(b); });
}

// Index of the latest entered round. It is 0 both when only round 0 was entered and when none was,
// so IsRegistered is needed to tell the two apart.
int32_t RaceWeekendPlayerData::GetLastEnteredRound() const {
    if (!AllRoundBuckets) return 0;
    // The index is unsigned, so the test compares before decrementing; a plain i >= 0 would always
    // hold and run past the front. With five buckets the body sees 4, 3, 2, 1, 0.
    for (size_t i = AllRoundBuckets->size(); i-- > 0;) {
        if (!IsEmptyBucket((*AllRoundBuckets)[i])) return static_cast<int32_t>(i);
    }
    return 0;
}

// Same backward scan as GetLastEnteredRound, but having no entered round shows as nullopt instead
// of falling back to round 0.
std::optional<std::string> RaceWeekendPlayerData::GetCurrentBucketID() const {
    if (!AllRoundBuckets) return std::nullopt;
    for (size_t i = AllRoundBuckets->size(); i-- > 0;) {
        if (!IsEmptyBucket((*AllRoundBuckets)[i])) return (*AllRoundBuckets)[i];
    }
    return std::nullopt;
}

// Two answers mean there is no bucket: an empty string when the list is unset or too short, and
// k_emptyBucketId when the slot exists but was not entered.
std::string RaceWeekendPlayerData::GetBucketID(ERaceWeekendRoundType roundType) const {
    const auto index = static_cast<size_t>(roundType);
    if (!AllRoundBuckets || index >= AllRoundBuckets->size()) return std::string();
    return (*AllRoundBuckets)[index];
}

// Scans only indices 2 to 0, so later rounds don't affect the answer. The out value is
// QualifyingRound1 on failure, which makes the return value the only sign that a round was found.
bool RaceWeekendPlayerData::TryGetLastEnteredQualifyingRound(ERaceWeekendRoundType& round) const {
    round = ERaceWeekendRoundType::QualifyingRound1;
    if (!AllRoundBuckets || AllRoundBuckets->size() < 3) return false;
    for (size_t i = 3; i-- > 0;) {
        if (Entered(*AllRoundBuckets, i)) {
            round = static_cast<ERaceWeekendRoundType>(i);
            return true;
        }
    }
    return false;
}

std::string RaceWeekendPlayerData::GetPreviousRoundBucketID(PlayerDataState state) const {
    const std::vector<std::string> none;
    // Both branches are const lvalues, so this binds without copying the list; none has to outlive
    // the reference.
    const std::vector<std::string>& b = AllRoundBuckets ? *AllRoundBuckets : none;
    switch (state) {
        // Previous here means the slot just before the latest qualifying round entered: with index
        // 2 entered the answer is b[1], with index 1 it is b[0]. With only index 0 entered there
        // is nothing earlier and the answer is an empty string.
        case PlayerDataState::InQualifying:
            if (b.size() < 3) return std::string();
            if (Entered(b, 2)) return b[1];
            if (Entered(b, 1)) return b[0];
            return std::string();
        case PlayerDataState::InOpening: {
            ERaceWeekendRoundType round;
            // The round returned on success is below the list's size, so the direct index stays in
            // bounds.
            return TryGetLastEnteredQualifyingRound(round) ? b[static_cast<size_t>(round)] : std::string();
        }
        case PlayerDataState::InAllOut: return GetBucketID(ERaceWeekendRoundType::OpeningRound);
        case PlayerDataState::Finished: return GetBucketID(ERaceWeekendRoundType::AllOutRound);
        default: return std::string();
    }
}

// ---- results ----

RaceWeekendResultsData::RaceWeekendResultsData(const RaceWeekendPlayerData& playerData, const RaceWeekendResultsResponse& reply,
                                               const Reporting& reporting) {
    RaceWeekendID = playerData.RaceWeekendID;
    auto logError = [&reporting](const std::string& message) {
        if (reporting.logError) reporting.logError(message);
    };
    const std::vector<std::string> none;
    const std::vector<std::string>& b = playerData.AllRoundBuckets ? *playerData.AllRoundBuckets : none;
    const char* stateName = PlayerDataStateName(playerData.PlayerState);
    // The code below indexes slots 0 to 4 directly, so any other size stops here. The object then
    // keeps its defaults apart from RaceWeekendID, and CrateRewards stays unset.
    if (b.size() != 5) {
        logError("Error attempting to show GP results for player " + playerData.QuarnID + ". State is '" + stateName +
                 "'. Player data only contains " + std::to_string(b.size()) + " buckets.");
        return;
    }
    // Sets the bucket and its round together so the two cannot disagree.
    auto take = [this, &b](size_t index) {
        BucketID = b[index];
        ResultsRound = static_cast<ERaceWeekendRoundType>(index);
    };
    switch (playerData.PlayerState) {
        case PlayerDataState::InQualifying: {
            const int32_t last = playerData.GetLastEnteredRound();
            // Still in qualifying, so the result to show is from the nearest entered round before
            // the latest one. With rounds 0 and 2 entered, last is 2, index 1 is skipped and round
            // 0 is taken. If only round 0 was entered, the loop doesn't run and BucketID stays
            // empty.
            for (int32_t i = last - 1; i >= 0; --i) {
                if (Entered(b, static_cast<size_t>(i))) {
                    take(static_cast<size_t>(i));
                    break;
                }
            }
            Success = false;
            break;
        }
        case PlayerDataState::InOpening:
            // Being in the opening stage means qualifying was passed, so the latest entered
            // qualifying round is shown as a success.
            for (size_t i = 3; i-- > 0;) {
                if (Entered(b, i)) {
                    take(i);
                    break;
                }
            }
            Success = true;
            break;
        case PlayerDataState::InAllOut:
            take(3);
            Success = true;
            break;
        case PlayerDataState::Finished: {
            const int32_t last = playerData.GetLastEnteredRound();
            take(static_cast<size_t>(last));
            // Success requires that the latest entered round is the all-out round; a player whose
            // last bucket is at index 3 finished without it.
            Success = ResultsRound == ERaceWeekendRoundType::AllOutRound;
            break;
        }
        default: break;
    }
    // Covers every path that found no entered round, including a state the switch doesn't handle.
    // It only logs; the crate and rewards below are still filled in.
    if (IsEmptyBucket(BucketID)) {
        logError("Error attempting to show GP results for player " + playerData.QuarnID + ". State is '" + stateName +
                 "'. Buckets are: " + b[0] + ", " + b[1] + ", " + b[2] + ", " + b[3] + ", " + b[4] + ".");
    }
    CrateIcon = base::TextOrEmpty(reply.crateIcon);
    CrateType = 1;
    // From here on the list is set, possibly empty, which ToJson writes differently from an unset
    // one.
    CrateRewards.emplace();
    // Without crate rewards the reply's other rewards are not read either, so ReputationTotal
    // stays 0 and CrateType stays 1.
    if (!reply.crateRewards || reply.crateRewards->empty()) return;
    if (!CrateIcon.empty()) {
        if (const auto type = ParseCrateType(CrateIcon)) {
            CrateType = *type;
        } else {
            logError("unable to parse crate type: " + CrateIcon);
        }
    }
    if (!reply.rewards) return;
    std::vector<std::shared_ptr<RewardData>> shown;
    for (const auto& dto : *reply.rewards) {
        if (!dto) continue;
        auto reward = std::make_shared<RewardData>(*dto);
        // Summed before the filter and the sort, across all the reputation entries.
        if (reward->RewardType == RewardData::Type::Reputation) ReputationTotal += reward->Amount;
        // Card count entries are left out of the shown list.
        const bool cardCount = reward->RewardType == RewardData::Type::CommonCards ||
                               reward->RewardType == RewardData::Type::RareCards ||
                               reward->RewardType == RewardData::Type::EpicCards;
        if (!cardCount) shown.push_back(std::move(reward));
    }
    auto rank = [](const std::shared_ptr<RewardData>& r) {
        if (r->RewardType == RewardData::Type::Medal) return 0;
        if (r->RewardType == RewardData::Type::Reputation) return 1;
        return 2;
    };
    // Stability keeps the server's order within a rank: X, Reputation, Medal, Y becomes Medal,
    // Reputation, X, Y.
    std::stable_sort(shown.begin(), shown.end(), [&rank](const auto& a, const auto& b2) { return rank(a) < rank(b2); });
    CrateRewards = std::move(shown);
}

nlohmann::ordered_json RaceWeekendResultsData::ToJson() const {
    nlohmann::ordered_json j;
    j["RaceWeekendID"] = RaceWeekendID;
    j["BucketID"] = BucketID;
    j["ResultsRound"] = static_cast<int32_t>(ResultsRound);
    j["Success"] = Success;
    j["CrateIcon"] = CrateIcon;
    // An unset list is written as null and an empty one as [], so FromJson can restore the
    // difference.
    if (CrateRewards) {
        auto& list = j["CrateRewards"] = nlohmann::ordered_json::array();
        for (const auto& r : *CrateRewards) {
            if (!r) continue;
            list.push_back({{"RewardType", static_cast<int32_t>(r->RewardType)}, {"ItemGuid", r->ItemGuid}, {"Amount", r->Amount}});
        }
    } else {
        j["CrateRewards"] = nullptr;
    }
    j["CrateType"] = CrateType;
    j["LeaderboardRequestFails"] = LeaderboardRequestFails;
    return j;
}

std::shared_ptr<RaceWeekendResultsData> RaceWeekendResultsData::FromJson(const nlohmann::ordered_json& j) {
    try {
        if (!j.is_object()) throw base::FormatException("Cached race weekend results are not an object.");
        auto r = std::make_shared<RaceWeekendResultsData>();
        // The one required key: at() throws when it is absent, and the catch below turns that into
        // a FormatException. The other keys fall back to defaults when absent, but a value of the
        // wrong type still fails the whole record.
        r->RaceWeekendID = j.at("RaceWeekendID").get<std::string>();
        r->BucketID = j.value("BucketID", std::string(k_emptyBucketId));
        const int32_t round = Int32Or(j, "ResultsRound", 0);
        // Checked before the cast so that ResultsRound stays within the five rounds, 0 to 4.
        if (round < 0 || round > 4) throw base::FormatException("Cached race weekend results name round " + std::to_string(round));
        r->ResultsRound = static_cast<ERaceWeekendRoundType>(round);
        r->Success = j.value("Success", false);
        r->CrateIcon = j.value("CrateIcon", std::string());
        const auto rewards = j.find("CrateRewards");
        // Null or a missing key leaves CrateRewards unset. Elements that are not objects are
        // skipped without failing the record.
        if (rewards != j.end() && rewards->is_array()) {
            r->CrateRewards.emplace();
            for (const auto& e : *rewards) {
                if (!e.is_object()) continue;
                r->CrateRewards->push_back(std::make_shared<RewardData>(static_cast<RewardData::Type>(Int32Or(e, "RewardType", 0)),
                                                                        e.value("ItemGuid", std::string()),
                                                                        Int64Or(e, "Amount", 0)));
            }
        }
        r->CrateType = Int32Or(j, "CrateType", 1);
        r->LeaderboardRequestFails = j.value("LeaderboardRequestFails", false);
        return r;
    } catch (const nlohmann::json::exception& e) {
        throw base::FormatException(std::string("Cached race weekend results cannot be read: ") + e.what());
    }
}

// ---- crate storage ----

RaceWeekendCratesStorageManager::RaceWeekendCratesStorageManager(int32_t maxStorageCapacity,
                                                                 std::function<base::DateTime()> currentTimeProvider,
                                                                 std::function<Save*()> currentSave)
    : m_maxStorageCapacity(maxStorageCapacity),
      m_currentTimeProvider(std::move(currentTimeProvider)),
      m_currentSave(std::move(currentSave)) {}

namespace {

// The stored form of one crate's record. The defaults also stand in for text that cannot be
// parsed, and ReceivedAt 0 sorts such an entry first for eviction.
struct CrateMeta {
    int32_t Division = 0;
    int64_t ReceivedAt = 0;
};

CrateMeta ReadMeta(const base::JsonText& text) {
    // With exceptions turned off, malformed text gives a discarded value, which fails the
    // is_object test and yields the defaults.
    const auto j = nlohmann::json::parse(text.Text(), nullptr, false);
    CrateMeta meta;
    if (!j.is_object()) return meta;
    try {
        meta.Division = Int32Or(j, "Division", 0);
        meta.ReceivedAt = Int64Or(j, "ReceivedAt", 0);
    } catch (const base::Exception&) {
        // A meta that does not read counts as the oldest, in division 0.
    }
    return meta;
}

}  // namespace

void RaceWeekendCratesStorageManager::AddRaceWeekendCrate(const std::string& crateId, Division division) {
    // The save is fetched anew on each call and no pointer is kept, so the manager follows a
    // change of the current save.
    Save* save = m_currentSave ? m_currentSave() : nullptr;
    if (save == nullptr || crateId.empty()) return;
    auto& metas = save->m_RaceWeekendCrateMetas;
    // Only a new id can trigger eviction; an id already stored is overwritten below with a new
    // division and time, leaving the count unchanged.
    if (metas.find(crateId) == metas.end()) {
        // Loops because the save may already hold more than the capacity: with 5 metas and a
        // capacity of 3, three are erased, leaving 2 before the new one is added. The empty test
        // ends the loop when the capacity is zero or negative, and the new crate is stored even
        // then.
        while (!metas.empty() && static_cast<int64_t>(metas.size()) >= m_maxStorageCapacity) {
            auto oldest = metas.begin();
            int64_t oldestAt = ReadMeta(oldest->second).ReceivedAt;
            for (auto it = std::next(metas.begin()); it != metas.end(); ++it) {
                const int64_t at = ReadMeta(it->second).ReceivedAt;
                // Strictly less, so among equal times the entry met first in iteration is the one
                // evicted.
                if (at < oldestAt) {
                    oldest = it;
                    oldestAt = at;
                }
            }
            metas.erase(oldest);
        }
    }
    // Falls back to the system's UTC clock without a provider. The ticks written here are what the
    // eviction compares.
    const base::DateTime now = m_currentTimeProvider ? m_currentTimeProvider() : base::DateTime::UtcNow();
    nlohmann::ordered_json meta{{"Division", static_cast<int32_t>(division)}, {"ReceivedAt", now.Ticks()}};
    metas[crateId] = base::JsonText::FromTrustedText(meta.dump());
}

void RaceWeekendCratesStorageManager::RemoveRaceWeekendCrate(const std::string& crateId) {
    Save* save = m_currentSave ? m_currentSave() : nullptr;
    if (save == nullptr) return;
    save->m_RaceWeekendCrateMetas.erase(crateId);
}

bool RaceWeekendCratesStorageManager::IsRaceWeekendCrate(const std::string& crateId) const {
    Save* save = m_currentSave ? m_currentSave() : nullptr;
    return save != nullptr && save->m_RaceWeekendCrateMetas.count(crateId) != 0;
}

// Sets division to Beginner before any early return, so it is defined even when the answer is
// false. A crate whose meta cannot be parsed still answers true, with the division cast from 0.
bool RaceWeekendCratesStorageManager::TryGetRaceWeekendCrateDivision(const std::string& crateId, Division& division) const {
    division = Division::Beginner;
    Save* save = m_currentSave ? m_currentSave() : nullptr;
    if (save == nullptr) return false;
    const auto it = save->m_RaceWeekendCrateMetas.find(crateId);
    if (it == save->m_RaceWeekendCrateMetas.end()) return false;
    division = static_cast<Division>(ReadMeta(it->second).Division);
    return true;
}

}  // namespace pitlune

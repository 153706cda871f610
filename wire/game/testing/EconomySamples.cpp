/*
 * Makes the sample reply texts and the checks that go with them. A seeded generator builds a
 * reply, SampleWriter turns it into JSON with some null members left out, and the decode check
 * builds the reply again from the same seed to compare it with what the reader returns. A second
 * pair of walks gathers the members a text sets and the members its type can reach. Row binds
 * these templates to a file name and a seed as plain function pointers, so that one table can hold
 * replies of different types; the fuzz seeds are drawn mostly from that table.
 */
#include "wire/game/testing/EconomySamples.h"

#include "base/JsonWireReader.h"
#include "base/JsonWireTesting.h"
#include "testing/backendgen/SampleGenerator.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/PitPassRecords.h"
#include "wire/core/messages/PurchaseStoreItemResponse.h"
#include "wire/core/messages/SeasonRecords.h"
#include "wire/game/StoreMessages.h"

namespace pitlune::samples {
namespace {

// Shared by both forms of Make, so the written text and the reply it is compared with have the
// same shape. Changing it changes the generated samples, as changing a seed does.
constexpr SampleShape kShape{.width = 6, .depthCut = 1};

// Writes a record as SampleJson does, but leaves out every third member that has no value.
class SampleWriter {
public:
    template <base::WireRecord T>
    void Record(const T& record) {
        // The next separator to write: '{' before the first member written and ',' after that.
        // Members a and b give {"a":1,"b":2} with no special case for the first.
        char open = '{';
        base::WireFieldsOf<T>().ForEach([&](const auto& field) {
            const auto& value = field.Of(record);
            // The count moves only on null members, because && stops early for the others. Nulls
            // number 0, 3 and 6 are left out, and 1, 2, 4 and 5 are written as null. Returning
            // before the separator is touched keeps a skipped first member from leaving a stray
            // comma.
            if (IsNull(value) && m_nulls++ % 3 == 0) return;
            m_out += open;
            open = ',';
            base::json_detail::AppendString(m_out, field.name);
            m_out += ':';
            Value(value);
        });
        // Still '{' means that no member was written, so the opening brace is missing; adding it
        // here gives {}.
        if (open == '{') m_out += '{';
        m_out += '}';
    }

    // Moves the text out, and the null count is not reset, so a writer serves for one text.
    std::string Take() { return std::move(m_out); }

private:
    template <typename T>
    static bool IsNull(const T& value) {
        using namespace base::json_detail;
        // Only optionals and shared pointers can be without a value. An empty string, list or map
        // is not null here and is always written.
        if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
            return !value;
        } else {
            return false;
        }
    }

    template <typename T>
    void Value(const T& value) {
        using namespace base::json_detail;
        // Wrappers are peeled off first and the inner value goes through Value again, so an
        // optional list ends up in the sequence branch. A null met here is written as null;
        // dropping a member is decided in Record alone, so null list elements are kept and not
        // counted.
        if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
            if (value) {
                Value(*value);
            } else {
                m_out += "null";
            }
        } else if constexpr (IsMap<T>::value) {
            char open = '{';
            for (const auto& [key, item] : value) {
                m_out += open;
                open = ',';
                // JSON keys must be strings, so map keys go through their own writer and not
                // through Value.
                base::wire_detail::WriteMapKey(m_out, key);
                m_out += ':';
                Value(item);
            }
            if (open == '{') m_out += '{';
            m_out += '}';
        } else if constexpr (base::wire_detail::IsSequence<T>::value || base::wire_detail::IsSet<T>::value) {
            char open = '[';
            for (const auto& item : value) {
                m_out += open;
                open = ',';
                Value(item);
            }
            if (open == '[') m_out += '[';
            m_out += ']';
        } else if constexpr (base::WireRecord<T>) {
            // Goes back to Record, and not to the wire writer, so that the leaving out of nulls
            // also applies inside nested records.
            Record(value);
        } else {
            // Leaf values take the wire writer's own form, so the reader gets them spelled as it
            // expects.
            base::wire_detail::WriteValue(m_out, value);
        }
    }

    std::string m_out;
    // Runs through the whole text, across nested records and list items. Adding a nullable member
    // early in a record can therefore change which later members are left out.
    int m_nulls = 0;
};

// Starts a fresh generator on each call, so the same seed gives the same reply. DecodesAsMade
// depends on this.
template <typename Reply>
std::shared_ptr<Reply> Make(uint64_t seed) {
    return SampleGenerator(seed, kShape).Make<Reply>();
}

// A full page of the drop-rate query: exactly as many crates as one request may ask for.
template <>
std::shared_ptr<CrateDropRatesResponse> Make<CrateDropRatesResponse>(uint64_t seed) {
    // One generator makes the page and then its crates, so the order of these calls is part of the
    // result. Starting a new generator from the same seed for each crate would make all 100 alike.
    SampleGenerator generator(seed, kShape);
    auto page = generator.Make<CrateDropRatesResponse>();
    // Replaces whatever list the generator made with an empty one, so the page ends with exactly
    // kDropRatePageCrates entries.
    page->crateDropRates.emplace();
    for (std::size_t i = 0; i < kDropRatePageCrates; ++i) {
        page->crateDropRates->push_back(generator.Make<CrateDropRatesDTO>());
    }
    return page;
}

// This calls Make for the record type, so the specialization for the drop-rate page has to stand
// above it: C++ requires it to be declared before the first use that would instantiate the general
// form.
template <typename Record>
std::string EconomySamplesText(uint64_t seed) {
    SampleWriter writer;
    writer.Record(*Make<Record>(seed));
    return writer.Take();
}

// Makes the reply a second time instead of keeping the first. It can hold only if a key left out
// by SampleWriter reads the same as a null. A text that reads as null gives false, while an
// exception from the reader passes on to the caller.
template <typename Reply>
bool DecodesAsMade(uint64_t seed, std::string_view text) {
    const auto read = base::ReadWire<Reply>(text, "sample");
    return read && base::WireEqual(*read, *Make<Reply>(seed));
}

// The members a decoded value sets: a value that is present and, for containers, not empty.
template <typename T>
void Present(const T& value, std::set<WireMember>& set) {
    using namespace base::json_detail;
    if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        if (value) Present(*value, set);
    } else if constexpr (IsMap<T>::value) {
        // Map keys are data and not record members, so only the values are walked.
        for (const auto& [key, item] : value) Present(item, set);
    } else if constexpr (base::wire_detail::IsSequence<T>::value || base::wire_detail::IsSet<T>::value) {
        for (const auto& item : value) Present(item, set);
    } else if constexpr (base::WireRecord<T>) {
        base::WireFieldsOf<T>().ForEach([&](const auto& field) {
            const auto& member = field.Of(value);
            // Plain values count as set whatever they hold, so a number 0 does. A held value that
            // has empty() must also be non-empty: an optional list with no items is not set. A
            // plain std::string is exempt and counts even when empty.
            bool isSet = true;
            if constexpr (IsOptional<std::remove_cvref_t<decltype(member)>>::value ||
                          IsSharedPtr<std::remove_cvref_t<decltype(member)>>::value) {
                isSet = static_cast<bool>(member);
                if constexpr (requires { member->empty(); }) isSet = isSet && !member->empty();
            } else if constexpr (requires { member.empty(); } && !std::is_same_v<std::remove_cvref_t<decltype(member)>,
                                                                                 std::string>) {
                isSet = !member.empty();
            }
            if (isSet) set.emplace(std::type_index(typeid(T)), std::string(field.name));
            // Descends even when the member is not set; a null or an empty container simply adds
            // nothing.
            Present(member, set);
        });
    }
}

// The counterpart of Present that walks types and needs no value, so it also finds members behind
// nulls and empty lists.
template <typename T>
void Reachable(std::set<std::type_index>& walked, std::set<WireMember>& reachable) {
    using namespace base::json_detail;
    if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        Reachable<typename detail::Held<T>::type>(walked, reachable);
    } else if constexpr (IsMap<T>::value) {
        Reachable<typename T::mapped_type>(walked, reachable);
    } else if constexpr (base::wire_detail::IsSequence<T>::value || base::wire_detail::IsSet<T>::value) {
        Reachable<typename T::value_type>(walked, reachable);
    } else if constexpr (base::WireRecord<T>) {
        // Each record type is walked once. Without this stop, a record that can contain itself,
        // directly or through others, would recurse without end.
        if (!walked.insert(typeid(T)).second) return;
        base::WireFieldsOf<T>().ForEach([&](const auto& field) {
            reachable.emplace(std::type_index(typeid(T)), std::string(field.name));
            Reachable<typename std::remove_cvref_t<decltype(field)>::ValueType>(walked, reachable);
        });
    }
}

template <typename Reply>
void Members(std::string_view text, std::set<WireMember>& set, std::set<WireMember>& reachable) {
    // Both sets are only added to, so a caller can gather several samples in the same pair. A text
    // that reads as null sets nothing, but the reachable members are still listed.
    if (const auto read = base::ReadWire<Reply>(text, "sample")) Present(*read, set);
    // Local to the call, so the walk is complete even when reachable already holds entries from an
    // earlier call.
    std::set<std::type_index> walked;
    Reachable<Reply>(walked, reachable);
}

template <typename Reply>
EconomySample Row(std::string_view file, std::string_view reply, uint64_t seed) {
    // Taking the addresses instantiates all three functions for this reply type. The two names are
    // views, so they must outlive the table; string literals do.
    return {file, reply, seed, &EconomySamplesText<Reply>, &DecodesAsMade<Reply>, &Members<Reply>};
}

}  // namespace

const std::vector<EconomySample>& EconomySamples() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // Rows may share a seed when their files differ, and rows of one reply type get different
    // texts from different seeds, as the three RewardedAdInfoDTO rows do.
    static const std::vector<EconomySample> samples = {
        Row<UpgradeCardResponse>("upgrade_card.json", "UpgradeCardResponse", 5321),
        Row<TradeInOptionsResponse>("trade_in_options.json", "TradeInOptionsResponse", 5336),
        Row<TradeAssetResponse>("trade_in_asset.json", "TradeAssetResponse", 5310),
        Row<StoreContentResponse>("store_content.json", "StoreContentResponse", 5305),
        Row<PurchaseStoreItemResponse<StoreItemDTO>>("purchase_store_entry.json",
                                                     "PurchaseStoreItemResponse<StoreItemDTO>", 5584),
        Row<PurchaseStoreItemResponse<ObjectiveStoreItemDTO>>(
            "objectives_purchase_store_entry.json", "PurchaseStoreItemResponse<ObjectiveStoreItemDTO>", 5430),
        Row<TriggerOfferResponse>("trigger_offer.json", "TriggerOfferResponse", 5425),
        Row<TriggerOfferResponse>("trigger_systemic_offer.json", "TriggerOfferResponse", 5430),
        Row<GetCurrencyPriceResponse>("currency_price.json", "GetCurrencyPriceResponse", 5310),
        Row<RewardedAdInfoDTO>("ad_progress_wte.json", "RewardedAdInfoDTO", 5321),
        Row<RewardedAdInfoDTO>("ad_progress_boost.json", "RewardedAdInfoDTO", 5323),
        Row<RewardedAdInfoDTO>("ad_progress_crate_time_reduction.json", "RewardedAdInfoDTO", 5324),
        Row<SpinGameResponse>("spin_game.json", "SpinGameResponse", 5514),
        Row<PurchaseGoldSpinTicketResponse>("gold_spin_ticket.json", "PurchaseGoldSpinTicketResponse", 5451),
        Row<WebStorePreAuthUrlResponse>("webstore_pre_auth_url.json", "WebStorePreAuthUrlResponse", 5321),
        Row<WebStoreCheckForUnclaimedPurchasesResponse>("webstore_has_unclaimed.json",
                                                        "WebStoreCheckForUnclaimedPurchasesResponse", 5321),
        Row<WebStoreFetchUnclaimedPurchasesResponse>("webstore_unclaimed.json",
                                                     "WebStoreFetchUnclaimedPurchasesResponse", 5321),
        Row<WebStoreFetchClaimedPurchasesResponse>("webstore_prizes_history.json",
                                                   "WebStoreFetchClaimedPurchasesResponse", 5321),
        Row<WebStoreClaimPurchaseResponse>("webstore_claim_prize.json", "WebStoreClaimPurchaseResponse", 5425),
        // The crate unlock's reply: the queue reply's keys, a superset of the crate record change's.
        Row<QueueUpCrateResponse>("unlock_crate.json", "QueueUpCrateResponse", 5336),
        Row<OpenCrateResponse>("open_crate.json", "OpenCrateResponse", 5425),
        Row<OpenCrateResponse>("open_race_crate.json", "OpenCrateResponse", 5517),
        Row<CrateDropRatesResponse>("crate_drop_rates_page.json", "CrateDropRatesResponse", 5323),
        Row<CrateDropRateResponse>("crate_drop_rate.json", "CrateDropRateResponse", 5338),
        Row<PitPassSyncResponse>("pit_pass_sync.json", "PitPassSyncResponse", 5326),
        Row<ClaimPitPassPrizeResponse>("pit_pass_claim_prize.json", "ClaimPitPassPrizeResponse", 5425),
        Row<UpdatedPitPassPlayerDataResponse>("pit_pass_skip.json", "UpdatedPitPassPlayerDataResponse", 5451),
        Row<UpdatedPitPassPlayerDataResponse>("pit_pass_bonus_bank_claim.json", "UpdatedPitPassPlayerDataResponse",
                                              5514),
        Row<FinishPitPassResponse>("pit_pass_finish.json", "FinishPitPassResponse", 5336),
        Row<DequeueCrateResponse>("dequeue_crate.json", "DequeueCrateResponse", 5336),
        Row<SeasonScoreResponse>("season_score.json", "SeasonScoreResponse", 5336),
        Row<SeasonRefreshResponse>("season_refresh.json", "SeasonRefreshResponse", 5426),
        Row<WeeklyLeagueLeaderboardResponse>("weekly_league_leaderboard.json", "WeeklyLeagueLeaderboardResponse",
                                             5334),
        Row<WeeklyLeagueLeaderboardResponse>("social_leaderboard.json", "WeeklyLeagueLeaderboardResponse", 5335),
        Row<WeeklyLeagueRegisterResponse>("weekly_league_register.json", "WeeklyLeagueRegisterResponse", 5335),
        Row<WeeklyLeagueRewardsResponse>("weekly_league_pending_prizes.json", "WeeklyLeagueRewardsResponse", 5336),
        Row<WeeklyLeaguePrizeDetailsResponse>("weekly_league_claim_prize.json", "WeeklyLeaguePrizeDetailsResponse",
                                              5430),
        Row<HallOfFameResponse>("hall_of_fame.json", "HallOfFameResponse", 5338),
        Row<CheckCampaignObjectivesResponse>("objectives_definitions.json", "CheckCampaignObjectivesResponse", 5340),
        Row<CheckCampaignProgressResponse>("objectives_progress.json", "CheckCampaignProgressResponse", 5340),
        Row<UnlockObjectiveResponse>("objective_unlock.json", "UnlockObjectiveResponse", 5341),
        Row<ClaimObjectiveResponse>("objective_claim.json", "ClaimObjectiveResponse", 5355),
        Row<CompleteCampaignResponse>("campaign_complete.json", "CompleteCampaignResponse", 5344),
        Row<ObjectivesStoreContentResponse>("objectives_store_content.json", "ObjectivesStoreContentResponse", 5344),
    };
    return samples;
}

std::vector<std::pair<std::string, std::pair<std::string, std::string>>> EconomyFuzzSeeds() {
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> seeds;
    // Each file name here must equal the file of a row above, or the pair adds no seed. A target
    // may appear more than once: wire_open_crate gets two seeds.
    const std::vector<std::pair<std::string_view, std::string_view>> targets = {
        {"wire_purchase_store_item", "purchase_store_entry.json"},
        {"wire_open_crate", "open_crate.json"},
        {"wire_open_crate", "open_race_crate.json"},
        {"wire_crate_drop_rates", "crate_drop_rates_page.json"},
        {"wire_spin_game", "spin_game.json"},
        {"wire_webstore_unclaimed", "webstore_unclaimed.json"},
        {"wire_pit_pass_claim_prize", "pit_pass_claim_prize.json"},
    };
    for (const auto& [target, file] : targets) {
        for (const auto& sample : EconomySamples()) {
            // The text is generated anew here, not read from disk. For example, "open_crate.json"
            // becomes the seed file "sample_open_crate.json".
            if (sample.file == file) seeds.push_back({std::string(target), {"sample_" + std::string(file), sample.Text()}});
        }
    }
    // Has no row in the table, so its text is made directly from the record type and its own seed.
    seeds.push_back({"wire_objective_sync", {"sample_objectives_sync.json", EconomySamplesText<ObjectiveSyncDTO>(5345)}});
    return seeds;
}

}  // namespace pitlune::samples

#include "testing/backend/FixtureCrates.h"

#include "testing/backend/FixtureGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace pitlune::testing {

namespace {

nlohmann::ordered_json Refusal(const std::string& message) { return {{"message", message}}; }

}  // namespace

FixtureCrates::FixtureCrates() {
    int n = 1;
    for (int series = 1; series <= 3; ++series) {
        for (int type : {0, 5, 1, 2}) m_content.push_back({CrateGuid(n++), type, series, 4 * 3600, {}});
    }
    m_content.push_back({CrateGuid(99), 6, 1, 30, {}});
    m_content.push_back({CrateGuid(98), 2, 1, 8 * 3600, {"featured-driver"}});
}

std::string FixtureCrates::CrateGuid(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return text;
}

std::vector<FixtureCrates::Definition> FixtureCrates::Content() const {
    std::lock_guard lock(m_mutex);
    return m_content;
}

void FixtureCrates::SetContent(std::vector<Definition> content) {
    std::lock_guard lock(m_mutex);
    m_content = std::move(content);
}

nlohmann::ordered_json FixtureCrates::ContentJson() const {
    std::lock_guard lock(m_mutex);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& crate : m_content) {
        const int64_t h = crate.durationSeconds / 3600, m = crate.durationSeconds / 60 % 60, s = crate.durationSeconds % 60;
        nlohmann::ordered_json entry = {{"id", crate.id},       {"name", "Fixture crate " + crate.id.substr(24)},
                                        {"type", crate.type},   {"series", crate.series},
                                        {"numberOfPrizes", 2},  {"openingDurationISO8061", "PT" + std::to_string(h) + "H" +
                                                                                                std::to_string(m) + "M" +
                                                                                                std::to_string(s) + "S"}};
        if (!crate.highlights.empty()) entry["highlights"] = crate.highlights;
        list.push_back(std::move(entry));
    }
    return list;
}

void FixtureCrates::SetNowMs(int64_t nowMs) {
    std::lock_guard lock(m_mutex);
    m_nowMs = nowMs;
}

int64_t FixtureCrates::NowMs() const {
    std::lock_guard lock(m_mutex);
    return m_nowMs;
}

std::string FixtureCrates::IsoText(int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char full[48];
    std::snprintf(full, sizeof full, "%s.%03dZ", text, static_cast<int>(ms % 1000));
    return full;
}

FixtureCrates::PlayerCrates& FixtureCrates::Player(const std::string& quarnId) {
    auto [it, made] = m_players.try_emplace(quarnId);
    if (made) it->second.rng = m_seed;
    return it->second;
}

void FixtureCrates::PutRecord(const std::string& quarnId, Record record) {
    std::lock_guard lock(m_mutex);
    auto& records = Player(quarnId).records;
    std::erase_if(records, [&](const Record& r) { return r.slot == record.slot; });
    records.push_back(std::move(record));
}

std::vector<FixtureCrates::Record> FixtureCrates::Records(const std::string& quarnId) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_players.find(quarnId);
    return found == m_players.end() ? std::vector<Record>{} : found->second.records;
}

void FixtureCrates::SetFreeCrateClaimMs(const std::string& quarnId, int64_t claimMs) {
    std::lock_guard lock(m_mutex);
    Player(quarnId).freeClaimMs = claimMs;
}

void FixtureCrates::SetRacePoints(const std::string& quarnId, int points) {
    std::lock_guard lock(m_mutex);
    Player(quarnId).racePoints = points;
}

int FixtureCrates::RacePoints(const std::string& quarnId) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_players.find(quarnId);
    return found == m_players.end() ? 0 : found->second.racePoints;
}

int FixtureCrates::Charges(const std::string& quarnId) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_players.find(quarnId);
    return found == m_players.end() ? 0 : found->second.charges;
}

void FixtureCrates::SetRewardSeed(uint32_t seed) {
    std::lock_guard lock(m_mutex);
    m_seed = seed;
}

int FixtureCrates::SingleDropRateRequests() const {
    std::lock_guard lock(m_mutex);
    return m_singleDropRates;
}

int FixtureCrates::BulkDropRateRequests() const {
    std::lock_guard lock(m_mutex);
    return m_bulkDropRates;
}

const FixtureCrates::Definition* FixtureCrates::Find(const std::string& crateId) const {
    for (const auto& crate : m_content) {
        if (crate.id == crateId) return &crate;
    }
    return nullptr;
}

nlohmann::ordered_json FixtureCrates::RecordJson(const Record& record) const {
    return {{"id", record.id},
            {"crateId", record.crateId},
            {"type", record.type},
            {"expiryDate", record.expiryMs ? nlohmann::ordered_json(IsoText(*record.expiryMs)) : nlohmann::ordered_json(nullptr)},
            {"slotIndex", record.slot},
            {"timeReductionApplied", 0}};
}

nlohmann::ordered_json FixtureCrates::SlotsJson(const PlayerCrates& player) const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& record : player.records) list.push_back(RecordJson(record));
    return list;
}

nlohmann::ordered_json FixtureCrates::Rewards(PlayerCrates& player) {
    player.rng = player.rng * 1664525u + 1013904223u;
    const int64_t coins = 10 + static_cast<int64_t>(player.rng % 90);
    return nlohmann::ordered_json::array(
        {{{"itemGUID", nullptr}, {"type", 0}, {"amount", coins}, {"displayIcon", ""}},
         {{"itemGUID", "driver-" + std::to_string(player.rng % 7)}, {"type", 3}, {"amount", 1}, {"displayIcon", ""}}});
}

nlohmann::ordered_json FixtureCrates::OpenReply(PlayerCrates& player) {
    nlohmann::ordered_json reply;
    reply["crateRewards"] = Rewards(player);
    reply["crates"] = SlotsJson(player);
    reply["freeCrateClaimTime"] = IsoText(player.freeClaimMs.value_or(0));
    return reply;
}

int64_t FixtureCrates::RushCost(const PlayerCrates& player, const Record& record) const {
    const Definition* crate = Find(record.crateId);
    double minutes = crate ? static_cast<double>(crate->durationSeconds) / 60.0 : 0.0;
    const Record* running = nullptr;
    for (const auto& r : player.records) {
        if (r.expiryMs && *r.expiryMs > m_nowMs && (!running || *r.expiryMs < *running->expiryMs)) running = &r;
    }
    if (running && running->id == record.id) minutes = std::min(minutes, static_cast<double>(*record.expiryMs - m_nowMs) / 60000.0);
    return static_cast<int64_t>(std::floor(minutes / 24.0 + 1.0));
}

std::optional<FixtureCrates::Answer> FixtureCrates::Handle(const std::string& path, const nlohmann::json& body,
                                                           const std::string& quarnId, int64_t cash) {
    std::lock_guard lock(m_mutex);
    const auto text = [&](const char* key) {
        return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
    };
    if (path == "api/game/cratesdroprates/querycratedropratesbyids") {
        ++m_bulkDropRates;
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        if (body.is_object() && body.contains("crateIds")) {
            for (const auto& id : body["crateIds"]) list.push_back({{"crateId", id}, {"timestamp", IsoText(m_nowMs)}});
        }
        return Answer{200, {{"crateDropRates", list}}, std::nullopt};
    }
    if (path.rfind("api/game/cratesdroprates/", 0) == 0) {
        ++m_singleDropRates;
        const std::string id = path.substr(std::string("api/game/cratesdroprates/").size());
        return Answer{200, {{"crateDropRates", {{"crateId", id}, {"timestamp", IsoText(m_nowMs)}}}}, std::nullopt};
    }
    PlayerCrates& player = Player(quarnId);
    const auto record = [&](const std::string& id) -> Record* {
        for (auto& r : player.records) {
            if (r.id == id) return &r;
        }
        return nullptr;
    };
    if (path == "api/game/unlockcrate") {
        Record* target = record(text("crateRecordId"));
        if (!target) return Answer{404, Refusal("No such crate record."), std::nullopt};
        if (target->expiryMs) return Answer{400, Refusal("The crate is already unlocking."), std::nullopt};
        int64_t start = m_nowMs;
        for (const auto& r : player.records) {
            if (r.expiryMs && *r.expiryMs > start) start = *r.expiryMs;  // behind the queue
        }
        const Definition* crate = Find(target->crateId);
        target->expiryMs = start + (crate ? crate->durationSeconds : 0) * 1000;
        return Answer{200, {{"crateRecord", RecordJson(*target)}}, std::nullopt};
    }
    if (path == "api/game/opencrate") {
        if (body.is_object() && body.contains("recordId") && body["recordId"].is_null()) {
            const int64_t since = m_nowMs - player.freeClaimMs.value_or(0);
            if (since < kSecondsPerFreeCrate * 1000) return Answer{400, Refusal("No free crate is available."), std::nullopt};
            // With two available, one is taken and the next is already due.
            player.freeClaimMs = since >= 2 * kSecondsPerFreeCrate * 1000 ? m_nowMs - kSecondsPerFreeCrate * 1000 : m_nowMs;
            return Answer{200, OpenReply(player), std::nullopt};
        }
        Record* target = record(text("recordId"));
        if (!target) return Answer{404, Refusal("No such crate record."), std::nullopt};
        const bool unlocked = target->expiryMs && *target->expiryMs <= m_nowMs;
        const bool premium = body.is_object() && body.value("usePremium", false);
        std::optional<int64_t> cashAfter;
        if (!unlocked) {
            if (!premium) return Answer{400, Refusal("The crate is still locked."), std::nullopt};
            const int64_t cost = RushCost(player, *target);
            if (cash < cost) return Answer{400, Refusal("Not enough cash."), std::nullopt};
            cashAfter = cash - cost;
            ++player.charges;
        }
        const std::string id = target->id;
        std::erase_if(player.records, [&](const Record& r) { return r.id == id; });
        return Answer{200, OpenReply(player), cashAfter};
    }
    if (path == "api/game/openracecrate") {
        if (player.racePoints < 100) return Answer{400, Refusal("Not enough race points."), std::nullopt};
        player.racePoints -= 100;
        return Answer{200, OpenReply(player), std::nullopt};
    }
    if (path == "api/game/claim_ftue_crate") {
        return Answer{200, {{"crateRewards", Rewards(player)}}, std::nullopt};
    }
    if (path == "api/game/dequeuecrate") {
        if (Record* target = record(text("crateRecordId"))) target->expiryMs.reset();
        return Answer{200, {{"crates", SlotsJson(player)}}, std::nullopt};
    }
    return std::nullopt;
}

void FixtureGame::RegisterCrateRoutes() {
    crates = std::make_shared<FixtureCrates>();
    routes.push_back([this](const std::string&, const std::string& path, const std::string& bearer, const nlohmann::json& body,
                            const nlohmann::json& claims) -> std::optional<Reply> {
        static const char* const kPaths[] = {"api/game/unlockcrate", "api/game/opencrate", "api/game/openracecrate",
                                             "api/game/claim_ftue_crate", "api/game/dequeuecrate", "api/game/cratesdroprates/"};
        if (std::none_of(std::begin(kPaths), std::end(kPaths), [&](const char* p) { return path.rfind(p, 0) == 0; })) {
            return std::nullopt;
        }
        Player& player = PlayerOf(bearer, claims);
        const int64_t cash = player.user.contains("hardCurrency") && player.user["hardCurrency"].is_number_integer()
                                 ? player.user["hardCurrency"].get<int64_t>()
                                 : 0;
        auto answer = crates->Handle(path, body, player.quarnId, cash);
        if (!answer) return std::nullopt;
        if (answer->status != 200) return Reply{answer->status, answer->body.dump()};
        if (answer->cashAfter) player.user["hardCurrency"] = *answer->cashAfter;
        return WithUser(player, std::move(answer->body));
    });
}

}  // namespace pitlune::testing

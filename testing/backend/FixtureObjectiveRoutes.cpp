#include "testing/backend/FixtureObjectiveRoutes.h"

#include "testing/backend/FixtureBackend.h"

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>

namespace pitlune::testing {
namespace {

constexpr int kObjectivePointsReward = 26;

FixtureGame::Reply Refused(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::optional<std::string> GuidField(const nlohmann::json& body, const char* key) {
    static const std::regex guid("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return std::nullopt;
    const std::string text = body[key].get<std::string>();
    if (!std::regex_match(text, guid)) return std::nullopt;
    return Lower(text);
}

int64_t IntOf(const nlohmann::json& value, const char* key) {
    return value.is_object() && value.contains(key) && value[key].is_number_integer() ? value[key].get<int64_t>() : 0;
}

struct ObjectiveBook {
    struct Entry {
        std::string campaignId;
        int64_t required = 0, points = 0, progress = 0;
        bool adRequired = false, claimed = false, unlocked = false;
    };
    std::map<std::string, Entry> objectives;
    std::set<std::string> campaigns, completed;
    int64_t points = 0;

    nlohmann::ordered_json ProgressOf(const std::string& id) const {
        const Entry& e = objectives.at(id);
        return {{"objectiveId", id}, {"campaignId", e.campaignId}, {"progress", e.progress},
                {"claimed", e.claimed}, {"unlocked", e.unlocked}};
    }
};

// The sample sync's objectives section, as every player's book starts.
ObjectiveBook SampleBook() {
    ObjectiveBook book;
    const auto text = FixtureBackend::TopLevelText(FixtureBackend::SampleReply("sync_heavy_player.json"), "objectivesSync");
    const auto sync = nlohmann::json::parse(text.value_or("{}"), nullptr, false);
    if (!sync.is_object()) return book;
    book.points = IntOf(sync, "totalObjectivePoints");
    for (const auto& c : sync.value("objectivesCampaigns", nlohmann::json::array()))
        if (c.is_object() && c.contains("id") && c["id"].is_string()) book.campaigns.insert(Lower(c["id"]));
    for (const auto& o : sync.value("qzObjectives", nlohmann::json::array())) {
        if (!o.is_object() || !o.contains("objectiveId") || !o["objectiveId"].is_string()) continue;
        ObjectiveBook::Entry entry;
        entry.campaignId = o.contains("campaignId") && o["campaignId"].is_string() ? Lower(o["campaignId"]) : "";
        entry.required = IntOf(o, "requiredProgress");
        entry.adRequired = o.value("adRequiredToClaim", false);
        for (const auto& r : o.value("rewards", nlohmann::json::array()))
            if (IntOf(r, "type") == kObjectivePointsReward) entry.points += IntOf(r, "amount");
        book.objectives.emplace(Lower(o["objectiveId"]), entry);
    }
    // Of two progress records for one objective the first counts, as the client reads them.
    std::set<std::string> seen;
    for (const auto& p : sync.value("playerObjectiveProgress", nlohmann::json::array())) {
        if (!p.is_object() || !p.contains("objectiveId") || !p["objectiveId"].is_string()) continue;
        const std::string id = Lower(p["objectiveId"]);
        const auto at = book.objectives.find(id);
        if (at == book.objectives.end() || !seen.insert(id).second) continue;
        at->second.progress = IntOf(p, "progress");
        at->second.claimed = p.value("claimed", false);
        at->second.unlocked = p.value("unlocked", false);
    }
    return book;
}

}  // namespace

void FixtureGame::RegisterObjectiveRoutes() {
    auto books = std::make_shared<std::map<std::string, ObjectiveBook>>();
    routes.push_back([this, books](const std::string& method, const std::string& path, const std::string& bearer,
                                   const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        const bool claim = path == "api/game/objective/claimobjective";
        const bool unlock = path == "api/game/objective/unlockobjective";
        const bool complete = path == "api/game/objective/completecampaign";
        if (method != "POST" || (!claim && !unlock && !complete)) return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        auto [at, made] = books->try_emplace(player.quarnId);
        if (made) at->second = SampleBook();
        ObjectiveBook& book = at->second;
        if (complete) {
            const auto campaign = GuidField(body, "campaignId");
            if (!campaign) return Refused(400, "The completion names no campaignId GUID.");
            if (!book.campaigns.count(*campaign)) return Refused(404, "No campaign " + *campaign + ".");
            if (!book.completed.insert(*campaign).second) return Refused(400, "The campaign " + *campaign + " is completed already.");
            const int64_t coins = book.points * kFixtureCoinsPerObjectivePoint;
            player.user["softCurrency"] = IntOf(player.user, "softCurrency") + coins;
            nlohmann::ordered_json reply;
            reply["completedCampaign"] = {{"campaignId", *campaign}, {"totalObjectivePoints", book.points},
                                          {"convertedSoftCurrency", coins}};
            book.points = 0;
            return WithUser(player, std::move(reply));
        }
        const auto objective = GuidField(body, "objectiveId");
        const auto campaign = GuidField(body, "campaignId");
        if (!objective || !campaign) return Refused(400, "The request needs an objectiveId and a campaignId GUID.");
        const auto found = book.objectives.find(*objective);
        if (found == book.objectives.end() || found->second.campaignId != *campaign)
            return Refused(404, "No objective " + *objective + " in campaign " + *campaign + ".");
        ObjectiveBook::Entry& entry = found->second;
        nlohmann::ordered_json reply;
        if (unlock) {
            if (!entry.adRequired || entry.unlocked) return Refused(400, "The objective " + *objective + " has no advert to unlock.");
            entry.unlocked = true;
            reply["objectiveProgressUpdate"] = book.ProgressOf(*objective);
            reply["objectiveProgressUpdates"] = nlohmann::ordered_json::array();
            return Reply{200, reply.dump()};
        }
        if (entry.claimed) return Refused(400, "The objective " + *objective + " is claimed already.");
        if (entry.progress < entry.required || (entry.adRequired && !entry.unlocked))
            return Refused(400, "The objective " + *objective + " is not complete.");
        entry.claimed = true;
        book.points += entry.points;
        reply["objectiveProgressUpdate"] = book.ProgressOf(*objective);
        reply["rewards"] = nlohmann::ordered_json::array(
            {{{"itemGUID", nullptr}, {"type", kObjectivePointsReward}, {"amount", entry.points}, {"displayIcon", nullptr}}});
        reply["pitPass"] = nullptr;
        return Reply{200, reply.dump()};
    });
}

}  // namespace pitlune::testing

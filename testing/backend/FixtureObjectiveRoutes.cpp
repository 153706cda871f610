/*
 * Keeps one ObjectiveBook per player in memory and answers the objective, campaign and store
 * requests from it. A book is built from the sample sync at the first request or sync that needs
 * it, and the routes then change it in place. The same books feed the "objectivesSync" section, so
 * claims, unlocks, purchases and completions show up in the next sync. The request handler tries
 * CampaignRoute first, then StoreRoute, then its own claim, unlock and completion paths. Requests
 * are checked in full before the book or the profile is changed, so a refusal leaves both as they
 * were.
 */
#include "testing/backend/FixtureObjectiveRoutes.h"

#include "testing/backend/FixtureBackend.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <utility>
#include <string>

namespace pitlune::testing {
namespace {

constexpr int kObjectivePointsReward = 26;
constexpr int kPitPassTrophiesReward = 25;

FixtureGame::Reply ObjectiveRoutesRefused(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

// Book keys and the ids taken from requests both go through this, so a GUID sent in upper case
// still finds its entry.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Gives nullopt when the body is not an object, the key is missing or no string, or the text is
// not in the 8-4-4-4-12 hex form. The result is in lower case, ready to be looked up in the book.
std::optional<std::string> GuidField(const nlohmann::json& body, const char* key) {
    static const std::regex guid("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return std::nullopt;
    const std::string text = body[key].get<std::string>();
    if (!std::regex_match(text, guid)) return std::nullopt;
    return Lower(text);
}

// A missing key, a null or a number such as 2.5 reads as 0, so callers need no checks of their
// own.
int64_t IntOf(const nlohmann::json& value, const char* key) {
    return value.is_object() && value.contains(key) && value[key].is_number_integer() ? value[key].get<int64_t>() : 0;
}

// An entry of the objectives store, priced in objective points.
struct StoreEntry {
    std::string id, itemId;
    int32_t type = 0, ordinal = 0, series = 0, purchased = 0;
    // `amount` is what one purchase credits. `maxAmount` caps the number of purchases, and 0 means
    // no cap.
    int64_t amount = 0, maxAmount = 0, price = 0;

    nlohmann::ordered_json Json() const {
        return {{"id", id}, {"displayName", id}, {"displayIcon", nullptr}, {"type", type}, {"itemId", itemId},
                {"amount", amount}, {"maxAmount", maxAmount}, {"numberPurchased", purchased}, {"ordinal", ordinal},
                {"objectivePointsPrice", price}, {"series", series}};
    }
};

// The store every player's book starts with: coins without a limit, one crate (the first crate of the
// content sample), three lots of bucks.
std::vector<StoreEntry> StartingStore() {
    // The values follow the field order of StoreEntry: id, item, type, ordinal, series, purchased,
    // amount, maxAmount, price. The bucks entry is thus type 2, at place 2, with 50 bucks a lot, 3
    // lots and a price of 900. A field added in the middle of the struct would shift these values.
    return {{"objectives-store-coins", "", 1, 0, 0, 0, 5000, 0, 400},
            {"objectives-store-crate", "kerb-46142", 6, 1, 2, 0, 1, 1, 300},
            {"objectives-store-bucks", "", 2, 2, 0, 0, 50, 3, 900}};
}

struct ObjectiveBook {
    struct Entry {
        std::string campaignId;
        // `points` and `trophies` are sums over the objective's rewards, worked out once by
        // StartingBook.
        int64_t required = 0, points = 0, trophies = 0, progress = 0;
        bool adRequired = false, claimed = false, unlocked = false;
    };
    nlohmann::ordered_json source;  // the section the book started from, in its key order
    std::map<std::string, Entry> objectives;
    // `campaigns` holds the known ids, ended ones included; `completed` fills up as completions
    // are accepted.
    std::set<std::string> campaigns, completed;
    // Campaigns that ended before the sync; their own claimed points are what they convert.
    std::set<std::string> ended;
    int64_t points = 0;
    std::vector<StoreEntry> store = StartingStore();

    // The id must be a key of `objectives`, since at() throws for an unknown one.
    nlohmann::ordered_json ProgressOf(const std::string& id) const {
        const Entry& e = objectives.at(id);
        return {{"objectiveId", id}, {"campaignId", e.campaignId}, {"progress", e.progress},
                {"claimed", e.claimed}, {"unlocked", e.unlocked}};
    }
    // An ended campaign converts its claimed objectives' points; any other the running total.
    int64_t ConvertedPoints(const std::string& campaign) {
        // The running total is handed out and set to 0 in one step: with 120 points this returns
        // 120 and a second campaign would convert 0. For an ended campaign the running total stays
        // untouched.
        if (!ended.count(campaign)) return std::exchange(points, 0);
        int64_t sum = 0;
        for (const auto& [id, e] : objectives)
            if (e.campaignId == campaign && e.claimed) sum += e.points;
        return sum;
    }
    // The sync's section as the book stands: progress, points and the campaigns still to complete.
    std::string SyncSection() const {
        // The source is null when the sample could not be read as an object, and the sync then
        // carries a null section.
        if (!source.is_object()) return "null";
        // Working on a copy keeps the fields the book does not model, and replaced keys stay in
        // their old place in the order.
        nlohmann::ordered_json section = source;
        nlohmann::ordered_json progress = nlohmann::ordered_json::array();
        for (const auto& [id, e] : objectives) progress.push_back(ProgressOf(id));
        section["playerObjectiveProgress"] = progress;
        section["totalObjectivePoints"] = points;
        nlohmann::ordered_json pending = nlohmann::ordered_json::array();
        for (const auto& id : ended)
            if (!completed.count(id)) pending.push_back(id);
        section["completedCampaigns"] = pending;
        return section.dump();
    }
};

// The objectives data every player's book starts from.
ObjectiveBook StartingBook() {
    ObjectiveBook book;
    // Parsing without exceptions turns bad text into a discarded value, which is no object. The
    // player then gets a book without objectives or campaigns, but with the starting store.
    const auto sync = nlohmann::json::parse(FixtureBackend::SampleReply(FixtureObjectivesFile()), nullptr, false);
    if (!sync.is_object()) return book;
    book.source = nlohmann::ordered_json::parse(FixtureBackend::SampleReply(FixtureObjectivesFile()));
    book.points = IntOf(sync, "totalObjectivePoints");
    for (const auto& c : sync.value("objectivesCampaigns", nlohmann::json::array()))
        if (c.is_object() && c.contains("id") && c["id"].is_string()) book.campaigns.insert(Lower(c["id"]));
    for (const auto& id : sync.value("completedCampaigns", nlohmann::json::array()))
        if (id.is_string()) book.ended.insert(Lower(id));
    for (const auto& o : sync.value("qzObjectives", nlohmann::json::array())) {
        if (!o.is_object() || !o.contains("objectiveId") || !o["objectiveId"].is_string()) continue;
        ObjectiveBook::Entry entry;
        // An objective without a campaign gets an empty id. GuidField cannot produce that, so such
        // an objective can be neither claimed nor unlocked.
        entry.campaignId = o.contains("campaignId") && o["campaignId"].is_string() ? Lower(o["campaignId"]) : "";
        entry.required = IntOf(o, "requiredProgress");
        entry.adRequired = o.value("adRequiredToClaim", false);
        for (const auto& r : o.value("rewards", nlohmann::json::array())) {
            // Several rewards of one type add up: two point rewards of 10 and 5 make an objective
            // worth 15.
            if (IntOf(r, "type") == kObjectivePointsReward) entry.points += IntOf(r, "amount");
            if (IntOf(r, "type") == kPitPassTrophiesReward) entry.trophies += IntOf(r, "amount");
        }
        // emplace keeps the first of two objectives with the same id.
        book.objectives.emplace(Lower(o["objectiveId"]), entry);
    }
    // Of two progress records for one objective the first counts, as the client reads them.
    std::set<std::string> seen;
    for (const auto& p : sync.value("playerObjectiveProgress", nlohmann::json::array())) {
        if (!p.is_object() || !p.contains("objectiveId") || !p["objectiveId"].is_string()) continue;
        const std::string id = Lower(p["objectiveId"]);
        const auto at = book.objectives.find(id);
        // Records for objectives the book lacks are skipped. An objective without a record keeps
        // progress 0, unclaimed and locked.
        if (at == book.objectives.end() || !seen.insert(id).second) continue;
        at->second.progress = IntOf(p, "progress");
        at->second.claimed = p.value("claimed", false);
        at->second.unlocked = p.value("unlocked", false);
    }
    return book;
}

// The campaign paths: "api/game/objectives/campaigns/{id}/checkobjectiveprogress" (POST: the
// campaign's progress records and the running points) and ".../objectivesdefinitions" (GET:
// the campaign record and its objectives); an id the book lacks: 404.
std::optional<FixtureGame::Reply> CampaignRoute(const std::string& method, const std::string& path,
                                                const std::function<ObjectiveBook&()>& bookOf) {
    static const std::regex campaignPath("api/game/objectives/campaigns/([^/?]+)/(checkobjectiveprogress|objectivesdefinitions)");
    std::smatch match;
    if (!std::regex_match(path, match, campaignPath)) return std::nullopt;
    const bool progress = match[2] == "checkobjectiveprogress";
    // The right path with the wrong method counts as no match rather than an error.
    if (method != (progress ? "POST" : "GET")) return std::nullopt;
    // The book is asked for only after path and method have matched, so an unrelated request does
    // not create a player's book here.
    ObjectiveBook& book = bookOf();
    const std::string campaign = Lower(match[1]);
    if (!book.campaigns.count(campaign)) return ObjectiveRoutesRefused(404, "No campaign " + campaign + ".");
    nlohmann::ordered_json reply;
    if (progress) {
        reply["campaignId"] = campaign;
        reply["totalObjectivePoints"] = book.points;
        reply["objectiveProgressUpdates"] = nlohmann::ordered_json::array();
        for (const auto& [id, e] : book.objectives)
            if (e.campaignId == campaign) reply["objectiveProgressUpdates"].push_back(book.ProgressOf(id));
        return FixtureGame::Reply{200, reply.dump()};
    }
    // The definitions come from the untouched source, so claims and unlocks do not alter them.
    for (const auto& c : book.source.value("objectivesCampaigns", nlohmann::ordered_json::array()))
        if (c.is_object() && c.value("id", std::string()) == campaign) reply["objectivesCampaign"] = c;
    reply["objectives"] = nlohmann::ordered_json::array();
    for (const auto& o : book.source.value("qzObjectives", nlohmann::ordered_json::array()))
        if (o.is_object() && o.value("campaignId", std::string()) == campaign) reply["objectives"].push_back(o);
    return FixtureGame::Reply{200, reply.dump()};
}

// The objectives store: "api/game/objectives/storecontent" (GET: the entries) and
// "api/game/objectives/purchasestoreentry" (POST: "storeEntryId", "campaignId" and "currencyType"
// "objectivePoints"; the price comes off the player's objective points, coins and bucks are
// credited to the profile).
std::optional<FixtureGame::Reply> StoreRoute(const std::string& method, const std::string& path, const nlohmann::json& body,
                                             ObjectiveBook& book, FixtureGame::Player& player,
                                             const std::function<FixtureGame::Reply(nlohmann::ordered_json)>& withUser) {
    if (method == "GET" && path == "api/game/objectives/storecontent") {
        nlohmann::ordered_json entries = nlohmann::ordered_json::array();
        for (const StoreEntry& entry : book.store) entries.push_back(entry.Json());
        return FixtureGame::Reply{200, nlohmann::ordered_json{{"storeContent", entries}}.dump()};
    }
    if (method != "POST" || path != "api/game/objectives/purchasestoreentry") return std::nullopt;
    const auto campaign = GuidField(body, "campaignId");
    if (!body.is_object() || !body.contains("storeEntryId") || !body["storeEntryId"].is_string() || !campaign)
        return ObjectiveRoutesRefused(400, "The purchase needs a storeEntryId and a campaignId GUID.");
    if (body.value("currencyType", std::string()) != "objectivePoints")
        return ObjectiveRoutesRefused(400, "The objectives store sells for objective points only.");
    // Ended campaigns stay in `campaigns`, so being known is not enough and both other sets have
    // to be checked too.
    if (!book.campaigns.count(*campaign) || book.ended.count(*campaign) || book.completed.count(*campaign))
        return ObjectiveRoutesRefused(400, "The campaign " + *campaign + " is not running.");
    const std::string id = body["storeEntryId"].get<std::string>();
    const auto entry = std::find_if(book.store.begin(), book.store.end(), [&id](const StoreEntry& e) { return e.id == id; });
    if (entry == book.store.end()) return ObjectiveRoutesRefused(404, "No store entry " + id + ".");
    // The bucks entry with maxAmount 3 sells at counts 0, 1 and 2 and is refused at 3. The coins
    // entry with maxAmount 0 skips the test.
    if (entry->maxAmount >= 1 && entry->purchased >= entry->maxAmount) return ObjectiveRoutesRefused(400, "The entry " + id + " is sold out.");
    if (book.points < entry->price)
        return ObjectiveRoutesRefused(400, "The entry costs " + std::to_string(entry->price) + " objective points; the player has " +
                                std::to_string(book.points) + ".");
    book.points -= entry->price;
    // The count goes up before the entry is written to the reply, so the client sees the new
    // number. A crate purchase changes the points and this count but no balance.
    ++entry->purchased;
    if (entry->type == 1) player.user["softCurrency"] = IntOf(player.user, "softCurrency") + entry->amount;
    if (entry->type == 2) player.user["hardCurrency"] = IntOf(player.user, "hardCurrency") + entry->amount;
    nlohmann::ordered_json reply;
    reply["storeEntry"] = entry->Json();
    return withUser(std::move(reply));
}

}  // namespace

std::string& FixtureObjectivesFile() {
    // Assigning through the returned reference changes the file for books built afterwards. Books
    // that exist already keep their data.
    static std::string file = kFixtureObjectivesFile;
    return file;
}

void FixtureGame::RegisterObjectiveRoutes() {
    // The sync section and the route handler share ownership of this map through their copies of
    // `bookOf`, so it lives on after this function returns.
    auto books = std::make_shared<std::map<std::string, ObjectiveBook>>();
    auto bookOf = [books](const std::string& quarnId) -> ObjectiveBook& {
        // A default book is inserted first and filled only when it is new. References into a
        // std::map stay valid while other players' books are added.
        auto [at, made] = books->try_emplace(quarnId);
        if (made) at->second = StartingBook();
        return at->second;
    };
    syncSections["objectivesSync"] = [bookOf](const std::string& quarnId) { return bookOf(quarnId).SyncSection(); };
    routes.push_back([this, bookOf](const std::string& method, const std::string& path, const std::string& bearer,
                                   const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        // This goes before the prefix test below because the campaign paths begin with
        // "api/game/objectives/" as well.
        if (auto answer = CampaignRoute(method, path, [&]() -> ObjectiveBook& { return bookOf(PlayerOf(bearer, claims).quarnId); }))
            return answer;
        // rfind with position 0 tests for a prefix. The claim, unlock and completion paths say
        // "objective/" in the singular and do not match it.
        if (path.rfind("api/game/objectives/", 0) == 0) {
            Player& buyer = PlayerOf(bearer, claims);
            const auto withUser = [this, &buyer](nlohmann::ordered_json reply) { return WithUser(buyer, std::move(reply)); };
            if (auto answer = StoreRoute(method, path, body, bookOf(buyer.quarnId), buyer, withUser)) return answer;
        }
        const bool claim = path == "api/game/objective/claimobjective";
        const bool unlock = path == "api/game/objective/unlockobjective";
        const bool complete = path == "api/game/objective/completecampaign";
        if (method != "POST" || (!claim && !unlock && !complete)) return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        ObjectiveBook& book = bookOf(player.quarnId);
        if (complete) {
            const auto campaign = GuidField(body, "campaignId");
            if (!campaign) return ObjectiveRoutesRefused(400, "The completion names no campaignId GUID.");
            if (!book.campaigns.count(*campaign)) return ObjectiveRoutesRefused(404, "No campaign " + *campaign + ".");
            // insert reports whether the id was new. Recording the completion before the
            // conversion means that a repeated request is refused before it could pay again.
            if (!book.completed.insert(*campaign).second) return ObjectiveRoutesRefused(400, "The campaign " + *campaign + " is completed already.");
            const int64_t converted = book.ConvertedPoints(*campaign);
            const int64_t coins = converted * kFixtureCoinsPerObjectivePoint;
            player.user["softCurrency"] = IntOf(player.user, "softCurrency") + coins;
            nlohmann::ordered_json reply;
            reply["completedCampaign"] = {{"campaignId", *campaign}, {"totalObjectivePoints", converted},
                                          {"convertedSoftCurrency", coins}};
            return WithUser(player, std::move(reply));
        }
        const auto objective = GuidField(body, "objectiveId");
        const auto campaign = GuidField(body, "campaignId");
        if (!objective || !campaign) return ObjectiveRoutesRefused(400, "The request needs an objectiveId and a campaignId GUID.");
        const auto found = book.objectives.find(*objective);
        // Objective and campaign must belong together; an existing objective named with another
        // campaign gets the same 404.
        if (found == book.objectives.end() || found->second.campaignId != *campaign)
            return ObjectiveRoutesRefused(404, "No objective " + *objective + " in campaign " + *campaign + ".");
        ObjectiveBook::Entry& entry = found->second;
        nlohmann::ordered_json reply;
        if (unlock) {
            // Progress is not looked at here, so an objective can be unlocked before it is
            // complete.
            if (!entry.adRequired || entry.unlocked) return ObjectiveRoutesRefused(400, "The objective " + *objective + " has no advert to unlock.");
            entry.unlocked = true;
            reply["objectiveProgressUpdate"] = book.ProgressOf(*objective);
            reply["objectiveProgressUpdates"] = nlohmann::ordered_json::array();
            return Reply{200, reply.dump()};
        }
        if (entry.claimed) return ObjectiveRoutesRefused(400, "The objective " + *objective + " is claimed already.");
        // With 5 of 5 done and an advert required, the claim is refused until the unlock route has
        // set `unlocked`; after that it passes.
        if (entry.progress < entry.required || (entry.adRequired && !entry.unlocked))
            return ObjectiveRoutesRefused(400, "The objective " + *objective + " is not complete.");
        entry.claimed = true;
        book.points += entry.points;
        reply["objectiveProgressUpdate"] = book.ProgressOf(*objective);
        // The point rewards are reported as one summed entry, which is present even when the sum
        // is 0.
        reply["rewards"] = nlohmann::ordered_json::array(
            {{{"itemGUID", nullptr}, {"type", kObjectivePointsReward}, {"amount", entry.points}, {"displayIcon", nullptr}}});
        reply["pitPass"] = nullptr;
        // Trophies go to the player's pit pass; the reply carries the pass's new player data.
        if (entry.trophies > 0 && awardPitPassTrophies) {
            reply["rewards"].push_back({{"itemGUID", nullptr}, {"type", kPitPassTrophiesReward}, {"amount", entry.trophies}, {"displayIcon", nullptr}});
            reply["pitPass"] = awardPitPassTrophies(player, entry.trophies);
        }
        return Reply{200, reply.dump()};
    });
}

}  // namespace pitlune::testing

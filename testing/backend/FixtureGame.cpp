/*
 * Plays the game server for the fixture: it issues tokens, keeps players' profiles, purchases,
 * matches and easy races in memory, and answers requests by path. Answer is the way in. It handles
 * the token paths first, then splits on enabled: when off, the world handlers are tried in turn
 * and the samples are reshaped; when on, AnswerGame tries the registered routes and then its own
 * paths. PlayerOf turns a bearer and its claims into the Player the handlers work on. Handlers
 * that move currency do so before WithUser builds the reply, so the reply carries the new
 * balances.
 */
#include "testing/backend/FixtureGame.h"

#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureCrates.h"
#include "testing/backend/FixtureFtueRoutes.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace pitlune::testing {
namespace {

FixtureGame::Reply Error(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

// Now as the server writes times: "yyyy-MM-ddTHH:mm:ss.fffZ".
std::string IsoNow(int addSeconds = 0) {
    // The clock is cut to whole seconds, so the milliseconds written below are a fixed 000. A
    // positive addSeconds gives a time ahead of now, as StoreContent uses for its refresh a day
    // later.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + addSeconds;
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
    return text;
}

// A time of the fixture's clock (Unix seconds) as the server writes times.
std::string FixtureGameIsoAt(int64_t seconds) {
    const std::time_t at = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&at, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
    return text;
}

// A missing or non-integer balance reads as 0, so a sample profile without the key can still be
// credited, and a charge on it is refused for lack of funds.
int64_t Balance(const nlohmann::ordered_json& user, const char* key) {
    return user.contains(key) && user[key].is_number_integer() ? user[key].get<int64_t>() : 0;
}

// The coins a quote or coin purchase asks for ("softCurrency"); none unless a whole number of 1 or more.
std::optional<int64_t> CoinsAskedFor(const nlohmann::json& body) {
    // A number written with a fraction, even 5.0, is not an integer to the JSON library and is
    // refused here.
    if (!body.is_object() || !body.contains("softCurrency") || !body["softCurrency"].is_number_integer()) return std::nullopt;
    // An unsigned value above the int64_t range turns negative in this conversion, for example
    // 18446744073709551615 becomes -1, and the lower bound below then refuses it.
    const int64_t coins = body["softCurrency"].get<int64_t>();
    // Above this the cash sum could not be held; no real quote comes near it.
    constexpr int64_t kMostCoins = int64_t{1} << 50;
    if (coins < 1 || coins > kMostCoins) return std::nullopt;
    return coins;
}

std::string GameText(const nlohmann::json& body, const char* key) {
    return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
}

// Builds one entry in the shape the store reply lists. A null iap leaves the entry to be bought
// with the two currency prices; a product id there makes PurchaseStoreEntry refuse it.
// numberPurchased stays 0 in the shared list, and the player's own count is filled into copies.
nlohmann::ordered_json StoreEntry(const char* id, int type, const char* itemId, int64_t soft, int64_t hard,
                                  nlohmann::ordered_json iap,
                          int64_t maxAmount) {
    // The entry's own keys, then those of its base.
    return nlohmann::ordered_json{{"softCurrencyPrice", soft}, {"hardCurrencyPrice", hard}, {"iapID", std::move(iap)},
                                  {"id", id},  {"displayName", id},   {"displayIcon", nullptr},
                                  {"type", type}, {"itemId", itemId}, {"amount", 1},
                                  {"maxAmount", maxAmount}, {"numberPurchased", 0}};
}

}  // namespace

// Takes the profile for new players and the content hash from the current samples. NewPlayer
// copies m_sampleUser, so reading the samples again changes only players made afterwards; those
// already in players keep their profile.
void FixtureGame::ReadSamples() {
    const std::string& sync = FixtureBackend::SampleReply(syncSample);
    m_sampleUser = nlohmann::ordered_json::parse(FixtureBackend::TopLevelText(sync, "user").value_or("{}"));
    const auto hash = FixtureBackend::TopLevelText(FixtureBackend::SampleReply(contentSample), "globalhash");
    // Cleared first so that a content sample without a globalhash leaves no old hash behind. With
    // contentHash unset the sync accepts whatever hash the client sends.
    contentHash.reset();
    if (hash) contentHash = nlohmann::json::parse(*hash).get<std::string>();
}

// The samples are read first, then the default store and offers are set. The three entries cover a
// soft price (500, at most 5 bought), a hard price (40, at most 3) and an entry with a platform
// product id, which cannot be bought with either currency.
FixtureGame::FixtureGame() {
    ReadSamples();
    storeEntries = nlohmann::ordered_json::array({StoreEntry("entry-crate", 6, "crate-silver", 500, 0, nullptr, 5),
                                          StoreEntry("entry-driver", 4, "driver-ace", 0, 40, nullptr, 3),
                                          StoreEntry("entry-gems", 0, "gems", 0, 0, "gems_small", 100)});
    // One offer, claimable once for 100 hard currency. Of its four rewards only the last, type 0
    // with 1500, is credited to a balance by ClaimOffer; the others are just listed in the reply.
    offers = nlohmann::ordered_json::array({nlohmann::ordered_json{
        {"id", "offer-starter"},
        {"softCurrency1Cost", 0},
        {"hardCurrency1Cost", 100},
        {"maxClaims", 1},
        {"rewards", nlohmann::ordered_json::array({{{"itemGUID", "crate-gold"}, {"type", 6}, {"amount", 3}},
                                           {{"itemGUID", "livery-red"}, {"type", 16}, {"amount", 1}},
                                           {{"itemGUID", "livery-blue"}, {"type", 16}, {"amount", 1}},
                                           {{"itemGUID", nullptr}, {"type", 0}, {"amount", 1500}}})}}});
}

// Fills the player's entry from the sample profile and the configured first-run flags. On an id
// already in players it would replace the profile and flags but keep the counters and purchases,
// so PlayerOf and AccessTokenOf look the id up before calling it.
FixtureGame::Player& FixtureGame::NewPlayer(const std::string& quarnId) {
    Player& player = players[quarnId];
    player.quarnId = quarnId;
    player.user = m_sampleUser;
    player.user["quarnId"] = quarnId;
    player.ftueFlags = newPlayerFtueFlags;
    const std::string now = IsoNow();
    // All three dates start as the same moment, which is what the first login leaves in place.
    player.user["registrationDate"] = now;
    player.user["lastLoginDate"] = now;
    player.user["previousLoginDate"] = now;
    return player;
}

// Finds the player behind a request, making one if needed, so it does not fail on an unknown
// bearer. A userId claim wins over the token's recorded owner, and a token with neither gets a new
// numbered player.
FixtureGame::Player& FixtureGame::PlayerOf(const std::string& bearer, const nlohmann::json& claims) {
    std::string id;
    if (claims.contains("userId") && claims["userId"].is_string()) {
        id = claims["userId"].get<std::string>();
    } else if (auto owner = m_tokenOwner.find(bearer); owner != m_tokenOwner.end()) {
        id = owner->second;
    } else {
        id = "player-" + std::to_string(++m_playerCount);
        // Remembering the bearer makes its next request find the same player. An empty bearer is
        // not remembered, so two requests without a token or userId claim get two players, such as
        // player-4 and player-5.
        if (!bearer.empty()) m_tokenOwner[bearer] = id;
    }
    // The id may come from a claim or a token without a player under it yet, so the player is made
    // on first use.
    auto found = players.find(id);
    return found != players.end() ? found->second : NewPlayer(id);
}

// Gives a token for a player by id without a login request, making the player if the id is new.
std::string FixtureGame::AccessTokenOf(const std::string& quarnId, const nlohmann::json& claims) {
    auto found = players.find(quarnId);
    const Player& player = found != players.end() ? found->second : NewPlayer(quarnId);
    return IssueToken(&player, claims);
}

// Builds a token from the given claims and records whose it is, which is how PlayerOf later finds
// the player. A null owner, as for the registration token, gives a token without an owner. Claims
// already present for userId, tokenType or socialTypes are kept, not overwritten.
std::string FixtureGame::IssueToken(const Player* owner, const nlohmann::json& claims) {
    nlohmann::json tokenClaims = claims;
    if (owner != nullptr && !tokenClaims.contains("userId")) {
        if (enabled) {
            tokenClaims["userId"] = owner->quarnId;
        } else if (!worldPlayerId.empty()) {
            // With the game side off the token names the world's player, if one is set, while
            // m_tokenOwner below still records the owner. PlayerOf prefers the claim, so claims
            // carrying this id lead to the world's player.
            tokenClaims["userId"] = worldPlayerId;
        }
    }
    // A linked account's tokens are association tokens naming its networks (the client's
    // CheckAssociation reads them), each network's id made from the network and the player.
    if (enabled && owner != nullptr && !owner->socialTypes.empty() && !tokenClaims.contains("socialTypes")) {
        if (!tokenClaims.contains("tokenType")) tokenClaims["tokenType"] = "associate";
        nlohmann::json ids = nlohmann::json::array();
        // The ids are pushed in the order of socialTypes, so both arrays match by index. A network
        // "net" of player-3 gives "net-player-3".
        for (const std::string& network : owner->socialTypes) ids.push_back(network + "-" + owner->quarnId);
        tokenClaims["socialTypes"] = owner->socialTypes;
        tokenClaims["socialIds"] = std::move(ids);
    }
    // The fresh nonce replaces a jti copied from the claims and keeps tokens with otherwise equal
    // claims apart. Without it two players' tokens could share one key in m_tokenOwner.
    tokenClaims["jti"] = FixtureBackend::MakeNonce();
    std::string token = FixtureBackend::MakeToken(tokenClaims);
    if (owner != nullptr) m_tokenOwner[token] = owner->quarnId;
    m_tokens.push_back(token);
    return token;
}

FixtureGame::Reply FixtureGame::TokenReply(const std::string& key, const Player* owner, const nlohmann::json& claims) {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body[key] = IssueToken(owner, claims);
    return {200, body.dump()};
}

// Puts the player's profile and the server's id and time in front of the handler's own members.
// The profile is read at this moment, so a handler must finish its changes to the player before
// calling it.
FixtureGame::Reply FixtureGame::WithUser(const Player& player, nlohmann::ordered_json body) const {
    nlohmann::ordered_json reply = nlohmann::ordered_json::object();
    reply["user"] = WorldProfile(player);
    reply["serverId"] = "fixture";
    reply["serverTime"] = IsoNow();
    // The handler's members come last and win, so a body holding user, serverId or serverTime
    // would replace the common one.
    for (auto& [key, value] : body.items()) reply[key] = std::move(value);
    return {200, reply.dump()};
}

// Picks the handler by path; nullopt means that nothing here answers the request. The token paths
// stand before the check of enabled because both sides need them. After it the order matters,
// since the first handler to give a value ends the search.
std::optional<FixtureGame::Reply> FixtureGame::Answer(const std::string& method, const std::string& path,
                                                      const std::string& bearer, const std::string& hashHeader,
                                                      const nlohmann::json& body, const nlohmann::json& claims) {
    if (path == "reg/factory") return TokenReply("registrationToken", nullptr, claims);
    // Without a userId claim each registration makes a new player, even for a bearer seen before.
    // With the claim it goes to that player, who is made only if missing.
    if (path == "api/game/register_v2") {
        const Player* player = claims.contains("userId") ? &PlayerOf(bearer, claims)
                                                         : &NewPlayer("player-" + std::to_string(++m_playerCount));
        return TokenReply("loginToken", player, claims);
    }
    if (path == "api/game/login_v2") {
        Player& player = PlayerOf(bearer, claims);
        // The first login finds 0 and leaves the dates from NewPlayer. From the second on, the
        // last login moves to previous before it is set to now; in the other order both would hold
        // the current time.
        if (player.logins++ > 0) {
            player.user["previousLoginDate"] = player.user["lastLoginDate"];
            player.user["lastLoginDate"] = IsoNow();
        }
        Reply reply = TokenReply("accessToken", &player, claims);
        auto parsed = nlohmann::ordered_json::parse(reply.body);
        parsed["ip"] = "127.0.0.1";
        reply.body = parsed.dump();
        return reply;
    }
    if (path == "api/refresh") return TokenReply("accessToken", &PlayerOf(bearer, claims), claims);
    // Links a social sign-in to the player on first use. If it is linked to another player
    // already, the token is issued for that player instead, but only with the game side on and no
    // userId claim; otherwise the caller keeps his own account. The player a sign-in is linked to
    // must be in players, since at throws on a missing key.
    if (path == "api/game/associate") {
        Player& player = PlayerOf(bearer, claims);
        const std::string social = GameText(body, "socialAccessToken");
        auto owner = socialAccounts.find(social);
        if (!social.empty() && owner == socialAccounts.end()) socialAccounts[social] = player.quarnId;
        Player* tokenOwner = &player;
        if (enabled && owner != socialAccounts.end() && owner->second != player.quarnId && !claims.contains("userId")) {
            tokenOwner = &players.at(owner->second);  // the social sign-in belongs to another account
        }
        // The network is linked to the account the sign-in belongs to; its tokens say so.
        const std::string network = GameText(body, "socialType");
        // The search keeps each network in the list once, however often the player associates it;
        // IssueToken copies the list into the token.
        if (!social.empty() && !network.empty() &&
            std::find(tokenOwner->socialTypes.begin(), tokenOwner->socialTypes.end(), network) == tokenOwner->socialTypes.end()) {
            tokenOwner->socialTypes.push_back(network);
        }
        return TokenReply("accessToken", tokenOwner, claims);
    }
    if (!enabled) {
        // Past the world's season's end every game path waits for the player's change-over.
        if (auto over = WorldSeasonEndAnswer(path)) return over;
        // These routes come before the world handlers below, so with the race side on a
        // matchmaking route that gives an answer takes precedence over them.
        if (raceSide) {
            for (const Route& route : matchmakingRoutes)
                if (auto answer = route(method, path, bearer, body, claims)) return answer;
        }
        if (auto featureRace = WorldFeatureRaceAnswer(path, body)) return featureRace;
        if (auto crate = WorldCrateAnswer(path, body)) return crate;
        if (auto trade = WorldTradeAnswer(path, body)) return trade;
        if (auto spin = WorldSpinAnswer(path, body)) return spin;
        if (auto bought = WorldStoreAnswer(method, path, body)) return bought;
        if (auto league = WorldClubLeagueAnswer(method, path, body)) return league;
        if (auto club = WorldClubAnswer(path, body)) return club;
        if (auto tournament = WorldTournamentAnswer(method, path, body)) return tournament;
        if (auto livery = WorldLiveryAnswer(path, body)) return livery;
        if (auto league = WorldLeagueAnswer(method, path, body)) return league;
        if (auto season = WorldSeasonAnswer(method, path)) return season;
        if (auto milestones = WorldMilestonesAnswer(path, body)) return milestones;
        if (auto pitPass = WorldPitPassAnswer(method, path, body)) return pitPass;
        if (auto sprint = WorldSprintAnswer(method, path, body)) return sprint;
        if (worldCollection) {
            // The upgrade's answer is passed on to the milestones before it is returned, so both
            // parts see the same upgrade.
            if (auto upgrade = AnswerWorldCollection(method, path, body)) return WorldMilestonesUpgrade(std::move(*upgrade));
        }
        // Builds the world's sync only when called, from the sample outwards: WorldSync works on
        // the sample first and each function around it gets the text the one inside gave back. A
        // function further out therefore sees, and may replace, what the inner ones wrote. The
        // loadout challenges follow, and the race weekend entries are set last, when that callback
        // exists.
        const auto worldSync = [this] {
            const std::string sync = WorldLegendsSync(WorldSprintSync(WorldPitPassSync(WorldMilestonesSync(WorldSeasonSync(WorldLeagueSync(WorldFeatureRaceSync(WorldLiverySync(WorldTournamentSync(WorldSpinnerSync(WorldClubSync(WorldCollectionSync(WorldStoreSync(WorldTradingSync(WorldSync(FixtureBackend::SampleReply(syncSample))))))))))))))));
            const std::string challenged = WorldLoadoutChallengesSync(sync);
            return worldRaceWeekendEntries ? FixtureBackend::WithTopLevelValue(challenged, "gpEventPlayerDataArray", worldRaceWeekendEntries()) : challenged;
        };
        if (worldEasyRaces) {
            if (auto ftue = FtueAnswer(path, bearer, body, claims)) return ftue;
            // The end's reply lists the crates the world's player holds, as his sync does.
            if (path == "api/game/endftuematch_v2") {
                Reply reply = EndEasyRace(PlayerOf(bearer, claims), body);
                // EndEasyRace writes an empty crates list, which is replaced with the one from the
                // world's sync. If that sync has no crates member the empty list stays.
                if (const auto held = FixtureBackend::TopLevelText(worldSync(), "crates"))
                    reply.body = FixtureBackend::WithTopLevelValue(reply.body, "crates", *held);
                return reply;
            }
        }
        if (method == "GET" && path == "api/game/sync_v2") {
            // A player of the world's easy races reads his own first-run progress back.
            if (worldEasyRaces)
                return Reply{200, FixtureBackend::WithTopLevelValue(worldSync(), "ftueProgress",
                                                                    FixtureFtueProgress(PlayerOf(bearer, claims)).dump())};
            return Reply{200, worldSync()};
        }
        if (method == "GET" && path == "api/content/latest_v2") return Reply{200, WorldContent()};
        return std::nullopt;
    }
    // A round-up that reports a match gives the configured crate, whichever route answered it.
    if (path == "api/game/raceroundup_v2" && !roundupCrateId.empty() && crates) {
        Player& player = PlayerOf(bearer, claims);
        // The last match id is kept from before the call because a round-up may report nothing
        // new. Only a 200 answer with a changed id gives a crate, so polling again after the same
        // match does not give a second one.
        const nlohmann::json before = player.lastMatchId;
        std::optional<Reply> answer = AnswerGame(method, path, bearer, hashHeader, body, claims);
        if (answer && answer->status == 200 && player.lastMatchId != before) GiveRoundupCrate(player, *answer);
        return answer;
    }
    return AnswerGame(method, path, bearer, hashHeader, body, claims);
}

// Wraps the content sample from the inside out: the spinner's part is written first and the pit
// pass's last, each working on the text from the one before.
std::string FixtureGame::WorldContent() const {
    return WorldPitPassContent(WorldSeasonContent(WorldLegendsContent(WorldSprintContent(WorldMilestonesContent(WorldSpinnerContent(FixtureBackend::SampleReply(contentSample)))))));
}

// Tries the registered routes in order and then the built-in paths, so a route can take over a
// path listed below by answering it, or leave it by giving nullopt.
std::optional<FixtureGame::Reply> FixtureGame::AnswerGame(const std::string& method, const std::string& path,
                                                          const std::string& bearer, const std::string& hashHeader,
                                                          const nlohmann::json& body, const nlohmann::json& claims) {
    // An out-of-date content hash refuses the sync before a route may answer it (the club
    // routes write the player's club into it).
    if (method == "GET" && path == "api/game/sync_v2" && contentHash && hashHeader != *contentHash) {
        return Sync(PlayerOf(bearer, claims), hashHeader);
    }
    for (const Route& route : routes)
        if (auto answer = route(method, path, bearer, body, claims)) return answer;
    if (path == "api/user/recover") {
        // A sign-in that was never linked, or whose player is no longer in players, is refused
        // with 404. Unlike associate, this does not make a player or a link.
        auto owner = socialAccounts.find(GameText(body, "socialAccessToken"));
        if (owner == socialAccounts.end() || players.count(owner->second) == 0) {
            return Error(404, "No account is linked to this social sign-in.");
        }
        return TokenReply("accessToken", &players.at(owner->second), claims);
    }
    if (path == "api/content/latest_v2" && method == "GET") {
        std::string content = FixtureBackend::SampleReply(contentSample);
        // The content is sent with the hash the sync checks against. A test that sets contentHash
        // thus gets content that names the new hash, and a client that reads it can sync again.
        if (contentHash) content = FixtureBackend::WithTopLevelValue(content, "globalhash", nlohmann::json(*contentHash).dump());
        return Reply{200, content};
    }
    if (path == "api/game/sync_v2" && method == "GET") return Sync(PlayerOf(bearer, claims), hashHeader);
    if (path == "api/game/matchmake" || path == "api/game/gpevent/matchmake" || path == "api/game/featureraces/matchmake") {
        // All three paths share one handler, and only the race weekend's path sets the mark that
        // later adds the weekend's members to the round-up.
        return Matchmake(PlayerOf(bearer, claims), path == "api/game/gpevent/matchmake");
    }
    if (path == "api/game/raceroundup_v2") return Roundup(PlayerOf(bearer, claims));
    if (path == "api/game/endftuematch_v2") return EndEasyRace(PlayerOf(bearer, claims), body);
    if (path == "api/game/claimsocialloginreward") return ClaimSocialReward(PlayerOf(bearer, claims));
    if (path == "api/game/storecontent") return StoreContent(PlayerOf(bearer, claims));
    if (path == "api/game/purchasestoreentry") return PurchaseStoreEntry(PlayerOf(bearer, claims), body);
    if (path == "api/game/claimofferv3") return ClaimOffer(PlayerOf(bearer, claims), body);
    if (path == "api/game/currencyprice") return CoinPrice(PlayerOf(bearer, claims), body);
    if (path == "api/game/purchasecoins") return PurchaseCoins(PlayerOf(bearer, claims), body);
    return std::nullopt;
}

// Lays the player's state over the sample one top-level member at a time, so members that nothing
// here replaces stay as sampled. The values handed to WithTopLevelValue are JSON text, which is
// why they are dumped first, even the time, which needs its quotes.
FixtureGame::Reply FixtureGame::Sync(const Player& player, const std::string& hashHeader) const {
    if (contentHash && hashHeader != *contentHash) {
        return Error(406, "The content hash " + hashHeader + " is out of date.");
    }
    const std::string& sample = FixtureBackend::SampleReply(syncSample);
    std::string body = FixtureBackend::WithTopLevelValue(sample, "user", player.user.dump());
    // While round-ups give crates, the sync lists the crates the player holds on the crate side.
    if (!roundupCrateId.empty() && crates) body = FixtureBackend::WithTopLevelValue(body, "crates", CrateRecordsJson(player.quarnId).dump());
    // A player the first-run routes have written to reads his own flags back.
    if (!player.ftueFlags.empty()) body = FixtureBackend::WithTopLevelValue(body, "ftueProgress", FixtureFtueProgress(player).dump());
    // A player a test gave power-ups reads them back (ended ones too: the client drops those).
    if (!player.powerUps.empty()) {
        nlohmann::ordered_json effects = nlohmann::ordered_json::array();
        for (const auto& [type, until] : player.powerUps) effects.push_back({{"type", type}, {"expiresAt", FixtureGameIsoAt(until)}});
        body = FixtureBackend::WithTopLevelValue(body, "powerUpEffects", effects.dump());
    }
    // A book with nothing for the player keeps the sample's section.
    for (const auto& [key, section] : syncSections) {
        const std::string value = section(player.quarnId);
        if (value != "null") body = FixtureBackend::WithTopLevelValue(body, key, value);
    }
    return {200, FixtureBackend::WithTopLevelValue(body, "serverTime", nlohmann::json(IsoNow()).dump())};
}

// Opens a match that stays pending until a round-up reports it. A second call before that replaces
// the pending match, and the earlier one is then never reported or paid. The match id, such as
// player-1-match-3, is not in this reply; the client first sees it as the round-up's lastMatchId.
FixtureGame::Reply FixtureGame::Matchmake(Player& player, bool raceWeekend) {
    const std::string matchId = player.quarnId + "-match-" + std::to_string(++player.matches);
    player.pendingMatchId = matchId;
    player.pendingRaceWeekend = raceWeekend;
    player.staleRoundupsLeft = staleRoundupCalls;
    nlohmann::ordered_json body;
    body["key"] = FixtureBackend::MakeNonce();  // the race session's secret
    body["playerId"] = 1;
    // The remainder keeps the session id between 0 and 249: match 249 gives 249, match 250 gives 0
    // and match 251 gives 1.
    body["sessionId"] = player.matches % 250;
    body["serviceId"] = "fixture1";
    body["host"] = raceHost;
    if (racePort) body["port"] = *racePort;
    return WithUser(player, std::move(body));
}

// Reports the pending match once the configured number of stale calls is used up. With
// staleRoundupCalls at 2 the first two round-ups repeat the previous lastMatchId and the third
// moves to the new match and pays the win. Clearing the pending id keeps later calls from paying
// again.
FixtureGame::Reply FixtureGame::Roundup(Player& player) {
    std::optional<bool> reportedWon;
    if (player.pendingMatchId && player.staleRoundupsLeft > 0) {
        --player.staleRoundupsLeft;  // the race server has not reported the match yet
    } else if (player.pendingMatchId) {
        player.lastMatchId = *player.pendingMatchId;
        player.lastMatchRaceWeekend = player.pendingRaceWeekend;
        player.pendingMatchId.reset();
        player.user["softCurrency"] = Balance(player.user, "softCurrency") + kRaceWinSoftCurrency;
        reportedWon = true;
    }
    nlohmann::ordered_json body;
    body["lastMatchId"] = player.lastMatchId;
    // The callback gets an empty reportedWon when this call reported no match, and true when it
    // did, so it can tell a repeated round-up from a new result.
    if (roundupPitPass) body["pitPass"] = roundupPitPass(player, reportedWon);
    // The round-up carries the club tournament's section as the sync does.
    if (auto tournament = syncSections.find("clubTournamentInfo"); tournament != syncSections.end()) {
        // Here a section text of "null" becomes a JSON null in the reply, while Sync leaves its
        // member alone for the same text.
        body["clubTournamentInfo"] = nlohmann::ordered_json::parse(tournament->second(player.quarnId));
    }
    return RoundupReply(player, std::move(body));
}

// Adds the race weekend's members when the last reported match was one. The test is on the
// reported match, not the pending one, so repeated round-ups carry them until a match of another
// kind is reported.
FixtureGame::Reply FixtureGame::RoundupReply(Player& player, nlohmann::ordered_json body) const {
    if (player.lastMatchRaceWeekend && roundupRaceWeekend) {
        // The local keeps the object alive for the loop, as items() only refers to it.
        const nlohmann::ordered_json members = roundupRaceWeekend(player);
        for (const auto& [key, value] : members.items()) body[key] = value;
    }
    return WithUser(player, std::move(body));
}

// Puts the configured crate in the player's lowest free slot and lists his crates in the reply. It
// needs crates to be set, which Answer checks before calling.
void FixtureGame::GiveRoundupCrate(Player& player, Reply& reply) {
    std::set<int> held;
    for (const FixtureCrates::Record& record : crates->Records(player.quarnId)) held.insert(record.slot);
    int slot = 0;
    while (held.count(slot) != 0) ++slot;
    // There are four slots, 0 to 3. With 0, 1 and 3 held the crate goes into slot 2; with all four
    // held the search ends at 4 and no crate is given, though the reply still lists those held.
    if (slot < 4) {
        FixtureCrates::Record record;
        // The match count makes the id differ from match to match, so a new crate does not share
        // an id with one given earlier.
        record.id = player.quarnId + "-roundup-crate-" + std::to_string(player.matches);
        record.crateId = roundupCrateId;
        for (const FixtureCrates::Definition& definition : crates->Content())
            if (definition.id == roundupCrateId) record.type = definition.type;
        record.slot = slot;
        crates->PutRecord(player.quarnId, std::move(record));
    }
    // Parsing without exceptions gives a discarded value on bad text, which is not an object. The
    // reply then goes out as it was, with the crate already stored.
    nlohmann::ordered_json body = nlohmann::ordered_json::parse(reply.body, nullptr, false);
    if (!body.is_object()) return;
    body["crates"] = CrateRecordsJson(player.quarnId);
    reply.body = body.dump();
}

// Lists the player's crates as the sync and round-up send them; a record without an expiry gets a
// null expiryDate. The callers make sure that crates is set.
nlohmann::ordered_json FixtureGame::CrateRecordsJson(const std::string& quarnId) const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const FixtureCrates::Record& record : crates->Records(quarnId)) {
        list.push_back({{"id", record.id},
                        {"crateId", record.crateId},
                        {"type", record.type},
                        {"expiryDate", record.expiryMs ? nlohmann::ordered_json(FixtureCrates::IsoText(*record.expiryMs))
                                                       : nlohmann::ordered_json(nullptr)},
                        {"slotIndex", record.slot},
                        {"timeReductionApplied", 0}});
    }
    return list;
}

// Counts the race first and then checks the limits, so the race just ended counts towards them.
// With 2 wins and 5 entries configured, the second win or the fifth entry completes the flag,
// whichever comes first; a limit of 0 is switched off. A missing "won" counts as an entry without
// a win.
FixtureGame::Reply FixtureGame::EndEasyRace(Player& player, const nlohmann::json& body) {
    ++player.easyRaces;
    if (body.is_object() && body.value("won", false)) ++player.easyRacesWon;
    if ((easyRacesToWin > 0 && player.easyRacesWon >= easyRacesToWin) ||
        (easyRacesToEnter > 0 && player.easyRaces >= easyRacesToEnter))
        player.ftueFlags["EasyRaces"] = 2;
    nlohmann::ordered_json reply;
    reply["serverTime"] = IsoNow();
    // The flags the player holds: the client replaces its flags with the record's.
    reply["ftueProgress"] = FixtureFtueProgress(player);
    reply["cardRecords"] = nlohmann::json::array();
    reply["crates"] = nlohmann::json::array();
    reply["boosts"] = nlohmann::json::array();
    return {200, reply.dump()};
}

FixtureGame::Reply FixtureGame::ClaimSocialReward(Player& player) {
    if (player.socialRewardClaimed) return Error(400, "The social sign-in reward has been claimed already.");
    // The claim is marked before the credit and outlives the request, so a second claim gets the
    // 400 above and the balance grows once.
    player.socialRewardClaimed = true;
    player.user["hardCurrency"] = Balance(player.user, "hardCurrency") + kSocialRewardHardCurrency;
    nlohmann::ordered_json body;
    body["reward"] = {{"itemGUID", nullptr}, {"type", 1}, {"amount", kSocialRewardHardCurrency}};
    body["crateRewards"] = nlohmann::json::array();
    return WithUser(player, std::move(body));
}

// Fills the player's own counts into a copy of the entries, leaving the shared list the same for
// the other players.
FixtureGame::Reply FixtureGame::StoreContent(const Player& player) const {
    nlohmann::ordered_json entries = storeEntries;
    for (auto& entry : entries) {
        auto bought = player.purchased.find(entry.value("id", std::string()));
        entry["numberPurchased"] = bought == player.purchased.end() ? 0 : bought->second;
    }
    nlohmann::ordered_json body;
    body["serverTime"] = IsoNow();
    body["entries"] = std::move(entries);
    body["objectiveStoreEntries"] = nlohmann::json::array();
    body["refreshTime"] = IsoNow(24 * 3600);
    return {200, body.dump()};
}

// Takes the price from the named balance, or gives the refusal and leaves the balance alone;
// nullopt means that the charge went through. A balance equal to the price is enough: 40 against a
// price of 40 leaves 0.
std::optional<FixtureGame::Reply> FixtureGame::Charge(Player& player, const std::string& currencyType, int64_t soft,
                                                      int64_t hard) {
    const bool hardPrice = currencyType == "hardCurrency";
    if (!hardPrice && currencyType != "softCurrency") return Error(400, "Unknown currency type \"" + currencyType + "\".");
    const int64_t price = hardPrice ? hard : soft;
    // A price of 0 means not sold in that currency, not free. An entry priced 0 soft and 40 hard
    // is therefore refused when the client names softCurrency.
    if (price < 1) return Error(400, "The item has no price in " + currencyType + ".");
    const char* key = hardPrice ? "hardCurrency" : "softCurrency";
    const int64_t balance = Balance(player.user, key);
    if (balance < price) return Error(400, "Insufficient funds.");
    player.user[key] = balance - price;
    return std::nullopt;
}

// Sells an entry for one of its two prices. Only the balance and the count change here; the lists
// of crates and cards in the reply are empty.
FixtureGame::Reply FixtureGame::PurchaseStoreEntry(Player& player, const nlohmann::json& body) {
    const std::string id = GameText(body, "storeEntryId");
    for (const auto& stored : storeEntries) {
        if (stored.value("id", std::string()) != id) continue;
        if (stored.contains("iapID") && stored["iapID"].is_string() && !stored["iapID"].get<std::string>().empty()) {
            return Error(400, "The entry " + id + " is sold through the platform store.");
        }
        // The same map counts offer claims in ClaimOffer, so an entry and an offer must not share
        // an id. The limit is checked before the charge and the count raised after it, so a
        // refusal costs nothing. With a maxAmount of 3 the fourth purchase finds 3 and is refused.
        int& bought = player.purchased[id];
        if (bought >= stored.value("maxAmount", int64_t{0})) return Error(400, "The entry " + id + " is sold out.");
        if (auto refused = Charge(player, GameText(body, "currencyType"), stored.value("softCurrencyPrice", int64_t{0}),
                                  stored.value("hardCurrencyPrice", int64_t{0}))) {
            return *refused;
        }
        ++bought;
        nlohmann::ordered_json entry = stored;
        entry["numberPurchased"] = bought;
        nlohmann::ordered_json reply;
        reply["offerReceipt"] = nullptr;
        reply["offerReceipts"] = nullptr;
        reply["storeEntry"] = std::move(entry);
        reply["crateRewards"] = nlohmann::json::array();
        reply["cardRecords"] = nlohmann::json::array();
        reply["hardCurrencyIncreasedChance"] = nullptr;
        reply["powerUpEffects"] = nlohmann::json::array();
        reply["crateRecords"] = nlohmann::json::array();
        reply["objectiveProgressUpdates"] = nlohmann::json::array();
        return WithUser(player, std::move(reply));
    }
    return Error(404, "No store entry " + id + ".");
}

// Checks the claim limit, charges, counts the claim and credits currency rewards, in that order,
// so a refused charge leaves the claim open. An offer without maxClaims can be claimed once.
FixtureGame::Reply FixtureGame::ClaimOffer(Player& player, const nlohmann::json& body) {
    const std::string id = GameText(body, "offerId");
    for (const auto& offer : offers) {
        if (offer.value("id", std::string()) != id) continue;
        int& claimed = player.purchased[id];
        if (claimed >= offer.value("maxClaims", 1)) return Error(400, "The offer " + id + " has been claimed already.");
        const int64_t soft = offer.value("softCurrency1Cost", int64_t{0});
        const int64_t hard = offer.value("hardCurrency1Cost", int64_t{0});
        // A free offer (a compensation) is claimed as it is; the client names "hardCurrency" for it.
        if (soft > 0 || hard > 0) {
            // Charge refuses prices below 1, so an offer with both prices at 0 has to go around
            // it. With one price set, naming the other currency is refused.
            if (auto refused = Charge(player, GameText(body, "currencyType"), soft, hard)) return *refused;
        }
        ++claimed;
        const nlohmann::ordered_json rewards =
            offer.contains("rewards") ? offer["rewards"] : nlohmann::ordered_json::array();
        for (const auto& reward : rewards) {
            // Currency rewards reach the balances; the rest the client grants from the list.
            const int type = reward.value("type", -1);
            const int64_t amount = reward.value("amount", int64_t{0});
            if (type == 0) player.user["softCurrency"] = Balance(player.user, "softCurrency") + amount;
            if (type == 1) player.user["hardCurrency"] = Balance(player.user, "hardCurrency") + amount;
        }
        nlohmann::ordered_json reply;
        reply["offerReceipt"] = {{"offerId", id}, {"numTimesClaimed", claimed}, {"offer", offer}};
        reply["offerReceipts"] = nullptr;
        reply["rewards"] = rewards;
        reply["crateRewards"] = nlohmann::json::array();
        reply["cardRecords"] = nlohmann::json::array();
        reply["hardCurrencyIncreasedChance"] = nullptr;
        reply["spinnerInfo"] = nullptr;
        reply["crateRecords"] = nlohmann::json::array();
        reply["powerUpEffects"] = nlohmann::json::array();
        reply["legacyPoints"] = nullptr;
        reply["objectiveProgressUpdates"] = nlohmann::json::array();
        return WithUser(player, std::move(reply));
    }
    return Error(404, "No offer " + id + ".");
}

// Quotes the price without changing the player. PurchaseCoins uses the same CoinsAskedFor and
// CoinsCashPrice, so a quote and the purchase of the same amount agree.
FixtureGame::Reply FixtureGame::CoinPrice(const Player& player, const nlohmann::json& body) const {
    const auto coins = CoinsAskedFor(body);
    if (!coins) return Error(400, "The coins asked for must be a whole number of 1 or more.");
    nlohmann::ordered_json reply;
    reply["hardCurrencyPrice"] = CoinsCashPrice(*coins);
    return WithUser(player, std::move(reply));
}

FixtureGame::Reply FixtureGame::PurchaseCoins(Player& player, const nlohmann::json& body) {
    const auto coins = CoinsAskedFor(body);
    if (!coins) return Error(400, "The coins asked for must be a whole number of 1 or more.");
    // The soft price is given as 0 because coins are sold for hard currency only. The charge comes
    // before the credit, so a player who cannot pay gets no coins.
    if (auto refused = Charge(player, "hardCurrency", 0, CoinsCashPrice(*coins))) return *refused;
    player.user["softCurrency"] = Balance(player.user, "softCurrency") + *coins;
    return WithUser(player, nlohmann::ordered_json::object());
}

}  // namespace pitlune::testing

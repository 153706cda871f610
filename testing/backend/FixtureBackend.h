#pragma once
// The game backend as the client's tests see it: an HTTPS server (cpp-httplib) on 127.0.0.1
// with a port of the system's choice, presenting a certificate from a CA made at start.
//
// It answers the token endpoints ("reg/factory", "api/game/register_v2", "api/game/login_v2",
// "api/refresh", "api/game/associate") with three-segment tokens carrying the claims the test
// set, and, once a test enables it, plays the game's side for each player (FixtureGame.h): the recovery, the full sync
// ("api/game/sync_v2", 406 on a stale "Quarn-Hash-Version") and the latest content
// ("api/content/latest_v2") from the checked-in samples of testing/data/backend, matchmaking,
// race round-ups, easy races, the social sign-in reward, store content, store purchases and
// offers, the coin quote and coin purchase, with the balances they change. Without the game side the sync and content routes
// answer with the samples as stored. The economy and progression paths the game side does not
// answer get their checked-in samples (FixtureEconomy.h). Every other path gets an empty object; each body
// carries a fresh lower-case nonce as its top-level "nextSessionNonce".
// Per path a test can script replies (status, body, gzip, delay, hold, a body cut short), which
// are used in order before the defaults take over; a scripted reply without a body carries
// the path's default body (with the game side on: status 200 is the game's answer sent late,
// another status an empty object that changes nothing). Every request is recorded.
//
// A second, raw TLS listener serves the faults no HTTP server sends: a connection reset and a
// malformed status line.

#include "testing/backend/FixtureGame.h"
#include "testing/backend/FixtureRaceWeekends.h"
#include "testing/backend/FixtureRewardedAds.h"
#include "testing/backend/TestCertificates.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib { class SSLServer; }

namespace pitlune::testing {

class FixtureClubRest;

struct ScriptedReply {
    int status = 200;
    // The body as sent; without one, the path's default body (with a fresh nonce) is sent.
    std::optional<std::string> body;
    std::string contentType = "application/json";
    // Compressed when the client accepts gzip; off sends the body as it stands.
    bool gzip = true;
    int delayMs = 0;
    // Held until ReleaseHeld or the fixture stops.
    bool hold = false;
    // Announces the full length and sends only half of the body, then drops the connection.
    bool truncate = false;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct RecordedRequest {
    std::string method;
    std::string path;  // without the leading slash
    std::map<std::string, std::string> headers;  // names as sent (case kept)
    std::string body;
    std::map<std::string, std::string> form;  // the parts of a multipart form, by name

    // The header of that name, compared without regard to case; empty when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

class FixtureBackend {
public:
    enum class RawFault { Reset, MalformedStatusLine };

    explicit FixtureBackend(TestCertificates::ServerKind kind = TestCertificates::ServerKind::Trusted);
    ~FixtureBackend();
    FixtureBackend(const FixtureBackend&) = delete;
    FixtureBackend& operator=(const FixtureBackend&) = delete;

    // "https://127.0.0.1:<port>/": the host URL prefix the client appends paths to.
    std::string BaseUrl() const;
    // The race weekend paths (the player is the "userId" claim, else "me"); set up before requests.
    // With the game side on and an event added, the sync's "gpEvents" and
    // "gpEventPlayerDataArray" are theirs.
    FixtureRaceWeekends& RaceWeekends() { return m_raceWeekends; }
    // Whether the player met the running round's loadout challenge in the race weekend races the
    // next round-ups report (FixtureRaceWeekends::loadoutChallengeMet); may be set while the
    // client runs. With the game side on, the round-up of a race searched on the race weekend
    // path carries the race weekend members of FixtureRaceWeekends::RoundupMembers.
    void SetRaceWeekendLoadoutChallengeMet(const std::string& quarnId, bool met);
    // Runs the change on the race weekends under the backend's lock, for a test that changes them
    // while the client runs.
    void WithRaceWeekends(const std::function<void(FixtureRaceWeekends&)>& change);
    // The server's clock (Unix seconds), read on the server's thread. Once set, every JSON
    // object the fixture answers with by default carries it as its top-level "serverTime", as
    // the game server stamps each reply, and the race weekend paths date by it; until then the
    // samples keep their own stamps and the race weekends the wall clock.
    void SetClock(std::function<int64_t()> nowSeconds);
    // Moves the server's clock (the one set, and any set later) on by `seconds`: a later boot
    // of the player finds the world that much later (a report's 48 hours gone by).
    void ShiftClock(int64_t seconds) { *m_clockShift += seconds; }
    // With the game side on: the current season ends at that time of the fixture's clock and
    // the next is `newSeason` (FixtureGame::SeasonRollover has the paths' answers).
    // With `milestoneCrateCoins` above 0 the player reached a milestone whose crate pays them.
    void ScheduleSeasonRollover(int64_t atSeconds, int32_t newSeason, int64_t milestoneCrateCoins = 0);
    // With the game side on, the full sync's top-level section of that key is this JSON text
    // for every player (replacing the sample's).
    void SetSyncSection(const std::string& key, std::string jsonText);
    // With the coherent world: his club is in that club league division from now on (the sync
    // and the club paths say so; the division decides his loadout slots).
    void SetWorldClubDivision(int division);
    // With the coherent world: the world player's role in his club from now on (3 President, 2
    // Captain, 1 ViceCaptain, 0 Member, as the sample starts him); a president takes over from the
    // club's owner, who becomes a captain.
    void SetWorldPlayerClubRole(int role);
    // With the coherent world: his club and the world's other clubs race one bucket of a running
    // exhibition (his club second of five); with `endedExhibition`, the exhibition before it has
    // ended with his club first, promoted, and its result waits to be claimed.
    void UseWorldClubLeague(bool endedExhibition);
    // With the coherent world: its club store and the world player's quarn id (what a club socket
    // fixture serves him); none without the world.
    std::shared_ptr<FixtureClubRest> WorldClubStore(std::string& quarnId) const;
    int Port() const { return m_port; }
    // The CA file the client is to trust.
    const std::string& CaFile() const { return m_certs.CaFile(); }

    // Replies for one path (no leading slash), used in the order queued. A path ending in '*'
    // stands for every path that begins with what comes before it (for paths that carry ids),
    // used when no reply is queued for the exact path.
    void Script(const std::string& path, ScriptedReply reply);
    void ScriptTimes(const std::string& path, int count, const ScriptedReply& reply);
    // Claims of the tokens issued from now on (the kind is added per endpoint).
    void SetClaims(nlohmann::json claims);
    // Makes a token of three Base64url segments with these claims.
    static std::string MakeToken(const nlohmann::json& claims);
    // A fresh nonce: 32 lower-case hex digits in GUID groups.
    static std::string MakeNonce();
    // The routes answered with a sample reply, and the sample's file name in testing/data/backend.
    static const std::vector<std::pair<std::string, std::string>>& SampleRoutes();
    // The checked-in sample of that file name, as stored (read once).
    static const std::string& SampleReply(const std::string& fileName);
    // The text with its top-level "nextSessionNonce" set to the nonce (added when absent).
    static std::string WithSessionNonce(std::string_view json, const std::string& nonce);
    // The text with the value of its top-level key replaced by `valueText` (JSON text), or
    // the key added first when absent; the rest of the text stays as it stands.
    static std::string WithTopLevelValue(std::string_view json, std::string_view key, std::string_view valueText);
    // The JSON text of the top-level key's value, none when the object has no such key.
    static std::optional<std::string> TopLevelText(std::string_view json, std::string_view key);

    // The coherent world (testing/data/backend/world, written by backend-samples from
    // testing/backendgen/SampleWorld.h) in place of the heavy samples: one plausible player whose
    // boot logs no error. The sync and content routes answer with the world's replies, any other
    // path the world holds a reply of ("world/replies/<path>.json") with that reply before the
    // economy samples, new players of the game side start from the world's user, and, unless a
    // test sets its own clock afterwards, the server's clock starts at the world's moment (the
    // world sync's "serverTime") and runs on with the wall clock, so the world's season, events
    // and timers run when a client boots on it. The crate routes keep the world player's crates,
    // balances, deck and crate-timer adverts as his requests change them, and the sync serves
    // them so (FixtureGame::UseWorldCrates). The game side's own routes (clubs, events, leagues)
    // keep reading the heavy samples. Call before the first request.
    // With `elapsedSeconds` the server's clock runs on from the world's moment by the seconds it
    // gives (read on the server's thread) in place of the wall clock: a client on a virtual clock
    // gives the game time its frames have run, so its timers and the server's end together.
    void UseCoherentWorld(std::function<double()> elapsedSeconds = {});
    // The coherent world's season at a later stage (1: the next season announced, 2: the score hub
    // open; FixtureGame::UseWorldSeasonStage). Call after UseCoherentWorld.
    void UseWorldSeasonStage(int32_t stage);
    // The coherent world's season (in progress) ends that many seconds after the session's
    // first sync: the player's change-over to the next season, whose refresh pays a milestone
    // crate of these coins (FixtureGame::EndWorldSeason). Call after UseCoherentWorld.
    void EndWorldSeason(int64_t secondsAfterFirstSync, int64_t milestoneCrateCoins);
    // His races completed and won in that season's score (FixtureGame::SetWorldSeasonRaceCounts).
    // Call after UseWorldSeasonStage.
    void SetWorldSeasonRaceCounts(int64_t races, int64_t wins);
    static constexpr const char* kWorldFolder = "world";

    // The game side (FixtureGame.h), off until enabled: without it the fixture keeps its plain
    // defaults (the samples as stored, an empty object on the game's other paths).
    void EnableGameSide(bool enabled = true);
    // With the game side: the full sync carries the player's pit pass (FixturePitPassRoutes.h).
    void ServePitPassInSync();
    // With the game side: the player's pass, made after this, holds its milestones from `first`
    // on until its calendar's day 2, a day after it was made; the ones before are claimed on the
    // free track (FixturePitPassRoutes.h). Call before the first pit pass request.
    void HoldPitPassMilestonesFrom(int32_t first);
    // The race side alone while the game side is off (FixtureGame::raceSide): the matchmaking
    // of the race allocator (SetRaceAllocator), the race host's reports and their round-up.
    void EnableRaceSide(bool enabled = true);
    // The coherent world with its pit pass open: the sync's configuration lifts the pass's
    // maintenance (FixtureGame::WorldPitPassSync). Call after UseCoherentWorld.
    void OpenWorldPitPass();
    // The open pass (OpenWorldPitPass first) ending `seconds` after the world's moment, its first
    // milestone reached and unclaimed, so the player keeps the ended pass to claim it; its finish
    // ("api/game/pitpass/finish") drops the player's part of it from his syncs.
    void EndWorldPitPassAfter(int64_t seconds);
    // The open pass (OpenWorldPitPass first) with every milestone reached and its bonus bank
    // full; the bank shows unlocked once new player data (a claim's) reaches the game.
    void FillWorldPitPass();
    // The money products ("iaps", JSON text) of the content the backend serves now (its world's
    // when one is in use). A platform store beside this backend sells these.
    std::string ContentProducts() const;
    // The coherent world with its sprint open (FixtureGame::WorldSprint, FixtureWorldSprint.h):
    // the sprint flag on, a prize step for the player's series, last event's prize to claim.
    // Call after UseCoherentWorld.
    void OpenWorldSprint();
    // The coherent world with its maxed-card trading open (FixtureGame::UseWorldTrading): the
    // player holds a maxed card with spare copies and may trade it. Call after UseCoherentWorld.
    void OpenWorldTrading();
    // The trading world whose player's coins fall one short of a trade's cost: the store's
    // trading button asks for coins. Call after UseCoherentWorld.
    void OpenWorldTradingShortOfCoins();
    // The trading world whose trade locks the next one for a minute, not a day: past that minute
    // the traded card's copies no longer make a trade, and the store's trading button says so.
    // Call after UseCoherentWorld.
    void OpenWorldTradingMinuteLock();
    // The coherent world whose player is a captain of his club (SetWorldPlayerClubRole(2)): the
    // club's settings and its club-wide message are his. Call after UseCoherentWorld.
    void OpenWorldClubs();
    // The coherent world whose player has never accepted the club chat's rules (his sync's chat
    // data says so): the chat tab asks for them first. Call after UseCoherentWorld.
    void UseWorldChatRulesUnaccepted();
    // The world's club reports answered with this "result" (other than 0: refused, none taken).
    // Call after UseCoherentWorld.
    void SetWorldClubReportResult(int result);
    // The coherent world with its legendary drivers open (FixtureGame::UseWorldLegends): the
    // player lacks a legendary driver the first collection milestone awards and holds one whose
    // upgrade costs more legacy points than he has. Call after UseCoherentWorld.
    void OpenWorldLegends();
    // The legendary drivers' world as OpenWorldLegends, with three wins still needed before the
    // player may race them: the drivers tab's legendary section shows the wins left.
    void OpenWorldLegendsLocked();
    // The legendary drivers' world as OpenWorldLegends with one race still needed before the
    // player may race them, where every race the player finishes counts: the first round-up
    // reports none left, which the game's home greets with the drivers tab's unlock.
    void OpenWorldLegendsLastRace();
    // The coherent world whose race weekend's tiers each carry a loadout challenge for every
    // stage (FixtureGame::worldLoadoutChallenges): the difficulty screen's first join opens the
    // challenges' redirect. Call after UseCoherentWorld.
    void OpenWorldLoadoutChallenges();
    // The coherent world with the player's easy races still to race: his first-run flags are the
    // world's without "EasyRace1Reward", "EasyRace2Reward" and "EasyRaces", and he has entered
    // none, so the client starts easy races until an end's reply marks "EasyRaces" Completed.
    // Call after UseCoherentWorld.
    void OpenWorldEasyRaces();
    // The coherent world whose player raced the first qualifying round of the world's race
    // weekend, in its lowest tier, placed third of his bucket: the round ended at the world's
    // moment and no refresh has reported it yet, so his data has expired and the refresh the
    // client asks for brings the round's results (he qualified). Call after UseCoherentWorld.
    void EnterWorldRaceWeekendEndedRound();
    // The content hash the sync accepts with the game side on; it starts as the content sample's
    // "globalhash"; the content route reports it. None: any hash is accepted.
    void SetContentHash(std::optional<std::string> hash);
    std::optional<std::string> ContentHash() const;
    // After a match, this many round-ups still report the previous "lastMatchId" (the race
    // server has not reported the match yet); the next one reports the match and its winnings.
    void SetStaleRoundupCalls(int count);
    // The store's entries (StoreItemDTO objects) and the offers claimable with currency.
    void SetStoreEntries(nlohmann::ordered_json entries);
    // The entries the store answers with now (a copy), for a caller that adds to them.
    nlohmann::ordered_json StoreEntries() const;
    void SetOffers(nlohmann::ordered_json offers);
    // The race server named in matchmaking replies (null host: the backend's own).
    void SetRaceServer(nlohmann::json host, std::optional<int> port);
    // A social sign-in already linked to a player (a recovery finds it).
    void LinkSocialAccount(const std::string& socialAccessToken, const std::string& quarnId);
    // An access token of that player as the fixture issues one (the player is made on first use):
    // the token of another account a scripted reply hands to the client.
    std::string AccessTokenOf(const std::string& quarnId);
    // The players made so far, in id order, and one player's profile as the server holds it.
    std::vector<std::string> PlayerIds() const;
    nlohmann::ordered_json Profile(const std::string& quarnId) const;
    void SetProfileValue(const std::string& quarnId, const std::string& key, nlohmann::ordered_json value);
    // With the game side on: the player holds a running power-up of that type until the time
    // (Unix seconds; the fixture's clock decides whether it still runs). The full sync carries
    // the player's power-ups as "powerUpEffects"; a trophies power-up (FixtureGame::kTrophiesPowerUp)
    // doubles the pit pass trophies of each race a round-up reports while it runs.
    void GivePowerUp(const std::string& quarnId, int32_t type, int64_t untilSeconds);
    // The coherent world's store also sells a pack of that power-up type (1 coins .. 5 crate
    // time) running `seconds` for `cash` hard currency, as the entry "store-powerup-<type>-<seconds>s"
    // (one of ten to buy); a short one runs out while the player watches. Call after UseCoherentWorld.
    void SellWorldPowerUp(int32_t type, int64_t seconds, int64_t cash);
    // The first-run flags the player's requests set (FixtureFtueRoutes.h), by name -> 1 or 2.
    std::map<std::string, int> FtueFlags(const std::string& quarnId) const;
    // The wins or entries after which an easy race's end marks "EasyRaces" Completed (3 and 6
    // unless set; 0: never by that count).
    void SetEasyRacesEnd(int wins, int entries);
    static constexpr int64_t kRaceWinSoftCurrency = FixtureGame::kRaceWinSoftCurrency;
    static constexpr int64_t kSocialRewardHardCurrency = FixtureGame::kSocialRewardHardCurrency;
    void ReleaseHeld();
    // How many requests wait in a hold now (their replies not yet released).
    std::size_t HeldCount() const;

    // The race side (FixtureMatchmaking.cpp): matchmaking allocates races on the race server's
    // host through the allocator; the host reports each race on the service paths with the
    // service token, and the round-up reports a hosted match only once its result arrived.
    void SetRaceAllocator(decltype(FixtureGame::raceAllocator) allocator);
    void DropMatchmakeMembers(std::set<std::string> members);
    std::string ServiceToken() const;
    std::vector<FixtureGame::RecordedMatch> RecordedMatches() const;
    // The feature race claim's crate (FixtureGame::featureRaceCrateId) and the claims so far.
    void SetFeatureRaceRewards(std::string crateId, int64_t coins, int unreadyClaims);
    std::vector<nlohmann::json> FeatureRaceClaims() const;
    // A new player's pending sprint prize as one crate (FixtureGame::sprintPrizeCrateId).
    void SetSprintPrizeCrate(std::string crateId, int64_t coins);
    // The running sprint event's prize steps give these crates (FixtureGame::sprintStepCrateIds).
    void SetSprintStepCrates(std::vector<std::string> crateIds);
    // Every match a round-up reports gives the player a crate of that definition, which the
    // sync lists from then on (FixtureGame::roundupCrateId); empty: no crate.
    void SetRoundupCrate(std::string crateId);

    // The club tournament (FixtureTournamentRoutes.h): its clock in Unix seconds (called on the
    // server's thread; none: the system clock), each club's window around the clock at the
    // club's first request, and the prizes of the pending result (reward arrays; none: the
    // defaults). Set before the club's first tournament request.
    void SetTournamentClock(std::function<int64_t()> nowSeconds);
    void SetTournamentWindow(int64_t startOffsetSeconds, int64_t endOffsetSeconds);
    void SetTournamentPendingPrizes(nlohmann::ordered_json clubPrizes, nlohmann::ordered_json memberPrizes);

    // The crate side (FixtureCrates.h), served while the game side is on.
    FixtureCrates& Crates();
    // The name-change routes' rules (FixtureNameChangeRoutes.h).
    FixtureNameChanges& NameChanges();
    // The account deletion's record and switch (FixtureAccountRoutes.h).
    FixtureAccountDeletions& AccountDeletions();
    // The weekly league (FixtureLeagueRoutes.h), served once a test set it up.
    FixtureLeague& League();
    // The rewarded adverts (FixtureRewardedAds.h), off until the test enables them.
    FixtureRewardedAds& RewardedAds();
    // The spin game rolls the sample wheel from now on (FixtureSpinCreator.h).
    void UseSampleSpinWheel(bool on = true);
    // The coherent world's spin game switched on, its wheels and the world player's spins
    // (FixtureGame::UseWorldSpinner); after UseCoherentWorld, before the first request.
    void UseWorldSpinner();
    // The world's spin game as UseWorldSpinner, with the player's spins spent: no ticket, and his
    // next timed spins a day away (FixtureGame::UseWorldSpinner(true)).
    void UseWorldSpinnerSpent();
    // The content's collection milestones and points are the claim route's track from now on, and
    // the sync names its season and the player's collection data as the server holds it
    // (FixtureEventRoutes.h).
    void UseCollectionTrack();
    // The player's collection points as the server holds them (the claims and the sync read them).
    void SetCollectionPoints(const std::string& quarnId, int32_t points);

    std::vector<RecordedRequest> Requests() const;
    // How many requests were received so far (without copying them).
    std::size_t RequestCount() const;
    std::vector<RecordedRequest> RequestsTo(const std::string& path) const;
    std::vector<std::string> IssuedTokens() const;
    std::vector<std::string> IssuedNonces() const;
    // Requests whose handler is running now (at most one expected from the client).
    int InFlightHighWater() const { return m_inFlightHighWater.load(); }

    // "https://127.0.0.1:<port>/" of the raw listener, which answers every connection with the fault.
    std::string RawUrl(RawFault fault);

private:
    using Reply = FixtureGame::Reply;
    std::optional<ScriptedReply> NextScript(const std::string& path);
    // The path's default answer (the game side's when it is on, else the plain one) with a
    // fresh nonce; for a scripted status of its own, with the game side on, an empty object.
    Reply DefaultReply(const RecordedRequest& request, bool scriptedStatus);
    void Serve(const void* request, void* response);
    void RunRaw();
    // The coherent world's own reply of a path, none without the world or such a reply.
    std::optional<std::string> WorldReply(const std::string& path) const;
    // The player of the race weekend paths: the "userId" claim, else "me" (the lock held).
    std::string RaceWeekendPlayer() const;

    TestCertificates m_certs;
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_stopping = false;
    uint64_t m_releaseGeneration = 0;
    std::size_t m_heldNow = 0;  // requests waiting in a hold
    std::map<std::string, std::deque<ScriptedReply>> m_scripts;
    nlohmann::json m_claims = nlohmann::json::object();
    std::vector<RecordedRequest> m_requests;
    FixtureGame m_game;
    FixtureRaceWeekends m_raceWeekends;
    std::function<int64_t()> m_clock;
    std::shared_ptr<std::atomic<int64_t>> m_clockShift = std::make_shared<std::atomic<int64_t>>(0);  // ShiftClock's
    std::string m_world;  // the world folder whose replies answer first; empty: the samples
    std::string m_worldPlayer;  // the world's player's quarn id; empty without the world
    std::vector<std::string> m_nonces;
    std::atomic<int> m_inFlight{0};
    std::atomic<int> m_inFlightHighWater{0};

    int m_rawSocket = -1;
    int m_rawPort = 0;
    std::atomic<int> m_rawFault{0};
    std::atomic<bool> m_rawStopping{false};
    std::thread m_rawThread;
    void* m_rawContext = nullptr;
};

}  // namespace pitlune::testing

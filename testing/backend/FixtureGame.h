#pragma once
// The fixture backend's game side: the players it knows, each found through the bearer token
// of a request, and the routes whose answer depends on that player's state. Used by
// FixtureBackend only (its own lock); tests reach it through FixtureBackend's methods.
//
// All of this is off until a test enables it (FixtureBackend::EnableGameSide); the token
// routes answer either way.
//
// Tokens: "api/game/register_v2" makes a new player; every later token of that chain (login,
// refresh, association, recovery) belongs to the same player and carries its id as the
// "userId" claim, unless the test set a "userId" claim of its own, which then names the one
// player of every token. A request whose token the fixture did not issue gets a player of its
// own, made on first use.
//
// Routes with state: "api/user/recover", "api/game/associate" (the social token is kept for
// the recovery and its network linked to the account; a social token of another player answers
// with that player's token),
// "api/game/sync_v2" (406 when "Quarn-Hash-Version" is not the current content hash),
// "api/content/latest_v2", the three matchmaking paths, "api/game/raceroundup_v2",
// "api/game/endftuematch_v2", "api/game/claimsocialloginreward", "api/game/storecontent",
// "api/game/purchasestoreentry", "api/game/claimofferv3", and the coin quote and purchase:
// "api/game/currencyprice" with "softCurrency" = n coins (n >= 1) answers the player's profile
// and "hardCurrencyPrice" = CoinsCashPrice(n); "api/game/purchasecoins" with the same payload
// takes that cash and grants the n coins (400 and nothing changed when the cash is short or n is
// not a whole number of 1 or more). Replies that carry the profile carry the player's balances
// as they stand after the request.


#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pitlune::testing {

// The coherent world's club president; when the world's pass is open her activation of it has
// left the world player a gift in his clubs inbox.
inline constexpr const char* kWorldClubmateGiftSender = "Dana Rusk";

class FixtureClubLeague;

class FixtureCrates;
class FixtureClubRest;
struct FixtureNameChanges;
struct FixtureAccountDeletions;
class FixtureLeague;
class FixtureRewardedAds;

class FixtureGame {
public:
    struct Reply {
        int status = 200;
        std::string body;  // without the session nonce, which the caller sets
    };
    struct Player {
        std::string quarnId;
        nlohmann::ordered_json user;  // the profile as the server holds it
        std::optional<std::string> pendingMatchId;  // matched, its round-up not given yet
        bool pendingRaceWeekend = false;  // the pending match was searched on the race weekend path
        bool lastMatchRaceWeekend = false;  // the match `lastMatchId` names is a race weekend race
        int staleRoundupsLeft = 0;
        nlohmann::json lastMatchId;  // null until a round-up gave a match
        int matches = 0;
        int easyRaces = 0;
        int easyRacesWon = 0;
        std::map<std::string, int> ftueFlags;  // first-run flags by name -> 1 Started, 2 Completed
        bool socialRewardClaimed = false;
        std::map<std::string, int> purchased;  // store entry or offer id -> times bought
        // The social networks linked to the account ("facebook", ...), in the order of their
        // association. Once one is linked, the player's tokens are association tokens carrying
        // them ("tokenType" "associate", "socialTypes", "socialIds"), unless the test's claims
        // name their own.
        std::vector<std::string> socialTypes;
        int logins = 0;
        // Running power-ups a test gave: power-up type -> expiry (Unix seconds). The sync then
        // carries them as its "powerUpEffects" in place of the sample's.
        std::map<int32_t, int64_t> powerUps;
    };
    // The power-up type that doubles race trophies (the pit pass's among them).
    static constexpr int32_t kTrophiesPowerUp = 2;

    FixtureGame();

    // The answer of a game route, or none for a path the game side does not serve.
    std::optional<Reply> Answer(const std::string& method, const std::string& path, const std::string& bearer,
                                const std::string& hashHeader, const nlohmann::json& body, const nlohmann::json& claims);
    // Tokens issued by the token routes (kept for the secret check).
    const std::vector<std::string>& Tokens() const { return m_tokens; }

    // Off: the fixture's plain defaults (tokens with the test's claims only, the samples as
    // stored, an empty object elsewhere), which tests written before the game side rely on.
    bool enabled = false;
    // With the game side off, the race side alone: the matchmaking routes that allocate a race
    // on the race allocator, the race host's reports and the round-up of a hosted match (for a
    // world whose other replies stand as stored).
    bool raceSide = false;
    // With the game side off, the coherent world's player (FixtureBackend::UseCoherentWorld): every
    // token issued to a player (all but the factory's registration token) carries his quarn id as
    // the "userId" claim, as the backend's tokens do; the client's user id is read from it. Empty:
    // the test's claims only.
    std::string worldPlayerId;
    // The sync and content samples (file names under testing/data/backend) the sync and
    // content routes answer with: the heavy player unless the fixture serves the coherent
    // world (FixtureBackend::UseCoherentWorld, which also sets the user new players start from
    // and the content hash).
    std::string syncSample = kHeavySyncSample;
    std::string contentSample = kHeavyContentSample;
    static constexpr const char* kHeavySyncSample = "sync_heavy_player.json";
    static constexpr const char* kHeavyContentSample = "content_latest.json";
    // Takes the user new players start from and the content hash from the current samples.
    void ReadSamples();
    std::optional<std::string> contentHash;  // the hash the sync accepts; none: any
    // The coherent world's collection while the game side is off (FixtureEconomyRoutes.cpp):
    // "api/game/upgradecard" upgrades a card of the world's sync deck at the content's price of
    // its level (copies, the profile's coins, legacy points), and every later sync carries the
    // deck, the coins and the legacy points as they then stand. Off (the default): both as stored.
    bool worldCollection = false;
    std::optional<Reply> AnswerWorldCollection(const std::string& method, const std::string& path, const nlohmann::json& body);
    // The sync sample with the world collection's changes (the sample itself before the first one).
    std::string WorldCollectionSync(std::string sample) const;
    int staleRoundupCalls = 0;
    // The feature race claim (FixtureMatchmaking.cpp): with a crate id set, the first claim of
    // a player's reported feature race brings that crate with `featureRaceCrateCoins` coins
    // inside, after `featureRaceUnreadyClaims` claims answered without rewards (the server has
    // not worked the race's challenges out yet); later claims of the race bring none. The claim
    // of all pending rewards finds none.
    std::string featureRaceCrateId;
    int64_t featureRaceCrateCoins = 0;
    int featureRaceUnreadyClaims = 0;
    // With `sprintPrizeCrateId` set, a new player's pending sprint prize is one crate of that id
    // (not coins); its claim credits `sprintPrizeCrateCoins` and answers the crate's record.
    std::string sprintPrizeCrateId;
    int64_t sprintPrizeCrateCoins = 0;
    // With `sprintStepCrateIds` set, every prize step of the running sprint event gives these
    // crates (first to third place) in place of its coins.
    std::vector<std::string> sprintStepCrateIds;
    // With `roundupCrateId` set, the round-up that reports a match (the fixture's own or a
    // hosted one) gives the player a crate of that definition: a new record in his first free
    // slot of the crate side (its unlock not started; no crate when all four slots are held),
    // and that round-up carries the player's crate records as its "crates", as the sync's
    // "crates" does while the id is set. Unset: no round-up gives a crate, and the sync keeps
    // the sample's crates.
    std::string roundupCrateId;
    std::vector<nlohmann::json> featureRaceClaims;  // the claims' bodies, in order
    nlohmann::ordered_json storeEntries;
    nlohmann::ordered_json offers;
    std::map<std::string, std::string> socialAccounts;  // social access token -> quarn id
    std::map<std::string, Player> players;
    // The world collection's state: the sync's deck, the profile's coins and the legacy points,
    // read from the samples at the first upgrade.
    std::optional<nlohmann::ordered_json> m_worldDeck;
    int64_t m_worldCoins = 0, m_worldLegacyPoints = 0;
    nlohmann::json raceHost;  // null: the backend's own host
    std::optional<int> racePort;
    // When the server ends a player's easy races: the end of an easy race that brings his wins to
    // `easyRacesToWin` or his entries to `easyRacesToEnter` marks "EasyRaces" Completed, which
    // that reply and every later one carry (the client then ends its easy races and the first
    // run). 0 or less: never by that count.
    int easyRacesToWin = 3;
    int easyRacesToEnter = 6;
    // The first-run flags every player starts with (by name -> 1 Started, 2 Completed); empty:
    // none, and the sync carries its sample's first-run progress.
    std::map<std::string, int> newPlayerFtueFlags;
    // The coherent world answers the first-run routes and the easy race's end, and its sync
    // carries the player's own first-run progress.
    bool worldEasyRaces = false;
    static constexpr int64_t kRaceWinSoftCurrency = 250;
    static constexpr int64_t kSocialRewardHardCurrency = 50;
    // The coin quote's rule: one cash for every 25 coins, a part of 25 rounded up.
    static constexpr int64_t kCoinsPerCash = 25;
    static constexpr int64_t CoinsCashPrice(int64_t coins) { return (coins + kCoinsPerCash - 1) / kCoinsPerCash; }

    // ---- the race side (FixtureMatchmaking.cpp) ----
    // A race the race server's host made for one matchmaking request.
    struct RaceAllocation {
        std::string host = "127.0.0.1";
        int port = 0;
        int sessionId = 0;
        int playerId = 0;
        std::string serviceId;
        std::string key;
        std::string matchId;
    };
    // Set by a test: matchmaking allocates the player's race on the race server's host (none:
    // no race server, 503). Without it the three paths answer with the plain reply above.
    std::function<std::optional<RaceAllocation>(const std::string& quarnId, const std::string& path,
                                                const nlohmann::json& payload)>
        raceAllocator;
    // Members left out of the next matchmaking replies (a script of faults).
    std::set<std::string> droppedMatchmakeMembers;
    // The race host's bearer token on the service paths.
    std::string serviceToken = "fixture-race-service-token";
    struct RecordedMatch {
        std::string matchId;
        std::string quarnId;
        std::string endpoint;
        nlohmann::json body;
    };
    // Every report of the race host, in arrival order.
    std::vector<RecordedMatch> recordedMatches;
    // Routes consulted before the ones above while the game side is on; each answers or passes.
    using Route = std::function<std::optional<Reply>(const std::string& method, const std::string& path,
                                                     const std::string& bearer, const nlohmann::json& body,
                                                     const nlohmann::json& claims)>;
    std::vector<Route> routes;
    // The routes RegisterMatchmakingRoutes added (also in `routes`), which the race side alone answers.
    std::vector<Route> matchmakingRoutes;
    // Sync sections a route file keeps per player, in place of the sample's: top-level key ->
    // the section's JSON text for that player.
    std::map<std::string, std::function<std::string(const std::string& quarnId)>> syncSections;
    // Adds the race side's routes (called once by FixtureBackend).
    void RegisterMatchmakingRoutes();
    // Adds the real-money grant routes (FixtureStore.cpp; called once by FixtureBackend).
    void RegisterStoreRoutes();
    // The crate side (FixtureCrates.cpp): made and routed once by FixtureBackend.
    std::shared_ptr<FixtureCrates> crates;
    void RegisterCrateRoutes();
    // The coherent world's crates as the backend keeps them (FixtureWorldCrates.cpp), on with the
    // world (UseWorldCrates, called by FixtureBackend::UseCoherentWorld) while the game side is
    // off (the game side keeps its own players' crates): the world player's records on the crate side with the world content's crates and
    // opening times; "api/game/unlockcrate" starts one, "api/game/opencrate" opens a ready one
    // or rushes one for his cash (refused when short), crediting the crate's coins (100 per
    // series from the first) and one more of his first driver card, and
    // "api/game/claimcratetimereductionad_v2" takes the world's crate-timer cut off an
    // unlocking one, counting the advert against the world's cap (refused past it). Each reply
    // carries his profile, records and card as they stand after it, and so does the sync, so a
    // client that boots again reads them back.
    struct WorldCrates {
        std::string quarnId;
        nlohmann::ordered_json user;           // the sync's "user", balances as the routes left them
        nlohmann::ordered_json deck;           // the sync's "deck"
        nlohmann::ordered_json rewardedAd;     // the sync's "rewardedAd", the crate timer's count kept
        int64_t adSeconds = 0;                 // the crate timer's cut
        int32_t adCap = 0;
    };
    std::optional<WorldCrates> worldCrates;
    void UseWorldCrates();
    // The coherent world's spin game (FixtureWorldSpinner.cpp), on with UseWorldSpinner after the
    // world's crates: the content's spin game switched on, with a wheel of twelve prizes for each
    // series (free, and gold for the gold spin product), and "api/game/spingame_v2" for the world
    // player: a free spin uses his due timed free spin, else a free ticket (400 with neither), a
    // gold spin a gold ticket. His spins pay the prizes FixtureWorldSpinner.h lists, in turn, the
    // last one over and over: a prize is credited to his profile (coins, cash), or for the crate
    // its coins and one more of his first driver card, the reply carrying the crate's contents;
    // each reply and the sync carry his profile, deck and spin tickets as they stand.
    struct WorldSpinner {
        int32_t freeTickets = 0, goldTickets = 0;
        bool timedFreeDue = false;
        std::string nextFree, nextGold;  // the next timed spins as the sync gives them
        int32_t spins = 0;
    };
    std::optional<WorldSpinner> worldSpinner;
    // With `spent`, the player holds no ticket and his next timed spins are a day after the
    // world's moment: no spin is his to take.
    void UseWorldSpinner(bool spent = false);
    std::optional<Reply> WorldSpinAnswer(const std::string& path, const nlohmann::json& body);
    std::string WorldSpinnerContent(std::string content) const;
    std::string WorldSpinnerSync(std::string sync) const;
    // A world crate route's answer; none for other paths or without the world's crates.
    std::optional<Reply> WorldCrateAnswer(const std::string& path, const nlohmann::json& body);
    // The world's sync with the crate side's state in it.
    std::string WorldSync(std::string sample) const;
    // The coherent world's store (FixtureWorldStore.cpp), on with the world's crates while the
    // game side is off: "api/game/storecontent" answers the world's entries with the times each
    // was bought, and "api/game/purchasestoreentry" in coins or cash charges the world player's
    // profile (refused when short or sold out) and grants the entry: a boost's or a card's copies
    // in his deck, a power-up's seconds on its running time, a coin pack's coins. One purchase
    // key is granted once (a second request with it gets the first answer). The syncs carry the
    // deck, the balances and the running power-ups as they then stand.
    // "api/game/webstore/generatepreauthurl" answers an https link of the fixture's web store.
    struct WorldStore {
        std::map<std::string, int> purchased;           // store entry id -> times bought
        std::optional<std::map<int32_t, int64_t>> powerUps;  // type -> expiry (Unix seconds), once one was bought
        std::map<std::string, Reply> answers;           // purchase key -> its answer
        int64_t webStoreLinks = 0;                      // the web store links authorised
        // Entries sold beside the stored reply's (FixtureBackend::SellWorldPowerUp), in order.
        std::vector<nlohmann::ordered_json> extraEntries;
    };
    WorldStore worldStore;
    std::optional<Reply> WorldStoreAnswer(const std::string& method, const std::string& path, const nlohmann::json& body);
    std::string WorldStoreSync(std::string sync) const;
    // The coherent world's clubs (FixtureWorldClubs.cpp), on with the world (UseWorldClubs, called
    // by FixtureBackend::UseCoherentWorld) while the game side is off: a club store holding the
    // world player's club with its members and the other clubs a search finds; the club paths
    // answer from it for the world player, and the sync names his club once he left or changed it.
    struct WorldClubs {
        std::shared_ptr<FixtureClubRest> store;
        std::string quarnId;  // the world player's
        std::string clubId;   // the club his sync sample names
        int sampleDivision = 0;  // that club's division in the sample
        // His clubs inbox: the president's message to the club and another club's invitation.
        std::shared_ptr<FixtureClubLeague> inbox;
        std::string playerName;  // his social name, as a club he joins lists him
        bool chatRulesUnaccepted = false;  // his sync's chat data: the chat's rules never accepted
        std::map<std::string, int> clubReports;  // "api/game/clubs/report": the reports taken, by club id
        int clubReportResult = 0;  // the "result" those replies carry; other than 0: refused, nothing taken
    };
    std::optional<WorldClubs> worldClubs;
    void UseWorldClubs();
    // The coherent world's liveries (FixtureWorldLiveries.cpp), on with the world while the game
    // side is off: the content's listed designs, the ones the player owns and the one on his car.
    // "api/game/unlocklivery" buys a listed design he lacks at its cost in bucks (from the crate
    // side's wallet when it runs), "api/game/equiplivery_v2" puts an owned or free one on his car
    // with the colours given; each answers with his profile, and the sync carries both.
    struct WorldLiveries {
        std::map<std::string, nlohmann::ordered_json> listed;  // the content's "liveries" by id
        std::vector<std::string> owned;
        nlohmann::ordered_json current;  // the sync's "currentLivery"
        nlohmann::ordered_json user;     // his profile in the replies when the crate side is off (the sync keeps the sample's)
    };
    std::optional<WorldLiveries> worldLiveries;
    void UseWorldLiveries();
    std::optional<Reply> WorldLiveryAnswer(const std::string& path, const nlohmann::json& body);
    std::string WorldLiverySync(std::string sync) const;
    // A club path's answer from the world's store; none for other paths or without the world's clubs.
    std::optional<Reply> WorldClubAnswer(const std::string& path, const nlohmann::json& body);
    std::optional<Reply> WorldClubInboxAnswer(const std::string& path, const nlohmann::json& body);
    // The coherent world's club league (FixtureWorldClubLeague.cpp), on when a test asks for it
    // (FixtureBackend::UseWorldClubLeague): the player's club and the world's other clubs in one
    // bucket of a running exhibition, and, when asked, an ended one whose result waits to be claimed.
    std::shared_ptr<FixtureClubLeague> worldClubLeague;
    std::optional<Reply> WorldClubLeagueAnswer(const std::string& method, const std::string& path, const nlohmann::json& body);
    // The world's sync with the player's club as the store holds it.
    std::string WorldClubSync(std::string sync) const;
    // The coherent world's club tournament (FixtureWorldTournament.cpp), on with the world
    // (UseWorldTournament, called by FixtureBackend::UseCoherentWorld after the world's clubs)
    // while the game side is off: the sample's running tournament with his club and clubmates on
    // its boards; he is entered at his client's first tournament sync, not before. Past its end
    // (by the fixture's clock) he took part, the results are awaited, then his result waits to be
    // claimed.
    struct WorldTournament {
        nlohmann::ordered_json sample;  // the sample sync's "clubTournamentInfo"
        bool entered = false;
        int64_t enteredAt = 0;  // Unix seconds
        std::vector<std::string> rivalClubIds;  // the world's other clubs, the bucket's rivals
        bool claimed = false;  // his result, once the results are in
    };
    // After the tournament's end, how long its results are awaited.
    static constexpr int64_t kWorldTournamentResultsAfter = 2 * 3600;
    std::optional<WorldTournament> worldTournament;
    void UseWorldTournament();
    nlohmann::ordered_json WorldTournamentSection() const;
    // The tournament sync's answer; none for other paths or without the world's tournament.
    std::optional<Reply> WorldTournamentAnswer(const std::string& method, const std::string& path, const nlohmann::json& body);
    std::optional<Reply> WorldTournamentClaim(const nlohmann::json& body);
    // The world's sync with the tournament's section as it stands.
    std::string WorldTournamentSync(std::string sync) const;
    // The coherent world's weekly leagues (FixtureWorldLeague.cpp), on with the world while the
    // game side is off: last week's league, being awarded at the sync, whose prize the player's
    // first pending-prize poll brings and "api/game/claimeventprize" claims (its coins credited to
    // the crate side's profile); the sync carries his entry until the claim and the prize from
    // the poll to the claim.
    static constexpr const char* kWorldLeagueEarlierId = "weekly-league-23";
    static constexpr const char* kWorldLeagueEarlierBucketId = "9e4f1b62-3c7a-4d85-a2e9-6b0c8d1f5a37";
    struct WorldLeague {
        std::string quarnId;
        nlohmann::ordered_json entry;            // his entry of last week's league
        nlohmann::ordered_json prizeDefinition;  // the division it was played in
        nlohmann::ordered_json rewards;          // coins, the crate, the promotion
        nlohmann::ordered_json finalBoard;       // best first
        std::string crateId;
        int64_t finalScore = 0;
        bool awarded = false;  // a poll has brought the prize
        bool claimed = false;
    };
    std::optional<WorldLeague> worldLeague;
    void UseWorldLeague();
    nlohmann::ordered_json WorldLeaguePrize() const;
    std::optional<Reply> WorldLeagueAnswer(const std::string& method, const std::string& path, const nlohmann::json& body);
    std::string WorldLeagueSync(std::string sync) const;
    // The coherent world's season at a later stage (FixtureWorldSeason.cpp; UseWorldSeasonStage
    // after the world is on): the sync's "currentSeason" at that stage, and the world player's
    // season score on "api/game/seasonscore".
    struct WorldSeason {
        nlohmann::ordered_json currentSeason;
        nlohmann::ordered_json score;  // the season score reply, without the profile
        // The season's end on the server's clock (EndWorldSeason): that many seconds after the
        // session's first sync; the player's change-over to the next season, its coin reward and
        // the crate of the milestone he reached.
        struct End {
            int64_t secondsAfterFirstSync = 0;
            std::optional<int64_t> firstSyncAt;
            int32_t season = 0;
            int64_t coinReward = 700;
            int64_t milestoneCrateCoins = 0;
            std::string milestoneCrateId;  // the first milestone's crate in the world's content
            bool cleanedUp = false;
            bool refreshed = false;
        };
        std::optional<End> end;
    };
    std::optional<WorldSeason> worldSeason;
    void UseWorldSeasonStage(int32_t stage);
    // The world's season (in progress) ends that many seconds of the server's clock after
    // the first sync: from then on, until the world player's clean-up ("api/game/cleanupseason")
    // and refresh ("api/game/refreshseason") ran, every game path answers 442 naming the next
    // season; the refresh moves his profile to it (his coins the season's reward plus the
    // milestone crate's), and the sync's season is then the new one, in progress. Call after the
    // world's crates.
    void EndWorldSeason(int64_t secondsAfterFirstSync, int64_t milestoneCrateCoins);
    std::optional<Reply> WorldSeasonEndAnswer(const std::string& path);
    // With the season ending: the content also holds the next season's default loadout, its
    // collection points and its collection milestones (the ending season's, as the next's).
    std::string WorldSeasonContent(std::string content) const;
    // The world player's races completed and won in his season score (42 and 17 unless set),
    // with their category shares.
    void SetWorldSeasonRaceCounts(int64_t races, int64_t wins);
    std::optional<Reply> WorldSeasonAnswer(const std::string& method, const std::string& path);
    std::string WorldSeasonSync(std::string sync) const;
    // The coherent world's collection milestones (FixtureWorldMilestones.cpp), on with the world
    // (UseWorldMilestones, called by FixtureBackend::UseCoherentWorld after the world's crates)
    // while the game side is off: the sync switches the feature on, the content carries the
    // season's points table and track (crate rewards paid as kWorldMilestoneCrateCoins coins); the claim pays a
    // reached milestone into his profile, the debug end-point adds points, and the sync carries
    // his points and claims.
    struct WorldMilestones {
        int32_t season = 0;
        nlohmann::ordered_json milestones;  // the season's, as served, in the content's order
        std::string quarnId;
        int64_t points = 0;
        std::vector<bool> claimed;
    };
    static constexpr int64_t kWorldMilestoneCrateCoins = 1500;
    static constexpr int32_t kWorldPointsLevels = 8;
    std::optional<WorldMilestones> worldMilestones;
    void UseWorldMilestones();
    nlohmann::ordered_json WorldMilestonesPlayerData() const;
    std::string WorldMilestonesContent(std::string content) const;
    std::string WorldMilestonesSync(std::string sync) const;
    std::optional<Reply> WorldMilestonesAnswer(const std::string& path, const nlohmann::json& body);
    // A world card upgrade's answer with the collection points it earned (the points table's for
    // the card's rarity at the level it reached) and his collection data.
    Reply WorldMilestonesUpgrade(Reply upgrade);
    // The coherent world's pit pass, under maintenance at the world's moment unless opened
    // (FixturePitPassRoutes.cpp): open, the sync's configuration says so.
    bool worldPitPassOpen = false;
    std::string WorldPitPassSync(std::string sync) const;
    // The open pass's bonus bank claimed by the world's player: its bucks paid into his balance,
    // the bank empty from then on in the claim's reply and in his syncs (a second claim refused).
    std::optional<Reply> WorldPitPassAnswer(const std::string& method, const std::string& path, const nlohmann::json& body);
    std::optional<int64_t> worldPitPassBankClaimedAt;  // Unix milliseconds
    // The open pass's premium bought with the product its sync names (the platform store's
    // "api/game/pitpass/redeempurchase"), and the milestone tracks the player claimed since the
    // world's moment ("api/game/pitpass/claimprize": free 1, premium 2, by milestone): both in
    // the claims' replies and in his syncs from then on.
    bool worldPitPassPremium = false;
    std::map<int32_t, int32_t> worldPitPassClaimed;
    // The open pass's end moved to this Unix second (FixtureBackend::EndWorldPitPassAfter), and
    // finished by the player: his syncs then list the pass without his part of it.
    std::optional<int64_t> worldPitPassEndsAt;
    bool worldPitPassFinished = false;
    // The open pass with every milestone reached and its bank full (FixtureBackend::FillWorldPitPass).
    bool worldPitPassFull = false;
    // The content the world serves (FixtureGame::Answer's "api/content/latest_v2"); with its pit
    // pass open, the pass's product among its "iaps" and real-money purchasing on.
    std::string WorldContent() const;
    std::string WorldPitPassContent(std::string content) const;
    // A reported race's round-up carries the open pass with the race's trophies added (a win's
    // or a loss's, doubled by a running trophies power-up), as the game server sends it; the
    // world's syncs hold the same points from then on.
    void WorldPitPassRoundup(nlohmann::ordered_json& body, Player& player, std::optional<bool> reportedWon);
    int32_t worldPitPassRaceTrophies = 0;
    // The coherent world with its sprint open (FixtureWorldSprint.cpp), on with UseWorldSprint:
    // the content's sprint flag on; the world's running sprint event has a prize step for every
    // series (three crates each) and buckets by the player's series; the player is not entered
    // and holds last event's prize (coins). "api/game/sprintrace/claimprize" pays it into his
    // profile, "register" enters him, and a race of his enters him too and scores its points;
    // the sync, the sprint sync and the race's round-up carry the sprint as it stands.
    struct WorldSprint {
        nlohmann::ordered_json info;  // the sample's "sprintRaceInfo"
        std::string quarnId;
        int64_t series = 0;  // the player's series, the bucket's and the prize step's
        bool entered = false;
        int64_t points = 0;
        bool prizePending = true;
    };
    std::optional<WorldSprint> worldSprint;
    void UseWorldSprint();
    nlohmann::ordered_json WorldSprintInfo() const;
    std::string WorldSprintContent(std::string content) const;
    std::string WorldSprintSync(std::string sync) const;
    std::optional<Reply> WorldSprintAnswer(const std::string& method, const std::string& path, const nlohmann::json& body);
    // A hosted race's result reached the round-up: the player is entered and scores.
    void WorldSprintRaced(bool won);
    void WorldSprintRoundup(nlohmann::ordered_json& body) const;
    // The coherent world with its maxed-card trading open (FixtureWorldTrading.cpp), on with
    // UseWorldTrading after the world's crates: the player holds a common car part of the season at
    // its last level with the spare copies a trade takes and 20 more, his last trade's lock ran out
    // a day ago; "api/game/refreshtradeinoptions" offers those copies for a rare driver, a boost or
    // an epic car part (the configuration's copies for each rarity) at the configuration's coin
    // cost, "api/game/tradeinasset" trades for one the refresh offered (refused when short of
    // coins or copies, or before the next trade time), and the next trade is a day later. Replies
    // and the sync carry the profile, the deck and the next trade time as they stand. Its
    // variants: `lockSeconds` the time a trade locks the next for, and with `shortOfCoins` the
    // player's coins one short of the trade's cost.
    struct WorldTrading {
        struct Option {
            std::string id, list;  // the deck's list it goes to: drivers, boosts or carparts
            int64_t amount = 0;
        };
        std::string cardId;
        int64_t copies = 0, coinCost = 0;
        std::vector<Option> options;
        std::string nextTrade;
        int64_t lockSeconds = 86400;
        bool offered = false;
    };
    std::optional<WorldTrading> worldTrading;
    void UseWorldTrading(int64_t lockSeconds = 86400, bool shortOfCoins = false);
    std::optional<Reply> WorldTradeAnswer(const std::string& path, const nlohmann::json& body);
    std::string WorldTradingSync(std::string sync) const;
    // The coherent world with its legendary drivers open (FixtureWorldLegends.cpp), on with
    // UseWorldLegends after the world's crates and milestones: no wins are still needed to unlock
    // legendary drivers, the player lacks one legendary driver of the season (the first
    // collection milestone awards him, ahead of its other rewards) and holds another at level 2
    // with the copies level 3 takes; a legendary driver's upgrade costs legacy points (150 per
    // level from the first), more than the player holds; the sync's offers open with one of the
    // missing driver. The milestone's claim puts the driver in the deck, which the sync serves as
    // it stands.
    struct WorldLegends {
        std::string missingDriver, upgradableDriver;
        int64_t legacyPointsPerLevel = 150;
        int64_t winsToUnlock = 0;  // the wins the player still needs before the legendary drivers are his to race
        bool everyRaceCounts = false;  // each reported race counts towards the unlock, won or not
    };
    std::optional<WorldLegends> worldLegends;
    void UseWorldLegends(int64_t winsToUnlock = 0);
    std::string WorldLegendsContent(std::string content) const;
    std::string WorldLegendsSync(std::string sync) const;
    // A round-up's wins still needed before the legendary drivers unlock: the world's count, one
    // fewer for the race it reports when that race counts (never below none).
    void WorldLegendsRoundup(nlohmann::ordered_json& body, std::optional<bool> reportedWon);
    // The coherent world whose race weekend's tiers each carry a loadout challenge for every
    // stage (FixtureWorldLoadoutChallenges.cpp): the sync's event lists them, so the difficulty
    // screen's join asks the player to look at the challenges first.
    bool worldLoadoutChallenges = false;
    std::string WorldLoadoutChallengesSync(std::string sync) const;
    void RegisterSpinCreatorRoutes();  // the spin game and creator codes (FixtureSpinCreator.cpp)
    bool sampleSpinWheel = false;      // spins roll the sample wheel (FixtureSpinCreator.h)
    bool collectionTrack = false;      // the content's collection milestones are the claims' (FixtureEventRoutes.h)
    void RegisterDebugProgressionRoutes();  // seasons, medals, pit pass and frames (FixtureDebugProgression.cpp)
    void RegisterDebugEconomyRoutes();  // the collection and wallet cheats (FixtureDebugEconomy.cpp)
    void RegisterDebugClubRoutes();  // club tournament debug paths and the chat rules (FixtureDebugClubs.cpp)
    void RegisterClubLeagueRoutes();  // the clubs inbox, gifts and club league (FixtureClubLeague.cpp)
    void RegisterClubRestRoutes();  // the club paths on a club store (FixtureClubRest.cpp)
    void RegisterWebStoreRoutes();  // the web store and the players' statistics (FixtureWebStore.cpp)
    void RegisterEconomyRoutes();  // the card upgrade (FixtureEconomyRoutes.cpp)
    void RegisterEventRoutes();  // sprint races and collection milestones (FixtureEventRoutes.cpp)
    void UseCollectionTrack();   // the collection track in the content and the sync (FixtureEventRoutes.cpp)
    void RegisterChatRoutes();  // the chat's seven paths with a chat state per player (FixtureChatRoutes.cpp)
    void RegisterObjectiveRoutes();  // objective claims, unlocks and completions (FixtureObjectiveRoutes.cpp)
    void RegisterFtueRoutes();  // the first-run flags and the easy race's start (FixtureFtueRoutes.cpp)
    // Those routes' answer (none: not one of their paths), which the world's easy races use too.
    std::optional<Reply> FtueAnswer(const std::string& path, const std::string& bearer, const nlohmann::json& body,
                                    const nlohmann::json& claims);
    void RegisterTournamentRoutes();  // a club tournament per club, its sync and claim (FixtureTournamentRoutes.cpp)
    void RegisterPitPassRoutes();  // the pit pass's sync, claims, skips, bank and redemption (FixturePitPassRoutes.cpp)
    // The round-up's "pitPass" part for the player; `reported` is the race the round-up reports
    // first (none when it reports no new race), with whether the player won it. Set by the pit
    // pass routes.
    std::function<nlohmann::ordered_json(Player& player, std::optional<bool> reportedWon)> roundupPitPass;
    // Adds trophies to the player's pass and answers its player data (the pit pass routes set it;
    // an objective claim with trophies among its rewards carries that data as its "pitPass").
    std::function<nlohmann::ordered_json(Player& player, int64_t trophies)> awardPitPassTrophies;
    // The full sync carries the player's pass in its "pitPass", as the pit pass sync answers it
    // (off: the sample's part stays).
    bool pitPassInSync = false;
    // A player's pass, made from here on, holds its milestones from this one on until its
    // calendar's day 2 and has the ones before claimed on the free track (FixturePitPassRoutes.h);
    // -1: every milestone open from the first day, none claimed.
    int32_t pitPassHeldFrom = -1;
    // The members the round-up adds while the player's last match is a race weekend race (one
    // searched on "api/game/gpevent/matchmake"): the race weekend's player data, board and
    // loadout challenge outcome (FixtureRaceWeekends::RoundupMembers). Set by FixtureBackend.
    std::function<nlohmann::ordered_json(const Player& player)> roundupRaceWeekend;
    // The race entry fee of the race weekend tier the player entered on the race weekend paths
    // (none without an entry): what the coherent world's race host's start of his race takes.
    std::function<std::optional<int64_t>(const std::string& quarnId)> raceWeekendRaceFee;
    // With the coherent world: the world player's race weekend entries as the race weekend paths
    // keep them (the sync's "gpEventPlayerDataArray"), once a world entered him; none: the sample's.
    std::function<std::string()> worldRaceWeekendEntries;
    // The name inquiry and change (FixtureNameChangeRoutes.h), with their rules and record.
    std::shared_ptr<FixtureNameChanges> nameChanges;
    void RegisterNameChangeRoutes();
    // The account deletion and its refusal of the deleted account's tokens (FixtureAccountRoutes.h).
    std::shared_ptr<FixtureAccountDeletions> accountDeletions;
    void RegisterAccountDeletionRoutes();
    void RegisterLeagueRoutes();  // the weekly league, its boards, prizes and claims (FixtureLeagueRoutes.cpp)
    std::shared_ptr<FixtureLeague> league;  // made by RegisterLeagueRoutes
    // The rewarded adverts' progress, claims and the rating reward (FixtureRewardedAds.h): made
    // and routed once by FixtureBackend.
    std::shared_ptr<FixtureRewardedAds> rewardedAds;
    void RegisterRewardedAdRoutes();
    // A season that ends at a time on the server's clock (FixtureSeasonRollover.cpp): from `at`
    // on, every request of a player still in an earlier season (the token paths aside) answers
    // 442 with responseData.currentGlobalSeason, until the player's clean-up
    // ("api/game/cleanupseason") and then refresh ("api/game/refreshseason") ran; the refresh
    // moves the player's profile to the new season and grants the season's coin reward.
    struct SeasonRollover {
        int64_t at = 0;
        int32_t season = 0;
        int64_t coinReward = 700;
        // Above 0: the player reached a milestone whose crate pays these coins. The refresh then
        // carries the milestone and its crate, and the new season starts the player's coins over
        // at the coin reward plus the crate's coins.
        int64_t milestoneCrateCoins = 0;
        std::set<std::string> cleanedUp;
    };
    std::optional<SeasonRollover> seasonRollover;
    std::function<int64_t()> clock;  // the server's clock (Unix seconds); the wall clock when empty
    void RegisterSeasonRolloverRoutes();
    // The club tournament's clock, window and pending prizes (FixtureTournamentRoutes.h); set
    // before a club's first tournament request, which fixes that club's start and end.
    struct TournamentSettings {
        std::function<int64_t()> nowSeconds;  // Unix seconds; none: the system clock
        int64_t startOffsetSeconds = -24 * 3600;  // from the clock at the club's first request
        int64_t endOffsetSeconds = 24 * 3600;
        // The pending result's club and member prizes (reward arrays); none: the defaults.
        std::optional<nlohmann::ordered_json> clubPrizes, memberPrizes;
    };
    TournamentSettings tournament;

    // An access token of that player (made on first use), owned by it as the tokens the routes issue.
    std::string AccessTokenOf(const std::string& quarnId, const nlohmann::json& claims);

private:
    // Every game route but the token routes, once the game side is on.
    std::optional<Reply> AnswerGame(const std::string& method, const std::string& path, const std::string& bearer,
                                    const std::string& hashHeader, const nlohmann::json& body, const nlohmann::json& claims);
    // The round-up crate (roundupCrateId) put in the player's first free slot, and the reply's
    // "crates" set to his records.
    void GiveRoundupCrate(Player& player, Reply& reply);
    // The player's crate records of the crate side, as the replies list them.
    nlohmann::ordered_json CrateRecordsJson(const std::string& quarnId) const;
    Player& NewPlayer(const std::string& quarnId);
    Player& PlayerOf(const std::string& bearer, const nlohmann::json& claims);
    std::string IssueToken(const Player* owner, const nlohmann::json& claims);
    Reply TokenReply(const std::string& key, const Player* owner, const nlohmann::json& claims);
    Reply WithUser(const Player& player, nlohmann::ordered_json body) const;
    Reply Sync(const Player& player, const std::string& hashHeader) const;
    Reply Matchmake(Player& player, bool raceWeekend);
    Reply Roundup(Player& player);
    // The round-up's body with the race weekend's members added while the last match is a race
    // weekend race (every round-up route ends here).
    Reply RoundupReply(Player& player, nlohmann::ordered_json body) const;
    Reply EndEasyRace(Player& player, const nlohmann::json& body);
    Reply ClaimSocialReward(Player& player);
    Reply StoreContent(const Player& player) const;
    Reply PurchaseStoreEntry(Player& player, const nlohmann::json& body);
    Reply ClaimOffer(Player& player, const nlohmann::json& body);
    Reply CoinPrice(const Player& player, const nlohmann::json& body) const;
    Reply PurchaseCoins(Player& player, const nlohmann::json& body);
    // Takes the price from the balance the currency type names; an error reply when it cannot.
    std::optional<Reply> Charge(Player& player, const std::string& currencyType, int64_t soft, int64_t hard);

    struct HostedMatch {
        std::string quarnId;
        bool reported = false;
        bool playerWon = false;
        bool featureRace = false;
        bool rewardsClaimed = false;
        bool raceWeekend = false;
        // The coherent world's race (FixtureWorldRaces.cpp): the series searched in, the entry
        // fee the race host's start took, and whether the end paid its result.
        int32_t seriesIndex = 0;
        std::optional<int64_t> wagerTaken;
        bool paid = false;
        // A feature race: the race's id and its tier's place in the race's list of tiers (the
        // sync's order), -1 when the search named no tier the race has.
        std::string featureRaceId;
        int32_t featureRaceTier = -1;
    };
    // The coherent world's races (FixtureWorldRaces.cpp), on with the world's crates while the game
    // side is off: the race side's replies carry the world player's profile (WorldProfile); the
    // race host's start of a match takes its entry fee from it (a series' "entryFee", a race
    // weekend tier's "raceEntryFee"; a feature race none); the end of a won match pays the pot (both
    // stakes), the series' win trophies and a race crate into the first free of the four crate
    // slots (none when all are held), a lost one takes the series' loss trophies; the round-up that
    // reports the match carries the crate records. The sync serves the profile and the records as
    // they then stand, so a client that boots again reads them back.
    bool WorldRaces() const;
    const nlohmann::ordered_json& WorldProfile(const Player& player) const;
    void WorldRaceMatched(HostedMatch& match, const nlohmann::json& body);
    void WorldRaceReported(const std::string& matchId, HostedMatch& match, const std::string& endpoint,
                           const nlohmann::json& body);
    void WorldRoundup(nlohmann::ordered_json& body) const;
    // The feature races (FixtureWorldRaces.cpp) the sync lists: a feature race search names a race
    // and a tier by its place among the race's tiers ordered open first, then by minimum series
    // (the phone's order); the race server is handed that tier: its challenges, the player's
    // progress in them and whether the race is raced with one driver (none: no such race or
    // tier). In the coherent world the race host's start takes the tier's "entryFee", the end of
    // a feature race records the challenges' progress it reports (never less than before, never
    // past a challenge's amount), and a claim of the race's rewards pays each completed
    // challenge's rewards once and, with every challenge completed, the tier's own rewards once;
    // the claim of all pending rewards pays those of every race. The sync serves the progress as
    // it then stands.
    std::optional<nlohmann::ordered_json> FeatureRaceHandOff(const nlohmann::json& body, int32_t& tier) const;
    std::optional<Reply> WorldFeatureRaceAnswer(const std::string& path, const nlohmann::json& body);
    std::string WorldFeatureRaceSync(std::string sync) const;
    // The world player's feature race progress (the sync's "featureRaceUserProgress"), read from
    // the sample at the first use.
    nlohmann::ordered_json& WorldFeatureRaceProgress() const;
    mutable std::optional<nlohmann::ordered_json> m_worldFeatureRaceProgress;
    std::map<std::string, HostedMatch> m_hostedMatches;  // match id -> its player and result
    std::map<std::string, std::string> m_hostedPending;  // quarn id -> its latest hosted match

    nlohmann::ordered_json m_sampleUser;
    std::map<std::string, std::string> m_tokenOwner;  // token -> quarn id
    std::vector<std::string> m_tokens;
    int m_playerCount = 0;
};

}  // namespace pitlune::testing

// pitlune-client: boots the headless client to its first screen (see ClientRun.h).

#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/Crawl.h"
#include "apps/pitlune-client/RaceRun.h"
#include "base/DurableFile.h"
#include "platform/data/ClientFolders.h"
#include "features/home/deeplinks/DeepLinkUrl.h"
#include "pitlune_config/DebugTools.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <optional>

namespace {

// `pitlune-client race ...`: one duel from the matchmaking screen to the debrief (see RaceRun.h).
int RaceCommand(int argc, char** argv) {
    // CLI11 writes parsed values straight into the variables an option was bound to, here the
    // fields of options and a few local strings. They are declared before the parse and outlive
    // it, and what they hold before app.parse is the default a user gets by leaving the option
    // out.
    pitlune::client::RaceProgramOptions options;
    CLI::App app{"Boots the client to the home screen, then plays one duel headless through the game's matchmaking, "
                 "from the matchmaking screen to the debrief, against the fixture backend and the race server's host "
                 "in-process on loopback (or a running backend), printing the screens, the commands with their nonces, "
                 "the order and gaps per lap, the finish, the winnings and the debrief.\nExit status: 0 on the debrief, "
                 "1 naming the step and the reason (a failed search, a disconnection, a wait past its limit), 2 for bad "
                 "arguments.",
                 "pitlune-client race"};
    // Bound as text so that IsMember can check it and the help can show it; the race itself takes
    // a bool, impairMobile, which is worked out from this once parsing is over.
    // capture_default_str copies the value held at that moment into the help, so the initial value
    // has to be set above the add_option call.
    std::string impair = "none";
    app.add_option("--backend", options.backend,
                   "\"fixture\" (the servers in-process) or the URL of a running backend, ending in /")
        ->capture_default_str();
    app.add_option("--input", options.inputFile,
                   "The player's taps: per line a screen name, \"lap N\" or \"time T\" (race seconds), then a button's "
                   "path (e.g. \"RaceScreen/Driver0/Pit/Hard\"); default: the built-in script")
        ->check(CLI::ExistingFile);
    // Zero passes the check on purpose and means no captures. A positive N also demands --png-dir,
    // which this check cannot see because it looks at one option's value alone; that pairing is
    // tested after the parse.
    app.add_option("--png-every", options.pngEvery, "A HUD capture (hud-N.png) and a race scene capture (scene-N.png) every N fixed steps of the race (0: none)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--png-dir", options.pngDir, "Where the captures go (needed with --png-every)");
    // One word with three values stands for two bools of the options, set after the parse: on
    // gives a reflection that is not realtime, realtime gives both, off gives neither.
    std::string sceneReflections = "on";
    app.add_option("--scene-reflections", sceneReflections,
                   "Whether the race scene's captures (scene-N.png) mirror the scene in the wet track: on (the planar "
                   "reflection, for the race camera, off in the whole-track view), realtime (the realtime reflection, "
                   "its mirror at the selected car's height, in every view) or off")
        ->capture_default_str()
        ->check(CLI::IsMember({"on", "realtime", "off"}));
    app.add_option("--scene-quality", options.sceneQuality,
                   "The quality level the race scene's captures draw at, as a phone of that class: 0 (no reflection, no "
                   "lamp glows) to 2")
        ->capture_default_str()
        ->check(CLI::Range(0, 2));
    app.add_option("--circuit", options.circuit, "The circuit (the race host runs S01_CrescentPark)")->capture_default_str();
    app.add_option("--laps", options.laps, "Laps of the race")->capture_default_str()->check(CLI::Range(1, 20));
    app.add_option("--seed", options.seed, "The seed of the race and of the impaired link")->capture_default_str();
    app.add_option("--impair", impair, "The phone's link: none or mobile (20 % loss, duplicates, reordering, 100 +- 50 ms)")
        ->capture_default_str()
        ->check(CLI::IsMember({"none", "mobile"}));
    app.add_flag("--virtual-time", options.virtualTime, "Run the frames as fast as they go instead of in real time");
    app.add_flag("--local", options.local, "Race against the local race host instead of the race server");
    app.add_flag("--boot", options.boot,
                 "Boot as pitlune-client does and play through the game's matchmaking (always with --backend URL)");
    app.add_flag("--quiet", options.quiet, "Print only the outcome line");
    // The raw PATH=STATUS texts gather here, one element per use and in command-line order. They
    // are split and checked after the parse, and the order is carried over into options.scripts
    // because replies for the same path are used in turn.
    std::vector<std::string> scripts;
    app.add_option("--script", scripts,
                   "A fixture reply for a path before its defaults: PATH=STATUS (e.g. api/game/matchmake=503); repeatable, "
                   "used in order");
    // The tests that involve several options, or the shape of a value, sit inside the same try as
    // the parse and throw CLI11's own ValidationError. That way a bad combination is reported by
    // app.exit like a misspelt option and ends with the same status.
    try {
        app.parse(argc, argv);
        for (const std::string& script : scripts) {
            // The split is at the first equals sign, so a path cannot contain one. For
            // api/game/matchmake=503 the sign is at index 18: characters 0 to 17 are the path and
            // 503 is the status.
            const auto eq = script.find('=');
            // Without an equals sign the status stays empty, which the next test rejects. The test
            // for npos has to come first, since npos + 1 wraps round to 0 and substr would then
            // return the whole text as the status.
            const std::string status = eq == std::string::npos ? std::string() : script.substr(eq + 1);
            // These conditions are also what std::stoi below relies on: at least one character,
            // digits alone and at most three of them, so it can neither fail to convert nor
            // overflow. The largest value let through is 999. An eq of 0 means an empty path.
            if (eq == 0 || status.empty() || status.size() > 3 || status.find_first_not_of("0123456789") != std::string::npos)
                throw CLI::ValidationError("--script", "expected PATH=STATUS: " + script);
            options.scripts.emplace_back(script.substr(0, eq), std::stoi(status));
        }
        // rfind with position 0 can match at the start of the text alone, so this is a starts-with
        // test that takes both http and https. It also proves the backend is not empty, which the
        // call to back() below depends on.
        if (options.backend != "fixture" && options.backend.rfind("http", 0) != 0)
            throw CLI::ValidationError("--backend", "expected fixture or an http(s) URL: " + options.backend);
        // The word fixture must stay exactly as it is, because the tests that follow compare
        // against it. A URL gets its closing slash once, and one that already has it is left
        // alone.
        if (options.backend != "fixture" && options.backend.back() != '/') options.backend += '/';
        // This reads options.scripts, so it has to run after the loop that fills it. The three
        // options shape the in-process servers or the link to them, and a running backend offers
        // no such hold, so the combination is refused rather than ignored.
        if (options.backend != "fixture" && (!options.scripts.empty() || options.local || impair != "none"))
            throw CLI::ValidationError("--backend", "--script, --local and --impair need --backend fixture");
        if (options.pngEvery > 0 && options.pngDir.empty()) throw CLI::ValidationError("--png-dir", "--png-every needs --png-dir");
        // The option takes free text and is compared here instead of through a CLI11 check, which
        // lets the message say why another circuit is refused.
        if (options.circuit != "S01_CrescentPark")
            throw CLI::ValidationError("--circuit", "the race host runs S01_CrescentPark only: " + options.circuit);
        if (options.local && impair != "none") throw CLI::ValidationError("--impair", "a local race has no link to impair");
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as a ParseError, with exit code 0. app.exit prints the
        // help or the error message and returns the code; 0 is kept, and CLI11's various error
        // codes are folded into 2, since 1 is reserved for a race that did not reach the debrief.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    // From here on the arguments are known to be good. The choices held as words become the bools
    // the race reads: with --scene-reflections realtime both reflection bools are true, with on
    // just the first, with off neither.
    options.impairMobile = impair == "mobile";
    options.sceneReflections = sceneReflections != "off";
    options.sceneRealtimeReflection = sceneReflections == "realtime";
    return pitlune::client::RunRace(options, std::cout, std::cerr);
}

// The coherent world's season at a later stage than its own (in progress), by name.
void AddSeasonStageOption(CLI::App& app, std::string& stage) {
    // The option keeps a reference to stage, so the caller's string must live until the parse is
    // done. It has no default text: an empty string means the option was not given, and that is
    // what the callers and SeasonStageOf go by.
    app.add_option("--season-stage", stage,
                   "With --backend fixture: the coherent world's season at a later stage: announced (the next season "
                   "announced), score-hub (the season's score hub open) or ending (the season, in progress, "
                   "ends a minute into the session: the next request meets the change-over to the next)")
        ->check(CLI::IsMember({"announced", "score-hub", "ending"}));
}

// Turns the checked word into the stage the options carry. An empty word, the option left out,
// gives nullopt and so leaves the season at the world's own stage. The names here must match those
// in AddSeasonStageOption: a name added there alone would pass the check and then quietly come out
// as nullopt.
std::optional<int32_t> SeasonStageOf(const std::string& stage) {
    if (stage == "announced") return 1;
    if (stage == "score-hub") return 2;
    if (stage == "ending") return pitlune::client::kWorldSeasonEnding;
    return std::nullopt;
}

// "fixture" or an http(s) URL, made to end in "/".
void CheckRobotBackend(std::string& backend) {
    // Shared by the crawl and the monkey, and called inside their try blocks after the parse: the
    // exception it throws is a CLI11 ParseError and has to be caught there to become exit status
    // 2. An empty text fails this test, which makes back() below valid.
    if (backend != "fixture" && backend.rfind("http", 0) != 0)
        throw CLI::ValidationError("--backend", "expected fixture or an http(s) URL: " + backend);
    // The caller's string is changed in place, so the options hold the finished form afterwards.
    // The word fixture gets no slash, because later tests compare the backend with that exact
    // word.
    if (backend != "fixture" && backend.back() != '/') backend += '/';
}

// `pitlune-client crawl ...`: the breadth-first crawl through the program (see Crawl.h).
int CrawlCommand(int argc, char** argv) {
    pitlune::client::CrawlOptions options;
    // Set before the option is added, so that the crawl has a list of names to reach without being
    // told one and the help can show its path. The ExistingFile check on --expected applies to a
    // path given on the command line, not to this default.
    options.expectedFile = pitlune::clientfolders::InSource("/testing/crawl/expected.txt");
    CLI::App app{"Boots the client to its first screen on the virtual clock and explores it breadth first: every visible, "
                 "interactable control of the screen, its overlays and popups (and the phone's back button) is tapped, each "
                 "state reached again by a fresh boot that replays the taps that found it. Prints each screen, overlay and "
                 "popup reached with its path of taps, then the set reached and the dead ends: a tap that changes nothing "
                 "visible, a name opened without a template, a popup given a payload it does not read, an error or exception "
                 "in the log, a wait past its limit, a tap that cannot land, a program that dies.\nExit status: 0 with no dead "
                 "end beyond --known and every --expected name reached, 1 naming them, 2 for bad arguments.",
                 "pitlune-client crawl"};
    app.add_option("--backend", options.backend,
                   "\"fixture\" (the fixture backend in-process, a new one per boot) or the URL of a running backend")
        ->capture_default_str();
    app.add_option("--max-taps", options.maxTaps, "At most this many taps in all (the replays not counted)")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--depth", options.depth, "At most this many taps from the first screen")->capture_default_str()->check(CLI::Range(1, 20));
    app.add_option("--jobs", options.jobs,
                   "Queued states probed side by side, each in boots of its own (the findings do not depend on which boot ends first)")
        ->capture_default_str()
        ->check(CLI::Range(1, 32));
    // This limit may go up to 30 where --depth stops at 20, since it applies to paths whose last
    // tap showed something new and which may be worth following further than the rest.
    app.add_option("--novel-depth", options.novelDepth,
                   "A path whose last tap showed a screen, overlay or popup first may go on to this many taps")
        ->capture_default_str()
        ->check(CLI::Range(1, 30));
    app.add_option("--seed", options.seed, "The order each state's controls are tried in: 0 the screen's order, else shuffled by it")
        ->capture_default_str();
    app.add_option("--tap-seconds", options.tapSeconds, "The frame budget of one tap until the screens rest, in game seconds")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--png-dir", options.pngDir, "Write a picture of each screen and popup reached into this folder");
    app.add_option("--expected", options.expectedFile, "The names the crawl must reach, one per line")
        ->capture_default_str()
        ->check(CLI::ExistingFile);
    // No default is captured here: left out, the path keeps its initial value and no list of
    // tolerated dead ends is named. A path that is given must exist, so a mistyped name stops the
    // program before the crawl rather than changing its verdict.
    app.add_option("--known", options.knownFile, "The dead ends tolerated, \"KIND | TAPS | DETAIL\" per line (default: none)")
        ->check(CLI::ExistingFile);
    app.add_flag("--verbose", options.verbose, "The boots' own lines on stderr");
    app.add_option("--region", options.regionFile,
                   "With --backend fixture: the consent region check's answer (a JSON file of the region service's reply); "
                   "in a region that asks for the age gate the crawl starts at the gate")
        ->check(CLI::ExistingFile);
    std::string ageGateScreen = "game";
    app.add_option("--age-gate-screen", ageGateScreen, "The age gate such a region shows: game or basic")
        ->capture_default_str()
        ->check(CLI::IsMember({"game", "basic"}));
    app.add_option("--expected-tag", options.expectedTag,
                   "Check the --expected names tagged \"@TAG\" (this crawl's region) in place of the untagged ones");
    // Kept as a word until the parse is over. The empty string tells the test below that no stage
    // was asked for, so a crawl of a running backend is not refused for a default it never chose.
    std::string seasonStage;
    AddSeasonStageOption(app, seasonStage);
    app.add_flag("--pit-pass-open", options.pitPassOpen,
                 "With --backend fixture: the coherent world with its pit pass open (it is under maintenance at the world's moment)");
    app.add_flag("--sprint-open", options.sprintOpen,
                 "With --backend fixture: the coherent world with its sprint open (its flag off at the world's moment)");
    app.add_flag("--trading-open", options.tradingOpen,
                 "With --backend fixture: the coherent world whose player holds a maxed card to trade, his trading open");
    app.add_flag("--spin-open", options.spinOpen,
                 "With --backend fixture: the coherent world with its spin game on (home's spin entry offers his tickets)");
    // The values collect in a vector in command-line order, and that order matters: each tap is
    // made on the screen the one before it left. The wait and scroll forms are entries of the same
    // list, so they take effect at their place between the taps.
    app.add_option("--start", options.startTaps,
                   "A control's path tapped after the boot, before the crawl starts (repeatable, in order): the crawl "
                   "starts where they end, e.g. --start HomeScreen/StoreTab; \"<wait SECONDS>\" in their place runs that "
                   "many game seconds (at most 600) before the next, and \"<scroll PATH>\" drags the page that holds "
                   "the control PATH until it can be tapped");
    app.add_flag("--clubs-open", options.clubsOpen,
                 "With --backend fixture: the coherent world whose player is a captain of his club (its settings and club-wide message his)");
    app.add_option("--debug-tap", options.debugTaps,
                   "A debug panel chain tapped in a boot of its own (repeatable; builds with the debug tools): the "
                   "section's title, then the captions pressed on its page, joined by \" > \" (a caption ending in "
                   "\"?\" is pressed only when drawn); the UI it leaves open counts as reached");
    app.add_flag("--legends-open", options.legendsOpen,
                 "With --backend fixture: the coherent world with its legendary drivers open, one to acquire and one to upgrade");
    app.add_flag("--club-league-ended", options.clubLeagueEnded,
                 "With --backend fixture: the coherent world whose club league's last exhibition has ended, its result unclaimed");
    app.add_flag("--chat-rules-unaccepted", options.chatRulesUnaccepted,
                 "With --backend fixture: the coherent world whose player never accepted the club chat's rules");
    app.add_flag("--short-power-up", options.shortPowerUp,
                 "With --backend fixture: the coherent world whose store also sells double flags for a minute");
    app.add_flag("--round-ended", options.roundEnded,
                 "With --backend fixture: the coherent world whose player's race weekend round ended unreported (its results due)");
    app.add_flag("--club-president", options.clubPresident,
                 "With --backend fixture: the coherent world whose player is the president of his club (its name and presidency his)");
    app.add_flag("--trading-short-of-coins", options.tradingShortOfCoins,
                 "With --backend fixture: the trading world (as --trading-open) whose player is one coin short of a trade");
    app.add_flag("--trading-minute-lock", options.tradingMinuteLock,
                 "With --backend fixture: the trading world (as --trading-open) whose trade locks the next for a minute, not a day");
    app.add_flag("--spin-spent", options.spinSpent,
                 "With --backend fixture: the spin game's world (as --spin-open) with the player's spins spent, none due for a day");
    app.add_flag("--legends-locked", options.legendsLocked,
                 "With --backend fixture: the legendary drivers' world (as --legends-open) with three wins still needed to race them");
    app.add_flag("--legends-last-race", options.legendsLastRace,
                 "With --backend fixture: the legendary drivers' world (as --legends-open) with one race still needed to race them, any race counting");
    app.add_flag("--loadout-challenges", options.loadoutChallenges,
                 "With --backend fixture: the coherent world whose race weekend's tiers each carry a loadout challenge for every stage");
    app.add_flag("--pit-pass-ending", options.pitPassEnding,
                 "With --backend fixture: the pit pass's world (as --pit-pass-open) whose pass ends a minute in, its first milestone unclaimed");
    app.add_flag("--pit-pass-full", options.pitPassFull,
                 "With --backend fixture: the pit pass's world (as --pit-pass-open) with every milestone reached and the bonus bank full");
    app.add_flag("--club-activity", options.clubActivity,
                 "With --backend fixture: the coherent world whose clubmate scores once the player first leaves the clubs screen");
    try {
        app.parse(argc, argv);
        // Runs before the comparisons below so that an unusable backend is reported first. It
        // leaves the word fixture untouched, which keeps those comparisons valid.
        CheckRobotBackend(options.backend);
        // The region's answer is given by the in-process backend, so a file for it would have no
        // effect on a running one. Testing the file name for emptiness works because the option
        // has no default.
        if (!options.regionFile.empty() && options.backend != "fixture")
            throw CLI::ValidationError("--region", "a region answer needs --backend fixture");
        if (!seasonStage.empty() && options.backend != "fixture")
            throw CLI::ValidationError("--season-stage", "a season stage needs --backend fixture");
    } catch (const CLI::ParseError& e) {
        // As in the race command, asking for help yields 0 and a bad argument yields 2. Status 1
        // is left to mean that the crawl itself found something.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    options.basicAgeGate = ageGateScreen == "basic";
    // Has to follow the parse, as the word is empty until then. nullopt goes through as no stage
    // chosen.
    options.seasonStage = SeasonStageOf(seasonStage);
    return pitlune::client::RunCrawl(options, std::cout, std::cerr);
}

// `pitlune-client monkey ...`: random taps on the program (see Crawl.h).
int MonkeyCommand(int argc, char** argv) {
    // Follows the same steps as the crawl: bind, parse, check the backend, hand over. It takes no
    // options that alter the fixture world, so the backend check is the one test needed after the
    // parse.
    pitlune::client::MonkeyOptions options;
    CLI::App app{"Boots the client to its first screen on the virtual clock, then taps N controls chosen at random among "
                 "the visible, interactable ones and the phone's back button (seeded), each followed by a wait until the "
                 "screens rest; prints each tap, the screens visited and every error line.\nExit status: 0 when clean (no "
                 "crash, no hang, no wait past its limit, no error line beyond --known), 1 otherwise, 2 for bad arguments.",
                 "pitlune-client monkey"};
    app.add_option("--backend", options.backend, "\"fixture\" (the fixture backend in-process) or the URL of a running backend")
        ->capture_default_str();
    app.add_option("--taps", options.taps, "How many taps")->capture_default_str()->check(CLI::PositiveNumber);
    // The taps are drawn from this seed, so it is the value to pass again when a run's choice of
    // controls is to be repeated.
    app.add_option("--seed", options.seed, "The seed of the taps' choice")->capture_default_str();
    app.add_option("--tap-seconds", options.tapSeconds, "The frame budget of one tap until the screens rest, in game seconds")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--known", options.knownFile, "The findings tolerated, \"KIND | * | DETAIL\" per line (default: none)")
        ->check(CLI::ExistingFile);
    app.add_flag("--verbose", options.verbose, "The boot's own lines on stderr");
    try {
        app.parse(argc, argv);
        // Inside the try so that a refused backend ends in the handler below with status 2, not in
        // an uncaught exception. It also adds the closing slash before the options are handed to
        // RunMonkey.
        CheckRobotBackend(options.backend);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    return pitlune::client::RunMonkey(options, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    // The command word must be the first argument. Its handler gets the arguments shifted by one,
    // so the word takes the place of the program name: for race --laps 3, argc goes from 4 to 3
    // and the options start at index 1 again. Testing argc first matters because argv[1] is a null
    // pointer when there are no arguments. With --quiet race the word comes too late: the plain
    // boot below treats it as an unexpected argument and exits with 2.
    if (argc >= 2 && std::string_view(argv[1]) == "race") return RaceCommand(argc - 1, argv + 1);
    if (argc >= 2 && std::string_view(argv[1]) == "crawl") return CrawlCommand(argc - 1, argv + 1);
    if (argc >= 2 && std::string_view(argv[1]) == "monkey") return MonkeyCommand(argc - 1, argv + 1);
    pitlune::client::ProgramOptions options;
    // A reference, not a copy: options bound to client's fields fill options.client, which is what
    // RunClient receives at the end.
    pitlune::ClientOptions& client = options.client;
    // Must come before --texts is added, as capture_default_str reads the field at that point to
    // show the folder in the help.
    client.textsFolder = pitlune::client::DefaultTextsFolder();
    CLI::App app{"Boots the headless game client to its first screen, printing each boot step, the consent answers, "
                 "each request, the game's log lines (\"log: ...\") and the screen stack.\nExit status: 0 at the "
                 "first screen, 1 when the boot stopped (an error popup, a step or the consent flow past its limit, or "
                 "a dialog no option answers), 2 for bad arguments."};
    // These answers stay words until the parse has succeeded and are turned into the options' own
    // types at the end of main. Their initial values are the answers given when the user says
    // nothing.
    std::string terms = "accept";
    std::string tracking = "deny";
    std::string ageGate = "none";
    std::vector<std::string> scripts;
    app.add_option("--backend", options.backend,
                   "\"fixture\" (the fixture backend in-process on 127.0.0.1) or the URL of a running backend, ending in /")
        ->capture_default_str();
    app.add_option("--data", client.dataFolder, "Persistent folder kept between runs (default: a new temporary one)");
    app.add_option("--step-timeout", client.stepTimeoutSeconds, "Limit of each boot step, in seconds")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--language", client.language, "The client's language code")->capture_default_str();
    app.add_option("--terms", terms, "The player's answer to the terms: accept or ignore")
        ->capture_default_str()
        ->check(CLI::IsMember({"accept", "ignore"}));
    app.add_option("--tracking", tracking, "The player's answer to the tracking dialog: allow or deny")
        ->capture_default_str()
        ->check(CLI::IsMember({"allow", "deny"}));
    // The groups are matched as text so that none can stand beside the digits. That keeps group 0,
    // a real answer, apart from giving no answer at all.
    app.add_option("--age-gate", ageGate,
                   "The player's answer to the age gate, when the region asks for one: an age group 0 to 3, or none "
                   "(a shown age gate then ends the boot with exit 1)")
        ->capture_default_str()
        ->check(CLI::IsMember({"none", "0", "1", "2", "3"}));
    std::string ageGateScreen = "game";
    app.add_option("--age-gate-screen", ageGateScreen,
                   "The age gate a region that asks for one shows: game (the pick confirmed in a popup) or basic (four "
                   "buttons, no confirmation); --input taps answer it on its screen")
        ->capture_default_str()
        ->check(CLI::IsMember({"game", "basic"}));
    app.add_option("--region", options.regionFile,
                   "With --backend fixture: the consent region check's answer, a JSON file of the region service's "
                   "reply (testing/data/backend/region/age-gate.json asks for the age gate)")
        ->check(CLI::ExistingFile);
    app.add_option("--world-sockets-control", options.worldSocketsControl,
                   "With --backend fixture on a world with clubs: a file the club and chat servers follow while the game "
                   "runs; each line appended is a command: 'club down', 'chat down' (drop every connection, refuse new "
                   "ones), 'club up', 'chat up', 'club score N POINTS', 'chat say N TEXT' (clubmate N scores or speaks), "
                   "'club oversize BYTES', 'chat oversize BYTES TEXT' (one message of that size)");
    app.add_option("--texts", client.textsFolder,
                   "The translation tables, DIR/<sheet>/<language>.json (default: the client's texts in the source tree)")
        ->capture_default_str()
        ->check(CLI::ExistingDirectory);
    app.add_option("--settings", client.settingsFile,
                   "The program's settings file (JSON): {\"remoteLog\": {\"host\": H, \"port\": P, \"tokenFile\": F}}; "
                   "the remote log's token comes from PITLUNE_REMOTE_LOG_TOKEN or the token file in the data folder "
                   "(default remote-log-token); without host or token the remote log is off")
        ->check(CLI::ExistingFile);
    app.add_option("--first-run", options.firstRunConfiguration,
                   "The first-run flow's configuration (JSON steps); default: the shipped data/client/first_run.json")
        ->check(CLI::ExistingFile);
    app.add_option("--png", options.pngFile, "Write a picture of the first screen to this PNG file");
    std::string inputFile;
    app.add_option("--input", inputFile,
                   "The player's taps after the first screen: per line a screen name, then a control's path below it "
                   "(e.g. \"HomeScreen HomeScreen/RaceButton\"); each waits for its screen; a tap that cannot land "
                   "ends the run with exit 1; after each tap the screen stack (\"stack: ...\") and the controls a tap "
                   "would land on (\"tappable: PATH\") are printed")
        ->check(CLI::ExistingFile);
    app.add_option("--png-after", options.pngAfterFile, "After the --input taps, write a picture of the screen they ended on to this PNG file");
    app.add_option("--scene-png-every", options.scenePngEvery,
                   "Draw the race scene of every race the game plays every N of its frames, from its camera director, into "
                   "--scene-png-dir (scene-N.png, each with its \"scene capture:\" line); 0: not drawn")
        ->check(CLI::NonNegativeNumber);
    // Not checked for existence, unlike the input files: the folder is created after the parse
    // when pictures are asked for.
    app.add_option("--scene-png-dir", options.sceneFolder, "Where the race scene's pictures go (needed with --scene-png-every)");
    app.add_flag("--dump-wiring", client.dumpWiring,
                 "After the first screen, print the installed services, the device id and a sample of the texts shown");
    app.add_option("--script", scripts,
                   "A fixture reply for a path before its defaults: PATH=STATUS, PATH=STATUS:FILE (that body), PATH=hold "
                   "(never answered) or PATH=default (the usual reply, in its turn); repeatable, used in order");
    std::vector<std::string> contentFaults;
    app.add_option("--content-fault", contentFaults,
                   "A fault of the embedded content store for a file of the content: FILE=404 (answered so), FILE=hold "
                   "(never answered) or FILE=late (answered 10 s after it was asked for), e.g. RaceWeekends.bundle=hold; "
                   "repeatable");
    std::string world = "coherent";
    // A world's name appears in the help text, in the IsMember list and in the chain of
    // comparisons after the parse. Keep the three in step: a name added to the list but not to the
    // chain would be accepted and then run the coherent world.
    app.add_option("--world", world,
                   "The fixture backend's sample world: coherent (one plausible player), heavy (the generator's odd "
                   "replies as drawn), pit-pass (the coherent one with its pit pass open), sprint (the coherent one "
                   "with its sprint open), trading (the coherent one whose player holds a maxed card to trade), spin (the coherent one with "
                   "its spin game on), clubs (the coherent one whose player is a captain of his club) or legends (the coherent one "
                   "with its legendary drivers open, one to acquire and one to upgrade), easy-races (the coherent one whose player "
                   "has his easy races still to race), short-power-up (the coherent one whose store also sells double "
                   "flags for a minute), round-ended (the coherent one whose player's race weekend round ended unreported), "
                   "club-president (the coherent one whose player is his club's president) or club-activity (the coherent one "
                   "whose clubmate scores once the player first leaves the clubs screen)")
        ->capture_default_str()
        ->check(CLI::IsMember({"coherent", "heavy", "pit-pass", "sprint", "trading", "spin", "clubs", "legends", "easy-races", "short-power-up",
                               "round-ended", "club-president", "club-activity"}));
    std::string seasonStage;
    AddSeasonStageOption(app, seasonStage);
    std::string mock;
    app.add_option("--mock", mock,
                   "A folder of recorded replies the REST mock answers first: DIR/replies.json lists "
                   "[{\"endpoint\": PATH, \"response\": FILE, \"type\": REPLY}]; other requests go to the backend");
    std::string deepLink;
    app.add_option("--deep-link", deepLink,
                   "A deep link the game was opened with: pitlune://open?DeepLinkAction=GotoStore&StoreSection=Crates, or "
                   "the club share link's https address; its action runs when the home screen can (other schemes, "
                   "hosts and paths are refused)");
    app.add_flag("--quiet", client.quiet, "Print only the outcome line");
#ifdef PITLUNE_DEBUG_TOOLS
    // The options in this block exist just in builds that define the macro. Elsewhere CLI11 does
    // not know their names, so passing one is a bad argument with status 2 and not a silent no-op.
    app.add_flag("--debug-panel", options.debugPanel, "Draw the debug panel (its \"Open Debug\" button) from the start");
    app.add_option("--debug-capture", options.debugCaptureFile,
                   "At the first screen, open the debug panel on its grid of sections and write the frame SDL's "
                   "software renderer draws of it to this PNG file (the panel draws from then on)");
    app.add_flag("--debug-window", options.debugWindow,
                 "Show the debug panel in a window of its own (SDL2; SDL_VIDEODRIVER picks the video driver, "
                 "\"offscreen\" on a machine without a display): the game runs on at its first screen until the "
                 "window is closed. With --debug-capture, the picture is the window's");
    app.add_option("--debug-window-seconds", options.debugWindowSeconds,
                   "With --debug-window: close the window after this many seconds of game time (0: when it is closed)")
        ->check(CLI::NonNegativeNumber);
#endif
    // The parse and the tests after it share this try, so a wrong combination is reported in
    // CLI11's way and stops the program before anything boots. Some tests use results of earlier
    // ones, so their order matters.
    try {
        app.parse(argc, argv);
        for (const std::string& script : scripts) {
            const auto eq = script.find('=');
            if (eq == std::string::npos || eq == 0) throw CLI::ValidationError("--script", "expected PATH=STATUS or PATH=hold: " + script);
            const std::string reply = script.substr(eq + 1);
            // The status is what stands before the first colon, or the whole reply when there is
            // none. For 200:body.json the reply is 13 characters long and the status is 200; for
            // hold the status is hold as well.
            const std::string status = reply.substr(0, reply.find(':'));
            // The words hold and default are let through by comparing the whole reply, so
            // hold:body.json is refused: its status part is not made of digits. An empty status,
            // as in PATH= or PATH=:FILE, is refused too.
            if (reply != "hold" && reply != "default" && (status.empty() || status.find_first_not_of("0123456789") != std::string::npos)) {
                throw CLI::ValidationError("--script", "the reply must be a status, STATUS:FILE, hold or default: " + script);
            }
            // A status shorter than the reply means there was a colon, and skipping one character
            // past the status gives the file name. The size test therefore also keeps substr
            // within the text. A colon with nothing after it names an empty path, which is no
            // regular file, so it is refused.
            if (status.size() < reply.size() && !std::filesystem::is_regular_file(reply.substr(status.size() + 1))) {
                throw CLI::ValidationError("--script", "no such body file: " + reply.substr(status.size() + 1));
            }
            // The reply is passed on as text, with its file part still attached, unlike the race
            // command, which stores a number. The order of the command line is kept, since replies
            // for one path are used in turn.
            options.scripts.emplace_back(script.substr(0, eq), reply);
        }
        if (!options.scripts.empty() && options.backend != "fixture") {
            throw CLI::ValidationError("--script", "scripted replies need --backend fixture");
        }
        for (const std::string& fault : contentFaults) {
            const auto eq = fault.find('=');
            // A missing equals sign gives an empty kind, which matches none of the three and is
            // refused below, so the substr on the file name further down never sees npos.
            // RaceWeekends.bundle=hold splits at index 19 into the file and hold.
            const std::string kind = eq == std::string::npos ? std::string() : fault.substr(eq + 1);
            if (eq == 0 || (kind != "404" && kind != "hold" && kind != "late"))
                throw CLI::ValidationError("--content-fault", "expected FILE=404, FILE=hold or FILE=late: " + fault);
            options.contentFaults.emplace_back(fault.substr(0, eq), kind);
        }
        if (!options.contentFaults.empty() && options.backend != "fixture") {
            throw CLI::ValidationError("--content-fault", "the content store's faults need --backend fixture");
        }
        // Compares with the default word because there is no telling whether the option was given:
        // --world coherent beside a URL passes, as it asks for nothing different.
        if (world != "coherent" && options.backend != "fixture") {
            throw CLI::ValidationError("--world", "a sample world needs --backend fixture");
        }
        if (!options.regionFile.empty() && options.backend != "fixture") {
            throw CLI::ValidationError("--region", "a region answer needs --backend fixture");
        }
        if (!options.worldSocketsControl.empty() && options.backend != "fixture") {
            throw CLI::ValidationError("--world-sockets-control", "the socket servers' control needs --backend fixture");
        }
        // The last branch takes what the names above did not match. After the IsMember check that
        // can be just the word coherent, as long as the list and this chain agree.
        options.world = world == "heavy"      ? pitlune::client::EmbeddedWorld::Heavy
                        : world == "pit-pass" ? pitlune::client::EmbeddedWorld::CoherentPitPassOpen
                        : world == "sprint"   ? pitlune::client::EmbeddedWorld::CoherentSprintOpen
                        : world == "trading"  ? pitlune::client::EmbeddedWorld::CoherentTradingOpen
                        : world == "spin"     ? pitlune::client::EmbeddedWorld::CoherentSpinOpen
                        : world == "clubs"    ? pitlune::client::EmbeddedWorld::CoherentClubsOpen
                        : world == "legends"  ? pitlune::client::EmbeddedWorld::CoherentLegendsOpen
                        : world == "easy-races" ? pitlune::client::EmbeddedWorld::CoherentEasyRacesOpen
                        : world == "short-power-up" ? pitlune::client::EmbeddedWorld::CoherentShortPowerUp
                        : world == "round-ended" ? pitlune::client::EmbeddedWorld::CoherentRoundEnded
                        : world == "club-president" ? pitlune::client::EmbeddedWorld::CoherentClubPresident
                        : world == "club-activity" ? pitlune::client::EmbeddedWorld::CoherentClubActivity
                                              : pitlune::client::EmbeddedWorld::Coherent;
        options.worldSeasonStage = SeasonStageOf(seasonStage);
        // Tests whether a stage is present, not its number. It reads options.world, so it has to
        // stay below the chain that sets it. For example, --season-stage ending with --world clubs
        // is refused, as the stages are offered on the plain coherent world alone.
        if (options.worldSeasonStage && (options.backend != "fixture" || options.world != pitlune::client::EmbeddedWorld::Coherent)) {
            throw CLI::ValidationError("--season-stage", "a season stage needs --backend fixture on the coherent world");
        }
        if (options.backend != "fixture" && options.backend.rfind("http", 0) != 0) {
            throw CLI::ValidationError("--backend", "expected fixture or an http(s) URL: " + options.backend);
        }
        // Relies on the test above, which has thrown for an empty backend, so back() has a
        // character to read. The earlier comparisons with the word fixture are not affected by the
        // added slash.
        if (options.backend != "fixture" && options.backend.back() != '/') options.backend += '/';
        if (!inputFile.empty()) {
            std::string error;
            // The taps are parsed before the boot, so a malformed line costs no run: ParseTaps
            // fills error and returns an empty result, which becomes a bad argument. If
            // ReadWholeFile gives no text, an empty one is parsed in its place.
            auto taps = pitlune::HeadlessClientScene::ParseTaps(base::ReadWholeFile(inputFile).value_or(""), error);
            if (!taps) throw CLI::ValidationError("--input", error);
            options.taps = std::move(*taps);
        }
        if (options.scenePngEvery > 0 && options.sceneFolder.empty()) {
            throw CLI::ValidationError("--scene-png-every", "the race scene's pictures need --scene-png-dir");
        }
        // Comes after the test for an empty folder name. Missing parent folders are created as
        // well, and a folder that is already there is left as it is.
        if (options.scenePngEvery > 0) std::filesystem::create_directories(options.sceneFolder);
        if (!deepLink.empty()) {
            std::string error;
            // The link is read against the program's share settings, and a refused one leaves
            // options.deepLink empty with the reason in error. Doing this here turns an unusable
            // link into status 2 instead of a problem met at the home screen.
            options.deepLink = pitlune::deeplinks::ParseDeepLinkUrl(deepLink, pitlune::client::ProgramShareSettings(), error);
            if (!options.deepLink) throw CLI::ValidationError("--deep-link", error);
        }
        if (!mock.empty()) {
            // CheckMockFolder answers with the reason for a refusal, so an empty string means the
            // folder can be used. client.mockFolder is set after that, and stays at its initial
            // value when --mock is left out.
            const std::string error = pitlune::CheckMockFolder(mock);
            if (!error.empty()) throw CLI::ValidationError("--mock", error);
            client.mockFolder = mock;
        }
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    client.acceptTerms = terms == "accept";
    options.allowTracking = tracking == "allow";
    // The IsMember check leaves the digits 0 to 3 at this point, so std::stoi cannot fail. With
    // none the field is not touched, and an age gate that does appear then has no answer and ends
    // the boot with status 1.
    if (ageGate != "none") options.ageGroup = std::stoi(ageGate);
    options.basicAgeGate = ageGateScreen == "basic";
    // RunClient returns a result with more than a number in mind, and its exitCode becomes the
    // process's status: 0 or 1 from the run, while 2 has already been returned above for bad
    // arguments.
    return pitlune::client::RunClient(options, std::cout, std::cerr).exitCode;
}

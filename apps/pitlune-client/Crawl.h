#pragma once
// `pitlune-client crawl` and `pitlune-client monkey`: robots that tap through the real program
// from its first screen, on the virtual clock, against the embedded fixture backend (or a
// running one).
//
// The crawl explores breadth first: each state of the open UI (its stack and its tappable
// controls) is reached by a fresh boot that replays the path of taps that found it, then its
// controls are tapped one by one (the phone's back button too) in that boot until one changes
// the state, and the next in a fresh boot again. A control with a long-press handler (a chat
// message's row) is one control more, "<hold PATH>": pressed and held past its hold time, and
// judged as a tap is. Every boot runs in a child process, so a tap
// that kills the program is a finding, not the crawl's end. It prints each screen, overlay and
// popup reached with its path, and ends with the set reached and the dead ends (see
// CrawlPlan.h).
//
// The monkey boots once and taps N controls chosen at random (seeded), printing the screens
// visited and every error line; it stops early once three taps in a row found the program busy
// to the end of their budgets (stuck).
//
// Also here: the --input runs' play (each tap, then the stack and the tappable controls).

#include "boot/ClientComposition.h"
#include "boot/HeadlessClientScene.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pitlune::client {

struct CrawlOptions {
    std::string backend = "fixture";  // or a URL ending in "/"
    int maxTaps = 1500;  // the names of testing/crawl/expected.txt are reached within it (a race's flow, the race weekend's, the clubs screen's and a driver's upgrade from the drivers tab's full list among them)
    int depth = 3;
    int novelDepth = 10;  // a path that showed a screen, overlay or popup first may go this deep
    uint32_t seed = 1;  // the order the controls of each state are tried in (0: tree order)
    double tapSeconds = 20.0;  // the frame budget of one tap, in game seconds, until the UI rests
    double childSeconds = 300.0;  // the wall-clock limit of one boot and its taps
    int jobs = 4;  // queued states probed side by side (each by boots of its own, one after another)
    std::string pngDir;
    std::string expectedFile;  // names that must be reached; empty: none
    std::string knownFile;  // dead ends tolerated; empty: none
    bool verbose = false;  // the boots' own lines to stderr
    // The embedded backend's consent region answer (ProgramOptions::regionFile; empty: the
    // default region) and the gate such a region shows; the crawl then starts at the age gate.
    std::string regionFile;
    bool basicAgeGate = false;
    // The names of `expectedFile` this crawl must reach: those with this tag (empty: untagged).
    std::string expectedTag;
    // The embedded backend's world with its season at this stage (ProgramOptions::worldSeasonStage).
    std::optional<int32_t> seasonStage;
    // With --backend fixture: the embedded backend's coherent world with its pit pass open.
    bool pitPassOpen = false;
    // With --backend fixture: the embedded backend's coherent world with its sprint open.
    bool sprintOpen = false;
    // With --backend fixture: the coherent world whose player holds a maxed card to trade.
    bool tradingOpen = false;
    // With --backend fixture: the coherent world with its spin game on.
    bool spinOpen = false;
    // Taps made after the boot, before the crawl starts: its first state is where they end (a
    // flow's screen deep in the game), every path it prints follows them.
    std::vector<std::string> startTaps;
    // With --backend fixture: the coherent world whose player is a captain of his club.
    bool clubsOpen = false;
    // With --backend fixture: the coherent world with its legendary drivers open (one to acquire).
    bool legendsOpen = false;
    // Debug panel chains (builds with the debug tools), each tapped in a boot of its own: a
    // section's title, then the captions pressed on its page in turn, joined by " > " (a caption
    // ending in "?" is pressed only when the page draws it). The UI the chain leaves open over
    // the game counts as reached.
    std::vector<std::string> debugTaps;
    // With --backend fixture: the coherent world whose club league's last exhibition has ended,
    // its result unclaimed.
    bool clubLeagueEnded = false;
    // With --backend fixture: the coherent world whose player never accepted the club chat's rules.
    bool chatRulesUnaccepted = false;
    // With --backend fixture: the coherent world whose store also sells double flags for a minute.
    bool shortPowerUp = false;
    // With --backend fixture: the coherent world whose player's race weekend round ended unreported.
    bool roundEnded = false;
    // With --backend fixture: the coherent world whose player is the president of his club.
    bool clubPresident = false;
    // With --backend fixture: the coherent world whose clubmate scores once the player first
    // leaves the clubs screen.
    bool clubActivity = false;
    // With --backend fixture: the trading world whose player is one coin short of a trade.
    bool tradingShortOfCoins = false;
    // With --backend fixture: the trading world whose trade locks the next for a minute only.
    bool tradingMinuteLock = false;
    // With --backend fixture: the spin game's world with the player's spins spent.
    bool spinSpent = false;
    // With --backend fixture: the legendary drivers' world with three wins still needed to race them.
    bool legendsLocked = false;
    // With --backend fixture: the legendary drivers' world with one race still needed to race
    // them, every race counting.
    bool legendsLastRace = false;
    // With --backend fixture: the coherent world whose race weekend's tiers carry loadout challenges.
    bool loadoutChallenges = false;
    // With --backend fixture: the pit pass's world whose pass ends a minute after the world's
    // moment, or whose pass has every milestone reached and its bonus bank full.
    bool pitPassEnding = false;
    bool pitPassFull = false;
};

struct MonkeyOptions {
    std::string backend = "fixture";
    int taps = 100;
    uint32_t seed = 1;
    double tapSeconds = 20.0;
    double childSeconds = 600.0;
    std::string knownFile;  // error lines tolerated (KIND | * | DETAIL); empty: none
    bool verbose = false;
};

// Exit status: 0 with no dead end (none beyond the known ones, every expected name reached), 1
// naming them.
int RunCrawl(const CrawlOptions& options, std::ostream& out, std::ostream& err);
// Exit status: 0 when clean (no crash, no wait past its limit, no error line beyond the known
// ones), 1 otherwise.
int RunMonkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err);

// The --input play: each tap as HeadlessClientScene::PlayTaps plays it, then, once the UI
// rests, "stack: ..." and one "tappable: PATH" per control; at the end the picture of the
// screen the taps ended on to `pngAfter` (none when empty).
ClientPlay PlayInputTaps(kiln::HeadlessHost& host, const std::vector<HeadlessTap>& taps, double framesPerSecond,
                         double waitSeconds, const std::string& pngAfter, std::ostream& out);

}  // namespace pitlune::client

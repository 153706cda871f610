#pragma once
// The crawler's bookkeeping, apart from the game: which states of the open UI were seen and by
// which path of taps, which are still to explore (breadth first, bounded in depth and taps),
// and what a tap's observation says about it (a dead end, or a way somewhere). The crawl
// (Crawl.cpp) boots the program, replays a path and taps; this file decides.

#include <algorithm>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pitlune::client::crawl {

// A path of taps from the first screen: control paths, in order.
using TapChain = std::vector<std::string>;
// "HomeScreen/RaceButton ; GameModeScreen/Back" ("(first screen)" for none).
std::string ChainLine(const TapChain& chain);

// What one tap did, as the program saw it.
struct Observation {
    std::string stackBefore;  // the open UI's line before the tap (tappaths::OpenUi::Line)
    std::string stackAfter;
    std::vector<std::string> controlsBefore;  // the tappable controls before and after
    std::vector<std::string> controlsAfter;
    bool visibleChange = false;  // the visible signature changed
    std::vector<std::string> errorLines;  // the engine log's errors during the tap and its wait
    std::vector<std::string> exceptionLines;  // the engine log's exceptions, or one escaping the frames
    std::vector<std::string> unreadPayloads;  // roots opened by the tap with a payload they do not read
    bool settled = true;  // the open UI came to rest within the tap's frame budget
    std::string unrested;  // else what kept it busy at the end (exchanges in flight, changes)
    std::string tapFailure;  // the tap could not land (its control gone or covered)
    std::string crash;  // the program died during the tap (the signal)
};

enum class DeadEndKind { NoChange, NoTemplate, UnreadPayload, ErrorLine, Exception, WaitPastLimit, TapFailed, Crash };
const char* DeadEndKindName(DeadEndKind kind);

struct DeadEnd {
    DeadEndKind kind = DeadEndKind::NoChange;
    std::string chain;  // ChainLine of the taps, the failing one last
    std::string detail;
    // "KIND | CHAIN | DETAIL": the line printed and the line a known-dead-ends file holds.
    std::string Line() const;
};

// The dead ends one tap is: one per distinct error, exception and unread payload line (the
// error lines that tell of a missing template as NoTemplate rather than ErrorLine), and
// NoChange for a tap that landed, rested and changed nothing visible.
std::vector<DeadEnd> Classify(const TapChain& chain, const Observation& observation);
// Whether the tap led elsewhere: another open UI or another set of tappable controls.
bool ChangedState(const Observation& observation);

// The state of the open UI a crawl tells apart: its stack line and its tappable controls.
std::string StateKey(const std::string& stackLine, const std::vector<std::string>& controls);

// The breadth-first frontier of a crawl: paths still to explore, each state once, no path
// longer than the depth.
class Frontier {
public:
    // A path that showed a name first may go on to `novelDepth` taps (a flow whose screens each
    // follow the last, as a race's do); none: to the depth like the others. The depth counts the
    // taps since the path last showed a name first (from the first screen at the start), so the
    // controls of a screen first shown deep in a flow (its tabs, a panel's buttons) are explored
    // as those of the first screen are, within the novel depth.
    explicit Frontier(std::size_t maxDepth, std::size_t novelDepth = 0)
        : m_maxDepth(maxDepth), m_novelDepth(std::max(maxDepth, novelDepth)) {}
    // Records the state a path reached; queues the path when the state is new and the path may
    // go deeper. Returns whether the state was new. A path that showed a name first (a screen,
    // overlay or popup not reached before) is explored before the others, each kind breadth
    // first: the tap budget goes to new screens' controls before the known screens' variants.
    // A path's last tap follows a path queued before it (or the first screen's empty path).
    bool Reached(const TapChain& chain, const std::string& stateKey, bool showedNewName = false);
    std::optional<TapChain> Next();
    std::size_t Pending() const { return m_novel.size() + m_queue.size(); }
    std::size_t States() const { return m_seen.size(); }

private:
    std::size_t m_maxDepth;
    std::size_t m_novelDepth;
    std::set<std::string> m_seen;
    std::map<TapChain, std::size_t> m_sinceNewName;  // each queued path's taps since it last showed a name first
    std::deque<TapChain> m_novel;
    std::deque<TapChain> m_queue;
};

// The names of screens, overlays and popups reached, each with the first path that reached it,
// in the order first reached.
class ReachedNames {
public:
    // Returns the names new to the set.
    std::vector<std::string> Add(const std::vector<std::string>& names, const TapChain& chain);
    bool Has(const std::string& name) const { return m_first.count(name) != 0; }
    const std::vector<std::pair<std::string, std::string>>& InOrder() const { return m_order; }

private:
    std::map<std::string, std::string> m_first;
    std::vector<std::pair<std::string, std::string>> m_order;
};

// A list of known dead ends (or known error lines): per line "KIND | CHAIN | DETAIL" where
// CHAIN "*" stands for any path, "*END" for any path ending in END ("*/InboxButton"), and DETAIL is a beginning the dead end's detail must have
// (empty: any); the reason follows " # ", and a line starting with '#' is a comment. Returns nullopt and the line's error when a
// line does not read.
struct KnownEntry {
    std::string kind;
    std::string chain;
    std::string detailPrefix;
    int line = 0;
};
std::optional<std::vector<KnownEntry>> ReadKnownList(const std::string& text, std::string& error);
bool IsKnown(const std::vector<KnownEntry>& known, const DeadEnd& deadEnd);
// The names a crawl must reach: one per line, '#' comments.
// The names of one crawl: a name may carry a tag ("AgeGateScreen @age-gate"), the crawl run with
// that tag (its region); untagged names are the default crawl's (an empty tag).
std::vector<std::string> ReadExpectedNames(const std::string& text, const std::string& tag = {});

}  // namespace pitlune::client::crawl

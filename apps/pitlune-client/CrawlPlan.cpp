/*
 * Turns what a crawl observed into decisions. Classify makes dead ends out of one tap's
 * observation, Frontier queues paths through Reached and hands them back through Next, and
 * ReachedNames keeps the first path to each name. The two readers parse list text that is passed
 * in as a string, one into the entries IsKnown matches dead ends against, the other into expected
 * names. A path's ChainLine text is what dead ends carry, what ReachedNames stores and what known
 * entries are compared with, so a change to its separator changes which entries match.
 */
#include "apps/pitlune-client/CrawlPlan.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace pitlune::client::crawl {

namespace {

// Blank text needs the early return, since substr at npos would throw. '\r' is cut because getline
// strips only the '\n' of a CRLF ending.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The screen manager's line for a name it has no template for ("no template for popup X ..."),
// logged on the name's first request in a run.
bool TellsOfMissingTemplate(const std::string& line) { return line.find("no template for ") != std::string::npos; }

}  // namespace

std::string ChainLine(const TapChain& chain) {
    if (chain.empty()) return "(first screen)";
    std::string line;
    for (const std::string& tap : chain) line += (line.empty() ? "" : " ; ") + tap;
    return line;
}

// These names are also the kinds ReadKnownList accepts and IsKnown compares, so renaming one
// invalidates the list lines that use it. A new enumerator needs a case here and a place in
// ReadKnownList's loop.
const char* DeadEndKindName(DeadEndKind kind) {
    switch (kind) {
        case DeadEndKind::NoChange: return "no-change";
        case DeadEndKind::NoTemplate: return "no-template";
        case DeadEndKind::UnreadPayload: return "unread-payload";
        case DeadEndKind::ErrorLine: return "error";
        case DeadEndKind::Exception: return "exception";
        case DeadEndKind::WaitPastLimit: return "wait-past-limit";
        case DeadEndKind::TapFailed: return "tap-failed";
        case DeadEndKind::Crash: return "crash";
    }
    return "?";
}

std::string DeadEnd::Line() const { return std::string(DeadEndKindName(kind)) + " | " + chain + " | " + detail; }

// Controls are compared in order, so the same controls listed differently count as a change.
// visibleChange is left out here; Classify weighs it separately.
bool ChangedState(const Observation& observation) {
    return observation.stackAfter != observation.stackBefore || observation.controlsAfter != observation.controlsBefore;
}

// One observation can yield several dead ends of different kinds, while NoChange is added only
// when there was no crash, failed tap or unfinished wait.
std::vector<DeadEnd> Classify(const TapChain& chain, const Observation& observation) {
    std::vector<DeadEnd> ends;
    const std::string line = ChainLine(chain);
    const auto add = [&](DeadEndKind kind, std::string detail) { ends.push_back({kind, line, std::move(detail)}); };
    if (!observation.crash.empty()) add(DeadEndKind::Crash, observation.crash);
    if (!observation.tapFailure.empty()) add(DeadEndKind::TapFailed, observation.tapFailure);
    // One dead end per distinct line, so that a known list names each on its own.
    const auto addEach = [&](DeadEndKind kind, const std::vector<std::string>& lines, bool (*take)(const std::string&)) {
        // Made anew for each call, so repeats are dropped within one kind and first-seen order
        // stays: lines A, B, A give two dead ends.
        std::set<std::string> seen;
        for (const std::string& text : lines)
            if (take(text) && seen.insert(text).second) add(kind, text);
    };
    addEach(DeadEndKind::NoTemplate, observation.errorLines, [](const std::string& text) { return TellsOfMissingTemplate(text); });
    addEach(DeadEndKind::UnreadPayload, observation.unreadPayloads, [](const std::string&) { return true; });
    // Second pass over errorLines with the opposite test, so each error line lands in exactly one
    // of NoTemplate and ErrorLine.
    addEach(DeadEndKind::ErrorLine, observation.errorLines, [](const std::string& text) { return !TellsOfMissingTemplate(text); });
    addEach(DeadEndKind::Exception, observation.exceptionLines, [](const std::string&) { return true; });
    if (!observation.settled) add(DeadEndKind::WaitPastLimit, "the open UI did not come to rest at " + observation.stackAfter +
                                                             (observation.unrested.empty() ? "" : ": " + observation.unrested));
    // A tap that landed, rested and changed nothing the player sees (whatever the log said
    // meanwhile: the game's own background lines come and go between runs).
    if (observation.crash.empty() && observation.tapFailure.empty() && observation.settled && !ChangedState(observation) &&
        !observation.visibleChange)
        add(DeadEndKind::NoChange, "still " + observation.stackAfter);
    return ends;
}

std::string StateKey(const std::string& stackLine, const std::vector<std::string>& controls) {
    std::string key = stackLine;
    for (const std::string& control : controls) key += "\n" + control;
    return key;
}

// The state is recorded before the depth is checked, so a state first reached too deep to queue
// still counts as seen, and a later path to it is not queued either.
bool Frontier::Reached(const TapChain& chain, const std::string& stateKey, bool showedNewName) {
    if (!m_seen.insert(stateKey).second) return false;
    // Counted from the nearest path queued before (the taps a crawl made again on a pager are
    // on its way), the first screen's at the start.
    std::size_t sinceNewName = 0;
    // Walks back one tap at a time to the nearest queued prefix and adds the taps since. With a
    // prefix of 4 taps recorded at 0, a path of 6 taps gets 0 + 2 = 2; without any queued prefix
    // the whole length counts.
    if (!showedNewName) {
        TapChain before = chain;
        sinceNewName = chain.size();
        while (!before.empty()) {
            before.pop_back();
            if (const auto found = m_sinceNewName.find(before); found != m_sinceNewName.end()) {
                sinceNewName = found->second + (chain.size() - before.size());
                break;
            }
        }
    }
    // A new name lifts the m_maxDepth test but not m_novelDepth. Both tests are strict because
    // exploring a queued path adds a tap: with a novel depth of 10, a path of 9 taps is queued and
    // one of 10 is not.
    if (chain.size() < m_novelDepth && (showedNewName || sinceNewName < m_maxDepth)) {
        m_sinceNewName[chain] = showedNewName ? 0 : sinceNewName;
        (showedNewName ? m_novel : m_queue).push_back(chain);
    }
    return true;
}

// Novel paths go first for as long as there are any. The popped path keeps its m_sinceNewName
// entry, which Reached needs when longer paths built on it arrive.
std::optional<TapChain> Frontier::Next() {
    std::deque<TapChain>& from = m_novel.empty() ? m_queue : m_novel;
    if (from.empty()) return std::nullopt;
    TapChain chain = std::move(from.front());
    from.pop_front();
    return chain;
}

// m_first answers lookups and m_order keeps the sequence, so both are written together. A name
// repeated within `names` is skipped the second time.
std::vector<std::string> ReachedNames::Add(const std::vector<std::string>& names, const TapChain& chain) {
    std::vector<std::string> added;
    for (const std::string& name : names) {
        if (m_first.count(name) != 0) continue;
        m_first[name] = ChainLine(chain);
        m_order.emplace_back(name, ChainLine(chain));
        added.push_back(name);
    }
    return added;
}

// The first bad line rejects the whole list; `error` is written only then. Skipped lines still
// advance the number, so it matches the file.
std::optional<std::vector<KnownEntry>> ReadKnownList(const std::string& text, std::string& error) {
    std::vector<KnownEntry> entries;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // A reason follows " # " (a path's "Name#k" has no blank before its '#').
        if (Trimmed(line).rfind('#', 0) == 0) continue;
        line = Trimmed(line.substr(0, line.find(" # ")));
        if (line.empty()) continue;
        std::vector<std::string> fields;
        const auto first = line.find('|');
        // Only the first two bars split, so DETAIL may hold bars itself: "error | * | a | b" has
        // the detail "a | b".
        const auto second = first == std::string::npos ? std::string::npos : line.find('|', first + 1);
        if (second != std::string::npos)
            fields = {Trimmed(line.substr(0, first)), Trimmed(line.substr(first + 1, second - first - 1)), Trimmed(line.substr(second + 1))};
        // DETAIL may be empty, CHAIN may not: IsKnown calls front() on it.
        if (fields.size() != 3 || fields[0].empty() || fields[1].empty()) {
            error = "line " + std::to_string(number) + ": expected KIND | CHAIN | DETAIL";
            return std::nullopt;
        }
        bool kindKnown = false;
        for (DeadEndKind kind : {DeadEndKind::NoChange, DeadEndKind::NoTemplate, DeadEndKind::UnreadPayload, DeadEndKind::ErrorLine,
                                 DeadEndKind::Exception, DeadEndKind::WaitPastLimit, DeadEndKind::TapFailed, DeadEndKind::Crash})
            kindKnown = kindKnown || fields[0] == DeadEndKindName(kind);
        if (!kindKnown) {
            error = "line " + std::to_string(number) + ": no such kind of dead end: " + fields[0];
            return std::nullopt;
        }
        entries.push_back({fields[0], fields[1], fields[2], number});
    }
    return entries;
}

bool IsKnown(const std::vector<KnownEntry>& known, const DeadEnd& deadEnd) {
    return std::any_of(known.begin(), known.end(), [&](const KnownEntry& entry) {
        const bool chainMatches =
            entry.chain == deadEnd.chain || entry.chain == "*" ||
            (entry.chain.front() == '*' && deadEnd.chain.size() >= entry.chain.size() - 1 &&
             deadEnd.chain.compare(deadEnd.chain.size() - (entry.chain.size() - 1), std::string::npos, entry.chain, 1) == 0);
        // rfind from position 0 tests for a beginning only, and an empty prefix matches every
        // detail.
        return entry.kind == DeadEndKindName(deadEnd.kind) && chainMatches &&
               deadEnd.detail.rfind(entry.detailPrefix, 0) == 0;
    });
}

std::vector<std::string> ReadExpectedNames(const std::string& text, const std::string& tag) {
    std::vector<std::string> names;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Here any '#' starts a comment, with or without blanks around it, unlike in the known
        // list.
        line = Trimmed(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        const auto at = line.find('@');
        const std::string lineTag = at == std::string::npos ? std::string() : Trimmed(line.substr(at + 1));
        // Tags must be equal, so a tagged crawl does not get the untagged names. Without an '@',
        // `at` is npos and substr keeps the whole line.
        if (lineTag == tag) names.push_back(Trimmed(line.substr(0, at)));
    }
    return names;
}

}  // namespace pitlune::client::crawl

/*
 * Keeps the boards' scores in memory, ordered best first, and moves them between the preferences
 * store, the graph service and the games services. A reported score is stored, inserted into its
 * board and then posted; a request first syncs the stored scores and then merges the graph's reply
 * into the one board that has Facebook. Each board holds its scores twice, as an ordered list that
 * owns them and as plain pointers grouped by user, and Take and Place keep the two in step. A
 * board must be added before anything can be reported to it. Graph callbacks hold a weak reference
 * to m_life and do nothing once it has expired.
 */
#include "platform/social/signin/SocialLeaderboards.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace pitlune::QuarnSocial {
namespace {

constexpr ESocialProvider Or(ESocialProvider a, ESocialProvider b) {
    return static_cast<ESocialProvider>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr ESocialProvider And(ESocialProvider a, ESocialProvider b) {
    return static_cast<ESocialProvider>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr ESocialProvider Without(ESocialProvider a, ESocialProvider b) {
    return static_cast<ESocialProvider>(static_cast<int32_t>(a) & ~static_cast<int32_t>(b));
}
// Has needs every bit of the second argument to be present, while Shares is content with a single
// common bit.
constexpr bool Has(ESocialProvider set, ESocialProvider one) { return And(set, one) == one; }
constexpr bool Shares(ESocialProvider a, ESocialProvider b) { return And(a, b) != ESocialProvider::k_eNone; }

constexpr ESocialProvider k_fb = ESocialProvider::k_eFacebook;
constexpr ESocialProvider k_gp = ESocialProvider::k_eGooglePlayGameServices;

// The whole text must be one number that fits: "12a", " 12", an empty text and an overflowing
// value all give none. Day entries are forgotten by storing an empty text, which relies on this.
std::optional<int64_t> ParseInt64(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

bool IsWindowed(const SocialLeaderboard& board) { return board.timeScope != ELeaderboardTimeScope::k_eAllTime; }

}  // namespace

SocialLeaderboards::SocialLeaderboards(LeaderboardServices services) : m_services(std::move(services)) {}

void SocialLeaderboards::Log(const std::string& line) const {
    if (m_services.log) m_services.log(line);
}

// Narrows a request to the providers that are active now; without the callback nothing is active.
// Applying it twice does no harm, which is why PostScore can narrow a set its callers have already
// narrowed.
ESocialProvider SocialLeaderboards::Active(ESocialProvider providers) const {
    return m_services.activeProviders ? And(providers, m_services.activeProviders()) : ESocialProvider::k_eNone;
}

SocialLeaderboards::Board* SocialLeaderboards::FindBoard(const std::string& name) {
    auto found = m_boards.find(name);
    return found == m_boards.end() ? nullptr : &found->second;
}
const SocialLeaderboards::Board* SocialLeaderboards::FindBoard(const std::string& name) const {
    auto found = m_boards.find(name);
    return found == m_boards.end() ? nullptr : &found->second;
}
const SocialLeaderboard* SocialLeaderboards::Find(const std::string& name) const {
    const Board* board = FindBoard(name);
    return board ? &board->board : nullptr;
}

// None means the key is absent or its text is not a number. Callers also treat a stored -1 as no
// score, since RetrieveLocalTimeScopeScore writes that for a window without one.
std::optional<int64_t> SocialLeaderboards::Stored(const std::string& key) const {
    if (!m_services.prefs || !m_services.prefs->HasKey(key)) return std::nullopt;
    return ParseInt64(m_services.prefs->GetString(key, ""));
}

bool SocialLeaderboards::AddLeaderboard(const std::string& name, ELeaderboardUserScope userScope, ELeaderboardTimeScope timeScope,
                                        int32_t from, int32_t to, EScoreFormatType format, EScoreSortOrder order,
                                        ESocialProvider providers) {
    if (name.empty()) {
        if (m_services.logWarning) m_services.logWarning("QuarnSocial.AddLeaderboard: leaderboard has a null or empty name!");
        return false;
    }
    const ESocialProvider wanted = Active(providers);
    Board* existing = FindBoard(name);
    if (existing != nullptr) {
        // Adding a known name again only widens its providers; its scopes, range, format and order
        // stay as first given.
        existing->board.providers = Or(existing->board.providers, wanted);
    } else {
        Board& made = m_boards[name];
        made.board.providers = wanted;
        made.board.userScope = userScope;
        made.board.timeScope = timeScope;
        made.board.from = from;
        made.board.to = to;
        made.board.format = format;
        made.board.order = order;
        m_names.push_back(name);
        // Brings the player's stored score into the new list. With no provider given, nothing is
        // posted. The board's order and format must be set before this, because inserting compares
        // values.
        SyncScore(name, ESocialProvider::k_eNone);
        existing = &made;
    }
    if (Has(wanted, k_fb)) {
        // At most one board may keep Facebook, since ApplyScoresReply has a single board to put
        // the graph's scores into. The board being added gives way and the earlier one keeps its
        // provider.
        for (const auto& [other, board] : m_boards) {
            if (other != name && Has(board.board.providers, k_fb)) {
                Log("QuarnSocial[Facebook]: ERROR attempting to add more than one Facebook leaderboard. Facebook only supports one "
                    "leaderboard. Disabling Facebook support for: " +
                    name);
                existing->board.providers = Without(existing->board.providers, k_fb);
                break;
            }
        }
    }
    if (Has(wanted, k_gp) && m_services.gamesLeaderboardIds.count(name) == 0) {
        Log("QuarnSocial[GPGS]: WARNING Disabling GPGS support on leaderboard " + name +
            " because it is not in the games-services leaderboard id list.");
        existing->board.providers = Without(existing->board.providers, k_gp);
    }
    if (m_services.logging) Log("QuarnSocial[Leaderboards]: Added leaderboard '" + name + "'.");
    // A board that lost its providers above still exists and keeps local scores, so the answer is
    // true.
    return true;
}

// Removes a score from both the list and the user index. Its value and user must still be those it
// was placed with, because both lookups go by them. The caller must hold its own shared pointer,
// not a reference into the list: the erase would destroy that reference while it is still needed
// below.
void SocialLeaderboards::Take(Board& board, const std::shared_ptr<SocialScore>& score) {
    auto& list = board.board.scores;
    // The score's place: among the scores of its value.
    auto first = std::partition_point(list.begin(), list.end(), [&](const auto& s) { return board.board.Beats(s->value, score->value); });
    // Equal values stand next to each other, so only that run is searched, and the score is
    // recognised by identity because several users can share a value.
    for (auto at = first; at != list.end() && (*at)->value == score->value; ++at) {
        if (*at == score) {
            list.erase(at);
            break;
        }
    }
    auto& mine = board.byUser[score->quarnUserId];
    // The index holds plain pointers, so an entry left behind would dangle once the last owner
    // lets go of the score. A user without scores loses the whole entry.
    std::erase(mine, score.get());
    if (mine.empty()) board.byUser.erase(score->quarnUserId);
}

// Newcomers go behind equal scores, so whoever reached a value first stays ahead. Where higher
// wins, placing 80 into 90, 80, 80, 70 puts it just before 70. The list must already be in order,
// as partition_point relies on it.
void SocialLeaderboards::Place(Board& board, const std::shared_ptr<SocialScore>& score) {
    auto& list = board.board.scores;
    // After every score at least as good: before the first the new value beats.
    auto at = std::partition_point(list.begin(), list.end(), [&](const auto& s) { return !board.board.Beats(score->value, s->value); });
    list.insert(at, score);
    board.byUser[score->quarnUserId].push_back(score.get());
}

// Returns the score that stands for the user afterwards, which need not carry the given value:
// with keepOnlyUsersBestScore an existing score that is as good or better is returned unchanged.
// Null means only that the board is unknown. A caller that wants to attach data to its own value
// must compare first, as MergeUserScores does.
std::shared_ptr<SocialScore> SocialLeaderboards::InsertScore(const std::string& name, int64_t value, int32_t quarnUserId,
                                                             bool keepOnlyUsersBestScore) {
    Board* board = FindBoard(name);
    if (board == nullptr) return nullptr;
    auto& list = board->board.scores;
    std::shared_ptr<SocialScore> score;
    auto mine = board->byUser.find(quarnUserId);
    if (keepOnlyUsersBestScore && mine != board->byUser.end() && !mine->second.empty()) {
        SocialScore* best = mine->second.front();
        for (SocialScore* s : mine->second)
            if (board->board.Beats(s->value, best->value)) best = s;
        // The user's best as the list holds it.
        auto first = std::partition_point(list.begin(), list.end(), [&](const auto& s) { return board->board.Beats(s->value, best->value); });
        // The index gives only a plain pointer, so the owning pointer is looked up in the list
        // among the scores of the same value.
        for (auto at = first; at != list.end() && (*at)->value == best->value; ++at)
            if (at->get() == best) score = *at;
        if (score && !board->board.Beats(value, score->value)) return score;
        if (score) {
            // The old object is reused for the new value. It has to leave the list before its
            // value changes, otherwise Take would search in the wrong place and the list would be
            // out of order.
            Take(*board, score);
            // The providers and the graph record belonged to the old value, so they are dropped
            // with it.
            score->providers = ESocialProvider::k_eNone;
            score->fbRecords.reset();
        }
    }
    // The same value by the same user already stands: that one is kept.
    mine = board->byUser.find(quarnUserId);
    // The user is looked up afresh because Take may have erased the entry that the earlier
    // iterator pointed to.
    if (mine != board->byUser.end()) {
        for (SocialScore* s : mine->second) {
            if (s->value != value) continue;
            auto first = std::partition_point(list.begin(), list.end(), [&](const auto& e) { return board->board.Beats(e->value, value); });
            for (auto at = first; at != list.end() && (*at)->value == value; ++at)
                if (at->get() == s) return *at;
        }
    }
    if (!score) score = std::make_shared<SocialScore>();
    score->value = value;
    score->quarnUserId = quarnUserId;
    Place(*board, score);
    if (m_services.logging) {
        Log("QuarnSocial[Leaderboards]: Inserting score " + std::to_string(value) + " by user " +
            (m_services.userName ? m_services.userName(quarnUserId) : std::string()));
    }
    return score;
}

std::shared_ptr<SocialScore> SocialLeaderboards::RemoveScore(const std::string& name, int32_t quarnUserId) {
    Board* board = FindBoard(name);
    if (board == nullptr) return nullptr;
    for (const auto& s : board->board.scores) {
        if (s->quarnUserId != quarnUserId) continue;
        // A copy of the pointer, not a reference: it keeps the score alive through Take and for
        // the caller. The loop must not go on after the erase, and the return below sees to that.
        std::shared_ptr<SocialScore> score = s;
        Take(*board, score);
        score->providers = ESocialProvider::k_eNone;
        score->fbRecords.reset();
        return score;
    }
    return nullptr;
}

void SocialLeaderboards::RemoveScores(int32_t quarnUserId) {
    for (const std::string& name : m_names) RemoveScore(name, quarnUserId);
}

// Strips the given providers from the scores and removes those left with none, except the player's
// own. Scores that never had one of these providers are passed over, so purely local ones stay.
// Listeners are told at the end even if nothing changed.
void SocialLeaderboards::RemoveScores(ESocialProvider providers) {
    const ESocialProvider wanted = Active(providers);
    const int32_t player = m_services.playerUserId ? m_services.playerUserId() : -1;
    for (auto& [name, entry] : m_boards) {
        SocialLeaderboard& board = entry.board;
        if (!Shares(board.providers, wanted)) continue;
        // Collected first and removed after the loop, because Take erases from the list being
        // walked.
        std::vector<std::shared_ptr<SocialScore>> gone;
        for (const auto& score : board.scores) {
            if (!Shares(score->providers, wanted)) continue;
            if (Has(wanted, k_fb) && Has(score->providers, k_fb)) {
                score->fbRecords.reset();
                score->providers = Without(score->providers, k_fb);
            }
            if (Has(wanted, k_gp)) score->providers = Without(score->providers, k_gp);
            if (score->providers == ESocialProvider::k_eNone && score->quarnUserId != player) gone.push_back(score);
        }
        for (const auto& score : gone) Take(entry, score);
        if (Has(wanted, k_fb) && Has(board.providers, k_fb)) board.fbLeaderboard.reset();
    }
    NewLeaderboardData.Invoke(wanted);
}

// Keeps one best value per day under the name and day number: board "Race" on day 1000 uses
// "Race_1000". RetrieveLocalTimeScopeScore later builds the window's best from these entries.
void SocialLeaderboards::StoreDayScore(const std::string& name, const SocialLeaderboard& board, int64_t score) {
    const std::string key = name + "_" + std::to_string(m_services.dayNumber());
    const auto stored = Stored(key);
    if (!stored || *stored == -1 || board.Beats(score, *stored)) m_services.prefs->SetString(key, std::to_string(score));
}

void SocialLeaderboards::ReportScore(const std::string& name, int64_t score, ESocialProvider providers) {
    Board* entry = FindBoard(name);
    if (entry == nullptr) {
        Log("QuarnSocial[Leaderboards] - Leaderboard '" + name + "' not found!");
        return;
    }
    if (HasLeaderboardExpired(name)) {
        Log("QuarnSocial[Leaderboards] - Leaderboard '" + name + "' has expired!");
        return;
    }
    const SocialLeaderboard& board = entry->board;
    // The day's score is stored even if it does not beat the window's best, because it can become
    // the best later. On a weekly board where higher wins, with 90 on day 1000 and 60 on day 1005,
    // the window of day 1007 starts at day 1001 and its best is 60.
    if (Has(board.providers, k_fb) && IsWindowed(board)) StoreDayScore(name, board, score);
    const auto best = Stored(name);
    if (best && *best != -1 && !board.Beats(score, *best)) return;
    // Stored before it is posted, so a failed post loses nothing: SyncScore reads this value and
    // posts it again on a later request.
    m_services.prefs->SetString(name, std::to_string(score));
    InsertScore(name, score, m_services.playerUserId(), true);
    PostScore(name, score, Active(providers));
    if (m_services.logging) Log("QuarnSocial[Leaderboards]: ReportScore - " + std::to_string(score));
}

// For a windowed board, rebuilds the best from the day entries and overwrites the value stored
// under the plain name, with -1 if no day in the window has a score. An all-time board's stored
// value is only read.
int64_t SocialLeaderboards::RetrieveLocalTimeScopeScore(const std::string& name) {
    const Board* entry = FindBoard(name);
    if (entry == nullptr) return -1;
    const SocialLeaderboard& board = entry->board;
    if (!IsWindowed(board)) return Stored(name).value_or(-1);
    const int64_t today = m_services.dayNumber();
    int64_t best = -1;
    const int64_t days = board.timeScope == ELeaderboardTimeScope::k_eToday ? 1 : 7;
    for (int64_t back = 0; back < days; ++back) {
        const auto value = Stored(name + "_" + std::to_string(today - back));
        if (!value || *value == -1) continue;
        if (best == -1 || board.Beats(*value, best)) best = *value;
    }
    if (board.timeScope == ELeaderboardTimeScope::k_eWeek) {
        // Days out of every window are forgotten (the store has no removal: emptied).
        for (int64_t back = 7; back <= 364; ++back) {
            const std::string key = name + "_" + std::to_string(today - back);
            if (m_services.prefs->HasKey(key) && !m_services.prefs->GetString(key, "").empty()) m_services.prefs->SetString(key, "");
        }
    }
    m_services.prefs->SetString(name, std::to_string(best));
    Log("QuarnSocial[RetrieveLocalTimeScopeScore]: set " + name +
        (board.timeScope == ELeaderboardTimeScope::k_eToday ? " daily high score to: " : " weekly high score to: ") + std::to_string(best));
    return best;
}

void SocialLeaderboards::SyncScore(const std::string& name, ESocialProvider providers) {
    Board* entry = FindBoard(name);
    if (entry == nullptr || HasLeaderboardExpired(name)) return;
    // The call matters for its side effect too: it refreshes the stored value that is read below.
    // If the window holds no score, the player's entry also leaves the list, and the -1 just
    // stored ends the method.
    if (Has(entry->board.providers, k_fb) && IsWindowed(entry->board) && RetrieveLocalTimeScopeScore(name) == -1) {
        RemoveScore(name, m_services.playerUserId());
    }
    const auto best = Stored(name);
    if (!best || *best == -1) return;
    InsertScore(name, *best, m_services.playerUserId(), true);
    PostScore(name, *best, Active(providers));
}

// Elapsed times are converted to milliseconds: 125 minutes become 7500000, and 366112 hundredths
// become 3661120. Integers and both money formats pass unchanged.
int64_t SocialLeaderboards::GamesServicesValue(int64_t score, EScoreFormatType format) {
    switch (format) {
        case EScoreFormatType::k_eFixedPoint1DP: return score / 10;
        case EScoreFormatType::k_eFixedPoint2DP: return score / 100;
        case EScoreFormatType::k_eFixedPoint3DP: return score / 1000;
        case EScoreFormatType::k_eElapsedTimeMin: return score * 60000;
        case EScoreFormatType::k_eElapsedTimeSec: return score * 1000;
        case EScoreFormatType::k_eElapsedTimeHun: return score * 10;
        default: return score;
    }
}

void SocialLeaderboards::PostScore(const std::string& name, int64_t score, ESocialProvider providers) {
    if (m_services.logging) Log("QuarnSocial[Leaderboards]: posting score " + std::to_string(score) + " to " + name);
    const Board* entry = FindBoard(name);
    if (entry == nullptr) return;
    // A score goes only to providers that are requested, active and still enabled on this board,
    // so one that AddLeaderboard disabled is never posted to.
    const ESocialProvider wanted = And(Active(providers), entry->board.providers);
    if (Has(wanted, k_fb)) {
        const auto id = m_services.playerFacebookId ? m_services.playerFacebookId() : std::nullopt;
        if (id) {
            // The callback may use this directly, because FBPostScore checks m_life before it
            // calls done from a late reply.
            FBPostScore(*id, score, [this](bool ok) { Log(std::string("QuarnSocial[Facebook]: Score post ") + (ok ? "succeeded." : "failed.")); });
        }
    }
    if (Has(wanted, k_gp) && m_services.isLoggedIn && m_services.isLoggedIn(k_gp)) {
        const auto id = m_services.gamesLeaderboardIds.find(name);
        if (id == m_services.gamesLeaderboardIds.end()) {
            Log("QuarnSocial[GPGS] -  Unable to find leaderboard " + name);
            return;
        }
        const int64_t value = GamesServicesValue(score, entry->board.format);
        if (m_services.logging) Log("QuarnSocial[GPGS] - posting converted score " + std::to_string(value) + " to " + id->second);
        if (m_services.reportGamesScore) m_services.reportGamesScore(id->second, value);
    }
}

// Calls done with false at once if there is no user id or graph. Otherwise it posts, after first
// asking for the granted permissions if any are required. If this object goes away meanwhile, done
// is not called at all.
void SocialLeaderboards::FBPostScore(const std::string& userId, int64_t score, std::function<void(bool)> done) {
    Log("QuarnSocial[Facebook]: Posting leaderboard score (" + std::to_string(score) + ")...");
    if (userId.empty() || !m_services.graph) {
        Log("QuarnSocial[Facebook]: FBPostScore requires a valid userID, score not posted.");
        done(false);
        return;
    }
    std::weak_ptr<int> life = m_life;
    // Everything is captured by value, since this may run from the permissions reply, long after
    // the arguments are gone.
    auto post = [this, life, userId, score, done] {
        m_services.graph("POST", EncodePathSegment(userId) + "/scores?score=" + std::to_string(score),
                         [life, done](std::optional<std::string> error, std::string raw) {
                             if (life.expired()) return;
                             if (error || raw.empty()) {
                                 done(false);
                                 return;
                             }
                             // The reply read as a boolean: "true" (any case), or a success object.
                             std::string lower = raw;
                             for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                             const auto parsed = nlohmann::json::parse(raw, nullptr, false);
                             const bool success = parsed.is_object() && parsed.value("success", false);
                             // A bare true parses as a boolean and not as an object, so it is
                             // recognised by its text; the object form needs a true "success"
                             // member.
                             done(lower == "true" || success);
                         });
    };
    if (m_services.publishPermissions.empty()) {
        post();
        return;
    }
    m_services.graph("GET", "/me/permissions", [this, life, post, score, done](std::optional<std::string>, std::string raw) {
        if (life.expired()) return;
        // Starts from all required permissions and strikes out the granted ones. A failed or
        // unreadable reply strikes out none, so it ends as a refusal and the score is not posted.
        std::vector<std::string> pending = m_services.publishPermissions;
        const auto reply = nlohmann::json::parse(raw, nullptr, false);
        if (reply.is_object() && reply.contains("data") && reply["data"].is_array()) {
            for (const auto& entry : reply["data"]) {
                if (!entry.is_object()) continue;
                if (entry.value("status", "") == "granted") std::erase(pending, entry.value("permission", ""));
            }
        }
        if (!pending.empty()) {
            Log("QuarnSocial[Facebook]: publish_actions permission revoked. Unable to post score:" + std::to_string(score));
            done(false);
            return;
        }
        post();
    });
}

void SocialLeaderboards::RequestScores(ESocialProvider providers) {
    if (m_names.empty()) {
        Log("QuarnSocial: No Leaderboards when requesting scores.");
        return;
    }
    const ESocialProvider wanted = Active(providers);
    // Local scores are synced and posted before the graph is asked. This also happens without
    // Facebook, so the games services get their scores from here as well.
    for (const std::string& name : m_names) SyncScore(name, wanted);
    if (!Has(wanted, k_fb) || !m_services.graph) return;
    // The number of scores asked for is the upper index of the Facebook board, or the default if
    // there is none or it has expired.
    int32_t limit = m_services.defaultScoreToIndex;
    for (const auto& [name, entry] : m_boards) {
        if (Has(entry.board.providers, k_fb) && !HasLeaderboardExpired(name)) {
            limit = entry.board.to;
            break;
        }
    }
    Log("QuarnSocial[Facebook]: Requesting leaderboard scores...");
    const std::string fields = m_services.userFields ? m_services.userFields() : std::string("id,name");
    std::weak_ptr<int> life = m_life;
    m_services.graph("GET", m_services.appId + "/scores?limit=" + std::to_string(limit) + "&fields=user.fields(" + fields + "),score,application",
                     [this, life](std::optional<std::string> error, std::string raw) {
                         if (!life.expired()) ApplyScoresReply(std::move(error), raw);
                     });
}

// An error or a reply that is not an object leaves the board as it was and tells no listener. An
// object without a "data" list counts as no scores: the old list is dropped, and the merge still
// runs and raises the event.
void SocialLeaderboards::ApplyScoresReply(std::optional<std::string> error, const std::string& raw) {
    if (error) {
        Log("QuarnSocial[Facebook]: Scores not received, error: " + *error);
        return;
    }
    Board* target = nullptr;
    for (auto& [name, entry] : m_boards)
        if (Has(entry.board.providers, k_fb)) target = &entry;
    if (target == nullptr) {
        Log("QuarnSocial[Facebook]: ERROR: scores received but no Facebook leaderboard exists to put them into.");
        return;
    }
    auto reply = nlohmann::json::parse(raw, nullptr, false);
    if (!reply.is_object()) return;
    auto data = reply.find("data");
    if (data != reply.end() && data->is_array()) {
        Log("QuarnSocial[Facebook]: " + std::to_string(data->size()) + " scores received.");
        // The list is moved into a shared, constant object. Scores merged from an earlier reply
        // keep their own list alive, so replacing it here does not disturb them.
        target->board.fbLeaderboard = std::make_shared<const nlohmann::json>(std::move(*data));
    } else {
        Log("QuarnSocial[Facebook]: No scores received.");
        target->board.fbLeaderboard.reset();
    }
    MergeUserScores(k_fb);
    if (m_services.requestPictures) m_services.requestPictures();
}

// Windowed boards need this because a graph score carries no day. The day a value was first seen
// is stored as value_day, and a score that has not changed for longer than the window is refused.
// The player's own record is always refused on such boards, as the day entries give a better
// answer.
bool SocialLeaderboards::IsOutOfDate(const std::string& name, const SocialLeaderboard& board, const std::string& fbUserId, int64_t value) {
    if (!IsWindowed(board)) return false;
    const auto player = m_services.playerFacebookId ? m_services.playerFacebookId() : std::nullopt;
    if (player && *player == fbUserId) {
        if (m_services.logging) {
            Log("QuarnSocial[Leaderboards]: throwing away local user's score received from Facebook as it doesnt do weekly or daily "
                "leaderboard scores. Using locally cached score instead.");
        }
        return true;
    }
    const std::string key = name + "_" + fbUserId;
    const int64_t today = m_services.dayNumber();
    const std::string stored = m_services.prefs->HasKey(key) ? m_services.prefs->GetString(key, "") : std::string();
    const size_t split = stored.find('_');
    int64_t age = 0;
    // The stored day counts only if the text has exactly one "_" and the same value in front;
    // otherwise the value is new and its age starts at 0 today. An unreadable day also gives age
    // 0.
    if (split != std::string::npos && stored.find('_', split + 1) == std::string::npos &&
        ParseInt64(std::string_view(stored).substr(0, split)) == value) {
        age = today - ParseInt64(std::string_view(stored).substr(split + 1)).value_or(today);
    } else {
        m_services.prefs->SetString(key, std::to_string(value) + "_" + std::to_string(today));
    }
    const int64_t limit = board.timeScope == ELeaderboardTimeScope::k_eWeek ? 7 : 1;
    // With 500 first seen on day 100, a weekly board still takes it on day 107 (age 7) and refuses
    // it on day 108. A daily board takes it up to day 101.
    if (age > limit) {
        if (m_services.logging) {
            Log("QuarnSocial[Leaderboards]: throwing away " + fbUserId + "'s score (" + std::to_string(value) +
                ") received from Facebook as it hasn't changed for " + std::to_string(age) + " days.");
        }
        return true;
    }
    return false;
}

// Inserts the graph records already held by the boards and then raises NewLeaderboardData, whether
// or not anything was added. Records without a user object or a readable integer score are skipped
// one by one, so a bad record does not stop the rest.
void SocialLeaderboards::MergeUserScores(ESocialProvider providers) {
    const ESocialProvider wanted = Active(providers);
    if (Has(wanted, k_fb) && m_services.userOfRecord) {
        for (auto& [name, entry] : m_boards) {
            if (!Has(entry.board.providers, k_fb) || !entry.board.fbLeaderboard) continue;
            // Scores keep their record as a place in this list, which they share.
            const std::shared_ptr<const nlohmann::json> records = entry.board.fbLeaderboard;
            for (size_t index = 0; index < records->size(); ++index) {
                const nlohmann::json& record = (*records)[index];
                if (!record.is_object()) continue;
                const auto user = record.find("user");
                const auto scoreValue = record.find("score");
                if (user == record.end() || !user->is_object() || scoreValue == record.end()) continue;
                const auto value = ReadGraphScore(*scoreValue);
                if (!value) continue;
                const int32_t quarnUserId = m_services.userOfRecord(*user);
                const auto id = user->find("id");
                const std::string fbId = id != user->end() && id->is_string() ? id->get<std::string>() : std::string();
                if (IsOutOfDate(name, entry.board, fbId, *value)) continue;
                auto score = InsertScore(name, *value, quarnUserId, true);
                // InsertScore may hand back a better score that already stood. If the user has 900
                // and the record says 700 where higher wins, the record must not be attached to
                // the 900.
                if (score && score->value == *value) {
                    score->fbRecords = records;
                    score->fbIndex = index;
                    score->providers = Or(score->providers, k_fb);
                }
            }
        }
    }
    NewLeaderboardData.Invoke(wanted);
}

int32_t SocialLeaderboards::GetNumScores(const std::string& name) const {
    const Board* board = FindBoard(name);
    return board ? static_cast<int32_t>(board->board.scores.size()) : 0;
}

int64_t SocialLeaderboards::GetScore(const std::string& name, int32_t index) const {
    const Board* board = FindBoard(name);
    // The negative test comes first, because the cast to size_t would turn a negative index into a
    // huge one.
    if (board == nullptr || index < 0 || static_cast<size_t>(index) >= board->board.scores.size()) return -1;
    return board->board.scores[static_cast<size_t>(index)]->value;
}

std::string SocialLeaderboards::GetFormattedScore(const std::string& name, int32_t index) const {
    const Board* board = FindBoard(name);
    if (board == nullptr || index < 0 || static_cast<size_t>(index) >= board->board.scores.size()) return std::string();
    return FormatScore(board->board.scores[static_cast<size_t>(index)]->value, board->board.format);
}

int32_t SocialLeaderboards::GetScoreUser(const std::string& name, int32_t index) const {
    const Board* board = FindBoard(name);
    if (board == nullptr || index < 0 || static_cast<size_t>(index) >= board->board.scores.size()) return -1;
    return board->board.scores[static_cast<size_t>(index)]->quarnUserId;
}

int32_t SocialLeaderboards::GetUserScoreIndex(const std::string& name, int32_t quarnUserId) const {
    const Board* board = FindBoard(name);
    if (board == nullptr) return -1;
    // The list is ordered best first, so the first match is the user's best score.
    for (size_t i = 0; i < board->board.scores.size(); ++i)
        if (board->board.scores[i]->quarnUserId == quarnUserId) return static_cast<int32_t>(i);
    return -1;
}

int32_t SocialLeaderboards::GetPlayerScoreIndex(const std::string& name) const {
    return m_services.playerUserId ? GetUserScoreIndex(name, m_services.playerUserId()) : -1;
}

void SocialLeaderboards::SetLeaderboardExpiryDate(const std::string& name, int64_t expiresAtSeconds) {
    if (Board* board = FindBoard(name)) board->board.expiresAt = expiresAtSeconds;
}

bool SocialLeaderboards::HasLeaderboardExpired(const std::string& name) const {
    const Board* board = FindBoard(name);
    // A board without an expiry date, an unknown board or a missing clock counts as not expired.
    // The comparison is strict, so a score reported in the very second of expiry is still
    // accepted.
    return board != nullptr && board->board.expiresAt && m_services.nowSeconds && m_services.nowSeconds() > *board->board.expiresAt;
}

void SocialLeaderboards::SetLeaderboardScoreType(const std::string& name, std::string scoreType) {
    if (Board* board = FindBoard(name)) board->board.scoreType = std::move(scoreType);
}

std::optional<std::string> SocialLeaderboards::GetLeaderboardScoreType(const std::string& name) const {
    const Board* board = FindBoard(name);
    return board ? board->board.scoreType : std::nullopt;
}

}  // namespace pitlune::QuarnSocial

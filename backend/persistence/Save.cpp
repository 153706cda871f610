/*
 * Holds the behaviour of the player's save object: its setters change members in memory and most
 * then call SaveNow, which goes to an installed service or, failing that, to the save manager.
 * Race weekend records stay as JSON text and are parsed on each lookup, so helpers find and
 * rewrite single members without a typed record. A server profile passes its account check first
 * and then the series update, which may save and announce a new series. PostLoad applies the
 * stored logging flag and prunes race weekend entries that carry no id.
 */
#include "backend/persistence/Save.h"

#include "backend/persistence/QuarnPlayerPrefs.h"
#include "backend/persistence/SaveManager.h"
#include "base/JsonDocument.h"
#include "base/JsonWriter.h"
#include "engine/Log.h"
#include "foundation/logging/QZLogUtil.h"

#include <algorithm>
#include <utility>

namespace pitlune {
namespace {

// The function-local static is built on first use, so services can be installed or read during
// start-up in any order. Nothing here locks it.
Save::Services& InstalledServices() {
    static Save::Services services;
    return services;
}

// A text member of a kept record, or nothing when the record is null, not an object or
// lacks the member.
template <typename T>
std::optional<T> Member(const base::JsonText& record, std::string_view key, base::JsonKind kind,
                        T (*read)(const base::JsonValue&)) {
    // Null is answered before the parse, so an unset record costs nothing and simply lacks the
    // member.
    if (record.IsNull()) return std::nullopt;
    const auto document = base::JsonDocument::Parse(record.Text(), "record");
    const base::JsonValue root = document.Root();
    if (root.Kind() != base::JsonKind::Object) return std::nullopt;
    for (base::JsonValue member : root) {
        // A member with the right key but another kind is passed over and the search goes on. The
        // document dies on return, so `read` must return a value that owns its data, as TextMember
        // does by copying the string.
        if (member.Key() == key && member.Kind() == kind) return read(member);
    }
    return std::nullopt;
}

std::optional<std::string> TextMember(const base::JsonText& record, std::string_view key) {
    return Member<std::string>(record, key, base::JsonKind::String,
                               [](const base::JsonValue& v) { return std::string(v.String()); });
}

// A boolean member likewise (a member of another kind counts as absent).
std::optional<bool> BoolMember(const base::JsonText& record, std::string_view key) {
    return Member<bool>(record, key, base::JsonKind::Bool, [](const base::JsonValue& v) { return v.Bool(); });
}

// The record with one member set to a JSON value (added at the end when it is not there).
base::JsonText WithMember(const base::JsonText& record, std::string_view key, std::string_view valueText) {
    const auto document = base::JsonDocument::Parse(record.Text(), "record");
    std::string text = "{";
    bool found = false;
    for (base::JsonValue member : document.Root()) {
        // A size above 1 means something already follows the opening brace, so the first member
        // gets no comma.
        if (text.size() > 1) text += ',';
        base::json_detail::AppendString(text, member.Key());
        text += ':';
        if (member.Key() == key) {
            found = true;
            text += valueText;
        } else {
            text += base::JsonText::FromValue(member).Text();
        }
    }
    if (!found) {
        if (text.size() > 1) text += ',';
        base::json_detail::AppendString(text, key);
        text += ':';
        text += valueText;
    }
    text += '}';
    return base::JsonText::FromTrustedText(std::move(text));
}

// A record without a text id yields an empty optional, which never equals the wanted id, even when
// that id is an empty string.
bool OfRaceWeekend(const base::JsonText& record, std::string_view id) {
    return TextMember(record, "RaceWeekendID") == std::optional<std::string>(std::string(id));
}

}  // namespace

std::string_view EmoteCodeName(EmoteCode code) {
    switch (code) {
        case EmoteCode::EmojiSmiley: return "EmojiSmiley";
        case EmoteCode::EmojiLaugh: return "EmojiLaugh";
        case EmoteCode::EmojiAngry: return "EmojiAngry";
        case EmoteCode::EmojiCry: return "EmojiCry";
        case EmoteCode::EmojiPoop: return "EmojiPoop";
        case EmoteCode::MessageGoodLuck: return "MessageGoodLuck";
        case EmoteCode::MessageWellDone: return "MessageWellDone";
        case EmoteCode::MessageThanks: return "MessageThanks";
        case EmoteCode::MessageBadLuck: return "MessageBadLuck";
        case EmoteCode::MessageGreatRace: return "MessageGreatRace";
        case EmoteCode::MessageGoGoGo: return "MessageGoGoGo";
    }
    // Reached for a value outside the enumerators, such as a number read from a save;
    // GetMostUsedEmote then falls back to the number itself.
    return {};
}

// Replaces the whole set: a service left unset in the argument is not kept from the earlier set.
void Save::SetServices(Services services) { InstalledServices() = std::move(services); }

void Save::SaveNow() {
    // An installed save service takes the place of the manager. With neither present the call does
    // nothing, and the change stays in memory.
    if (InstalledServices().save) {
        InstalledServices().save();
    } else if (SaveManager::HasInstance()) {
        SaveManager::Save();
    }
}

void Save::UpdateProfileFromServer(std::string_view quarnId, int32_t currentSeries) {
    const Services& services = InstalledServices();
    if (quarnId.empty()) {
        // A reply without an id is no other account: wiping the data here would lose it.
        kiln::Debug::LogWarning("QuarnSave: the server profile carries no account id; the stored id is kept.");
    } else {
        // A stored id that differs means another account. The return follows clearData at once, so
        // neither the new id nor the series is written into this object. An empty stored id adopts
        // the server's.
        if (!m_quarnId.empty() && m_quarnId != quarnId) {
            if (services.clearData) services.clearData();
            return;
        }
        if (services.setLogUserId) services.setLogUserId(quarnId);
        QuarnPlayerPrefs::SetString("lastknownQuarnID", quarnId, true);
        m_quarnId = quarnId;
    }
    UpdateCurrentSeries(currentSeries);
    // Cleared only after the series update, so a series change in the boot profile is saved but
    // not announced through newSeriesReached.
    m_isBootUpdate = false;
}

void Save::UpdateCurrentSeries(int32_t series) {
    const int32_t previous = m_highestSeriesReached;
    m_highestSeriesReached = series;
    bool lastSeenChanged = false;
    // Only the first update copies the server's series into the last seen one, so a series reached
    // earlier doesn't count as unseen. If that update brings 3, both become 3; a later 4 raises
    // only the highest, leaving 3 as last seen until SetSeenNewSeries.
    if (!m_setInitialSeriesFromServer) {
        m_setInitialSeriesFromServer = true;
        lastSeenChanged = m_lastUnlockedSeries != series;
        m_lastUnlockedSeries = series;
    }
    if (series != previous || lastSeenChanged) SaveNow();
    if (series != previous && !m_isBootUpdate && InstalledServices().newSeriesReached) {
        InstalledServices().newSeriesReached();
    }
}

void Save::SetSeenNewSeries() {
    m_lastUnlockedSeries = m_highestSeriesReached;
    SaveNow();
}

void Save::ResetSeenNewSeries() {
    m_lastUnlockedSeries = 0;
    SaveNow();
}

void Save::AddEmoteToTracker(EmoteCode code) {
    // The search runs from the back, so if an emote has several trackers the last one is counted
    // up. This method doesn't save.
    const auto last = std::find_if(m_emoteTrackers.rbegin(), m_emoteTrackers.rend(),
                                   [code](const EmoteTracker& tracker) { return tracker.EmoteCode == code; });
    EmoteTracker& tracker = last != m_emoteTrackers.rend() ? *last : m_emoteTrackers.emplace_back(code);
    ++tracker.Count;
}

std::string Save::GetMostUsedEmote() const {
    const EmoteTracker* best = nullptr;
    for (const EmoteTracker& tracker : m_emoteTrackers) {
        // The strict comparison keeps the earlier tracker on a tie: counts 2, 5, 5 select the
        // second.
        if (best == nullptr || tracker.Count > best->Count) best = &tracker;
    }
    if (best == nullptr) return std::string(k_noEmoteUsed);
    const std::string_view name = EmoteCodeName(best->EmoteCode);
    return name.empty() ? std::to_string(static_cast<int32_t>(best->EmoteCode)) : std::string(name);
}

void Save::AddNewRaceWeekendResultsToCache(base::JsonText data, base::JsonText results) {
    m_raceWeekendData.push_back(std::move(data));
    m_raceWeekendRewards.push_back(std::move(results));
    SaveNow();
}

void Save::MarkRaceWeekendResultsAsFailingLeaderboard(std::string_view id) {
    for (base::JsonText& results : m_raceWeekendRewards) {
        // WithMember overwrites an existing flag, so marking the same weekend twice gives the same
        // record.
        if (OfRaceWeekend(results, id)) results = WithMember(results, "LeaderboardRequestFails", "true");
    }
    SaveNow();
}

// Despite the name this is no query: it removes every entry of the weekend from both lists. They
// are matched by id, not by position, so they may differ in length.
void Save::HasSeenRaceWeekendResults(std::string_view id) {
    std::erase_if(m_raceWeekendData, [id](const base::JsonText& entry) { return OfRaceWeekend(entry, id); });
    std::erase_if(m_raceWeekendRewards, [id](const base::JsonText& entry) { return OfRaceWeekend(entry, id); });
    SaveNow();
}

int32_t Save::GetTotalNewCards() const {
    const Services& services = InstalledServices();
    if (!services.badgeCountByGroup) return 0;
    int32_t total = 0;
    for (std::string_view group : {"GEARBOX", "BRAKES", "ENGINE", "SUSPENSION", "FRONTWING", "REARWING", "DRIVERS"}) {
        total += services.badgeCountByGroup(group);
    }
    return total;
}

void Save::ClearNullRaceWeekendRewards() {
    std::erase_if(m_raceWeekendData, [](const base::JsonText& entry) { return entry.IsNull(); });
    std::erase_if(m_raceWeekendRewards, [](const base::JsonText& entry) { return entry.IsNull(); });
    SaveNow();
}

bool Save::HasSeenWhatsNewPopup(std::string_view id) const {
    return std::find(m_whatsNewPopupSeenIds.begin(), m_whatsNewPopupSeenIds.end(), id) != m_whatsNewPopupSeenIds.end();
}

void Save::SetWhatsNewPopupAsSeen(std::string_view id, bool seen) {
    if (seen) {
        // The check keeps an id from being stored twice when a popup is marked as seen again.
        if (!HasSeenWhatsNewPopup(id)) m_whatsNewPopupSeenIds.emplace_back(id);
    } else {
        std::erase(m_whatsNewPopupSeenIds, id);
    }
    SaveNow();
}

std::string Save::GetMajorAndMinorOnlyAppVersion(std::string_view version) {
    const auto first = version.find('.');
    if (first == std::string_view::npos) return std::string(version);
    // For "1.2.3" the second dot is at index 3, giving "1.2". For "1.2" the search returns npos,
    // and substr then keeps the whole string.
    const auto second = version.find('.', first + 1);
    return std::string(version.substr(0, second));
}

void Save::PostLoad() {
    // The remote-configuration block's own post-load step: the remote log service follows the
    // flag the last sync stored (off when the block has none, as a new block is).
    bool logEntries = false;
    // A block that fails to parse is logged and leaves the flag false, so the logging setting
    // below is still applied.
    try {
        logEntries = BoolMember(m_remoteConfigSave, "LogEntriesEnabled").value_or(false);
    } catch (const std::exception& e) {
        kiln::Debug::LogException(e);
    }
    if (InstalledServices().setLogEntriesEnabled) {
        InstalledServices().setLogEntriesEnabled(logEntries);
    } else {
        QZLogUtil::Get().SetLoggerEnabled(LoggerType::LogEntries, logEntries);
    }
    // OfRaceWeekend can't match an entry without an id, so HasSeenRaceWeekendResults could never
    // remove it. The pruned list reaches the disk with the next save; none is started here.
    std::erase_if(m_raceWeekendData, [](const base::JsonText& entry) {
        const auto id = TextMember(entry, "RaceWeekendID");
        return !id || id->empty();
    });
}

}  // namespace pitlune

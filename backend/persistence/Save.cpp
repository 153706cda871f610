#include "backend/persistence/Save.h"

#include "backend/persistence/QuarnPlayerPrefs.h"
#include "backend/persistence/SaveManager.h"
#include "base/JsonDocument.h"
#include "engine/Log.h"

#include <algorithm>
#include <utility>

namespace pitlune {
namespace {

Save::Services& InstalledServices() {
    static Save::Services services;
    return services;
}

// True when the race-weekend record holds a non-empty "RaceWeekendID".
bool HasRaceWeekendId(const base::JsonText& record) {
    if (record.IsNull()) return false;
    try {
        const auto document = base::JsonDocument::Parse(record.Text(), "RaceWeekendData");
        const base::JsonValue root = document.Root();
        if (root.Kind() != base::JsonKind::Object) return false;
        for (base::JsonValue member : root) {
            if (member.Key() == "RaceWeekendID") return member.Kind() == base::JsonKind::String && !member.String().empty();
        }
    } catch (const std::exception&) {
        // Text the reader took is always one JSON value; nothing to do for anything else.
    }
    return false;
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
    return {};
}

void Save::SetServices(Services services) { InstalledServices() = std::move(services); }

void Save::SaveNow() {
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
        if (!m_quarnId.empty() && m_quarnId != quarnId) {
            if (services.clearData) services.clearData();
            return;
        }
        if (services.setLogUserId) services.setLogUserId(quarnId);
        QuarnPlayerPrefs::SetString("lastknownQuarnID", quarnId, true);
        m_quarnId = quarnId;
    }
    UpdateCurrentSeries(currentSeries);
    m_isBootUpdate = false;
}

void Save::UpdateCurrentSeries(int32_t series) {
    const int32_t previous = m_highestSeriesReached;
    m_highestSeriesReached = series;
    bool lastSeenChanged = false;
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
    const auto last = std::find_if(m_emoteTrackers.rbegin(), m_emoteTrackers.rend(),
                                   [code](const EmoteTracker& tracker) { return tracker.EmoteCode == code; });
    EmoteTracker& tracker = last != m_emoteTrackers.rend() ? *last : m_emoteTrackers.emplace_back(code);
    ++tracker.Count;
}

std::string Save::GetMostUsedEmote() const {
    const EmoteTracker* best = nullptr;
    for (const EmoteTracker& tracker : m_emoteTrackers) {
        if (best == nullptr || tracker.Count > best->Count) best = &tracker;
    }
    if (best == nullptr) return std::string(k_noEmoteUsed);
    const std::string_view name = EmoteCodeName(best->EmoteCode);
    return name.empty() ? std::to_string(static_cast<int32_t>(best->EmoteCode)) : std::string(name);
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
        if (!HasSeenWhatsNewPopup(id)) m_whatsNewPopupSeenIds.emplace_back(id);
    } else {
        std::erase(m_whatsNewPopupSeenIds, id);
    }
    SaveNow();
}

std::string Save::GetMajorAndMinorOnlyAppVersion(std::string_view version) {
    const auto first = version.find('.');
    if (first == std::string_view::npos) return std::string(version);
    const auto second = version.find('.', first + 1);
    return std::string(version.substr(0, second));
}

void Save::PostLoad() {
    std::erase_if(m_raceWeekendData, [](const base::JsonText& entry) { return !HasRaceWeekendId(entry); });
}

}  // namespace pitlune

/*
 * Builds debug medals from a chosen difficulty, rank, theme and season, and adds them to a shared
 * crate list or, through the server, to the profile. The GP event behind a medal is found by theme
 * and season, or by an id that is typed in or picked at random. A lookup may be answered later, so
 * its result is stored only if the section still exists and the selection is unchanged. Enable has
 * to run first: the option lists are built once the palette is loaded, and until then draw shows a
 * waiting line.
 */
#include "debug/meta/progression/DebugMedals.h"

#include "backend/request/EndPoints.h"
#include "backend/request/RequestHandlerOrGlobal.h"
#include "base/Format.h"
#include "base/Guid.h"
#include "base/WireTextOr.h"
#include "wire/core/messages/DebugMessages.h"
#include "features/season/SeasonScoreCalculator.h"

#include <algorithm>

namespace pitlune {
namespace {

bool ReadsAsGuid(const std::string& text) {
    return base::Guid::TryParse(text).has_value();
}

}  // namespace

DebugMedals::DebugMedals(DebugGui& gui, DebugMedalsServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Medals";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

// Callbacks hold m_alive weakly and test whether it can still be locked. It expires when this
// member is destroyed, so a reply that arrives later does not touch the section.
DebugMedals::~DebugMedals() { *m_alive = false; }

// Static storage makes this one list for the whole program, and it outlives the section. Callers
// get a reference to the list itself, so what they add or clear is seen everywhere.
std::vector<MedalDataItem>& DebugMedals::CrateDebugMedals() {
    static std::vector<MedalDataItem> medals;
    return medals;
}

// _currentSeason is a switch, not a number: for a user in season 12 this gives 12 when it is on
// and 11 when it is off. Without the service the user's season counts as 0, so the previous one is
// -1.
int32_t DebugMedals::Season() const {
    const int32_t season = m_services.userSeason ? m_services.userSeason() : 0;
    return _currentSeason ? season : season - 1;
}

// The comparison is by text, so a default Guid is recognised only in the exact form that ToString
// writes.
bool DebugMedals::IsEmptyOrEmptyGuid(const std::string& eventId) {
    return eventId.empty() || eventId == base::Guid().ToString();
}

IRequestHandler* DebugMedals::Handler() const {
    return RequestHandlerOrGlobal(m_services.requestHandler);
}

void DebugMedals::LogError(const std::string& message) const {
    if (m_services.logError) m_services.logError(k_logSection, message);
}

// Sets up at once if the palette is there, otherwise when the notice comes. If there is nothing to
// subscribe to either, the section stays uninitialised and draw keeps showing its waiting line.
void DebugMedals::Enable() {
    if (m_services.paletteLoaded && m_services.paletteLoaded()) {
        Initialise();
        return;
    }
    if (!m_services.subscribePaletteLoaded) return;
    std::weak_ptr<bool> alive = m_alive;
    m_onGpPaletteLoaded = m_services.subscribePaletteLoaded([this, alive] {
        if (alive.lock()) Initialise();
    });
}

void DebugMedals::Initialise() {
    // The crate list is static, so medals added through an earlier section would otherwise still
    // be in it.
    CrateDebugMedals().clear();
    _gpThemes.clear();
    // A placeholder at index 0 keeps option index and list index equal: 0 means no theme and the
    // first palette setup is 1. It is added without a palette too, so the theme option has at
    // least one entry.
    _gpThemes.push_back({"-", "-"});
    if (const GrandPrixPalette* palette = m_services.grandPrixPalette ? m_services.grandPrixPalette() : nullptr)
        for (const auto& setup : palette->GrandPrixSetups()) _gpThemes.push_back({setup.GPThemeName, setup.Name});
    // The name functions are copied into the options; where one is unset, the label is the plain
    // number. The counts 4 and 6 must agree with the loops in draw that add all medals.
    auto difficulty = m_services.difficultyName;
    m_difficultyOption = DebugOptionList(
        "Difficulty", 4, [difficulty](int32_t i) { return difficulty ? difficulty(i) : std::to_string(i); },
        [this](int32_t i) { _currentDifficulty = i; });
    auto tier = m_services.medalTierName;
    m_rankOption = DebugOptionList(
        "Rank", 6, [tier](int32_t i) { return tier ? tier(i) : std::to_string(i); }, [this](int32_t i) { _currentRank = i; });
    m_themeOption = DebugOptionList(
        "Theme", static_cast<int32_t>(_gpThemes.size()),
        [this](int32_t i) { return i == 0 ? std::string("Not Set") : _gpThemes[i].ThemeCode + " : " + _gpThemes[i].ThemeName; },
        [this](int32_t i) {
            // Clearing the code is enough here: HasValidMedal requires a theme, so an event id
            // kept from before does not bring up the add buttons.
            if (i == 0) {
                _currentThemeCode.clear();
                return;
            }
            // Only the theme triggers a lookup. Difficulty and rank play no part in finding the
            // event and are read when a medal is made.
            _currentThemeCode = _gpThemes[i].ThemeCode;
            UpdateSelectedMedal();
        });
    m_initialised = true;
}

// The single place that chooses between the two ways to find an event. It runs after a change of
// theme, mode or season, after a random pick and on Submit.
void DebugMedals::UpdateSelectedMedal() {
    if (_useGpEventIdOverride)
        SelectGpEventEventId(m_gpEventIdTextInput);
    else
        SelectGpEventByTheme(_currentThemeCode);
}

void DebugMedals::SelectGpEventByTheme(const std::string& themeCode) {
    if (_currentThemeCode.empty()) {
        m_currentGpEventId.clear();
        return;
    }
    const int32_t season = Season();
    GetGpEventInfo(themeCode, [this, themeCode, season](std::string id, std::string name) {
        // A late answer for a theme or season no longer selected leaves the selection alone.
        if (_useGpEventIdOverride || _currentThemeCode != themeCode || Season() != season) return;
        m_currentGpEventId = std::move(id);
        m_currentGpEventName = std::move(name);
    });
}

void DebugMedals::GetGpEventInfo(const std::string& themeCode, std::function<void(std::string, std::string)> onComplete) {
    // The season belongs to the key because a theme can have a different event in each season. The
    // callbacks copy the key, so a late reply is filed under the season it was requested for, even
    // if the toggle has moved since.
    const GPThemeAndSeason key{themeCode, Season()};
    if (auto found = _gpEventsCache.find(key); found != _gpEventsCache.end()) {
        // On a hit the completion runs before this method returns, on a miss once the replies are
        // in, so callers have to cope with both.
        onComplete(found->second.Id, found->second.EventName);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    // Copied so that a failure can be logged even when the section is gone. After a failure
    // onComplete is not called and nothing is cached, so selecting the theme again sends a new
    // request.
    auto log = m_services.logError;
    Request<DebugGetGPEventIdResponse>::Builder(FormatPath(EndPoints::k_debugGetGPFromSeasonAndTheme, key.Season, themeCode))
        .WithSuccessCallback([this, alive, key, onComplete](const std::shared_ptr<DebugGetGPEventIdResponse>& reply) {
            if (!alive.lock()) return;
            const std::string id = reply ? base::TextOrEmpty(reply->id) : std::string();
            // The answer that no event exists is cached as well, which saves asking again for the
            // same theme and season.
            if (IsEmptyOrEmptyGuid(id)) {
                _gpEventsCache[key] = {id, "None"};
                onComplete({}, {});
                return;
            }
            // The first reply carries just the id; this second request fetches the name, and the
            // cache entry is written when both are known.
            GetGPEventFromServer(id, [this, key, onComplete](std::string foundId, std::string name) {
                _gpEventsCache[key] = {foundId, name};
                onComplete(std::move(foundId), std::move(name));
            });
        })
        .WithFailureCallback([log, key](int32_t code, const std::string& message) {
            if (log)
                log(k_logSection, base::Format("Failed to get a GP Event Id for the theme {0} in season {1}. Error code: {2}. "
                                               "Description: {3}.", key.ThemeCode, key.Season, code, message));
        })
        .Build()
        ->Execute(Handler());
}

// Tests that the section is alive before it calls onComplete, so the completions passed in can
// capture this without a test of their own. A reply without a name gives an empty one.
void DebugMedals::GetGPEventFromServer(const std::string& id, std::function<void(std::string, std::string)> onComplete) {
    std::weak_ptr<bool> alive = m_alive;
    auto log = m_services.logError;
    Request<DebugGetGPEventResponse>::Builder(FormatPath(EndPoints::k_debugGetGPEventDetails, id))
        .WithSuccessCallback([alive, id, onComplete](const std::shared_ptr<DebugGetGPEventResponse>& reply) {
            if (alive.lock()) onComplete(id, reply ? base::TextOrEmpty(reply->name) : std::string());
        })
        .WithFailureCallback([log, id](int32_t code, const std::string& message) {
            if (log)
                log(k_logSection,
                    base::Format("Failed to get GP event with id {0}. Error code: {1}. Description: {2}.", id, code, message));
        })
        .Build()
        ->Execute(Handler());
}

void DebugMedals::SelectGpEventEventId(const std::string& eventId) {
    // Empty or unreadable text clears the selection and sends no request.
    if (m_gpEventIdTextInput.empty() || !ReadsAsGuid(m_gpEventIdTextInput)) {
        m_currentGpEventId.clear();
        m_currentGpEventName.clear();
        return;
    }
    // The recent events fetched for the random button double as a name cache, so an id picked
    // there needs no request.
    if (auto found = _pastGpsCache.find(eventId); found != _pastGpsCache.end()) {
        m_currentGpEventId = eventId;
        m_currentGpEventName = found->second;
        return;
    }
    // UpdateSelectedMedal passes the text field's own string by reference. The capture makes a
    // copy of it, and only that copy lets the comparison inside notice that the field was edited
    // while the request was under way.
    GetGPEventFromServer(eventId, [this, eventId](std::string id, std::string name) {
        if (!_useGpEventIdOverride || m_gpEventIdTextInput != eventId) return;
        m_currentGpEventId = std::move(id);
        m_currentGpEventName = std::move(name);
    });
}

bool DebugMedals::TryGetRandomAvailableEventId(std::string& gpId) {
    // Cleared first, so after a failed search the caller's string, here the text field, is empty.
    gpId.clear();
    std::vector<std::string> ids;
    for (const auto& [id, name] : _pastGpsCache) ids.push_back(id);
    // Fisher-Yates on the engine's random range, so a seeded engine gives the same order.
    for (size_t i = ids.size(); i > 1; --i) {
        // The range has to exclude its upper end: with i = 3 the call is randomRange(0, 3) and j
        // must be 0, 1 or 2, an index into the part not yet placed. Without the service j is 0
        // each time, and a, b, c becomes b, c, a.
        const auto j = static_cast<size_t>(m_services.randomRange ? m_services.randomRange(0, static_cast<int32_t>(i)) : 0);
        std::swap(ids[i - 1], ids[j]);
    }
    for (const auto& id : ids) {
        // Skips unusable ids and events the player already has a medal for, so the search can fail
        // although the cache has entries.
        if (IsEmptyOrEmptyGuid(id) || (m_services.hasMedal && m_services.hasMedal(id))) continue;
        gpId = id;
        return true;
    }
    return false;
}

// With events cached it draws the button; with none it sends the fetch on the first draw and
// afterwards shows no button until the reply has filled the cache.
void DebugMedals::DrawRandomGpEventIdButton() {
    if (!_pastGpsCache.empty()) {
        button("Get random GP id", [this] {
            if (TryGetRandomAvailableEventId(m_gpEventIdTextInput)) {
                UpdateSelectedMedal();
                _randomGpEventIdError.clear();
            } else {
                // The message stays on screen until a later pick succeeds.
                _randomGpEventIdError = k_randomIdError;
            }
        });
    } else if (!_hasFetchedPastEvents) {
        // Set before the request goes out, because draw runs again while the reply is pending and
        // would send another one each time. It stays set after a failure.
        _hasFetchedPastEvents = true;
        std::weak_ptr<bool> alive = m_alive;
        auto log = m_services.logError;
        Request<DebugFetchRecentGPEventsResponse>::Builder(
            FormatPath(EndPoints::k_debugFetchRecentGPEvents, kNumberOfGpEventsToFetchAtStart))
            .WithSuccessCallback([this, alive](const std::shared_ptr<DebugFetchRecentGPEventsResponse>& reply) {
                if (!alive.lock() || !reply || !reply->events) return;
                // An event without an id is stored under the empty key, which the random pick
                // passes over.
                for (const auto& event : *reply->events) _pastGpsCache[base::TextOrEmpty(event.id)] = base::TextOrEmpty(event.name);
            })
            .WithFailureCallback([log](int32_t code, const std::string& message) {
                if (log)
                    log(k_logSection, base::Format("Failed to fetch past GP events. Error code: {0}. Description: {1}.", code,
                                                   message));
            })
            .Build()
            ->Execute(Handler());
    }
    if (!_randomGpEventIdError.empty()) m_gui.Label(_randomGpEventIdError);
}

// A theme is needed with the override too: the typed id replaces only the event, while the medal
// still takes its theme code from the list.
bool DebugMedals::HasValidMedal() const {
    return !_currentThemeCode.empty() && !m_currentGpEventId.empty() && ReadsAsGuid(m_currentGpEventId);
}

// Difficulty and rank are parameters so that the bulk buttons can run through them, while event,
// theme and season come from the current selection. The UTC clock stands in when there is no
// server time.
MedalDataItem DebugMedals::MakeMedal(int32_t difficulty, int32_t rank) const {
    return MedalDataItem(m_currentGpEventId, difficulty, _currentThemeCode, Season(), rank,
                         m_services.serverTime ? m_services.serverTime() : base::DateTime::UtcNow());
}

void DebugMedals::DrawStatus() {
    std::string status;
    // The theme is tested first, so when HasValidMedal fails in the next branch the event id is
    // the cause, and the text can name it according to the mode.
    if (_currentThemeCode.empty()) {
        status = "<b>Current Medal Not Set</b>";
    } else if (!HasValidMedal()) {
        status = _useGpEventIdOverride ? "<b><color=#ff5555ff>Invalid GP id!</color></b>"
                                       : "<b><color=#ff5555ff>No GP Exists for Selected Theme in Season " +
                                             SeasonScoreCalculator::FullYearFromSeason(Season()) + "</color></b>";
    } else {
        status = "Current Medal is:   " + m_difficultyOption.Name(_currentDifficulty) + " - " +
                 m_rankOption.Name(_currentRank) + " - " + _currentThemeCode + " : " + m_currentGpEventName;
    }
    // A size of its own: the skin's shared label style is left as it is.
    m_gui.Label("<size=18>" + status + "</size>");
}

void DebugMedals::draw() {
    // The options and theme list drawn below are filled by Initialise.
    if (!m_initialised) {
        m_gui.Label("Waiting for the grand prix palette");
        return;
    }
    const std::string overrideCaption = std::string("Use GP Event ID Override [<b><color=#") +
                                        (_useGpEventIdOverride ? "55ff55ff>ON" : "ff5555ff>OFF") + "</color></b>]";
    // The caption was built before the press, so it shows the new state from the next draw on,
    // while the code below already follows the new mode.
    if (m_gui.Button(overrideCaption)) {
        _useGpEventIdOverride = !_useGpEventIdOverride;
        UpdateSelectedMedal();
    }
    m_gui.Space(10);
    m_difficultyOption.Draw(m_gui);
    m_rankOption.Draw(m_gui);
    m_themeOption.Draw(m_gui);
    // The season toggle is shown only without the override, but the season last chosen there still
    // goes into the medal.
    if (_useGpEventIdOverride) {
        DrawRandomGpEventIdButton();
        m_gui.Label("Enter a valid GP event ID:");
        m_gui.TextField("gp event id", m_gpEventIdTextInput);
        m_gui.SameLine();
        button("Submit", [this] { UpdateSelectedMedal(); });
        m_gui.Space(10);
    } else {
        const std::string seasonCaption = std::string("Toggle Season [<b><color=#") +
                                          (_currentSeason ? "55ff55ff>CURRENT" : "ff5555ff>PREVIOUS") + "</color></b>]";
        if (m_gui.Button(seasonCaption)) {
            _currentSeason = !_currentSeason;
            UpdateSelectedMedal();
        }
    }
    DrawStatus();
    // Tested after the controls above, so a mode or season change made in this draw already
    // decides whether the add buttons appear.
    if (HasValidMedal()) {
        button("Add Medal to Crates", [this] { CrateDebugMedals().push_back(MakeMedal(_currentDifficulty, _currentRank)); });
        button("Add Medal to Profile", [this] { DebugAddMedal(MakeMedal(_currentDifficulty, _currentRank)); });
        button("Add All Medals to Crates with current theme", [this] {
            // 4 difficulties times 6 ranks give 24 medals, all for the one selected event.
            for (int32_t d = 0; d < 4; ++d)
                for (int32_t r = 0; r < 6; ++r) CrateDebugMedals().push_back(MakeMedal(d, r));
        });
        button("Add All Medals to Profile with current theme and season", [this] {
            // Each of the 24 medals is a request of its own, so some can fail while others are
            // added.
            for (int32_t d = 0; d < 4; ++d)
                for (int32_t r = 0; r < 6; ++r) DebugAddMedal(MakeMedal(d, r));
        });
    }
    button("Clear Debug Medals From Crates", [] { CrateDebugMedals().clear(); });
    button("Clear All Medals From Profile (this session only)", [this] {
        if (m_services.clearProfileMedals) m_services.clearProfileMedals();
    });
}

// Sends the medal to the server and adds nothing locally until the reply comes. The profile then
// receives the medal as the server returned it, with the season from the reply rather than the one
// sent.
void DebugMedals::DebugAddMedal(const MedalDataItem& medal) {
    Payload payload = Payload::object();
    payload["grandPrixId"] = medal.Id;
    payload["version"] = 0;
    payload["tier"] = medal.MedalTier;
    payload["difficulty"] = medal.Difficulty;
    payload["icon"] = medal.ThemeName;
    payload["season"] = medal.SeasonId;
    // Both functions are copied and the callbacks do not use the section, so a late reply still
    // reaches the profile after the section is gone.
    auto add = m_services.addPlayerMedal;
    auto log = m_services.logError;
    Request<DebugAddMedalResponse>::Builder(EndPoints::k_debugAddMedal)
        .WithPayload(std::move(payload))
        .WithSuccessCallback([add](const std::shared_ptr<DebugAddMedalResponse>& reply) {
            if (add && reply && reply->medal) add(*reply->medal, reply->medal->season);
        })
        .WithFailureCallback([log](int32_t code, const std::string& message) {
            if (log) log(k_logSection, base::Format("Failed to add medal. Error code: {0}. Description: {1}.", code, message));
        })
        .Build()
        ->Execute(Handler());
}

}  // namespace pitlune

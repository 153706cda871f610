/*
 * Keeps the highest percentage per achievement in the preferences store and passes improvements on
 * to the games services. The store and the callbacks in m_services are tested before use, so one
 * left unset turns its step off instead of failing. A report is compared with the stored value,
 * stored, and then forwarded if the services are active and their user is authenticated. The
 * title-to-id map is filled separately and feeds the name list and the wipe; reports do not
 * consult it.
 */
#include "platform/social/signin/SocialAchievements.h"

#include <cmath>

namespace pitlune::QuarnSocial {

namespace {

bool HasGames(ESocialProvider set) {
    return (static_cast<int32_t>(set) & static_cast<int32_t>(ESocialProvider::k_eGooglePlayGameServices)) != 0;
}

// GetAchievementNames returns a reference, so its empty answer needs an object that outlives the
// call.
const std::vector<std::string>& NoNames() {
    static const std::vector<std::string> none;
    return none;
}

}  // namespace

SocialAchievements::SocialAchievements(AchievementServices services) : m_services(std::move(services)) {}

bool SocialAchievements::GamesActive() const { return m_services.activeProviders && HasGames(m_services.activeProviders()); }

void SocialAchievements::SetAchievementItems(const std::vector<GooglePlayGamesItem>* items) {
    // Cleared before the null test, so a null list also drops the titles of an earlier call.
    m_ids.clear();
    const auto log = [this](const std::string& line) {
        if (m_services.log) m_services.log(line);
    };
    if (items == nullptr) {
        log("QuarnSocial[GPGS] - Could not add any google play games achievements because the input list is empty.");
        return;
    }
    for (const GooglePlayGamesItem& item : *items) {
        if (!item.m_sTitle || item.m_sTitle->empty() || !item.m_nUniqueId || item.m_nUniqueId->empty()) {
            log("QuarnSocial[GPGS] - Could not add a google play games achievement because either the title or unique ID are empty/null.");
        } else if (m_ids.contains(*item.m_sTitle)) {
            log("QuarnSocial[GPGS] - Could not add a google play games achievement because there is already one with the same key in the "
                "achievements map.");
        } else {
            m_ids.emplace(*item.m_sTitle, *item.m_nUniqueId);
        }
    }
}

void SocialAchievements::ReportAchievement(const std::string& name, float percentComplete) {
    if (!m_services.prefs) return;
    // NaN compares false and is never stored.
    if (!(percentComplete > static_cast<float>(m_services.prefs->GetInt(name, 0)))) return;
    // 2147483520 is the largest float below 2^31, so the cap keeps the cast to int32_t in range
    // even for infinity. With 40 stored, a report of 55.7 stores 55 and sends 55.7.
    const float whole = std::trunc(std::fmin(percentComplete, 2147483520.0f));
    m_services.prefs->SetInt(name, static_cast<int32_t>(whole));
    if (m_services.debugLog) m_services.debugLog("QuarnSocial[ReportAchievement] - " + name);
    if (GamesActive() && m_services.gamesAuthenticated && m_services.gamesAuthenticated() && m_services.reportProgress)
        m_services.reportProgress(name, static_cast<double>(percentComplete));
}

void SocialAchievements::SyncAchievement(const std::string& name) {
    if (m_services.prefs && m_services.prefs->GetInt(name, 0) > 0 && m_services.debugLog)
        m_services.debugLog("QuarnSocial[SyncAchievement] - " + name);
}

void SocialAchievements::ShowNativeAchievementsUI(ESocialProvider providers) {
    if (m_services.log) m_services.log("QuarnSocial: Show Native Achievements UI");
    if (HasGames(providers) && GamesActive() && m_services.showAchievementsUI) m_services.showAchievementsUI();
}

bool SocialAchievements::SupportsAchievementEnumeration() const { return GamesActive(); }

const std::vector<std::string>& SocialAchievements::GetAchievementNames() const {
    if (!GamesActive() || m_services.gamesServicesId.empty() || !m_services.isLoggedIn ||
        !m_services.isLoggedIn(ESocialProvider::k_eGooglePlayGameServices) || m_ids.empty())
        return NoNames();
    // m_names is refilled on each call that gets this far, so a caller that keeps the reference
    // sees its contents change. The titles come out sorted, as the map holds them.
    m_names.clear();
    for (const auto& [title, id] : m_ids) m_names.push_back(title);
    return m_names;
}

float SocialAchievements::GetAchievementCompletion(const std::string&) const { return 0.0f; }

void SocialAchievements::WipeLocalAchievementCache() {
    if (!GamesActive() || !m_services.prefs) return;
    for (const auto& [title, id] : m_ids) {
        // The key test keeps the wipe from creating entries for achievements that were never
        // reported.
        if (m_services.prefs->HasKey(title)) m_services.prefs->SetInt(title, 0);
    }
}

}  // namespace pitlune::QuarnSocial

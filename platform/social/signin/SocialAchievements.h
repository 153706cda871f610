#pragma once
// The social facade's achievements on the games services: the highest percentage reported for
// each achievement is kept in the player's preferences (under the achievement's name, a whole
// number), a higher one is reported to the services when they are active and their local user
// is signed in, and the names the services know come from the achievement id list the services
// are started with. The game reports no achievement of its own; these are the facade's surface
// for a caller that does.

#include "backend/rest/KeyValueStore.h"
#include "backend/rest/QuarnSocial.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::QuarnSocial {

// A designer's entry of the games services: the game's title of an achievement (or board) and
// the services' id of it.
struct GooglePlayGamesItem {
    std::optional<std::string> m_sTitle;
    std::optional<std::string> m_nUniqueId;
};

struct AchievementServices {
    std::shared_ptr<IKeyValueStore> prefs;
    std::function<ESocialProvider()> activeProviders;
    // The games services' local user is authenticated (their SDK's own state).
    std::function<bool()> gamesAuthenticated;
    std::function<bool(ESocialProvider)> isLoggedIn;
    // The games services' SDK layer: a progress report under the achievement's name (its result
    // is not read) and the services' own achievements view.
    std::function<void(const std::string& name, double percent)> reportProgress;
    std::function<void()> showAchievementsUI;
    std::string gamesServicesId;
    std::function<void(const std::string&)> log;
    std::function<void(const std::string&)> debugLog;
};

class SocialAchievements {
public:
    explicit SocialAchievements(AchievementServices services);

    // Builds the title-to-id map from the designer's list (null: no list); the first of equal
    // titles wins, entries without a title or id are skipped, each with its log line.
    void SetAchievementItems(const std::vector<GooglePlayGamesItem>* items);
    const std::map<std::string, std::string>& AchievementIds() const { return m_ids; }

    void ReportAchievement(const std::string& name, float percentComplete);
    void SyncAchievement(const std::string& name);
    void ShowNativeAchievementsUI(ESocialProvider providers);
    bool SupportsAchievementEnumeration() const;
    // The mapped titles when the services are active, have an id and are signed in; else empty.
    const std::vector<std::string>& GetAchievementNames() const;
    float GetAchievementCompletion(const std::string& name) const;
    // Forgets every mapped achievement's stored percentage (the store has no removal: each
    // becomes 0, the value an achievement never reported reads as).
    void WipeLocalAchievementCache();

private:
    bool GamesActive() const;

    AchievementServices m_services;
    std::map<std::string, std::string> m_ids;
    mutable std::vector<std::string> m_names;
};

}  // namespace pitlune::QuarnSocial

#pragma once
// What the standard payload reads of the player, as the composition root gathers it from
// Game's rows (session state, save, leaderboards, medals, club, pit pass, creator codes, store,
// power-ups, collection milestones, consent). A row that is missing leaves its optional member
// empty, and the standard payload then leaves that member's conditional keys out.

#include "base/Guid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Quarn::Analytics {

struct RecentMedalFacts {
    std::string seasonId;
    std::string themeName;
    std::string medalId;
    std::string difficulty;
    std::string medalTier;
};
// "season,theme,medal,difficulty,tier"; the empty text for no medal (the "ProfileMedal{n}" and
// "RivalMedal{n}" keys).
std::string RecentMedalText(const std::optional<RecentMedalFacts>& medal);

struct ClubFacts {
    std::string name;
    base::Guid id;
    int64_t totalReputation = 0;
    // The player's member data, when the club holds it.
    std::optional<int64_t> playerReputation;
    std::optional<int32_t> memberRole;
    std::string division;  // the club division's member name
};

struct PitPassFacts {
    // The current pass's trophies; none when only a previous pass exists.
    std::optional<int32_t> unusedTrophies;
    std::optional<int32_t> trophies;
    int32_t lastUnlockedMilestone = -1;
    int32_t eventIndex = 0;
};

struct CollectionFacts {
    int32_t cumulativePoints = 0;
    int32_t nextMilestonePoints = 0;
    int32_t currentMilestone = -1;
};

struct CardMarketItem {
    std::string itemId;
    int32_t rarity = 0;
};

struct StandardPlayerFacts {
    std::string userId;
    int64_t softCurrency = 0;
    int64_t hardCurrency = 0;
    int64_t ccPoints = 0;
    int64_t legacyPoints = 0;
    std::string personalisedAds = "Unknown";  // the consent enumeration's member name
    int32_t racesFinished = 0;
    int32_t flags = 0;
    int32_t highestSeriesReached = 0;
    std::vector<std::optional<std::string>> cohorts;
    int32_t devicePowerLevel = 0;
    std::optional<int32_t> leagueDivision;  // when the division data is ready
    std::string region;
    std::optional<int32_t> totalMedals;  // when the medal database exists
    std::vector<std::optional<RecentMedalFacts>> recentMedals;
    bool spinnersEnabled = false;
    std::string socialName;
    std::optional<ClubFacts> club;
    std::optional<PitPassFacts> pitPass;
    bool goldenUsername = false;
    std::optional<std::string> creatorCode;  // when the creator-code feature is on and a code is held
    std::string creatorCodeName;
    std::optional<std::vector<CardMarketItem>> cardMarket;  // when the store is ready
    std::vector<std::pair<std::string, double>> powerUpMinutesLeft;  // power-up type name, minutes
    int32_t season = 0;
    std::optional<CollectionFacts> collection;
    std::string ageSegment = "N/A";
};

// What the support desk's user properties read of the game beside the collector's own stats.
struct SupportFacts {
    std::string abGroup;  // the screens' A/B group's name; empty for none
    int64_t premiumCurrency = 0;
    int64_t softCurrency = 0;
    int32_t division = 0;
    bool socialNetworkSignedIn = false;
    int32_t flags = 0;
    std::string playerId;
    std::string osVersion;
    std::string platform;
    std::string timezone;
    std::string version;
    std::optional<std::string> catalogHash;
};

// What the user update reports beside the standard payload: the player's save and session, the
// crates, and the device as the platform core reports it.
struct UserUpdateFacts {
    int32_t crateSlotsFull = 0;  // crates whose unlock has not started
    bool notificationsEnabled = true;
    int32_t playerType = 0;  // Standard 0, Influencer 1, Staff 2
    int32_t totalChatMessages = 0;
    int32_t chattedDays7 = 0;
    int32_t chattedDays30 = 0;
    std::string cpuName;
    int32_t cpuCount = 0;
    int32_t cpuMHz = 0;
    int32_t systemMemoryMB = 0;
    std::string gpuVersion;
    std::string gpuVendor;
    std::string gpuName;
    int32_t gpuMemoryMB = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    float screenDpi = 0.0f;
    std::string connectionType = "No Connection";  // "Mobile Data", "WiFi" or "No Connection"
    std::string emulator = "None";                 // the detected emulator's name, else "None"
    std::string emulatorIndicators;
    std::optional<std::string> catalogHash;
};

}  // namespace Quarn::Analytics

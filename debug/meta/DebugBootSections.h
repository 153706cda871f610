#pragma once
// The start-up's pages. "Boot Screens" previews each boot screen look of the designers' database
// on the boot screen itself and goes back to the screen shown before; "Content Cache" shows
// whether the content is cached and its hash, and drives the cache: the hash spoilt (the next
// request is answered as for old content), a reload of the latest content followed by a sync,
// the record written, the file shared, the missing members logged.

#include "debug/meta/panel/DebugSectionBehaviour.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace pitlune {

struct DebugBootScreensServices {
    // The names of the database's looks, in its order.
    std::function<std::vector<std::string>()> configNames;
    // Closes every overlay and popup and goes to the boot screen.
    std::function<void()> showBootScreen;
    // The scene's boot screen picker shows the look at this index; false without a picker.
    std::function<bool(size_t)> applyConfig;
    // The screen manager's previous screen again.
    std::function<void()> goToPreviousScreen;
};

class DebugBootScreens final : public DebugSectionBehaviour {
public:
    DebugBootScreens(DebugGui& gui, DebugBootScreensServices services);
    void PreviewBootScreen(size_t config);

protected:
    void draw() override;

private:
    DebugBootScreensServices m_services;
    bool m_isPreviewing = false;
    std::string m_currentBootScreenConfig;  // empty: no picker took the look
};

struct DebugContentCacheServices {
    std::function<bool()> isContentCached;
    std::function<std::string()> globalHash;
    // Spoils the cached hash (written to the record), so the backend answers as for old content.
    std::function<void()> invalidateLocalHash;
    // The cache cleared and the latest content fetched, then a full sync.
    std::function<void()> forceContentReload;
    // Writes the cache's record to its file.
    std::function<void()> saveContentCache;
    // Hands the record's file to the share sheet.
    std::function<void()> shareContentCache;
    // Logs the required content members the cached reply lacks.
    std::function<void()> logMissingFields;
    std::function<void(const std::string&)> log;
};

class DebugContentCache final : public DebugSectionBehaviour {
public:
    static constexpr int32_t k_boldCharacters = 4;
    static constexpr int32_t k_boldCharacterSize = 15;

    DebugContentCache(DebugGui& gui, DebugContentCacheServices services);
    // "Content Hash: " and the hash with its last characters bold at that size (a shorter hash
    // is bold whole).
    static std::string ContentHashLabel(const std::string& hash, int32_t boldCharacters, int32_t boldCharacterSize);

protected:
    void draw() override;

private:
    DebugContentCacheServices m_services;
};

}  // namespace pitlune

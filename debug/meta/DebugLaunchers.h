#pragma once
// The "Screens", "Popups" and "Overlays" pages: every screen, popup or overlay the screen manager
// knows, folded into fixed categories (built once, on the page's first pass, from the ids known
// then) or, while a search text is entered, one flat list of the ids holding that text. Each
// entry opens its screen, popup or overlay and closes the panel. An id that is no member of its
// name enumeration is logged and left out.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "ui/core/UIEnums.h"

#include <functional>
#include <string>
#include <vector>

namespace pitlune {

// The designers' yes/no notices the "Dynamic Popups" box shows.
enum class DebugDynamicPopup { RegionSunset, RegionUnsupported, LowMemory };

struct DebugLauncherServices {
    // The screen manager's ids, in its order; empty without one.
    std::function<std::vector<std::string>()> screenIds;
    std::function<std::vector<std::string>()> popupIds;
    std::function<std::vector<std::string>()> overlayIds;
    std::function<void(ScreenNames)> goToScreen;
    // The winnings screen with the debug race-weekend payload.
    std::function<void(bool playerWon, bool wonBestLap)> goToRaceWinnings;
    // The feature-race winnings screen with its UI-testing payload.
    std::function<void()> goToFeatureRaceWinnings;
    std::function<void(PopupNames)> openPopup;
    std::function<void(OverlayNames)> openOverlay;
    std::function<void(DebugDynamicPopup)> showDynamicPopup;
    std::function<void(const std::string&)> logError;
};

// What the three pages share: the search row, the category boxes, the parse log.
class DebugLauncherPage : public DebugSectionBehaviour {
public:
    // The text of the page's search field.
    std::string& SearchString() { return m_searchString; }

protected:
    struct Category {
        std::string displayName;
        bool isExpanded = false;
        std::vector<std::string> ids;  // parsed members, in the manager's order
    };

    DebugLauncherPage(DebugGui& gui, DebugLauncherServices services, std::string title);
    void draw() override;
    // The ids of the page's kind, each parsed (or logged and false).
    virtual std::vector<std::string> Ids() const = 0;
    virtual bool Parses(const std::string& id) const = 0;
    virtual std::vector<std::string> CategoryNames() const = 0;
    virtual const std::string& CategoryOf(const std::string& id) const = 0;
    // The buttons of one entry, in a category box or a search list.
    virtual void DrawEntry(const std::string& id, bool fromSearch) = 0;
    // After the category boxes (the popups' dynamic box).
    virtual void DrawAfterCategories() {}
    // After the search list (the popups' dynamic matches).
    virtual void DrawAfterSearch(const std::string& /*key*/) {}
    // A header button that flips `expanded`.
    void Header(const std::string& caption, bool& expanded);
    void LogUnparsed(const std::string& id, const char* kind) const;

    DebugLauncherServices m_services;

private:
    void BuildCategories();

    std::string m_searchString;
    bool m_haveSetupCategories = false;
    std::vector<Category> m_categories;
};

class DebugScreens final : public DebugLauncherPage {
public:
    DebugScreens(DebugGui& gui, DebugLauncherServices services);

protected:
    std::vector<std::string> Ids() const override;
    bool Parses(const std::string& id) const override;
    std::vector<std::string> CategoryNames() const override;
    const std::string& CategoryOf(const std::string& id) const override;
    void DrawEntry(const std::string& id, bool fromSearch) override;
};

class DebugPopups final : public DebugLauncherPage {
public:
    DebugPopups(DebugGui& gui, DebugLauncherServices services);

protected:
    std::vector<std::string> Ids() const override;
    bool Parses(const std::string& id) const override;
    std::vector<std::string> CategoryNames() const override;
    const std::string& CategoryOf(const std::string& id) const override;
    void DrawEntry(const std::string& id, bool fromSearch) override;
    void DrawAfterCategories() override;
    void DrawAfterSearch(const std::string& key) override;

private:
    void DynamicButton(const std::string& caption, DebugDynamicPopup popup);

    bool m_isDynamicPopupsCategoryExpanded = false;
};

class DebugOverlays final : public DebugLauncherPage {
public:
    DebugOverlays(DebugGui& gui, DebugLauncherServices services);

protected:
    std::vector<std::string> Ids() const override;
    bool Parses(const std::string& id) const override;
    std::vector<std::string> CategoryNames() const override;
    const std::string& CategoryOf(const std::string& id) const override;
    void DrawEntry(const std::string& id, bool fromSearch) override;
};

}  // namespace pitlune

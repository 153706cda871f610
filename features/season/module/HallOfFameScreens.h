#pragma once
// The hall of fame popup ("HallOfFame") as the program shows it: one player's drivers, car parts
// and medals of a past season against that season's catalogue. A header (the player's picture,
// name in the pit pass pro's golden style, club name and badge where clubs are on), three tabs
// (drivers, car parts in six lists, medals), the season's year and buttons to step between
// seasons. Each list counts its held items over all items, lays its item views out in columns
// and sizes its rectangles to them; a locked item shows its lock. The first tab refresh after
// the popup shows is not reported to analytics: the season's inventory arrives afterwards and
// that refresh is.
//
//     UseHallOfFamePopup();   // once, before the game's scene is built
//     OpenHallOfFame(profile);  // the profile popup's hall of fame button

#include "features/home/profile/PlayerProfilePopup.h"
#include "features/season/HallOfFame.h"
#include "ui/core/QuarnPopupBase.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {

class QuarnAnimatedUI;
class QuarnImage;
class QuarnText;

// The popup's data: whose hall of fame, and its model (the season on show and the cache).
class HallOfFamePopupData : public QuarnPopupData {
public:
    HallOfFamePopupData(PlayerProfileData profile, std::shared_ptr<HallOfFameModel> model)
        : m_playerProfileData(std::move(profile)), Model(std::move(model)) {}
    PlayerProfileData m_playerProfileData;
    std::shared_ptr<HallOfFameModel> Model;
};

using HallOfFameItem = std::variant<HallOfFameCard, HallOfFameMedal>;

class UIGameHallOfFameItemView : public kiln::Component {
public:
    virtual void Refresh(const HallOfFameItem& item) = 0;
};

class UIGameHallOfFameComponentView : public UIGameHallOfFameItemView {
public:
    static constexpr const char* k_logSectionName = "UIHallOfFameComponentView";
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Refresh(const HallOfFameItem& item) override;

    QuarnImage* m_avatarImageView = nullptr;
    QuarnImage* m_avatarBackgroundImageView = nullptr;
    QuarnText* m_nameLabel = nullptr;
    QuarnText* m_levelLabel = nullptr;
    kiln::GameObject* m_lockOverlay = nullptr;
    kiln::GameObject* m_legendaryTag = nullptr;
};

class UIGameHallOfFameMedalItemView : public UIGameHallOfFameItemView {
public:
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Refresh(const HallOfFameItem& item) override;

    QuarnImage* m_medalImageView = nullptr;
    QuarnImage* m_medalFlagImageView = nullptr;
    QuarnText* m_medalTierLabel = nullptr;
    QuarnText* m_medalName = nullptr;
    kiln::GameObject* m_lockOverlay = nullptr;
};

class UIGameHallOfFameItemList : public kiln::Component {
public:
    static constexpr const char* k_maxNumOfItemsFormat = "/{0}";

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Refresh(int32_t season, const std::vector<HallOfFameItem>& items);
    bool IsEmpty() const { return m_numOfInitialItems == 0; }
    // The scroll content back to the height it had before any list grew it (the popup calls it
    // on the first of the lists stacked in one scroll content before they refresh).
    void ResetScrollContentHeight();
    float ContentHeight() const { return m_contentHeight; }
    const std::vector<UIGameHallOfFameItemView*>& Views() const { return m_views; }

    // Editor values.
    float m_layoutSpacing = 0.0f;  // the vertical layout group's spacing
    kiln::GameObject* m_viewportRectTransform = nullptr;
    kiln::GameObject* m_scrollContentRectTransform = nullptr;
    kiln::GameObject* m_headerRectTransform = nullptr;
    kiln::GameObject* m_contentRectTransform = nullptr;
    QuarnText* m_header = nullptr;
    QuarnText* m_numOfItemsLabel = nullptr;
    QuarnText* m_maxNumOfItemsLabel = nullptr;
    kiln::GameObject* m_itemTemplate = nullptr;  // carries a UIGameHallOfFameItemView
    QuarnText* m_emptyListOverlay = nullptr;     // optional
    int32_t m_numOfColumns = 1;
    float m_cellHeight = 100.0f;
    float m_spacingY = 0.0f;
    bool m_additiveScrollRectTransformation = false;
    float m_additionalSpacing = 0.0f;

private:
    void RecalculateRectanglesHeight();

    std::vector<UIGameHallOfFameItemView*> m_views;
    int32_t m_numOfInitialItems = 0;
    float m_contentHeight = 0.0f;
    float m_scrollStartHeight = -1.0f;
};

class UIGameHallOfFamePopup : public QuarnPopupBase<HallOfFamePopupData> {
public:
    enum class Tab : int32_t { Drivers = 0, Components = 1, Medals = 2 };
    static constexpr const char* k_logSectionName = "UIHallOfFamePopup";
    static constexpr const char* k_onParameterKey = "On";

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<HallOfFamePopupData>& data) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;

    void OnDriversTab() { OpenTab(Tab::Drivers); }
    void OnComponentsTab() { OpenTab(Tab::Components); }
    void OnMedalsTab() { OpenTab(Tab::Medals); }
    void OnPreviousSeason();
    void OnNextSeason();

    Tab CurrentTab() const { return m_currentTab; }
    // The analytics reports of tab views so far: "year tab", in order.
    const std::vector<std::string>& ViewReports() const { return m_viewReports; }

    // Editor values.
    QuarnImage* m_playerProfilePicture = nullptr;
    QuarnText* m_playerNameLabel = nullptr;
    QuarnText* m_clubNameLabel = nullptr;
    kiln::GameObject* m_clubBadgeWidget = nullptr;
    QuarnAnimatedUI* m_driversTabButtonAnimator = nullptr;
    QuarnAnimatedUI* m_componentsTabButtonAnimator = nullptr;
    QuarnAnimatedUI* m_medalsTabButtonAnimator = nullptr;
    kiln::Button* m_driversTabButton = nullptr;
    kiln::Button* m_componentsTabButton = nullptr;
    kiln::Button* m_medalsTabButton = nullptr;
    kiln::GameObject* m_driversTab = nullptr;
    UIGameHallOfFameItemList* m_driversList = nullptr;
    kiln::GameObject* m_componentsTab = nullptr;
    UIGameHallOfFameItemList* m_gearboxesList = nullptr;
    UIGameHallOfFameItemList* m_brakesList = nullptr;
    UIGameHallOfFameItemList* m_enginesList = nullptr;
    UIGameHallOfFameItemList* m_suspensionsList = nullptr;
    UIGameHallOfFameItemList* m_frontWingsList = nullptr;
    UIGameHallOfFameItemList* m_rearWingsList = nullptr;
    kiln::GameObject* m_medalsTab = nullptr;
    UIGameHallOfFameItemList* m_medalsList = nullptr;
    QuarnText* m_seasonYearLabel = nullptr;
    kiln::Button* m_previousSeasonButton = nullptr;
    kiln::Button* m_nextSeasonButton = nullptr;
    kiln::Button* m_closeButton = nullptr;

private:
    void RefreshPlayerInfo(const PlayerProfileData& profile);
    void OpenTab(Tab tab);
    void RefreshTabContent(Tab tab);
    void OnInventoryChanged(const SeasonInventoryData& inventory);
    void OnSeasonChanged(bool hasPrevious, bool hasNext);

    // Gearbox, brakes, engine, suspension, front wing, rear wing (the car part types 0 to 5).
    std::array<UIGameHallOfFameItemList*, 6> m_componentsLists{};
    Tab m_currentTab = Tab::Drivers;
    bool m_isFirstRefresh = true;
    std::vector<std::string> m_viewReports;
};

// The popup's data for the profile: a model at the player's previous season over the backend.
std::shared_ptr<HallOfFamePopupData> MakeHallOfFamePopupData(const PlayerProfileData& profile);
// Closes the profile popup and opens the hall of fame for the profile.
void OpenHallOfFame(const PlayerProfileData& profile);

// Installs the popup's template in the program's scene.
void UseHallOfFamePopup();

}  // namespace pitlune

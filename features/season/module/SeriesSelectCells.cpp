// The series select screen's cell records and the cell that picks its panel.

#include "features/season/module/SeriesSelectCells.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "features/season/module/SeriesSelectScreen.h"
#include "foundation/logging/QZLogUtil.h"

#include <string>

namespace pitlune {

// Turns the listing flags and the announced series into one ordered list of cell records, finds
// the cell to scroll to for a series, and fills a scroller cell from its record. A place in that
// list is the scroller's item position, while a record's Index numbers the series, so the two part
// as soon as a series is unlisted: flags {true, false, true} give items 0 and 1 with Index 0 and
// 2. SetIndex fetches the record through the data source, makes the panel it needs on first use
// and hides the other one. The Shown accessors then read which panel is switched on.
std::vector<SeriesItemData> BuildSeriesItemData(const std::vector<bool>& showInList, ScreenEventCollector* parentScreen,
                                                const std::vector<UpcomingSeries>& comingSoonSeries, bool grandSlamEnabled) {
    std::vector<SeriesItemData> items;
    for (size_t i = 0; i < showInList.size(); ++i) {
        if (showInList[i]) items.push_back(SeriesItemData{static_cast<int32_t>(i), parentScreen, std::nullopt});
    }
    if (grandSlamEnabled) {
        for (const UpcomingSeries& upcoming : comingSoonSeries) items.push_back(SeriesItemData{upcoming.Index, nullptr, upcoming.Date});
    }
    return items;
}

// Relies on the listed records standing in rising Index order, as BuildSeriesItemData writes them,
// so the first Index at or above the request is the nearest one. With listed indices 0, 2 and 5,
// series 3 gives item 2, and series 9 also gives item 2 through lastListed.
std::optional<int32_t> SeriesItemOfSeries(const std::vector<SeriesItemData>& items, int32_t seriesIndex) {
    std::optional<int32_t> lastListed;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].IsAnnounced()) continue;
        if (items[i].Index >= seriesIndex) return static_cast<int32_t>(i);
        lastListed = static_cast<int32_t>(i);
    }
    return lastListed;
}

void SeriesItemEnsemble::RemapReferences(const kiln::ReferenceRemap& remap) {
    QZScrollRectItem::RemapReferences(remap);
    remap(m_seriesItemTemplate);
    remap(m_upcomingSeriesItemTemplate);
    remap(m_seriesItemDataDelegateObject);
    remap(m_cachedSeriesItemTemplateInstance);
    remap(m_cachedUpcomingSeriesItemTemplateInstance);
}

// Makes the instance on the first call and returns the kept one afterwards, without touching its
// active state again. Null comes back only when nothing is cached and there is no template either.
kiln::GameObject* SeriesItemEnsemble::Instance(kiln::Ref<kiln::GameObject>& cached, kiln::GameObject* itemTemplate) {
    if (cached.Get() == nullptr && itemTemplate != nullptr) {
        kiln::GameObject& instance = GetEngine().Instantiate(*itemTemplate, &GetGameObject());
        instance.SetActive(true);
        cached = &instance;
    }
    return cached.Get();
}

UISeriesItem* SeriesItemEnsemble::ShownSeriesItem() const {
    kiln::GameObject* instance = m_cachedSeriesItemTemplateInstance.Get();
    return instance != nullptr && instance->IsActiveSelf() ? instance->GetComponent<UISeriesItem>() : nullptr;
}

UIUpcomingSeriesItem* SeriesItemEnsemble::ShownUpcomingSeriesItem() const {
    kiln::GameObject* instance = m_cachedUpcomingSeriesItemTemplateInstance.Get();
    return instance != nullptr && instance->IsActiveSelf() ? instance->GetComponent<UIUpcomingSeriesItem>() : nullptr;
}

bool SeriesItemEnsemble::SetIndex(int index) {
    SetIndexValue(index);
    const auto* source = dynamic_cast<const ISeriesItemDataSource*>(m_seriesItemDataDelegateObject);
    const SeriesItemData* found = source != nullptr ? source->GetSeriesItemData(index) : nullptr;
    if (found == nullptr) return false;
    // Held by value, so the steps below, which instantiate and set up panels, do not depend on the
    // source's list staying unchanged.
    const SeriesItemData record = *found;
    const std::string number = std::to_string(record.Index);
    if (!record.IsAnnounced()) {
        kiln::GameObject* shown = Instance(m_cachedSeriesItemTemplateInstance, m_seriesItemTemplate);
        // A kept instance may have been hidden by an earlier record of the other kind, so it has
        // to be switched on again here.
        if (shown != nullptr) shown->SetActive(true);
        if (kiln::GameObject* hidden = m_cachedUpcomingSeriesItemTemplateInstance.Get()) hidden->SetActive(false);
        auto* panel = shown != nullptr ? shown->GetComponent<UISeriesItem>() : nullptr;
        if (panel == nullptr) {
            QZLogUtil::LogError(k_logSectionName, "Expected SeriesItem not found.");
            return false;
        }
        // Named by the series, so each panel has a path of its own (taps, captures).
        GetGameObject().SetName("SeriesCell" + number);
        shown->SetName("SeriesItem" + number);
        panel->SetButtonParentScreen(record.ParentScreen);
        panel->SetIndex(record.Index);
        return true;
    }
    kiln::GameObject* shown = Instance(m_cachedUpcomingSeriesItemTemplateInstance, m_upcomingSeriesItemTemplate);
    if (shown != nullptr) shown->SetActive(true);
    if (kiln::GameObject* hidden = m_cachedSeriesItemTemplateInstance.Get()) hidden->SetActive(false);
    auto* panel = shown != nullptr ? shown->GetComponent<UIUpcomingSeriesItem>() : nullptr;
    if (panel == nullptr) {
        QZLogUtil::LogError(k_logSectionName, "Expected UpcomingSeriesItem not found.");
        return false;
    }
    GetGameObject().SetName("AnnouncedSeriesCell" + number);
    shown->SetName("AnnouncedSeriesItem" + number);
    panel->SetIndex(record.Index);
    return true;
}

}  // namespace pitlune

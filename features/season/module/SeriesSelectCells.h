#pragma once
// The series select screen's scroller cells. The screen keeps one record per cell, rebuilt on
// each showing: the listed series by their full-list index, then the announced series while the
// grand slam is enabled. Each cell is a `SeriesItemEnsemble`: it asks the screen for its record
// and shows a series panel or an announced-series panel, each instantiated once below the cell
// from its template and kept. Both panels show the screen their animator, car and visibility
// tracker through `ISeriesPanel`, which the screen gathers on showing.
//
//     const std::vector<SeriesItemData> items = BuildSeriesItemData(listed, collector, announced, grandSlamOn);
//     const std::optional<int32_t> item = SeriesItemOfSeries(items, highestSeriesReached);

#include "base/DateTime.h"
#include "ui/scroll/QZScrollRect.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kiln { class GameObject; }

namespace pitlune {

class QuarnAnimatedUI;
class ScreenEventCollector;
class UISeriesItem;
class UITracker;
class UIUpcomingSeriesItem;

// One scroller cell.
struct SeriesItemData {
    int32_t Index = 0;  // a series' full-list index, or the index an announced series will have
    ScreenEventCollector* ParentScreen = nullptr;     // series cells: where the panel's button goes
    std::optional<base::DateTime> SeriesArrivalDate;  // announced series only
    bool IsAnnounced() const { return SeriesArrivalDate.has_value(); }
};

// A series the designers announce on the screen before it can be raced.
struct UpcomingSeries {
    int32_t Index = 0;  // the series index it will have
    base::DateTime Date;
};

// The cells in order: one per series with showInList[i] set (full-list index i), then, while the
// grand slam is enabled, one per announced series.
std::vector<SeriesItemData> BuildSeriesItemData(const std::vector<bool>& showInList, ScreenEventCollector* parentScreen,
                                                const std::vector<UpcomingSeries>& comingSoonSeries, bool grandSlamEnabled);

// The item position of the series cell whose Index is the series index. A series left out of
// the list lands on the next listed series after it (the last listed one past the end); none
// without a listed series.
std::optional<int32_t> SeriesItemOfSeries(const std::vector<SeriesItemData>& items, int32_t seriesIndex);

// What gives the cells their records (the screen).
class ISeriesItemDataSource {
public:
    // None outside the cells.
    virtual const SeriesItemData* GetSeriesItemData(int32_t index) const = 0;

protected:
    ~ISeriesItemDataSource() = default;
};

// What the screen drives on every panel: its transitions, the car it keeps centred while the
// panels scroll, and the tracker it gives the scroller's rect.
class ISeriesPanel {
public:
    virtual QuarnAnimatedUI* Animator() const = 0;
    virtual kiln::GameObject* Car() const = 0;  // none for a panel without a car
    virtual UITracker* UiTracker() const = 0;

protected:
    ~ISeriesPanel() = default;
};

// A scroller cell: for a series record the series panel, for an announced one the announced
// panel, the other hidden. A record without its panel's component leaves the cell hidden.
class SeriesItemEnsemble : public QZScrollRectItem {
public:
    static constexpr std::string_view k_logSectionName = "SeriesItemEnsemble";

    SeriesItemEnsemble() = default;
    SeriesItemEnsemble(const SeriesItemEnsemble& other) = default;

    // Editor values.
    kiln::GameObject* m_seriesItemTemplate = nullptr;          // carries a UISeriesItem
    kiln::GameObject* m_upcomingSeriesItemTemplate = nullptr;  // carries a UIUpcomingSeriesItem
    kiln::Component* m_seriesItemDataDelegateObject = nullptr;  // an ISeriesItemDataSource

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // False without a record at the index or without the chosen panel's component.
    bool SetIndex(int index) override;

    // The instances made so far (none before their first need).
    kiln::GameObject* SeriesItemInstance() const { return m_cachedSeriesItemTemplateInstance.Get(); }
    kiln::GameObject* UpcomingSeriesItemInstance() const { return m_cachedUpcomingSeriesItemTemplateInstance.Get(); }
    // The panel the cell shows, none while it shows the other one.
    UISeriesItem* ShownSeriesItem() const;
    UIUpcomingSeriesItem* ShownUpcomingSeriesItem() const;

private:
    kiln::GameObject* Instance(kiln::Ref<kiln::GameObject>& cached, kiln::GameObject* itemTemplate);

    kiln::Ref<kiln::GameObject> m_cachedSeriesItemTemplateInstance;
    kiln::Ref<kiln::GameObject> m_cachedUpcomingSeriesItemTemplateInstance;
};

}  // namespace pitlune

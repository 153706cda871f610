#pragma once
// The item view of the platform layer's list scroller (QuarnScrollRect): told which data index
// it shows (OnIndexChanged, which derived items override to fill themselves; the base only
// updates its optional label), it can expand and collapse (growing its rectangle over time,
// firing animator triggers, or both) and be selected (a glow graphic, animator triggers, or
// both). It reports size changes, expansions and user selections to its scroller through three
// callbacks.
//
// QuarnScrollRectRow turns one list row into `m_columns` cells, so a one-dimensional scroller
// shows a grid: row r tells cell c to show data index r × m_columns + c.
//
// A change of index collapses an expanded item. The base size the expansion grows from is the
// size before the expansion: an item recycled while expanded keeps that base, so recycling an
// expanded item never makes it grow.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/utilities/CurveUtils.h"
#include "ui/core/HitZones.h"
#include "ui/core/ScreenInterfaces.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class Graphic;
class RectTransform;
class ToggleGroup;
}  // namespace kiln

namespace pitlune {

class QuarnAnimatedUI;
class QuarnText;

class QuarnScrollerItem : public kiln::Component, public IItemEventListener, public ICloneAndDeprecate {
public:
    using ItemCallback = std::function<void(QuarnScrollerItem&)>;
    using SelectCallback = std::function<void(int)>;

    static constexpr std::string_view k_defaultKey = "Normal";
    static constexpr std::string_view k_expandKey = "Expanded";
    static constexpr std::string_view k_selectKey = "Selected";
    // A grow task stops after this many steps even before it arrives.
    static constexpr int k_maxExpansionSteps = 9999;

    QuarnScrollerItem() = default;
    // A copy keeps the designer settings; callbacks, state and the running grow task stay behind.
    QuarnScrollerItem(const QuarnScrollerItem& other);

    // Designer data.
    kiln::Ref<QuarnText> m_itemText;
    std::string m_itemTextFormat = "Item {0}";
    bool m_useProceduralExpansion = false;
    bool m_useAnimator = false;
    float m_expansionDeltaX = 100.0f;
    float m_expansionDeltaY = 0.0f;
    float m_expansionTime = 0.2f;
    CurveUtils::CurveType m_expansionCurve = CurveUtils::CurveType::kExpoInOut;
    bool m_useProceduralSelection = false;
    kiln::Ref<kiln::Graphic> m_selectionGlow;
    bool m_allowDeselection = false;

    bool UseProceduralExpansion() const { return m_useProceduralExpansion; }
    bool UseAnimator() const { return m_useAnimator; }
    float ExpansionTime() const { return m_expansionTime; }
    QuarnText* ItemText() const { return m_itemText.Get(); }
    const std::string& ItemTextFormat() const { return m_itemTextFormat; }
    void SetItemTextFormat(std::string format) { m_itemTextFormat = std::move(format); }
    kiln::RectTransform& RectTransform();
    // Gives the item a new index without reporting the size change it causes.
    void SetIndex(int index);
    bool IsExpanded() const { return m_isExpanded; }
    int ViewIndex() const { return m_viewIndex; }
    void SetViewIndex(int value) { m_viewIndex = value; }
    bool WasJustAdded() const override { return m_justAdded; }
    void SetWasJustAdded(bool value) override { m_justAdded = value; }
    // The size the expansion grows from.
    kiln::Vector2 BaseSize() const { return m_sizeDelta; }
    float CurrentExpansion() const { return m_currentExpansion; }

    // IItemEventListener.
    void ToggleExpanded() override;
    void ToggleSelected() override;
    int Index() const override { return m_index; }
    bool IsSelected() const override { return m_isSelected; }

    void SetDimensionChangedCallback(ItemCallback callback);
    void SetExpandCallback(ItemCallback callback);
    void SetSelectCallback(SelectCallback callback);

    virtual void OnIndexChanged(int index);
    virtual void Expand(bool isExpanded);
    virtual void Select(bool isSelected, bool fromScrollRect);
    virtual void Setup();

    void Awake() override;
    void OnRectTransformDimensionsChange() override;
    void OnDestroy() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

protected:
    virtual kiln::Task ExpansionCoroutine(float targetExpansion);

    bool m_isSetup = false;
    int m_index = 0;

private:
    void StartExpansion(float target);
    void ApplyExpansion(float e);

    kiln::Ref<kiln::RectTransform> m_rectTransform;
    bool m_ignoreCallback = false;
    bool m_isExpanded = false;
    bool m_isSelected = false;
    bool m_hasAnim = false;
    bool m_hasText = false;
    ItemCallback m_dimensionsCallback;
    ItemCallback m_expandCallback;
    SelectCallback m_selectCallback;
    kiln::Ref<QuarnAnimatedUI> m_animManager;
    kiln::Vector2 m_sizeDelta;
    kiln::Coroutine m_expansionCoroutine;
    bool m_expansionRunning = false;
    float m_currentExpansion = 0.0f;
    int m_viewIndex = 0;
    bool m_justAdded = true;
};

// One row of a multi-column list.
class QuarnScrollRectRow : public QuarnScrollerItem {
public:
    // One cell of a row: receives the data index it shows.
    class RowItem : public kiln::Component {
    public:
        virtual void OnIndexChanged(int index) = 0;

    protected:
        RowItem() = default;
        RowItem(const RowItem& other) = default;
    };

    QuarnScrollRectRow() = default;
    QuarnScrollRectRow(const QuarnScrollRectRow& other);

    kiln::Ref<kiln::ToggleGroup> m_toggleGroup;
    kiln::Ref<RowItem> m_buttonPrefab;
    int m_columns = 1;
    std::vector<kiln::Ref<RowItem>> m_buttons;

    // Copies the cell template under the row; null without a template.
    RowItem* GetRowItem();
    void OnIndexChanged(int index) override;
    void Setup() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

// The engine's scroll bar under the platform layer's own type; it adds nothing.
class QuarnScrollbar : public kiln::Scrollbar {
public:
    QuarnScrollbar() = default;
    QuarnScrollbar(const QuarnScrollbar& other) = default;
};

}  // namespace pitlune

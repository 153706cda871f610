/*
 * Implements a list view that can be given one item index after another, showing the number as a
 * label, growing and shrinking its rectangle, and marking selection with a glow or animator
 * triggers. Setup runs on Awake or on the first index change, whichever comes first, and caches
 * what the other methods test. A new index collapses an expanded view, so expansion does not carry
 * over to the next item. The owner hears about size changes, expansion and selection through
 * callbacks, which are muted where the owner itself causes the change. The row variant fills
 * itself with cells and turns its row index into one index per cell.
 */
#include "ui/scroll/QuarnScrollerItem.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnToggle.h"

#include <algorithm>
#include <string>

namespace pitlune {

namespace {

// The format with every "{0}" replaced by the number.
std::string FormatLabel(const std::string& format, int number) {
    const std::string value = std::to_string(number);
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = format.find("{0}"); at != std::string::npos; at = format.find("{0}", from)) {
        out.append(format, from, at - from).append(value);
        // The search goes on in the format after the placeholder and not in the output, so
        // inserted text is not scanned again. "{0}/{0}" with 7 gives "7/7".
        from = at + 3;
    }
    return out.append(format, from, std::string::npos);
}

}  // namespace

// Copies the settings and the indexes by hand, so a new setting has to be added here too.
// Callbacks, cached components and the setup, selection and expansion states are left out: a copy
// runs its own Setup and does not report to the source's owner.
QuarnScrollerItem::QuarnScrollerItem(const QuarnScrollerItem& other)
    : kiln::Component(other),
      IItemEventListener(other),
      ICloneAndDeprecate(other),
      m_itemText(other.m_itemText),
      m_itemTextFormat(other.m_itemTextFormat),
      m_useProceduralExpansion(other.m_useProceduralExpansion),
      m_useAnimator(other.m_useAnimator),
      m_expansionDeltaX(other.m_expansionDeltaX),
      m_expansionDeltaY(other.m_expansionDeltaY),
      m_expansionTime(other.m_expansionTime),
      m_expansionCurve(other.m_expansionCurve),
      m_useProceduralSelection(other.m_useProceduralSelection),
      m_selectionGlow(other.m_selectionGlow),
      m_allowDeselection(other.m_allowDeselection),
      m_index(other.m_index),
      m_viewIndex(other.m_viewIndex) {}

// The copy constructor takes these references over as they are, so they still name the source's
// objects until they are remapped. The cached components are not copied and need no entry.
void QuarnScrollerItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_itemText);
    remap(m_selectionGlow);
}

kiln::RectTransform& QuarnScrollerItem::RectTransform() {
    // Fetched on first use, so the size can be read and set even before Setup has run.
    if (m_rectTransform.Get() == nullptr) m_rectTransform = &kiln::EnsureRectTransform(GetGameObject());
    return *m_rectTransform;
}

void QuarnScrollerItem::SetIndex(int index) {
    // Mutes the dimension callback, since a new label or an instant collapse may resize the view
    // while the scroller is assigning it. Later frames of a timed collapse do report.
    m_ignoreCallback = true;
    OnIndexChanged(index);
    m_ignoreCallback = false;
    // Stored last, so during OnIndexChanged m_index still holds the previous item.
    m_index = index;
}

void QuarnScrollerItem::Setup() {
    // Raised before the rest because the row's Setup calls OnIndexChanged, which would otherwise
    // start Setup again.
    m_isSetup = true;
    m_animManager = GetComponent<QuarnAnimatedUI>();
    m_hasAnim = m_animManager.Get() != nullptr;
    m_hasText = m_itemText.Get() != nullptr;
    // Without a glow there is nothing to switch, so the option is turned off here.
    if (m_useProceduralSelection && m_selectionGlow.Get() == nullptr) m_useProceduralSelection = false;
}

void QuarnScrollerItem::Awake() {
    if (!m_isSetup) Setup();
    if (m_useProceduralSelection) {
        if (kiln::Graphic* glow = m_selectionGlow.Get()) glow->SetEnabled(m_isSelected);
    }
}

void QuarnScrollerItem::OnIndexChanged(int index) {
    if (!m_isSetup) Setup();
    if (m_hasText) {
        if (QuarnText* text = m_itemText.Get()) {
            // A format shows numbers from 1, the bare label shows the index itself: index 4 gives
            // 5 in a format and 4 without one.
            text->SetText(m_itemTextFormat.empty() ? std::to_string(index) : FormatLabel(m_itemTextFormat, index + 1));
        }
    }
    // The base size is taken only while the rectangle shows it: an expanded item (or one still
    // growing or shrinking) keeps the base from before its expansion.
    const bool sizedByExpansion = m_useProceduralExpansion && (m_isExpanded || m_expansionRunning);
    // With a base of 100 and an expansion of 60, reading the size while expanded would store 160,
    // and the next expansion would grow to 220.
    if (!sizedByExpansion) m_sizeDelta = RectTransform().GetSizeDelta();
    if (m_isExpanded) {
        Expand(false);
        if (m_hasAnim) {
            // Jumps to the default state, so the view does not play its collapse while already
            // showing another item.
            if (QuarnAnimatedUI* anim = m_animManager.Get()) anim->FastForward(k_defaultKey);
        }
    }
}

void QuarnScrollerItem::Expand(bool isExpanded) {
    if (isExpanded == m_isExpanded) return;
    m_isExpanded = isExpanded;
    // Reported on expanding only, and before the size changes, so the listener still sees the
    // collapsed view.
    if (isExpanded && m_expandCallback) m_expandCallback(*this);
    if (m_useProceduralExpansion) {
        // Two running tasks would both write the size. The progress is kept, so a reversal starts
        // from the current size and not from an end.
        if (m_expansionRunning) {
            StopCoroutine(m_expansionCoroutine);
            m_expansionRunning = false;
        }
        // Handling zero time here also keeps the task from dividing by it.
        if (m_expansionTime <= 0.0f) {
            m_currentExpansion = isExpanded ? 1.0f : 0.0f;
            RectTransform().SetSizeDelta(isExpanded ? m_sizeDelta + kiln::Vector2{m_expansionDeltaX, m_expansionDeltaY}
                                                    : m_sizeDelta);
        } else {
            StartExpansion(isExpanded ? 1.0f : 0.0f);
        }
    }
    if (m_useAnimator && m_hasAnim) {
        if (QuarnAnimatedUI* anim = m_animManager.Get()) anim->SetTrigger(isExpanded ? k_expandKey : k_defaultKey);
    }
}

void QuarnScrollerItem::StartExpansion(float target) {
    // A task needs an active object; an inactive item takes the end state at once.
    if (!GetGameObject().IsActiveInHierarchy()) {
        m_currentExpansion = target;
        // The curve applies here as well, so an inactive view ends at the same size as one that
        // played the expansion through.
        ApplyExpansion(std::clamp(CurveUtils::ApplyCurve(m_expansionCurve, target), 0.0f, 1.0f));
        return;
    }
    // Raised before the start because the task lowers it when it finishes; raised afterwards, it
    // could stay up if the task ended within its first step.
    m_expansionRunning = true;
    m_expansionCoroutine = StartCoroutine(ExpansionCoroutine(target));
}

void QuarnScrollerItem::ApplyExpansion(float e) {
    RectTransform().SetSizeDelta(m_sizeDelta + kiln::Vector2{m_expansionDeltaX, m_expansionDeltaY} * e);
}

kiln::Task QuarnScrollerItem::ExpansionCoroutine(float targetExpansion) {
    const float direction = targetExpansion - m_currentExpansion >= 0.0f ? 1.0f : -1.0f;
    int count = 0;
    bool done = false;
    // The step limit ends the loop even if time does not advance.
    while (!done && count <= k_maxExpansionSteps) {
        ++count;
        // Unscaled time keeps the expansion going while the game time is paused. With an expansion
        // time of 0.4 seconds, a frame of 0.02 adds 0.05, so a full run takes about 20 frames.
        m_currentExpansion += direction * GetEngine().GetTime().GetUnscaledDeltaTime() / m_expansionTime;
        // Clamped to 0 … 1; done on reaching the end it moves toward (a step of no time, as
        // before the first frame, does not end a grow that has not begun).
        if (m_currentExpansion <= 0.0f) {
            m_currentExpansion = 0.0f;
            done = direction < 0.0f;
        } else if (m_currentExpansion >= 1.0f) {
            m_currentExpansion = 1.0f;
            done = direction > 0.0f;
        }
        // The curve's result is clamped, so a curve that swings past 1 does not push the size
        // beyond the full expansion.
        ApplyExpansion(std::clamp(CurveUtils::ApplyCurve(m_expansionCurve, m_currentExpansion), 0.0f, 1.0f));
        if (!done) co_await kiln::WaitForNextFrame();
    }
    m_expansionRunning = false;
    co_await kiln::WaitForNextFrame();
}

void QuarnScrollerItem::Select(bool isSelected, bool fromScrollRect) {
    if (isSelected != m_isSelected) {
        m_isSelected = isSelected;
        // A selection made by the scroller is not reported back to it. The state is already set,
        // so a listener that selects the same value again causes no second report.
        if (m_selectCallback && !fromScrollRect) m_selectCallback(m_index);
        if (m_useProceduralSelection) {
            if (kiln::Graphic* glow = m_selectionGlow.Get()) glow->SetEnabled(isSelected);
        }
    }
    // Sent even when the state is unchanged, so a reused view gets the right look. The scroller's
    // calls jump to the end state, a user's play the transition.
    if (m_useAnimator && m_hasAnim) {
        if (QuarnAnimatedUI* anim = m_animManager.Get()) {
            const std::string_view trigger = isSelected ? k_selectKey : k_defaultKey;
            if (fromScrollRect) {
                anim->FastForward(trigger);
            } else {
                anim->SetTrigger(trigger);
            }
        }
    }
}

void QuarnScrollerItem::ToggleExpanded() { Expand(!m_isExpanded); }

void QuarnScrollerItem::ToggleSelected() {
    // A selected item can be switched off only if deselection is allowed; selecting is always
    // possible.
    if (!m_isSelected || m_allowDeselection) Select(!m_isSelected, false);
}

void QuarnScrollerItem::SetDimensionChangedCallback(ItemCallback callback) { m_dimensionsCallback = std::move(callback); }
void QuarnScrollerItem::SetExpandCallback(ItemCallback callback) { m_expandCallback = std::move(callback); }
void QuarnScrollerItem::SetSelectCallback(SelectCallback callback) { m_selectCallback = std::move(callback); }

void QuarnScrollerItem::OnRectTransformDimensionsChange() {
    if (m_dimensionsCallback && !m_ignoreCallback) m_dimensionsCallback(*this);
}

void QuarnScrollerItem::OnDestroy() {
    // Dropped so that a late resize or selection cannot call into an owner that may be gone.
    m_dimensionsCallback = nullptr;
    m_expandCallback = nullptr;
    m_selectCallback = nullptr;
}

// ---- rows ----

QuarnScrollRectRow::QuarnScrollRectRow(const QuarnScrollRectRow& other)
    : QuarnScrollerItem(other),
      m_toggleGroup(other.m_toggleGroup),
      m_buttonPrefab(other.m_buttonPrefab),
      m_columns(other.m_columns),
      m_buttons(other.m_buttons) {}

void QuarnScrollRectRow::RemapReferences(const kiln::ReferenceRemap& remap) {
    // The base call comes along because the label and glow references live there.
    QuarnScrollerItem::RemapReferences(remap);
    remap(m_toggleGroup);
    remap(m_buttonPrefab);
    for (kiln::Ref<RowItem>& button : m_buttons) remap(button);
}

QuarnScrollRectRow::RowItem* QuarnScrollRectRow::GetRowItem() {
    RowItem* prefab = m_buttonPrefab.Get();
    if (prefab == nullptr) return nullptr;
    RowItem& copy = GetEngine().Instantiate(*prefab, &GetGameObject());
    // With the row's group, the cells' toggles act as one set of choices.
    if (kiln::ToggleGroup* group = m_toggleGroup.Get()) {
        if (QuarnToggle* toggle = copy.GetComponent<QuarnToggle>()) toggle->SetGroup(group);
    }
    return &copy;
}

void QuarnScrollRectRow::Setup() {
    // The base runs first, so the index change at the end finds the setup flag already raised.
    QuarnScrollerItem::Setup();
    // A copied row brings its cells along in m_buttons; creating more would double them.
    if (m_buttons.empty()) {
        for (int c = 0; c < m_columns; ++c) {
            if (RowItem* cell = GetRowItem()) m_buttons.emplace_back(cell);
        }
    }
    OnIndexChanged(m_index);
}

void QuarnScrollRectRow::OnIndexChanged(int index) {
    QuarnScrollerItem::OnIndexChanged(index);
    if (m_buttons.empty()) return;
    // Cells are not numbered when their count differs from the columns, since the formula below
    // would then skip or repeat items.
    if (static_cast<int>(m_buttons.size()) != m_columns) {
        QZLogUtil::LogError("Something went wrong when setting up a multi-column scroller. Expected " +
                            std::to_string(m_columns) + " buttons but found " + std::to_string(m_buttons.size()));
        return;
    }
    for (int c = 0; c < m_columns; ++c) {
        // Items are numbered row by row: with 3 columns, row 4 gives its cells 12, 13 and 14.
        if (RowItem* cell = m_buttons[static_cast<std::size_t>(c)].Get()) cell->OnIndexChanged(index * m_columns + c);
    }
}

}  // namespace pitlune

/*
 * Builds a list of toggled entries from a hidden template and reports each change with the entry's
 * position. A change travels from the toggle to the entry's OnItemSelected, then through its
 * action to the dropdown, which updates the button text before telling its own listeners.
 * ReplaceItems owns the entries and their subscriptions and renews both together.
 */
#include "ui/widgets/MultiSelectDropdown.h"

#include "base/Exceptions.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Selectable.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/QuarnText.h"

#include <algorithm>

namespace pitlune {

// --- Entry ---------------------------------------------------------------------------------

void MultiSelectDropdownItem::Awake() {
    // A closed list reopens in the look it had.
    if (QuarnAnimatedUI* animated = _quarnAnimatedUI.Get()) {
        if (kiln::Animator* animator = animated->GetAnimator()) animator->SetKeepAnimatorStateOnDisable(true);
    }
    if (kiln::Toggle* toggle = _toggle.Get()) {
        // A repeated Awake would otherwise add a second listener and report each change twice.
        if (m_toggleListener != 0) toggle->onValueChanged.RemoveListener(m_toggleListener);
        m_toggleListener = toggle->onValueChanged.AddListener([this](bool isOn) { OnItemSelected(isOn); });
    }
}

void MultiSelectDropdownItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(_toggle);
    remap(_label.label);
    remap(_label.labelPro);
    remap(_quarnAnimatedUI);
}

std::string MultiSelectDropdownItem::Name() const {
    return _label.text();
}

void MultiSelectDropdownItem::SetName(const std::string& name) {
    _label.SetText(name);
}

// The toggle holds the state when there is one; _isOn serves only entries without a toggle.
bool MultiSelectDropdownItem::IsSelected() const {
    const kiln::Toggle* toggle = _toggle.Get();
    return toggle != nullptr ? toggle->GetIsOn() : _isOn;
}

void MultiSelectDropdownItem::SetIsSelected(bool value) {
    if (kiln::Toggle* toggle = _toggle.Get()) {
        toggle->SetIsOn(value);  // a change reaches OnItemSelected through the toggle
        return;
    }
    // Setting the same value again raises no event.
    if (_isOn == value) return;
    _isOn = value;
    OnItemSelected(value);
}

// The name goes first, so that a listener told of the selection already reads the new one.
void MultiSelectDropdownItem::SetData(const Data& data) {
    SetName(data.Name);
    SetIsSelected(data.IsSelected);
}

void MultiSelectDropdownItem::SetAnimatorBool(const char* state, bool value) {
    if (QuarnAnimatedUI* animated = _quarnAnimatedUI.Get()) animated->SetBool(state, value);
}

// The entry's look is updated before the action is raised, since a listener may go on to replace
// the entries.
void MultiSelectDropdownItem::OnItemSelected(bool isSelected) {
    SetAnimatorBool(s_selectState, isSelected);
    OnItemSelectedAction.Invoke(this, isSelected);
}

void MultiSelectDropdownItem::SetTopItemState(bool isTop) { SetAnimatorBool(s_topItemState, isTop); }

void MultiSelectDropdownItem::SetBottomItemState(bool isBottom) { SetAnimatorBool(s_bottomItemState, isBottom); }

// --- Dropdown ------------------------------------------------------------------------------

MultiSelectDropdown::MultiSelectDropdown(const MultiSelectDropdown& other)
    : kiln::Component(other),
      _displayMode(other._displayMode),
      _defaultLabelLocKey(other._defaultLabelLocKey),
      _mainButton(other._mainButton),
      _mainButtonLabel(other._mainButtonLabel),
      _quarnAnimatedUI(other._quarnAnimatedUI),
      _itemContainer(other._itemContainer),
      _itemTemplate(other._itemTemplate) {}

void MultiSelectDropdown::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(_mainButton);
    remap(_mainButtonLabel);
    remap(_quarnAnimatedUI);
    remap(_itemContainer);
    remap(_itemTemplate);
}

void MultiSelectDropdown::Start() {
    if (kiln::Button* button = _mainButton.Get()) button->onClick.AddListener([this] { ToggleDropdown(); });
    // The template serves only as a source for copies and is not an entry itself.
    if (MultiSelectDropdownItem* item = _itemTemplate.Get()) item->GetGameObject().SetActive(false);
    if (kiln::GameObject* container = _itemContainer.Get()) container->SetActive(false);
    UpdateMainButtonText();
}

void MultiSelectDropdown::ToggleDropdown() {
    _isDropdownOpen = !_isDropdownOpen;
    SetDropdownStates();
}

void MultiSelectDropdown::CloseDropdown() {
    _isDropdownOpen = false;
    SetDropdownStates();
}

// The container's visibility and the animator's state both follow _isDropdownOpen, so callers
// change the flag first and then call this.
void MultiSelectDropdown::SetDropdownStates() {
    if (kiln::GameObject* container = _itemContainer.Get()) container->SetActive(_isDropdownOpen);
    if (QuarnAnimatedUI* animated = _quarnAnimatedUI.Get()) animated->SetBool(s_openedState, _isDropdownOpen);
}

void MultiSelectDropdown::ReplaceItems(const std::vector<MultiSelectDropdownItem::Data>& itemStates) {
    // Subscriptions end before the entries are destroyed, so that nothing from the old entries
    // reaches the dropdown while the list is rebuilt.
    for (auto& handle : _itemHandles) handle.Unsubscribe();
    _itemHandles.clear();
    for (const auto& entry : _items) {
        if (MultiSelectDropdownItem* item = entry.Get()) kiln::Destroy(&item->GetGameObject());
    }
    _items.clear();
    MultiSelectDropdownItem* itemTemplate = _itemTemplate.Get();
    // Without a template the old entries are still removed and the list stays empty.
    if (itemTemplate == nullptr) return;
    const std::size_t count = itemStates.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto& copy = GetEngine().Instantiate(*itemTemplate, _itemContainer.Get());
        // The template is hidden from the start: its copies are shown, before their animator
        // states are written.
        copy.GetGameObject().SetActive(true);
        // Filled in before the subscription below, so an entry that starts selected is not
        // reported as a change.
        copy.SetData(itemStates[i]);
        _itemHandles.push_back(
            copy.OnItemSelectedAction.Subscribe([this](MultiSelectDropdownItem* item, bool on) { ItemSelected(item, on); }));
        // A single entry is both top and bottom; with three, the first is top, the last is bottom
        // and the middle one neither.
        copy.SetTopItemState(i == 0);
        copy.SetBottomItemState(i + 1 == count);
        _items.emplace_back(&copy);
    }
}

void MultiSelectDropdown::DeselectAllItems() {
    // A copy: a listener may replace the entries.
    const auto items = _items;
    for (const auto& entry : items) {
        // Goes through the normal setter, so each entry that really changes is reported on its
        // own.
        if (MultiSelectDropdownItem* item = entry.Get()) item->SetIsSelected(false);
    }
}

void MultiSelectDropdown::ItemSelected(MultiSelectDropdownItem* item, bool isSelected) {
    // Comes first so that listeners find the button text already matching the new selection.
    UpdateMainButtonText();
    // The position is looked up at the time of the change. An entry that is no longer in the list
    // is not reported.
    const auto found = std::find_if(_items.begin(), _items.end(), [&](const auto& entry) { return entry.Get() == item; });
    if (found != _items.end()) OnItemSelected.Invoke(static_cast<int>(found - _items.begin()), isSelected);
}

// With entries A, B and C and only A and C selected, the button reads "A, C". With none selected,
// the enumerating mode shows the default label.
void MultiSelectDropdown::UpdateMainButtonText() {
    QuarnTextPro* label = _mainButtonLabel.Get();
    switch (_displayMode) {
        case DisplayMode::EnumerateSelectedOptions: {
            std::string joined;
            // Kept apart from the text because a selected entry may have an empty name, which
            // would make the joined text look like no selection.
            bool any = false;
            for (const auto& entry : _items) {
                const MultiSelectDropdownItem* item = entry.Get();
                if (item == nullptr || !item->IsSelected()) continue;
                if (any) joined += ", ";
                joined += item->Name();
                any = true;
            }
            if (any) {
                if (label != nullptr) label->SetText(joined);
                return;
            }
            [[fallthrough]];
        }
        case DisplayMode::DefaultLabel:
            if (label != nullptr) label->SetText(QuarnText::Localise(_defaultLabelLocKey));
            return;
    }
    // Both modes return above, so only a value outside the enumeration gets here; it is logged and
    // the label keeps its text.
    QZLogUtil::LogException(base::ArgumentOutOfRangeException("_displayMode", "Invalid display mode."));
}

}  // namespace pitlune

#pragma once
// A dropdown whose list holds toggles, any number of which may be on; the main button shows a
// fixed label or the names of the selected entries. The livery screen's filter list uses it.
//
// Entries are copies of a template (hidden when the dropdown starts); ReplaceItems activates
// each copy it makes. Each entry's toggle state lives on the entry (IsSelected; a write that
// changes it raises the entry's change, as the engine toggle's value-changed event would).

#include "base/Event.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Toggle.h"
#include "ui/widgets/QuarnEitherText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {

class QuarnAnimatedUI;

class MultiSelectDropdownItem : public kiln::Component {
public:
    static constexpr const char* s_selectState = "selected";
    static constexpr const char* s_topItemState = "top";
    static constexpr const char* s_bottomItemState = "bottom";

    struct Data {
        std::string Name;
        bool IsSelected = false;
        Data(std::string name, bool isSelected) : Name(std::move(name)), IsSelected(isSelected) {}
    };

    MultiSelectDropdownItem() = default;
    MultiSelectDropdownItem(const MultiSelectDropdownItem& other)
        : kiln::Component(other),
          _toggle(other._toggle),
          _label(other._label),
          _quarnAnimatedUI(other._quarnAnimatedUI),
          _isOn(other._isOn),
          m_toggleListener(other.m_toggleListener) {}

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    std::string Name() const;
    void SetName(const std::string& name);
    // The toggle's state (the entry's own without a toggle); writing raises the toggle's change.
    bool IsSelected() const;
    void SetIsSelected(bool value);
    void SetData(const Data& data);
    // The toggle's value-changed handler.
    void OnItemSelected(bool isSelected);
    void SetTopItemState(bool isTop);
    void SetBottomItemState(bool isBottom);

    base::Event<MultiSelectDropdownItem*, bool> OnItemSelectedAction;

    // Designer data.
    kiln::Ref<kiln::Toggle> _toggle;
    QuarnEitherText _label;
    kiln::Ref<QuarnAnimatedUI> _quarnAnimatedUI;

private:
    void SetAnimatorBool(const char* state, bool value);

    bool _isOn = false;
    // This entry's listener on its toggle. An entry copied from the list's template arrives
    // with the template's listener on its toggle; Awake swaps it for its own.
    uint32_t m_toggleListener = 0;
};

class MultiSelectDropdown : public kiln::Component {
public:
    enum class DisplayMode : int32_t { DefaultLabel = 0, EnumerateSelectedOptions = 1 };
    static constexpr const char* s_openedState = "opened";

    MultiSelectDropdown() = default;
    MultiSelectDropdown(const MultiSelectDropdown& other);

    void Start() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void ReplaceItems(const std::vector<MultiSelectDropdownItem::Data>& itemStates);
    void DeselectAllItems();
    void CloseDropdown();

    bool IsOpen() const { return _isDropdownOpen; }
    const std::vector<kiln::Ref<MultiSelectDropdownItem>>& Items() const { return _items; }

    base::Event<int, bool> OnItemSelected;

    // Designer data.
    DisplayMode _displayMode = DisplayMode::DefaultLabel;
    std::string _defaultLabelLocKey;  // localisation key text
    kiln::Ref<kiln::Button> _mainButton;
    kiln::Ref<QuarnTextPro> _mainButtonLabel;
    kiln::Ref<QuarnAnimatedUI> _quarnAnimatedUI;
    kiln::Ref<kiln::GameObject> _itemContainer;
    kiln::Ref<MultiSelectDropdownItem> _itemTemplate;

private:
    void ToggleDropdown();
    void SetDropdownStates();
    void ItemSelected(MultiSelectDropdownItem* item, bool isSelected);
    void UpdateMainButtonText();

    std::vector<kiln::Ref<MultiSelectDropdownItem>> _items;
    std::vector<base::EventHandle> _itemHandles;
    bool _isDropdownOpen = false;
};

}  // namespace pitlune

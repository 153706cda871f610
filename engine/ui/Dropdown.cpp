/*
 * Holds a list of options and a chosen index, mirrors the choice in a caption label and image, and
 * builds a list of toggles as child objects each time it opens. A toggle switched on sets the
 * value and closes the list, which destroys those objects. Everything that changes the options or
 * the captions ends in RefreshShownValue, which relies on the index fitting the options.
 */
#include "engine/ui/Dropdown.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace kiln {

// The open list is left out, so a copy starts closed.
Dropdown::Dropdown(const Dropdown& other)
    : Selectable(other), onValueChanged(other.onValueChanged), m_options(other.m_options), m_value(other.m_value),
      m_captionText(other.m_captionText), m_captionImage(other.m_captionImage), m_itemHeight(other.m_itemHeight) {}

void Dropdown::RemapReferences(const ReferenceRemap& remap) {
    Selectable::RemapReferences(remap);
    remap(m_captionText);
    remap(m_captionImage);
}

void Dropdown::SetOptions(std::vector<OptionData> options) {
    m_options = std::move(options);
    // Brings the index into the new range without an event: index 4 with three options becomes 2.
    // Set returns early when the index stays the same, so the caption is refreshed separately, as
    // the text behind it may differ.
    Set(m_value, false);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) m_options.push_back({text, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    m_options.clear();
    m_value = 0;
    RefreshShownValue();
}

// With no options the index is 0. An unchanged index returns early without an event; otherwise the
// value and caption are updated before the listeners run.
void Dropdown::Set(int value, bool notify) {
    const int clamped = m_options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(m_options.size()) - 1);
    if (clamped == m_value) return;
    m_value = clamped;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(m_value);
}

void Dropdown::SetCaptionText(RichTextLabel* label) {
    m_captionText = label;
    RefreshShownValue();
}

void Dropdown::SetCaptionImage(Image* image) {
    m_captionImage = image;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    const OptionData* shown = m_options.empty() ? nullptr : &m_options[static_cast<std::size_t>(m_value)];
    if (RichTextLabel* label = m_captionText.Get()) label->SetText(shown != nullptr ? shown->text : std::string());
    if (Image* image = m_captionImage.Get()) {
        image->SetSprite(shown != nullptr ? shown->image : nullptr);
        // Switched off when the option has no picture, so no empty image is drawn.
        image->SetEnabled(shown != nullptr && shown->image != nullptr);
    }
}

void Dropdown::Show() {
    if (IsExpanded() || !IsActiveAndEnabled() || !IsInteractable()) return;
    Engine& engine = GetEngine();
    GameObject& list = engine.CreateGameObject("Dropdown List", &GetGameObject());
    RectTransform& listRect = EnsureRectTransform(list);
    const float height = m_itemHeight * static_cast<float>(m_options.size());
    // Hangs below the dropdown, as wide as it.
    listRect.SetLayout({0, 0}, {1, 0}, {0, 0}, {0, height}, {0.5f, 1});
    ToggleGroup& group = list.AddComponent<ToggleGroup>();
    group.SetAllowSwitchOff(false);
    m_list = &list;
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        GameObject& item = engine.CreateGameObject("Item " + std::to_string(i) + ": " + m_options[i].text, &list);
        Image& background = item.AddComponent<Image>();
        // Hung from the list's top edge: with an item height of 20, item 2 sits at -40.
        background.GetRectTransform().SetLayout({0, 1}, {1, 1}, {0, -m_itemHeight * static_cast<float>(i)},
                                                {0, m_itemHeight}, {0.5f, 1});
        GameObject& labelObject = engine.CreateGameObject("Item Label", &item);
        RichTextLabel& label = labelObject.AddComponent<RichTextLabel>();
        label.GetRectTransform().Stretch();
        label.SetText(m_options[i].text);
        Toggle& toggle = item.AddComponent<Toggle>();
        toggle.SetTargetGraphic(&background);
        // Set silently and before the listener is added, so marking the current option does not
        // close the list being built.
        toggle.SetIsOnWithoutNotify(static_cast<int>(i) == m_value);
        toggle.SetGroup(&group);
        const int index = static_cast<int>(i);
        toggle.onValueChanged.AddListener([this, index](bool on) {
            // The toggle that loses the choice reports too, with false; only the one switched on
            // counts.
            if (!on) return;
            SetValue(index);
            Hide();
        });
    }
}

void Dropdown::Hide() {
    if (GameObject* list = m_list.Get()) GetEngine().Destroy(list);
    // Cleared at once, so a second Hide does nothing and GetItemToggles returns an empty list.
    m_list = nullptr;
}

std::vector<Toggle*> Dropdown::GetItemToggles() const {
    std::vector<Toggle*> toggles;
    if (GameObject* list = m_list.Get()) {
        for (GameObject* item : list->GetChildren()) {
            if (Toggle* toggle = item->GetComponent<Toggle>()) toggles.push_back(toggle);
        }
    }
    return toggles;
}

void Dropdown::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    if (IsExpanded()) {
        Hide();
    } else {
        Show();
    }
}

// Unlike a click, submitting only opens; Show returns when the list is already there.
void Dropdown::OnSubmit(BaseEventData&) { Show(); }

void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::OnDisable() {
    // The list is a child of this object and would otherwise remain there, still open, after the
    // dropdown is disabled.
    Hide();
    Selectable::OnDisable();
}

}  // namespace kiln

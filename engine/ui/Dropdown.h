#pragma once
// The dropdown: a list of options of which one (value) is shown in its caption. Clicking it
// while interactable opens the list below it (a child object "Dropdown List" with one toggle
// per option, the chosen one on); choosing an option sets the value and closes the list; a
// cancel (the back key) closes it without a change.

#include "engine/ui/RichText.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIEvent.h"

#include <memory>
#include <string>
#include <vector>

namespace kiln {

class Image;

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    Dropdown() = default;
    Dropdown(const Dropdown& other);

    UIEvent<int> onValueChanged;

    const std::vector<OptionData>& GetOptions() const { return m_options; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    int GetValue() const { return m_value; }
    // Clamped to the options; a change raises onValueChanged and refreshes the caption.
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }
    // Writes the chosen option into the caption (label and image).
    void RefreshShownValue();
    RichTextLabel* GetCaptionText() const { return m_captionText.Get(); }
    void SetCaptionText(RichTextLabel* label);
    Image* GetCaptionImage() const { return m_captionImage.Get(); }
    void SetCaptionImage(Image* image);
    // Height of one row of the open list.
    float GetItemHeight() const { return m_itemHeight; }
    void SetItemHeight(float height) { m_itemHeight = height; }

    bool IsExpanded() const { return static_cast<bool>(m_list); }
    void Show();
    void Hide();
    // The open list's item toggles, in option order (empty while closed).
    std::vector<Toggle*> GetItemToggles() const;

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit(BaseEventData& data) override;
    void OnCancel(BaseEventData& data) override;
    void OnDisable() override;
    void RemapReferences(const ReferenceRemap& remap) override;

private:
    void Set(int value, bool notify);

    std::vector<OptionData> m_options;
    int m_value = 0;
    Ref<RichTextLabel> m_captionText;
    Ref<Image> m_captionImage;
    float m_itemHeight = 40.0f;
    Ref<GameObject> m_list;
};

}  // namespace kiln

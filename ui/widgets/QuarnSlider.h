#pragma once
// The slider that shows its value in a label beside it, with a chosen number of decimals. The
// label is written only while the slider is dragged: a value set by code, or by a press that
// does not drag, leaves it as it was.

#include "engine/ui/Slider.h"

#include <string>

namespace kiln {
class RectTransform;
}

namespace pitlune {

class QuarnText;
class QuarnTextPro;

class QuarnSlider : public kiln::Slider {
public:
    QuarnSlider() = default;
    QuarnSlider(const QuarnSlider& other) = default;

    kiln::Ref<QuarnText> m_text;
    kiln::Ref<QuarnTextPro> m_textPro;

    // 0: whole numbers; 1 to 3 that many decimals; anything else four.
    void SetPrecision(int precision);
    const std::string& Precision() const { return m_precision; }
    // The label to write (moved next to the slider); none removes it.
    void SetText(QuarnText* text);
    void SetText(QuarnTextPro* text);
    void AlignText(kiln::RectTransform& textRect);
    bool HasText() const { return m_hasText; }
    bool HasTextPro() const { return m_hasTextPro; }

    void Awake() override;
    void OnDrag(kiln::PointerEventData& data) override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

private:
    bool m_hasText = false;
    bool m_hasTextPro = false;
    std::string m_precision = "#0.00";
};

}  // namespace pitlune

#pragma once
// The full text of an animated message (the tutorial dialog's typed-out message) and whether
// its animation runs. The dialog that owns it writes the text, shows it, skips it, and marks
// the animation's start and end; disabling the component clears the shown text.

#include "engine/Component.h"
#include "engine/Object.h"

#include <string>
#include <string_view>

namespace pitlune {

class QuarnText;
class QuarnTextPro;

class UIAnimatedText : public kiln::Component {
public:
    // Stored only.
    float m_delay = 0.5f;
    float m_secondsPerLetter = 0.05f;

    void Awake() override;
    void OnDisable() override;

    // Writes the text to each label present, the plain label first.
    void SetText(std::string_view text);
    void UpdateText(std::string text) { m_fullText = std::move(text); }
    void Display() { SetText(m_fullText); }
    void Skip() { SetText(m_fullText); }
    void MessageStarted() { m_isAnimating = true; }
    void MessageFinished() { m_isAnimating = false; }
    bool IsAnimating() const { return m_isAnimating; }
    const std::string& FullText() const { return m_fullText; }

    // Puts opening tags in front for closing tags that have fewer openings (see the .cpp).
    static std::string FixClosedTags(std::string text);

private:
    kiln::Ref<QuarnText> m_text;
    kiln::Ref<QuarnTextPro> m_textPro;
    std::string m_fullText;
    bool m_isAnimating = false;
};

}  // namespace pitlune

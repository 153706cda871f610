#pragma once
// The one adapter every debug control goes through: Dear ImGui underneath, rich-text captions
// resolved by the engine's parser (bold, colour, size per run, cached by text), ImGui ids made
// from the caption and a running index so equal captions stay apart, and a per-pass log of the
// items drawn (kind, caption, rect, enabled, colours) that tests read to find and press them.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct ImGuiContext;

#include "debug/meta/panel/DebugSkin.h"

namespace pitlune {

struct DebugRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    float CentreX() const { return x + width * 0.5f; }
    float CentreY() const { return y + height * 0.5f; }
};

struct DebugPointer {
    float x = -1, y = -1;
    bool down = false;
};

struct DebugGuiItem {
    std::string kind;     // "button", "label", "field"
    std::string caption;  // the shown text, tags removed
    DebugRect rect;
    bool enabled = true;
    uint32_t color = 0xFFFFFFFFu;       // the control's background (RGBA), white when none
    uint32_t textColor = 0xFFFFFFFFu;  // the first run's colour
    bool focused = false;               // a text control holding the keyboard focus
};

// One run of a rich-text caption: text of one style.
struct DebugTextRun {
    std::string text;
    bool bold = false;
    bool hasColor = false;
    uint32_t color = 0xFFFFFFFFu;
    float size = 13.0f;
};

class DebugGui {
public:
    DebugGui();
    ~DebugGui();
    DebugGui(const DebugGui&) = delete;
    DebugGui& operator=(const DebugGui&) = delete;

    // Opens one frame of the GUI over a screen of this size, with the pointer as given.
    void BeginPass(float width, float height, const DebugPointer& pointer, float deltaTime);
    void EndPass();
    // A frame with no pass: its item log is empty, as a pass that drew nothing leaves it.
    void SkipPass() { m_itemCount = 0; }

    // A button at its place in the flow, or at a fixed rect; true when pressed this pass. A skin's
    // style gives its text colour, its font size and, when `background` is 0, its fill.
    bool Button(const std::string& caption, std::optional<DebugRect> rect = std::nullopt, uint32_t background = 0,
                bool enabled = true, const DebugStyle* style = nullptr);
    // Fills a rect behind what the pass draws next in the panel's window (a skin's background).
    void FillRect(const DebugRect& rect, uint32_t rgba);
    // A control that draws nothing but answers a press in its rect.
    bool InvisibleButton(const DebugRect& rect);
    void Label(const std::string& richText);
    // A plain text centred in a fixed rect at this font size and colour (RGBA), over everything
    // else the pass draws, on a box of `box` (RGBA) unless that is 0: the corner read-outs,
    // outside the panel's flow. Logged as a label with the rect.
    void TextInRect(const DebugRect& rect, const std::string& text, float fontSize, uint32_t textColor, uint32_t box = 0);
    bool TextField(const std::string& caption, std::string& text);
    // A multi-line text area; with `takeFocus` it takes the keyboard focus in this pass.
    bool TextArea(const std::string& caption, std::string& text, bool takeFocus);
    void SameLine();
    void Space(float height);
    // A scroll region filling the rest of the window.
    void BeginScroll(float& scrollY);
    void EndScroll();
    // Sets the global scale of everything drawn (the panel's logical width).
    void SetScale(float scale);

    // The items of this pass (the log's entries are reused from pass to pass, so a steady GUI
    // allocates nothing after its first pass).
    std::span<const DebugGuiItem> Items() const { return {m_items.data(), m_itemCount}; }
    const DebugGuiItem* Find(const std::string& caption, size_t nth = 0) const;
    const std::vector<DebugTextRun>& Runs(const std::string& richText);
    ImGuiContext* Context() const { return m_context; }
    // Builds the font atlas once (the first pass does; a renderer that takes the atlas as its
    // texture asks first).
    void EnsureFonts();

private:
    const std::string& NextId(const std::string& caption);
    void LogLast(std::string_view kind, const std::string& caption, bool enabled, uint32_t color, uint32_t textColor);

    ImGuiContext* m_context = nullptr;
    bool m_fontsBuilt = false;
    std::vector<DebugGuiItem> m_items;
    size_t m_itemCount = 0;
    // A caption's runs and its shown text, parsed once per distinct text. A label draws its
    // text in `shown`: the runs with neighbours of one colour joined (weight and size are not
    // drawn), so a line of several bold and plain runs costs one text item, not one per run.
    struct ParsedText {
        std::vector<DebugTextRun> runs;
        std::string plain;
        std::vector<DebugTextRun> shown;
    };
    const ParsedText& Parsed(const std::string& richText);
    // Draws a text in a colour, pushing the colour only when it is not the current one.
    static void ColoredText(const std::string& text, uint32_t color);

    static constexpr size_t k_maxCachedTexts = 4096;
    using CachedText = std::unordered_map<std::string, ParsedText>::value_type;
    std::unordered_map<std::string, ParsedText> m_textCache;
    // The entry the n-th parsed caption of the last pass found: a steady GUI asks for the same
    // captions in the same order, so a comparison with it spares the hash and the lookup.
    std::vector<const CachedText*> m_passHints;
    size_t m_hintIndex = 0;
    ParsedText m_plainText;  // Runs() of a caption that holds no markup, reused
    size_t m_index = 0;
    float m_scale = 1.0f;
    std::string m_id;
};

}  // namespace pitlune

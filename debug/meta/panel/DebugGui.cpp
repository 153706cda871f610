/*
 * Draws the debug panel in an ImGui context of its own and keeps a log of the controls drawn,
 * which Find searches by caption. A pass goes from BeginPass, which sets the input and opens one
 * window over the whole display, through the controls to EndPass, which closes and renders it.
 * Captions with markup or non-ASCII text are parsed into coloured runs and cached, while plain
 * ones skip that work. Counters that restart with each pass number the controls and parsed
 * captions, so a steady order of calls keeps ids and cache hints matching from pass to pass.
 */
#include "debug/meta/panel/DebugGui.h"

#include "base/Utf16.h"
#include "engine/ui/RichText.h"

#include <imgui.h>
#include <imgui_stdlib.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <charconv>

namespace pitlune {

namespace {

// Red goes in the top byte and alpha in the lowest: 0x12, 0x34, 0x56, 0x78 become 0x12345678.
// ToImColor takes the bytes apart in the same order.
uint32_t Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | uint32_t(a);
}

ImVec4 ToImColor(uint32_t rgba) {
    if (rgba == 0xFFFFFFFFu) return ImVec4(1.0f, 1.0f, 1.0f, 1.0f);  // most text; spares four divisions
    return ImVec4(float((rgba >> 24) & 0xFF) / 255.0f, float((rgba >> 16) & 0xFF) / 255.0f,
                  float((rgba >> 8) & 0xFF) / 255.0f, float(rgba & 0xFF) / 255.0f);
}

// Splits the code point into six-bit groups behind a lead byte that tells the length. U+20AC takes
// the three-byte branch: 0xE2 from the top four bits, then 0x82 and 0xAC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-8 to code points; a byte that does not start a valid sequence, and a NUL (which would cut
// the GUI's C-string ids short), become the replacement character.
std::u32string Decode(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte give the length: 110 means two bytes, 1110 three, 11110
        // four. A continuation byte, or any other pattern, gives 0.
        int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // The second test catches a sequence cut off by the end of the text, so the loop below
        // does not read past it.
        if (length == 0 || i + size_t(length) > text.size()) {
            out += char32_t(0xFFFD);
            ++i;
            continue;
        }
        // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
        // three, 0x07 for four. C3 A9 thus starts as 3 and becomes 0xE9 with the six bits that
        // follow.
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        bool ok = true;
        for (int k = 1; k < length; ++k) {
            const auto n = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((n >> 6) != 2) ok = false;
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok || c > 0x10FFFF || c == 0) {
            out += char32_t(0xFFFD);
            // Skips one byte, not the whole length, so a good character after a broken lead byte
            // survives: C3 41 gives the replacement character and then A.
            ++i;
            continue;
        }
        out += c;
        i += size_t(length);
    }
    return out;
}

// Printable-or-control ASCII without a tag opener: the parser would give one unstyled run of
// exactly these bytes, so such a caption needs no parse and no cache entry. Anything else
// (markup, UTF-8 that the decoder may rewrite, a NUL) goes through the parser.
bool IsMarkupFreeAscii(const std::string& text) {
    // An empty text passes as well, so it is handled on the plain path too.
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0 || b >= 0x80 || b == '<') return false;
    }
    return true;
}

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Pushing the colour already in force changes nothing drawn, so the controls skip it.
bool SameColor(const ImVec4& a, const ImVec4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

}  // namespace

// Whichever context was current beforehand is put back, so making this object does not redirect
// another user of ImGui. If there was none, the new context stays current.
DebugGui::DebugGui() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    m_context = ImGui::CreateContext();
    ImGui::SetCurrentContext(m_context);
    ImGuiIO& io = ImGui::GetIO();
    // Null names stop ImGui from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::SetCurrentContext(previous ? previous : m_context);
}

// The font's atlas is rasterised at the first pass (or capture), not when the adapter is made: a
// run whose panel never draws never pays for it.
void DebugGui::EnsureFonts() {
    if (m_fontsBuilt) return;
    m_fontsBuilt = true;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(m_context);
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->AddFontDefault();
    // Asking for the pixels is what builds the atlas, which has to happen before the first
    // NewFrame. The returned pixels are not used here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    io.Fonts->SetTexID(nullptr);
    ImGui::SetCurrentContext(previous ? previous : m_context);
}

DebugGui::~DebugGui() { ImGui::DestroyContext(m_context); }

// The input fields are filled in before NewFrame, which reads them. The context made current here
// stays current, and the controls up to EndPass rely on that.
void DebugGui::BeginPass(float width, float height, const DebugPointer& pointer, float deltaTime) {
    EnsureFonts();
    ImGui::SetCurrentContext(m_context);
    ImGuiIO& io = ImGui::GetIO();
    // ImGui expects a positive time step, so zero or less is replaced by a sixtieth of a second;
    // the display is kept at least one unit wide and high.
    io.DisplaySize = ImVec2(std::max(width, 1.0f), std::max(height, 1.0f));
    io.DeltaTime = deltaTime > 0 ? deltaTime : 1.0f / 60.0f;
    io.MousePos = ImVec2(pointer.x, pointer.y);
    io.MouseDown[0] = pointer.down;
    io.FontGlobalScale = m_scale;
    // Only the count goes back. The item objects and their strings stay and are overwritten in
    // place, so a pointer obtained from Find should not be kept beyond the pass it came from.
    m_itemCount = 0;
    m_index = 0;
    m_hintIndex = 0;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    // A fully transparent window background lets whatever lies behind the panel show through. The
    // matching pop is in EndPass.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 0, 0, 0));
    ImGui::Begin("##DebugPanel", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
}

void DebugGui::EndPass() {
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::Render();
}

// Zero or a negative scale falls back to 1. The value reaches ImGui at the next BeginPass.
void DebugGui::SetScale(float scale) { m_scale = scale > 0 ? scale : 1.0f; }

// Makes ids such as Name##7: ImGui shows the part before the ## and hashes the whole text. The
// number is the control's place in the pass, so a control added or dropped earlier gives the later
// ones new ids, and a field being edited would lose its focus. The result refers to a shared
// buffer that the next call overwrites.
const std::string& DebugGui::NextId(const std::string& caption) {
    m_id.assign(caption);
    m_id += "##";
    // Enough for any 64-bit index, which has at most 20 digits.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, m_index++).ptr;
    m_id.append(digits, end);
    return m_id;
}

// A plain text gives one white run in size 13, the same defaults Parsed uses for unstyled
// characters, and an empty text gives no run. The returned list is reused or may be dropped by
// later calls, so read it before asking for another caption.
const std::vector<DebugTextRun>& DebugGui::Runs(const std::string& richText) {
    if (!IsMarkupFreeAscii(richText)) return Parsed(richText).runs;
    m_plainText.runs.clear();
    if (!richText.empty()) m_plainText.runs.push_back({richText, false, false, kWhite, 13.0f});
    return m_plainText.runs;
}

// Only captions with markup or non-ASCII text come here (the controls draw the others as they
// stand): one lookup gives the runs and the shown text.
const DebugGui::ParsedText& DebugGui::Parsed(const std::string& richText) {
    // The hint remembers which cache entry the caption at this place used in the last pass. If the
    // text is unchanged, one comparison replaces the lookup in the map.
    const size_t hint = m_hintIndex++;
    if (hint < m_passHints.size() && m_passHints[hint] && m_passHints[hint]->first == richText)
        return m_passHints[hint]->second;
    if (hint >= m_passHints.size()) m_passHints.resize(hint + 1, nullptr);
    auto found = m_textCache.find(richText);
    if (found != m_textCache.end()) {
        m_passHints[hint] = &*found;
        return found->second;
    }
    // Texts that change every pass (counters, clocks) would grow the cache without end.
    if (m_textCache.size() >= k_maxCachedTexts) {
        // The hints point into the cache, so they must be emptied with it. References returned
        // earlier by Parsed end here too, which is why a caller should finish with one result
        // before requesting the next.
        m_textCache.clear();
        std::fill(m_passHints.begin(), m_passHints.end(), nullptr);
    }
    kiln::RichTextParser parser;
    parser.Parse(Decode(richText), true, 0, nullptr);
    ParsedText parsed;
    auto& runs = parsed.runs;
    for (const auto& c : parser.GetCharacters()) {
        const bool bold = (c.style & static_cast<uint8_t>(kiln::RichFontStyles::Bold)) != 0;
        const uint32_t color = c.hasColor ? Pack(c.color.r, c.color.g, c.color.b, c.color.a) : kWhite;
        const float size = c.size.Resolve(13.0f);
        // A new run starts when weight, colour, size or the presence of a colour tag changes. The
        // last is compared separately because text explicitly tagged white has the same colour
        // value as untagged text, and Button treats the two differently.
        if (runs.empty() || runs.back().bold != bold || runs.back().hasColor != c.hasColor || runs.back().color != color ||
            runs.back().size != size)
            runs.push_back({"", bold, c.hasColor, color, size});
        AppendUtf8(runs.back().text, c.character);
        AppendUtf8(parsed.plain, c.character);
    }
    // Label draws only the colour of a run, so neighbours of equal colour are joined for it.
    // Plain, bold and plain text in one colour are three runs but a single shown piece.
    for (const auto& run : runs) {
        if (!parsed.shown.empty() && parsed.shown.back().color == run.color) {
            parsed.shown.back().text += run.text;
        } else {
            parsed.shown.push_back(run);
        }
    }
    // The standard maps keep their entries in place while they grow, so this address stays good as
    // a hint until the cache is cleared.
    const auto& entry = *m_textCache.emplace(richText, std::move(parsed)).first;
    m_passHints[hint] = &entry;
    return entry.second;
}

void DebugGui::ColoredText(const std::string& text, uint32_t color) {
    const ImVec4 wanted = ToImColor(color);
    // The push is remembered in a flag because the pop has to happen exactly when the push did.
    const bool push = !SameColor(ImGui::GetStyleColorVec4(ImGuiCol_Text), wanted);
    if (push) ImGui::PushStyleColor(ImGuiCol_Text, wanted);
    // Drawn without format parsing, so a percent sign in the text stays a percent sign.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    if (push) ImGui::PopStyleColor();
}

// Takes the rectangle from ImGui's last item, so it has to be called right after the control it
// describes, before anything else is submitted.
void DebugGui::LogLast(std::string_view kind, const std::string& caption, bool enabled, uint32_t color,
                       uint32_t textColor) {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    // The list grows only when a pass draws more items than there are entries; otherwise an old
    // entry is reused.
    if (m_itemCount == m_items.size()) m_items.emplace_back();
    DebugGuiItem& item = m_items[m_itemCount++];
    // A steady GUI logs the same items pass after pass: comparing is cheaper than rewriting.
    if (item.kind != kind) item.kind.assign(kind);
    if (item.caption != caption) item.caption.assign(caption);
    item.rect = {min.x, min.y, max.x - min.x, max.y - min.y};
    item.enabled = enabled;
    item.color = color;
    item.textColor = textColor;
    // Clears what an earlier pass may have left in the reused entry. TextArea sets it again after
    // this call.
    item.focused = false;
}

// Paints into the current window's draw list in screen coordinates, so controls submitted later
// appear on top. Nothing is logged.
void DebugGui::FillRect(const DebugRect& rect, uint32_t rgba) {
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(rect.x, rect.y), ImVec2(rect.x + rect.width, rect.y + rect.height),
                                              ImGui::ColorConvertFloat4ToU32(ToImColor(rgba)));
}

// Background 0 means no choice: the style's fill is used, and if that is 0 too, ImGui's own button
// colour stays. The log then records white as the fill. Without a rectangle the button goes at the
// current cursor position.
bool DebugGui::Button(const std::string& caption, std::optional<DebugRect> rect, uint32_t background, bool enabled,
                      const DebugStyle* style) {
    if (style != nullptr && background == 0) background = style->background;
    const bool markup = !IsMarkupFreeAscii(caption);
    // Points into the text cache and is used until the final LogLast, so no other caption may be
    // parsed in between.
    const ParsedText* parsed = markup ? &Parsed(caption) : nullptr;
    const std::string& plain = markup ? parsed->plain : caption;
    if (rect) ImGui::SetCursorScreenPos(ImVec2(rect->x, rect->y));
    if (background != 0) ImGui::PushStyleColor(ImGuiCol_Button, ToImColor(background));
    // A skin's button keeps its fill under the pointer too.
    const bool styledFill = style != nullptr && style->background != 0 && background == style->background;
    // True only when the fill used is the style's own colour. A different colour from the caller
    // keeps ImGui's usual hover and pressed colours.
    if (styledFill) {
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ToImColor(background));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, ToImColor(background));
    }
    if (!enabled) ImGui::BeginDisabled();
    const uint32_t plainColor = style != nullptr ? style->text : kWhite;
    // A button is drawn in a single text colour, so the colour tag on the first run decides for
    // the whole caption.
    const uint32_t textColor = markup && !parsed->runs.empty() && parsed->runs.front().hasColor ? parsed->runs.front().color : plainColor;
    // A style's font size scales the window's font for this one button.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float scaleBefore = window->FontWindowScale;
    const bool sized = style != nullptr && style->fontSize > 0 && ImGui::GetCurrentContext()->FontBaseSize > 0;
    // FontBaseSize already contains the panel's global scale, so the style's size is the final
    // one: 26 over a base of 13 scales by 2, and over a base of 26 by 1.
    if (sized) ImGui::SetWindowFontScale(style->fontSize / ImGui::GetCurrentContext()->FontBaseSize);
    const bool push = !SameColor(ImGui::GetStyleColorVec4(ImGuiCol_Text), ToImColor(textColor));
    if (push) ImGui::PushStyleColor(ImGuiCol_Text, ToImColor(textColor));
    // The running index goes on the id stack rather than into the label ("caption##n"): equal
    // captions stay apart without building and hashing a longer text for every button.
    ImGui::PushID(static_cast<int>(m_index++));
    // A size of 0 by 0 lets ImGui fit the button to its caption.
    const bool pressed = ImGui::Button(plain.c_str(), rect ? ImVec2(rect->width, rect->height) : ImVec2(0, 0));
    ImGui::PopID();
    if (sized) ImGui::SetWindowFontScale(scaleBefore);
    // The pops repeat the conditions of the pushes in reverse. Colours share one stack, so a
    // missed or extra pop would change the colours of the controls that follow.
    if (push) ImGui::PopStyleColor();
    if (!enabled) ImGui::EndDisabled();
    if (styledFill) ImGui::PopStyleColor(2);
    if (background != 0) ImGui::PopStyleColor();
    LogLast("button", plain, enabled, background != 0 ? background : 0xFFFFFFFFu, textColor);
    return pressed && enabled;
}

// ImGui does not accept an invisible button of zero size, so each side is at least 1. The empty
// caption leaves an id made of the running number alone.
bool DebugGui::InvisibleButton(const DebugRect& rect) {
    ImGui::SetCursorScreenPos(ImVec2(rect.x, rect.y));
    const bool pressed = ImGui::InvisibleButton(NextId("").c_str(), ImVec2(std::max(rect.width, 1.0f), std::max(rect.height, 1.0f)));
    LogLast("invisible", "", true, 0x00000000u, 0x00000000u);
    return pressed;
}

// The group turns all the coloured pieces into one ImGui item, so the rectangle logged after
// EndGroup covers the whole label rather than its last piece.
void DebugGui::Label(const std::string& richText) {
    ImGui::BeginGroup();
    if (IsMarkupFreeAscii(richText)) {
        ColoredText(richText, kWhite);
        ImGui::EndGroup();
        LogLast("label", richText, true, kWhite, kWhite);
        return;
    }
    const ParsedText& parsed = Parsed(richText);
    bool first = true;
    for (const auto& run : parsed.shown) {
        // Zero spacing keeps the pieces of one caption joined as a single line of text.
        if (!first) ImGui::SameLine(0, 0);
        first = false;
        ColoredText(run.text, run.color);
    }
    // Reached when the markup leaves no characters; the empty text still gives the group an item
    // with the height of a line.
    if (parsed.shown.empty()) ImGui::TextUnformatted("");
    ImGui::EndGroup();
    LogLast("label", parsed.plain, true, kWhite, parsed.runs.empty() ? kWhite : parsed.runs.front().color);
}

// Draws on the foreground list, above the panel's windows, and centres the text. Since no ImGui
// item is created, LogLast would record the previous control's rectangle, so the log entry is
// filled in by hand. A font size of 0 or less takes the current one, and a box colour of 0 draws
// no box.
void DebugGui::TextInRect(const DebugRect& rect, const std::string& text, float fontSize, uint32_t textColor,
                          uint32_t box) {
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const ImVec2 min(rect.x, rect.y);
    const ImVec2 max(rect.x + rect.width, rect.y + rect.height);
    if (box != 0) list->AddRectFilled(min, max, ImGui::ColorConvertFloat4ToU32(ToImColor(box)));
    ImFont* font = ImGui::GetFont();
    const float size = fontSize > 0 ? fontSize : ImGui::GetFontSize();
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end);
    // Half the free space goes on each side: text 40 wide in a rectangle of 100 starts 30 in.
    // Wider text gets a negative offset and sticks out equally on both sides.
    const ImVec2 at(rect.x + (rect.width - extent.x) * 0.5f, rect.y + (rect.height - extent.y) * 0.5f);
    list->AddText(font, size, at, ImGui::ColorConvertFloat4ToU32(ToImColor(textColor)), begin, end);
    if (m_itemCount == m_items.size()) m_items.emplace_back();
    DebugGuiItem& item = m_items[m_itemCount++];
    if (item.kind != "label") item.kind.assign("label");
    if (item.caption != text) item.caption.assign(text);
    item.rect = rect;
    item.enabled = true;
    item.color = box != 0 ? box : 0xFFFFFFFFu;
    item.textColor = textColor;
    item.focused = false;
}

// Edits the caller's string directly and returns true in a pass where its content changed.
bool DebugGui::TextField(const std::string& caption, std::string& text) {
    const bool changed = ImGui::InputText(NextId(caption).c_str(), &text);
    LogLast("field", caption, true, 0xFFFFFFFFu, 0xFFFFFFFFu);
    return changed;
}

bool DebugGui::TextArea(const std::string& caption, std::string& text, bool takeFocus) {
    const std::string& id = NextId(caption);
    // Not while a control is held (the area itself keeps the focus then): a button pressed
    // beside the area must get its click.
    if (takeFocus && !ImGui::IsAnyItemActive()) {
        // Gives the focus to the next control submitted, so it has to stand before the text area.
        ImGui::SetKeyboardFocusHere();
    }
    const bool changed = ImGui::InputTextMultiline(id.c_str(), &text);
    LogLast("area", caption, true, 0xFFFFFFFFu, 0xFFFFFFFFu);
    // LogLast has just written this entry, so the last index is the text area's own.
    m_items[m_itemCount - 1].focused = ImGui::IsItemActive();
    return changed;
}

void DebugGui::SameLine() { ImGui::SameLine(); }
// An empty item that only moves the layout down; it is not logged.
void DebugGui::Space(float height) { ImGui::Dummy(ImVec2(0, height)); }

// The scroll position is only reported to the caller, and it is read inside the child because it
// belongs to the current window. EndScroll must follow in any case, as ImGui wants EndChild
// whatever BeginChild returned.
void DebugGui::BeginScroll(float& scrollY) {
    ImGui::BeginChild(NextId("##scroll").c_str(), ImVec2(0, 0), false);
    scrollY = ImGui::GetScrollY();
}

void DebugGui::EndScroll() { ImGui::EndChild(); }

// The counter goes down only on items whose caption matches, so nth counts matches from 0. With
// Fetch, Check, Fetch drawn, nth 1 returns the third item; too high a number gives null.
const DebugGuiItem* DebugGui::Find(const std::string& caption, size_t nth) const {
    for (const auto& item : Items())
        if (item.caption == caption && nth-- == 0) return &item;
    return nullptr;
}

}  // namespace pitlune

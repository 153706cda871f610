/*
 * Loads fonts through FreeType, lays text out into glyph quads and feeds those quads to the UI
 * mesh. Text::OnPopulateMesh runs its TextGenerator, whose Populate picks a font size and calls
 * Layout, which takes metrics and bitmaps from the Font's glyph cache. Each quad carries the index
 * of its bitmap in its texture coordinates, and Text::CoverageAt decodes that index when a pixel
 * is drawn. The mesh and the generator's bitmap list must therefore come from the same Populate
 * call.
 */
#include "engine/ui/Text.h"

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <mutex>

namespace kiln {

namespace {
FT_Face FaceOf(void* face) { return static_cast<FT_Face>(face); }
// FreeType's 26.6 fixed point counts in 64ths of a pixel: 640 is 10 pixels.
float From26Dot6(FT_Pos value) { return static_cast<float>(value) / 64.0f; }
}  // namespace

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, std::string* error) {
    std::shared_ptr<Font> font(new Font());
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        if (error != nullptr) *error = "FreeType cannot start";
        return nullptr;
    }
    // Stored at once so that the destructor releases the library if the face fails to open.
    font->m_library = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.string().c_str(), 0, &face) != 0) {
        if (error != nullptr) *error = "cannot read the font " + file.string();
        return nullptr;
    }
    font->m_face = face;
    // A font file may carry no family name; the file's stem stands in for it.
    font->m_name = face->family_name != nullptr ? face->family_name : file.stem().string();
    return font;
}

std::shared_ptr<Font> Font::GetDefault() {
    static std::once_flag once;
    static std::shared_ptr<Font> font;
    // Runs once even when several threads ask together. A failed load leaves a null font, which
    // later calls return without trying again.
    std::call_once(once, [] { font = Load(kDefaultFontFile); });
    return font;
}

Font::~Font() {
    // The face goes first: closing the library also destroys its faces, so the reverse order would
    // release the face twice.
    if (m_face != nullptr) FT_Done_Face(FaceOf(m_face));
    if (m_library != nullptr) FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

// The size is state of the shared face, so each metric or glyph query sets it before reading.
// FreeType gets at least 1, while m_size remembers the size asked for.
void Font::SetSize(int pixelSize) {
    if (pixelSize == m_size) return;
    FT_Set_Pixel_Sizes(FaceOf(m_face), 0, static_cast<FT_UInt>(std::max(1, pixelSize)));
    m_size = pixelSize;
}

float Font::Ascent(int pixelSize) {
    SetSize(pixelSize);
    return From26Dot6(FaceOf(m_face)->size->metrics.ascender);
}

float Font::Descent(int pixelSize) {
    SetSize(pixelSize);
    // FreeType gives the descender as a negative offset below the baseline; the sign is turned to
    // return a positive depth.
    return -From26Dot6(FaceOf(m_face)->size->metrics.descender);
}

float Font::LineHeight(int pixelSize) {
    SetSize(pixelSize);
    return From26Dot6(FaceOf(m_face)->size->metrics.height);
}

// Rendered once for each pair of size and character, then served from the cache. A character that
// fails to load is cached too, without a bitmap, so it is not tried again.
const GlyphMetrics& Font::Glyph(char32_t character, int pixelSize) {
    const auto key = std::make_pair(pixelSize, character);
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return it->second;
    SetSize(pixelSize);
    FT_Face face = FaceOf(m_face);
    GlyphMetrics metrics;
    if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        metrics.advance = From26Dot6(slot->advance.x);
        metrics.bearingX = static_cast<float>(slot->bitmap_left);
        metrics.bearingY = static_cast<float>(slot->bitmap_top);
        metrics.width = static_cast<float>(slot->bitmap.width);
        metrics.height = static_cast<float>(slot->bitmap.rows);
        // The slot belongs to the face and is overwritten by the next load, so the pixels have to
        // be copied out.
        auto bitmap = std::make_shared<GlyphBitmap>();
        bitmap->width = static_cast<int>(slot->bitmap.width);
        bitmap->height = static_cast<int>(slot->bitmap.rows);
        bitmap->coverage.resize(static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height));
        for (int row = 0; row < bitmap->height; ++row) {
            // Rows in FreeType's buffer lie pitch bytes apart, which can exceed the width. Copying
            // row by row packs them tightly.
            const unsigned char* source = slot->bitmap.buffer + static_cast<std::ptrdiff_t>(row) * slot->bitmap.pitch;
            std::copy(source, source + bitmap->width,
                      bitmap->coverage.begin() + static_cast<std::ptrdiff_t>(row) * bitmap->width);
        }
        metrics.bitmap = std::move(bitmap);
    }
    return m_glyphs.emplace(key, std::move(metrics)).first->second;
}

// ---------------------------------------------------------------------------------------------

std::u32string TextGenerator::DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    DecodeUtf8Into(utf8, out);
    return out;
}

// Clears and refills the caller's string, so a string used repeatedly keeps its storage. Malformed
// input never stops the decoding; it yields U+FFFD.
void TextGenerator::DecodeUtf8Into(std::string_view utf8, std::u32string& out) {
    out.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // The leading bits give the sequence length. Zero marks a byte that cannot start one, such
        // as a stray continuation byte.
        const int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte. For C3 A9 the mask is 1F, leaving 3; shifting
        // by six and adding 29 hex gives E9.
        char32_t code = length == 1 ? byte : byte & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(valid ? code : U'\uFFFD');
        // A broken sequence consumes only its first byte, so the bytes after it are read afresh:
        // E2 41 42 becomes U+FFFD, A, B.
        i += valid ? static_cast<std::size_t>(length) : 1;
    }
}

bool TextGenerator::Populate(std::string_view utf8, const TextGenerationSettings& settings) {
    DecodeUtf8Into(utf8, m_decoded);
    return Populate(std::u32string_view(m_decoded), settings);
}

// Old results are cleared before the font check, so a call that returns false leaves them empty.
// True means the text was laid out, not that it fits.
bool TextGenerator::Populate(std::u32string_view text, const TextGenerationSettings& settings) {
    m_characters.clear();
    m_lines.clear();
    m_verts.clear();
    m_bitmaps.clear();
    m_extents = {};
    if (!settings.font) return false;
    int size = settings.fontSize;
    if (settings.resizeTextForBestFit) {
        // The largest size in the range at which the text fits.
        int low = std::max(1, settings.resizeTextMinSize), high = std::max(low, settings.resizeTextMaxSize);
        // The minimum stands if no size fits.
        size = low;
        while (low <= high) {
            // Binary search, which relies on smaller sizes fitting whenever a larger one does. In
            // a range of 10 to 40 it tries 25, then 33 if that fits or 17 if it does not.
            const int middle = (low + high) / 2;
            Layout(text, settings, middle, false);
            if (m_fits) {
                size = middle;
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
    }
    m_fontSizeUsed = size;
    // Needed even after the search: its last trial may have been another size, and trials emit no
    // quads.
    Layout(text, settings, size, true);
    return true;
}

// Works in two stages: break the text into line spans and judge the fit, then, if emit is set,
// place characters and quads. Coordinates are relative to the pivot with y up.
bool TextGenerator::Layout(std::u32string_view text, const TextGenerationSettings& settings, int size, bool emit) {
    Font& font = *settings.font;
    const float width = settings.generationExtents.x;
    const float height = settings.generationExtents.y;
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    const float lineHeight = font.LineHeight(size) * settings.lineSpacing;
    const float ascent = font.Ascent(size);
    const auto advance = [&](char32_t c) { return c == U'\n' ? 0.0f : font.Glyph(c, size).advance; };

    using Line = LineSpan;
    // A member, so that the repeated trials of a best-fit search reuse its storage.
    std::vector<Line>& lines = m_spans;
    lines.clear();
    m_fits = true;
    std::size_t lineStart = 0;
    float pen = 0.0f;
    std::ptrdiff_t lastSpace = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\n') {
            // The span leaves out the newline, and the next line starts just after it.
            lines.push_back({lineStart, i});
            lineStart = i + 1;
            pen = 0.0f;
            lastSpace = -1;
            continue;
        }
        const float step = advance(c);
        // A space never causes a break; it may hang past the edge. Requiring i > lineStart puts at
        // least one character on each line, so a very narrow rectangle cannot produce endless
        // empty lines.
        if (wrap && c != U' ' && pen + step > width && i > lineStart) {
            if (lastSpace >= static_cast<std::ptrdiff_t>(lineStart)) {
                // Breaks after the space, which stays on the upper line.
                const std::size_t breakAt = static_cast<std::size_t>(lastSpace) + 1;
                lines.push_back({lineStart, breakAt});
                lineStart = breakAt;
            } else {
                lines.push_back({lineStart, i});
                lineStart = i;
                m_fits = false;  // a word wider than the rectangle
            }
            pen = 0.0f;
            // The start of the current word has moved down with the break, so its width is
            // measured again before the pen goes on.
            for (std::size_t k = lineStart; k < i; ++k) pen += advance(text[k]);
            lastSpace = -1;
        }
        if (c == U' ') lastSpace = static_cast<std::ptrdiff_t>(i);
        pen += step;
    }
    // Closes the last line; empty text, or text ending in a newline, gets an empty one here.
    lines.push_back({lineStart, text.size()});
    // Without wrapping nothing above compared widths, so each line is measured here.
    if (!wrap) {
        for (const Line& line : lines) {
            float w = 0.0f;
            for (std::size_t k = line.start; k < line.end; ++k) w += advance(text[k]);
            if (w > width) m_fits = false;
        }
    }
    // The small tolerance keeps rounding from rejecting text that fits exactly.
    if (static_cast<float>(lines.size()) * lineHeight > height + 0.001f) m_fits = false;
    if (!emit) return m_fits;

    // Anchors count row by row in threes. Value 5 gives 5 % 3 = 2, so alignX is 1 (right), and 5 /
    // 3 = 1, so alignY is 0.5 (middle).
    const int anchor = static_cast<int>(settings.textAnchor);
    const float alignX = static_cast<float>(anchor % 3) * 0.5f;
    const float alignY = static_cast<float>(anchor / 3) * 0.5f;
    // Edges of the rectangle as seen from the pivot: a width of 200 with pivot 0.5 puts the left
    // edge at -100.
    const float left = -settings.pivot.x * width;
    const float top = (1.0f - settings.pivot.y) * height;
    std::size_t shown = lines.size();
    if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
        // A rectangle shorter than a line (or of negative height, as a shrunk layout can give)
        // shows none.
        const float fitting = std::floor((height + 0.001f) / lineHeight);
        shown = std::min(shown, fitting > 0.0f ? static_cast<std::size_t>(fitting) : std::size_t{0});
    }
    // Only the lines shown count for vertical alignment. With height 100, a block of 40 and alignY
    // 0.5, the block starts 30 below the top.
    const float blockHeight = static_cast<float>(shown) * lineHeight;
    const float blockTop = top - (height - blockHeight) * alignY;
    float minX = 1e30f, maxX = -1e30f;
    const Color32 color = ToColor32(settings.color);
    m_characters.reserve(text.size() + 1);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        // Trailing spaces are left out of the width, so they do not push centred or right-aligned
        // text aside.
        float lineWidth = 0.0f;
        std::size_t visibleEnd = line.end;
        while (visibleEnd > line.start && text[visibleEnd - 1] == U' ') --visibleEnd;
        for (std::size_t k = line.start; k < visibleEnd; ++k) lineWidth += advance(text[k]);
        const float lineTop = blockTop - static_cast<float>(l) * lineHeight;
        const float x0 = left + (width - lineWidth) * alignX;
        const bool visible = l < shown;
        // Lines cut off by truncation get no entry here, though their characters are still
        // recorded below.
        if (visible) {
            m_lines.push_back({static_cast<int>(line.start), static_cast<int>(std::lround(lineHeight)), lineTop,
                               lineHeight - font.LineHeight(size)});
            minX = std::min(minX, x0);
            maxX = std::max(maxX, x0 + lineWidth);
        }
        float penX = x0;
        const float baseline = lineTop - ascent;
        // Runs up to the next line's start, not this span's end, so a newline also gets an entry
        // and m_characters stays index for index with the text.
        const std::size_t end = l + 1 < lines.size() ? lines[l + 1].start : text.size();
        for (std::size_t k = line.start; k < end; ++k) {
            const char32_t c = text[k];
            const float step = advance(c);
            m_characters.push_back({{penX, lineTop}, step});
            if (visible && c != U'\n' && c != U' ') {
                const GlyphMetrics& glyph = font.Glyph(c, size);
                if (glyph.bitmap && glyph.width > 0 && glyph.height > 0) {
                    // Bearings run from the pen to the bitmap's left edge and from the baseline up
                    // to its top edge.
                    const float gx0 = penX + glyph.bearingX, gx1 = gx0 + glyph.width;
                    const float gy1 = baseline + glyph.bearingY, gy0 = gy1 - glyph.height;
                    // The whole part of u names the bitmap and the fraction runs across it.
                    // Stopping at 0.999 keeps the right edge in its own slot: glyph 3 spans 3 to
                    // 3.999. v runs downwards from the top row.
                    const float slot = static_cast<float>(m_bitmaps.size());
                    m_verts.push_back({{gx0, gy1, 0}, color, {slot, 0}});
                    m_verts.push_back({{gx1, gy1, 0}, color, {slot + 0.999f, 0}});
                    m_verts.push_back({{gx1, gy0, 0}, color, {slot + 0.999f, 0.999f}});
                    m_verts.push_back({{gx0, gy0, 0}, color, {slot, 0.999f}});
                    m_bitmaps.push_back(glyph.bitmap);
                }
            }
            if (c != U'\n') penX += step;
        }
    }
    // The caret place after the last character.
    m_characters.push_back({{m_characters.empty() ? left : m_characters.back().cursorPos.x + m_characters.back().charWidth,
                             m_lines.empty() ? top : m_lines.back().topY},
                            0.0f});
    if (m_lines.empty()) {
        m_extents = {left, top, 0, 0};
    } else {
        // Measured by pen advances and whole line heights, not by the glyphs' ink.
        m_extents = Rect::MinMax(minX, blockTop - blockHeight, maxX, blockTop);
    }
    return m_fits;
}

// Lines break only at newlines here, so the result is the widest of them at the set font size.
// Extents and pivot merely shift the lines and do not alter that width.
float TextGenerator::GetPreferredWidth(std::string_view utf8, const TextGenerationSettings& settings) {
    TextGenerationSettings unbounded = settings;
    unbounded.horizontalOverflow = HorizontalWrapMode::Overflow;
    unbounded.verticalOverflow = VerticalWrapMode::Overflow;
    unbounded.resizeTextForBestFit = false;
    unbounded.generationExtents = {0, 0};
    unbounded.pivot = {0, 0};
    TextGenerator generator;
    if (!generator.Populate(utf8, unbounded)) return 0.0f;
    return generator.GetRectExtents().width;
}

// Keeps the width and wrap mode, since they decide the number of lines. The height passed in has
// no effect, because vertical overflow shows every line.
float TextGenerator::GetPreferredHeight(std::string_view utf8, const TextGenerationSettings& settings) {
    TextGenerationSettings unbounded = settings;
    unbounded.verticalOverflow = VerticalWrapMode::Overflow;
    unbounded.resizeTextForBestFit = false;
    unbounded.pivot = {0, 0};
    TextGenerator generator;
    if (!generator.Populate(utf8, unbounded)) return 0.0f;
    return generator.GetRectExtents().height;
}

// ---------------------------------------------------------------------------------------------

Text::Text() : m_font(Font::GetDefault()) { SetColor({0.196f, 0.196f, 0.196f, 1.0f}); }

// The generator is not copied; the copy's starts empty and fills when its own mesh is populated.
Text::Text(const Text& other)
    : MaskableGraphic(other),
      m_text(other.m_text),
      m_font(other.m_font),
      m_fontSize(other.m_fontSize),
      m_fontStyle(other.m_fontStyle),
      m_lineSpacing(other.m_lineSpacing),
      m_alignment(other.m_alignment),
      m_horizontalOverflow(other.m_horizontalOverflow),
      m_verticalOverflow(other.m_verticalOverflow),
      m_bestFit(other.m_bestFit),
      m_minSize(other.m_minSize),
      m_maxSize(other.m_maxSize),
      m_richText(other.m_richText) {}

// Setting an equal value returns early, which avoids a needless rebuild. Fonts compare by pointer.
#define KILN_TEXT_SETTER(Name, member, Type) \
    void Text::Set##Name(Type value) {        \
        if (value == member) return;          \
        member = std::move(value);            \
        SetAllDirty();                        \
    }
KILN_TEXT_SETTER(Font, m_font, std::shared_ptr<Font>)
KILN_TEXT_SETTER(FontSize, m_fontSize, int)
KILN_TEXT_SETTER(LineSpacing, m_lineSpacing, float)
KILN_TEXT_SETTER(Alignment, m_alignment, TextAnchor)
KILN_TEXT_SETTER(HorizontalOverflow, m_horizontalOverflow, HorizontalWrapMode)
KILN_TEXT_SETTER(VerticalOverflow, m_verticalOverflow, VerticalWrapMode)
KILN_TEXT_SETTER(ResizeTextForBestFit, m_bestFit, bool)
#undef KILN_TEXT_SETTER

void Text::SetText(std::string_view text) {
    if (text == m_text) return;
    m_text.assign(text);
    SetAllDirty();
}

// Takes the limits as given; Populate raises the minimum to 1 and the maximum to at least the
// minimum.
void Text::SetResizeTextRange(int minSize, int maxSize) {
    m_minSize = minSize;
    m_maxSize = maxSize;
    SetAllDirty();
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings settings;
    settings.font = m_font;
    settings.fontSize = m_fontSize;
    settings.lineSpacing = m_lineSpacing;
    settings.textAnchor = m_alignment;
    settings.horizontalOverflow = m_horizontalOverflow;
    settings.verticalOverflow = m_verticalOverflow;
    settings.generationExtents = extents;
    // Without a game object there is no rectangle to ask, so the centre serves as pivot.
    settings.pivot = IsAttached() ? GetRectTransform().GetPivot() : Vector2{0.5f, 0.5f};
    settings.color = GetColor();
    settings.resizeTextForBestFit = m_bestFit;
    settings.resizeTextMinSize = m_minSize;
    settings.resizeTextMaxSize = m_maxSize;
    return settings;
}

float Text::GetPreferredWidth() const {
    return TextGenerator::GetPreferredWidth(m_text, GetGenerationSettings({0, 0}));
}

float Text::GetPreferredHeight() const {
    // Wraps at the rectangle's current width, so the width must be settled before this is asked.
    return TextGenerator::GetPreferredHeight(m_text, GetGenerationSettings({GetRectTransform().GetRect().width, 0}));
}

void Text::OnPopulateMesh(VertexHelper& mesh) {
    if (!m_font) return;
    // The generator is a member because CoverageAt needs its bitmaps long after the mesh is built.
    m_generator.Populate(m_text, GetGenerationSettings(GetRectTransform().GetRect().size()));
    const auto& verts = m_generator.GetVerts();
    for (std::size_t i = 0; i + 3 < verts.size(); i += 4) {
        // The generator's order is top-left, top-right, bottom-right, bottom-left.
        const UIVertex quad[4] = {verts[i + 3], verts[i], verts[i + 1], verts[i + 2]};
        mesh.AddUIVertexQuad(quad);
    }
}

float Text::CoverageAt(Vector2 uv) const {
    const auto& bitmaps = m_generator.GetGlyphBitmaps();
    const float slotF = std::floor(uv.x);
    // Coordinates that name no bitmap count as uncovered.
    if (slotF < 0.0f || slotF >= static_cast<float>(bitmaps.size())) return 0.0f;
    return bitmaps[static_cast<std::size_t>(slotF)]->CoverageAt(uv.x - slotF, uv.y);
}

}  // namespace kiln

#pragma once
// Fonts, the text generator and the text graphic.
//
// Glyphs come from a font file through FreeType (the default font is the packaged DejaVu
// Sans that scripts/bootstrap installs); metrics are FreeType's integer 26.6 values at the
// pixel size, so widths are the same on every compiler. The generator lays text out in a
// rectangle (wrapping at spaces, or overflowing), and reports each character's x position and
// width, the lines' starts, heights and tops, four vertices per visible glyph and the extents.

#include "engine/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/SoftwareRenderer.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct GlyphBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // rows from the top

    // The coverage (0 to 1) of the texel nearest to (u, v) in the bitmap's own unit square,
    // the edges held; 0 for an empty bitmap. The text labels' renderer samples glyphs with it.
    float CoverageAt(float u, float v) const {
        if (width == 0 || height == 0) return 0.0f;
        const int x = std::clamp(static_cast<int>(u * static_cast<float>(width)), 0, width - 1);
        const int y = std::clamp(static_cast<int>(v * static_cast<float>(height)), 0, height - 1);
        return static_cast<float>(coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                           static_cast<std::size_t>(x)]) / 255.0f;
    }
};

struct GlyphMetrics {
    float advance = 0.0f;
    float bearingX = 0.0f;  // left edge from the pen
    float bearingY = 0.0f;  // top edge above the baseline
    float width = 0.0f;
    float height = 0.0f;
    std::shared_ptr<const GlyphBitmap> bitmap;
};

class Font {
public:
    // The packaged default font's file.
    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Null, with the reason in `error`, when the file cannot be read as a font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& file, std::string* error = nullptr);
    // The default font, loaded once per process; null when it is not installed.
    static std::shared_ptr<Font> GetDefault();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& GetName() const { return m_name; }
    // Metrics of a character at a pixel size (cached); a character the font lacks gives its
    // missing-glyph box.
    const GlyphMetrics& Glyph(char32_t character, int pixelSize);
    float Ascent(int pixelSize);
    float Descent(int pixelSize);     // below the baseline, positive
    float LineHeight(int pixelSize);  // baseline to baseline

private:
    Font() = default;
    void SetSize(int pixelSize);

    std::string m_name;
    void* m_library = nullptr;  // FT_Library
    void* m_face = nullptr;     // FT_Face
    int m_size = -1;
    std::map<std::pair<int, char32_t>, GlyphMetrics> m_glyphs;
};

struct TextGenerationSettings {
    std::shared_ptr<Font> font;
    int fontSize = 14;
    float lineSpacing = 1.0f;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    Vector2 generationExtents;  // the rectangle's size
    Vector2 pivot{0.5f, 0.5f};  // the rectangle's pivot: vertices are relative to it
    Color color = Color::Black();
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
};

struct UICharInfo {
    Vector2 cursorPos;  // x of the pen, y of the line's top
    float charWidth = 0.0f;
};

struct UILineInfo {
    int startCharIdx = 0;
    int height = 0;
    float topY = 0.0f;
    float leading = 0.0f;
};

class TextGenerator {
public:
    // Lays the text out; false when the settings have no font.
    bool Populate(std::u32string_view text, const TextGenerationSettings& settings);
    bool Populate(std::string_view utf8, const TextGenerationSettings& settings);

    const std::vector<UICharInfo>& GetCharacters() const { return m_characters; }
    const std::vector<UILineInfo>& GetLines() const { return m_lines; }
    // Four per visible glyph: top-left, top-right, bottom-right, bottom-left.
    const std::vector<UIVertex>& GetVerts() const { return m_verts; }
    // The glyph bitmaps in the order of their quads.
    const std::vector<std::shared_ptr<const GlyphBitmap>>& GetGlyphBitmaps() const { return m_bitmaps; }
    Rect GetRectExtents() const { return m_extents; }
    int GetCharacterCount() const { return static_cast<int>(m_characters.size()); }
    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    int GetFontSizeUsedForBestFit() const { return m_fontSizeUsed; }

    // The width and height the text needs without wrapping (height: with wrapping at the
    // settings' width).
    static float GetPreferredWidth(std::string_view utf8, const TextGenerationSettings& settings);
    static float GetPreferredHeight(std::string_view utf8, const TextGenerationSettings& settings);

    static std::u32string DecodeUtf8(std::string_view utf8);
    // The same into a buffer (emptied first; its storage is kept): a malformed sequence gives
    // U+FFFD and decoding goes on at the next byte.
    static void DecodeUtf8Into(std::string_view utf8, std::u32string& out);

private:
    bool Layout(std::u32string_view text, const TextGenerationSettings& settings, int size, bool emit);

    // Kept buffers (a layout of a text no longer than the last allocates nothing): the decoded
    // text and the lines' character ranges.
    struct LineSpan {
        std::size_t start, end;
    };
    std::u32string m_decoded;
    std::vector<LineSpan> m_spans;
    std::vector<UICharInfo> m_characters;
    std::vector<UILineInfo> m_lines;
    std::vector<UIVertex> m_verts;
    std::vector<std::shared_ptr<const GlyphBitmap>> m_bitmaps;
    Rect m_extents;
    int m_fontSizeUsed = 0;
    bool m_fits = true;
};

// A label drawn in a font: its mesh is one quad per visible glyph, covered by the glyph.
class Text : public MaskableGraphic, public ILayoutElement, public ICoverageSource {
public:
    Text();
    Text(const Text& other);

    const std::string& GetText() const { return m_text; }
    // Copied into the label's own buffer (kept between texts, so a refresh allocates nothing).
    void SetText(std::string_view text);
    const std::shared_ptr<Font>& GetFont() const { return m_font; }
    void SetFont(std::shared_ptr<Font> font);
    int GetFontSize() const { return m_fontSize; }
    void SetFontSize(int size);
    FontStyle GetFontStyle() const { return m_fontStyle; }
    void SetFontStyle(FontStyle style) { m_fontStyle = style; }
    float GetLineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float spacing);
    TextAnchor GetAlignment() const { return m_alignment; }
    void SetAlignment(TextAnchor anchor);
    HorizontalWrapMode GetHorizontalOverflow() const { return m_horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode GetVerticalOverflow() const { return m_verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    bool GetResizeTextForBestFit() const { return m_bestFit; }
    void SetResizeTextForBestFit(bool value);
    void SetResizeTextRange(int minSize, int maxSize);
    bool GetSupportRichText() const { return m_richText; }
    void SetSupportRichText(bool value) { m_richText = value; }

    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    // The generator of the last mesh build.
    const TextGenerator& GetCachedTextGenerator() const { return m_generator; }

    float GetPreferredWidth() const override;
    float GetPreferredHeight() const override;
    float GetMinWidth() const override { return 0.0f; }
    float GetMinHeight() const override { return 0.0f; }
    float CoverageAt(Vector2 uv) const override;

protected:
    void OnPopulateMesh(VertexHelper& mesh) override;

private:
    std::string m_text;
    std::shared_ptr<Font> m_font;
    int m_fontSize = 14;
    FontStyle m_fontStyle = FontStyle::Normal;
    float m_lineSpacing = 1.0f;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode m_horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_verticalOverflow = VerticalWrapMode::Truncate;
    bool m_bestFit = false;
    int m_minSize = 10;
    int m_maxSize = 40;
    bool m_richText = true;
    TextGenerator m_generator;
};

}  // namespace kiln

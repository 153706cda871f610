#pragma once
// The rich-text label: a text graphic whose text carries inline tags, laid out on the same
// font metrics as the plain label (Text.h).
//
// Tags (names in any letter case; a value may stand in double quotes):
//   <b> <i> <u> <s>            bold, italic, underline, strikethrough (closed by </b> ...)
//   <color=#RRGGBB[AA]>        also #RGB, #RGBA and the names red, green, blue, white, black,
//                              yellow, orange, purple; </color> goes back to the colour before
//   <alpha=#AA>                the alpha of what follows; </alpha>
//   <size=N> <size=N%> <size=+N> <size=-N> <size=Nem>   the font size; </size>
//   <sprite=N> <sprite name="x"> <sprite index=N>       a sprite of the label's sprite atlas
//                              (index: the atlas's sprites in the order added), one character
//                              wide; a label with no atlas of its own takes the engine's
//                              default (RichTextSettings)
//   <link="id"> ... </link>    marks a link: its id, its characters, the link under a point
//   <mspace=N> <mspace=Nem>    every character of the run takes the same advance; </mspace>
//   <noparse> ... </noparse>   everything between is shown as written
// A tag the label does not know, or one with a value it cannot read, is shown as written, as
// is a closing tag with no opening one. With rich text off the whole text is shown as written.
//
// Player-made text (names, club texts) must not restyle a label or become a link: wrap it
// with EscapeRichText before it joins a text that a rich-text label shows.
//
// The label's layout is kept in buffers that grow and are then reused: refreshing a label
// with a text of the same length allocates nothing.

#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/SoftwareRenderer.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class Camera;
class Material;

// The text shown exactly as written by a rich-text label: wrapped in <noparse>, with every
// </noparse> inside (any letter case) broken by a zero-width space so it cannot end the run.
std::string EscapeRichText(std::string_view text);

// A font with what a rich-text label draws it with: its atlas texture and material. Fonts
// are loaded from a font file, or registered with the resources under a path and loaded by it.
class FontAsset : public Asset {
public:
    // Null when the file does not read as a font.
    static std::shared_ptr<FontAsset> Load(const std::filesystem::path& file, std::string name = {});
    // A font asset over a loaded font (its atlas and material made here).
    static std::shared_ptr<FontAsset> Create(std::shared_ptr<Font> font, std::string name = {});
    // The default font's asset, one per process; null when the default font is not installed.
    static std::shared_ptr<FontAsset> GetDefault();
    // Registers a font file under a resource path (Resources::Load<FontAsset>(path)).
    static void Register(Resources& resources, std::string path, std::filesystem::path file);

    const std::shared_ptr<Font>& GetFont() const { return m_font; }
    const std::shared_ptr<Texture2D>& GetAtlasTexture() const { return m_atlas; }
    // Null when the asset lost its material.
    const std::shared_ptr<Material>& GetMaterial() const { return m_material; }
    void SetMaterial(std::shared_ptr<Material> material) { m_material = std::move(material); }
    // The character table is built on the first read of the definition.
    bool IsCharacterLookupTableBuilt() const { return m_tableBuilt; }
    void ReadFontAssetDefinition() { m_tableBuilt = true; }

private:
    std::shared_ptr<Font> m_font;
    std::shared_ptr<Texture2D> m_atlas;
    std::shared_ptr<Material> m_material;
    bool m_tableBuilt = false;
};

enum class TextAlignmentOptions {
    TopLeft = 0, Top, TopRight,
    Left, Center, Right,
    BottomLeft, Bottom, BottomRight,
    // Vertically centred on the midline of the text's glyphs (ascent and descent), not its lines.
    MidlineLeft, Midline, MidlineRight,
};

enum class TextOverflowModes { Overflow = 0, Truncate = 1 };

enum class RichFontStyles : uint8_t { Normal = 0, Bold = 1, Italic = 2, Underline = 4, Strikethrough = 8 };
inline RichFontStyles operator|(RichFontStyles a, RichFontStyles b) {
    return static_cast<RichFontStyles>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
inline bool HasStyle(uint8_t styles, RichFontStyles s) { return (styles & static_cast<uint8_t>(s)) != 0; }

// Four corner colours laid over each character (times its own colour).
struct VertexGradient {
    Color topLeft = Color::White();
    Color topRight = Color::White();
    Color bottomLeft = Color::White();
    Color bottomRight = Color::White();
    VertexGradient() = default;
    explicit VertexGradient(Color all) : topLeft(all), topRight(all), bottomLeft(all), bottomRight(all) {}
    VertexGradient(Color tl, Color tr, Color bl, Color br) : topLeft(tl), topRight(tr), bottomLeft(bl), bottomRight(br) {}
};

// One shown character, in the label's own space (as its mesh).
struct RichCharacterInfo {
    char32_t character = 0;
    int index = 0;         // in the text as written (code points)
    int lineNumber = 0;
    float origin = 0.0f;   // pen x
    float xAdvance = 0.0f; // pen x after it
    float baseLine = 0.0f;
    float ascender = 0.0f;  // y of the top of its line box
    float descender = 0.0f; // y of the bottom of its line box
    float pointSize = 0.0f;
    uint8_t style = 0;      // RichFontStyles bits
    Color32 color;
    int linkIndex = -1;
    int spriteIndex = -1;   // for GetShownSprite; -1 for a glyph
    bool isVisible = false; // drawn (false for spaces, line breaks and truncated lines)
};

struct RichLineInfo {
    int firstCharacterIndex = 0;
    int lastCharacterIndex = -1;
    int characterCount = 0;
    float ascender = 0.0f;
    float descender = 0.0f;
    float baseline = 0.0f;
    float width = 0.0f;
};

struct RichLinkInfo {
    std::string linkId;
    int linkTextfirstCharacterIndex = 0;
    int linkTextLength = 0;
};

struct RichTextInfo {
    int characterCount = 0;
    int lineCount = 0;
    int linkCount = 0;
    int spriteCount = 0;
    std::vector<RichCharacterInfo> characterInfo;
    std::vector<RichLineInfo> lineInfo;
    std::vector<RichLinkInfo> linkInfo;
};

// The tags of a text resolved into shown characters with their styles (no layout).
class RichTextParser {
public:
    struct SizeSpec {
        float absolute = -1.0f;  // pixels; below 0: relative to the label's size
        float scale = 1.0f;
        float add = 0.0f;
        // The largest size a tag can give: text from players may carry any number, and glyphs
        // are made at the size shown.
        static constexpr float kLargest = 1024.0f;
        float Resolve(float base) const {
            const float resolved = absolute >= 0.0f ? absolute : base * scale + add;
            return resolved > kLargest ? kLargest : resolved;
        }
    };
    struct Char {
        char32_t character = 0;
        int source = 0;
        uint8_t style = 0;
        bool hasColor = false;
        Color32 color;
        int16_t alpha = -1;  // 0..255 from an alpha tag
        SizeSpec size;
        float mspace = 0.0f;  // 0: none
        bool mspaceEm = false;
        int link = -1;
        int sprite = -1;
    };

    // Fills the buffers (emptied first). Sprite names are looked up in the atlas (may be null).
    void Parse(std::u32string_view text, bool richText, uint8_t baseStyle, const SpriteAtlas* sprites);

    const std::vector<Char>& GetCharacters() const { return m_chars; }
    const std::vector<RichLinkInfo>& GetLinks() const { return m_links; }
    const std::vector<std::shared_ptr<Sprite>>& GetSprites() const { return m_spriteList; }

private:
    bool TryTag(std::u32string_view tag, const SpriteAtlas* sprites);

    std::vector<Char> m_chars;
    std::vector<RichLinkInfo> m_links;
    std::vector<std::shared_ptr<Sprite>> m_spriteList;  // the sprites shown, by Char::sprite
    // The open styles, as stacks.
    std::vector<Color32> m_colors;
    std::vector<int16_t> m_alphas;
    std::vector<SizeSpec> m_sizes;
    std::vector<std::pair<float, bool>> m_mspaces;
    int m_counts[4] = {0, 0, 0, 0};  // b, i, u, s depth
    int m_openLink = -1;
    int m_tagSource = 0;  // where the tag being read starts
    uint8_t m_baseStyle = 0;
    // The current character's style.
    Char m_current;
};

// The engine's rich-text settings: the sprite atlas that labels without one of their own draw
// their <sprite> tags from. A program sets it while it composes its scene, before its labels
// are made (a label keeps what it parsed until its text or atlas changes).
class RichTextSettings final : public EngineExtension {
public:
    explicit RichTextSettings(Engine&) {}
    static RichTextSettings& Of(Engine& engine) { return engine.GetExtension<RichTextSettings>(); }
    const std::shared_ptr<SpriteAtlas>& GetDefaultSpriteAsset() const { return m_defaultSpriteAsset; }
    void SetDefaultSpriteAsset(std::shared_ptr<SpriteAtlas> atlas) { m_defaultSpriteAsset = std::move(atlas); }

private:
    std::shared_ptr<SpriteAtlas> m_defaultSpriteAsset;
};

class RichTextLabel : public MaskableGraphic, public ILayoutElement, public ICoverageSource {
public:
    RichTextLabel();
    RichTextLabel(const RichTextLabel& other);

    const std::string& GetText() const { return m_text; }
    // Copied into the label's own buffer (kept between texts, so a refresh allocates nothing).
    void SetText(std::string_view text);
    // The shown characters without their tags, as UTF-8.
    std::string GetParsedText();
    bool GetRichText() const { return m_richText; }
    void SetRichText(bool value);

    const std::shared_ptr<FontAsset>& GetFontAsset() const { return m_fontAsset; }
    // Null: the label draws nothing (no default font is put in its place).
    void SetFontAsset(std::shared_ptr<FontAsset> font);
    const std::shared_ptr<Material>& GetSharedMaterial() const { return m_sharedMaterial; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    float GetPadding() const { return m_padding; }
    void SetPadding(float padding) { m_padding = padding; }

    // With auto-sizing on, the size found at the last layout (0 until the first layout).
    float GetFontSize() const { return m_fontSize; }
    void SetFontSize(float size);
    bool GetEnableAutoSizing() const { return m_autoSize; }
    void SetEnableAutoSizing(bool value);
    float GetFontSizeMin() const { return m_fontSizeMin; }
    float GetFontSizeMax() const { return m_fontSizeMax; }
    void SetFontSizeRange(float minSize, float maxSize);
    uint8_t GetFontStyle() const { return m_fontStyle; }
    void SetFontStyle(RichFontStyles style);
    TextAlignmentOptions GetAlignment() const { return m_alignment; }
    void SetAlignment(TextAlignmentOptions alignment);
    bool GetEnableWordWrapping() const { return m_wordWrap; }
    void SetEnableWordWrapping(bool value);
    TextOverflowModes GetOverflowMode() const { return m_overflow; }
    void SetOverflowMode(TextOverflowModes mode);
    bool GetEnableVertexGradient() const { return m_useGradient; }
    void SetEnableVertexGradient(bool value);
    const VertexGradient& GetColorGradient() const { return m_gradient; }
    void SetColorGradient(const VertexGradient& gradient);
    // The label's own atlas (null: the engine's default draws its sprites).
    const std::shared_ptr<SpriteAtlas>& GetSpriteAsset() const { return m_spriteAsset; }
    void SetSpriteAsset(std::shared_ptr<SpriteAtlas> atlas);
    // The atlas the label's <sprite> tags are drawn from: its own, else the engine's default.
    const SpriteAtlas* GetShownSpriteAsset() const;

    // The layout of the current text (laid out now when the text or settings changed).
    const RichTextInfo& GetTextInfo();
    void ForceMeshUpdate() { Rebuild(); }
    // The link whose characters lie under the screen point; -1 when none.
    int FindIntersectingLink(Vector2 screenPoint, const Camera* camera);
    // The sprite drawn as the shown character (by RichCharacterInfo::spriteIndex).
    std::shared_ptr<Sprite> GetShownSprite(int spriteIndex) const;
    // The size the text needs at its font size: without wrapping, and wrapped at the width.
    float GetPreferredWidth() const override;
    float GetPreferredHeight() const override;
    float GetMinWidth() const override { return 0.0f; }
    float GetMinHeight() const override { return 0.0f; }
    float CoverageAt(Vector2 uv) const override;

    // Lays the label's text out for a rectangle and writes its quads (the mesh pass does this).
    void PopulateMesh(VertexHelper& mesh);

protected:
    void OnPopulateMesh(VertexHelper& mesh) override;
    // The label's text changed (after the change; subclasses refresh what depends on it).
    virtual void OnTextChanged() {}

private:
    struct Placed {
        float advance = 0.0f;
        float size = 0.0f;
        int pixelSize = 0;
    };
    void Reparse() const;
    // Lays out at a size; false when it does not fit the rectangle (for auto-sizing).
    bool Layout(float size, Rect rect, bool wrap, bool emitInfo) const;
    void EmitQuads(VertexHelper& mesh);
    void LayoutForRect(Rect rect);

    std::string m_text;
    bool m_richText = true;
    std::shared_ptr<FontAsset> m_fontAsset;
    std::shared_ptr<Material> m_sharedMaterial;
    float m_padding = 0.0f;
    float m_fontSize = 36.0f;
    bool m_autoSize = false;
    float m_fontSizeMin = 18.0f;
    float m_fontSizeMax = 72.0f;
    uint8_t m_fontStyle = 0;
    TextAlignmentOptions m_alignment = TextAlignmentOptions::TopLeft;
    bool m_wordWrap = true;
    TextOverflowModes m_overflow = TextOverflowModes::Overflow;
    bool m_useGradient = false;
    VertexGradient m_gradient;
    std::shared_ptr<SpriteAtlas> m_spriteAsset;

    // Reused buffers (the layout is a cache of the text and settings, so const reads fill it).
    mutable std::u32string m_decoded;
    mutable RichTextParser m_parser;
    mutable bool m_parseDirty = true;
    bool m_layoutDirty = true;
    Rect m_layoutRect{};
    mutable std::vector<Placed> m_placed;
    mutable std::vector<int> m_lineStarts;
    mutable RichTextInfo m_info;
    std::vector<std::shared_ptr<const GlyphBitmap>> m_bitmaps;  // by quad slot; null: solid
};

}  // namespace kiln

/*
 * Turns tagged UTF-8 text into positioned characters and then into coloured quads. RichTextParser
 * resolves the tags into one flat list of characters, each carrying its complete style, and
 * RichTextLabel measures that list, breaks it into lines and places it in the rectangle. Parsing
 * and layout are cached behind separate dirty flags: a new text redoes both, a new alignment only
 * the layout. EmitQuads reads the finished layout and gives each quad a slot number in its texture
 * coordinates, which CoverageAt uses to find the glyph bitmap again.
 */
#include "engine/ui/RichText.h"

#include "engine/Material.h"
#include "engine/Texture2D.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>

namespace kiln {

namespace {

// Layout gives it no advance and never marks it visible; EscapeRichText inserts it to break up a
// closing tag.
constexpr char32_t kZeroWidthSpace = U'\u200B';
// Holds a sprite's place in the character list; the sprite itself is found through the character's
// sprite index.
constexpr char32_t kObjectReplacement = U'\uFFFC';
// Counts both brackets. A '<' with no '>' within this length is shown as text, which also bounds
// the search done for each '<'.
constexpr std::size_t kLongestTag = 128;
constexpr float kBoldExtra = 0.06f;      // of the size: added advance and widening of bold glyphs
constexpr float kItalicShear = 0.2f;     // x per unit of height above the baseline
constexpr float kLineThickness = 0.06f;  // of the size: underline and strikethrough

char32_t Lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

// Only the first argument is lowered, so the second must be given in lower case. Case is folded
// for ASCII letters alone.
bool EqualsIgnoreCase(std::u32string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != static_cast<char32_t>(b[i])) return false;
    }
    return true;
}

bool StartsWithIgnoreCase(std::u32string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// Strips spaces only; tabs and line feeds stay.
std::u32string_view Trim(std::u32string_view v) {
    while (!v.empty() && v.front() == U' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == U' ') v.remove_suffix(1);
    return v;
}

std::u32string_view Unquote(std::u32string_view v) {
    v = Trim(v);
    // Removes one pair of equal quotes. The length check keeps a lone quote from counting as both
    // the opening and the closing one.
    if (v.size() >= 2 && ((v.front() == U'"' && v.back() == U'"') || (v.front() == U'\'' && v.back() == U'\''))) {
        v = v.substr(1, v.size() - 2);
    }
    return v;
}

// ASCII digits, sign and point only; false for anything else.
bool ParseFloat(std::u32string_view v, float& out) {
    // The length limit keeps the copy within the buffer; an empty value is not a number.
    if (v.empty() || v.size() > 32) return false;
    char buffer[33];
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char32_t c = v[i];
        if (!((c >= U'0' && c <= U'9') || c == U'.' || c == U'-' || c == U'+')) return false;
        buffer[i] = static_cast<char>(c);
    }
    // std::from_chars doesn't accept a leading plus sign, so it is stepped over.
    const char* begin = buffer[0] == '+' ? buffer + 1 : buffer;
    const char* end = buffer + v.size();
    const auto result = std::from_chars(begin, end, out);
    // Requiring the parse to reach the end rejects partial numbers: "1.2.3" stops after "1.2" and
    // fails.
    return result.ec == std::errc() && result.ptr == end && std::isfinite(out);
}

int HexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    c = Lower(c);
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
    return -1;
}

bool ParseColor(std::u32string_view v, Color32& out) {
    v = Unquote(v);
    if (!v.empty() && v[0] == U'#') {
        v.remove_prefix(1);
        int digits[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        if (v.size() != 3 && v.size() != 4 && v.size() != 6 && v.size() != 8) return false;
        for (std::size_t i = 0; i < v.size(); ++i) {
            digits[i] = HexDigit(v[i]);
            if (digits[i] < 0) return false;
        }
        // Three or four digits are the short form, where each digit is doubled by multiplying by
        // 17. "#f80" gives 255, 136, 0, while "#ff8000" gives 255, 128, 0; without alpha digits
        // alpha is 255.
        const bool shortForm = v.size() <= 4;
        const auto channel = [&](int i) {
            return shortForm ? static_cast<uint8_t>(digits[i] * 17) : static_cast<uint8_t>(digits[2 * i] * 16 + digits[2 * i + 1]);
        };
        out = {channel(0), channel(1), channel(2), static_cast<uint8_t>(v.size() == 4 || v.size() == 8 ? channel(3) : 255)};
        return true;
    }
    struct Named {
        std::string_view name;
        Color32 color;
    };
    static constexpr Named kNames[] = {
        {"red", {255, 0, 0, 255}},      {"green", {0, 255, 0, 255}},   {"blue", {0, 0, 255, 255}},
        {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},    {"yellow", {255, 255, 0, 255}},
        {"orange", {255, 128, 0, 255}},  {"purple", {160, 32, 240, 255}},
    };
    for (const Named& named : kNames) {
        if (EqualsIgnoreCase(v, named.name)) {
            out = named.color;
            return true;
        }
    }
    return false;
}

// Writes one to four bytes by the size of the code point, the lead byte first. U+200B takes three:
// E2, 80, 8B.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes into the buffer (emptied first; its storage is kept).
void DecodeInto(std::string_view utf8, std::u32string& out) { TextGenerator::DecodeUtf8Into(utf8, out); }

// Scales each channel by a factor clamped to 0..1, so a gradient can darken or fade a colour but
// not brighten it. 255 times 0.5 rounds to 128.
Color32 Multiply(Color32 a, const Color& b) {
    const auto ch = [](uint8_t v, float f) {
        return static_cast<uint8_t>(std::clamp(std::lround(static_cast<float>(v) * std::clamp(f, 0.0f, 1.0f)), 0L, 255L));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

}  // namespace

// Wraps the text in a noparse run, so Parse shows its tags as characters. The one thing that could
// end the run early is a closing noparse tag in the text itself, so each of those is split after
// its '<'.
std::string EscapeRichText(std::string_view text) {
    static constexpr std::string_view kClose = "</noparse>";
    std::string out = "<noparse>";
    out.reserve(text.size() + 24);
    std::size_t i = 0;
    while (i < text.size()) {
        // Compares in lower case, because Parse accepts the closing tag in any case. Text shorter
        // than the tag can't match and is copied byte by byte, which leaves multi-byte UTF-8
        // sequences whole.
        bool closing = text.size() - i >= kClose.size();
        for (std::size_t k = 0; closing && k < kClose.size(); ++k) {
            char c = text[i + k];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            closing = c == kClose[k];
        }
        if (closing) {
            out.push_back('<');
            out += "\xE2\x80\x8B";  // U+200B: shown as nothing, keeps the run from closing
            // The rest of the tag is copied from the input, so its original letter case is kept.
            out.append(text.substr(i + 1, kClose.size() - 1));
            i += kClose.size();
        } else {
            out.push_back(text[i]);
            ++i;
        }
    }
    out += kClose;
    return out;
}

// ---------------------------------------------------------------------------------------------

std::shared_ptr<FontAsset> FontAsset::Create(std::shared_ptr<Font> font, std::string name) {
    if (!font) return nullptr;
    auto asset = std::make_shared<FontAsset>();
    // The font's name is read here, before the font is moved away on the next line.
    asset->SetName(name.empty() ? font->GetName() : std::move(name));
    asset->m_font = std::move(font);
    asset->m_atlas = std::make_shared<Texture2D>(0, 0, asset->GetName() + " Atlas");
    asset->m_material = std::make_shared<Material>("Kiln/UI/Text Distance Field");
    asset->m_material->SetName(asset->GetName() + " Material");
    asset->m_material->mainTexture = asset->m_atlas;
    asset->m_material->SetFloat("_GradientScale", 10.0f);
    return asset;
}

std::shared_ptr<FontAsset> FontAsset::Load(const std::filesystem::path& file, std::string name) {
    return Create(Font::Load(file), std::move(name));
}

std::shared_ptr<FontAsset> FontAsset::GetDefault() {
    static std::once_flag once;
    static std::shared_ptr<FontAsset> asset;
    // The default asset is made once and shared by the whole process. If there is no default font
    // it stays null, and the label's methods check for that.
    std::call_once(once, [] { asset = Create(Font::GetDefault()); });
    return asset;
}

void FontAsset::Register(Resources& resources, std::string path, std::filesystem::path file) {
    std::string name = std::filesystem::path(path).filename().string();
    // The callback owns copies of the file path and the name, and the file is read when the
    // callback runs. The name is the last part of the resource path: "fonts/Title" gives "Title".
    resources.RegisterAsset(std::move(path), [file = std::move(file), name = std::move(name)]() -> std::shared_ptr<Asset> {
        return Load(file, name);
    });
}

// ---------------------------------------------------------------------------------------------

void RichTextParser::Parse(std::u32string_view text, bool richText, uint8_t baseStyle, const SpriteAtlas* sprites) {
    // State from the last parse is dropped but the vectors keep their storage, so parsing again
    // rarely allocates.
    m_chars.clear();
    m_links.clear();
    m_spriteList.clear();
    m_colors.clear();
    m_alphas.clear();
    m_sizes.clear();
    m_mspaces.clear();
    for (int& count : m_counts) count = 0;
    m_openLink = -1;
    m_baseStyle = baseStyle;
    m_current = Char{};
    m_current.style = baseStyle;
    bool noparse = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (richText && c == U'<') {
            if (noparse) {
                if (StartsWithIgnoreCase(text.substr(i), "</noparse>")) {
                    noparse = false;
                    // The closing tag has ten characters: nine are skipped here and the loop's
                    // increment takes the tenth.
                    i += 9;
                    continue;
                }
            } else {
                // The search stops at another '<' too, so in "a < b <i>" the first '<' is shown as
                // text and the real tag is still found.
                const std::size_t limit = std::min(text.size(), i + kLongestTag);
                std::size_t close = i + 1;
                while (close < limit && text[close] != U'>' && text[close] != U'<') ++close;
                if (close < limit && text[close] == U'>') {
                    const std::u32string_view tag = text.substr(i + 1, close - i - 1);
                    // Handled here and not in TryTag, because it changes how the scan itself
                    // treats every following '<'.
                    if (EqualsIgnoreCase(tag, "noparse")) {
                        noparse = true;
                        i = close;
                        continue;
                    }
                    m_tagSource = static_cast<int>(i);
                    if (TryTag(tag, sprites)) {
                        i = close;
                        continue;
                    }
                }
            }
        }
        // The character takes a copy of the whole current state, so later tags don't affect it.
        // Its source is an index into the decoded text, not into the UTF-8 bytes.
        Char shown = m_current;
        shown.character = c;
        shown.source = static_cast<int>(i);
        m_chars.push_back(shown);
    }
    // A link left open at the end of the text runs to the last character.
    if (m_openLink >= 0) {
        RichLinkInfo& link = m_links[static_cast<std::size_t>(m_openLink)];
        link.linkTextLength = static_cast<int>(m_chars.size()) - link.linkTextfirstCharacterIndex;
    }
}

// Applies one tag, given without its brackets, to m_current or to the character list. On false,
// Parse shows the '<' as text and carries on with the character after it, so an unknown tag
// appears as written.
bool RichTextParser::TryTag(std::u32string_view tag, const SpriteAtlas* sprites) {
    if (tag.empty()) return false;
    const bool closing = tag[0] == U'/';
    if (closing) tag.remove_prefix(1);
    std::size_t nameEnd = 0;
    while (nameEnd < tag.size() && tag[nameEnd] != U'=' && tag[nameEnd] != U' ') ++nameEnd;
    const std::u32string_view name = tag.substr(0, nameEnd);
    std::u32string_view rest = tag.substr(nameEnd);
    const bool hasValue = !rest.empty() && rest[0] == U'=';
    // For "color=#fff" the name is "color" and the value "#fff"; for "sprite index=2" there is no
    // value and rest keeps the attribute with its leading space.
    const std::u32string_view value = hasValue ? Unquote(rest.substr(1)) : std::u32string_view();

    static constexpr std::string_view kStyles[] = {"b", "i", "u", "s"};
    static constexpr RichFontStyles kStyleBits[] = {RichFontStyles::Bold, RichFontStyles::Italic,
                                                    RichFontStyles::Underline, RichFontStyles::Strikethrough};
    // Styles count their nesting depth, so in "<b>a<b>b</b>c</b>" the c is still bold. A surplus
    // closing tag stops at depth 0, and a style the label itself sets stays on after any closing
    // tag.
    for (int k = 0; k < 4; ++k) {
        if (!EqualsIgnoreCase(name, kStyles[k]) || !rest.empty()) continue;
        int& depth = m_counts[k];
        depth = closing ? std::max(0, depth - 1) : depth + 1;
        const auto bit = static_cast<uint8_t>(kStyleBits[k]);
        const bool on = depth > 0 || (m_baseStyle & bit) != 0;
        m_current.style = static_cast<uint8_t>(on ? (m_current.style | bit) : (m_current.style & ~bit));
        return true;
    }
    if (EqualsIgnoreCase(name, "color")) {
        if (closing) {
            if (!rest.empty()) return false;
            // A closing tag with nothing open is swallowed without effect; the same holds for
            // alpha, size and mspace.
            if (!m_colors.empty()) m_colors.pop_back();
        } else {
            Color32 color;
            if (!hasValue || !ParseColor(value, color)) return false;
            m_colors.push_back(color);
        }
        // After a closing tag the enclosing colour applies again; with none left the label's own
        // colour is used.
        m_current.hasColor = !m_colors.empty();
        if (m_current.hasColor) m_current.color = m_colors.back();
        return true;
    }
    if (EqualsIgnoreCase(name, "alpha")) {
        if (closing) {
            if (!rest.empty()) return false;
            if (!m_alphas.empty()) m_alphas.pop_back();
        } else {
            // Takes exactly two hex digits after '#': "#80" gives 128.
            if (!hasValue || value.size() != 3 || value[0] != U'#' || HexDigit(value[1]) < 0 || HexDigit(value[2]) < 0) {
                return false;
            }
            m_alphas.push_back(static_cast<int16_t>(HexDigit(value[1]) * 16 + HexDigit(value[2])));
        }
        // -1 means that no alpha tag is open, since 0 is a valid alpha.
        m_current.alpha = m_alphas.empty() ? int16_t{-1} : m_alphas.back();
        return true;
    }
    if (EqualsIgnoreCase(name, "size")) {
        if (closing) {
            if (!rest.empty()) return false;
            if (!m_sizes.empty()) m_sizes.pop_back();
        } else {
            if (!hasValue) return false;
            // Four forms are told apart by their ends: "150%" sets scale 1.5, "2em" scale 2, "+4"
            // or "-4" adds to the size, and "24" sets it outright. The percent and em suffixes are
            // tested before the sign, so "+50%" is a scale.
            SizeSpec spec;
            std::u32string_view number = value;
            float amount = 0.0f;
            if (!number.empty() && number.back() == U'%') {
                if (!ParseFloat(number.substr(0, number.size() - 1), amount) || amount < 0.0f) return false;
                spec.scale = amount / 100.0f;
            } else if (number.size() > 2 && EqualsIgnoreCase(number.substr(number.size() - 2), "em")) {
                if (!ParseFloat(number.substr(0, number.size() - 2), amount) || amount < 0.0f) return false;
                spec.scale = amount;
            } else if (!number.empty() && (number[0] == U'+' || number[0] == U'-')) {
                if (!ParseFloat(number, amount)) return false;
                spec.add = amount;
            } else {
                if (!ParseFloat(number, amount) || amount < 0.0f) return false;
                spec.absolute = amount;
            }
            m_sizes.push_back(spec);
        }
        // The innermost size tag replaces the outer one; nested sizes aren't combined.
        m_current.size = m_sizes.empty() ? SizeSpec{} : m_sizes.back();
        return true;
    }
    if (EqualsIgnoreCase(name, "mspace")) {
        if (closing) {
            if (!rest.empty()) return false;
            if (!m_mspaces.empty()) m_mspaces.pop_back();
        } else {
            if (!hasValue) return false;
            float amount = 0.0f;
            const bool em = value.size() > 2 && EqualsIgnoreCase(value.substr(value.size() - 2), "em");
            // Zero and negative widths are refused, because an mspace of 0 marks a character
            // without fixed spacing.
            if (!ParseFloat(em ? value.substr(0, value.size() - 2) : value, amount) || amount <= 0.0f) return false;
            m_mspaces.emplace_back(amount, em);
        }
        m_current.mspace = m_mspaces.empty() ? 0.0f : m_mspaces.back().first;
        m_current.mspaceEm = !m_mspaces.empty() && m_mspaces.back().second;
        return true;
    }
    if (EqualsIgnoreCase(name, "link")) {
        // Links don't nest: any further link tag, opening or closing, first ends the open one at
        // the current character count.
        if (m_openLink >= 0) {
            RichLinkInfo& open = m_links[static_cast<std::size_t>(m_openLink)];
            open.linkTextLength = static_cast<int>(m_chars.size()) - open.linkTextfirstCharacterIndex;
            m_openLink = -1;
        }
        if (closing) {
            m_current.link = -1;
            return rest.empty();
        }
        RichLinkInfo link;
        for (const char32_t c : value) AppendUtf8(link.linkId, c);
        // The range is given in shown characters, so tags don't count and a sprite counts as one.
        link.linkTextfirstCharacterIndex = static_cast<int>(m_chars.size());
        m_openLink = static_cast<int>(m_links.size());
        m_links.push_back(std::move(link));
        m_current.link = m_openLink;
        return true;
    }
    if (EqualsIgnoreCase(name, "sprite") && !closing) {
        // Without an atlas the tag can't be resolved and is shown as text.
        if (sprites == nullptr) return false;
        std::shared_ptr<Sprite> sprite;
        float index = -1.0f;
        std::string spriteName;
        if (hasValue) {
            if (!ParseFloat(value, index)) return false;
        } else {
            // Attributes: name="x" or index=N.
            const std::u32string_view attributes = Trim(rest);
            const std::size_t equals = attributes.find(U'=');
            if (equals == std::u32string_view::npos) return false;
            const std::u32string_view key = Trim(attributes.substr(0, equals));
            const std::u32string_view attributeValue = Unquote(attributes.substr(equals + 1));
            if (EqualsIgnoreCase(key, "name")) {
                for (const char32_t c : attributeValue) AppendUtf8(spriteName, c);
                sprite = sprites->GetSprite(spriteName);
            } else if (!EqualsIgnoreCase(key, "index") || !ParseFloat(attributeValue, index)) {
                return false;
            }
        }
        if (!sprite) {
            // Reached for an index, or for a name the atlas doesn't have. In the second case the
            // index is still -1, so the tag is refused; fractions such as 2.5 are refused too.
            if (index < 0.0f || index >= static_cast<float>(sprites->GetSpriteCount()) || std::floor(index) != index) return false;
            sprite = sprites->GetSpriteAt(static_cast<std::size_t>(index));
        }
        if (!sprite) return false;
        // The sprite enters the list as one character with the current style, so it wraps, aligns
        // and belongs to links like a letter. Its source is the position of the tag's '<'.
        Char shown = m_current;
        shown.character = kObjectReplacement;
        shown.sprite = static_cast<int>(m_spriteList.size());
        m_spriteList.push_back(std::move(sprite));
        m_chars.push_back(shown);
        m_chars.back().source = m_tagSource;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

RichTextLabel::RichTextLabel() : m_fontAsset(FontAsset::GetDefault()) {
    if (m_fontAsset) m_sharedMaterial = m_fontAsset->GetMaterial();
}

// Copies the settings only. The parsed characters, the layout and the glyph bitmaps are caches
// that the copy builds for itself.
RichTextLabel::RichTextLabel(const RichTextLabel& other)
    : MaskableGraphic(other),
      m_text(other.m_text),
      m_richText(other.m_richText),
      m_fontAsset(other.m_fontAsset),
      m_sharedMaterial(other.m_sharedMaterial),
      m_padding(other.m_padding),
      m_fontSize(other.m_fontSize),
      m_autoSize(other.m_autoSize),
      m_fontSizeMin(other.m_fontSizeMin),
      m_fontSizeMax(other.m_fontSizeMax),
      m_fontStyle(other.m_fontStyle),
      m_alignment(other.m_alignment),
      m_wordWrap(other.m_wordWrap),
      m_overflow(other.m_overflow),
      m_useGradient(other.m_useGradient),
      m_gradient(other.m_gradient),
      m_spriteAsset(other.m_spriteAsset) {}

void RichTextLabel::SetText(std::string_view text) {
    // Setting the same text again costs nothing and doesn't call OnTextChanged.
    if (text == m_text) return;
    m_text.assign(text);
    m_parseDirty = true;
    m_layoutDirty = true;
    SetAllDirty();
    OnTextChanged();
}

// Makes a setter that ignores an unchanged value and otherwise marks the layout stale. The reparse
// argument is true where the value changes what Parse produces.
#define KILN_RICH_SETTER(Name, member, Type, reparse) \
    void RichTextLabel::Set##Name(Type value) {        \
        if (value == member) return;                   \
        member = std::move(value);                     \
        if (reparse) m_parseDirty = true;              \
        m_layoutDirty = true;                          \
        SetAllDirty();                                 \
    }
// The rich text switch and the sprite atlas need a new parse, because tags and sprites are
// resolved while parsing; the other settings only move or resize characters.
KILN_RICH_SETTER(RichText, m_richText, bool, true)
KILN_RICH_SETTER(FontSize, m_fontSize, float, false)
KILN_RICH_SETTER(EnableAutoSizing, m_autoSize, bool, false)
KILN_RICH_SETTER(Alignment, m_alignment, TextAlignmentOptions, false)
KILN_RICH_SETTER(EnableWordWrapping, m_wordWrap, bool, false)
KILN_RICH_SETTER(OverflowMode, m_overflow, TextOverflowModes, false)
KILN_RICH_SETTER(EnableVertexGradient, m_useGradient, bool, false)
KILN_RICH_SETTER(SpriteAsset, m_spriteAsset, std::shared_ptr<SpriteAtlas>, true)
KILN_RICH_SETTER(FontAsset, m_fontAsset, std::shared_ptr<FontAsset>, false)
#undef KILN_RICH_SETTER

void RichTextLabel::SetSharedMaterial(std::shared_ptr<Material> material) {
    m_sharedMaterial = std::move(material);
    // The material has no part in measuring, so the layout stays valid.
    SetMaterialDirty();
}

void RichTextLabel::SetFontSizeRange(float minSize, float maxSize) {
    m_fontSizeMin = minSize;
    m_fontSizeMax = maxSize;
    // The range matters only with auto sizing, where LayoutForRect searches it again.
    m_layoutDirty = true;
    SetAllDirty();
}

void RichTextLabel::SetFontStyle(RichFontStyles style) {
    const auto bits = static_cast<uint8_t>(style);
    if (bits == m_fontStyle) return;
    m_fontStyle = bits;
    // Parse writes the base style into every character, so a new style needs a new parse and not
    // just a new layout.
    m_parseDirty = true;
    m_layoutDirty = true;
    SetAllDirty();
}

void RichTextLabel::SetColorGradient(const VertexGradient& gradient) {
    m_gradient = gradient;
    // The gradient is applied in EmitQuads, so the quads are rebuilt on the kept layout.
    SetVerticesDirty();
}

// Does nothing while the parse is current. It is const because the parsed text is a cache: const
// callers such as GetPreferredWidth may have to refresh it.
void RichTextLabel::Reparse() const {
    if (!m_parseDirty) return;
    DecodeInto(m_text, m_decoded);
    m_parser.Parse(m_decoded, m_richText, m_fontStyle, GetShownSpriteAsset());
    m_parseDirty = false;
}

const SpriteAtlas* RichTextLabel::GetShownSpriteAsset() const {
    // The label's own atlas wins. The engine's default can be looked up only once the label is
    // attached, so before that a label without an atlas gets null.
    if (m_spriteAsset || !IsAttached()) return m_spriteAsset.get();
    const RichTextSettings* settings = GetEngine().FindExtension<RichTextSettings>();
    return settings != nullptr ? settings->GetDefaultSpriteAsset().get() : nullptr;
}

std::string RichTextLabel::GetParsedText() {
    Reparse();
    std::string out;
    for (const RichTextParser::Char& c : m_parser.GetCharacters()) {
        // Sprites are left out, since their placeholder character isn't part of the text.
        if (c.sprite < 0) AppendUtf8(out, c.character);
    }
    return out;
}

std::shared_ptr<Sprite> RichTextLabel::GetShownSprite(int spriteIndex) const {
    const auto& sprites = m_parser.GetSprites();
    if (spriteIndex < 0 || spriteIndex >= static_cast<int>(sprites.size())) return nullptr;
    return sprites[static_cast<std::size_t>(spriteIndex)];
}

// Lays the text out at the given base size and returns whether it fits the rectangle. With
// emitInfo false it only measures and leaves m_info alone, which the auto size search relies on;
// m_placed and m_lineStarts are scratch that each call overwrites.
bool RichTextLabel::Layout(float size, Rect rect, bool wrap, bool emitInfo) const {
    Reparse();
    const auto& chars = m_parser.GetCharacters();
    Font* font = m_fontAsset ? m_fontAsset->GetFont().get() : nullptr;
    if (emitInfo) {
        m_info.characterInfo.clear();
        m_info.lineInfo.clear();
        m_info.linkInfo.clear();
        m_info.characterCount = m_info.lineCount = m_info.linkCount = m_info.spriteCount = 0;
    }
    // Without a font there is nothing to measure: the info stays empty and the text counts as
    // fitting.
    if (font == nullptr) return true;
    const int basePixels = std::max(1, static_cast<int>(std::lround(size)));

    // Advances.
    m_placed.resize(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const RichTextParser::Char& c = chars[i];
        Placed& placed = m_placed[i];
        // A size that resolves below zero is held at 0, so no advance runs backwards. The pixel
        // size for glyph lookups is at least 1.
        placed.size = std::max(0.0f, c.size.Resolve(size));
        placed.pixelSize = std::max(1, static_cast<int>(std::lround(placed.size)));
        if (c.character == U'\n' || c.character == kZeroWidthSpace) {
            placed.advance = 0.0f;
        } else if (c.mspace > 0.0f) {
            // Fixed spacing is tested before sprites, so it applies to them as well. An mspace of
            // 0.5em at size 40 gives an advance of 20.
            placed.advance = c.mspaceEm ? c.mspace * placed.size : c.mspace;
        } else if (c.sprite >= 0) {
            placed.advance = placed.size;
        } else {
            placed.advance = font->Glyph(c.character, placed.pixelSize).advance;
            // Makes room for the widening done in EmitQuads: at size 50 a bold glyph advances 3
            // units more.
            if (HasStyle(c.style, RichFontStyles::Bold)) placed.advance += placed.size * kBoldExtra;
        }
    }

    // Lines: break at line feeds, and (wrapping) at the last space before the width.
    m_lineStarts.clear();
    // There is always a first line, so an empty text still has one line with a height.
    m_lineStarts.push_back(0);
    bool fits = true;
    float pen = 0.0f;
    int lastSpace = -1;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i].character;
        const int lineStart = m_lineStarts.back();
        if (c == U'\n') {
            // The line feed stays the last character of the line it ends. One at the very end of
            // the text opens a final empty line.
            m_lineStarts.push_back(static_cast<int>(i) + 1);
            pen = 0.0f;
            lastSpace = -1;
            continue;
        }
        const float step = m_placed[i].advance;
        // Spaces never cause a break, so they may hang past the right edge. Requiring i to be past
        // the line start leaves at least one character on each line, even in a rectangle narrower
        // than any glyph.
        if (wrap && c != U' ' && pen + step > rect.width + 0.001f && static_cast<int>(i) > lineStart) {
            int breakAt = static_cast<int>(i);
            if (lastSpace >= lineStart) {
                breakAt = lastSpace + 1;
            } else {
                fits = false;  // a word wider than the rectangle
            }
            m_lineStarts.push_back(breakAt);
            pen = 0.0f;
            // Characters after the break move to the new line, so the pen is summed again. With
            // "ab cd" at 10 units each and width 45, the d would reach 50; the line breaks before
            // c and the pen restarts at 10.
            for (int k = breakAt; k < static_cast<int>(i); ++k) pen += m_placed[static_cast<std::size_t>(k)].advance;
            lastSpace = -1;
        }
        if (c == U' ') lastSpace = static_cast<int>(i);
        pen += step;
    }

    // Line metrics and block height.
    const std::size_t lineCount = m_lineStarts.size();
    float blockHeight = 0.0f;
    float widest = 0.0f;
    const auto lineEnd = [&](std::size_t l) {
        return l + 1 < lineCount ? static_cast<std::size_t>(m_lineStarts[l + 1]) : chars.size();
    };
    // Measures one line. Each metric is the largest among the line's characters, so one big
    // character makes its whole line taller.
    const auto lineMetrics = [&](std::size_t l, float& ascent, float& descent, float& height, float& width) {
        ascent = descent = height = width = 0.0f;
        std::size_t visibleEnd = lineEnd(l);
        const auto start = static_cast<std::size_t>(m_lineStarts[l]);
        bool any = false;
        for (std::size_t k = start; k < visibleEnd; ++k) {
            if (chars[k].character == U'\n') continue;
            const int px = m_placed[k].pixelSize;
            ascent = std::max(ascent, font->Ascent(px));
            descent = std::max(descent, font->Descent(px));
            height = std::max(height, font->LineHeight(px));
            any = true;
        }
        // A line that is empty or holds only a line feed takes its height from the base size.
        if (!any) {
            ascent = font->Ascent(basePixels);
            descent = font->Descent(basePixels);
            height = font->LineHeight(basePixels);
        }
        // Trailing spaces and the line feed don't count towards the width, so a wrapped line is
        // centred or right-aligned by its visible text.
        while (visibleEnd > start && (chars[visibleEnd - 1].character == U' ' || chars[visibleEnd - 1].character == U'\n')) {
            --visibleEnd;
        }
        for (std::size_t k = start; k < visibleEnd; ++k) width += m_placed[k].advance;
    };
    float lastAscent = 0.0f, lastDescent = 0.0f, lastHeight = 0.0f;
    for (std::size_t l = 0; l < lineCount; ++l) {
        float ascent, descent, height, width;
        lineMetrics(l, ascent, descent, height, width);
        blockHeight += height;
        widest = std::max(widest, width);
        lastAscent = ascent;
        lastDescent = descent;
        lastHeight = height;
        // Width is checked here only without wrapping; with wrapping, the break loop has already
        // noted words that are too wide.
        if (!wrap && width > rect.width + 0.001f) fits = false;
    }
    if (blockHeight > rect.height + 0.001f) fits = false;
    if (!emitInfo) {
        return fits;
    }

    // Place the characters.
    const int alignment = static_cast<int>(m_alignment);
    // The first nine alignments form a grid, three columns to a row: value 5 is column 2, row 1.
    // Values from 9 up are the midline row.
    const bool midline = alignment >= static_cast<int>(TextAlignmentOptions::MidlineLeft);
    const int column = midline ? alignment - 9 : alignment % 3;
    const int row = midline ? 1 : alignment / 3;
    float blockTop;
    if (midline) {
        const float span = blockHeight - lastHeight + lastAscent + lastDescent;
        blockTop = rect.center().y + span * 0.5f;
    } else {
        // Row 0 puts the block at the top, row 2 at the bottom, and row 1 splits the free height.
        // With height 100 and a block of 40, row 1 starts 30 below the top.
        blockTop = rect.yMax() - (rect.height - blockHeight) * static_cast<float>(row) * 0.5f;
    }
    float lineTop = blockTop;
    m_info.characterInfo.reserve(chars.size());
    for (std::size_t l = 0; l < lineCount; ++l) {
        float ascent, descent, height, width;
        lineMetrics(l, ascent, descent, height, width);
        const float baseline = lineTop - ascent;
        // Outside Overflow mode a line whose bottom falls below the rectangle is hidden as a
        // whole. Its characters are still recorded, so indices and counts stay complete.
        const bool visible = m_overflow == TextOverflowModes::Overflow || lineTop - height >= rect.yMin() - 0.001f;
        // Column 0, 1 or 2 moves the line by none, half or all of the free width, which is
        // negative when the line is too wide.
        float x = rect.x + (rect.width - width) * static_cast<float>(column) * 0.5f;
        RichLineInfo line;
        line.firstCharacterIndex = m_lineStarts[l];
        line.ascender = lineTop;
        line.descender = lineTop - height;
        line.baseline = baseline;
        line.width = width;
        const std::size_t end = lineEnd(l);
        for (std::size_t k = static_cast<std::size_t>(m_lineStarts[l]); k < end; ++k) {
            const RichTextParser::Char& c = chars[k];
            RichCharacterInfo info;
            info.character = c.character;
            info.index = c.source;
            info.lineNumber = static_cast<int>(l);
            info.origin = x;
            info.xAdvance = x + m_placed[k].advance;
            info.baseLine = baseline;
            info.ascender = lineTop;
            info.descender = lineTop - height;
            info.pointSize = m_placed[k].size;
            info.style = c.style;
            // A colour tag replaces the label's colour, alpha included; an alpha tag then
            // overrides the alpha of either.
            Color32 color = c.hasColor ? c.color : ToColor32(GetColor());
            if (c.alpha >= 0) color.a = static_cast<uint8_t>(c.alpha);
            info.color = color;
            info.linkIndex = c.link;
            info.spriteIndex = c.sprite;
            info.isVisible = visible && c.character != U' ' && c.character != U'\n' && c.character != kZeroWidthSpace;
            if (c.sprite >= 0) ++m_info.spriteCount;
            m_info.characterInfo.push_back(info);
            x = info.xAdvance;
        }
        // An empty final line has count 0 and a last index one below its first.
        line.lastCharacterIndex = static_cast<int>(end) - 1;
        line.characterCount = static_cast<int>(end) - m_lineStarts[l];
        m_info.lineInfo.push_back(line);
        lineTop -= height;
    }
    m_info.characterCount = static_cast<int>(m_info.characterInfo.size());
    m_info.lineCount = static_cast<int>(m_info.lineInfo.size());
    for (const RichLinkInfo& link : m_parser.GetLinks()) m_info.linkInfo.push_back(link);
    m_info.linkCount = static_cast<int>(m_info.linkInfo.size());
    return fits;
}

void RichTextLabel::LayoutForRect(Rect rect) {
    // The kept layout is reused while neither text nor settings have changed and the rectangle is
    // the same.
    if (!m_layoutDirty && !m_parseDirty && rect == m_layoutRect) return;
    if (m_autoSize) {
        // The largest whole size in the range at which the text fits.
        int low = std::max(1, static_cast<int>(std::ceil(m_fontSizeMin)));
        int high = std::max(low, static_cast<int>(std::floor(m_fontSizeMax)));
        int found = low;
        // Binary search, which takes it that text fitting at one size also fits at smaller ones.
        // In the range 10 to 20, if 16 is the largest that fits, it tries 15, 18, 16 and 17. When
        // nothing fits, found keeps the smallest size.
        while (low <= high) {
            const int middle = (low + high) / 2;
            if (Layout(static_cast<float>(middle), rect, m_wordWrap, false)) {
                found = middle;
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
        // The found size replaces the font size, so the preferred width and height are measured at
        // it as well.
        m_fontSize = static_cast<float>(found);
    }
    // This last run fills m_info and also replaces the scratch data the search left behind.
    Layout(m_fontSize, rect, m_wordWrap, true);
    m_layoutRect = rect;
    m_layoutDirty = false;
}

const RichTextInfo& RichTextLabel::GetTextInfo() {
    // Refreshes the layout first when it is stale, so the returned reference changes with later
    // calls.
    LayoutForRect(IsAttached() ? GetRectTransform().GetRect() : Rect{});
    return m_info;
}

float RichTextLabel::GetPreferredWidth() const {
    if (!m_fontAsset) return 0.0f;
    Reparse();
    // Lay out unbounded into a scratch info: the kept layout must stay as it is.
    const RichTextInfo kept = m_info;
    // Wrapping is off, so only line feeds split the text and the result is its widest line,
    // trailing spaces not counted.
    Layout(m_fontSize, Rect{0, 0, 1e9f, 1e9f}, false, true);
    float widest = 0.0f;
    for (const RichLineInfo& line : m_info.lineInfo) widest = std::max(widest, line.width);
    m_info = kept;
    return widest;
}

float RichTextLabel::GetPreferredHeight() const {
    if (!m_fontAsset) return 0.0f;
    Reparse();
    // The kept info is put back afterwards, as in GetPreferredWidth; EmitQuads reads only that and
    // not the scratch vectors.
    const RichTextInfo kept = m_info;
    // An attached label wraps at its present width; a detached one has no rectangle and is
    // measured without a limit.
    const float width = IsAttached() ? GetRectTransform().GetRect().width : 1e9f;
    Layout(m_fontSize, Rect{0, 0, width, 1e9f}, m_wordWrap, true);
    float height = 0.0f;
    if (!m_info.lineInfo.empty()) height = m_info.lineInfo.front().ascender - m_info.lineInfo.back().descender;
    m_info = kept;
    return height;
}

int RichTextLabel::FindIntersectingLink(Vector2 screenPoint, const Camera* camera) {
    if (!IsAttached()) return -1;
    Vector2 local;
    // The point is brought into the space of the rectangle, which is the space the character
    // positions use.
    if (!RectTransform::ScreenPointToLocalPointInRectangle(GetRectTransform(), screenPoint, camera, local)) return -1;
    const RichTextInfo& info = GetTextInfo();
    for (const RichCharacterInfo& c : info.characterInfo) {
        if (c.linkIndex < 0 || c.character == U'\n') continue;
        // Each character is hit over its full advance and line height, so the gaps between glyphs
        // and the spaces inside a link count. On a shared edge the earlier character wins.
        if (local.x >= c.origin && local.x <= c.xAdvance && local.y >= c.descender && local.y <= c.ascender) {
            return c.linkIndex;
        }
    }
    return -1;
}

void RichTextLabel::OnPopulateMesh(VertexHelper& mesh) { PopulateMesh(mesh); }

void RichTextLabel::PopulateMesh(VertexHelper& mesh) {
    // Slots are indices into m_bitmaps, so the list must start empty with each new mesh. Without a
    // font it stays empty and CoverageAt returns 0.
    m_bitmaps.clear();
    if (!m_fontAsset || !m_fontAsset->GetFont()) return;
    LayoutForRect(IsAttached() ? GetRectTransform().GetRect() : Rect{});
    EmitQuads(mesh);
}

void RichTextLabel::EmitQuads(VertexHelper& mesh) {
    Font& font = *m_fontAsset->GetFont();
    // Adds one quad together with its bitmap. The slot is read before the push, so it is the index
    // the bitmap is about to get; a null bitmap makes the quad solid.
    const auto quad = [&](float x0, float y0, float x1, float y1, float baseline, bool italic, Color32 color,
                          std::shared_ptr<const GlyphBitmap> bitmap) {
        const float slot = static_cast<float>(m_bitmaps.size());
        m_bitmaps.push_back(std::move(bitmap));
        // Slants the quad about the baseline: an edge 20 above it moves 4 to the right, and one
        // below it moves to the left.
        const float shearTop = italic ? (y1 - baseline) * kItalicShear : 0.0f;
        const float shearBottom = italic ? (y0 - baseline) * kItalicShear : 0.0f;
        Color32 bl = color, tl = color, tr = color, br = color;
        if (m_useGradient) {
            bl = Multiply(color, m_gradient.bottomLeft);
            tl = Multiply(color, m_gradient.topLeft);
            tr = Multiply(color, m_gradient.topRight);
            br = Multiply(color, m_gradient.bottomRight);
        }
        // The whole part of u is the slot and the fraction runs across the bitmap. Stopping at
        // 0.999 keeps the right edge of slot 3 at 3.999, so that rounding down still gives 3. v is
        // 0 at the top.
        const UIVertex vertices[4] = {{{x0 + shearBottom, y0, 0}, bl, {slot, 0.999f}},
                                      {{x0 + shearTop, y1, 0}, tl, {slot, 0.0f}},
                                      {{x1 + shearTop, y1, 0}, tr, {slot + 0.999f, 0.0f}},
                                      {{x1 + shearBottom, y0, 0}, br, {slot + 0.999f, 0.999f}}};
        mesh.AddUIVertexQuad(vertices);
    };
    for (const RichCharacterInfo& c : m_info.characterInfo) {
        if (!c.isVisible) continue;
        // Rounded just as in Layout, so the glyph is fetched at the pixel size its advance was
        // measured at.
        const int px = std::max(1, static_cast<int>(std::lround(c.pointSize)));
        const bool italic = HasStyle(c.style, RichFontStyles::Italic);
        if (c.spriteIndex >= 0) {
            // A sprite is a square as large as the character's size, set half a descent below the
            // baseline. It takes only the alpha of the text colour, so its own colours stay
            // unchanged.
            const float y0 = c.baseLine - font.Descent(px) * 0.5f;
            Color32 tint{255, 255, 255, c.color.a};
            quad(c.origin, y0, c.origin + c.pointSize, y0 + c.pointSize, c.baseLine, italic, tint, nullptr);
            continue;
        }
        const GlyphMetrics& glyph = font.Glyph(c.character, px);
        // Some characters have no image to draw; their advance is already in the layout.
        if (!glyph.bitmap || glyph.width <= 0.0f || glyph.height <= 0.0f) continue;
        // A monospaced run centres each glyph in its advance.
        const float offset = (c.xAdvance - c.origin) > 0.0f && std::fabs((c.xAdvance - c.origin) - glyph.advance) > 0.001f &&
                                     !HasStyle(c.style, RichFontStyles::Bold)
                                 ? ((c.xAdvance - c.origin) - glyph.advance) * 0.5f : 0.0f;
        // Bold glyphs are not centred above, because their added advance alone would look like
        // fixed spacing. For the others an advance of 20 with a glyph advance of 12 shifts the
        // glyph by 4.
        float x0 = c.origin + offset + glyph.bearingX, x1 = x0 + glyph.width;
        if (HasStyle(c.style, RichFontStyles::Bold)) {
            // Bold stretches the quad by half the extra on each side: at size 50 it grows by 1.5
            // to the left and to the right.
            x0 -= c.pointSize * kBoldExtra * 0.5f;
            x1 += c.pointSize * kBoldExtra * 0.5f;
        }
        const float y1 = c.baseLine + glyph.bearingY, y0 = y1 - glyph.height;
        quad(x0, y0, x1, y1, c.baseLine, italic, c.color, glyph.bitmap);
    }
    // Underline and strikethrough: one bar per character, spaces included.
    for (const RichCharacterInfo& c : m_info.characterInfo) {
        // Characters without an advance get no bar. The others are covered from origin to advance,
        // so neighbouring bars join into one line.
        if (c.character == U'\n' || c.xAdvance <= c.origin) continue;
        const bool shown = c.isVisible || c.character == U' ';
        if (!shown || c.lineNumber >= static_cast<int>(m_info.lineInfo.size())) continue;
        const int px = std::max(1, static_cast<int>(std::lround(c.pointSize)));
        // At least one unit thick: size 50 gives 3, while size 10 would give 0.6 and is raised to
        // 1.
        const float thickness = std::max(1.0f, c.pointSize * kLineThickness);
        if (HasStyle(c.style, RichFontStyles::Underline)) {
            // The bars aren't slanted even under italic text, because sheared pieces wouldn't
            // follow the line evenly. The underline hangs from half the descent below the
            // baseline.
            const float y = c.baseLine - font.Descent(px) * 0.5f;
            quad(c.origin, y - thickness, c.xAdvance, y, c.baseLine, false, c.color, nullptr);
        }
        if (HasStyle(c.style, RichFontStyles::Strikethrough)) {
            const float y = c.baseLine + font.Ascent(px) * 0.3f;
            quad(c.origin, y - thickness * 0.5f, c.xAdvance, y + thickness * 0.5f, c.baseLine, false, c.color, nullptr);
        }
    }
}

// Undoes the packing of EmitQuads: the whole part of u picks the bitmap and the rest is the
// position within it. A coordinate outside the slots of the last mesh has no coverage.
float RichTextLabel::CoverageAt(Vector2 uv) const {
    const float slotF = std::floor(uv.x);
    if (slotF < 0.0f || slotF >= static_cast<float>(m_bitmaps.size())) return 0.0f;
    const auto& bitmap = m_bitmaps[static_cast<std::size_t>(slotF)];
    // Bars and sprites have no glyph bitmap and are covered all over.
    if (!bitmap) return 1.0f;
    return bitmap->CoverageAt(uv.x - slotF, uv.y);
}

}  // namespace kiln

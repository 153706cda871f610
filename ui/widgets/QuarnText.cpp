/*
 * Takes a label's text from shared look-up functions by key, and trims an overlong row to the
 * rectangle's width while the mesh is built. Changes of key, parameters or language go through
 * LocaliseKey, which sets the text or falls back on a missing key; SetLocalisationParam has a
 * shorter path through a kept text. SetupWrapping turns the label's wrapping modes into the
 * engine's, OnPopulateMesh lets Cut replace the base mesh, and CoverageAt relies on the glyph
 * numbering that Cut leaves behind.
 */
#include "ui/widgets/QuarnText.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "foundation/localisation/LocalisationRevision.h"
#include "ui/core/QuarnUIUtils.h"

#include <cmath>

namespace pitlune {

namespace {

// The anchor of the row's left end: upper, middle or lower left.
kiln::TextAnchor RowLeft(kiln::TextAnchor anchor) {
    switch (anchor) {
        case kiln::TextAnchor::UpperLeft:
        case kiln::TextAnchor::UpperCenter:
        case kiln::TextAnchor::UpperRight:
            return kiln::TextAnchor::UpperLeft;
        case kiln::TextAnchor::MiddleLeft:
        case kiln::TextAnchor::MiddleCenter:
        case kiln::TextAnchor::MiddleRight:
            return kiln::TextAnchor::MiddleLeft;
        case kiln::TextAnchor::LowerLeft:
        case kiln::TextAnchor::LowerCenter:
        case kiln::TextAnchor::LowerRight:
            return kiln::TextAnchor::LowerLeft;
    }
    // A value outside the nine anchors comes back unchanged.
    return anchor;
}

// From the first character's pen to the last character's right edge (the generator's last
// character is the caret place after the text).
float Span(const kiln::TextGenerator& generator) {
    // Needs at least one character entry, which Cut checks before calling. With the first pen at
    // 10 and a zero-width caret entry at 58, the span is 48.
    const auto& chars = generator.GetCharacters();
    return chars.back().cursorPos.x + chars.back().charWidth - chars.front().cursorPos.x;
}

// Copies one glyph quad into the mesh, starting at its bottom-left corner and dividing positions
// by the scale. The whole part of uv0.x is a glyph slot number and the fraction is the place
// inside the glyph, so slotOffset moves the quad to another slot without changing what part of the
// glyph it shows.
void AddQuad(kiln::VertexHelper& mesh, const std::vector<kiln::UIVertex>& verts, std::size_t first, float scale,
             float slotOffset) {
    // The generator's order is top-left, top-right, bottom-right, bottom-left.
    kiln::UIVertex quad[4] = {verts[first + 3], verts[first], verts[first + 1], verts[first + 2]};
    for (kiln::UIVertex& vertex : quad) {
        vertex.position = {vertex.position.x / scale, vertex.position.y / scale, vertex.position.z / scale};
        vertex.uv0.x += slotOffset;
    }
    mesh.AddUIVertexQuad(quad);
}

}  // namespace

void QuarnText::SetLocalisationSystem(LocalizationSystem localisationSystem,
                                      LocalizationSystemKeyCheck localisationSystemKeyCheck) {
    m_localisationSystem = std::move(localisationSystem);
    m_localisationSystemKeyCheck = std::move(localisationSystemKeyCheck);
    // Advanced after both functions are in place, so a look-up prompted by the new revision
    // already reaches them.
    LocalisationRevision::Advance();
}

bool QuarnText::LocaliseKeyExists(LocalisationKeys key) { return LocaliseKeyExists(ToString(key)); }

bool QuarnText::LocaliseKeyExists(std::string_view key) {
    return m_localisationSystemKeyCheck ? m_localisationSystemKeyCheck(key) : false;
}

std::string QuarnText::Localise(LocalisationKeys key) { return Localise(ToString(key)); }

std::string QuarnText::Localise(std::string_view key) {
    return m_localisationSystem ? m_localisationSystem(key) : std::string(key);
}

std::string QuarnText::Localise(LocalisationKeys key, std::string_view localisationParameter) {
    return Localise(ToString(key), localisationParameter);
}

std::string QuarnText::Localise(std::string_view key, std::string_view localisationParameter) {
    // The parameter becomes a list of one, so even an empty parameter counts as an argument and
    // the text is formatted.
    return Localise(key, Params{std::string(localisationParameter)});
}

std::string QuarnText::Localise(LocalisationKeys key, const Params& args) { return Localise(ToString(key), args); }

std::string QuarnText::Localise(std::string_view key, const Params& args) {
    // Without a look-up the key is returned unformatted, so braces in it are left alone.
    if (!m_localisationSystem) return std::string(key);
    return FormatLocalised(m_localisationSystem(key), args, key);
}

// The key serves only the log message. For example, "{0} of {1}" with the single argument "3"
// lacks an argument for {1}: the error is logged and the label shows "{0} of {1}". Exceptions
// other than FormatException pass to the caller.
std::string QuarnText::FormatLocalised(const std::string& format, const Params& args, std::string_view key) {
    std::vector<base::format_detail::Arg> list;
    list.reserve(args.size());
    for (const std::string& arg : args) list.push_back(base::format_detail::MakeArg(arg));
    try {
        return base::format_detail::FormatComposite(format, list);
    } catch (const base::FormatException& failure) {
        kiln::Debug::LogError("[QuarnText] - the localised text of " + std::string(key) + " does not fit its " +
                              std::to_string(args.size()) + " parameter(s): " + failure.what());
        return format;
    }
}

std::string QuarnText::KeyText() const {
    const LocalisationKeys key = m_localisationKey.Value();
    if (key == LocalisationKeys::Custom) return m_customKey.value_or(std::string());
    return std::string(ToString(key));
}

void QuarnText::SetLocalisationKey(LocalisationKeys key) {
    // Set before LocaliseCurrent, which does nothing for a label that is not localised. A custom
    // key stored earlier stays in m_customKey but is read only while the key is Custom.
    m_isLocalised = true;
    m_localisationKey = LocalisationKeysClass(key);
    LocaliseCurrent();
}

void QuarnText::SetCustomKey(std::string key) {
    m_isLocalised = true;
    m_localisationKey = LocalisationKeysClass(LocalisationKeys::Custom);
    m_customKey = std::move(key);
    LocaliseCurrent();
}

void QuarnText::SetHorizontalWrapping(HorizontalOverflow mode) {
    m_horizontalWrapping = mode;
    SetupWrapping();
    // Overflow, Truncate and Ellipsis all use the same engine overflow mode, so a change among
    // them may alter no engine setting; the mesh must still be rebuilt for OnPopulateMesh to
    // choose the right cut.
    SetVerticesDirty();
}

void QuarnText::SetLocalisationParams(std::string parameter) {
    m_localisationParams = Params{std::move(parameter)};
    LocaliseCurrent();
}

void QuarnText::SetLocalisationParams(Params parameters) {
    m_localisationParams = std::move(parameters);
    LocaliseCurrent();
}

void QuarnText::SetLocalisationParam(std::string_view parameter) {
    // A list of one is reused so that its string keeps its buffer; a missing list or one of
    // another length is replaced.
    if (m_localisationParams && m_localisationParams->size() == 1) {
        m_localisationParams->front().assign(parameter);
    } else {
        m_localisationParams = Params{std::string(parameter)};
    }
    // The parameter is already stored, so a label that becomes localised later will use it at its
    // next look-up.
    if (!m_isLocalised) return;
    const std::string_view key = KeyTextView();
    m_keptKey.Refresh(key);
    if (!m_keptKey.Exists()) {
        LocaliseCurrent();  // the missing key's warning and text
        return;
    }
    SetText(m_keptKey.Format(parameter));
}

// Gives the same key as KeyText without copying it. For a Custom key the view points into
// m_customKey, so it must not be held across a change of that key.
std::string_view QuarnText::KeyTextView() const {
    const LocalisationKeys key = m_localisationKey.Value();
    if (key == LocalisationKeys::Custom) return m_customKey ? std::string_view(*m_customKey) : std::string_view();
    return ToString(key);
}

// The language code is not needed: the shared look-up is asked again, and the stored parameters
// are applied to the new text.
void QuarnText::ChangedLanguage(std::string_view) { LocaliseCurrent(); }

void QuarnText::LocaliseKey(bool silent) {
    // Dropped before any return, so a text kept for an earlier key or language is not carried past
    // this call.
    m_keptKey.Drop();
    if (!m_isLocalised) return;
    const std::string key = KeyText();
    if (LocaliseKeyExists(key)) {
        // An empty parameter list takes the plain look-up, so placeholders stay as written instead
        // of causing a format error.
        SetText(m_localisationParams && !m_localisationParams->empty() ? Localise(key, *m_localisationParams)
                                                                      : Localise(key));
        return;
    }
    if (silent) return;
    // The warning comes before SetText so that it reports the text the label held until now, not
    // the key about to replace it. A detached label gets the key text without a warning.
    if (IsAttached()) {
        kiln::Debug::LogWarning("[QuarnText] - MISSING localised string key " + QuarnUIUtils::GetComponentPath(*this) +
                                " - " + GetText());
    }
    SetText(key);
}

void QuarnText::LocaliseCurrent() { LocaliseKey(false); }

void QuarnText::RefreshLocalisation() { LocaliseKey(true); }

void QuarnText::Start() { LocaliseCurrent(); }

// Turns an alignment into the matching point of the rectangle, with y = 1 at the top: UpperRight
// gives {1, 1} and MiddleLeft gives {0, 0.5}. A value outside the enumeration gives the centre.
kiln::Vector2 QuarnText::AnchorToPivot(kiln::TextAnchor alignment) {
    switch (alignment) {
        case kiln::TextAnchor::UpperLeft: return {0.0f, 1.0f};
        case kiln::TextAnchor::UpperCenter: return {0.5f, 1.0f};
        case kiln::TextAnchor::UpperRight: return {1.0f, 1.0f};
        case kiln::TextAnchor::MiddleLeft: return {0.0f, 0.5f};
        case kiln::TextAnchor::MiddleCenter: return {0.5f, 0.5f};
        case kiln::TextAnchor::MiddleRight: return {1.0f, 0.5f};
        case kiln::TextAnchor::LowerLeft: return {0.0f, 0.0f};
        case kiln::TextAnchor::LowerCenter: return {0.5f, 0.0f};
        case kiln::TextAnchor::LowerRight: return {1.0f, 0.0f};
    }
    return {0.5f, 0.5f};
}

void QuarnText::SetupWrapping() {
    switch (m_horizontalWrapping) {
        case HorizontalOverflow::Truncate:
        case HorizontalOverflow::Ellipsis: {
            // The engine must lay the text out as an unwrapped row, since Cut measures that row
            // and does the shortening itself.
            SetHorizontalOverflow(kiln::HorizontalWrapMode::Overflow);
            if (IsAttached()) {
                const kiln::Vector2 pivot = AnchorToPivot(GetAlignment());
                kiln::RectTransform& rect = GetRectTransform();
                // The pivot is written only when it differs, so repeated calls do not touch the
                // transform.
                if (rect.GetPivot() != pivot) rect.SetPivot(pivot);
            }
            break;
        }
        case HorizontalOverflow::Overflow:
            SetHorizontalOverflow(kiln::HorizontalWrapMode::Overflow);
            break;
        case HorizontalOverflow::Wrap:
            SetHorizontalOverflow(kiln::HorizontalWrapMode::Wrap);
            break;
    }
    SetVerticalOverflow(m_verticalWrapping == VeritcalOverflow::Truncate ? kiln::VerticalWrapMode::Truncate
                                                                         : kiln::VerticalWrapMode::Overflow);
}

void QuarnText::OnPopulateMesh(kiln::VertexHelper& mesh) {
    // The base mesh is built first because Cut leaves it in place when the text fits; Wrap and
    // Overflow use it as it is.
    kiln::Text::OnPopulateMesh(mesh);
    if (m_horizontalWrapping == HorizontalOverflow::Ellipsis) {
        Cut(mesh, true);
    } else if (m_horizontalWrapping == HorizontalOverflow::Truncate) {
        Cut(mesh, false);
    }
}

// Measures the full row, then rebuilds the mesh from as many leading glyphs as fit, followed by
// the ellipsis if asked for. With a width of 100, an ellipsis of 12 and a kerning of -2, a glyph
// ending at 90 is kept (90 + 12 - 2 = 100), while one ending at 91 gives 101 and ends the row.
void QuarnText::Cut(kiln::VertexHelper& mesh, bool ellipsis) {
    // Generator units are the label's units times its world scale.
    const float scale = GetTransform().GetLossyScale().x;
    const kiln::Rect rect = GetRectTransform().GetRect();
    // Positions are divided by the scale further on, so a zero or non-finite scale draws nothing.
    if (scale == 0.0f || !std::isfinite(scale)) {
        mesh.Clear();
        return;
    }
    const float width = rect.width * scale;
    const kiln::TextGenerationSettings settings = GetGenerationSettings(rect.size());
    kiln::TextGenerationSettings left = settings;
    // The kept glyphs are taken from a left-aligned layout, so the shortened row starts at the
    // left whatever the label's alignment.
    left.textAnchor = RowLeft(settings.textAnchor);
    // The count includes the caret entry, so a count of 1 means there is no text.
    const bool haveText = m_cutText.Populate(GetText(), settings) && m_cutText.GetCharacterCount() > 1;
    const bool haveEllipsis = m_cutEllipsis.Populate(m_useUnicode ? std::string_view("\xE2\x80\xA6") : "...", left) &&
                              m_cutEllipsis.GetCharacterCount() > 1;
    if (!haveText || !haveEllipsis) {
        mesh.Clear();
        return;
    }
    if (Span(m_cutText) * scale <= width) return;  // it fits: drawn as the base label draws it
    mesh.Clear();
    const float ellipsisWidth = ellipsis ? Span(m_cutEllipsis) * scale : 0.0f;
    // When even the ellipsis is too wide, the mesh stays empty.
    if (ellipsisWidth > width) return;

    m_cutLeft.Populate(GetText(), left);
    const auto& verts = m_cutLeft.GetVerts();
    // The characters whose right edge, with the ellipsis after it, stays inside the width; only
    // characters drawn as glyphs have quads.
    const auto& chars = m_cutText.GetCharacters();
    // Decoded to code points so that i steps through whole characters, as the layout's entries do,
    // and not through UTF-8 bytes.
    kiln::TextGenerator::DecodeUtf8Into(GetText(), m_cutDecoded);
    const std::u32string& text = m_cutDecoded;
    const int size = m_cutText.GetFontSizeUsedForBestFit();
    std::size_t keptQuads = 0;
    const float firstX = chars.front().cursorPos.x;
    for (std::size_t i = 0; i < text.size() && i + 1 < chars.size(); ++i) {
        const char32_t c = text[i];
        if (c == U' ' || c == U'\n') continue;
        const kiln::GlyphMetrics& glyph = settings.font->Glyph(c, size);
        // Characters without a visible bitmap have no quad; counting them would keep too many
        // quads from the layout.
        if (!glyph.bitmap || glyph.width <= 0.0f || glyph.height <= 0.0f) continue;
        const float right = (chars[i].cursorPos.x + chars[i].charWidth - firstX) * scale;
        if (right + ellipsisWidth + m_ellipsisKerning > width) break;
        ++keptQuads;
    }
    // Keeps the quad reads below inside the vertex list if the layout holds fewer quads than were
    // counted.
    keptQuads = std::min(keptQuads, verts.size() / 4);
    float lastRight = 0.0f;
    kiln::Color32 lastColor;
    for (std::size_t q = 0; q < keptQuads; ++q) {
        AddQuad(mesh, verts, q * 4, scale, 0.0f);
        // Vertex 2 of a quad is its bottom-right corner, so the last pass leaves the right edge
        // and colour that the ellipsis follows. With no glyph kept, the edge stays 0 and the
        // ellipsis keeps its own colour unless overridden.
        lastRight = verts[q * 4 + 2].position.x / scale;
        lastColor = verts[q * 4 + 2].color;
    }
    if (!ellipsis) return;
    // Ellipsis glyphs are numbered after the label's own. With 12 label glyphs, an ellipsis uv.x
    // of 0.25 becomes 12.25, and CoverageAt turns that back into bitmap 0 at 0.25.
    m_ellipsisSlotStart = GetCachedTextGenerator().GetGlyphBitmaps().size();
    std::vector<kiln::UIVertex>& dots = m_cutDots;
    dots.assign(m_cutEllipsis.GetVerts().begin(), m_cutEllipsis.GetVerts().end());
    const float pivotX = GetRectTransform().GetPivot().x;
    for (kiln::UIVertex& vertex : dots) {
        vertex.position.x = vertex.position.x / scale + width * pivotX * scale + lastRight + m_ellipsisKerning;
        vertex.position.y /= scale;
        vertex.position.z /= scale;
        if (m_overrideColor) {
            vertex.color = m_ellipsisColor;
        } else if (keptQuads > 0) {
            vertex.color = lastColor;
        }
    }
    for (std::size_t q = 0; q + 3 < dots.size(); q += 4) {
        // The scale is 1 because the loop above has already divided these positions.
        AddQuad(mesh, dots, q, 1.0f, static_cast<float>(m_ellipsisSlotStart));
    }
}

float QuarnText::CoverageAt(kiln::Vector2 uv) const {
    const float slot = std::floor(uv.x);
    const auto& dots = m_cutEllipsis.GetGlyphBitmaps();
    // Slots outside the ellipsis range belong to the label's own glyphs and go to the base class.
    if (m_horizontalWrapping == HorizontalOverflow::Ellipsis && slot >= static_cast<float>(m_ellipsisSlotStart) &&
        slot < static_cast<float>(m_ellipsisSlotStart + dots.size())) {
        return dots[static_cast<std::size_t>(slot) - m_ellipsisSlotStart]->CoverageAt(uv.x - slot, uv.y);
    }
    return kiln::Text::CoverageAt(uv);
}

}  // namespace pitlune

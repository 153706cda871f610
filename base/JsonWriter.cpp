#include "base/JsonWriter.h"

#include "base/FixedText.h"
#include "base/NumberText.h"
#include "base/Utf16.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace base::json_detail {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendEscape(Sink& out, char32_t codePoint) {
    char* p = out.Room(6);
    p[0] = '\\';
    p[1] = 'u';
    for (int i = 0, shift = 12; shift >= 0; ++i, shift -= 4) p[2 + i] = kHex[(codePoint >> shift) & 0xF];
    out.Commit(p + 6);
}

template <typename Float>
void AppendFloat(Sink& out, Float value) {
    if (!std::isfinite(value)) {
        out.Put('"');
        out.Put(SpecialValueText(static_cast<double>(value)));
        out.Put('"');
        return;
    }
    const std::string text = ShortestText(value);
    out.Put(text);
    if (text.find_first_of(".E") == std::string::npos) out.Put(".0");
}

template <typename Int>
void AppendInteger(Sink& out, Int value) {
    constexpr std::size_t kRoom = 20;  // the digits of any 64-bit integer, with a sign
    char* p = out.Room(kRoom);
    out.Commit(std::to_chars(p, p + kRoom, value).ptr);
}

template <typename Int>
void AppendQuotedInteger(Sink& out, Int value, char before, char after) {
    constexpr std::size_t kRoom = 24;
    char* p = out.Room(kRoom);
    char* const end = p + kRoom;
    if (before != 0) *p++ = before;
    *p++ = '"';
    p = std::to_chars(p, end - 2, value).ptr;
    *p++ = '"';
    if (after != 0) *p++ = after;
    out.Commit(p);
}

// Whether a byte is copied as it is: not a quote, a backslash, a control character or a
// byte of a multi-byte sequence.
constexpr bool IsPlain(unsigned char u) { return u >= 0x20 && u < 0x80 && u != '"' && u != '\\'; }

// The length of the plain run at the start of the text, eight bytes a step: in each word
// the lowest byte flagged as a quote, a backslash, below 0x20 or from 0x80 is the first
// one that is not plain (borrows only flag bytes above a true hit).
std::size_t PlainRun(const char* text, std::size_t size) {
    std::size_t pos = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kOnes = 0x0101010101010101ull;
        constexpr uint64_t kHigh = 0x8080808080808080ull;
        for (; pos + 8 <= size; pos += 8) {
            uint64_t word;
            std::memcpy(&word, text + pos, 8);
            const uint64_t quote = word ^ (kOnes * '"');
            const uint64_t backslash = word ^ (kOnes * '\\');
            const uint64_t flagged = (word | (word - kOnes * 0x20) | ((quote - kOnes) & ~quote) |
                                      ((backslash - kOnes) & ~backslash)) & kHigh;
            if (flagged != 0) return pos + static_cast<std::size_t>(std::countr_zero(flagged)) / 8;
        }
    }
    while (pos < size && IsPlain(static_cast<unsigned char>(text[pos]))) ++pos;
    return pos;
}

// The text from its first byte that is not plain: escapes and plain runs.
void AppendEscapedRest(Sink& out, std::string_view text, std::size_t pos) {
    std::string utf8;
    while (pos < text.size()) {
        const std::size_t run = pos + PlainRun(text.data() + pos, text.size() - pos);
        out.Put(text.substr(pos, run - pos));
        pos = run;
        if (pos == text.size()) break;
        const char c = text[pos];
        if (static_cast<unsigned char>(c) >= 0x80) {
            const char32_t codePoint = DecodeUtf8(text, pos);
            if (codePoint == 0x85 || codePoint == 0x2028 || codePoint == 0x2029) {
                AppendEscape(out, codePoint);
            } else {
                utf8.clear();
                AppendUtf8(utf8, codePoint);
                out.Put(utf8);
            }
            continue;
        }
        ++pos;
        switch (c) {
            case '"': out.Put("\\\""); break;
            case '\\': out.Put("\\\\"); break;
            case '\b': out.Put("\\b"); break;
            case '\f': out.Put("\\f"); break;
            case '\n': out.Put("\\n"); break;
            case '\r': out.Put("\\r"); break;
            case '\t': out.Put("\\t"); break;
            default: AppendEscape(out, static_cast<char32_t>(c)); break;  // the other control characters
        }
    }
}

}  // namespace

void Sink::Grow(std::size_t size) {
    auto used = static_cast<std::size_t>(m_next - m_out.data());
    if (m_spill != nullptr && used != 0 && used >= m_threshold) {
        m_spill(m_context, std::string_view(m_out.data(), used));
        used = 0;
    }
    if (const std::size_t need = used + std::max(size, m_step); need > m_out.size()) m_out.resize(need);
    m_next = m_out.data() + used;
    m_end = m_out.data() + m_out.size();
}

// Escapes quotes, backslashes, control characters and the three line separators that
// some readers treat as line ends (U+0085, U+2028, U+2029); malformed UTF-8 becomes
// U+FFFD so the output is always valid JSON.
void AppendString(Sink& out, std::string_view text, char before, char after) {
    const std::size_t plain = PlainRun(text.data(), text.size());
    char* p = out.Room(plain + 4);
    if (before != 0) *p++ = before;
    *p++ = '"';
    if (plain != 0) std::memcpy(p, text.data(), plain);  // an empty view may have no data
    p += plain;
    if (plain != text.size()) {
        out.Commit(p);
        AppendEscapedRest(out, text, plain);
        p = out.Room(2);
    }
    *p++ = '"';
    if (after != 0) *p++ = after;
    out.Commit(p);
}

void AppendString(Sink& out, std::string_view text) { AppendString(out, text, 0, 0); }

// Grown by what each write needs: these calls come one by one from other writers.
void AppendString(std::string& out, std::string_view text) {
    Sink sink(out, 0);
    AppendString(sink, text, 0, 0);
}

void AppendQuoted(Sink& out, const Guid& value, char before, char after) {
    char* p = out.Room(kGuidTextSize + 4);
    if (before != 0) *p++ = before;
    *p++ = '"';
    WriteGuidText(value, p);
    p += kGuidTextSize;
    *p++ = '"';
    if (after != 0) *p++ = after;
    out.Commit(p);
}

void AppendQuoted(Sink& out, const DateTime& value, char before, char after) {
    char* p = out.Room(kMaxIsoTextSize + 4);
    if (before != 0) *p++ = before;
    *p++ = '"';
    p += WriteIsoText(value, p);
    *p++ = '"';
    if (after != 0) *p++ = after;
    out.Commit(p);
}

void AppendQuotedNumber(Sink& out, int64_t value, char before, char after) {
    AppendQuotedInteger(out, value, before, after);
}
void AppendQuotedNumber(Sink& out, uint64_t value, char before, char after) {
    AppendQuotedInteger(out, value, before, after);
}

void AppendNumber(Sink& out, float value) { AppendFloat(out, value); }
void AppendNumber(Sink& out, double value) { AppendFloat(out, value); }
void AppendNumber(Sink& out, int64_t value) { AppendInteger(out, value); }
void AppendNumber(Sink& out, uint64_t value) { AppendInteger(out, value); }

namespace {
// The string forms write through a sink of their own over the string.
template <typename T>
void AppendToString(std::string& out, T value) {
    Sink sink(out, 0);
    AppendNumber(sink, value);
}
}  // namespace
void AppendNumber(std::string& out, float value) { AppendToString(out, value); }
void AppendNumber(std::string& out, double value) { AppendToString(out, value); }
void AppendNumber(std::string& out, int64_t value) { AppendToString(out, value); }
void AppendNumber(std::string& out, uint64_t value) { AppendToString(out, value); }

}  // namespace base::json_detail

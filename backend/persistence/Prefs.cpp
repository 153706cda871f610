/*
 * Keeps typed key-value preferences in memory and mirrors them to a text file that starts with an
 * entry count and then holds one checked entry per line. Constructing a store loads its file;
 * changes go to the map, mark it dirty and, with auto-save on, rewrite the whole file. FormatText
 * and ParseText are two halves of one format, so a change to one needs the same change in the
 * other. A file that cannot be read or parsed is moved aside, and if that fails the store refuses
 * to save for as long as m_fileKept is set.
 */
#include "backend/persistence/Prefs.h"

#include "base/DurableFile.h"
#include "base/NumberText.h"
#include "engine/Engine.h"
#include "engine/Log.h"

#include <charconv>
#include <stdexcept>
#include <sys/stat.h>
#include <utility>

namespace pitlune {
namespace {

constexpr uint32_t kFnvOffsetBasis = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

// A function-local static is built on first use, so stores created during static initialisation
// still find it ready.
PrefsSettings& DefaultSettingsStore() {
    static PrefsSettings settings;
    return settings;
}

// FNV-1a: xor first, then multiply. Taking the running hash lets CheckValue chain several pieces
// without joining them. The cast to uint8_t keeps bytes above 0x7F from being sign-extended into
// the upper bits.
uint32_t HashInto(uint32_t hash, std::string_view bytes) {
    for (const char c : bytes) {
        hash ^= static_cast<uint8_t>(c);
        hash *= kFnvPrime;
    }
    return hash;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// A load failure with the message the log line gives.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// from_chars accepts no leading plus, so it is stripped here. " +12 " gives 12, "12x" fails the
// end test, and "3000000000" read as int32_t is reported as out of range.
template <typename Int>
Int ParseInteger(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    Int value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) throw ParseError("Value was either too large or too small.");
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        throw ParseError("Input string was not in a correct format.");
    }
    return value;
}

float ParseFloat(std::string_view text) {
    text = Trim(text);
    if (text == "Infinity") return std::numeric_limits<float>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only letters spelled as above name the special values.
    const bool letters = text.find_first_of("iInN") != std::string_view::npos;
    // from_chars would also take spellings such as "inf" or "nan"; the letters test turns them
    // away, while an exponent as in "1e5" still passes.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty() || letters) {
        throw ParseError("Input string was not in a correct format.");
    }
    return value;
}

// Only the first argument is lower-cased, so the literals compared against must be lower case.
// This accepts the "True" and "False" that ValueText writes.
bool ParseBool(std::string_view text) {
    text = Trim(text);
    auto equalsIgnoringCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
        }
        return true;
    };
    if (equalsIgnoringCase(text, "true")) return true;
    if (equalsIgnoringCase(text, "false")) return false;
    throw ParseError("String '" + std::string(text) + "' was not recognized as a valid Boolean.");
}

// Reads hexadecimal digits without a prefix and requires all of them to be used: "0000002A" gives
// 42.
uint32_t ParseCheck(std::string_view digits) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        throw ParseError("Input string was not in a correct format.");
    }
    return value;
}

// The letters must match those in TypeLetter. Text values are taken untrimmed, so their leading
// and trailing spaces survive a save and load.
Prefs::Value ParseValue(char letter, std::string_view text) {
    switch (letter) {
        case 'b': return ParseBool(text);
        case 'f': return ParseFloat(text);
        case 'i': return ParseInteger<int32_t>(text);
        case 'l': return ParseInteger<int64_t>(text);
        case 's': return std::string(text);
        default: throw ParseError("Invalid type code");
    }
}

// Splits off the next line (without its line feed, and without a carriage return before it).
bool NextLine(std::string_view& text, std::string_view& line) {
    if (text.empty()) return false;
    const auto end = text.find('\n');
    // Without a line feed, end is npos and the rest of the text becomes the last line, so a file
    // need not end in a line break.
    line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

// Writes the highest four bits first and keeps leading zeros, so 42 becomes "0000002A". ParseText
// relies on the fixed width of eight to place the comma.
void AppendHex8(std::string& out, uint32_t value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

}  // namespace

void Prefs::SetDefaultSettings(PrefsSettings settings) { DefaultSettingsStore() = std::move(settings); }

PrefsSettings Prefs::DefaultSettings() { return DefaultSettingsStore(); }

Prefs::Prefs(std::string_view name, bool autoSave) : Prefs(name, autoSave, DefaultSettings()) {}

// BuildPath gets m_settings because the parameter has been moved from. Members are initialised in
// declaration order, so m_settings has to be declared before m_sFilename.
Prefs::Prefs(std::string_view name, bool autoSave, PrefsSettings settings)
    : m_settings(std::move(settings)), m_sFilename(BuildPath(m_settings, name)), m_autoSave(autoSave) {
    Load();
}

std::filesystem::path Prefs::BuildPath(std::string_view name) { return BuildPath(DefaultSettings(), name); }

std::filesystem::path Prefs::BuildPath(const PrefsSettings& settings, std::string_view name) {
    std::filesystem::path folder = settings.folder;
    if (folder.empty()) {
        if (kiln::Engine* engine = kiln::Engine::TryCurrent()) folder = engine->GetApplication().GetPersistentDataPath();
    }
    // The extension is appended as text, so a name with a dot stays whole: "a.b" becomes
    // "a.b.dat".
    return folder / (std::string(name) + ".dat");
}

uint32_t Prefs::FNV1aHash32(std::string_view text) { return HashInto(kFnvOffsetBasis, text); }

// The order of the pieces is part of the file format. Files written under another device
// identifier or salt normally fail the check in ParseText, so changing either setting makes
// existing files get rejected.
uint32_t Prefs::CheckValue(std::string_view key, std::string_view valueText, const PrefsSettings& settings) {
    uint32_t hash = HashInto(kFnvOffsetBasis, key);
    hash = HashInto(hash, valueText);
    hash = HashInto(hash, settings.deviceIdentifier);
    return HashInto(hash, settings.salt);
}

// This text is both hashed and written, so it must come out the same each time for a given value.
// Bool needs its own branch because std::to_string would give "1", which ParseBool rejects.
std::string Prefs::ValueText(const Value& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return v ? "True" : "False";
            } else if constexpr (std::is_same_v<T, float>) {
                return base::ShortestText(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else {
                return std::to_string(v);
            }
        },
        value);
}

char Prefs::TypeLetter(const Value& value) {
    constexpr char kLetters[] = {'b', 'i', 'l', 'f', 's'};  // in the variant's order
    return kLetters[value.index()];
}

// ParseText ends a key at the first '=' and an entry at the line break, hence the limits on keys.
// Values may hold '=' and ',' because only the first of each is used as a separator. Both checks
// run before the map is touched, so a refused call changes nothing.
void Prefs::SetValue(std::string_view key, Value value) {
    if (key.empty() || key.find('=') != std::string_view::npos || HasLineBreak(key)) {
        throw base::ArgumentException("A preference key must not be empty and must hold neither '=' nor a line break.",
                                      "key");
    }
    if (const std::string* text = std::get_if<std::string>(&value); text != nullptr && HasLineBreak(*text)) {
        throw base::ArgumentException("A preference value must not hold a line break.", "value");
    }
    const auto found = m_dict.find(key);
    if (found != m_dict.end()) {
        // The whole variant is replaced, so a key may change its type, for example from a number
        // to text.
        found->second = std::move(value);
    } else {
        m_dict.emplace(std::string(key), std::move(value));
    }
    Changed();
}

// Deleting a key that is absent still marks the store dirty and can trigger a save.
void Prefs::DeleteKey(std::string_view key) {
    const auto found = m_dict.find(key);
    if (found != m_dict.end()) m_dict.erase(found);
    Changed();
}

// Saves even when auto-save is off, unless m_blockAutoSave holds it back.
void Prefs::Clear() {
    m_dict.clear();
    m_dirty = true;
    Save(false);
}

// Takes over the entries only. File name and settings stay this store's own, so the next save
// computes the check values afresh with them.
void Prefs::Copy(const Prefs& other) {
    m_dict = other.m_dict;
    Changed();
}

void Prefs::Changed() {
    m_dirty = true;
    if (m_autoSave) Save(false);
}

std::string Prefs::ToString() const { return FormatText(m_dict, m_settings); }

// An int32_t 5 under "coins" becomes "coins=", eight hexadecimal digits, then ",i5". The count on
// the first line lets ParseText notice a file that lost entries at its end.
std::string Prefs::FormatText(const Map& entries, const PrefsSettings& settings) {
    std::string text = std::to_string(entries.size());
    text += '\n';
    for (const auto& [key, value] : entries) {
        const std::string valueText = ValueText(value);
        text += key;
        text += '=';
        AppendHex8(text, CheckValue(key, valueText, settings));
        text += ',';
        text += TypeLetter(value);
        text += valueText;
        text += '\n';
    }
    return text;
}

// Forcing gets past m_blockAutoSave but not past m_fileKept, which guards a file that could be
// neither loaded nor moved.
bool Prefs::Save(bool force) {
    if (m_blockAutoSave && !force) return false;
    if (m_fileKept) {
        kiln::Debug::LogError("Prefs: '" + FileName() + "' is not written: the file that could not be loaded is still there");
        return false;
    }
    try {
        std::filesystem::create_directories(m_sFilename.parent_path());
        // The stores hold the backend's tokens: readable by the owner only.
        base::DurableWriteOptions options;
        options.mode = 0600;
        base::WriteFileDurably(m_sFilename, ToString(), options);
        // Cleared only after the write has returned, so a failed save leaves the store dirty.
        m_dirty = false;
        return true;
    } catch (const std::exception& e) {
        kiln::Debug::LogException(e);
        return false;
    }
}

// Ends with either all entries of the file or none. A missing file is a normal first start: the
// store is empty and may save. Entries not yet saved are lost, as the map is cleared first.
void Prefs::Load() {
    m_dict.clear();
    m_dirty = false;
    m_fileKept = false;
    std::optional<std::string> text;
    try {
        text = base::ReadWholeFile(m_sFilename);
    } catch (const std::exception& e) {
        // The file is there but its bytes cannot be had (a disk error, no permission): it may still
        // hold the backend's tokens, so it is moved aside like a rejected file, never written over.
        kiln::Debug::LogError("Prefs: '" + FileName() + "' cannot be read: " + e.what());
        KeepRejectedFile();
        return;
    }
    if (!text) {
        kiln::Debug::Log("Prefs: database '" + FileName() + "' does not yet exist so nothing to load.");
        return;
    }
    try {
        m_dict = ParseText(*text, m_settings);
    } catch (const std::exception& e) {
        m_dict.clear();
        kiln::Debug::Log("Prefs: '" + FileName() + "' parse error! " + e.what());
        KeepRejectedFile();
        return;
    }
    kiln::Debug::Log("Prefs: successfully loaded prefs database '" + FileName() + "' with " +
                     std::to_string(m_dict.size()) + " entries.");
}

// Swaps the extension, so "save.dat" is kept as "save.bad". Once the move succeeds the original
// name is free and later saves can create a fresh file.
void Prefs::KeepRejectedFile() {
    const std::filesystem::path bad = std::filesystem::path(m_sFilename).replace_extension(".bad");
    if (base::KeepAsBad(m_sFilename, bad)) return;
    kiln::Debug::LogError("Prefs: cannot keep the rejected file as " + bad.string());
    // Still in its place: this store writes nothing that would replace it.
    m_fileKept = true;
}

Prefs::Map Prefs::ParseText(std::string_view text, const PrefsSettings& settings) {
    Map entries;
    std::string_view line;
    if (!NextLine(text, line)) throw ParseError("Value cannot be null. (Parameter 's')");
    const int32_t count = ParseInteger<int32_t>(line);
    if (count < 0) throw ParseError("Invalid count");
    for (int32_t i = 0; i < count; ++i) {
        if (!NextLine(text, line)) throw ParseError("Value cannot be null. (Parameter 's')");
        const auto equals = line.find('=');
        if (equals == 0 || equals == std::string_view::npos) throw ParseError("Invalid pair format");
        const auto comma = line.find(',', equals + 1);
        // For "coins=0000002A,i5" the '=' is at 5, so the comma must be at 14; the type letter
        // follows at 15 and the value starts at 16. The second test makes sure the letter exists,
        // while an empty text value is still allowed.
        if (comma != equals + 9 || comma + 1 >= line.size()) throw ParseError("Invalid pair format");
        const std::string_view key = line.substr(0, equals);
        const uint32_t check = ParseCheck(line.substr(equals + 1, 8));
        const char letter = line[comma + 1];
        const std::string_view valueText = line.substr(comma + 2);
        // The check runs over the text exactly as stored, before it is converted, so a damaged
        // value is reported as a check error and not as a format error.
        if (CheckValue(key, valueText, settings) != check) throw ParseError("Check value error");
        Value value = ParseValue(letter, valueText);
        // emplace leaves an existing entry alone and returns false, so a repeated key rejects the
        // file instead of one value silently winning.
        if (!entries.emplace(std::string(key), std::move(value)).second) {
            throw ParseError("An item with the same key has already been added. Key: " + std::string(key));
        }
    }
    return entries;
}

base::DateTime Prefs::LastWriteAccessUTC() const {
    struct stat info {};
    // A file whose status cannot be had gives this fixed early date instead of an exception.
    if (::stat(m_sFilename.c_str(), &info) != 0) return base::DateTime(1601, 1, 1, base::DateTimeKind::Utc);
    // The seconds are widened before multiplying so that a 32-bit time_t cannot overflow.
    // Nanoseconds are cut down to whole milliseconds: 10 s and 250,999,999 ns give 10250.
    const int64_t millis = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
    return base::DateTime::FromUnixTimeMilliseconds(millis);
}

}  // namespace pitlune

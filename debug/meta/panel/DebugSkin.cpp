/*
 * Reads the panel's skin from JSON, strictly: the first bad member ends the parse with a message
 * that names its place, and no partial skin is returned. The file reader checks the size, loads
 * the text, hands it to the parser and puts the file's name before the parser's message. On
 * success the error text is left untouched.
 */
#include "debug/meta/panel/DebugSkin.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace pitlune {

namespace {

constexpr std::uintmax_t k_maxSkinBytes = 64 * 1024;

// Gives 0 to 15, or -1 for a character that is no hex digit, which ParseColour turns into a
// refusal.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" (opaque) or "#RRGGBBAA" as RGBA.
std::optional<uint32_t> ParseColour(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0) return std::nullopt;
        // Each digit moves the earlier ones up four bits, so eight digits fill the 32 bits
        // exactly.
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    // Six digits leave the top byte free for the shift: "#FF8000" gives 0x00FF8000, then
    // 0xFF8000FF with full alpha.
    return text.size() == 7 ? (value << 8) | 0xFFu : value;
}

}  // namespace

std::optional<DebugSkin> ParseDebugSkin(std::string_view json, std::string& error) {
    // The last argument turns exceptions off; malformed text gives a discarded value instead.
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "the skin is not a JSON object";
        return std::nullopt;
    }
    const auto styles = root.find("customStyles");
    if (styles == root.end() || !styles->is_array()) {
        error = "the skin has no \"customStyles\" list";
        return std::nullopt;
    }
    DebugSkin skin;
    for (size_t i = 0; i < styles->size(); ++i) {
        const nlohmann::json& entry = (*styles)[i];
        const std::string where = "custom style " + std::to_string(i);
        if (!entry.is_object()) {
            error = where + " is not an object";
            return std::nullopt;
        }
        // An empty object still yields a default style and is added to the list, because the panel
        // finds styles by index and a skipped entry would shift those after it.
        DebugStyle style;
        if (const auto name = entry.find("name"); name != entry.end()) {
            if (!name->is_string()) {
                error = where + ": \"name\" is not a text";
                return std::nullopt;
            }
            style.name = name->get<std::string>();
        }
        // Both colours share one check, each paired with the field it fills. An absent member
        // keeps the default, while a wrong type and a malformed text give the same error.
        for (const auto& [key, target] : {std::pair<const char*, uint32_t*>{"background", &style.background}, {"text", &style.text}}) {
            const auto member = entry.find(key);
            if (member == entry.end()) continue;
            const std::optional<uint32_t> colour = member->is_string() ? ParseColour(member->get<std::string>()) : std::nullopt;
            if (!colour) {
                error = where + ": \"" + key + "\" is not a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
                return std::nullopt;
            }
            *target = *colour;
        }
        if (const auto size = entry.find("fontSize"); size != entry.end()) {
            // The type is tested first because get throws on a value that is not a number. Both 6
            // and 96 are accepted.
            if (!size->is_number() || size->get<double>() < 6 || size->get<double>() > 96) {
                error = where + ": \"fontSize\" is not a number from 6 to 96";
                return std::nullopt;
            }
            style.fontSize = size->get<float>();
        }
        skin.customStyles.push_back(std::move(style));
    }
    return skin;
}

std::optional<DebugSkin> ReadDebugSkin(const std::filesystem::path& file, std::string& error) {
    std::error_code code;
    const std::uintmax_t size = std::filesystem::file_size(file, code);
    if (code) {
        error = "cannot read the skin " + file.string() + ": " + code.message();
        return std::nullopt;
    }
    // Checked before anything is loaded; exactly 65536 bytes still pass.
    if (size > k_maxSkinBytes) {
        error = "the skin " + file.string() + " is larger than 64 KiB";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that could not be opened has its fail flag set without end-of-file, and ends here.
    if (!in && !in.eof()) {
        error = "cannot read the skin " + file.string();
        return std::nullopt;
    }
    std::optional<DebugSkin> skin = ParseDebugSkin(text, error);
    if (!skin) error = file.filename().string() + ": " + error;
    return skin;
}

}  // namespace pitlune

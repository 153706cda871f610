/*
 * Turns script text into a list of typed steps, or into one error message that names the line. The
 * reader cuts the text into trimmed lines, takes the first word as the verb and hands the rest to
 * the argument check, which fills the step. Parsing works on views into the caller's text, and a
 * step copies what it keeps, so the result doesn't depend on that text afterwards.
 */
#include "debug/race/platform_test_app/TestScript.h"

#include <charconv>
#include <cmath>

namespace QuarnPlatform {

namespace {

// Counting '\r' as blank lets files with Windows line ends read the same as others.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The first word and what follows it (trimmed).
std::pair<std::string_view, std::string_view> SplitWord(std::string_view text) {
    // Expects trimmed text, since a leading blank would give an empty first word. "toggle
    // Boot/Amplitude off" gives "toggle" and "Boot/Amplitude off".
    std::size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    return {text.substr(0, end), Trim(text.substr(end))};
}

std::optional<ScriptVerb> VerbOf(std::string_view word) {
    if (word == "press") return ScriptVerb::Press;
    if (word == "toggle") return ScriptVerb::Toggle;
    if (word == "choose") return ScriptVerb::Choose;
    if (word == "type") return ScriptVerb::Type;
    if (word == "wait") return ScriptVerb::Wait;
    return std::nullopt;
}

// A path of non-empty names joined by '/'.
bool IsPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    return path.find("//") == std::string_view::npos;
}

std::optional<double> ParseSeconds(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The ptr test refuses trailing text such as "1.5s". from_chars accepts "nan", which passes
    // both range comparisons, so the isfinite test is what stops it.
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0.0 || value > k_maxWaitSeconds) {
        return std::nullopt;
    }
    return value;
}

// Fills the step from the words after the verb; gives the error text or nothing.
std::optional<std::string> ReadArguments(ScriptStep& step, std::string_view rest) {
    if (step.verb == ScriptVerb::Wait) {
        const auto seconds = ParseSeconds(rest);
        // The 3600 in this message repeats k_maxWaitSeconds, so the two must change together.
        if (!seconds) return "wait takes a number of seconds from 0 to 3600, not '" + std::string(rest) + "'";
        step.seconds = *seconds;
        return std::nullopt;
    }
    // The path ends at the first blank, so object names in it can't contain spaces, while the
    // argument keeps its inner ones.
    const auto [path, argument] = SplitWord(rest);
    if (!IsPath(path)) return "a control path is missing or malformed: '" + std::string(path) + "'";
    step.path = std::string(path);
    step.argument = std::string(argument);
    switch (step.verb) {
        case ScriptVerb::Press:
            if (!argument.empty()) return "press takes only a path";
            break;
        case ScriptVerb::Toggle:
            if (argument != "on" && argument != "off") return "toggle takes on or off, not '" + step.argument + "'";
            step.on = argument == "on";
            break;
        case ScriptVerb::Choose:
            if (argument.empty()) return "choose takes an option";
            break;
        case ScriptVerb::Type:
        case ScriptVerb::Wait:
            break;  // any text, also none (an empty field stays empty)
    }
    return std::nullopt;
}

}  // namespace

ScriptReadResult ReadTestScript(std::string_view text) {
    ScriptReadResult result;
    std::size_t lineNumber = 0;
    // The lineNumber test lets an empty script in for one pass, which ends with no steps and no
    // error.
    while (!text.empty() || lineNumber == 0) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        const std::string_view line = Trim(text.substr(0, newline));
        // For "press A\nwait 1" the first pass leaves "wait 1"; the second finds no newline and
        // leaves nothing, which ends the loop.
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (line.empty() || line.front() == '#') {
            if (text.empty()) break;
            continue;
        }
        const auto [word, rest] = SplitWord(line);
        const auto verb = VerbOf(word);
        if (!verb) {
            result.error = "line " + std::to_string(lineNumber) + ": unknown step '" + std::string(word) + "'";
            // Dropping the steps read so far means a result with an error never carries a partial
            // script.
            result.steps.clear();
            return result;
        }
        ScriptStep step;
        step.verb = *verb;
        step.line = lineNumber;
        if (auto error = ReadArguments(step, rest)) {
            result.error = "line " + std::to_string(lineNumber) + ": " + *error;
            result.steps.clear();
            return result;
        }
        result.steps.push_back(std::move(step));
    }
    return result;
}

}  // namespace QuarnPlatform

#pragma once
// The test app's script: one step a line, read before the run starts so a malformed script
// fails before anything is pressed.
//
//     press Menu/Buttons/Ads          a click on the control at that object path
//     toggle Boot/Amplitude off       a click when the toggle is not in that state already
//     choose Social/Provider k_eApple the dropdown opened, then the option's item clicked
//     type Analytics/EventName Hello  the field focused, then the text typed (rest of line)
//     wait 1.5                        seconds of the run's virtual clock
//
// Blank lines and lines starting with '#' are skipped. Paths are object names joined by '/',
// from a root object of the loaded scenes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuarnPlatform {

enum class ScriptVerb { Press, Toggle, Choose, Type, Wait };

struct ScriptStep {
    ScriptVerb verb = ScriptVerb::Press;
    std::string path;
    std::string argument;  // toggle: "on"/"off"; choose: the option; type: the text
    bool on = false;       // toggle's wanted state
    double seconds = 0.0;  // wait
    std::size_t line = 0;  // 1-based, for messages
};

struct ScriptReadResult {
    std::vector<ScriptStep> steps;
    std::optional<std::string> error;  // "line N: ..." for the first bad line
};

// The longest wait one step may ask for: a run is bounded.
inline constexpr double k_maxWaitSeconds = 3600.0;

ScriptReadResult ReadTestScript(std::string_view text);

}  // namespace QuarnPlatform

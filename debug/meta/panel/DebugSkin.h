#pragma once
// The debug panel's skin: its custom styles in order (data/client/debug-skin.json). The panel
// takes six of them, by place: the top open button, the section buttons, the close button, the
// background, the section titles and the sub-section boxes. A skin with fewer leaves the rest
// missing (a missing open button's style draws no open button); no skin at all keeps the
// panel's built-in look.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

struct DebugStyle {
    std::string name;
    uint32_t background = 0;         // RGBA; 0: the GUI's own
    uint32_t text = 0xFFFFFFFFu;     // RGBA
    float fontSize = 0;              // 0: the GUI's own
};

struct DebugSkin {
    std::vector<DebugStyle> customStyles;
};

// The styles' places in a skin's custom styles, as the panel reads them.
enum class DebugSkinSlot : size_t { TopOpenButton = 0, OpenButton, CloseButton, Background, Title, Subsection, Count };

// A skin from its JSON text:
//   {"customStyles": [{"name": "...", "background": "#RRGGBBAA", "text": "#RRGGBB", "fontSize": 18}, ...]}
// Colours are "#RRGGBB" or "#RRGGBBAA"; a font size lies in 6..96. Nothing, with the reason
// naming the style and member, for anything else.
std::optional<DebugSkin> ParseDebugSkin(std::string_view json, std::string& error);
// The same from a file of at most 64 KiB; a missing file is an error too.
std::optional<DebugSkin> ReadDebugSkin(const std::filesystem::path& file, std::string& error);

}  // namespace pitlune

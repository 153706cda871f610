// Arbitrary bytes as a rich-text label and a button caption, drawn through the debug GUI.
#include "debug/meta/panel/DebugGui.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static pitlune::DebugGui gui;
    const std::string text(reinterpret_cast<const char*>(data), size);
    gui.BeginPass(800, 600, {}, 0.016f);
    gui.Label(text);
    gui.Button(text);
    gui.EndPass();
    return 0;
}

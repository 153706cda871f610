#pragma once
// The adapter's frames in pixels: SDL2's software renderer draws each finished pass (the GUI's
// draw lists, the font atlas as its texture) into an RGBA surface the size of the display, as a
// window of the panel would show it. Tests read the pixels; captures go to PNG through the
// engine's writer. Made after the adapter and before the pass it is to draw.

#include "engine/Screen.h"

#include <cstdint>
#include <filesystem>
#include <string>

struct SDL_Surface;
struct SDL_Renderer;

namespace pitlune {

class DebugGui;

class DebugSdlCapture {
public:
    DebugSdlCapture(DebugGui& gui, int width, int height);
    ~DebugSdlCapture();
    DebugSdlCapture(const DebugSdlCapture&) = delete;
    DebugSdlCapture& operator=(const DebugSdlCapture&) = delete;

    // False when SDL could not make the surface or its renderer (nothing is drawn then).
    bool Ready() const { return m_renderer != nullptr; }
    // Clears the surface to the background and draws the adapter's last finished pass.
    void Render();
    // The surface as the engine's capture image (RGBA, top row first).
    kiln::CaptureImage Image() const;
    bool WritePng(const std::filesystem::path& file, std::string* error = nullptr) const;

    static constexpr kiln::Color32 k_background{16, 16, 16, 255};

private:
    DebugGui& m_gui;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

}  // namespace pitlune

#pragma once
// The adapter's frames in pixels: SDL2's software renderer draws each finished pass (the GUI's
// draw lists, the font atlas as its texture) into an RGBA surface the size of the display, as a
// window of the panel would show it. Tests read the pixels; captures go to PNG through the
// engine's writer. Made after the adapter and before the pass it is to draw.
// DebugSdlWindow shows the same frames in a window of SDL's video driver (the one SDL_VIDEODRIVER
// names: "offscreen" on a machine without a display), and turns the window's mouse into the
// panel's pointer.

#include "engine/Screen.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Window;

namespace pitlune {

class DebugGui;
struct DebugPointer;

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

class DebugSdlWindow {
public:
    // Starts SDL's video; the window opens at the first Render, the size of the pass it shows.
    DebugSdlWindow(DebugGui& gui, std::string title);
    ~DebugSdlWindow();
    DebugSdlWindow(const DebugSdlWindow&) = delete;
    DebugSdlWindow& operator=(const DebugSdlWindow&) = delete;

    // False when SDL could not start its video driver, or could not open the window or its
    // renderer at the last Render; Error says why.
    bool Ready() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // Takes the window's events since the last call: the mouse's place and button, and a close.
    // At most a bounded number per call, so a flood cannot hold the frame.
    void PollEvents();
    // The pointer the window's mouse leaves (GUI coordinates, from the top) while the mouse is in
    // the window; none before it came in and after it left.
    std::optional<DebugPointer> Pointer() const;
    bool Closed() const { return m_closed; }
    // Clears the window to the background and shows the adapter's last finished pass; the window
    // is opened again at the pass's display size when that changed.
    void Render();
    // What the window shows now, read back from its renderer (RGBA, top row first).
    kiln::CaptureImage Image() const;
    bool WritePng(const std::filesystem::path& file, std::string* error = nullptr) const;

    static constexpr int k_maxEventsPerPoll = 256;

private:
    bool Open(int width, int height);
    void Close();

    DebugGui& m_gui;
    std::string m_title;
    int m_width = 0, m_height = 0;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    bool m_videoStarted = false;
    bool m_closed = false;
    bool m_mouseSeen = false;
    float m_mouseX = -1, m_mouseY = -1;
    bool m_mouseDown = false;
    std::string m_error;
};

}  // namespace pitlune

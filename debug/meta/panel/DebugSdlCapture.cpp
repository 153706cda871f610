/*
 * Draws the GUI's last finished ImGui pass through SDL's renderer backend, either into an
 * off-screen surface or into a real window, and reads the pixels back. The backend keeps its data
 * in the ImGui context, so one context serves one renderer at a time, and each group of backend
 * calls here runs with the GUI's context made current. The surface keeps the size given at
 * construction. The window follows the pass instead: Render opens it, and opens it again when the
 * display size differs. A failed step leaves the renderer null, which the later calls test.
 */
#include "debug/meta/panel/DebugSdlCapture.h"

#include "debug/meta/panel/DebugGui.h"
#include "engine/ui/Png.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature. The test is nested because a preprocessor
// without that feature could not parse the call on the outer line.
#define PITLUNE_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro instead. Where both tests hold, the two definitions are identical, which
// the preprocessor accepts.
#define PITLUNE_LEAK_CHECKED 1
#endif
#ifdef PITLUNE_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace pitlune {

namespace {

// SDL's video, window and renderer calls load and unload system libraries (the video driver's and
// the desktop bus client's), whose own allocations the leak checker then finds with no module left
// to name. They are not this program's: in a leak-checked build what SDL allocates in the window's
// calls is not counted.
class SystemLibrariesScope {
public:
#ifdef PITLUNE_LEAK_CHECKED
    // Disable and enable calls nest, so the scope in Open may sit inside the one Render already
    // holds.
    SystemLibrariesScope() { __lsan_disable(); }
    ~SystemLibrariesScope() { __lsan_enable(); }
#else
    // Has to be written out: the deleted copy constructor below suppresses the implicit default
    // one.
    SystemLibrariesScope() {}
#endif
    // A copy would enable the checker twice for one disable.
    SystemLibrariesScope(const SystemLibrariesScope&) = delete;
    SystemLibrariesScope& operator=(const SystemLibrariesScope&) = delete;
};

// Makes the adapter's context current for the scope, as the backend works on the current one.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* context) : m_previous(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(context); }
    // With no context current beforehand, the scope's own context stays current rather than being
    // replaced by null.
    ~ContextScope() { ImGui::SetCurrentContext(m_previous != nullptr ? m_previous : ImGui::GetCurrentContext()); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* m_previous;
};

}  // namespace

// An early return leaves m_renderer null. The destructor still frees a surface whose renderer
// could not be made.
DebugSdlCapture::DebugSdlCapture(DebugGui& gui, int width, int height) : m_gui(gui) {
    // RGBA32 means the bytes R, G, B, A in memory on either byte order, so Image can copy rows
    // without converting them.
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (m_surface == nullptr) return;
    m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    if (m_renderer == nullptr) return;
    // Must come before the backend builds its texture from the context's font atlas.
    m_gui.EnsureFonts();
    ContextScope scope(m_gui.Context());
    ImGui_ImplSDLRenderer_Init(m_renderer);
    // The font atlas becomes the renderer's texture now, so the next pass's draw lists name it.
    ImGui_ImplSDLRenderer_CreateDeviceObjects();
}

// Takes things down in reverse: the backend's shutdown destroys its texture while the renderer
// still lives, and the renderer goes before the surface it draws into. The GUI must outlive this
// object, as its context is needed here.
DebugSdlCapture::~DebugSdlCapture() {
    if (m_renderer != nullptr) {
        ContextScope scope(m_gui.Context());
        ImGui_ImplSDLRenderer_Shutdown();
        SDL_DestroyRenderer(m_renderer);
    }
    if (m_surface != nullptr) SDL_FreeSurface(m_surface);
}

void DebugSdlCapture::Render() {
    if (m_renderer == nullptr) return;
    ContextScope scope(m_gui.Context());
    SDL_SetRenderDrawColor(m_renderer, k_background.r, k_background.g, k_background.b, k_background.a);
    SDL_RenderClear(m_renderer);
    // ImGui gives null before the first finished pass and while a pass is open; the surface then
    // shows the background alone.
    if (ImDrawData* data = ImGui::GetDrawData()) ImGui_ImplSDLRenderer_RenderDrawData(data);
    // SDL may queue drawing commands; presenting flushes them into the surface that Image reads.
    SDL_RenderPresent(m_renderer);
}

kiln::CaptureImage DebugSdlCapture::Image() const {
    kiln::CaptureImage image;
    if (m_surface == nullptr) return image;
    image.width = m_surface->w;
    image.height = m_surface->h;
    image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    SDL_LockSurface(m_surface);
    const auto* pixels = static_cast<const uint8_t*>(m_surface->pixels);
    // The surface's pitch may exceed width * 4, so rows are copied one by one into a packed image.
    // At a width of 100, row 2 is read from 2 * pitch and written at byte 800.
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(image.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width) * 4,
                    pixels + static_cast<size_t>(y) * static_cast<size_t>(m_surface->pitch), static_cast<size_t>(image.width) * 4);
    }
    SDL_UnlockSurface(m_surface);
    return image;
}

bool DebugSdlCapture::WritePng(const std::filesystem::path& file, std::string* error) const {
    return kiln::WritePng(Image(), file, error);
}

DebugSdlWindow::DebugSdlWindow(DebugGui& gui, std::string title) : m_gui(gui), m_title(std::move(title)) {
    SystemLibrariesScope libraries;
    // On failure m_videoStarted stays false, so Render never tries to open a window and this error
    // stays in place.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        m_error = std::string("SDL could not start its video driver: ") + SDL_GetError();
        return;
    }
    m_videoStarted = true;
}

DebugSdlWindow::~DebugSdlWindow() {
    SystemLibrariesScope libraries;
    Close();
    // SDL counts the starts of a subsystem, so only a start that succeeded is matched by a quit,
    // after the window is gone.
    if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Called from Render alone. If the renderer fails, the window already made stays in m_window until
// the next Open or the destructor closes it.
bool DebugSdlWindow::Open(int width, int height) {
    Close();
    SystemLibrariesScope libraries;
    m_window = SDL_CreateWindow(m_title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_SHOWN);
    if (m_window == nullptr) {
        m_error = std::string("SDL could not open the window: ") + SDL_GetError();
        return false;
    }
    // The software renderer draws the same pixels as the capture's, on every driver.
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (m_renderer == nullptr) {
        m_error = std::string("SDL could not make the window's renderer: ") + SDL_GetError();
        return false;
    }
    // Recorded only once both window and renderer exist, for Render to compare with the next pass.
    m_width = width;
    m_height = height;
    m_gui.EnsureFonts();
    ContextScope scope(m_gui.Context());
    ImGui_ImplSDLRenderer_Init(m_renderer);
    ImGui_ImplSDLRenderer_CreateDeviceObjects();
    return true;
}

// Can be called repeatedly, since the pointers are reset. The close request and the mouse state
// are left alone, so they survive a reopening.
void DebugSdlWindow::Close() {
    if (m_renderer != nullptr) {
        ContextScope scope(m_gui.Context());
        ImGui_ImplSDLRenderer_Shutdown();
        SDL_DestroyRenderer(m_renderer);
        m_renderer = nullptr;
    }
    if (m_window != nullptr) SDL_DestroyWindow(m_window);
    m_window = nullptr;
    m_width = m_height = 0;
}

void DebugSdlWindow::PollEvents() {
    if (m_window == nullptr) return;
    SystemLibrariesScope libraries;
    // SDL has one event queue for the process. Events of other windows are taken off it too, and
    // the id keeps them from changing this window's state.
    const Uint32 id = SDL_GetWindowID(m_window);
    SDL_Event event;
    // The count is tested before polling, so no event is taken and then lost at the limit: of 300
    // waiting, 256 are handled now and 44 in the next call.
    for (int taken = 0; taken < k_maxEventsPerPoll && SDL_PollEvent(&event) != 0; ++taken) {
        switch (event.type) {
            case SDL_QUIT: m_closed = true; break;
            case SDL_WINDOWEVENT:
                // Leaves the switch, not the loop; the next event is still read.
                if (event.window.windowID != id) break;
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) m_closed = true;
                // Out of the window, the engine's own pointer counts again.
                if (event.window.event == SDL_WINDOWEVENT_LEAVE) m_mouseSeen = m_mouseDown = false;
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.windowID != id) break;
                m_mouseSeen = true;
                m_mouseX = static_cast<float>(event.motion.x);
                m_mouseY = static_cast<float>(event.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.windowID != id || event.button.button != SDL_BUTTON_LEFT) break;
                // A press may arrive with no motion before it, so it sets the position as well.
                m_mouseSeen = true;
                m_mouseX = static_cast<float>(event.button.x);
                m_mouseY = static_cast<float>(event.button.y);
                m_mouseDown = event.type == SDL_MOUSEBUTTONDOWN;
                break;
            default: break;
        }
    }
}

// The starting coordinates of -1 are never handed out, as m_mouseSeen is set only together with a
// real position.
std::optional<DebugPointer> DebugSdlWindow::Pointer() const {
    if (!m_mouseSeen) return std::nullopt;
    return DebugPointer{m_mouseX, m_mouseY, m_mouseDown};
}

void DebugSdlWindow::Render() {
    if (!m_videoStarted) return;
    SystemLibrariesScope libraries;
    ContextScope scope(m_gui.Context());
    ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr) return;
    const int width = static_cast<int>(data->DisplaySize.x);
    const int height = static_cast<int>(data->DisplaySize.y);
    // A pass of 1280 by 720 after one of 1024 by 768 closes the old window and opens a new one.
    // After a failed Open the renderer is null, so each later Render tries again.
    if ((m_renderer == nullptr || width != m_width || height != m_height) && !Open(width, height)) return;
    // Reached only with a working renderer, so Ready turns true again after an earlier failure.
    m_error.clear();
    SDL_SetRenderDrawColor(m_renderer, DebugSdlCapture::k_background.r, DebugSdlCapture::k_background.g,
                           DebugSdlCapture::k_background.b, DebugSdlCapture::k_background.a);
    SDL_RenderClear(m_renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(data);
    SDL_RenderPresent(m_renderer);
}

kiln::CaptureImage DebugSdlWindow::Image() const {
    kiln::CaptureImage image;
    if (m_renderer == nullptr) return image;
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0 || width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // SDL converts to RGBA while reading and packs the rows at width * 4 bytes. A failed read
    // drops the partly filled buffer and returns an empty image.
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), width * 4) != 0) return {};
    return image;
}

bool DebugSdlWindow::WritePng(const std::filesystem::path& file, std::string* error) const {
    const kiln::CaptureImage image = Image();
    // Image has no error result of its own; a zero width is the sign that it failed.
    if (image.width == 0) {
        if (error) *error = "the window's pixels could not be read";
        return false;
    }
    return kiln::WritePng(image, file, error);
}

}  // namespace pitlune

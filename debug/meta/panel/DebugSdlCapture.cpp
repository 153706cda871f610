#include "debug/meta/panel/DebugSdlCapture.h"

#include "debug/meta/panel/DebugGui.h"
#include "engine/ui/Png.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include <cstring>

namespace pitlune {

namespace {

// Makes the adapter's context current for the scope, as the backend works on the current one.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* context) : m_previous(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(context); }
    ~ContextScope() { ImGui::SetCurrentContext(m_previous != nullptr ? m_previous : ImGui::GetCurrentContext()); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* m_previous;
};

}  // namespace

DebugSdlCapture::DebugSdlCapture(DebugGui& gui, int width, int height) : m_gui(gui) {
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (m_surface == nullptr) return;
    m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    if (m_renderer == nullptr) return;
    m_gui.EnsureFonts();
    ContextScope scope(m_gui.Context());
    ImGui_ImplSDLRenderer_Init(m_renderer);
    // The font atlas becomes the renderer's texture now, so the next pass's draw lists name it.
    ImGui_ImplSDLRenderer_CreateDeviceObjects();
}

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
    if (ImDrawData* data = ImGui::GetDrawData()) ImGui_ImplSDLRenderer_RenderDrawData(data);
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

}  // namespace pitlune

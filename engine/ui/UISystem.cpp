/*
 * Runs the per-frame work of the UI: it advances animators after the update, then before the end
 * of the frame settles queued layouts and rebuilds queued graphics. Canvases, animators and dirty
 * items are collected in lists that other UI classes fill through the Add, Remove and Mark
 * methods. Draw units, the sorted canvases with their graphics, are cached and rebuilt when the
 * engine's structure version or m_sortVersion moves. Render flushes the queues first and then
 * draws those units.
 */
#include "engine/ui/UISystem.h"

#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CameraRendering.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SoftwareRenderer.h"

#include <algorithm>

namespace kiln {

UISystem::UISystem(Engine& engine) : m_engine(&engine) {}

UISystem::~UISystem() { m_shutDown = true; }

void UISystem::AddCanvas(Canvas& canvas) {
    if (std::find(m_canvases.begin(), m_canvases.end(), &canvas) == m_canvases.end()) m_canvases.push_back(&canvas);
    // Raised even for a canvas already listed, so calling this again forces a new sort.
    ++m_sortVersion;
}

void UISystem::RemoveCanvas(Canvas& canvas) {
    std::erase(m_canvases, &canvas);
    ++m_sortVersion;
    // The units hold raw canvas and graphic pointers, so they are dropped at once instead of
    // waiting for the next GetDrawUnits.
    m_units.clear();
    m_unitsSort = ~0ull;
}

void UISystem::MarkGraphicDirty(Graphic& graphic) { m_dirtyGraphics.emplace_back(&graphic); }

void UISystem::MarkLayoutDirty(RectTransform& rect) {
    // A rect is queued once however often it is marked; the search is linear in the queue's
    // length.
    for (const Ref<RectTransform>& queued : m_dirtyLayouts) {
        if (queued.Get() == &rect) return;
    }
    m_dirtyLayouts.emplace_back(&rect);
}

void UISystem::AddAnimator(Animator& animator) {
    if (std::find(m_animators.begin(), m_animators.end(), &animator) == m_animators.end()) m_animators.push_back(&animator);
}

void UISystem::RemoveAnimator(Animator& animator) {
    auto it = std::find(m_animators.begin(), m_animators.end(), &animator);
    if (it == m_animators.end()) return;
    // Erasing during the pass would shift later animators down, and the index loop in
    // OnAfterUpdate would skip one. The empty slot keeps positions stable until the pass ends.
    if (m_advancing) {
        *it = nullptr;  // closed after the pass
    } else {
        m_animators.erase(it);
    }
}

std::size_t UISystem::GetRunningAnimatorCount() const {
    // Slots emptied during a running pass are not counted.
    return m_animators.size() - static_cast<std::size_t>(std::count(m_animators.begin(), m_animators.end(), nullptr));
}

void UISystem::OnAfterUpdate() {
    if (m_animators.empty()) return;
    const float scaled = m_engine->GetTime().GetDeltaTime();
    const float unscaled = m_engine->GetTime().GetUnscaledDeltaTime();
    // Animators that switch on during the pass advance from the next frame.
    const std::size_t count = m_animators.size();
    m_advancing = true;
    for (std::size_t i = 0; i < count; ++i) {
        Animator* animator = m_animators[i];
        if (animator == nullptr) continue;
        // Catching here lets the remaining animators advance and makes sure m_advancing is reset
        // below.
        try {
            animator->AdvanceFrame(scaled, unscaled);
        } catch (...) {
            m_engine->GetLog().Write(LogType::Exception, "An animator failed on " + animator->GetName());
        }
    }
    m_advancing = false;
    std::erase(m_animators, nullptr);
}

void UISystem::OnBeforeEndOfFrame() {
    // Root canvases are resized before the rebuild, so whatever that marks dirty is handled in the
    // same frame.
    if (m_engine->GetScreen().GetVersion() != m_screenVersion) UpdateRootCanvases();
    RebuildNow();
}

void UISystem::RebuildNow() {
    // Layouts go first: graphics they mark dirty are then rebuilt by the next line in the same
    // call.
    if (!m_dirtyLayouts.empty()) RebuildLayouts();
    if (!m_dirtyGraphics.empty()) RebuildGraphics();
}

void UISystem::UpdateRootCanvases() {
    m_screenVersion = m_engine->GetScreen().GetVersion();
    // A copy, so that canvases added or removed while scalers apply do not disturb the loop.
    const std::vector<Canvas*> canvases = m_canvases;
    for (Canvas* canvas : canvases) {
        if (!canvas->IsRootCanvas()) continue;
        if (CanvasScaler* scaler = canvas->GetComponent<CanvasScaler>()) scaler->Apply();
        canvas->UpdateRootRect();
    }
}

void UISystem::RebuildLayouts() {
    // Layouts may mark more layouts dirty; a few rounds settle them.
    for (int round = 0; round < 8 && !m_dirtyLayouts.empty(); ++round) {
        m_layoutWork.clear();
        m_layoutWork.swap(m_dirtyLayouts);
        LayoutRebuilder::Rebuild(m_layoutWork);
    }
    m_layoutWork.clear();
}

void UISystem::RebuildGraphics() {
    m_rebuilding.clear();
    // A single pass, unlike layouts: a graphic marked during it lands in the emptied
    // m_dirtyGraphics and waits for the next call. Swapping also keeps both buffers' storage.
    m_rebuilding.swap(m_dirtyGraphics);
    for (const Ref<Graphic>& reference : m_rebuilding) {
        Graphic* graphic = reference.Get();
        if (graphic == nullptr) continue;
        // Cleared before the early exits below, so a skipped graphic does not stay flagged as
        // queued.
        graphic->m_queued = false;
        if (graphic->m_canvasCheckDue) {
            graphic->m_canvasCheckDue = false;
            if (!graphic->m_verticesDirty && graphic->CanvasChangedSinceBuilt()) graphic->m_verticesDirty = true;
        }
        // An inactive graphic leaves the queue with m_verticesDirty still set.
        if (!graphic->m_verticesDirty || !graphic->IsActiveAndEnabled()) continue;
        try {
            graphic->Rebuild();
        } catch (...) {
            m_engine->GetLog().Write(LogType::Exception, "A graphic's mesh failed to build on " + graphic->GetName());
        }
    }
    m_rebuilding.clear();
}

const std::vector<UISystem::DrawUnit>& UISystem::GetDrawUnits() {
    if (m_unitsStructure != m_engine->GetStructureVersion() || m_unitsSort != m_sortVersion) RebuildDrawUnits();
    return m_units;
}

// Walks depth first, parents before children and siblings in order, so a graphic's index in the
// list is also its m_depth. An inactive object hides its whole branch, whereas a disabled graphic
// is left out alone and its children are still visited. A nested canvas that is disabled or does
// not sort on its own adds its graphics to this unit.
void UISystem::CollectGraphics(GameObject& object, const Canvas& unit, std::vector<Graphic*>& into) {
    if (!object.IsActiveInHierarchy()) return;
    if (const Canvas* canvas = object.GetComponent<Canvas>();
        canvas != nullptr && canvas != &unit && canvas->IsEnabled() && canvas->GetSortingCanvas() == canvas) {
        return;  // sorts on its own
    }
    for (std::size_t i = 0; i < object.GetComponentCount(); ++i) {
        auto* graphic = dynamic_cast<Graphic*>(&object.GetComponentAt(i));
        if (graphic != nullptr && graphic->IsAlive() && graphic->IsEnabled()) {
            graphic->m_depth = static_cast<int>(into.size());
            into.push_back(graphic);
        }
    }
    for (GameObject* child : object.GetChildren()) CollectGraphics(*child, unit, into);
}

void UISystem::RebuildDrawUnits() {
    // Versions are recorded before collecting, so a change made meanwhile triggers another rebuild
    // at the next GetDrawUnits.
    m_unitsStructure = m_engine->GetStructureVersion();
    m_unitsSort = m_sortVersion;
    std::vector<DrawUnit> units;
    units.reserve(m_units.size());
    for (Canvas* canvas : m_canvases) {
        if (!canvas->IsAlive() || !canvas->IsActiveAndEnabled() || canvas->GetSortingCanvas() != canvas) continue;
        DrawUnit unit;
        unit.canvas = canvas;
        unit.camera = canvas->GetEventCamera();
        // Reuse the buffers of the previous lists where possible.
        for (DrawUnit& old : m_units) {
            if (old.canvas == canvas) {
                unit.graphics.swap(old.graphics);
                break;
            }
        }
        unit.graphics.clear();
        CollectGraphics(canvas->GetGameObject(), *canvas, unit.graphics);
        units.push_back(std::move(unit));
    }
    // Camera canvases by depth, then overlays; within each by sorting order, then enabling.
    const auto key = [](const DrawUnit& unit) {
        // Tuples compare from the left: a camera canvas at depth 5 with order 0 gives (0, 5, 0,
        // serial), and an overlay with order -3 gives (1, 0, -3, serial), so the overlay still
        // comes later. A unit without a camera counts as an overlay, which also keeps GetDepth
        // from being called on null.
        const Canvas* root = unit.canvas->GetRootCanvas();
        const bool overlay = unit.camera == nullptr || root->GetRenderMode() == RenderMode::ScreenSpaceOverlay;
        return std::make_tuple(overlay ? 1 : 0, overlay ? 0.0f : unit.camera->GetDepth(), unit.canvas->GetSortingOrder(),
                               unit.canvas->GetEnableSerial());
    };
    std::stable_sort(units.begin(), units.end(), [&key](const DrawUnit& a, const DrawUnit& b) { return key(a) < key(b); });
    for (std::size_t i = 0; i < units.size(); ++i) units[i].canvas->m_renderOrder = static_cast<int>(i);
    m_units = std::move(units);
}

void UISystem::Render(CaptureImage& image) {
    RebuildNow();
    RenderCanvases(*m_engine, GetDrawUnits(), image);
}

}  // namespace kiln

/*
 * Implements the hit zone's mesh and padding, the forwarding from an item's buttons to the item,
 * and the dummy that drives a rectangle elsewhere. The dummy takes its target in SetTarget, copies
 * its own placement over in Sync, and from then on Update repeats that only after its own
 * rectangle has changed.
 */
#include "ui/core/HitZones.h"

#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"

namespace pitlune {

namespace {

kiln::Vector3 Divided(kiln::Vector3 a, kiln::Vector3 b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }

}  // namespace

// The flag is read only while a mesh is built, so it is set first and the existing zones are then
// marked for rebuilding. Without an engine only the flag changes.
void InvisibleHitZone::SetDebug(bool value) {
    s_debug = value;
    if (kiln::Engine* engine = kiln::Engine::TryCurrent()) {
        for (InvisibleHitZone* zone : engine->FindObjectsOfType<InvisibleHitZone>(true)) zone->SetVerticesDirty();
    }
}

// Clearing this does not switch auto padding back on; SetAutoPadding has to be called again.
void InvisibleHitZone::SetNeverAutoPad(bool value) {
    m_neverAutoPad = value;
    if (value) m_autoPadding = false;
}

void InvisibleHitZone::SetPadding(float padding) {
    m_padding = padding;
    if (m_autoPadding) Stretch();
}

void InvisibleHitZone::Stretch() {
    // With anchors on the parent's corners the size is an excess over the parent: padding 5 makes
    // the zone 10 wider and 10 taller.
    GetRectTransform().SetLayout({0, 0}, {1, 1}, {0, 0}, {2 * m_padding, 2 * m_padding},
                                 GetRectTransform().GetPivot());
}

void InvisibleHitZone::OnPopulateMesh(kiln::VertexHelper& mesh) {
    mesh.Clear();
    if (!s_debug) return;
    kiln::MaskableGraphic::OnPopulateMesh(mesh);
    for (kiln::UIVertex& vertex : mesh.Vertices()) vertex.color = kiln::Color32{0, 255, 0, 100};
}

void ItemEventCollector::Awake() {
    m_item = nullptr;
    for (IItemEventListener* candidate : GetComponents<IItemEventListener>()) {
        // This object is itself an IItemEventListener, so the search can return it; forwarding to
        // itself would recurse without end. The first other listener wins.
        if (candidate != static_cast<IItemEventListener*>(this)) {
            m_item = candidate;
            break;
        }
    }
    m_hasItem = m_item != nullptr;
}

void ItemEventCollector::ToggleExpanded() {
    if (m_hasItem) m_item->ToggleExpanded();
}
void ItemEventCollector::ToggleSelected() {
    if (m_hasItem) m_item->ToggleSelected();
}
int ItemEventCollector::Index() const { return m_hasItem ? m_item->Index() : 0; }
bool ItemEventCollector::IsSelected() const { return m_hasItem && m_item->IsSelected(); }

void RectTransformDummy::SetTarget(kiln::RectTransform* target) {
    m_target = target;
    if (target == nullptr) return;
    m_rectTransform = &kiln::EnsureRectTransform(GetGameObject());
    m_graphic = target->GetComponent<kiln::Graphic>();
    m_hasGraphic = static_cast<bool>(m_graphic);
    // The target's present colour becomes the starting colour, so the Sync below does not recolour
    // it.
    if (m_hasGraphic) m_color = m_graphic->GetColor();
    Sync();
}

void RectTransformDummy::Sync() {
    kiln::RectTransform* target = m_target.Get();
    kiln::RectTransform* own = m_rectTransform.Get();
    if (target == nullptr || own == nullptr) return;
    kiln::Transform& targetTransform = target->GetTransform();
    const kiln::Transform& ownTransform = own->GetTransform();
    targetTransform.SetPosition(ownTransform.GetPosition());
    targetTransform.SetRotation(ownTransform.GetRotation());
    const kiln::Transform* parent = targetTransform.GetParent();
    const kiln::Vector3 parentScale = parent != nullptr ? parent->GetLossyScale() : kiln::Vector3{1, 1, 1};
    // Local scale is relative to the parent: a dummy of world scale 2 and a target parent of world
    // scale 4 give 0.5.
    targetTransform.SetLocalScale(Divided(ownTransform.GetLossyScale(), parentScale));
    target->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, target->GetAnchoredPosition(), own->GetSize(), own->GetPivot());
    // The anchors moved the target; its world place is the dummy's again.
    targetTransform.SetPosition(ownTransform.GetPosition());
    if (kiln::Graphic* graphic = m_graphic.Get()) graphic->SetColor(m_color);
    // Clearing the flag and noting the layout version marks this placement as copied; otherwise
    // Update would sync again every frame.
    own->GetTransform().SetHasChanged(false);
    m_syncedLayoutVersion = own->GetLayoutVersion();
}

bool RectTransformDummy::OwnRectChanged() const {
    const kiln::RectTransform* own = m_rectTransform.Get();
    return own != nullptr && (own->GetTransform().GetHasChanged() || own->GetLayoutVersion() != m_syncedLayoutVersion);
}

void RectTransformDummy::Update() {
    if (OwnRectChanged() && m_target) {
        // Sync writes the colour as well, so the other branch is needed only while the rectangle
        // stands still.
        Sync();
    } else if (m_syncColorOnFrame && m_hasGraphic) {
        if (kiln::Graphic* graphic = m_graphic.Get()) graphic->SetColor(m_color);
    }
}

void RectTransformDummy::OnEnable() {
    if (kiln::RectTransform* target = m_target.Get(); target != nullptr && !target->GetGameObject().IsActiveInHierarchy()) {
        target->GetGameObject().SetActive(true);
    }
}

void RectTransformDummy::OnDisable() {
    // A target already hidden through an inactive parent is left alone and keeps its own active
    // flag.
    if (kiln::RectTransform* target = m_target.Get(); target != nullptr && target->GetGameObject().IsActiveInHierarchy()) {
        target->GetGameObject().SetActive(false);
    }
}

void RectTransformDummy::OnDestroy() {
    if (kiln::RectTransform* target = m_target.Get()) kiln::Destroy(&target->GetGameObject());
}

}  // namespace pitlune

/*
 * Components driven by the engine's Awake and Update calls. A baked instance ends up disabled and
 * without a template, which is what stops it from spawning twice. The marquee keeps one offset and
 * one cycle length; Awake and text changes measure, and each scrolling frame moves both labels
 * from those two numbers.
 */
#include "foundation/utilities/SceneComponents.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace pitlune {

void PrefabInstance::Awake() {
    if (m_spawnOnAwake && GetEngine().GetApplication().IsPlaying()) BakeInstance(*this);
}

void PrefabInstance::BakeInstance(PrefabInstance& pi) {
    if (pi.m_prefab == nullptr || !pi.IsEnabled()) return;
    // Disabled before the copy is made, so a further call on this instance returns at the check
    // above.
    pi.SetEnabled(false);
    kiln::Engine& engine = pi.GetEngine();
    kiln::GameObject& copy = engine.Instantiate(*pi.m_prefab);
    // Read before the copy gets its parent and written back afterwards, so the template's own
    // scale survives the reparenting.
    const kiln::Vector3 scale = copy.GetTransform().GetLocalScale();
    copy.SetParent(&pi.GetGameObject(), false);
    copy.GetTransform().SetLocalPosition({0, 0, 0});
    copy.GetTransform().SetLocalScale(scale);
    copy.GetTransform().SetLocalEulerAngles(pi.m_localRotation);
    pi.m_prefab.reset();
    // Each nested instance bakes its own nested ones; an instance baked on the way (disabled,
    // template cleared) is skipped.
    const std::vector<PrefabInstance*> nested = copy.GetComponentsInChildren<PrefabInstance>(false);
    for (PrefabInstance* child : nested) BakeInstance(*child);
}

void SimpleRotate::Update() {
    // At the default speed, a frame of 0.02 s turns it by 2 degrees about y.
    GetTransform().Rotate(m_speed * GetEngine().GetTime().GetUnscaledDeltaTime());
}

void MarqueeCarrier::Awake() {
    if (!m_originalText || !m_cloneText) return;
    _rtA = kiln::Ref<kiln::RectTransform>(&m_originalText->GetRectTransform());
    _rtB = kiln::Ref<kiln::RectTransform>(&m_cloneText->GetRectTransform());
    // Anchor and pivot at the left middle make an anchored x of 0 mean flush with the parent's
    // left edge, which the offsets in Place assume.
    for (kiln::RectTransform* rect : {_rtA.Get(), _rtB.Get()}) {
        rect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
        rect->SetPivot({0.0f, 0.5f});
    }
    _lastText = m_originalText->GetText();
    m_cloneText->SetText(_lastText);
    Measure();
    Place(0.0f, _cycle);
    m_cloneText->SetEnabled(Overflows());
}

void MarqueeCarrier::Measure() {
    _textWidth = std::ceil(m_originalText->GetPreferredWidth());
    // A width of 200.3 with a gap of 50 gives a cycle of 251. A negative gap counts as 0, and the
    // minimum of 1 keeps the wrap in Update moving forward even for empty text.
    _cycle = std::max(1.0f, _textWidth + std::max(m_gap, 0.0f));
}

bool MarqueeCarrier::Overflows() const {
    // Text exactly as wide as the area still fits; without a parent rectangle nothing scrolls.
    return m_parentRectTransform && m_parentRectTransform->GetSize().x < _textWidth;
}

void MarqueeCarrier::Place(float a, float b) {
    _rtA->SetAnchoredPosition({a, _rtA->GetAnchoredPosition().y});
    _rtB->SetAnchoredPosition({b, _rtB->GetAnchoredPosition().y});
}

void MarqueeCarrier::Update() {
    if (!m_originalText || !m_cloneText || !_rtA || !_rtB) return;
    if (m_originalText->GetText() != _lastText) {
        _lastText = m_originalText->GetText();
        m_cloneText->SetText(_lastText);
        Measure();
        // The offset is kept, so overflowing text goes on scrolling from where it was.
        _rtB->SetAnchoredPosition({_cycle + _offsetX, _rtB->GetAnchoredPosition().y});
        const bool overflows = Overflows();
        m_cloneText->SetEnabled(overflows);
        if (!overflows) {
            _offsetX = 0.0f;
            Place(0.0f, _cycle);
        }
    }
    if (!m_cloneText->IsEnabled()) return;
    const kiln::Time& time = GetEngine().GetTime();
    const float dt = m_useUnscaledTime ? time.GetUnscaledDeltaTime() : time.GetDeltaTime();
    _offsetX -= dt * m_scrollSpeed;
    // Moving by a whole cycle puts the original where the clone just was, so the jump is
    // invisible. With a cycle of 251, -252.4 becomes -1.4 and the clone sits at 249.6.
    if (_offsetX <= -_cycle) _offsetX += _cycle;
    Place(_offsetX, _offsetX + _cycle);
}

void MarqueeCarrier::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_originalText);
    remap(m_cloneText);
    remap(m_parentMask);
    remap(m_parentRectTransform);
    remap(_rtA);
    remap(_rtB);
}

}  // namespace pitlune

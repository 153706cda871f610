/*
 * Matches searches by name against tagged elements and lays a searching element over the one it
 * finds. A tag holds at most one router subscription, opened by Setup and closed when its canvas
 * is switched off, when Setup finds the tag invalid or on destruction. A search goes from Search
 * through the router to OnFindTag, which calls OnFoundTarget before RouteEvent returns; that
 * callback chooses between several answers and places the element. Both components cache their
 * canvas and follow its enabled state.
 */
#include "ui/extras/UITag.h"

#include "base/AsciiCase.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/core/GestureController.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/ScreenPayloads.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace pitlune {
namespace {

EventRouter& Bus() { return EventRouter::Global(); }

// Spaces removed, letters in lower case.
std::string Folded(std::string_view text) {
    // Both sides of a comparison pass through here, so "Shop Button" and "shopbutton" match; a tab
    // or other white space is kept and does count.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ' ') continue;
        out.push_back(base::AsciiLower(c));
    }
    return out;
}

kiln::Canvas* NearestCanvas(const kiln::Component& component) {
    return component.GetComponentInParent<kiln::Canvas>(true);
}

}  // namespace

EventParameter MakeTagSearch(std::string searchedText, ITagSearcher* searcher) {
    // OnFindTag reads the items by position and exact type: the text first, then the searcher as
    // an ITagSearcher pointer. The parameter type converts a derived pointer, which the cast there
    // would not recognise.
    return EventParameter(EventParameterArray{EventParameter(std::move(searchedText)), EventParameter(searcher)});
}

// UITag ------------------------------------------------------------------------------------------

void UITag::Awake() {
    if (m_setUpInAwake) Setup();
}

void UITag::Start() {
    if (m_setUpInStart) Setup();
}

bool UITag::IsValid() const { return GetGameObject().IsActiveSelf(); }

kiln::RectTransform* UITag::RectTransform() {
    if (!m_hasRect) {
        m_rect = GetGameObject().GetComponent<kiln::RectTransform>();
        m_hasRect = m_rect.Get() != nullptr;
    }
    return m_rect.Get();
}

void UITag::OnCanvasHierarchyChanged() {
    kiln::Canvas* canvas = m_canvas.Get();
    // The canvas is known only after a Setup. m_state starts false, so the first notice from an
    // enabled canvas runs Setup again, which keeps an existing subscription.
    if (canvas == nullptr || canvas->IsEnabled() == m_state) return;
    m_state = canvas->IsEnabled();
    if (m_state) {
        Setup();
    } else {
        Unsubscribe();
    }
}

void UITag::Setup() {
    if (!IsValid()) {
        if (!m_eventSubscriptions.empty()) Unsubscribe();
        return;
    }
    if (m_canvas.Get() == nullptr) m_canvas = NearestCanvas(*this);
    if (m_renderCamera.Get() == nullptr) {
        if (kiln::Canvas* canvas = m_canvas.Get()) m_renderCamera = canvas->GetWorldCamera();
    }
    if (m_eventSubscriptions.empty()) Subscribe();
}

void UITag::Subscribe() {
    const UITagNames tag = Tag();
    // A tag without a name stays unsubscribed, and the empty list lets a later Setup try again.
    if (tag == UITagNames::None || (tag == UITagNames::Custom && m_customTag.empty())) return;
    m_eventSubscriptions.push_back(RouterSubscriptionEventRouterExtensions::Subscribe(
        Bus(), EventRouter::Handler2(this, &UITag::OnFindTag), {EventValue(QuarnUIEventCode::FindUITag)}));
}

void UITag::Unsubscribe() {
    for (RouterSubscription& subscription : m_eventSubscriptions) subscription.Dispose();
    m_eventSubscriptions.clear();
}

void UITag::OnFindTag(EventValue, const EventParameter& parameter) {
    const auto* items = std::any_cast<EventParameterArray>(&parameter);
    if (items == nullptr || items->size() < 2) return;
    const auto* searched = std::any_cast<std::string>(&(*items)[0]);
    const auto* searcher = std::any_cast<ITagSearcher*>(&(*items)[1]);
    if (searched == nullptr || searched->empty() || searcher == nullptr || *searcher == nullptr) return;
    std::string ownName;
    if (Tag() == UITagNames::Custom) {
        if (m_customTag.empty()) return;
        // Read at each search, so a text changed by SetCustomTag counts without a new
        // subscription.
        ownName = Folded(m_customTag);
    } else {
        ownName = Folded(pitlune::ToString(Tag()));
    }
    if (ownName != Folded(*searched)) return;
    (*searcher)->OnFoundTarget(RectTransform(), *searched, m_renderCamera.Get());
}

// AlignWithUITag ---------------------------------------------------------------------------------

void AlignWithUITag::OnCanvasHierarchyChanged() {
    // m_state stays false until SetUp meets an enabled canvas, so each notice before that restarts
    // the wait and leaves at most one pending search. Once it is true the component follows the
    // canvas; after a switch-off the next notice comes back here and searches anew.
    if (!m_state) {
        SetEnabled(true);
        StopCoroutine(m_pendingSetUp);
        m_pendingSetUp = {};
        if (GetGameObject().IsActiveInHierarchy()) m_pendingSetUp = StartCoroutine(DeferredSetUp(*this));
        return;
    }
    kiln::Canvas* canvas = m_canvas.Get();
    if (canvas == nullptr) return;
    m_state = canvas->IsEnabled();
    if (m_state != IsEnabled()) SetEnabled(m_state);
}

void AlignWithUITag::Update() {
    if (m_onFrameUpdate && m_hasTarget) MoveToTarget();
}

kiln::Task AlignWithUITag::DeferredSetUp(AlignWithUITag& self) {
    // The wait ends after k_maxLoadingFrames (100) frames even if screens are still awaited, and
    // SetUp then runs anyway.
    for (int frames = 0; frames < k_maxLoadingFrames && GestureController::WaitingForScreens(); ++frames) {
        co_await kiln::WaitForNextFrame();
    }
    co_await kiln::WaitForEndOfFrame();
    self.m_pendingSetUp = {};
    self.SetUp();
}

void AlignWithUITag::SetUp() {
    if (m_canvas.Get() == nullptr) m_canvas = NearestCanvas(*this);
    kiln::Canvas* canvas = m_canvas.Get();
    if (canvas == nullptr || !canvas->IsEnabled()) return;
    m_state = true;
    const UITagNames tag = Tag();
    if (tag == UITagNames::None || (tag == UITagNames::Custom && m_customTag.empty())) return;
    Search();
    if (!m_hasTarget) {
        kiln::Debug::LogError("Unable to find target with UITag: " + m_customTag + ", " + pitlune::ToString(tag));
    }
}

void AlignWithUITag::Search() {
    const UITagNames tag = Tag();
    std::string searched = tag == UITagNames::Custom ? m_customTag : pitlune::ToString(tag);
    // Cleared before routing, so an old target can't compete with the new answers and m_hasTarget
    // afterwards tells SetUp whether a tag answered.
    m_hasTarget = false;
    m_target = nullptr;
    Bus().RouteEvent(QuarnUIEventCode::FindUITag, MakeTagSearch(std::move(searched), this));
}

// Between two open screens the later answer wins, while a candidate on a closed screen can't
// displace a target on an open one. A candidate outside any screen replaces only a target that is
// also outside any, or one on a closed screen.
bool AlignWithUITag::TakesNewTarget(const kiln::RectTransform& held, const kiln::RectTransform& candidate) const {
    const QuarnScreenBase* heldScreen = held.GetComponentInParent<QuarnScreenBase>(true);
    const QuarnScreenBase* newScreen = candidate.GetComponentInParent<QuarnScreenBase>(true);
    if (heldScreen != nullptr && !heldScreen->IsOpen()) return true;  // a closed screen's target gives way
    if (newScreen == nullptr) return heldScreen == nullptr;
    return newScreen->IsOpen();
}

void AlignWithUITag::OnFoundTarget(kiln::RectTransform* target, const std::string& tag, kiln::Camera* camera) {
    m_targetCamera = camera;
    if (m_hasTarget && m_target.Get() != nullptr && target != nullptr && !TakesNewTarget(*m_target.Get(), *target)) {
        return;
    }
    m_target = target;
    m_hasTarget = target != nullptr;
    if (!m_hasTarget) return;
    if (m_canvas.Get() == nullptr) m_canvas = NearestCanvas(*this);
    if (const kiln::Canvas* targetCanvas = target->GetComponentInParent<kiln::Canvas>(true)) {
        if (kiln::Canvas* own = m_canvas.Get()) own->SetPlaneDistance(targetCanvas->GetPlaneDistance());
    }
    if (!m_hasRect) {
        m_rect = GetGameObject().GetComponent<kiln::RectTransform>();
        m_hasRect = m_rect.Get() != nullptr;
    }
    MoveToTarget();
}

void AnchorOverTarget(kiln::RectTransform& own, const kiln::RectTransform& target, const kiln::Camera* camera,
                      float screenWidth, float screenHeight) {
    own.SetPivot({0.5f, 0.5f});
    std::array<kiln::Vector3, 4> corners = target.GetWorldCorners();
    if (camera != nullptr) {
        for (kiln::Vector3& corner : corners) {
            const kiln::Vector2 point = kiln::RectTransform::WorldToScreenPoint(camera, corner);
            corner = {point.x, point.y, corner.z};
        }
    }
    // Corner 0 gives the lower anchor and corner 2 the upper one: on a 1920 by 1080 screen, (480,
    // 270) and (960, 540) become (0.25, 0.25) and (0.5, 0.5). Offsets from the anchors are left as
    // they are.
    own.SetAnchors({corners[0].x / screenWidth, corners[0].y / screenHeight},
                   {corners[2].x / screenWidth, corners[2].y / screenHeight});
}

void AlignWithUITag::MoveToTarget() {
    kiln::RectTransform* own = m_rect.Get();
    kiln::RectTransform* target = m_target.Get();
    if (own == nullptr || target == nullptr) return;
    const kiln::Screen& screen = GetEngine().GetScreen();
    AnchorOverTarget(*own, *target, m_targetCamera.Get(), static_cast<float>(screen.GetWidth()),
                     static_cast<float>(screen.GetHeight()));
}

void AlignWithUITag::SetCustomTag(std::string tag) {
    m_targetTagName = UITagNamesClass(UITagNames::Custom);
    m_customTag = std::move(tag);
    SetUp();
}

void AlignWithUITag::ClearTag() {
    m_customTag.clear();
    // Stops the per-frame move in Update. The tag name isn't reset: after SetCustomTag it stays
    // Custom, which SetUp skips while the text is empty.
    m_hasTarget = false;
    m_target = nullptr;
}

}  // namespace pitlune

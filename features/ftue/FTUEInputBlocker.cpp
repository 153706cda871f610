/*
 * Takes the cut-out from a canvas change to a faded highlight. A canvas change starts a delayed
 * Setup, which finds the canvas, routes the tag search and relies on OnFoundTarget being called
 * before the routing call returns. UpdateFade then runs one fade at a time from two flags and one
 * shared start time: a fade-out goes first, and the cut-out moves to a newly found target only
 * when it has ended. m_state tells whether the blocker is set up on an enabled canvas; while it is
 * false, the next canvas change schedules Setup again.
 */
#include "features/ftue/FTUEInputBlocker.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/EventRouter.h"
#include "ui/core/GestureController.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/UICameraController.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnImage.h"

#include <algorithm>
#include <utility>

namespace pitlune {
namespace {

kiln::Color WithAlpha(kiln::Color colour, float alpha) {
    colour.a = alpha;
    return colour;
}

// The screen an element belongs to: none, open or closed.
enum class Owner { None, Open, Closed };

// An element under no screen is kept apart from one under a closed screen, because
// ResolveTagConflict ranks the two differently.
Owner OwnerOf(const kiln::RectTransform& element) {
    const QuarnScreenBase* screen = element.GetComponentInParent<QuarnScreenBase>(true);
    if (screen == nullptr) return Owner::None;
    return screen->IsOpen() ? Owner::Open : Owner::Closed;
}

}  // namespace

float FTUEInputBlocker::Now() const { return GetEngine().GetTime().GetUnscaledTime(); }

void FTUEInputBlocker::Awake() {
    // Kept apart from m_color, because ShouldDarken(false) overwrites m_color.a with 0 and a later
    // ShouldDarken(true) needs the authored value back.
    m_alpha = m_color.a;
    for (const kiln::Ref<QuarnImage>& image : m_images) {
        if (QuarnImage* live = image.Get()) live->SetColor(WithAlpha(m_color, 0));
    }
}

void FTUEInputBlocker::OnCanvasHierarchyChanged() {
    if (m_state && m_canvas.Get() != nullptr) {
        m_state = m_canvas.Get()->IsEnabled();
        if (IsEnabled() != m_state) SetEnabled(m_state);
    } else if (!m_state) {
        // The branch above may have disabled this component with its canvas, so it is enabled
        // again before set-up. Stopping the earlier coroutine makes several changes in a row end
        // in one Setup.
        SetEnabled(true);
        StopCoroutine(m_pendingSetUp);
        m_pendingSetUp = {};
        if (GetGameObject().IsActiveInHierarchy()) m_pendingSetUp = StartCoroutine(DeferredSetUp(*this));
    }
    // Also reached while set-up is only pending, so the old target is let go before the new
    // search. The m_hasTarget test protects the clock: a second notification finds it false and
    // does not restart the fade-out.
    if (!m_state) {
        if (m_hasTarget) {
            m_isFadingOut = true;
            m_isFadingIn = false;
            m_fadeStart = Now();
        }
        m_hasTarget = false;
        m_target = nullptr;
    }
}

kiln::Task FTUEInputBlocker::DeferredSetUp(FTUEInputBlocker& self) {
    // Waits while screens are still loading, but for 100 frames at most, so a screen that never
    // arrives cannot hold set-up back for good.
    for (int frames = 0; frames < k_maxLoadingFrames && GestureController::WaitingForScreens(); ++frames) {
        co_await kiln::WaitForNextFrame();
    }
    co_await kiln::WaitForEndOfFrame();
    // Cleared before Setup runs, so a canvas change raised during Setup does not try to stop the
    // coroutine it is running in.
    self.m_pendingSetUp = {};
    self.Setup();
}

void FTUEInputBlocker::Setup() {
    if (m_canvas.Get() == nullptr) {
        kiln::Canvas* canvas = nullptr;
        if (!m_images.empty() && m_images.front().Get() != nullptr) canvas = m_images.front().Get()->GetCanvas();
        if (canvas == nullptr) canvas = GetComponentInParent<kiln::Canvas>(true);
        m_canvas = canvas;
    }
    kiln::Canvas* canvas = m_canvas.Get();
    // Leaving here keeps m_state as it was; if it was false, the next canvas change schedules
    // another attempt.
    if (canvas == nullptr || !canvas->IsEnabled()) return;
    m_state = true;
    const UITagNames tag = Tag();
    // A Custom tag with an empty string matches neither branch: nothing is searched and the
    // remembered backgrounds stay as they are.
    if (tag != UITagNames::None && (tag != UITagNames::Custom || !m_customTag.empty())) {
        FindTarget();
        if (!m_hasTarget) {
            kiln::Debug::LogError("Unable to find target with UITag: " + m_customTag + ", " + pitlune::ToString(tag));
        } else {
            InitBgImage();
            // FindTarget has already set this flag, but with KeepFadedIn its own UpdateFade call
            // finishes the fade at once. Setting it again lets the next update colour and show the
            // background image that InitBgImage has just found.
            m_isFadingIn = true;
        }
    } else if (tag == UITagNames::None) {
        SwitchOffAll();
    }
}

void FTUEInputBlocker::FindTarget() {
    const UITagNames tag = Tag();
    std::string searched = tag == UITagNames::Custom ? m_customTag : pitlune::ToString(tag);
    m_hasTarget = false;
    m_target = nullptr;
    m_isFadingIn = true;
    m_fadeStart = Now();
    // Applies the first fade step now, so the images do not show the previous colour until the
    // next update.
    UpdateFade();
    EventRouter::Global().RouteEvent(QuarnUIEventCode::FindUITag, MakeTagSearch(std::move(searched), this));
}

// An open screen ranks first, no screen second and a closed screen last; on a tie the newer
// candidate wins. For example, a target on no screen stays against one on a closed screen but
// gives way to another on no screen.
bool FTUEInputBlocker::ResolveTagConflict(kiln::RectTransform* candidate) const {
    if (candidate == nullptr) return true;
    const kiln::RectTransform* current = m_target.Get();
    if (current == nullptr) return false;
    const Owner held = OwnerOf(*current);
    const Owner next = OwnerOf(*candidate);
    switch (held) {
        case Owner::Open: return next != Owner::Open;
        case Owner::Closed: return false;
        case Owner::None: return next == Owner::Closed;
    }
    return false;
}

void FTUEInputBlocker::OnFoundTarget(kiln::RectTransform* target, const std::string&, kiln::Camera* camera) {
    m_targetCamera = camera != nullptr ? camera : UICameraControllerPopups::Camera();
    if (m_hasTarget && ResolveTagConflict(target)) return;
    m_target = target;
    m_hasTarget = target != nullptr;
    if (!m_hasRect) {
        m_rect = GetGameObject().GetComponent<kiln::RectTransform>();
        m_hasRect = m_rect.Get() != nullptr;
    }
    // During a fade-out the cut-out stays over the old element; UpdateFade calls MoveTo when that
    // fade ends.
    if (!m_isFadingOut) MoveTo();
}

void FTUEInputBlocker::MoveTo() {
    kiln::RectTransform* own = m_rect.Get();
    kiln::RectTransform* target = m_target.Get();
    if (own == nullptr || target == nullptr) return;
    const kiln::Screen& screen = GetEngine().GetScreen();
    AnchorOverTarget(*own, *target, m_targetCamera.Get(), static_cast<float>(screen.GetWidth()),
                     static_cast<float>(screen.GetHeight()));
    // With the anchors over the target, the offsets add the margin: the default padding of 20, 20
    // makes the cut-out 40 units wider and 40 taller than the anchored rectangle.
    own->SetOffsetMin({-m_padding.x, -m_padding.y});
    own->SetOffsetMax({m_padding.x, m_padding.y});
}

void FTUEInputBlocker::SetCustomTag(std::string tag) {
    BlockWholeScreen(false);
    ChangeTarget(UITagNames::Custom, std::move(tag));
}

void FTUEInputBlocker::ChangeTarget(UITagNames tag, std::string customTag) {
    m_targetTagName = UITagNamesClass(tag);
    m_customTag = std::move(customTag);
    Setup();
}

void FTUEInputBlocker::CoverScreen() {
    BlockWholeScreen(false);
    m_targetTagName = UITagNamesClass(UITagNames::None);
    m_customTag.clear();
    m_hasTarget = false;
    m_target = nullptr;
    m_isFadingIn = true;
    m_fadeStart = Now();
    UpdateFade();
    SwitchOffAll();
    if (!m_hasRect) {
        m_rect = GetGameObject().GetComponent<kiln::RectTransform>();
        m_hasRect = m_rect.Get() != nullptr;
    }
    if (kiln::RectTransform* own = m_rect.Get()) {
        // Equal anchors with zero offsets give a rectangle of no size, which leaves no opening
        // between the surrounding images.
        own->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        own->SetOffsetMin({0, 0});
        own->SetOffsetMax({0, 0});
    }
}

void FTUEInputBlocker::BlockWholeScreen(bool on) {
    if (kiln::GameObject* blocker = m_wholeScreenBlocker.Get()) blocker->SetActive(on);
}

// Changes only the alpha the fades multiply by; images already on screen keep their colour until a
// fade step sets it.
void FTUEInputBlocker::ShouldDarken(bool on) { m_color.a = on ? m_alpha : 0.0f; }

void FTUEInputBlocker::ToggleInputBlocking(bool on) {
    for (const kiln::Ref<QuarnImage>& image : m_images) {
        if (QuarnImage* live = image.Get()) live->SetRaycastTarget(on);
    }
}

void FTUEInputBlocker::InitBgImage() {
    kiln::RectTransform* target = m_target.Get();
    if (target == nullptr || target->GetGameObject().GetChildCount() == 0) return;
    m_bgImage = target->GetGameObject().GetChild(0).GetComponent<QuarnImage>();
    // The list outlives the target, so that a later step can hide this background. The same object
    // may be added twice, which only repeats its SetActive(false).
    if (QuarnImage* image = m_bgImage.Get()) m_switchOff.emplace_back(&image->GetGameObject());
}

void FTUEInputBlocker::ClearBgImage() {
    // When the blocker is kept dark between steps, the old background stays visible here and is
    // left to SwitchOffOtherBackgrounds.
    if (!KeepsFadedIn()) {
        if (QuarnImage* image = m_bgImageFadeOut.Get()) image->GetGameObject().SetActive(false);
    }
    BlockWholeScreen(false);
}

void FTUEInputBlocker::Update() {
    if (m_onFrameUpdate && !m_isFadingOut && m_hasTarget) {
        kiln::RectTransform* target = m_target.Get();
        if (target == nullptr) {
            m_hasTarget = false;
            m_target = nullptr;
        } else if (target->GetGameObject().GetTransform().GetHasChanged()) {
            // The flag is cleared before the move, so MoveTo runs once per change of the target's
            // transform and not on every frame.
            target->GetGameObject().GetTransform().SetHasChanged(false);
            MoveTo();
        }
    }
    UpdateFade();
}

void FTUEInputBlocker::SetImagesColour(kiln::Color colour) {
    for (const kiln::Ref<QuarnImage>& image : m_images) {
        if (QuarnImage* live = image.Get()) live->SetColor(colour);
    }
}

void FTUEInputBlocker::UpdateFade() {
    const bool keep = KeepsFadedIn();
    if (m_isFadingOut) {
        // When kept dark, the fade-out touches no colour and falls through to its end, so the
        // cut-out jumps to the new target without a flash.
        if (!keep) {
            // A duration of 0 or less counts as finished, which also avoids dividing by zero.
            const float t = m_fadeOutDuration > 0 ? std::clamp((Now() - m_fadeStart) / m_fadeOutDuration, 0.0f, 1.0f) : 1.0f;
            const float p = CurveUtils::ApplyCurve(m_fadeCurveType, t);
            // With m_color.a at 0.5 and a curve value of 0.25, the images get 0.75 * 0.5 = 0.375.
            const kiln::Color colour = WithAlpha(m_color, (1 - p) * m_color.a);
            SetImagesColour(colour);
            if (QuarnImage* image = m_bgImageFadeOut.Get()) image->SetColor(colour);
            if (p < 1) {
                SwitchOffOtherBackgrounds();
                return;
            }
        }
        m_isFadingOut = false;
        // A fade-in requested during the fade-out has its flag set already; restarting the clock
        // here makes it begin from transparent.
        m_fadeStart = Now();
        if (m_hasTarget) MoveTo();
        ClearBgImage();
    } else if (m_isFadingIn) {
        float p = 1;
        if (!keep) {
            const float t = m_fadeInDuration > 0 ? std::clamp((Now() - m_fadeStart) / m_fadeInDuration, 0.0f, 1.0f) : 1.0f;
            p = CurveUtils::ApplyCurve(m_fadeCurveType, t);
        }
        const kiln::Color colour = WithAlpha(m_color, p * m_color.a);
        SetImagesColour(colour);
        if (QuarnImage* image = m_bgImage.Get()) {
            image->SetColor(colour);
            image->GetGameObject().SetActive(true);
            // Remembered as the image the next fade-out dims, since m_bgImage may by then belong
            // to another element.
            m_bgImageFadeOut = image;
        }
        if (p >= 1) m_isFadingIn = false;
    }
    SwitchOffOtherBackgrounds();
}

void FTUEInputBlocker::SwitchOffOtherBackgrounds() {
    QuarnImage* image = m_bgImage.Get();
    if (image == nullptr) return;
    const kiln::GameObject* parent = image->GetGameObject().GetParent();
    // Parents are compared by name and not by identity, so backgrounds under parents of the same
    // name are left on. A missing parent counts as an empty name.
    SwitchOffUnderOtherParent(parent != nullptr ? parent->GetName() : std::string());
}

void FTUEInputBlocker::DropDestroyed() {
    // Runs backwards, so erasing an entry does not shift those still to be checked. The loops over
    // m_switchOff use its entries without a null test and so depend on this call coming first.
    for (std::size_t i = m_switchOff.size(); i-- > 0;) {
        if (m_switchOff[i].Get() == nullptr) m_switchOff.erase(m_switchOff.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void FTUEInputBlocker::SwitchOffUnderOtherParent(const std::string& parentName) {
    DropDestroyed();
    for (const kiln::Ref<kiln::GameObject>& entry : m_switchOff) {
        kiln::GameObject* object = entry.Get();
        const kiln::GameObject* parent = object->GetParent();
        const std::string name = parent != nullptr ? parent->GetName() : std::string();
        if (name != parentName) object->SetActive(false);
    }
}

void FTUEInputBlocker::SwitchOffAll() {
    DropDestroyed();
    for (const kiln::Ref<kiln::GameObject>& entry : m_switchOff) entry.Get()->SetActive(false);
}

}  // namespace pitlune

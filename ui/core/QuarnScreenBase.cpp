/*
 * Moves a screen, popup or overlay between open and closed and lets the components below it
 * follow. Open and Close change m_isOpen first, run the will-transition hook, then set an animator
 * trigger whose callback runs the matching has-transitioned hook. The canvases go on while opening
 * and go off in OnHasTransitionedOut, or at once in CloseImmediate. Navigation, overlay changes
 * and back presses leave as events on the global bus, while popups with typed data go to the
 * screen manager directly. Listeners register with the nearest screen on or above their object and
 * hear its hooks, and a collector passes widget events to a neighbouring component.
 */
#include "ui/core/QuarnScreenBase.h"

#include "foundation/SubscriptionList.h"

#include "base/Exceptions.h"
#include "engine/Engine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Camera.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UICameraController.h"

#include <algorithm>
#include <climits>

namespace pitlune {

namespace {

EventRouter& Bus() { return EventRouter::Global(); }

}  // namespace

// The designer fields are listed by hand, so a new one must be added here too or every copy gets
// its default. Fields left out take their initial values, among them m_isOpen as true and
// m_hasCalledOpen as false, which Start and Open depend on.
QuarnScreenBase::QuarnScreenBase(const QuarnScreenBase& other)
    : kiln::Component(other),
      IScreenEventListener(other),
      IRapidActionListener(other),
      IScreenTransitionListener(other),
      ICloneAndDeprecate(other),
      m_canvases(other.m_canvases),
      m_rootCanvases(other.m_rootCanvases),
      m_animationType(other.m_animationType),
      m_customController(other.m_customController),
      m_backActionType(other.m_backActionType),
      m_backButtonScreen(other.m_backButtonScreen),
      m_backButtonPopup(other.m_backButtonPopup),
      m_backButtonFallback(other.m_backButtonFallback),
      m_flickerCanvases(other.m_flickerCanvases),
      m_setOverlays(other.m_setOverlays),
      m_overlays(other.m_overlays),
      m_optionalOverlays(other.m_optionalOverlays),
      m_listeners(other.m_listeners),
      m_disableGameRendering(other.m_disableGameRendering),
      m_disableCameraTouch(other.m_disableCameraTouch),
      m_forceMainCamera(other.m_forceMainCamera),
      m_blockRaycastsUntilTransitionedOut(other.m_blockRaycastsUntilTransitionedOut) {}

QuarnScreenBase::~QuarnScreenBase() = default;

// Only the copied reference lists need to be pointed at the copy's own parts. The animator, canvas
// group, masks and particles are looked up again in Awake.
void QuarnScreenBase::RemapReferences(const kiln::ReferenceRemap& remap) {
    for (auto& canvas : m_canvases) remap(canvas);
    for (auto& canvas : m_rootCanvases) remap(canvas);
    for (auto& listener : m_listeners) remap(listener);
}

void QuarnScreenBase::Awake() {
    RefreshListenerFlag();
    m_animManager = GetComponent<QuarnAnimatedUI>();
    m_canvasGroup = GetComponent<kiln::CanvasGroup>();
    if (QuarnAnimatedUI* anim = m_animManager.Get()) {
        if (kiln::Animator* animator = anim->GetAnimator()) {
            // For the other types the animator keeps the controller the template gave it.
            const ScreenAnimationNames type = m_animationType.Value();
            if (type == ScreenAnimationNames::None) animator->SetRuntimeAnimatorController(nullptr);
            if (type == ScreenAnimationNames::Custom) animator->SetRuntimeAnimatorController(m_customController);
            animator->SetEnabled(false);
        }
        // Animator and wrapper both start asleep; the first trigger wakes them, so an idle screen
        // costs no animation work.
        anim->SetEnabled(false);
    }
    // One empty list rebuilds both. With two canvases listed but no root, filling without the
    // clear would put those two in m_canvases twice.
    if (m_canvases.empty() || m_rootCanvases.empty()) {
        m_canvases.clear();
        m_rootCanvases.clear();
        for (kiln::Canvas* canvas : GetGameObject().GetComponentsInChildren<kiln::Canvas>(true)) {
            m_canvases.emplace_back(canvas);
            if (canvas->IsRootCanvas()) m_rootCanvases.emplace_back(canvas);
        }
    }
    m_rectMasks.clear();
    for (kiln::RectMask2D* mask : GetGameObject().GetComponentsInChildren<kiln::RectMask2D>()) {
        // Masks that are disabled now stay out of the list, so EnableMasks(true) never turns on
        // one the template had switched off.
        if (mask->IsEnabled()) m_rectMasks.emplace_back(mask);
    }
    m_particles.clear();
    for (kiln::ParticleSystem* particles : GetGameObject().GetComponentsInChildren<kiln::ParticleSystem>(true)) {
        m_particles.emplace_back(particles);
    }
}

// An object nobody has opened or closed yet still has m_isOpen true and m_hasCalledOpen false, and
// opens itself here. Once Open has run, or Close has cleared m_isOpen, this does nothing. The
// content is refreshed before the hooks run, the order listeners see on this path.
void QuarnScreenBase::Start() {
    if (m_isOpen && !m_hasCalledOpen) {
        RefreshContent({});
        OpenImmediate(true);
    }
}

void QuarnScreenBase::OnDestroy() { ClearEventSubscriptions(); }

// Logs an exception object without throwing it, so the calling loops carry on with the remaining
// canvases.
void QuarnScreenBase::LogNullCanvas(std::string_view what) const {
    QZLogUtil::LogException(base::NullReferenceException(std::string(what) + GetName()));
}

void QuarnScreenBase::SetupCanvases() {
    // A popup is drawn by the popup camera unless m_forceMainCamera puts it on the main one.
    const bool popupCamera = m_isPopup && !m_forceMainCamera;
    if (m_isPopup ? !UICameraControllerPopups::HasInstance() : !UICameraController::HasInstance()) return;
    kiln::Camera* camera = popupCamera ? UICameraControllerPopups::Camera() : UICameraController::Camera();
    for (const auto& reference : m_rootCanvases) {
        kiln::Canvas* canvas = reference.Get();
        if (canvas == nullptr) {
            LogNullCanvas("canvas element was null for object ");
            continue;
        }
        canvas->SetRenderMode(kiln::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(camera);
    }
}

void QuarnScreenBase::SetBlocksRaycasts(bool blocks) {
    if (kiln::CanvasGroup* group = m_canvasGroup.Get()) group->SetBlocksRaycasts(blocks);
}

// On an object that is already open only the last step runs, which brings a flickering screen or
// an overlay to the front again without a second transition.
void QuarnScreenBase::Open() {
    // m_isOpen is true from construction, so it can't tell a fresh object from an opened one;
    // m_hasCalledOpen lets the first Open through. It is never cleared, so after that m_isOpen
    // decides alone.
    if (!m_isOpen || !m_hasCalledOpen) {
        m_hasCalledOpen = true;
        m_isOpen = true;
        SetBlocksRaycasts(true);
        if (!m_isPopup && !m_isOverlay) Bus().RouteEvent(QuarnUIEventCode::ScreenOpened, EventParameter(this));
        OnWillTransitionIn();
        if (QuarnAnimatedUI* anim = m_animManager.Get()) {
            // Reopening during a close would otherwise leave the out trigger pending beside the
            // new one. SetTrigger also replaces the stored callback, so the interrupted close can
            // no longer run OnHasTransitionedOut and switch off the reopened canvases.
            anim->ResetTrigger(k_transitionOut);
            anim->SetTrigger(k_transitionIn, [this] { OnHasTransitionedIn(); });
        }
        EnableCanvas(true);
        RefreshOverlays(false);
    }
    // Off and on in one step: the canvases come to the front of their sorting orders (an
    // overlay over the screen just opened) and the components below hear both changes.
    if (m_flickerCanvases || m_isOverlay) kiln::Canvas::Reenable(m_canvases, this);
}

void QuarnScreenBase::OpenImmediate(bool transitionCallbacks) {
    // Skipped when Start calls with callbacks on an object that is open from creation: nothing has
    // been hidden yet.
    if (!m_isOpen || !transitionCallbacks) {
        m_isOpen = true;
        // No animation runs on this path, so the alpha an earlier transition left behind has to be
        // overwritten directly.
        if (kiln::CanvasGroup* group = m_canvasGroup.Get()) group->SetAlpha(1.0f);
        EnableCanvas(true);
    }
    // A popup or overlay opened without callbacks keeps m_hasCalledOpen false, so its Start still
    // refreshes it and runs the hooks. A plain screen is marked as opened here, and its Start then
    // does nothing.
    if (!m_isPopup && !m_isOverlay) {
        m_hasCalledOpen = true;
        Bus().RouteEvent(QuarnUIEventCode::ScreenOpened, EventParameter(this));
    }
    RefreshOverlays(true);
    if (transitionCallbacks) {
        m_hasCalledOpen = true;
        OnWillTransitionIn();
        OnHasTransitionedIn();
    }
}

void QuarnScreenBase::Close() {
    if (!m_isOpen) return;
    // Cleared before the hooks run, so a hook or listener that calls Close again returns at the
    // check above.
    m_isOpen = false;
    OnWillTransitionOut();
    // Input normally stops as the way out begins. With m_blockRaycastsUntilTransitionedOut the
    // object goes on catching touches during the animation, and OnHasTransitionedOut lets go of
    // them.
    if (!m_blockRaycastsUntilTransitionedOut) SetBlocksRaycasts(false);
    if (QuarnAnimatedUI* anim = m_animManager.Get()) {
        anim->ResetTrigger(k_transitionIn);
        // The rest of the close hangs on this callback: canvases, component and masks are switched
        // off when the animator falls asleep, not here.
        anim->SetTrigger(k_transitionOut, [this] { OnHasTransitionedOut(); });
    }
}

void QuarnScreenBase::CloseImmediate(bool transitionCallbacks) {
    // Hides the object before the normal close. Close still sets the out trigger, so the
    // transitioned-out hook follows through the animator's callback. On an object already closed
    // only the hiding has an effect.
    EnableCanvas(false);
    Close();
}

void QuarnScreenBase::EnableCanvas(bool state) {
    for (const auto& reference : m_canvases) {
        if (kiln::Canvas* canvas = reference.Get()) canvas->SetEnabled(state);
    }
    SetEnabled(state);
}

void QuarnScreenBase::EnableMasks(bool state) {
    for (const auto& reference : m_rectMasks) {
        if (kiln::RectMask2D* mask = reference.Get()) mask->SetEnabled(state);
    }
}

// Tells each listener in list order and skips null references. The cached flag spares the vector
// copy when there are no listeners, so whatever changes m_listeners must refresh the flag.
template <typename F>
void QuarnScreenBase::ForEachListener(F&& call) {
    if (!m_hasListeners) return;
    // A copy: a listener may register or deregister while it is told.
    const std::vector<kiln::Ref<ScreenTransitionListener>> listeners = m_listeners;
    // A listener removed during this pass is still told in it; one added is first told in the next
    // pass.
    for (const auto& reference : listeners) {
        if (ScreenTransitionListener* listener = reference.Get()) call(*listener);
    }
}

void QuarnScreenBase::OnWillTransitionIn() {
    // Listeners go first: by default they enable themselves here, so they are already running when
    // the bus event reaches its subscribers.
    ForEachListener([](ScreenTransitionListener& l) { l.OnWillTransitionIn(); });
    EnableMasks(true);
    Bus().RouteEvent(QuarnUIEventCode::OnWillTransitionIn, EventParameter(this));
}

void QuarnScreenBase::OnHasTransitionedIn() {
    ForEachListener([](ScreenTransitionListener& l) { l.OnHasTransitionedIn(); });
    Bus().RouteEvent(QuarnUIEventCode::OnHasTransitionedIn);
}

void QuarnScreenBase::OnWillTransitionOut() {
    ForEachListener([](ScreenTransitionListener& l) { l.OnWillTransitionOut(); });
    // Subscriptions end as the way out starts, so a closing screen no longer reacts to the bus
    // while it animates. An override that skips this base call keeps them until the object is
    // destroyed.
    ClearEventSubscriptions();
}

void QuarnScreenBase::OnHasTransitionedOut() {
    // Needed for objects that kept blocking during the animation; for the others Close has already
    // done it.
    SetBlocksRaycasts(false);
    EnableCanvas(false);
    if (QuarnAnimatedUI* anim = m_animManager.Get()) anim->SleepAnimator();
    ForEachListener([](ScreenTransitionListener& l) { l.OnHasTransitionedOut(); });
    EnableMasks(false);
}

void QuarnScreenBase::RefreshContent(const EventParameter& payload) {
    // m_listeners is public designer data and can be filled without Register, so the flag is
    // worked out again before it is used.
    RefreshListenerFlag();
    ForEachListener([&](ScreenTransitionListener& l) { l.RefreshContent(payload); });
}

void QuarnScreenBase::Register(ScreenTransitionListener& listener) {
    // A listener already listed by the designer registers again in its own Start; without this
    // check it would hear each hook twice.
    const bool present = std::any_of(m_listeners.begin(), m_listeners.end(),
                                     [&](const auto& entry) { return entry.Get() == &listener; });
    if (!present) m_listeners.emplace_back(&listener);
    RefreshListenerFlag();
}

void QuarnScreenBase::Deregister(ScreenTransitionListener& listener) {
    std::erase_if(m_listeners, [&](const auto& entry) { return entry.Get() == &listener; });
    RefreshListenerFlag();
}

void QuarnScreenBase::Confirm(kiln::GameObject* source) {
    if (m_isPopup) Close();
}

void QuarnScreenBase::Cancel(kiln::GameObject* source) {
    if (m_isPopup) Close();
}

void QuarnScreenBase::GoToScreen(ScreenNames target, const EventParameter& payload) {
    // The last argument is true for a forward move; the back press passes false. The request is
    // routed before this object closes.
    Bus().RouteEvent(QuarnUIEventCode::GoToScreen, EventParameter(EventPayloadGoToScreen(target, payload, true)));
    if (!m_isOverlay) Close();
}

void QuarnScreenBase::GoToScreen(ScreenNames target, kiln::GameObject* source) {
    GoToScreen(target, CreateScreenPayload(target, source));
}

void QuarnScreenBase::OpenPopup(PopupNames target, const EventParameter& payload) {
    Bus().RouteEvent(QuarnUIEventCode::OpenPopup, EventParameter(EventParameterArray{EventParameter(target), payload}));
}

// Typed data skips the bus and goes straight to the manager. The overload taking a source object
// builds an EventParameter and so ends in the bus route.
void QuarnScreenBase::OpenPopup(PopupNames target, std::shared_ptr<QuarnPopupData> data) {
    QuarnScreenManager::OpenPopup(target, std::move(data));
}

void QuarnScreenBase::OpenPopup(PopupNames target, kiln::GameObject* source) {
    OpenPopup(target, CreatePopupPayload(target, source));
}

void QuarnScreenBase::OpenOverlay(OverlayNames target, bool immediate) {
    // The payload is positional: name, overlay payload, immediate flag. RefreshOverlays sends the
    // same order.
    Bus().RouteEvent(QuarnUIEventCode::OpenOverlay,
                     EventParameter(EventParameterArray{EventParameter(target), CreateOverlayPayload(target, nullptr),
                                                        EventParameter(immediate)}));
}

void QuarnScreenBase::SetOverlaysOverride(std::vector<OverlayNames> names) { m_overlaysOverride = std::move(names); }

// Builds the list of overlays a plain screen wants, opens them, then has the others closed. For
// example, with optional A Active and B DisabledOneShot and regular overlays B and C, A is opened,
// B is excluded and C is added, giving A, C. B's state is now None, so the next refresh gives A,
// B, C.
void QuarnScreenBase::RefreshOverlays(bool immediate) {
    // An empty override doesn't start a refresh by itself. When m_setOverlays is on it still
    // replaces m_overlays, so only the optional overlays open.
    const bool hasOverride = m_overlaysOverride && !m_overlaysOverride->empty();
    if (!m_isPopup && !m_isOverlay && (m_setOverlays || hasOverride)) {
        std::vector<OverlayNames> open;
        std::vector<OverlayNames> excluded;
        for (OptionalOverlayNamesClass& optional : m_optionalOverlays) {
            const OverlayNames name = optional.Value();
            if (name == OverlayNames::None) continue;
            switch (optional.State()) {
                case OptionalOverlayState::Active: open.push_back(name); break;
                case OptionalOverlayState::Disabled: excluded.push_back(name); break;
                case OptionalOverlayState::ActiveOneShot:
                    open.push_back(name);
                    // One-shot states are spent by the refresh that reads them; optional is a
                    // reference, so the change stays in m_optionalOverlays.
                    optional.SetState(OptionalOverlayState::None);
                    break;
                case OptionalOverlayState::DisabledOneShot:
                    excluded.push_back(name);
                    optional.SetState(OptionalOverlayState::None);
                    break;
                case OptionalOverlayState::None: break;
            }
        }
        auto addUnlessExcluded = [&](OverlayNames name) {
            if (name != OverlayNames::None && std::find(excluded.begin(), excluded.end(), name) == excluded.end()) {
                open.push_back(name);
            }
        };
        if (m_overlaysOverride) {
            for (OverlayNames name : *m_overlaysOverride) addUnlessExcluded(name);
            // Used up here, so the next refresh goes back to m_overlays.
            m_overlaysOverride.reset();
        } else {
            for (OverlayNamesClass& entry : m_overlays) addUnlessExcluded(entry.Value());
        }
        // With nothing to open, one None request still goes out and the closing event carries a
        // list holding just None.
        if (open.empty()) open.push_back(OverlayNames::None);
        for (OverlayNames name : open) {
            Bus().RouteEvent(QuarnUIEventCode::OpenOverlay,
                             EventParameter(EventParameterArray{EventParameter(name),
                                                                CreateOverlayPayload(name, nullptr),
                                                                EventParameter(immediate)}));
        }
        // Sent after the open requests, with the whole list, so that overlays missing from it
        // count as unused.
        Bus().RouteEvent(QuarnUIEventCode::CloseUnusedOverlays, EventParameter(open));
    }
    // Runs for popups and overlays too, and when no overlay event was sent.
    OnOverlaysRefreshed();
}

ScreenNames QuarnScreenBase::Source() {
    if (m_source != ScreenNames::None) return m_source;
    if (!m_sourceObj) return m_backButtonFallback.Value();
    // Reached when a source object is set without a screen name: the fallback stands in only when
    // no origin is known at all.
    return ScreenNames::None;
}

void QuarnScreenBase::OnBackButton() {
    // A press during the closing animation is ignored as well, since Close clears m_isOpen at its
    // start.
    if (!m_isOpen) return;
    switch (m_backActionType.Value()) {
        case BackActionType::None: return;
        case BackActionType::Default:
            if (m_isPopup) {
                Close();
                return;
            }
            if (m_isOverlay) {
                m_ignoreRaycastBack = true;
                Bus().RouteEvent(QuarnUIEventCode::RaycastAndBack);
                return;
            }
            // For a plain screen the default is to go back to the previous one.
            [[fallthrough]];
        case BackActionType::PreviousScreen:
            // Without a recorded origin the press does nothing and the screen stays open.
            if (m_source == ScreenNames::None && !m_sourceObj) return;
            Close();
            Bus().RouteEvent(QuarnUIEventCode::Back, CreateScreenPayload(m_source, nullptr));
            return;
        case BackActionType::Close: Close(); return;
        case BackActionType::GoToScreen: {
            const ScreenNames target = m_backButtonScreen.Value();
            if (target == ScreenNames::None) return;
            // Built before Close, so an overridden CreateScreenPayload reads the screen's state
            // before the transition-out hooks can change it.
            EventPayloadGoToScreen request(target, CreateScreenPayload(target, nullptr), false);
            if (!m_isOverlay) Close();
            Bus().RouteEvent(QuarnUIEventCode::GoToScreen, EventParameter(std::move(request)));
            return;
        }
        case BackActionType::OpenPopup: {
            const PopupNames popup = m_backButtonPopup.Value();
            // With a popup named, the screen stays open and only the request goes out.
            if (popup == PopupNames::None) return;
            Bus().RouteEvent(QuarnUIEventCode::OpenPopup,
                             EventParameter(EventParameterArray{EventParameter(popup),
                                                                CreatePopupPayload(popup, nullptr)}));
            return;
        }
        case BackActionType::RaycastSendBack:
            // Set before routing, so a handler that asks IgnoreRaycastBack already gets true for
            // this object. It stays set until SetIgnoreRaycastBack clears it.
            m_ignoreRaycastBack = true;
            Bus().RouteEvent(QuarnUIEventCode::RaycastAndBack);
            return;
    }
}

int QuarnScreenBase::GetLowestSortingOrder() const {
    int lowest = INT_MAX;
    for (const auto& reference : m_rootCanvases) {
        if (const kiln::Canvas* canvas = reference.Get()) lowest = std::min(lowest, canvas->GetSortingOrder());
    }
    // INT_MAX means no canvas was found. The caller gets 0 then, which looks the same as a real
    // order of 0.
    return lowest == INT_MAX ? 0 : lowest;
}

int QuarnScreenBase::GetHighestSortingOrder() const {
    int highest = INT_MIN;
    for (const auto& reference : m_rootCanvases) {
        if (const kiln::Canvas* canvas = reference.Get()) {
            highest = std::max(highest, canvas->GetSortingOrder());
        } else {
            LogNullCanvas("canvas element was null for object ");
        }
    }
    return highest == INT_MIN ? 0 : highest;
}

// Shifts everything by one amount. Root canvases at 10 and 12 placed over 100 give a shift of 90
// and land on 100 and 102; particles at 11 move to 101 and stay between them.
void QuarnScreenBase::SetSortingOver(int sortingOrder) {
    int lowest = INT_MAX;
    for (const auto& reference : m_rootCanvases) {
        if (const kiln::Canvas* canvas = reference.Get()) {
            lowest = std::min(lowest, canvas->GetSortingOrder());
        } else {
            LogNullCanvas("canvas element was null for object ");
        }
    }
    // Tests the sentinel itself because GetLowestSortingOrder would report 0 here and cause a
    // false shift. Without a root canvas the particles are left alone too.
    if (lowest == INT_MAX) return;
    const int shift = sortingOrder - lowest;
    for (const auto& reference : m_rootCanvases) {
        if (kiln::Canvas* canvas = reference.Get()) canvas->SetSortingOrder(canvas->GetSortingOrder() + shift);
    }
    for (const auto& reference : m_particles) {
        if (kiln::ParticleSystem* particles = reference.Get()) {
            particles->SetSortingOrder(particles->GetSortingOrder() + shift);
        }
    }
}

// Each overload keeps its subscription in m_eventSubscriptions, which is how
// ClearEventSubscriptions finds it; a handler added to the bus directly would outlive the close.
void QuarnScreenBase::SubscribeToEvent(EventRouter::Handler0 handler, EventValue key) {
    SubscribeInto(m_eventSubscriptions, Bus(), handler, key);
}

void QuarnScreenBase::SubscribeToEvent(EventRouter::Handler1 handler, EventValue key) {
    SubscribeInto(m_eventSubscriptions, Bus(), handler, key);
}

void QuarnScreenBase::SubscribeToEvent(EventRouter::Handler2 handler, EventValue key) {
    SubscribeInto(m_eventSubscriptions, Bus(), handler, key);
}

void QuarnScreenBase::SubscribeToEvent(EventRouter::HandlerString2 handler, const std::string& key) {
    SubscribeInto(m_eventSubscriptions, Bus(), handler, key);
}

// Called when closing starts and again on destruction, which covers an object destroyed while
// open. A second call finds an empty list.
void QuarnScreenBase::ClearEventSubscriptions() {
    for (RouterSubscription& subscription : m_eventSubscriptions) subscription.Dispose();
    m_eventSubscriptions.clear();
}

// ScreenTransitionListener ------------------------------------------------------------------

void ScreenTransitionListener::Start() {
    // A parent that is already set, by the designer or through the remapped copy, is kept; the
    // search runs only when there is none.
    m_hasParentScreen = static_cast<bool>(m_parentScreen);
    if (!m_hasParentScreen) FindParentScreen();
    RegisterWithParent();
}

void ScreenTransitionListener::OnDestroy() { DeregisterFromParent(); }

void ScreenTransitionListener::OnTransformParentChanged() {
    // If the nearest screen is unchanged, the registration stands and the next call returns early.
    // A move before Start registers here, and Start then adds nothing.
    FindParentScreen();
    RegisterWithParent();
}

void ScreenTransitionListener::FindParentScreen() {
    QuarnScreenBase* found = GetComponentInParent<QuarnScreenBase>(true);
    QuarnScreenBase* held = m_parentScreen.Get();
    // Must come before m_parentScreen is overwritten, because DeregisterFromParent takes the old
    // screen from that field.
    if (held != nullptr && held != found) DeregisterFromParent();
    m_parentScreen = found;
    m_hasParentScreen = found != nullptr;
}

void ScreenTransitionListener::RegisterWithParent() {
    QuarnScreenBase* parent = m_parentScreen.Get();
    if (parent == nullptr || m_isRegistered) return;
    parent->Register(*this);
    m_isRegistered = true;
}

void ScreenTransitionListener::DeregisterFromParent() {
    if (QuarnScreenBase* parent = m_parentScreen.Get(); parent != nullptr && m_isRegistered) parent->Deregister(*this);
    m_isRegistered = false;
}

// ScreenEventCollector ----------------------------------------------------------------------

namespace {

template <typename I>
I* AnotherComponent(const kiln::Component& self) {
    for (I* candidate : self.GetComponents<I>()) {
        // The collector implements both interfaces itself, so it turns up in this search; picking
        // it would make each forwarded call recurse without end. The first other match wins.
        if (dynamic_cast<const kiln::Component*>(candidate) != &self) return candidate;
    }
    return nullptr;
}

}  // namespace

// Looks the targets up once, so a component added to the object later gets no events. The two may
// be different components, and either may be absent, in which case its calls do nothing.
void ScreenEventCollector::Awake() {
    m_screenListener = AnotherComponent<IScreenEventListener>(*this);
    m_rapidListener = AnotherComponent<IRapidActionListener>(*this);
    m_hasScreen = m_screenListener != nullptr;
    m_hasRapid = m_rapidListener != nullptr;
}

void ScreenEventCollector::Open() {
    if (m_hasScreen) m_screenListener->Open();
}
void ScreenEventCollector::Close() {
    if (m_hasScreen) m_screenListener->Close();
}
void ScreenEventCollector::OnBackButton() {
    if (m_hasScreen) m_screenListener->OnBackButton();
}
void ScreenEventCollector::Confirm(kiln::GameObject*) {
    // Confirm, Cancel, Prev and Next hand on null in place of the source, while the calls that
    // name a target or an index pass the source through.
    if (m_hasScreen) m_screenListener->Confirm(nullptr);
}
void ScreenEventCollector::Cancel(kiln::GameObject*) {
    if (m_hasScreen) m_screenListener->Cancel(nullptr);
}
void ScreenEventCollector::Prev(kiln::GameObject*) {
    if (m_hasScreen) m_screenListener->Prev(nullptr);
}
void ScreenEventCollector::Next(kiln::GameObject*) {
    if (m_hasScreen) m_screenListener->Next(nullptr);
}
void ScreenEventCollector::GoToScreen(ScreenNames target, kiln::GameObject* source) {
    if (m_hasScreen) m_screenListener->GoToScreen(target, source);
}
void ScreenEventCollector::OpenPopup(PopupNames target, kiln::GameObject* source) {
    if (m_hasScreen) m_screenListener->OpenPopup(target, source);
}
void ScreenEventCollector::Select(int index, kiln::GameObject* source) {
    if (m_hasScreen) m_screenListener->Select(index, source);
}
void ScreenEventCollector::Deselect(int index, kiln::GameObject* source) {
    if (m_hasScreen) m_screenListener->Deselect(index, source);
}
bool ScreenEventCollector::RapidActionStart(RapidActionType action, const std::string& custom,
                                            kiln::GameObject* source) {
    // Without a rapid listener the answer is true, the same as the default in QuarnScreenBase.
    return m_hasRapid ? m_rapidListener->RapidActionStart(action, custom, source) : true;
}
void ScreenEventCollector::RapidActionEnd(RapidActionType action, const std::string& custom,
                                          kiln::GameObject* source) {
    if (m_hasRapid) m_rapidListener->RapidActionEnd(action, custom, source);
}
void ScreenEventCollector::RapidAction(RapidActionType action, const std::string& custom, kiln::GameObject* source) {
    if (m_hasRapid) m_rapidListener->RapidAction(action, custom, source);
}
void ScreenEventCollector::RapidActionPressure(RapidActionType action, float pressure, const std::string& custom,
                                               kiln::GameObject* source) {
    if (m_hasRapid) m_rapidListener->RapidActionPressure(action, pressure, custom, source);
}

}  // namespace pitlune

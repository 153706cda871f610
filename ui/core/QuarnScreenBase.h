#pragma once
// The scene component at the root of every screen, popup and overlay template. It owns the
// object's canvases and their sorting, its transition ("TransitionIn" / "TransitionOut" on its
// QuarnAnimatedUI), its back-press behaviour, the overlays a screen brings with it, the
// transition listeners below it and the event-bus subscriptions it makes while open.
//
// The screen manager instantiates these objects, says whether each is a popup or an overlay
// and which name it has, and calls open, close, refresh and sorting; features derive their
// screens from it. QuarnScreenBaseOf<T> adds a typed payload.
//
// States: closed -> opening (Open: triggers set, waiting for the transition-in callback) ->
// open -> closing (Close) -> closed (canvases and component disabled, animator asleep).
// OpenImmediate goes straight to open without animation. An object starts open: one placed in
// a scene (or an overlay the manager opened immediately on load) refreshes and opens itself,
// with its transition hooks, before its first frame.
//
// Designer data (set by the template builders): the m_ fields in the first block below.
// Every template carries a QuarnAnimatedUI and a canvas group on its root; closing relies on
// both.

#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/ScreenInterfaces.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/core/UIEnumClasses.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class AnimatorController;
class Canvas;
class CanvasGroup;
class ParticleSystem;
class RectMask2D;
}  // namespace kiln

namespace pitlune {

class QuarnAnimatedUI;
class ScreenTransitionListener;

class QuarnScreenBase : public kiln::Component,
                        public IScreenEventListener,
                        public IRapidActionListener,
                        public IScreenTransitionListener,
                        public ICloneAndDeprecate {
public:
    static constexpr std::string_view k_transitionIn = "TransitionIn";
    static constexpr std::string_view k_transitionOut = "TransitionOut";

    QuarnScreenBase() = default;
    // A copy (Instantiate) keeps the designer data; its run-time state starts fresh.
    QuarnScreenBase(const QuarnScreenBase& other);
    ~QuarnScreenBase() override;

    // Engine hooks: creation, before the first frame, destruction.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    bool WasJustAdded() const override { return m_justAdded; }
    void SetWasJustAdded(bool value) override { m_justAdded = value; }

    virtual void SetupCanvases();
    virtual void OpenImmediate(bool transitionCallbacks);
    virtual void CloseImmediate(bool transitionCallbacks);

    // IScreenEventListener.
    void Open() override;
    void Close() override;
    void OnBackButton() override;
    void Confirm(kiln::GameObject* source) override;
    void Cancel(kiln::GameObject* source) override;
    void Prev(kiln::GameObject* source) override {}
    void Next(kiln::GameObject* source) override {}
    void GoToScreen(ScreenNames target, kiln::GameObject* source) override;
    virtual void OpenPopup(PopupNames target, const EventParameter& payload);
    virtual void OpenPopup(PopupNames target, std::shared_ptr<QuarnPopupData> data);
    void OpenPopup(PopupNames target, kiln::GameObject* source) override;
    void Select(int index, kiln::GameObject* source) override {}
    void Deselect(int index, kiln::GameObject* source) override {}

    // IRapidActionListener.
    bool RapidActionStart(RapidActionType action, const std::string& custom, kiln::GameObject* source) override {
        return true;
    }
    void RapidActionEnd(RapidActionType action, const std::string& custom, kiln::GameObject* source) override {}
    void RapidAction(RapidActionType action, const std::string& custom, kiln::GameObject* source) override {}
    void RapidActionPressure(RapidActionType action, float pressure, const std::string& custom,
                             kiln::GameObject* source) override {}

    // IScreenTransitionListener.
    void RefreshContent(const EventParameter& payload) override;
    void OnWillTransitionIn() override;
    void OnHasTransitionedIn() override;
    void OnWillTransitionOut() override;
    void OnHasTransitionedOut() override;

    virtual EventParameter CreateScreenPayload(ScreenNames target, kiln::GameObject* source) { return {}; }
    virtual EventParameter CreatePopupPayload(PopupNames target, kiln::GameObject* source) { return {}; }
    // An overlay receives the name of the screen that opened it.
    virtual EventParameter CreateOverlayPayload(OverlayNames target, kiln::GameObject* source) {
        return EventParameter(m_screenName);
    }
    virtual void Register(ScreenTransitionListener& listener);
    virtual void Deregister(ScreenTransitionListener& listener);
    virtual void OnOverlaysRefreshed() {}
    virtual void RefreshLocalisation() {}

    // Routes GoToScreen forward with the payload, then closes this object unless it is an overlay.
    void GoToScreen(ScreenNames target, const EventParameter& payload);
    void OpenOverlay(OverlayNames target, bool immediate);
    // A one-time replacement of the overlay list for the next overlay refresh.
    void SetOverlaysOverride(std::vector<OverlayNames> names);

    // Sorting over the root canvases: the lowest lands on the order, the spacing is kept.
    void SetSortingOver(int sortingOrder);
    int GetHighestSortingOrder() const;
    int GetLowestSortingOrder() const;
    // Enables or disables every canvas, then this component.
    void EnableCanvas(bool state);

    // Event subscriptions that live from the opening (features subscribe in their
    // OnWillTransitionIn) until the object starts to close or is destroyed.
    void SubscribeToEvent(EventRouter::Handler0 handler, EventValue key);
    void SubscribeToEvent(EventRouter::Handler1 handler, EventValue key);
    void SubscribeToEvent(EventRouter::Handler2 handler, EventValue key);
    void SubscribeToEvent(EventRouter::HandlerString2 handler, const std::string& key);
    void ClearEventSubscriptions();

    // Whether the last refresh brought a payload this screen does not read (a record of another
    // type than its own): the crawler's check of a popup opened with the wrong data.
    virtual bool PayloadUnread() const { return false; }

    // Properties.
    bool IsOpen() const { return m_isOpen; }
    bool HasCalledOpen() const { return m_hasCalledOpen; }
    bool IsPopup() const { return m_isPopup; }
    void SetIsPopup(bool value) { m_isPopup = value; }
    bool IsOverlay() const { return m_isOverlay; }
    void SetIsOverlay(bool value) { m_isOverlay = value; }
    ScreenNames ScreenName() const { return m_screenName; }
    void SetScreenName(ScreenNames name) { m_screenName = name; }
    PopupNames PopupName() const { return m_popupName; }
    void SetPopupName(PopupNames name) { m_popupName = name; }
    // The recorded source; else, without a source object, the fallback; else None.
    ScreenNames Source();
    void SetSource(ScreenNames source) { m_source = source; }
    ScreenNames RecordedSource() const { return m_source; }
    QuarnScreenBase* SourceObj() const { return m_sourceObj.Get(); }
    void SetSourceObj(QuarnScreenBase* source) { m_sourceObj = source; }
    bool IgnoreRaycastBack() const { return m_ignoreRaycastBack || m_isOverlay; }
    void SetIgnoreRaycastBack(bool value) { m_ignoreRaycastBack = value; }
    bool HasCollided() const { return m_hasCollided; }
    void SetHasCollided(bool value) { m_hasCollided = value; }
    int DefaultSorting() const { return m_defaultSorting; }
    void SetDefaultSorting(int value) { m_defaultSorting = value; }
    bool DisableGameRendering() const { return m_disableGameRendering; }
    bool DisableCameraTouch() const { return m_disableCameraTouch; }
    BackActionType BackAction() { return m_backActionType.Value(); }
    void SetBackAction(BackActionType type) { m_backActionType.SetValue(type); }
    ScreenNames BackButtonScreen() { return m_backButtonScreen.Value(); }
    void SetBackButtonScreen(ScreenNames name) { m_backButtonScreen.SetValue(name); }
    PopupNames BackButtonPopup() { return m_backButtonPopup.Value(); }
    void SetBackButtonPopup(PopupNames name) { m_backButtonPopup.SetValue(name); }
    ScreenAnimationNames AnimationType() { return m_animationType.Value(); }
    void SetAnimationType(ScreenAnimationNames type) { m_animationType.SetValue(type); }
    const std::vector<kiln::Ref<kiln::Canvas>>& Canvases() const { return m_canvases; }
    const std::vector<kiln::Ref<kiln::Canvas>>& RootCanvases() const { return m_rootCanvases; }
    QuarnAnimatedUI* AnimManager() const { return m_animManager.Get(); }
    std::size_t SubscriptionCount() const { return m_eventSubscriptions.size(); }

    // Designer data.
    std::vector<kiln::Ref<kiln::Canvas>> m_canvases;
    std::vector<kiln::Ref<kiln::Canvas>> m_rootCanvases;
    ScreenAnimationNamesClass m_animationType{ScreenAnimationNames::Default};
    std::shared_ptr<kiln::AnimatorController> m_customController;
    BackActionTypeClass m_backActionType{BackActionType::Default};
    ScreenNamesClass m_backButtonScreen{ScreenNames::None};
    PopupNamesClass m_backButtonPopup;
    ScreenNamesClass m_backButtonFallback{ScreenNames::None};
    bool m_flickerCanvases = false;
    bool m_setOverlays = false;
    std::vector<OverlayNamesClass> m_overlays;
    std::vector<OptionalOverlayNamesClass> m_optionalOverlays;
    std::vector<kiln::Ref<ScreenTransitionListener>> m_listeners;
    bool m_disableGameRendering = false;
    bool m_disableCameraTouch = false;
    bool m_forceMainCamera = false;
    bool m_blockRaycastsUntilTransitionedOut = false;

protected:
    void RefreshOverlays(bool immediate);
    void LogNullCanvas(std::string_view what) const;

private:
    void RefreshListenerFlag() { m_hasListeners = !m_listeners.empty(); }
    template <typename F>
    void ForEachListener(F&& call);
    void EnableMasks(bool state);
    void SetBlocksRaycasts(bool blocks);

    kiln::Ref<QuarnAnimatedUI> m_animManager;
    bool m_isOpen = true;
    bool m_isPopup = false;
    bool m_isOverlay = false;
    bool m_hasCalledOpen = false;
    ScreenNames m_screenName = ScreenNames::None;
    ScreenNames m_source = ScreenNames::None;
    kiln::Ref<QuarnScreenBase> m_sourceObj;
    kiln::Ref<kiln::CanvasGroup> m_canvasGroup;
    bool m_ignoreRaycastBack = false;
    bool m_hasListeners = false;
    std::vector<kiln::Ref<kiln::RectMask2D>> m_rectMasks;
    std::vector<kiln::Ref<kiln::ParticleSystem>> m_particles;
    std::optional<std::vector<OverlayNames>> m_overlaysOverride;
    std::vector<RouterSubscription> m_eventSubscriptions;
    PopupNames m_popupName = PopupNames::None;
    bool m_hasCollided = false;
    int m_defaultSorting = 0;
    bool m_justAdded = true;
};

// A screen with a typed payload: a refresh keeps the payload as its data when it is a T and
// clears the data otherwise, then calls OnDataReceived when data is held.
template <typename T>
    requires std::is_base_of_v<QuarnScreenData, T>
class QuarnScreenBaseOf : public QuarnScreenBase {
public:
    void RefreshContent(const EventParameter& payload) override {
        QuarnScreenBase::RefreshContent(payload);
        m_data = PayloadRecord<T>(payload);
        m_payloadUnread = payload.has_value() && m_data == nullptr;
        if (m_data) OnDataReceived(m_data);
    }
    virtual void OnDataReceived(const std::shared_ptr<T>& data) {}
    bool PayloadUnread() const override { return m_payloadUnread; }

    bool HasData() const { return m_data != nullptr; }
    const std::shared_ptr<T>& Data() const { return m_data; }

protected:
    std::shared_ptr<T> m_data;
    bool m_payloadUnread = false;
};

// A component that hears its screen's transitions: it registers with the nearest screen on
// its object or above it before its first frame and again when its parent changes.
class ScreenTransitionListener : public kiln::Component, public IScreenTransitionListener, public ICloneAndDeprecate {
public:
    ScreenTransitionListener() = default;
    ScreenTransitionListener(const ScreenTransitionListener& other)
        : kiln::Component(other), m_parentScreen(other.m_parentScreen) {}

    bool WasJustAdded() const override { return m_justAdded; }
    void SetWasJustAdded(bool value) override { m_justAdded = value; }

    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override { remap(m_parentScreen); }
    // The engine's parent-changed hook calls this; so may anyone who moves the listener.
    void OnTransformParentChanged() override;

    void RefreshContent(const EventParameter& payload) override {}
    void OnWillTransitionIn() override { SetEnabled(true); }
    void OnHasTransitionedIn() override {}
    void OnWillTransitionOut() override {}
    void OnHasTransitionedOut() override { SetEnabled(false); }

    QuarnScreenBase* ParentScreen() const { return m_parentScreen.Get(); }
    bool IsRegistered() const { return m_isRegistered; }

    kiln::Ref<QuarnScreenBase> m_parentScreen;

private:
    void FindParentScreen();
    void RegisterWithParent();
    void DeregisterFromParent();

    bool m_hasParentScreen = false;
    bool m_isRegistered = false;
    bool m_justAdded = true;
};

// Forwards the widget events of buttons on its object to another component there that
// listens for them.
class ScreenEventCollector : public kiln::Component, public IScreenEventListener, public IRapidActionListener {
public:
    void Awake() override;

    void Open() override;
    void Close() override;
    void OnBackButton() override;
    void Confirm(kiln::GameObject* source) override;
    void Cancel(kiln::GameObject* source) override;
    void Prev(kiln::GameObject* source) override;
    void Next(kiln::GameObject* source) override;
    void GoToScreen(ScreenNames target, kiln::GameObject* source) override;
    void OpenPopup(PopupNames target, kiln::GameObject* source) override;
    void Select(int index, kiln::GameObject* source) override;
    void Deselect(int index, kiln::GameObject* source) override;
    bool RapidActionStart(RapidActionType action, const std::string& custom, kiln::GameObject* source) override;
    void RapidActionEnd(RapidActionType action, const std::string& custom, kiln::GameObject* source) override;
    void RapidAction(RapidActionType action, const std::string& custom, kiln::GameObject* source) override;
    void RapidActionPressure(RapidActionType action, float pressure, const std::string& custom,
                             kiln::GameObject* source) override;

private:
    IScreenEventListener* m_screenListener = nullptr;
    IRapidActionListener* m_rapidListener = nullptr;
    bool m_hasScreen = false;
    bool m_hasRapid = false;
};

}  // namespace pitlune

#pragma once
// Finding a UI element on whatever screen shows it, without holding a reference to it. A UITag
// marks an element with one of the UITagNames members or a free custom text; a searcher (an
// ITagSearcher) routes QuarnUIEventCode::FindUITag on the global event router with the
// parameter array {searched text, searcher}, and every subscribed tag whose name matches
// (letter case and spaces ignored) answers by calling the searcher's OnFoundTarget with its own
// rectangle. The router delivers synchronously, so every answer has arrived when the routing
// call returns.
//
// AlignWithUITag is the searcher the UI provides: placed on an element whose parent covers the
// screen, it finds the tagged element and stretches its anchors over it, once or every frame.
// The first-run tutorial places its gesture hints with it (setting a custom tag at run time).
//
// Main thread only.

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/UIEnumClasses.h"

#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class Camera;
class Canvas;
class RectTransform;
}  // namespace kiln

namespace pitlune {

class ITagSearcher {
public:
    // target: the answering element's rectangle; tag: the searched text as routed; camera: the
    // answering canvas's render camera (may be none).
    virtual void OnFoundTarget(kiln::RectTransform* target, const std::string& tag, kiln::Camera* camera) = 0;

protected:
    ~ITagSearcher() = default;
};

// The parameter of a FindUITag search.
EventParameter MakeTagSearch(std::string searchedText, ITagSearcher* searcher);

class UITag : public kiln::Component {
public:
    UITag() = default;
    UITag(const UITag& other)
        : kiln::Component(other), m_tagName(other.m_tagName), m_setUpInAwake(other.m_setUpInAwake),
          m_setUpInStart(other.m_setUpInStart), m_customTag(other.m_customTag) {}

    void Awake() override;
    void Start() override;
    void OnDestroy() override { Unsubscribe(); }
    void OnCanvasHierarchyChanged() override;

    // Subscribes while the element is valid, unsubscribes otherwise.
    void Setup();
    // The element's own active flag.
    virtual bool IsValid() const;

    kiln::RectTransform* RectTransform();
    UITagNames Tag() { return m_tagName.Value(); }
    const std::string& CustomTag() const { return m_customTag; }
    void SetCustomTag(std::string tag) { m_customTag = std::move(tag); }
    bool IsSubscribed() const { return !m_eventSubscriptions.empty(); }

    // Designer data.
    UITagNamesClass m_tagName;
    bool m_setUpInAwake = true;
    bool m_setUpInStart = true;
    std::string m_customTag = "Custom1";

private:
    void Subscribe();
    void Unsubscribe();
    void OnFindTag(EventValue value, const EventParameter& parameter);

    kiln::Ref<kiln::RectTransform> m_rect;
    bool m_hasRect = false;
    bool m_state = false;
    kiln::Ref<kiln::Canvas> m_canvas;
    kiln::Ref<kiln::Camera> m_renderCamera;
    std::vector<RouterSubscription> m_eventSubscriptions;
};

// Anchors `own` over `target`'s corners in screen fractions (through `camera` when the target's
// canvas renders through one), pivot centred. Used by the tag aligner and the first run's input
// blocker, which both sit over an element found by its tag.
void AnchorOverTarget(kiln::RectTransform& own, const kiln::RectTransform& target, const kiln::Camera* camera,
                      float screenWidth, float screenHeight);

class AlignWithUITag : public kiln::Component, public ITagSearcher {
public:
    static constexpr int k_maxLoadingFrames = 100;

    AlignWithUITag() = default;
    AlignWithUITag(const AlignWithUITag& other)
        : kiln::Component(other), m_targetTagName(other.m_targetTagName), m_customTag(other.m_customTag),
          m_onFrameUpdate(other.m_onFrameUpdate) {}

    void Update() override;
    void OnCanvasHierarchyChanged() override;

    void OnFoundTarget(kiln::RectTransform* target, const std::string& tag, kiln::Camera* camera) override;
    // Searches for a custom tag at once.
    void SetCustomTag(std::string tag);
    // Forgets the tag text and the target; the element stays where it is.
    void ClearTag();
    UITagNames Tag() { return m_targetTagName.Value(); }
    kiln::RectTransform* Target() const { return m_hasTarget ? m_target.Get() : nullptr; }

    // Designer data.
    UITagNamesClass m_targetTagName;
    std::string m_customTag;
    bool m_onFrameUpdate = false;

private:
    static kiln::Task DeferredSetUp(AlignWithUITag& self);
    void SetUp();
    void Search();
    void MoveToTarget();
    // Whether a second answer replaces the held target (by the open state of their screens).
    bool TakesNewTarget(const kiln::RectTransform& held, const kiln::RectTransform& candidate) const;

    bool m_state = false;
    bool m_hasTarget = false;
    bool m_hasRect = false;
    kiln::Ref<kiln::RectTransform> m_rect;
    kiln::Ref<kiln::RectTransform> m_target;
    kiln::Coroutine m_pendingSetUp;
    kiln::Ref<kiln::Canvas> m_canvas;
    kiln::Ref<kiln::Camera> m_targetCamera;
};

}  // namespace pitlune

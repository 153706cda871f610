#pragma once
// The part of the first-run overlay that highlights one UI element and blocks touches around
// it. Images surround a rectangular cut-out; the blocker finds the element by routing a UI tag
// search (the element's UITag answers through ITagSearcher), moves the cut-out over it with a
// margin, fades the images in to darken the rest of the screen (or keeps them transparent) and
// lets them swallow touches outside the cut-out. A separate whole-screen object can block every
// touch. When several elements answer, one on an open screen wins over one on a closed screen
// or on none.
//
// Fades run on the engine's unscaled clock, so they go on while the practice race slows the
// game's time scale. KeepFadedIn (the first-run manager's "keep the blocker faded in" step
// setting) makes fades land at once and leaves the darkening up between two steps.
//
// Main thread only.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "foundation/utilities/CurveUtils.h"
#include "ui/core/UIEnumClasses.h"
#include "ui/extras/UITag.h"

#include <functional>
#include <string>
#include <vector>

namespace kiln {
class Camera;
class Canvas;
class GameObject;
class RectTransform;
}  // namespace kiln

namespace pitlune {

class QuarnImage;

class FTUEInputBlocker : public kiln::Component, public ITagSearcher {
public:
    static constexpr int k_maxLoadingFrames = 100;

    FTUEInputBlocker() = default;
    FTUEInputBlocker(const FTUEInputBlocker& other)
        : kiln::Component(other), m_targetTagName(other.m_targetTagName), m_customTag(other.m_customTag),
          m_onFrameUpdate(other.m_onFrameUpdate), m_color(other.m_color), m_padding(other.m_padding),
          m_inputBlockerPadding(other.m_inputBlockerPadding), m_fadeCurveType(other.m_fadeCurveType),
          m_fadeInDuration(other.m_fadeInDuration), m_fadeOutDuration(other.m_fadeOutDuration),
          m_images(other.m_images), m_wholeScreenBlocker(other.m_wholeScreenBlocker) {}

    void Awake() override;
    void Update() override;
    void OnCanvasHierarchyChanged() override;

    void OnFoundTarget(kiln::RectTransform* target, const std::string& tag, kiln::Camera* camera) override;

    // Finds the canvas and searches for the target.
    void Setup();
    // Searches for a custom tag (the whole-screen blocker goes off first).
    void SetCustomTag(std::string tag);
    void ChangeTarget(UITagNames tag, std::string customTag);
    // No target: the cut-out collapses to the screen's centre and the images darken everything.
    void CoverScreen();
    void BlockWholeScreen(bool on);
    // The darkening alpha: the authored one, or 0.
    void ShouldDarken(bool on);
    // Every image swallows touches, or lets them through.
    void ToggleInputBlocking(bool on);
    void ClearBgImage();
    void DeactivateBgImage() { ClearBgImage(); }

    UITagNames Tag() { return m_targetTagName.Value(); }
    const std::string& CustomTag() const { return m_customTag; }
    CurveUtils::CurveType FadeCurve() const { return m_fadeCurveType; }
    kiln::RectTransform* Target() const { return m_hasTarget ? m_target.Get() : nullptr; }
    bool IsFadingIn() const { return m_isFadingIn; }
    bool IsFadingOut() const { return m_isFadingOut; }
    float AuthoredAlpha() const { return m_alpha; }

    // Read at each fade step: true keeps the blocker dark (set by the first-run manager).
    std::function<bool()> KeepFadedIn;

    // Designer data.
    UITagNamesClass m_targetTagName;
    std::string m_customTag;
    bool m_onFrameUpdate = false;
    kiln::Color m_color{0, 0, 0, 0.5f};
    kiln::Vector2 m_padding{20, 20};
    float m_inputBlockerPadding = 35;  // authored, not read
    CurveUtils::CurveType m_fadeCurveType = CurveUtils::CurveType::kSineInOut;
    float m_fadeInDuration = 0.33f;
    float m_fadeOutDuration = 0.25f;
    std::vector<kiln::Ref<QuarnImage>> m_images;
    kiln::Ref<kiln::GameObject> m_wholeScreenBlocker;

private:
    static kiln::Task DeferredSetUp(FTUEInputBlocker& self);
    bool KeepsFadedIn() const { return KeepFadedIn && KeepFadedIn(); }
    float Now() const;
    void FindTarget();
    void MoveTo();
    void InitBgImage();
    // True keeps the current target against the new one.
    bool ResolveTagConflict(kiln::RectTransform* candidate) const;
    void UpdateFade();
    void SetImagesColour(kiln::Color colour);
    void SwitchOffAll();
    // The remembered background images of other elements than the current one's.
    void SwitchOffOtherBackgrounds();
    void SwitchOffUnderOtherParent(const std::string& parentName);
    void DropDestroyed();

    bool m_state = false;
    bool m_hasTarget = false;
    bool m_hasRect = false;
    bool m_isFadingIn = false;
    bool m_isFadingOut = false;
    float m_fadeStart = 0;
    float m_alpha = 0.5f;
    kiln::Ref<kiln::RectTransform> m_rect;
    kiln::Ref<kiln::RectTransform> m_target;
    kiln::Coroutine m_pendingSetUp;
    kiln::Ref<kiln::Canvas> m_canvas;
    kiln::Ref<kiln::Camera> m_targetCamera;
    kiln::Ref<QuarnImage> m_bgImage;
    kiln::Ref<QuarnImage> m_bgImageFadeOut;
    std::vector<kiln::Ref<kiln::GameObject>> m_switchOff;
};

}  // namespace pitlune

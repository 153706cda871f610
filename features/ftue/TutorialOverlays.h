#pragma once
// The overlays the narrator steps of a tutorial talk through: the tutorials overlay, the
// full-scale narrator overlay and the focus overlay. Each shows the guide's dialog through its
// dialog handler and borrows the first-run overlay's input blocker to darken the screen around a
// spot it places (its tag rectangle, tagged for the blocker to cut out). A show call sets the
// overlay's flag; the player's tap (OnClick, wired in the template) hides everything, clears the
// flag and closes the overlay. The tutorial steps wait on that flag.
//
// The first-run overlay is reached through TutorialOverlayServices, which the composition root
// fills; without one the dialog shows without the blocker.
//
// Main thread only.

#include "engine/Math.h"
#include "engine/Object.h"
#include "features/ftue/FTUEDialogHandlers.h"
#include "features/ftue/UIFTUEDialog.h"
#include "ui/core/QuarnScreenBase.h"

#include <functional>
#include <string>

namespace kiln {
class RectTransform;
}

namespace pitlune {

class FTUEUI;
class QuarnAnimatedUI;

struct TutorialOverlayServices {
    // The first-run overlay, when the first-run manager has made it.
    std::function<FTUEUI*()> ftueOverlay;

    static void Set(TutorialOverlayServices services);
    static const TutorialOverlayServices& Get();
};

// A tutorial overlay's dialog: one message and the first-run overlay's blocker around the
// overlay's tag, with the settings of the last Setup.
class UITutorialsOverlayFTUEDialogHandler : public UIFTUEDialogHandler {
public:
    static constexpr const char* k_defaultTag = "TutorialsOverlay";

    std::string m_tutorialOverlayUITag = k_defaultTag;

    UITutorialsOverlayFTUEDialogHandler() = default;
    // A copy keeps the designer data; the settings come with its own Setup.
    UITutorialsOverlayFTUEDialogHandler(const UITutorialsOverlayFTUEDialogHandler& other)
        : UIFTUEDialogHandler(other), m_tutorialOverlayUITag(other.m_tutorialOverlayUITag) {}

    // An empty key gives the dialog no message (it reports itself finished at once).
    void Setup(const std::string& localisationKey, bool shouldDarkenScreen, float displayHighlightDelay, bool shouldBlockInput);
    // The dialog, then the first-run overlay's blocker around the overlay's tag.
    void Show() override;
    void Hide(bool keepDialog);

private:
    bool m_shouldDarkenScreen = false;
    float m_displayHighlightDelay = 0.0f;
    bool m_shouldBlockInput = false;
};

// What the three overlays share: the tag rectangle, the animator and the dialog handler.
class UITutorialOverlayBase : public QuarnScreenBase {
public:
    static constexpr const char* k_visibleState = "Visible";

    kiln::Ref<kiln::RectTransform> m_tagTransform;
    kiln::Ref<kiln::RectTransform> m_dialogTransform;
    kiln::Ref<QuarnAnimatedUI> m_animator;
    kiln::Ref<UITutorialsOverlayFTUEDialogHandler> m_ftueHandler;

    UITutorialOverlayBase() = default;
    // A copy keeps the references; its flag starts cleared.
    UITutorialOverlayBase(const UITutorialOverlayBase& other)
        : QuarnScreenBase(other), m_tagTransform(other.m_tagTransform), m_dialogTransform(other.m_dialogTransform),
          m_animator(other.m_animator), m_ftueHandler(other.m_ftueHandler) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;

    // The player's tap, and the narrator steps once their time is up: the first-run overlay's
    // blocker and the dialog hidden, the flag cleared, the overlay closed.
    void OnClick();
    // From the show call until the tap (the flag of each overlay).
    bool IsShowing() const { return m_flag; }

protected:
    void ShowAt(const std::string& localisationKey, bool shouldDarkenScreen, bool shouldBlockInput, float displayHighlightDelay,
                kiln::Vector2 anchorMin, kiln::Vector2 anchorMax, kiln::Vector2 anchoredPosition, kiln::Vector2 sizeDelta,
                kiln::Vector2 pivot);
    bool m_flag = false;
};

// The tutorials overlay (TutorialsOverlay): its first root canvas renders with the first-run
// interface camera while it is enabled.
class UITutorialsOverlay : public UITutorialOverlayBase {
public:
    void OnEnable() override;
    bool OverlayLoaded() const { return m_flag; }
    void ShowDialog(const std::string& localisationKey, bool shouldDarkenScreen, bool shouldBlockInput,
                    float displayHighlightDelay, kiln::Vector2 anchorMin, kiln::Vector2 anchorMax,
                    kiln::Vector2 anchoredPosition, kiln::Vector2 sizeDelta, kiln::Vector2 pivot) {
        ShowAt(localisationKey, shouldDarkenScreen, shouldBlockInput, displayHighlightDelay, anchorMin, anchorMax,
               anchoredPosition, sizeDelta, pivot);
    }
};

// The full-scale narrator overlay (TutorialsOverlayNadiraFullScale).
class UITutorialsOverlayNadiraFullScale : public UITutorialOverlayBase {
public:
    bool DialogVisible() const { return m_flag; }
    void ShowDialog(const std::string& localisationKey, bool shouldDarkenScreen, bool shouldBlockInput,
                    float displayHighlightDelay, kiln::Vector2 anchorMin, kiln::Vector2 anchorMax,
                    kiln::Vector2 anchoredPosition, kiln::Vector2 sizeDelta, kiln::Vector2 pivot) {
        ShowAt(localisationKey, shouldDarkenScreen, shouldBlockInput, displayHighlightDelay, anchorMin, anchorMax,
               anchoredPosition, sizeDelta, pivot);
    }
};

// The focus overlay (FocusOverlay): the darkened screen around the spot, no speech.
class UITutorialFocusOverlay : public UITutorialOverlayBase {
public:
    bool OverlayLoaded() const { return m_flag; }
    void ShowFocus(bool shouldDarkenScreen, bool shouldBlockInput, float displayHighlightDelay, kiln::Vector2 anchorMin,
                   kiln::Vector2 anchorMax, kiln::Vector2 anchoredPosition, kiln::Vector2 sizeDelta, kiln::Vector2 pivot) {
        ShowAt(std::string(), shouldDarkenScreen, shouldBlockInput, displayHighlightDelay, anchorMin, anchorMax,
               anchoredPosition, sizeDelta, pivot);
    }
};

}  // namespace pitlune

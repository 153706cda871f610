#pragma once
// The first-run summary popup: the pages of FTUESummaryData one at a time, each with its title,
// two descriptions, its page text and an optional looping clip in a square video area, and the
// objects shown on one page only. Continue moves on (closing on the last page), Back goes back
// (nothing on the first). Page views go to analytics while the first run is at the configured
// step; once the popup has gone, MultiplayerEventCode::FTUESummaryPanelClosed is routed (a step
// waiting for the popup's end takes it as its unblock event).
//
// The first-run manager and the analytics are reached through FTUESummaryPopupServices, which
// the composition root fills; an empty member reads as no run in progress, no step, no report.
//
// Main thread only.

#include "app/content/QuarnMediaPlayer.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "features/ftue/FTUESummary.h"
#include "ui/core/QuarnScreenBase.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class GameObject;
class RectTransform;
}  // namespace kiln

namespace pitlune {

class QuarnText;

struct FTUESummaryPopupServices {
    std::function<bool()> ftueInProgress;
    std::function<std::string()> currentStepId;
    // "FTUE.Step": the page's analytics index and event.
    std::function<void(int, const std::string&)> ftueStep;

    static void Set(FTUESummaryPopupServices services);
    static const FTUESummaryPopupServices& Get();
};

class UIFTUESummaryPopup : public QuarnScreenBase {
public:
    struct PageSpecificUI {
        int PageIndex = 0;
        kiln::Ref<kiln::GameObject> UIRoot;
    };

    FTUESummaryData _ftueSummaryData;
    kiln::Ref<QuarnText> _titleText;
    kiln::Ref<QuarnText> _pageText;
    kiln::Ref<QuarnText> _topDescriptionText;
    kiln::Ref<QuarnText> _bottomDescriptionText;
    kiln::Ref<kiln::RectTransform> _summaryVideoPlayerTransform;
    kiln::Ref<QuarnMediaPlayer> _summaryVideoPlayer;
    std::vector<PageSpecificUI> _pageSpecificUI;

    UIFTUESummaryPopup() = default;
    // A copy keeps the designer data; the page and the captured video area start afresh.
    UIFTUESummaryPopup(const UIFTUESummaryPopup& other)
        : QuarnScreenBase(other), _ftueSummaryData(other._ftueSummaryData), _titleText(other._titleText),
          _pageText(other._pageText), _topDescriptionText(other._topDescriptionText),
          _bottomDescriptionText(other._bottomDescriptionText),
          _summaryVideoPlayerTransform(other._summaryVideoPlayerTransform), _summaryVideoPlayer(other._summaryVideoPlayer),
          _pageSpecificUI(other._pageSpecificUI) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // The video texture cleared; a frame later the video area's authored size is captured (once)
    // and the first page drawn.
    void OnWillTransitionIn() override;
    void OnHasTransitionedOut() override;

    int CurrentSummaryDataIndex() const { return _currentSummaryStepIndex; }
    // Setting the page redraws it.
    void SetCurrentSummaryDataIndex(int page);

    void OnContinueButtonPressed();
    void OnBackButtonPressed();
    void UpdateUIForCurrentStep();
    // The video's texture to transparent black.
    void ClearVideoRenderTexture();

private:
    static kiln::Task FirstPageNextFrame(UIFTUESummaryPopup& self);

    int _currentSummaryStepIndex = 0;
    std::optional<kiln::Rect> _initialRectDimensions;
    kiln::Coroutine m_firstPage;
};

}  // namespace pitlune

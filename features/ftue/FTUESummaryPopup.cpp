/*
 * Shows the summary pages one at a time, redrawing the whole page whenever the index is set.
 * Opening starts a coroutine that, a frame later, captures the video area's size and draws page 0.
 * The Continue and Back handlers then move through SetCurrentSummaryDataIndex, whose redraw sets
 * the texts, clip and page-only objects and may report the view. The first-run state and analytics
 * come from one set of services shared by all popups.
 */
#include "features/ftue/FTUESummaryPopup.h"

#include "app/QZEventCode.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "foundation/EventRouter.h"
#include "ui/widgets/QuarnText.h"

#include <algorithm>
#include <utility>

namespace pitlune {
namespace {

// Built on first use, so Set works however early it is called. Set replaces the whole group, so
// members left empty in the new one do not keep their old callbacks.
FTUESummaryPopupServices& SummaryPopupServicesSlot() {
    static FTUESummaryPopupServices services;
    return services;
}

// A text of the page: shown with its key's text, or hidden when the page has no key for it.
void SummaryPopupSetText(const kiln::Ref<QuarnText>& text, const std::string& key) {
    QuarnText* label = text.Get();
    if (label == nullptr) return;
    // The literal key "None" hides the text just as an empty key does.
    const bool shown = !key.empty() && key != "None";
    label->GetGameObject().SetActive(shown);
    if (shown) label->SetText(QuarnText::Localise(std::string_view(key)));
}

}  // namespace

void FTUESummaryPopupServices::Set(FTUESummaryPopupServices services) { SummaryPopupServicesSlot() = std::move(services); }
const FTUESummaryPopupServices& FTUESummaryPopupServices::Get() { return SummaryPopupServicesSlot(); }

// A new reference field has to be added here as well as to the hand-written copy constructor. The
// page entries are taken by reference so that the stored ones are remapped.
void UIFTUESummaryPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(_titleText);
    remap(_pageText);
    remap(_topDescriptionText);
    remap(_bottomDescriptionText);
    remap(_summaryVideoPlayerTransform);
    remap(_summaryVideoPlayer);
    for (PageSpecificUI& page : _pageSpecificUI) remap(page.UIRoot);
}

void UIFTUESummaryPopup::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    ClearVideoRenderTexture();
    // A first draw still pending from an earlier opening is stopped, so only one can be waiting at
    // a time.
    if (!m_firstPage.IsEmpty()) StopCoroutine(m_firstPage);
    m_firstPage = StartCoroutine(FirstPageNextFrame(*this));
}

kiln::Task UIFTUESummaryPopup::FirstPageNextFrame(UIFTUESummaryPopup& self) {
    co_await kiln::WaitForNextFrame();
    // Cleared once the wait is over, so the next opening does not try to stop a coroutine that has
    // already run.
    self.m_firstPage = {};
    // Measured once only, because drawing a page with a clip resizes this same area to a square.
    // Measuring again on a later opening would return that square instead of the authored size.
    if (!self._initialRectDimensions) {
        if (kiln::RectTransform* area = self._summaryVideoPlayerTransform.Get()) self._initialRectDimensions = area->GetRect();
    }
    self.SetCurrentSummaryDataIndex(0);
}

void UIFTUESummaryPopup::OnHasTransitionedOut() {
    QuarnScreenBase::OnHasTransitionedOut();
    ClearVideoRenderTexture();
    EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUESummaryPanelClosed);
}

void UIFTUESummaryPopup::SetCurrentSummaryDataIndex(int page) {
    _currentSummaryStepIndex = page;
    UpdateUIForCurrentStep();
}

void UIFTUESummaryPopup::UpdateUIForCurrentStep() {
    const int index = _currentSummaryStepIndex;
    // An index outside the pages gives an empty page, which hides the three keyed texts and the
    // clip.
    const FTUESummaryData::SummaryStep page = _ftueSummaryData.GetSummaryStep(index);
    SummaryPopupSetText(_titleText, page.TitleLocalisationKey);
    SummaryPopupSetText(_topDescriptionText, page.TopDescriptionLocalisationKey);
    SummaryPopupSetText(_bottomDescriptionText, page.BottomDescriptionLocalisationKey);
    if (QuarnText* text = _pageText.Get()) text->SetText(_ftueSummaryData.GetFormattedPageText(index));

    // Done on every redraw, so the previous page's last frame does not linger in the buffer.
    ClearVideoRenderTexture();
    if (QuarnMediaPlayer* player = _summaryVideoPlayer.Get()) {
        player->GetGameObject().SetActive(page.HasVideoClip());
        if (page.HasVideoClip()) {
            const kiln::Rect area = _initialRectDimensions.value_or(kiln::Rect{});
            // A portrait clip takes the area's height as the side, any other its width. In a 400
            // by 300 area, a 1080 by 1920 clip gives a 300 square and a 1920 by 1080 clip a 400
            // square.
            const float side = page.SummaryVideoHeight > page.SummaryVideoWidth ? area.height : area.width;
            if (kiln::RectTransform* transform = _summaryVideoPlayerTransform.Get()) {
                transform->SetSizeWithCurrentAnchors(kiln::RectTransform::Axis::Horizontal, side);
                transform->SetSizeWithCurrentAnchors(kiln::RectTransform::Axis::Vertical, side);
            }
            // From its first frame, looping.
            player->Stop();
            player->Play(page.SummaryVideoClip, true);
        }
    }

    for (const PageSpecificUI& extra : _pageSpecificUI) {
        // PageIndex is zero-based, unlike the page number shown to the player.
        if (kiln::GameObject* root = extra.UIRoot.Get()) root->SetActive(extra.PageIndex == index);
    }

    const FTUESummaryPopupServices& services = FTUESummaryPopupServices::Get();
    const bool inProgress = services.ftueInProgress && services.ftueInProgress();
    const std::string step = services.currentStepId ? services.currentStepId() : std::string();
    // This runs on each redraw, so going back to a page during the configured step reports it
    // again.
    if (inProgress && services.ftueStep && _ftueSummaryData.CanSendAnalytics(step, index))
        services.ftueStep(page.AnalyticsIndex, page.AnalyticsEvent);
}

void UIFTUESummaryPopup::OnContinueButtonPressed() {
    // With no pages the limit is -1, so index 0 already closes the popup.
    if (_currentSummaryStepIndex >= _ftueSummaryData.NumSummarySteps() - 1) {
        Close();
        return;
    }
    SetCurrentSummaryDataIndex(_currentSummaryStepIndex + 1);
}

void UIFTUESummaryPopup::OnBackButtonPressed() {
    if (_currentSummaryStepIndex > 0) SetCurrentSummaryDataIndex(_currentSummaryStepIndex - 1);
}

void UIFTUESummaryPopup::ClearVideoRenderTexture() {
    QuarnMediaPlayer* player = _summaryVideoPlayer.Get();
    // The player may have no image yet, in which case there is nothing to clear.
    if (player == nullptr || !player->bufferImage) return;
    std::vector<uint8_t>& pixels = player->bufferImage->RawTextureData();
    // Overwrites the existing bytes in place, leaving the buffer's size unchanged.
    std::fill(pixels.begin(), pixels.end(), uint8_t{0});
}

}  // namespace pitlune

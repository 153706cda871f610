/*
 * Pulls the current series and track from optional service callbacks and copies their texts and
 * pictures into whichever widgets are set. A missing series hides its block, while a missing track
 * changes nothing. The address helper at the end depends on an optional callback in the same way.
 */
#include "ui/widgets/UITrackInfo.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/QuarnText.h"

namespace pitlune {

void UITrackInfo::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_trackName);
    remap(m_flagImage);
    remap(m_seriesParent);
    remap(m_seriesName);
    remap(m_seriesImage);
}

void UITrackInfo::UpdateTrackInfo() {
    const auto& services = WidgetServices::Current();
    // The local shared pointer keeps the series alive while SetSeriesInfo works with the raw one.
    const std::shared_ptr<const TrackInfoSeries> series = services.currentSeries ? services.currentSeries() : nullptr;
    SetSeriesInfo(series.get());
    const std::shared_ptr<const TrackInfoTrack> track = services.raceTrack ? services.raceTrack() : nullptr;
    if (track) SetTrackInfo(*track);
}

void UITrackInfo::SetSeriesInfo(const TrackInfoSeries* series) {
    kiln::GameObject* parent = m_seriesParent.Get();
    if (series == nullptr) {
        // Only the parent is switched off; the title and picture keep their old content until the
        // next series replaces it.
        if (parent != nullptr) parent->SetActive(false);
        return;
    }
    if (parent != nullptr) parent->SetActive(true);
    // The series title is a key and is localised here, whereas GrandPrixName is shown as it comes.
    if (QuarnTextPro* name = m_seriesName.Get()) name->SetText(QuarnText::Localise(series->m_seriesTitleKey));
    if (QuarnImage* image = m_seriesImage.Get()) image->SetSprite(series->m_seriesPreviewImage);
}

void UITrackInfo::SetTrackInfo(const TrackInfoTrack& trackData) {
    if (QuarnTextPro* name = m_trackName.Get()) name->SetText(trackData.GrandPrixName);
    if (QuarnImage* flag = m_flagImage.Get()) flag->SetSprite(trackData.m_countryFlag);
}

void ButtonUrlHelper::OpenUrl() {
    const auto& open = WidgetServices::Current().openUrl;
    // Without an opener the click only leaves a warning in the log.
    if (!open) {
        QZLogUtil::LogWarning("ButtonUrlHelper", "No address opener: " + m_url + " was not opened.");
        return;
    }
    open(m_url);
}

}  // namespace pitlune

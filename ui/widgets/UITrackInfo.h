#pragma once
// The header block naming the current series and track: the series title and picture (hidden
// without a series) and the grand-prix name and country flag of the track. Every reference may
// be absent and is then skipped.
//
// ButtonUrlHelper (below) opens a designer-set address; a button calls OpenUrl.

#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnTextPro.h"

#include <memory>
#include <string>

namespace kiln {
class GameObject;
class Sprite;
}  // namespace kiln

namespace pitlune {

// What the widget reads of a series (the series list's record).
struct TrackInfoSeries {
    std::string m_seriesTitleKey;  // localisation key text
    std::shared_ptr<kiln::Sprite> m_seriesPreviewImage;
};

// What the widget reads of a track's presentation asset (TrackDataPalette).
struct TrackInfoTrack {
    std::string GrandPrixName;  // already localised
    std::shared_ptr<kiln::Sprite> m_countryFlag;
};

class UITrackInfo : public kiln::Component {
public:
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // From the game's current series and race; without a race the track part keeps what it showed.
    void UpdateTrackInfo();
    void SetSeriesInfo(const TrackInfoSeries* series);
    void SetTrackInfo(const TrackInfoTrack& trackData);

    // Designer data.
    kiln::Ref<QuarnTextPro> m_trackName;
    kiln::Ref<QuarnImage> m_flagImage;
    kiln::Ref<kiln::GameObject> m_seriesParent;
    kiln::Ref<QuarnTextPro> m_seriesName;
    kiln::Ref<QuarnImage> m_seriesImage;
};

class ButtonUrlHelper : public kiln::Component {
public:
    void OpenUrl();

    // Designer data.
    std::string m_url;
};

}  // namespace pitlune

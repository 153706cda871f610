#pragma once
// "Track Override": chooses the track of the next local race and the in-process host's two
// switches (infinite laps, baked client track data). The choice lives in the host, not in the
// section, and lasts as long as the host; the title names the override so the panel's list
// shows it at a glance.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "race/live/ClientTrackData.h"
#include "race/live/local/FakeServer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

struct DebugSeries {
    std::string m_seriesTitleKey;
    bool m_showInList = true;
    std::vector<std::shared_ptr<QZSimulation::ClientTrackData>> m_trackDatas;
};

struct DebugTrackSelectionServices {
    std::function<QZSimulation::FakeServer*()> fakeServer;
    std::function<std::vector<DebugSeries>()> seriesList;
    std::function<std::string(const std::string& key)> localise;
};

class DebugTrackSelection : public DebugSectionBehaviour {
public:
    DebugTrackSelection(DebugGui& gui, DebugTrackSelectionServices services);

    // The host's flag that only this section switches and shows (no part of the host reads it).
    static inline bool UseBakedClientTrackData = false;
    // A track's grand-prix name: its localised name key.
    std::string GrandPrixName(const QZSimulation::ClientTrackData& track) const;

protected:
    void draw() override;

private:
    void UpdateTitle(QZSimulation::FakeServer& host);
    DebugTrackSelectionServices m_services;
    std::shared_ptr<QZSimulation::ClientTrackData> previousOverrideTrack;
    int32_t m_selectedSeries = -1;
    std::vector<bool> m_expandedSeries;
    bool m_titled = false;
};

}  // namespace pitlune

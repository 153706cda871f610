/*
 * Lets the user force the track of the in-process host's race and switch two options, baked client
 * track data and infinite laps. The override lives in the host's PlayTrack, and the title and the
 * highlighted track are both derived from it on each draw. Series are listed as captions that open
 * to show their tracks. Without a host nothing is drawn.
 */
#include "debug/race/DebugTrackSelection.h"

#include "base/Format.h"

namespace pitlune {

using QZSimulation::ClientTrackData;

namespace {

constexpr uint32_t k_red = 0xFF0000FFu, k_green = 0x00FF00FFu, k_yellow = 0xFFEB04FFu;

const char* TrueFalse(bool value) { return value ? "True" : "False"; }
// The chosen style: bold, size 18.
std::string Chosen(const std::string& caption, bool chosen) {
    return chosen ? "<size=18><b>" + caption + "</b></size>" : caption;
}

}  // namespace

DebugTrackSelection::DebugTrackSelection(DebugGui& gui, DebugTrackSelectionServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Track Override - NONE";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::InGame);
}

std::string DebugTrackSelection::GrandPrixName(const ClientTrackData& track) const {
    // A track without a palette uses its TrackName as the key instead.
    const std::string key = track.Palette ? track.Palette->m_nameLocalisationKey : track.TrackName;
    return m_services.localise ? m_services.localise(key) : key;
}

void DebugTrackSelection::UpdateTitle(QZSimulation::FakeServer& host) {
    // The title is rebuilt only when the override changes. m_titled lets the first call through
    // even if both sides are already equal, such as both null.
    if (m_titled && host.PlayTrack == previousOverrideTrack) return;
    m_titled = true;
    ChangeTitle("Track Override - " + (host.PlayTrack ? GrandPrixName(*host.PlayTrack) : std::string("NONE")));
    previousOverrideTrack = host.PlayTrack;
}

void DebugTrackSelection::draw() {
    QZSimulation::FakeServer* host = m_services.fakeServer ? m_services.fakeServer() : nullptr;
    if (!host) return;
    const std::string baked = base::Format("Use Baked Client Track Data: {0}", TrueFalse(UseBakedClientTrackData));
    // The caption was built before the press is read, so the new value shows from the next draw.
    if (m_gui.Button(Chosen(baked, UseBakedClientTrackData))) UseBakedClientTrackData = !UseBakedClientTrackData;
    UpdateTitle(*host);
    m_gui.Space(5);
    const std::string laps = base::Format("Infinite Laps: {0}", TrueFalse(host->InfiniteLaps));
    if (m_gui.Button(Chosen(laps, host->InfiniteLaps), std::nullopt, host->InfiniteLaps ? k_green : k_red))
        host->InfiniteLaps = !host->InfiniteLaps;
    m_gui.Space(5);
    const auto series = m_services.seriesList ? m_services.seriesList() : std::vector<DebugSeries>{};
    // Flags go by position in the list and are only ever added: 3 flags and 5 series gain two
    // closed ones.
    if (m_expandedSeries.size() < series.size()) m_expandedSeries.resize(series.size(), false);
    for (size_t i = 0; i < series.size(); ++i) {
        const DebugSeries& entry = series[i];
        const std::string title = m_services.localise ? m_services.localise(entry.m_seriesTitleKey) : entry.m_seriesTitleKey;
        const std::string caption =
            base::Format("{0}. {1}{2}", i + 1, title, entry.m_showInList ? "" : " (hidden)");
        const bool open = m_expandedSeries[i];
        if (m_gui.Button(Chosen(caption, static_cast<int32_t>(i) == m_selectedSeries), std::nullopt, open ? k_red : k_yellow))
            m_expandedSeries[i] = !open;
        // The flag is read again rather than using open, so a press shows or hides the tracks
        // within the same draw; only the caption's colour lags.
        if (!m_expandedSeries[i]) continue;
        Section("", [&] {
            for (size_t t = 0; t < entry.m_trackDatas.size(); ++t) {
                const auto& track = entry.m_trackDatas[t];
                // Numbers follow the position in the list, so a null second entry leaves tracks 1
                // and 3.
                if (!track) continue;
                const bool chosen = host->PlayTrack == track;
                const std::string text =
                    base::Format("{0}. {1} ({2})", t + 1, GrandPrixName(*track), track->Palette ? track->CountryCode() : "");
                if (!m_gui.Button(Chosen(text, chosen))) continue;
                // Pressing the chosen track again clears the override. A track listed in two
                // series is highlighted in both, but only the series it was picked from is marked.
                if (chosen) {
                    host->PlayTrack = nullptr;
                    m_selectedSeries = -1;
                } else {
                    host->PlayTrack = track;
                    m_selectedSeries = static_cast<int32_t>(i);
                }
            }
        });
    }
}

}  // namespace pitlune

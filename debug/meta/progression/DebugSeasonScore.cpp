/*
 * Shows two season score breakdowns, one from the client's calculator and one fetched from the
 * server, and offers tools that refresh them, change the race counts and open the score screens.
 * Each breakdown is an empty optional until its refresh has run, and drawing reads only these
 * stored copies, so the figures stand still between refreshes. A server refresh finishes later
 * through a callback, which checks a shared life token before it writes to the section. The hub
 * and popup buttons pass on their own data and leave the stored breakdowns as they are.
 */
#include "debug/meta/progression/DebugSeasonScore.h"

#include "base/Format.h"
#include "debug/meta/progression/ProgressionText.h"

namespace pitlune {

DebugSeasonScore::DebugSeasonScore(DebugGui& gui, DebugSeasonScoreServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Season Score";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

// The percentages are literals on a 0 to 100 scale and are not worked out from the counts, so a
// changed count needs its percentage changed by hand: 9 of 60 drivers is 15, and 4 of 12 divisions
// is 33.3.
SeasonScoreProgressData DebugSeasonScore::MakeFakeProgressData() {
    SeasonScoreProgressData p;
    p.OwnedDrivers = 9;
    p.MaxDrivers = 60;
    p.OwnedDriverProgress = 15.0f;
    p.OwnedDriverUpgrades = 9;
    p.MaxDriverUpgrades = 560;
    p.OwnedDriverUpgradeProgress = 3.3f;
    p.OwnedComponents = 13;
    p.MaxComponents = 48;
    p.OwnedComponentsProgress = 27.03f;
    p.OwnedComponentUpgrades = 13;
    p.MaxComponentUpgrades = 394;
    p.OwnedComponentUpgradeProgress = 1.6071f;
    p.HighestDivisionReached = 4;
    p.MaxLeagueDivisions = 12;
    p.WeeklyLeagueProgress = 33.3f;
    p.CurrentSeries = 1;
    p.MaxSeries = 11;
    p.SeriesScore = 16.6f;
    p.RaceCount = 5;
    p.RaceCountProgress = 20.0f;
    p.WinCount = 5;
    p.WinCountProgress = 20.0f;
    p.GrandPrixProgress = 0.0f;
    p.GrandPrixRankingProgress = 0.0f;
    p.SoftCurrency = 69900;
    p.OverallProgress = 13.698f;
    return p;
}

void DebugSeasonScore::RefreshLocalSeasonScore() {
    if (!m_services.calculator) return;
    m_localProgress = m_services.calculator->GetLocalSeasonScore();
    const SeasonMilestoneData* milestone = m_services.calculator->GetCurrentMilestone();
    // The milestone is copied, so the section keeps no pointer into the calculator between draws.
    // A null result clears the earlier one, and the label then reads "None".
    m_milestoneHit = milestone ? std::optional<SeasonMilestoneData>(*milestone) : std::nullopt;
}

void DebugSeasonScore::RefreshServerSeasonScore() {
    if (!m_services.calculator) return;
    // The reply can arrive after the section is destroyed. m_alive goes with the section, so
    // lock() then gives null and the callback returns without touching this.
    std::weak_ptr<bool> alive = m_alive;
    m_services.calculator->GetSeasonScoreFromServer(
        [this, alive](const SeasonScoreProgressData& progress) {
            if (alive.lock()) m_serverProgress = progress;
        },
        nullptr);
}

void DebugSeasonScore::draw() {
    m_gui.Label("LOCAL CALCULATED SCORE: ");
    DrawSeasonScoreProgressData(m_localProgress);
    m_gui.Label("SERVER CALCULATED SCORE: ");
    DrawSeasonScoreProgressData(m_serverProgress);
    Section("Debug Tools", [this] { DrawDebugTools(); });
}

void DebugSeasonScore::DrawSeasonScoreProgressData(const std::optional<SeasonScoreProgressData>& progress) {
    if (!progress) {
        m_gui.Label("--- Needs refreshing.");
        return;
    }
    const SeasonScoreProgressData& p = *progress;
    m_gui.Label(base::Format("Drivers: ({0}/{1}) = {2}%", p.OwnedDrivers, p.MaxDrivers, p.OwnedDriverProgress));
    m_gui.Label(base::Format("Driver Upgrades: ({0}/{1}) = {2}%", p.OwnedDriverUpgrades, p.MaxDriverUpgrades,
                             p.OwnedDriverUpgradeProgress));
    m_gui.Label(base::Format("Components: ({0}/{1}) = {2}%", p.OwnedComponents, p.MaxComponents, p.OwnedComponentsProgress));
    m_gui.Label(base::Format("Component Upgrades: ({0}/{1}) = {2}%", p.OwnedComponentUpgrades, p.MaxComponentUpgrades,
                             p.OwnedComponentUpgradeProgress));
    m_gui.Label(base::Format("Weekly League: ({0}/{1}) = {2}%", p.HighestDivisionReached, p.MaxLeagueDivisions,
                             p.WeeklyLeagueProgress));
    m_gui.Label(base::Format("Grand Prix Total: {0}%", p.GrandPrixProgress));
    m_gui.Label(base::Format("Grand Prix Ranking: {0}", p.GrandPrixRankingProgress));
    m_gui.Label(base::Format("Race count: {0}", p.RaceCount));
    m_gui.Label(base::Format("Races won: {0}", p.WinCount));
    m_gui.Label(base::Format("Soft Currency Amount: {0}", p.SoftCurrency));
    m_gui.Label(base::Format("OVERALL Total      : {0}%", p.OverallProgress));
    m_gui.Label("Milestone hit: " + (m_milestoneHit ? m_milestoneHit->m_milestoneName : std::string("None")));
    m_gui.Label("");
}

void DebugSeasonScore::DrawDebugTools() {
    std::weak_ptr<bool> alive = m_alive;
    // Handed to both set-count services to run on success, so that the server breakdown is fetched
    // again with the new count. It carries the life token because it too may run after the section
    // is gone.
    auto refreshServer = [this, alive] {
        if (alive.lock()) RefreshServerSeasonScore();
    };
    m_gui.TextField("races completed", m_racesCompletedInput);
    m_gui.SameLine();
    button("Set Total Races Completed", [this, refreshServer] {
        if (m_services.setRacesCompleted)
            m_services.setRacesCompleted(debugtext::ParseInt32OrZero(m_racesCompletedInput), refreshServer);
    });
    m_gui.TextField("races won", m_racesWonInput);
    m_gui.SameLine();
    button("Set Total Races Won", [this, refreshServer] {
        if (m_services.setRacesWon) m_services.setRacesWon(debugtext::ParseInt32OrZero(m_racesWonInput), refreshServer);
    });
    button("Refresh Local Score", [this] { RefreshLocalSeasonScore(); });
    button("Refresh Server Score", [this] { RefreshServerSeasonScore(); });
    button("Open Season Score Hub", [this] {
        // Calculates a new score for the hub instead of using m_localProgress, so the button works
        // before the first local refresh.
        if (m_services.openHub && m_services.calculator) m_services.openHub(m_services.calculator->GetLocalSeasonScore());
    });
    button("Open Fake Season Score Hub", [this] {
        if (m_services.openHub) m_services.openHub(MakeFakeProgressData());
    });
    button("Open Season Category Popup", [this] { OpenCategoryPopupFromServer(); });
    button("Open Fake Season Category Popup", [this] {
        if (m_services.openCategoryPopup) m_services.openCategoryPopup(MakeFakeProgressData());
    });
}

// The popup's callbacks hold copies of the services: they may arrive after the section is gone.
void DebugSeasonScore::OpenCategoryPopupFromServer() {
    // This check comes before the loading popup opens; without a calculator no reply would ever
    // come to close it.
    if (!m_services.calculator) return;
    // Opened before the request goes out, so a reply delivered during the call still finds the
    // popup there to close.
    if (m_services.openLoadingPopup) m_services.openLoadingPopup();
    auto close = m_services.closeLoadingPopup;
    auto open = m_services.openCategoryPopup;
    auto log = m_services.logError;
    m_services.calculator->GetSeasonScoreFromServer(
        [close, open](const SeasonScoreProgressData& progress) {
            // The loading popup is closed first, then the category popup opens; the failure path
            // closes it as well, so neither outcome leaves it up.
            if (close) close();
            if (open) open(progress);
        },
        [close, log] {
            if (close) close();
            if (log) log("Can't fetch season score data from the server.");
        });
}

}  // namespace pitlune

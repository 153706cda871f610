#pragma once
// "Season Score": the breakdown the client holds beside the one the server calculates, the
// account's races completed and won (two inputs of the score), and the season score hub and
// category popup on real or fake data.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "features/season/SeasonScoreCalculator.h"

#include <functional>
#include <optional>
#include <string>

namespace pitlune {

struct DebugSeasonScoreServices {
    SeasonScoreCalculator* calculator = nullptr;
    // BackendAPI.Debug_SetRacesCompleted / Debug_SetRacesWon: the callback runs on success only.
    std::function<void(int32_t count, std::function<void()> onSuccess)> setRacesCompleted;
    std::function<void(int32_t count, std::function<void()> onSuccess)> setRacesWon;
    // ScreenNames.SeasonScoreHubScreen with UISeasonScoreHubScreen.Data(progress).
    std::function<void(const std::optional<SeasonScoreProgressData>&)> openHub;
    // PopupNames.SeasonScoreCategoryPopup with the breakdown and SeasonScoreCategoryIndex.Drivers.
    std::function<void(const SeasonScoreProgressData&)> openCategoryPopup;
    std::function<void()> openLoadingPopup;
    std::function<void()> closeLoadingPopup;
    std::function<void(const std::string& message)> logError;  // QZLogUtil, no section name
};

class DebugSeasonScore : public DebugSectionBehaviour {
public:
    DebugSeasonScore(DebugGui& gui, DebugSeasonScoreServices services);

    static SeasonScoreProgressData MakeFakeProgressData();
    void RefreshLocalSeasonScore();
    void RefreshServerSeasonScore();

    const std::optional<SeasonScoreProgressData>& LocalProgress() const { return m_localProgress; }
    const std::optional<SeasonScoreProgressData>& ServerProgress() const { return m_serverProgress; }

    // The two text fields' contents.
    std::string m_racesCompletedInput = "0";
    std::string m_racesWonInput = "0";

protected:
    void draw() override;

private:
    void DrawSeasonScoreProgressData(const std::optional<SeasonScoreProgressData>& progress);
    void DrawDebugTools();
    void OpenCategoryPopupFromServer();

    DebugSeasonScoreServices m_services;
    std::optional<SeasonMilestoneData> m_milestoneHit;
    std::optional<SeasonScoreProgressData> m_localProgress;
    std::optional<SeasonScoreProgressData> m_serverProgress;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune

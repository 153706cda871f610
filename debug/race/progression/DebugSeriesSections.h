#pragma once
// "Series & Flags" (series flags won, the current series) and "Frames" (the player's profile
// frame on the server, the rival's on the phone). Every change of the player's state goes to
// the server's statistics end-point through the callbacks below.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "features/season/SeriesList.h"

#include <functional>
#include <optional>
#include <string>

namespace pitlune {

struct DebugFlagsServices {
    std::function<const SeriesList*()> seriesList;            // Game.SeriesList
    std::function<int32_t(int32_t series)> seriesFlags;        // SessionState.GetSeriesFlags
    std::function<int32_t()> highestSeriesReached;             // the save's m_highestSeriesReached
    // BackendAPI.Debug_ChangeSeriesFlags (the callback runs on success) and Debug_ChangeCurrentSeries.
    std::function<void(int32_t series, int32_t flags, std::function<void()> onSuccess)> changeSeriesFlags;
    std::function<void(int32_t newSeries)> changeCurrentSeries;
    std::function<void()> resetSeenNewSeries;                  // Save.ResetSeenNewSeries
    std::function<void()> resetTrackProfilesOnboarding;        // m_hasSeenTrackProfilesOnboarding = false, saved
};

class DebugFlags : public DebugSectionBehaviour {
public:
    DebugFlags(DebugGui& gui, DebugFlagsServices services);
    void SetUserFlags(int32_t series, int32_t flags);

protected:
    void draw() override;

private:
    void AdvanceCurrentSeries();
    DebugFlagsServices m_services;
};

struct DebugFramesServices {
    std::function<std::string()> playerFrameId;                     // the session's FrameId
    std::function<void(const std::string&)> changePlayerProfileFrame;  // BackendAPI.Debug_ChangePlayerProfileFrame
    std::function<void(const std::string&)> setRivalFrameId;        // Game.RivalProfile's UserData.SetFrameID
    std::function<void()> routeRivalInfoUpdated;                    // MultiplayerEventCode.RivalInfoUpdated (37)
};

class DebugFrames : public DebugSectionBehaviour {
public:
    DebugFrames(DebugGui& gui, DebugFramesServices services);
    void SetOpponentFrameOverride(std::optional<std::string> frame);
    // The frame last forced on the rival, for the whole process.
    static std::optional<std::string>& OverrideOpponentFrame();

protected:
    void draw() override;

private:
    DebugFramesServices m_services;
};

}  // namespace pitlune

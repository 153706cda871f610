#pragma once
// The program tests' play of a race by taps: the screen and popups of the running program, a
// tapping run that notes each screen shown in turn and what stopped it, the way from home to a
// series' search, the program's options on the embedded backend, and the check that a play went
// through its screens in turn. Used by the tests that play races from home (the races of the
// game modes, the easy races of a new player).

#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "app/game/Game.h"
#include "boot/TapPaths.h"
#include "engine/HeadlessHost.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pitlune::client::race_taps {

inline constexpr double k_fps = 30.0;

// The current screen's name ("none" before the screen manager has one).
inline std::string ScreenNow() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr ? std::string(UIEnumName(current->ScreenName())) : std::string("none");
}

inline bool PopupOpen(const std::string& popup) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr) return false;
    const std::vector<std::string> open = tappaths::OpenNow(*screens).popups;
    return std::find(open.begin(), open.end(), popup) != open.end();
}

inline bool Tappable(kiln::HeadlessHost& host, const std::string& path) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr) return false;
    const std::vector<std::string> controls = tappaths::TappableControls(host.GetEngine(), *screens);
    return std::find(controls.begin(), controls.end(), path) != controls.end();
}

// Taps by control path on the running program, noting each screen shown in turn, what stopped
// the play (the control waited for, with what could be tapped then and the popups open) and the
// taps refused.
struct TapRun {
    kiln::HeadlessHost& host;
    std::vector<std::string>& screens;
    std::string& stoppedAt;
    std::vector<std::string>& tapErrors;

    void Seen() const {
        const std::string now = ScreenNow();
        if (screens.empty() || screens.back() != now) screens.push_back(now);
    }
    bool Until(const std::function<bool()>& done, double gameSeconds) const {
        return static_cast<bool>(boot_rig::RunUntil(host, [&] {
            Seen();
            return done();
        }, {.gameSeconds = gameSeconds, .framesPerSecond = k_fps, .realSeconds = 240.0}));
    }
    bool TapWhen(const std::string& path, double gameSeconds) const {
        stoppedAt = path;
        if (!Until([&] { return Tappable(host, path); }, gameSeconds)) {
            for (const std::string& control : tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager()))
                stoppedAt += " " + control;
            for (const std::string& popup : tappaths::OpenNow(*Game::ScreenManager()).popups) stoppedAt += " [" + popup + "]";
            return false;
        }
        // A control shown before its screen takes it ("not possible now") is tapped again, as a
        // player would, until its screen goes (bounded by the same game time).
        const std::string screen = path.substr(0, path.find('/'));
        for (int tries = 0; tries < static_cast<int>(gameSeconds); ++tries) {
            const std::string error = tappaths::TapPath(host, *Game::ScreenManager(), path, k_fps);
            if (!error.empty()) {
                tapErrors.push_back(path + ": " + error);
                return false;
            }
            Seen();
            if (Until([&] { return ScreenNow() != screen && !PopupOpen(screen); }, 1.0)) return true;
            if (!Tappable(host, path)) return true;
        }
        for (const std::string& popup : tappaths::OpenNow(*Game::ScreenManager()).popups) stoppedAt += " [" + popup + "]";
        return false;
    }
    // Home's race button, the duel mode and the series' panel, and the notice's yes when the
    // crate slots are full: the series' search begins.
    bool TapToTheSeriesSearch(const std::string& seriesItem) const {
        if (!TapWhen("HomeScreen/RaceButton", 10.0) || !TapWhen("GameModeScreen/DuelButton", 10.0) ||
            !TapWhen("SeriesScreen/" + seriesItem + "/Series/Button", 10.0))
            return false;
        Until([] { return PopupOpen("YesNoPopup") || ScreenNow() == "MatchmakingScreen"; }, 5.0);
        return !PopupOpen("YesNoPopup") || TapWhen("YesNoPopup/Yes", 5.0);
    }
};

// The plain program on its embedded backend, quiet, on the virtual clock, with its data in `data`.
inline ProgramOptions EmbeddedOptions(const std::filesystem::path& data) {
    ProgramOptions options;
    options.client.dataFolder = data.string();
    options.client.textsFolder = DefaultTextsFolder();
    options.client.deviceCulture = "en-US";
    options.client.quiet = true;
    options.client.virtualTransferPacing = 1.0;
    options.virtualClock = true;
    return options;
}

inline std::string ScreensSeen(const std::vector<std::string>& screens) {
    std::string seen;
    for (const std::string& screen : screens) seen += screen + " ";
    return seen;
}

// Whether a play went through: it stopped nowhere, no tap was refused, and the screens of
// `order` were shown in that turn (others may come between).
inline ::testing::AssertionResult PlayedInTurn(const std::string& stoppedAt, const std::vector<std::string>& tapErrors,
                                               const std::vector<std::string>& screens, const std::vector<std::string>& order) {
    if (!stoppedAt.empty())
        return ::testing::AssertionFailure() << "stopped at " << stoppedAt << "; screens " << ScreensSeen(screens);
    if (!tapErrors.empty()) return ::testing::AssertionFailure() << "tap refused: " << tapErrors.front();
    std::size_t at = 0;
    for (const std::string& screen : screens)
        if (at < order.size() && screen == order[at]) ++at;
    if (at < order.size())
        return ::testing::AssertionFailure() << order[at] << " not shown in turn; screens " << ScreensSeen(screens);
    return ::testing::AssertionSuccess();
}

}  // namespace pitlune::client::race_taps

#pragma once
// The race weekend program tests' rig: the booted program against the fixture's race weekends,
// frames on the virtual clock; the current screen's name, an open popup, a tap at a control's
// centre and a PNG probe of the frame. The race weekend panels and widgets tests share it.

#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Png.h"
#include "engine/ui/RectTransform.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureRaceWeekends.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnumTable.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pitlune::client::race_weekend_rig {

constexpr double kFps = 30.0;

inline std::string ScreenNow() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr ? std::string(UIEnumName(current->ScreenName())) : std::string();
}

template <class T>
T* Popup(PopupNames name) {
    QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(name) ? dynamic_cast<T*>(screens->GetPopupIfOpen(name)) : nullptr;
}

inline RaceWeekendManager* Weekends() { return dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager()); }

// A tap at the control's centre, when the control is the first thing hit there.
inline bool Touch(kiln::HeadlessHost& host, kiln::GameObject& control) {
    auto* rect = control.GetComponent<kiln::RectTransform>();
    if (rect == nullptr) return false;
    const auto corners = rect->GetWorldCorners();
    const kiln::Vector2 centre{(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
    std::vector<kiln::RaycastResult> hits;
    kiln::UIRaycast(host.GetEngine(), centre, hits);
    if (hits.empty() || hits.front().gameObject != &control) return false;
    kiln::Touch touch;
    touch.position = centre;
    touch.phase = kiln::TouchPhase::Began;
    host.GetEngine().GetInput().SetTouches({touch});
    host.RunFrames(1, kFps);
    touch.phase = kiln::TouchPhase::Ended;
    host.GetEngine().GetInput().SetTouches({touch});
    host.RunFrames(1, kFps);
    host.GetEngine().GetInput().SetTouches({});
    return true;
}

// The frame as a PNG (kept under the temporary folder for a look), read back: whether the pixel
// at (x, y) from the lower left has the colour. Empty when it has; else what went wrong.
inline std::string Capture(kiln::HeadlessHost& host, const std::string& folderName, const std::string& name, float x, float y, kiln::Color colour) {
    host.RunFrames(2, kFps);
    // One folder a process: the tests that share a run boot it each in their own process, side by side.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / (folderName + "-" + std::to_string(::getpid()));
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::filesystem::path png = folder / (name + ".png");
    std::string error;
    std::optional<kiln::CaptureImage> image;
    if (kiln::WritePng(host.Capture(), png, &error)) image = kiln::ReadPng(png, &error);
    if (!image) return "no picture (" + error + ")";
    const kiln::Color32 at = image->At(static_cast<int>(x * static_cast<float>(image->width)),
                                       static_cast<int>((1.0f - y) * static_cast<float>(image->height)));
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    const bool same = std::abs(at.r - channel(colour.r)) <= 2 && std::abs(at.g - channel(colour.g)) <= 2 && std::abs(at.b - channel(colour.b)) <= 2;
    return same ? std::string() : name + ": another colour at the probe (" + std::to_string(at.r) + "," + std::to_string(at.g) + "," +
                                      std::to_string(at.b) + ")";
}

// The booted program with the fixture's race weekends; frames run on the virtual clock.
class Rig {
public:
    Rig(std::string player, std::string dataFolderName) : m_player(std::move(player)), m_dataFolderName(std::move(dataFolderName)) {
        backend.SetClaims(nlohmann::json{{"userId", m_player}});
        backend.EnableGameSide();
    }

    testing::FixtureBackend backend;
    const std::string& Player() const { return m_player; }

    // A player in the opening round (the fourth of five) of a fresh event.
    void EnterOpeningRound() {
        testing::FixtureRaceWeekends& weekends = backend.RaceWeekends();
        const std::string eventId = weekends.AddEvent(7 * 3600);
        testing::FixtureRaceWeekends::Entry entry;
        entry.quarnId = m_player;
        entry.buckets.assign(5, testing::FixtureRaceWeekends::kEmptyBucket);
        entry.buckets[0] = eventId + "-bucket-0";
        entry.buckets[3] = eventId + "-bucket-3";
        entry.status = 1;
        entry.lastRefreshedRound = 2;
        weekends.entries[eventId][m_player] = entry;
        weekends.playerPositions[m_player] = 3;
    }

    int Boot(const std::function<void(kiln::HeadlessHost&)>& play, std::string& text) {
        // The app's track list and baked data, as the program has them.
        const boot_rig::ProgramRows rows;
        return boot_rig::BootOnFixture(backend, m_dataFolderName, play, text,
                                       [](ProgramOptions& options) { options.client.stepTimeoutSeconds = 300.0; });
    }

    // The screen, shown (none when another one is current).
    template <class T>
    T* GoToScreen(kiln::HeadlessHost& host, ScreenNames name) {
        Game::ScreenManager()->CloseAllPopups();
        QuarnScreenManager::GoToScreen(name);
        const std::string wanted(UIEnumName(name));
        boot_rig::RunUntil(host, [&wanted] { return ScreenNow() == wanted; }, boot_rig::FrameBudget{5.0});
        boot_rig::RunFor(host, 0.3);
        if (ScreenNow() != wanted) return nullptr;
        return dynamic_cast<T*>(Game::ScreenManager()->GetScreen(name));
    }

private:
    std::string m_player;
    std::string m_dataFolderName;
};

}  // namespace pitlune::client::race_weekend_rig

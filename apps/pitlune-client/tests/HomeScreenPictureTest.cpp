// The home screen's picture as the program writes it (--png) on the embedded backend's coherent
// world, read back: every control a player can tap there shows its label, and the label's
// pixels are drawn inside the control, in the label's colour over the control's own.

#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/ui/Png.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/RectTransform.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

struct Shown {
    std::string path;
    // The control's rectangle in the picture's pixels, rows from the top.
    int left = 0, top = 0, right = 0, bottom = 0;
    // The texts its active labels show, and the colour of the first that shows one.
    std::vector<std::string> texts;
    kiln::Color colour;
};

// The first active label below `object` (itself included) that shows a text.
const QuarnText* ShownLabel(const kiln::GameObject& object) {
    if (!object.IsActiveInHierarchy()) return nullptr;
    if (const auto* text = object.GetComponent<QuarnText>(); text != nullptr && text->IsActiveAndEnabled() && !text->GetText().empty()) {
        return text;
    }
    for (const kiln::GameObject* child : object.GetChildren()) {
        if (const QuarnText* found = ShownLabel(*child)) return found;
    }
    return nullptr;
}

void CollectTexts(const kiln::GameObject& object, std::vector<std::string>& texts) {
    if (!object.IsActiveInHierarchy()) return;
    if (const auto* text = object.GetComponent<QuarnText>(); text != nullptr && text->IsActiveAndEnabled() && !text->GetText().empty()) {
        texts.push_back(text->GetText());
    }
    for (const kiln::GameObject* child : object.GetChildren()) CollectTexts(*child, texts);
}

// A text that is still a localisation key: upper-case words joined by underscores.
bool LooksLikeKey(const std::string& text) {
    return text.find('_') != std::string::npos &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

TEST(HomeScreenPictureTest, EveryTappableControlOnTheHomeScreenShowsItsLabelInThePicture) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-picture-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    const std::filesystem::path picture = data.string() + ".png";
    // The program's own run, as `pitlune-client --png FILE` makes it, on the virtual clock.
    ProgramOptions options;
    options.client.dataFolder = data.string();
    options.client.textsFolder = DefaultTextsFolder();
    options.client.quiet = true;
    options.pngFile = picture.string();
    options.virtualClock = true;
    std::vector<Shown> shown;
    int height = 0;
    options.play = [&](kiln::HeadlessHost& host) {
        const QuarnScreenManager* screens = Game::ScreenManager();
        if (screens == nullptr) return ClientPlay{};
        height = host.GetEngine().GetScreen().GetHeight();
        for (const std::string& path : tappaths::TappableControls(host.GetEngine(), *screens)) {
            if (path == tappaths::k_backControl) continue;
            const kiln::GameObject* control = tappaths::ResolveControl(*screens, path);
            if (control == nullptr) continue;
            const auto* rect = control->GetComponent<kiln::RectTransform>();
            if (rect == nullptr) continue;
            const auto corners = rect->GetWorldCorners();
            Shown entry;
            entry.path = path;
            entry.left = static_cast<int>(std::lround(std::min(corners[0].x, corners[2].x)));
            entry.right = static_cast<int>(std::lround(std::max(corners[0].x, corners[2].x)));
            entry.top = height - static_cast<int>(std::lround(std::max(corners[0].y, corners[2].y)));
            entry.bottom = height - static_cast<int>(std::lround(std::min(corners[0].y, corners[2].y)));
            CollectTexts(*control, entry.texts);
            if (const QuarnText* label = ShownLabel(*control)) entry.colour = label->GetColor();
            shown.push_back(std::move(entry));
        }
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    std::string error;
    const std::optional<kiln::CaptureImage> image = kiln::ReadPng(picture, &error);
    std::filesystem::remove_all(data);
    std::filesystem::remove(picture);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(image) << error << "\n" << out.str() << err.str();
    ASSERT_EQ(image->height, height);
    ASSERT_GE(shown.size(), 10u) << "the home screen, its bars and their buttons are tappable";

    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    for (const Shown& control : shown) {
        SCOPED_TRACE(control.path);
        ASSERT_FALSE(control.texts.empty()) << "a control with no label";
        for (const std::string& text : control.texts) EXPECT_FALSE(LooksLikeKey(text)) << "a label showing its key: " << text;
        // The label's pixels: those inside the control in the label's colour. The control's own
        // colour is the one most of its pixels have; a label drawn in that colour would not show.
        int inLabelColour = 0, area = 0;
        for (int y = std::max(control.top, 0); y < std::min(control.bottom, image->height); ++y) {
            for (int x = std::max(control.left, 0); x < std::min(control.right, image->width); ++x) {
                const kiln::Color32 at = image->At(x, y);
                ++area;
                if (std::abs(at.r - channel(control.colour.r)) <= 8 && std::abs(at.g - channel(control.colour.g)) <= 8 &&
                    std::abs(at.b - channel(control.colour.b)) <= 8) {
                    ++inLabelColour;
                }
            }
        }
        EXPECT_GE(inLabelColour, 12) << "the label '" << control.texts.front() << "' is not drawn in the picture";
        EXPECT_LT(inLabelColour, area / 2) << "the control is all in its label's colour: the label cannot be read";
    }
}

}  // namespace
}  // namespace pitlune::client

#pragma once
// The home screen's template, built in code under "UI/HomeScreen": the screen root (canvas
// group, animator, QuarnAnimatedUI, `UIHomeScreen`) with one canvas holding the crate area (four
// slots with their looks, the race-crate bar with its label, the free-crate and watch-to-earn
// buttons), the offers carousel panel, the race button and the entries (pit pass, CC store,
// spinners, the left-side container's sprint race and club tournament buttons). The top, player
// and bottom bars open over it as the main screens' overlays (MainScreenBars.h). Each part is a flat
// box in its own colour, so a capture can be read back by position; every button takes taps.

#include "features/home/bars/MainScreenBars.h"
#include "features/home/screen/UIHomeScreen.h"
#include "engine/Math.h"

#include <functional>
#include <string_view>

namespace kiln {
class GameObject;
}

namespace pitlune {

inline constexpr std::string_view k_homeScreenTemplatePath = "UI/HomeScreen";

// The colours of the parts (a capture finds them by these).
struct HomeScreenColours {
    static constexpr kiln::Color Background{0.07f, 0.09f, 0.12f, 1.0f};
    // The bars over the screen (the main screens' overlays).
    static constexpr kiln::Color TopBar = MainScreenBarColours::TopBar;
    static constexpr kiln::Color BottomBar = MainScreenBarColours::BottomBar;
    static constexpr kiln::Color Tab = MainScreenBarColours::Tab;
    static constexpr kiln::Color CrateBarBack{0.20f, 0.20f, 0.20f, 1.0f};
    static constexpr kiln::Color CrateBarFill{0.95f, 0.55f, 0.10f, 1.0f};
    static constexpr kiln::Color CrateSlot{0.30f, 0.18f, 0.40f, 1.0f};
    static constexpr kiln::Color OfferPanel{0.10f, 0.50f, 0.30f, 1.0f};
    static constexpr kiln::Color RaceButton{0.80f, 0.10f, 0.10f, 1.0f};
    static constexpr kiln::Color PitPass{0.85f, 0.75f, 0.15f, 1.0f};
    static constexpr kiln::Color Entry{0.15f, 0.45f, 0.70f, 1.0f};
    static constexpr kiln::Color EventButton{0.60f, 0.20f, 0.55f, 1.0f};
};

// Builds the template on `root`; each instance makes its services with `makeServices`.
void BuildHomeScreenTemplate(kiln::GameObject& root, std::function<HomeScreenShellServices()> makeServices);

}  // namespace pitlune

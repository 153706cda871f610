#pragma once
// The plain template of a program screen with one button: the screen root as the client's
// screens have it (stretched, a canvas group, an animator), one canvas, an optional backdrop in
// the screen's own colour under everything, and the named button (white, in the lower middle),
// which the screen component T keeps in its member `button`. The season and league screens
// build theirs so; captures of the program read the backdrop and the button back.

#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnImage.h"

#include <optional>

namespace pitlune {

// The backdrops of the event screens (the round results, the winnings, the league's and the
// season change's screens), each its own colour so a capture tells them apart.
struct EventScreenBackdrops {
    static constexpr kiln::Color RoundResults{0.12f, 0.20f, 0.10f, 1.0f};
    static constexpr kiln::Color FeatureRaceWinnings{0.20f, 0.10f, 0.08f, 1.0f};
    static constexpr kiln::Color Leaderboard{0.06f, 0.12f, 0.24f, 1.0f};
    static constexpr kiln::Color LeagueEnded{0.10f, 0.08f, 0.22f, 1.0f};
    static constexpr kiln::Color LeagueDivisionResults{0.16f, 0.06f, 0.20f, 1.0f};
    static constexpr kiln::Color SeasonRefreshComplete{0.22f, 0.16f, 0.04f, 1.0f};
    static constexpr kiln::Color SeasonRefreshReward{0.04f, 0.18f, 0.18f, 1.0f};
};

template <class T>
void BuildButtonScreenTemplate(kiln::GameObject& root, ScreenNames name, const char* buttonName, kiln::Button* T::*button,
                               std::optional<kiln::Color> backdrop = std::nullopt) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>();
    if (backdrop) {
        kiln::GameObject& back = root.GetEngine().CreateGameObject("Backdrop", &canvas);
        kiln::EnsureRectTransform(back).Stretch();
        back.AddComponent<QuarnImage>().SetColor(*backdrop);
    }
    kiln::GameObject& buttonObject = root.GetEngine().CreateGameObject(buttonName, &canvas);
    kiln::EnsureRectTransform(buttonObject).SetLayout({0.3f, 0.1f}, {0.7f, 0.2f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    buttonObject.AddComponent<QuarnImage>().SetColor(kiln::Color::White());
    kiln::Button& made = buttonObject.AddComponent<kiln::Button>();
    auto& screen = root.AddComponent<T>();
    screen.*button = &made;
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(name);
}

}  // namespace pitlune

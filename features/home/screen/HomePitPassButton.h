#pragma once
// The home screen's pit pass button: its widgets (the trophy bar with its milestone label, the
// exhibition number, the celebrating bar's milestone number, the button's animator) built into
// the button's panel, found again by name in any copy of the screen, and the hooks the screen
// calls on its life (shown, left, each frame, the tap). The game fills the hooks with the pit
// pass's button driver; without hooks the tap opens the milestone screen as the other entries do.

#include <memory>

namespace kiln {
class GameObject;
class Slider;
}  // namespace kiln

namespace pitlune {

class QuarnAnimatedUI;
class QuarnText;

struct HomePitPassButtonWidgets {
    kiln::Slider* trophyBar = nullptr;
    QuarnText* milestoneLabel = nullptr;     // the bar's next milestone number
    QuarnText* exhibitionNumber = nullptr;   // PITPASS_NUMBER_LABEL with the pass's number
    QuarnText* completedMilestone = nullptr; // the celebrating bar's milestone number
    QuarnAnimatedUI* animator = nullptr;     // the button's state triggers
};

// Adds the widgets under the button's panel (the template builder calls it once).
void BuildPitPassButtonWidgets(kiln::GameObject& buttonRoot);
// The widgets under a button panel by their names; missing ones stay null.
HomePitPassButtonWidgets FindPitPassButtonWidgets(kiln::GameObject* buttonRoot);

class HomePitPassButton {
public:
    virtual ~HomePitPassButton() = default;
    virtual void OnHomeShown() = 0;
    virtual void OnHomeLeft() = 0;
    virtual void Update(float deltaSeconds) = 0;
    virtual void Tap() = 0;
};

}  // namespace pitlune

#pragma once
// Components developers place in test scenes. None registers a panel section.

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace pitlune {

// A placeholder of the track test scenes.
class TrackTester : public kiln::Component {};

// Marks the object of the editor's race controls; it survives scene loads.
class EditorDebugRaceControls : public kiln::Component {
public:
    void Awake() override { GetEngine().DontDestroyOnLoad(&GetGameObject()); }
};

// Objects carrying it stay hidden in the game: each enable deactivates its own object.
class OnlyEnabledDuringDevelopment : public kiln::Component {
public:
    void OnEnable() override { GetGameObject().SetActive(false); }
};

}  // namespace pitlune

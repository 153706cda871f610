#pragma once
// The test app's two scenes, built in code: the boot screen ("QuarnPlatformBoot") and the
// test scene ("QuarnPlatform": the menu and the viewport), and the screen templates in the
// engine's resources under "TestScreens/", each carrying TestAppScreen, which the registry
// finds. Control names are the paths a script uses ("QuarnPlatform/Viewport/Ads/ShowRewardedVideo").

#include "engine/Component.h"
#include "engine/Engine.h"

#include <functional>

namespace QuarnPlatform {

// Calls an operation of a component of the screen when its control is used; the reference
// follows a copied template to the copy's component, as a designer's binding does.
class ControlBinding final : public kiln::Component {
public:
    using Action = std::function<void(kiln::Component& target, int value)>;
    kiln::Ref<kiln::Component> target;
    Action action;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override { remap(target); }
};

void RegisterTestAppScenes(kiln::Engine& engine);

}  // namespace QuarnPlatform

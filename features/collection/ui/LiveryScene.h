#pragma once
// The two scene components that put a livery on a car of the 3D scenes (races, the showroom,
// the livery preview): SetMaterialFromLivery paints a mesh with the livery's built material,
// LiveryFloatingDecals shows the floating-decal set a design names beside the car.

#include "engine/Component.h"

#include <memory>

namespace kiln {
class MeshRenderer;
}  // namespace kiln

namespace pitlune {

class LiverySettings;
class LiveryMaterial;

// Holds one child object per floating-decal set, each named after a design's FloatingDecalsName.
class LiveryFloatingDecals : public kiln::Component {
public:
    // Shows exactly the child whose name is the design's FloatingDecalsName, ignoring case; every
    // other child (all of them without a design) is hidden.
    void SetFloatingDecalsFromLivery(const LiverySettings* design);
};

// When its object starts, the shared material of its mesh renderer becomes the livery's built
// material (built then if it was not yet).
class SetMaterialFromLivery : public kiln::Component {
public:
    void Start() override;

    // Designer data.
    LiveryMaterial* m_livery = nullptr;
    std::shared_ptr<kiln::MeshRenderer> m_renderer;
};

}  // namespace pitlune

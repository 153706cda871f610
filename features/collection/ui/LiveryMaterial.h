#pragma once
// The car-paint material of one livery, as the car body renderers draw it: built from the chosen
// design's material and the three chosen colours' materials, and rebuilt on every change of
// design or colour. Also which floating-decal set beside the car a design shows.
//
// Materials come in through a loader by path (the design's and colours' MaterialPath) and are
// released after each build, so a build reads them fresh. Main thread only.

#include "base/Event.h"
#include "engine/Material.h"
#include "features/collection/liveries/Liveries.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

struct LiveryMaterialServices {
    // The material asset at a path; null when it is missing.
    std::function<std::shared_ptr<kiln::Material>(const std::string& path)> loadMaterial;
    // Lets a loaded asset go (it is loaded again on next use); may stay empty.
    std::function<void(const std::string& path)> releaseMaterial;
};

class LiveryMaterial {
public:
    static constexpr const char* kShader = "Quarn/Car Paint";

    // The paint of one channel as read from a material.
    struct MaterialData {
        kiln::Color DiffuseColour{0.0f, 0.0f, 0.0f, 1.0f};
        kiln::Color SpecularColour{0.0f, 0.0f, 0.0f, 1.0f};
        float Roughness = 0.2f;
    };

    // `assetName` names the built material ("<assetName> Material").
    LiveryMaterial(CarLivery& livery, std::shared_ptr<LiveriesDatabase> database, LiveryMaterialServices services,
                   std::string assetName);

    CarLivery& Livery() { return m_livery; }

    // The built material, built on first request.
    const std::shared_ptr<kiln::Material>& FinalMaterial();
    // Rebuilds it from the livery's design and colours, then calls every OnChange listener
    // (also when a missing design material left the built one as it was).
    void UpdateFinalMaterial();
    // Called after each build (the list items refresh their highlight on it).
    base::Event<> OnChange;

    // The livery's choices as the screens make them: each change rebuilds the material; setting
    // the design it already has does nothing.
    void SetDesign(const std::shared_ptr<LiverySettings>& design);
    void SetColour(CarLivery::Channel channel, const LiveryColourSettingsData& colour);
    void SetPresetColours(const LiveryColourPreset& preset);

private:
    CarLivery& m_livery;
    std::shared_ptr<LiveriesDatabase> m_database;
    LiveryMaterialServices m_services;
    std::string m_assetName;
    std::shared_ptr<kiln::Material> m_final;
};

// Which floating-decal sets (child objects by name) a design shows: exactly those whose name
// equals the design's FloatingDecalsName, ignoring case; none without a design.
std::vector<bool> FloatingDecalsShown(const std::vector<std::string>& setNames, const LiverySettings* design);

}  // namespace pitlune

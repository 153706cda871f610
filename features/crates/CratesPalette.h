#pragma once
// The designers' crates palette: each crate type's closed icon, material and name key, and
// the icons and materials that custom crate looks may name. Art is taken from the local
// asset cache only (the loader the composition root installs answers from what is already
// loaded and never downloads), so a lookup never waits on the network on the main thread.
// Icons wait for the palette: until CratesPaletteLoaded has been routed, CratesPalette::Current
// is none and UI code listens for that event.

#include "engine/Resources.h"
#include "features/crates/Crate.h"
#include "foundation/localisation/LocalisationHandle.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

class CratesPalette : public kiln::Asset {
public:
    using ArtLoader = std::function<std::shared_ptr<kiln::Asset>(const std::string& address)>;

    struct CrateAssetPath {
        std::string Name;
        std::string Path;  // asset address
    };

    struct CrateSettings {
        std::string IconClosedAddress;
        std::string CrateMaterialAddress;
        CrateType Type = CrateType::None;
        std::string CrateName;  // a localisation key; empty when made by code
        std::shared_ptr<kiln::Asset> _fallbackIcon;
        std::shared_ptr<kiln::Asset> _fallbackMaterial;

        std::shared_ptr<kiln::Asset> IconClosed() const;
        std::shared_ptr<kiln::Asset> CrateMaterial() const;
        static CrateSettings MakeFallbackCrateSettings(CrateType crateType);
    };

    // The main palette's fallback look, shared by every palette.
    struct Fallbacks {
        std::shared_ptr<kiln::Asset> FallbackCrateSprite;
        std::shared_ptr<kiln::Asset> FallbackCrateMaterial;
        std::string FallbackCrateLocKey;
    };

    std::vector<CrateAssetPath> m_crateIcons;
    std::vector<CrateAssetPath> m_crateMaterials;
    std::vector<CrateSettings> m_crateSettings;

    bool IsCrateVisualInformationSupported(const CrateVisualInformation& visual);
    LocalisationHandle CrateNameLocalisation(const CrateVisualInformation& visual) const;
    std::shared_ptr<kiln::Asset> CrateClosedIcon(const CrateVisualInformation& visual) const;
    std::shared_ptr<kiln::Asset> CrateMaterial(const CrateVisualInformation& visual) const;

    static const std::shared_ptr<kiln::Asset>& FallbackCrateSprite() { return GetFallbacks().FallbackCrateSprite; }
    static const std::shared_ptr<kiln::Asset>& FallbackCrateMaterial() { return GetFallbacks().FallbackCrateMaterial; }
    static const std::string& FallbackCrateLocKey() { return GetFallbacks().FallbackCrateLocKey; }
    static LocalisationHandle FallbackCrateName() { return LocalisationHandle(FallbackCrateLocKey()); }

    // What the composition root installs: the palette the screens read (Game::CratesPalette),
    // the local-cache art loader and the main palette's fallbacks. Replacing the fallbacks
    // forgets the fallback palette made from the earlier ones.
    static void SetCurrentSource(std::function<std::shared_ptr<CratesPalette>()> source);
    static void SetArtLoader(ArtLoader loader);
    static void SetFallbacks(Fallbacks fallbacks);
    static const Fallbacks& GetFallbacks();
    // The palette the screens read; none before it has loaded.
    static std::shared_ptr<CratesPalette> Current();
    // The installed palette, or the fallback palette when none is loaded.
    static std::shared_ptr<CratesPalette> CurrentOrFallback();
    // Runs onLoaded once the palette is there: at once when it is (none returned), else on the
    // first CratesPaletteLoaded while the returned handle is held (dropping it cancels).
    static std::shared_ptr<void> WhenLoaded(std::function<void()> onLoaded);

private:
    std::shared_ptr<kiln::Asset> LookUpArt(const std::string& name, const std::vector<CrateAssetPath>& paths,
                                           std::string CrateSettings::*address,
                                           std::shared_ptr<kiln::Asset> (CrateSettings::*load)() const) const;

    std::map<CrateType, CrateSettings> m_runtimeLookup;  // copies: later settings are not seen
    bool m_setupRuntimeLookup = false;
};

class CratesPaletteFallbackHandler {
public:
    // Every crate type but None and the obsolete ones, in value order, with the fallback look;
    // made once (per fallback set).
    static std::shared_ptr<CratesPalette> GetFallbackCratesPalette();
};

}  // namespace pitlune

/*
 * Answers a crate look with its name, closed icon and material, using the palette's settings, its
 * listed art paths and a shared set of fallbacks. A look that is not valid gets the fallback, one
 * with custom visuals brings its own name and has its art searched by file name, and the rest are
 * matched by crate type. The loader, palette source and fallbacks sit in one process-wide state
 * filled by the static setters, so art that has to be loaded comes back null until a loader is
 * installed. Code that runs before the palette has loaded can take the fallback palette or wait
 * for the loaded event.
 */
#include "features/crates/CratesPalette.h"

#include "app/content/AddressableAssetHandlingUtilities.h"
#include "base/AsciiCase.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"

#include <algorithm>

namespace pitlune {

namespace {

struct Installed {
    // Asked anew on each Current() call, so a palette that arrives later is seen without
    // installing the source again.
    std::function<std::shared_ptr<CratesPalette>()> source;
    CratesPalette::ArtLoader loader;
    CratesPalette::Fallbacks fallbacks;
    std::shared_ptr<CratesPalette> fallbackPalette;
};

// A function-local static is built on first use, so a setter called during another file's static
// initialisation still finds a constructed state.
Installed& State() {
    static Installed state;
    return state;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) { return base::EqualsIgnoreAsciiCase(a, b); }

// The file name of an address without folders and extension.
std::string_view FileStem(std::string_view address) {
    // Folders go first, so a dot in a folder name is not taken for the extension: "crates.v2/gold"
    // gives "gold".
    const std::size_t slash = address.find_last_of("/\\");
    if (slash != std::string_view::npos) address.remove_prefix(slash + 1);
    const std::size_t dot = address.rfind('.');
    // Only the last extension is cut, so "gold.v2.png" gives "gold.v2"; a leading dot belongs to
    // the name, so ".gold" stays whole.
    if (dot != std::string_view::npos && dot > 0) address = address.substr(0, dot);
    return address;
}

std::shared_ptr<kiln::Asset> Load(const std::string& address) {
    // An empty address or a missing loader gives a quiet null; only a loader that was asked and
    // found nothing is logged.
    if (address.empty() || !State().loader) return nullptr;
    auto asset = State().loader(address);
    if (!asset) QZLogUtil::LogError("AddressablesManager", "Failed to load asset at address: " + address);
    return asset;
}

}  // namespace

std::shared_ptr<kiln::Asset> CratesPalette::CrateSettings::IconClosed() const {
    // Settings made by code hold the asset itself and have an empty address, so the held asset
    // must be tried before the loader.
    return _fallbackIcon ? _fallbackIcon : Load(IconClosedAddress);
}

std::shared_ptr<kiln::Asset> CratesPalette::CrateSettings::CrateMaterial() const {
    return _fallbackMaterial ? _fallbackMaterial : Load(CrateMaterialAddress);
}

CratesPalette::CrateSettings CratesPalette::CrateSettings::MakeFallbackCrateSettings(CrateType crateType) {
    CrateSettings settings;
    settings.Type = crateType;
    settings._fallbackIcon = FallbackCrateSprite();
    settings._fallbackMaterial = FallbackCrateMaterial();
    settings.CrateName = FallbackCrateLocKey();
    return settings;
}

bool CratesPalette::IsCrateVisualInformationSupported(const CrateVisualInformation& visual) {
    if (!m_setupRuntimeLookup) {
        for (const auto& settings : m_crateSettings) m_runtimeLookup[settings.Type] = settings;  // the later wins
        m_setupRuntimeLookup = true;
    }
    // A predefined look needs an entry for its type in this palette; any other look only has to be
    // valid, whether or not its art can be found.
    if (visual.HasPredefinedVisuals()) return m_runtimeLookup.contains(visual.Type());
    return visual.IsValid();
}

LocalisationHandle CratesPalette::CrateNameLocalisation(const CrateVisualInformation& visual) const {
    if (!visual.IsValid()) return FallbackCrateName();
    if (visual.HasCustomVisuals()) return visual.NameLocalisation();
    for (const auto& settings : m_crateSettings) {
        if (settings.Type == visual.Type()) return LocalisationHandle(settings.CrateName);
    }
    return FallbackCrateName();
}

// Tries the file names of the settings' addresses, then the named paths, then the name itself as
// an address. The member pointers let icons and materials share the search: "Gold" matches a
// setting with the address "crates/gold.png", and that setting's own getter does the load. Case is
// ignored in the first two steps, but the last passes the name on unchanged.
std::shared_ptr<kiln::Asset> CratesPalette::LookUpArt(const std::string& name, const std::vector<CrateAssetPath>& paths,
                                                      std::string CrateSettings::*address,
                                                      std::shared_ptr<kiln::Asset> (CrateSettings::*load)() const) const {
    for (const auto& settings : m_crateSettings) {
        if (EqualsIgnoreCase(FileStem(settings.*address), name)) return (settings.*load)();
    }
    for (const auto& path : paths) {
        if (EqualsIgnoreCase(path.Name, name)) return Load(path.Path);
    }
    return Load(name);
}

std::shared_ptr<kiln::Asset> CratesPalette::CrateClosedIcon(const CrateVisualInformation& visual) const {
    if (!visual.IsValid()) return FallbackCrateSprite();
    if (visual.HasCustomVisuals()) {
        return LookUpArt(visual.ClosedIconName(), m_crateIcons, &CrateSettings::IconClosedAddress, &CrateSettings::IconClosed);
    }
    for (const auto& settings : m_crateSettings) {
        // A matching entry's icon is returned as it is, so a failed load reaches the caller as
        // null; the fallback sprite covers only types without an entry.
        if (settings.Type == visual.Type()) return settings.IconClosed();
    }
    return FallbackCrateSprite();
}

std::shared_ptr<kiln::Asset> CratesPalette::CrateMaterial(const CrateVisualInformation& visual) const {
    if (!visual.IsValid()) return FallbackCrateMaterial();
    if (visual.HasCustomVisuals()) {
        return LookUpArt(visual.MaterialName(), m_crateMaterials, &CrateSettings::CrateMaterialAddress,
                         &CrateSettings::CrateMaterial);
    }
    for (const auto& settings : m_crateSettings) {
        if (settings.Type == visual.Type()) return settings.CrateMaterial();
    }
    QZLogUtil::LogError("CratesPalette",
                        "Unable to obtain crate material for " + CrateTypeExtensions::Name(visual.Type()) + ".");
    return FallbackCrateMaterial();
}

void CratesPalette::SetCurrentSource(std::function<std::shared_ptr<CratesPalette>()> source) {
    State().source = std::move(source);
}

void CratesPalette::SetArtLoader(ArtLoader loader) { State().loader = std::move(loader); }

void CratesPalette::SetFallbacks(Fallbacks fallbacks) {
    State().fallbacks = std::move(fallbacks);
    // Its entries hold copies of the earlier assets, so the next request has to build it again;
    // callers that still hold the old palette keep it alive.
    State().fallbackPalette.reset();
}

const CratesPalette::Fallbacks& CratesPalette::GetFallbacks() { return State().fallbacks; }

std::shared_ptr<CratesPalette> CratesPalette::Current() { return State().source ? State().source() : nullptr; }

std::shared_ptr<CratesPalette> CratesPalette::CurrentOrFallback() {
    auto current = Current();
    return current ? current : CratesPaletteFallbackHandler::GetFallbackCratesPalette();
}

namespace {

// One wait for the palette: subscribed until the handle goes; fires once.
class PaletteWait {
public:
    explicit PaletteWait(std::function<void()> onLoaded) : m_onLoaded(std::move(onLoaded)) {
        // Subscribing waits for the constructor body because the handler reads m_onLoaded, and
        // both members are built by then.
        EventRouter::Global().AddHandlerForValues(m_handler, {AddressableEventCodes::CratesPaletteLoaded});
    }
    ~PaletteWait() { EventRouter::Global().RemoveHandlerForValues(m_handler, {AddressableEventCodes::CratesPaletteLoaded}); }
    PaletteWait(const PaletteWait&) = delete;
    PaletteWait& operator=(const PaletteWait&) = delete;

private:
    std::function<void()> m_onLoaded;
    EventRouter::Handler0 m_handler{[this] {
        if (!m_onLoaded) return;
        // The callback moves to a local and the member is cleared before the call, so a second
        // event during it finds nothing to run, and the callback stays alive even if it drops the
        // handle that owns this object.
        auto onLoaded = std::move(m_onLoaded);
        m_onLoaded = nullptr;
        onLoaded();
    }};
};

}  // namespace

std::shared_ptr<void> CratesPalette::WhenLoaded(std::function<void()> onLoaded) {
    if (Current()) {
        if (onLoaded) onLoaded();
        return nullptr;
    }
    // The void pointer still destroys a PaletteWait, because make_shared keeps the real type's
    // deleter; releasing the last copy therefore unsubscribes.
    return std::make_shared<PaletteWait>(std::move(onLoaded));
}

std::shared_ptr<CratesPalette> CratesPaletteFallbackHandler::GetFallbackCratesPalette() {
    // A reference to the cached slot, so the assignment below also stores the palette for later
    // calls.
    auto& palette = State().fallbackPalette;
    if (palette) return palette;
    palette = std::make_shared<CratesPalette>();
    const CrateTypeInfo* table = CrateTypeExtensions::Table();
    for (int32_t i = 0; i < CrateTypeExtensions::kCount; ++i) {
        const CrateType type = table[i].type;
        if (type == CrateType::None || CrateTypeExtensions::IsObsolete(type)) continue;
        palette->m_crateSettings.push_back(CratesPalette::CrateSettings::MakeFallbackCrateSettings(type));
    }
    return palette;
}

}  // namespace pitlune

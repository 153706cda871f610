/*
 * Builds one palette entry for each crate type in use out of the crate type table, then makes that
 * palette the current source of CratesPalette. The table's name for a type goes into the names of
 * its icon and material, while its value picks the tint. The same two builders also make the
 * shared fallback look, under the type name "Fallback".
 */
#include "features/crates/module/CratesPaletteArt.h"

#include "engine/Material.h"
#include "engine/ui/Sprite.h"
#include "features/crates/CrateType.h"
#include "ui/widgets/QuarnImage.h"

#include <string>

namespace pitlune::rows {

namespace {

// The localisation key every crate type is named by (the texts have no per-type key).
constexpr const char* kCrateNameKey = "STANDARD_CRATE";
// The icon's size in pixels, as the layouts read it.
constexpr float kIconSize = 256.0f;

// A type without a case of its own gets the grey default. The shared fallback material relies on
// this, as it asks for the tint of None.
kiln::Color TintOf(CrateType type) {
    switch (type) {
        case CrateType::Free: return {0.55f, 0.80f, 0.95f, 1.0f};
        case CrateType::Standard: return {0.60f, 0.45f, 0.30f, 1.0f};
        case CrateType::Gold: return {0.95f, 0.78f, 0.20f, 1.0f};
        case CrateType::Epic: return {0.60f, 0.30f, 0.85f, 1.0f};
        case CrateType::Legendary: return {0.95f, 0.50f, 0.10f, 1.0f};
        case CrateType::Race: return {0.85f, 0.15f, 0.15f, 1.0f};
        case CrateType::FTUE: return {0.35f, 0.80f, 0.45f, 1.0f};
        case CrateType::Ruby: return {0.80f, 0.10f, 0.30f, 1.0f};
        case CrateType::Emerald: return {0.10f, 0.70f, 0.40f, 1.0f};
        case CrateType::Opal: return {0.80f, 0.85f, 0.90f, 1.0f};
        case CrateType::Diamond: return {0.70f, 0.90f, 1.00f, 1.0f};
        default: return {0.50f, 0.50f, 0.50f, 1.0f};
    }
}

// The sprite is made without a texture, so its name is what tells the icons apart: a typeName of
// "Gold" gives "Crates/Gold/Closed". Sprite and asset both carry it.
std::shared_ptr<kiln::Asset> IconOf(const std::string& typeName) {
    const std::string name = "Crates/" + typeName + "/Closed";
    auto sprite = kiln::Sprite::Create(nullptr, kiln::Rect{0.0f, 0.0f, kIconSize, kIconSize}, {0.5f, 0.5f}, 100.0f, {}, name);
    auto asset = std::make_shared<SpriteAsset>(std::move(sprite));
    asset->SetName(name);
    return asset;
}

std::shared_ptr<kiln::Asset> MaterialOf(CrateType type, const std::string& typeName) {
    auto material = std::make_shared<kiln::Material>();
    material->SetName("Crates/" + typeName + "/Material");
    material->SetColor("_Color", TintOf(type));
    return material;
}

}  // namespace

std::shared_ptr<CratesPalette> MakeFallbackArtPalette() {
    auto palette = std::make_shared<CratesPalette>();
    const CrateTypeInfo* table = CrateTypeExtensions::Table();
    for (int32_t i = 0; i < CrateTypeExtensions::kCount; ++i) {
        const CrateType type = table[i].type;
        if (type == CrateType::None || CrateTypeExtensions::IsObsolete(type)) continue;
        const std::string typeName(table[i].name);
        CratesPalette::CrateSettings settings;
        settings.Type = type;
        settings.CrateName = kCrateNameKey;
        settings._fallbackIcon = IconOf(typeName);
        settings._fallbackMaterial = MaterialOf(type, typeName);
        palette->m_crateSettings.push_back(std::move(settings));
    }
    return palette;
}

void InstallCratesPalette() {
    // The static's initialiser runs on the first call only, and sets the fallbacks before the
    // palette is built. Later calls just set the source again, and that source hands out the same
    // shared palette.
    static const std::shared_ptr<CratesPalette> palette = [] {
        CratesPalette::SetFallbacks({IconOf("Fallback"), MaterialOf(CrateType::None, "Fallback"), kCrateNameKey});
        return MakeFallbackArtPalette();
    }();
    CratesPalette::SetCurrentSource([] { return palette; });
}

}  // namespace pitlune::rows

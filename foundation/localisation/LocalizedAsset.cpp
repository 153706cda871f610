/*
 * Replaces a material's main texture by asking the installed lookup for an asset under the current
 * texture's name. The new texture goes into the shared material, so every holder of that material
 * sees it.
 */
#include "foundation/localisation/LocalizedAsset.h"

#include <typeinfo>

#include "base/TypeName.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "foundation/localisation/LocalisationServices.h"

namespace pitlune {

namespace {
// Gives null when no lookup is installed, which callers treat like a missing asset.
std::shared_ptr<kiln::Asset> Localised(const std::string& name) {
    const auto& lookup = LocalisationServices::Current().localisedAsset;
    return lookup ? lookup(name) : nullptr;
}
}  // namespace

void LocalizedAsset::LocalizeAsset(const LocalizeTarget& target) {
    if (target.Empty()) {
        kiln::Debug::LogError("LocalizedAsset target is null");
        return;
    }
    if (target.material != nullptr) {
        if (target.material->mainTexture == nullptr) return;
        // An asset that is not a texture casts to null and leaves the old texture in place.
        auto texture = std::dynamic_pointer_cast<kiln::Texture2D>(Localised(target.material->mainTexture->GetName()));
        if (texture != nullptr) target.material->mainTexture = std::move(texture);
        return;
    }
    const kiln::Asset& asset = *target.asset;
    if (typeid(asset) == typeid(kiln::Texture2D)) {
        (void)Localised(asset.GetName());
        return;
    }
    kiln::Debug::LogError("Could not localize this object type: " + base::TypeNameOf(asset));
}

}  // namespace pitlune

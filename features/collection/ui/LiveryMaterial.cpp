/*
 * Builds one paint material from the livery's design and its three channel colours, and rebuilds
 * it whenever a setter changes the livery. Source materials are loaded through the services, their
 * values are copied into the final material, and they are released before OnChange is raised. A
 * build can also write to the livery, filling in a default design or colour where none is set. The
 * final material object is created once and then edited in place, so holders of the pointer see
 * later changes.
 */
#include "features/collection/ui/LiveryMaterial.h"

#include "base/AsciiCase.h"

#include <array>
#include <optional>

namespace pitlune {
namespace {

using Channel = LiveriesDatabase::ColourChannel;
// The position sets the shader slot: index 0 feeds "_DecalDiffuse1" and the x of
// "_DecalRoughnesses", index 2 feeds "_DecalDiffuse3" and z.
constexpr std::array<Channel, 3> kChannels{Channel::Primary, Channel::Secondary, Channel::Tertiary};

float Component(const kiln::Vector4& v, int index) {
    switch (index) {
        case 0: return v.x;
        case 1: return v.y;
        case 2: return v.z;
        default: return v.w;
    }
}

bool Customisable(const LiverySettings& design, int index) {
    return index == 0 ? design.canCustomiseColour1 : index == 1 ? design.canCustomiseColour2 : design.canCustomiseColour3;
}

}  // namespace

LiveryMaterial::LiveryMaterial(CarLivery& livery, std::shared_ptr<LiveriesDatabase> database,
                               LiveryMaterialServices services, std::string assetName)
    : m_livery(livery), m_database(std::move(database)), m_services(std::move(services)), m_assetName(std::move(assetName)) {}

const std::shared_ptr<kiln::Material>& LiveryMaterial::FinalMaterial() {
    // The first call builds the material and therefore also raises OnChange; later calls return
    // the stored one.
    if (!m_final) UpdateFinalMaterial();
    return m_final;
}

void LiveryMaterial::UpdateFinalMaterial() {
    if (!m_final) {
        m_final = std::make_shared<kiln::Material>(kShader);
        m_final->SetName(m_assetName + " Material");
    }
    auto load = [this](const std::string& path) -> std::shared_ptr<kiln::Material> {
        return path.empty() || !m_services.loadMaterial ? nullptr : m_services.loadMaterial(path);
    };
    // Holds one entry per successful load, repeats included, so a colour used on two channels is
    // released twice to balance its two loads.
    std::vector<std::string> used;
    auto loadUsed = [&](const std::string& path) {
        auto material = load(path);
        if (material) used.push_back(path);
        return material;
    };

    std::shared_ptr<LiverySettings> design = m_livery.Decals();
    // Nothing can be recoloured here, so the design's material is copied whole. If it fails to
    // load, the final material keeps its previous look.
    if (design && design->HasNoCustomisableColours()) {
        if (auto designMaterial = loadUsed(design->MaterialPath)) m_final->CopyPropertiesFrom(*designMaterial);
    } else {
        if (!design && m_database && !m_database->Decals.empty()) {
            design = m_database->Decals.front();
            // The fallback is stored in the livery as well, so items comparing against the current
            // design agree with what is painted.
            m_livery.SetDecals(design);
        }
        std::array<std::optional<MaterialData>, 3> channels;
        std::optional<MaterialData> fourth;
        const auto designMaterial = design ? loadUsed(design->MaterialPath) : nullptr;
        if (design) {
            // A single fixed channel makes all three take their roughness from the design. With
            // design roughnesses (0.2, 0.5, 0.7, 0.1) and only channel 2 fixed, channels 1 and 3
            // still get 0.2 and 0.7, whatever their colour materials say.
            const bool anyFixed = !design->AllColoursCustomisable();
            const kiln::Vector4 designRoughness =
                designMaterial ? designMaterial->GetVector("_DecalRoughnesses") : kiln::Vector4{};
            for (int i = 0; i < 3; ++i) {
                MaterialData data;
                const std::string number = std::to_string(i + 1);
                if (Customisable(*design, i)) {
                    auto colour = m_livery.Colour(kChannels[i]);
                    if ((!colour || colour->Id.empty()) && m_database && !m_database->Colours.empty()) {
                        if (auto fallback = m_database->DefaultFor(kChannels[i])) {
                            m_livery.SetColour(kChannels[i], fallback->Data);
                            // Read again because the default was just written to the livery; the
                            // load below needs its path.
                            colour = m_livery.Colour(kChannels[i]);
                        }
                    }
                    const auto colourMaterial = colour ? loadUsed(colour->MaterialPath) : nullptr;
                    if (colourMaterial && colourMaterial->HasProperty("_PaintDiffuseColorF0"))
                        data.DiffuseColour = colourMaterial->GetColor("_PaintDiffuseColorF0");
                    if (colourMaterial && colourMaterial->HasProperty("_ClearCoatSpecColor"))
                        data.SpecularColour = colourMaterial->GetColor("_ClearCoatSpecColor");
                    if (anyFixed) {
                        if (designMaterial) data.Roughness = Component(designRoughness, i);
                    } else if (colourMaterial && colourMaterial->HasProperty("_ClearCoatRoughness")) {
                        data.Roughness = colourMaterial->GetFloat("_ClearCoatRoughness");
                    }
                    // Only the first channel can add a fourth layer: when it is customisable but
                    // its colour material is absent or has no specular property, slot 4 becomes
                    // opaque black with zero roughness.
                    if (i == 0 && !(colourMaterial && colourMaterial->HasProperty("_ClearCoatSpecColor"))) {
                        fourth = MaterialData{{0, 0, 0, 1}, {0, 0, 0, 1}, 0.0f};
                    }
                } else if (designMaterial) {
                    data.DiffuseColour = designMaterial->GetColor("_DecalDiffuse" + number);
                    data.SpecularColour = designMaterial->GetColor("_DecalSpec" + number);
                    data.Roughness = Component(designRoughness, i);
                }
                channels[static_cast<size_t>(i)] = data;
            }
        }
        // Without the design's material the final one is left as it was, though OnChange is still
        // raised below.
        if (designMaterial && channels[0] && channels[1] && channels[2]) {
            kiln::Material& out = *m_final;
            // This copy must come before the setters, or it would overwrite the chosen colours
            // with the design's own.
            out.CopyPropertiesFrom(*designMaterial);
            const int count = fourth ? 4 : 3;
            for (int k = 0; k < count; ++k) {
                const MaterialData& data = k < 3 ? *channels[static_cast<size_t>(k)] : *fourth;
                out.SetColor("_DecalDiffuse" + std::to_string(k + 1), data.DiffuseColour);
                out.SetColor("_DecalSpec" + std::to_string(k + 1), data.SpecularColour);
            }
            out.SetTexture("_Decals", designMaterial->GetTexture("_Decals"));
            out.SetVector("_DecalOpacities", designMaterial->GetVector("_DecalOpacities"));
            // With the roughnesses above, w stays 0.1 when there is no fourth layer and becomes 0
            // when there is one.
            const float w = fourth ? fourth->Roughness : designMaterial->GetVector("_DecalRoughnesses").w;
            out.SetVector("_DecalRoughnesses", {channels[0]->Roughness, channels[1]->Roughness, channels[2]->Roughness, w});
            out.SetFloat("_IsColourSwatch", 0.0f);
            // Each keyword is set either way because the material is reused: one enabled for the
            // previous design has to go off if this design lacks it.
            for (const char* keyword : {"DECALS_SIMPLE", "DECALS_QUAD_TINT"}) {
                if (designMaterial->IsKeywordEnabled(keyword)) out.EnableKeyword(keyword);
                else out.DisableKeyword(keyword);
            }
        }
    }
    // Released only now because the colours, textures and keywords above are read from the loaded
    // materials.
    if (m_services.releaseMaterial) {
        for (const auto& path : used) m_services.releaseMaterial(path);
    }
    OnChange.Invoke();
}

void LiveryMaterial::SetDesign(const std::shared_ptr<LiverySettings>& design) {
    // Compares pointers, so another object with the same Id still causes a rebuild.
    if (design == m_livery.Decals()) return;
    m_livery.SetDecals(design);
    UpdateFinalMaterial();
}

void LiveryMaterial::SetColour(CarLivery::Channel channel, const LiveryColourSettingsData& colour) {
    // There is no equality test here: setting the colour already in place rebuilds the material
    // and raises OnChange again.
    m_livery.SetColour(channel, colour);
    UpdateFinalMaterial();
}

void LiveryMaterial::SetPresetColours(const LiveryColourPreset& preset) {
    // Setting the three colours through SetColour would rebuild and notify three times; this does
    // it once.
    m_livery.SetPresetColours(preset);
    UpdateFinalMaterial();
}

std::vector<bool> FloatingDecalsShown(const std::vector<std::string>& setNames, const LiverySettings* design) {
    std::vector<bool> shown;
    shown.reserve(setNames.size());
    // Gives one flag per name in the order of setNames, so callers can pair them by index. A null
    // design hides every set, and "Stripes" matches "stripes".
    for (const auto& name : setNames) shown.push_back(design && base::EqualsIgnoreAsciiCase(name, design->FloatingDecalsName));
    return shown;
}

}  // namespace pitlune

/*
 * Binds designs, colours and presets to list widgets and turns a selection into a change of the
 * shared LiveryMaterial. Setup must come first on each item: it stores the data that the state and
 * Select methods test before acting. A selection repaints the livery synchronously and only then
 * tells the item's own listener. Design items also subscribe to the livery's OnChange and so
 * refresh themselves, while colour and preset items change state only when their state method is
 * called.
 */
#include "features/collection/ui/LiveryItems.h"

#include "app/core/QZLogger.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Texture2D.h"
#include "features/collection/ui/LiveryMaterial.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/WidgetServices.h"

#include <array>

namespace pitlune {
namespace {

using Channel = CarLivery::Channel;
namespace Triggers = LiveryItemTriggers;

std::string_view CurrentTrigger(bool isInitialState) {
    return isInitialState ? Triggers::kHighlighted : Triggers::kSeriesUnlock;
}

// An unset reference is skipped, so an item without an animator still works.
void Fire(const kiln::Ref<QuarnAnimatedUI>& animated, std::string_view trigger) {
    if (QuarnAnimatedUI* ui = animated.Get()) ui->SetTrigger(trigger);
}

// The last part of a resource path: the name of the asset it holds.
std::string AssetNameOf(const std::string& path) {
    // "Liveries/Colours/Red" gives "Red"; a path without a slash comes back whole.
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Gives null both for an empty path and for an asset that does not load, so callers hand SetSprite
// a null sprite in those cases.
std::shared_ptr<kiln::Sprite> LoadSprite(kiln::Engine& engine, const std::string& path) {
    if (path.empty()) return nullptr;
    const auto asset = engine.GetResources().Load<SpriteAsset>(path);
    return asset ? asset->GetSprite() : nullptr;
}

ILogger& LiveriesLog() {
    // Built on first use and then shared by the items that have no logger of their own.
    static QZLogger logger("Liveries");
    return logger;
}

}  // namespace

kiln::Color LiveryUIColour(uint32_t rgba) {
    // Each cast keeps the low eight bits after the shift: 0xFF8000C0 gives red 255, green 128,
    // blue 0 and alpha 192.
    return kiln::ToColor(kiln::Color32{static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                                       static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)});
}

// UILiveryItem ---------------------------------------------------------------------------------

UILiveryItem::UILiveryItem(const UILiveryItem& other)
    : kiln::Component(other), m_playerLivery(other.m_playerLivery), m_icon(other.m_icon), m_title(other.m_title),
      m_animatedUi(other.m_animatedUi) {}

// The subscribed callback captures this, so it must not outlive the item. Unsubscribing here
// covers an item that is destroyed without OnDestroy having run.
UILiveryItem::~UILiveryItem() { m_onChange.Unsubscribe(); }

void UILiveryItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_icon);
    remap(m_title);
    remap(m_animatedUi);
}

void UILiveryItem::OnDestroy() { m_onChange.Unsubscribe(); }

void UILiveryItem::Setup(std::shared_ptr<LiverySettings> settings, MenuStateCallback updateLiveryMenuState) {
    m_settings = std::move(settings);
    m_updateLiveryMenuState = std::move(updateLiveryMenuState);
    // Without a design the earlier title, icon and subscription stay as they were; a change notice
    // then does nothing, because SetAnimState returns when m_settings is null.
    if (!m_settings) return;
    if (QuarnText* title = m_title.Get()) title->SetText(m_settings->Name);
    GetGameObject().SetName(m_settings->Id);
    if (QuarnImage* icon = m_icon.Get()) icon->SetSprite(LoadSprite(GetEngine(), m_settings->IconPath));
    // Dropping the old registration first keeps a reused item from refreshing several times per
    // change.
    m_onChange.Unsubscribe();
    if (m_playerLivery) m_onChange = m_playerLivery->OnChange.Subscribe([this] { Refresh(); });
    // If this design is already the current one, the menu state callback runs from inside Setup,
    // so whatever it uses must be ready before Setup is called.
    SetAnimState(false);
}

void UILiveryItem::SetAnimState(bool isInitialState) {
    if (!m_settings || !m_playerLivery) return;
    const auto current = m_playerLivery->Livery().Decals();
    // The Id comparison also matches when the livery holds a different object for the same design.
    const bool isCurrent = current == m_settings || (current && current->Id == m_settings->Id);
    if (isCurrent) {
        if (m_updateLiveryMenuState) m_updateLiveryMenuState(m_settings);
        Fire(m_animatedUi, m_settings->IsOwned ? CurrentTrigger(isInitialState) : Triggers::kPurchasePreview);
    } else {
        Fire(m_animatedUi, m_settings->IsOwned ? Triggers::kNormal : Triggers::kLocked);
    }
}

void UILiveryItem::Select() {
    if (!m_settings || !m_playerLivery) return;
    if (WidgetServices::IsFtueRunning() && !m_settings->IsOwned) return;
    // The change notice goes out inside this call, so subscribed items have refreshed before
    // OnSelect is raised. Choosing the design object already in use skips the rebuild and the
    // notice, yet OnSelect is still raised.
    m_playerLivery->SetDesign(m_settings);
    OnSelect.Invoke(m_settings);
}

void UILiveryItem::SetPurchased() { Fire(m_animatedUi, Triggers::kPurchaseAnim); }

// UILiveryColourItem ---------------------------------------------------------------------------

UILiveryColourItem::UILiveryColourItem(const UILiveryColourItem& other)
    : kiln::Component(other), m_playerLivery(other.m_playerLivery), m_colour(other.m_colour),
      m_buttonAnimUI(other.m_buttonAnimUI), m_button(other.m_button), ColourIndex(other.ColourIndex),
      m_logger(other.m_logger) {}

void UILiveryColourItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_colour);
    remap(m_buttonAnimUI);
    remap(m_button);
}

ILogger& UILiveryColourItem::Logger() { return m_logger ? *m_logger : LiveriesLog(); }

void UILiveryColourItem::Setup(std::shared_ptr<LiveryColourSettings> settings, std::function<void()> onSelect) {
    m_settings = std::move(settings);
    m_onSelect = std::move(onSelect);
    if (QuarnButton* button = m_button.Get()) button->SetInteractable(false);
    if (!m_settings) return;
    // The object takes the last part of the material path as its name, so two colours whose paths
    // end alike share a name.
    GetGameObject().SetName(AssetNameOf(m_settings->Data.MaterialPath));
    if (QuarnImage* swatch = m_colour.Get()) swatch->SetColor(LiveryUIColour(m_settings->Data.UIColour));
}

void UILiveryColourItem::SetColourAnimState(bool isInitialState) {
    std::optional<LiveryColourSettingsData> colour;
    // The range test has to precede the cast, since ColourIndex starts at -1 and would give a
    // value outside the three channels.
    if (m_playerLivery && ColourIndex >= 0 && ColourIndex <= 2)
        colour = m_playerLivery->Livery().Colour(static_cast<Channel>(ColourIndex));
    QuarnButton* button = m_button.Get();
    if (!colour || colour->Id.empty()) {
        Logger().LogError("Livery Colour Settings was not correctly set");
        if (button) button->SetInteractable(false);
        return;
    }
    // Matched by Id because the livery hands out colour data, not the settings object this item
    // holds.
    const bool chosen = m_settings && colour->Id == m_settings->Data.Id;
    Fire(m_buttonAnimUI, chosen ? CurrentTrigger(isInitialState) : Triggers::kNormal);
    if (button) button->SetInteractable(true);
}

void UILiveryColourItem::Select() {
    if (ColourIndex < 0 || ColourIndex > 2) {
        Logger().LogError("Trying to select a colour with an invalid colour index: " + std::to_string(ColourIndex));
        return;
    }
    // The repaint is finished before m_onSelect runs, so a listener that refreshes the swatches
    // reads the new colour. The listener is called even when there is no livery or colour to
    // apply.
    if (m_playerLivery && m_settings) m_playerLivery->SetColour(static_cast<Channel>(ColourIndex), m_settings->Data);
    if (m_onSelect) m_onSelect();
}

// UILiveryPresetItem ---------------------------------------------------------------------------

UILiveryPresetItem::UILiveryPresetItem(const UILiveryPresetItem& other)
    : kiln::Component(other), m_playerLivery(other.m_playerLivery), m_animatedUi(other.m_animatedUi),
      m_carIcon(other.m_carIcon), m_logger(other.m_logger) {}

void UILiveryPresetItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_animatedUi);
    remap(m_carIcon);
}

ILogger& UILiveryPresetItem::Logger() { return m_logger ? *m_logger : LiveriesLog(); }

void UILiveryPresetItem::Setup(std::shared_ptr<LiveryColourPreset> preset, const std::shared_ptr<LiverySettings>& design,
                               std::function<void()> onSelectPreset) {
    m_preset = std::move(preset);
    m_onSelectPreset = std::move(onSelectPreset);
    if (!m_preset) return;
    GetGameObject().SetName(m_preset->Name);
    QuarnImage* icon = m_carIcon.Get();
    if (!icon) return;
    // Copying the item leaves this flag false, so a copy makes its own material at its first Setup
    // instead of tinting the one it shares with its source. Later setups reuse that material.
    if (!m_initialisedMaterial) {
        // Every preset item starts from the same template material: tinting it would tint all.
        const auto& shared = icon->GetMaterial();
        icon->SetMaterial(std::make_shared<kiln::Material>(shared ? *shared : kiln::Material()));
        m_initialisedMaterial = true;
    }
    auto material = icon->GetMaterial();
    // Without a design the icon keeps its previous sprite and mask, but the tints below are still
    // applied.
    if (design) {
        icon->SetSprite(LoadSprite(GetEngine(), design->IconBasePath));
        if (material) {
            // An empty mask path sets a null texture, which clears the mask left by an earlier
            // design when the item is reused.
            material->SetTexture("_MaskTex", design->IconMaskPath.empty()
                                                 ? nullptr
                                                 : GetEngine().GetResources().Load<kiln::Texture2D>(design->IconMaskPath));
        }
    }
    if (!material) return;
    const std::array<std::pair<const char*, const LiveryColourSettings*>, 3> tints{
        {{"_PrimaryColorTint", m_preset->Primary.get()},
         {"_SecondaryColorTint", m_preset->Secondary.get()},
         {"_TertiaryColorTint", m_preset->Tertiary.get()}}};
    for (const auto& [property, colour] : tints) {
        // A colour the preset lacks is skipped, so its property keeps the tint already on the
        // material.
        if (colour) material->SetColor(property, LiveryUIColour(colour->Data.UIColour));
    }
    // The material was edited in place, so the image has to be told that it changed.
    icon->SetMaterialDirty();
}

void UILiveryPresetItem::SetPresetAnimState(bool isInitialState) {
    if (!m_preset || !m_playerLivery) return;
    CarLivery& livery = m_playerLivery->Livery();
    const std::array<std::pair<Channel, const LiveryColourSettings*>, 3> channels{
        {{Channel::Primary, m_preset->Primary.get()},
         {Channel::Secondary, m_preset->Secondary.get()},
         {Channel::Tertiary, m_preset->Tertiary.get()}}};
    bool same = true;
    for (const auto& [channel, colour] : channels) {
        const auto current = livery.Colour(channel);
        // One missing colour, on the preset or on the livery, is enough to fail the match, so a
        // preset with only two colours never shows as the current one.
        same = same && colour && current && current->Id == colour->Data.Id;
    }
    Fire(m_animatedUi, same ? CurrentTrigger(isInitialState) : Triggers::kNormal);
}

void UILiveryPresetItem::Select() {
    if (!m_preset) return;
    Logger().Log("selected preset: " + m_preset->Name);
    // All three colours go in with one call, so the livery rebuilds and notifies once, before the
    // callback runs.
    if (m_playerLivery) m_playerLivery->SetPresetColours(*m_preset);
    if (m_onSelectPreset) m_onSelectPreset();
}

}  // namespace pitlune

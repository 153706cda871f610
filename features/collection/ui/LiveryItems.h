#pragma once
// The three list items of the car customisation screen: one design (UILiveryItem), one colour
// swatch (UILiveryColourItem) and one colour preset (UILiveryPresetItem). Each works on the
// player's livery with its built material (LiveryMaterial), so a choice made through an item
// repaints the car at once, and each shows through designer-made animators whose states the
// triggers below name. Main thread only.
//
// Sprites and textures are read from the engine's resources by the designs' paths (SpriteAsset
// for the list icon and the base car sprite, Texture2D for the colour mask).

#include "base/Event.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "features/collection/liveries/Liveries.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pitlune {

class ILogger;
class LiveryMaterial;
class QuarnAnimatedUI;
class QuarnButton;
class QuarnImage;
class QuarnText;

// The animator triggers of the livery list items.
namespace LiveryItemTriggers {
inline constexpr std::string_view kHighlighted = "Highlighted";  // the current choice, on opening
inline constexpr std::string_view kSeriesUnlock = "SeriesUnlock";  // the current choice, after a change
inline constexpr std::string_view kPurchasePreview = "PurchasePreview";  // the current design, not owned
inline constexpr std::string_view kNormal = "Normal";
inline constexpr std::string_view kLocked = "Locked";  // another design, not owned
inline constexpr std::string_view kPurchaseAnim = "PurchaseAnim";
}  // namespace LiveryItemTriggers

// A colour's UIColour as the swatches and preset tints show it: 0xRRGGBBAA.
kiln::Color LiveryUIColour(uint32_t rgba);

// One design of the list.
class UILiveryItem : public kiln::Component {
public:
    using MenuStateCallback = std::function<void(const std::shared_ptr<LiverySettings>&)>;

    UILiveryItem() = default;
    // A copy (Instantiate) keeps the designer data and starts with no design.
    UILiveryItem(const UILiveryItem& other);
    ~UILiveryItem() override;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDestroy() override;

    // Shows the design and follows the player livery's changes (one registration however often
    // it is set up).
    void Setup(std::shared_ptr<LiverySettings> settings, MenuStateCallback updateLiveryMenuState);
    void Refresh() { SetAnimState(false); }
    // The current design: "Highlighted" (initial) or "SeriesUnlock" when owned, "PurchasePreview"
    // when not, and the menu state callback hears of it; any other design: "Normal" or "Locked".
    void SetAnimState(bool isInitialState);
    // Makes this design the player livery's (refused for an unowned design while the first-run
    // flow runs) and raises OnSelect.
    void Select();
    void SetPurchased();
    const std::shared_ptr<LiverySettings>& Settings() const { return m_settings; }

    base::Event<std::shared_ptr<LiverySettings>> OnSelect;

    // Designer data.
    LiveryMaterial* m_playerLivery = nullptr;
    kiln::Ref<QuarnImage> m_icon;
    kiln::Ref<QuarnText> m_title;
    kiln::Ref<QuarnAnimatedUI> m_animatedUi;

private:
    std::shared_ptr<LiverySettings> m_settings;
    MenuStateCallback m_updateLiveryMenuState;
    base::EventHandle m_onChange;
};

// One colour swatch of a channel.
class UILiveryColourItem : public kiln::Component {
public:
    UILiveryColourItem() = default;
    UILiveryColourItem(const UILiveryColourItem& other);

    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // Shows the colour; the button stays off until SetColourAnimState finds the channel's colour.
    void Setup(std::shared_ptr<LiveryColourSettings> settings, std::function<void()> onSelect);
    // "Highlighted" (initial) or "SeriesUnlock" when the channel has this colour, else "Normal",
    // and the button on; without a colour for the channel (or with a bad ColourIndex) an error
    // is logged and the button is off.
    void SetColourAnimState(bool isInitialState);
    // Paints the channel with this colour, then calls onSelect; a bad ColourIndex is logged.
    void Select();
    const std::shared_ptr<LiveryColourSettings>& Settings() const { return m_settings; }

    // Designer data. ColourIndex: 0 primary, 1 secondary, 2 tertiary; -1 until set.
    LiveryMaterial* m_playerLivery = nullptr;
    kiln::Ref<QuarnImage> m_colour;
    kiln::Ref<QuarnAnimatedUI> m_buttonAnimUI;
    kiln::Ref<QuarnButton> m_button;
    int32_t ColourIndex = -1;
    std::shared_ptr<ILogger> m_logger;  // null: the "Liveries" section of the game's log

private:
    ILogger& Logger();

    std::shared_ptr<LiveryColourSettings> m_settings;
    std::function<void()> m_onSelect;
};

// One colour preset: the design's car icon tinted with the preset's three colours.
class UILiveryPresetItem : public kiln::Component {
public:
    UILiveryPresetItem() = default;
    // A copy keeps the designer data; its icon gets a material of its own at its first setup.
    UILiveryPresetItem(const UILiveryPresetItem& other);

    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void Setup(std::shared_ptr<LiveryColourPreset> preset, const std::shared_ptr<LiverySettings>& design,
               std::function<void()> onSelectPreset);
    // "Highlighted" (initial) or "SeriesUnlock" when the livery's three colours are exactly the
    // preset's, else "Normal"; nothing without a preset.
    void SetPresetAnimState(bool isInitialState);
    // Logs the choice, puts the preset's colours on the livery, calls onSelectPreset.
    void Select();
    const std::shared_ptr<LiveryColourPreset>& Preset() const { return m_preset; }

    // Designer data.
    LiveryMaterial* m_playerLivery = nullptr;
    kiln::Ref<QuarnAnimatedUI> m_animatedUi;
    kiln::Ref<QuarnImage> m_carIcon;
    std::shared_ptr<ILogger> m_logger;  // null: the "Liveries" section of the game's log

private:
    ILogger& Logger();

    std::function<void()> m_onSelectPreset;
    std::shared_ptr<LiveryColourPreset> m_preset;
    bool m_initialisedMaterial = false;
};

}  // namespace pitlune

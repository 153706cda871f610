#pragma once
// Places a standard button by type instead of a copy of it: the spawner holds the button's
// settings (type, text or localisation key, action, targets, sound, interactable) and, when
// it is created (spawn type Awake) or first used (Start, Manual), instantiates the standard
// button of its type from the resource store as its own child, stretches it over itself and
// configures it. Restyling every standard button then only takes the six templates.
//
// The templates are loaded once per type and kept for the life of the engine that loaded them
// (a new engine, as after a restart or in each test world, loads them afresh).

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/UIEvent.h"
#include "foundation/localisation/LocalisationHandle.h"
#include "foundation/localisation/LocalisationKeys.h"
#include "ui/core/UIEnumClasses.h"
#include "ui/core/UIEnumTable.h"
#include "ui/widgets/QuarnButton.h"

#include <string>
#include <string_view>

namespace pitlune {

class UIButtonSpawner : public kiln::Component {
public:
    enum class EButtonType : int32_t { Normal = 0, Confirm = 1, Purchase = 2, Back = 3, Inactive = 4, CCStore = 5 };
    enum class ESpawnType : int32_t { Awake = 0, Start = 1, Manual = 2 };

    static constexpr std::string_view kLogSectionName = "UIButtonSpawner";
    // The resource path of a type's template; empty for a type out of range.
    static std::string_view TemplatePath(EButtonType type);

    UIButtonSpawner() = default;
    UIButtonSpawner(const UIButtonSpawner& other);

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // Spawns first when there is no live button.
    QuarnButton* Button();
    // The designers' text, not the label's current one.
    const std::string& text() const { return m_text; }
    // Spawns when needed, then sets the label's text.
    void SetText(const std::string& value);
    LocalisationKeys LocalisationKey() const { return m_localisationKey.Value(); }

    template <typename StoreItem>
    void SetupPurchase(const StoreItem& storeItem) {
        SetupPurchase(WidgetText::RoundPrice(storeItem.Price()), storeItem.IsPriceHardCurrency());
    }
    void SetupPurchase(int64_t price, bool isHardCurrency);
    void SetupCCPrice(int64_t price);
    void SetupSoftCurrencyPrice(int64_t price);
    void RefreshLocalisation();

    // Designer data.
    ESpawnType m_spawnType = ESpawnType::Awake;
    EButtonType m_buttonType = EButtonType::Normal;
    bool m_clearChildrenOnSpawn = true;
    bool m_interactable = true;
    LocalisationKeysClass m_localisationKey;
    std::string m_text;
    SoundClipNamesClass m_onClickSound{SoundClipNames::None};
    ButtonActionTypeClass m_actionType;
    ScreenNamesClass m_targetScreen{ScreenNames::None};
    PopupNamesClass m_targetPopup;
    kiln::UIEvent<> m_customEvents;

private:
    void Spawn();
    void SpawnIfNeeded();
    ButtonLabel* Label();

    kiln::Ref<QuarnButton> m_button;
};

}  // namespace pitlune

/*
 * Builds a standard button from a cached template and keeps a reference to it in m_button. Spawn
 * fetches the prefab through CachedTemplate, instantiates it under the spawner's object and copies
 * the designer settings onto it. Button, SetText and the price setups pass through SpawnIfNeeded,
 * so the first of these calls creates the button and later ones reuse it while it lives. Later
 * label texts go out through SetText, which writes nothing when no usable label exists.
 */
#include "ui/widgets/UIButtonSpawner.h"

#include "ui/widgets/QuarnText.h"

#include "base/Format.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/RectTransform.h"
#include "foundation/logging/QZLogUtil.h"

#include <array>
#include <cstdint>
#include <memory>

namespace pitlune {

namespace {

// Both arrays are indexed by the numeric EButtonType value, so their order must match the enum:
// type 5, CCStore, takes the last entry in each.
constexpr std::array<std::string_view, 6> k_templatePaths = {
    "Buttons/Button - Normal", "Buttons/Button - Confirm",  "Buttons/Button - Purchase",
    "Buttons/Button - Back",   "Buttons/Button - Inactive", "Buttons/Button - CC Purchase"};
constexpr std::array<std::string_view, 6> k_typeNames = {"Normal", "Confirm", "Purchase", "Back", "Inactive", "CCStore"};

// The templates of one engine, loaded on first need and kept while that engine lives.
struct TemplateCache {
    uint64_t engineSerial = 0;
    std::array<std::shared_ptr<kiln::Prefab>, 6> templates;
};

std::shared_ptr<kiln::Prefab> CachedTemplate(kiln::Engine& engine, UIButtonSpawner::EButtonType type) {
    static TemplateCache cache;
    const auto index = static_cast<std::size_t>(static_cast<int32_t>(type));
    // The casts turn a negative type into a huge index, so this one upper check rejects -1 as well
    // as 6.
    if (index >= k_templatePaths.size()) return nullptr;
    // A different serial empties the six slots together, so no template loaded by one engine is
    // handed to another.
    if (cache.engineSerial != engine.GetSerial()) cache = {engine.GetSerial(), {}};
    std::shared_ptr<kiln::Prefab>& slot = cache.templates[index];
    if (!slot) slot = engine.GetResources().Load<kiln::Prefab>(k_templatePaths[index]);
    return slot;
}

std::string TypeName(UIButtonSpawner::EButtonType type) {
    const auto index = static_cast<std::size_t>(static_cast<int32_t>(type));
    return index < k_typeNames.size() ? std::string(k_typeNames[index]) : std::to_string(static_cast<int32_t>(type));
}

}  // namespace

std::string_view UIButtonSpawner::TemplatePath(EButtonType type) {
    const auto index = static_cast<std::size_t>(static_cast<int32_t>(type));
    return index < k_templatePaths.size() ? k_templatePaths[index] : std::string_view{};
}

UIButtonSpawner::UIButtonSpawner(const UIButtonSpawner& other)
    : kiln::Component(other),
      m_spawnType(other.m_spawnType),
      m_buttonType(other.m_buttonType),
      m_clearChildrenOnSpawn(other.m_clearChildrenOnSpawn),
      m_interactable(other.m_interactable),
      m_localisationKey(other.m_localisationKey),
      m_text(other.m_text),
      m_onClickSound(other.m_onClickSound),
      m_actionType(other.m_actionType),
      m_targetScreen(other.m_targetScreen),
      m_targetPopup(other.m_targetPopup),
      m_customEvents(other.m_customEvents),
      m_button(other.m_button) {}

void UIButtonSpawner::RemapReferences(const kiln::ReferenceRemap& remap) { remap(m_button); }

void UIButtonSpawner::Awake() {
    // Start and Manual spawners both wait here for the first call that needs the button.
    if (m_spawnType == ESpawnType::Awake) Spawn();
}

QuarnButton* UIButtonSpawner::Button() {
    SpawnIfNeeded();
    return m_button.Get();
}

void UIButtonSpawner::SpawnIfNeeded() {
    if (m_button.Get() == nullptr) Spawn();
}

ButtonLabel* UIButtonSpawner::Label() {
    QuarnButton* button = m_button.Get();
    if (button == nullptr || !button->Label().HasText()) return nullptr;
    return &button->Label();
}

void UIButtonSpawner::SetText(const std::string& value) {
    SpawnIfNeeded();
    if (ButtonLabel* label = Label()) label->SetText(value);
}

void UIButtonSpawner::Spawn() {
    kiln::Engine& engine = GetEngine();
    const std::shared_ptr<kiln::Prefab> prefab = CachedTemplate(engine, m_buttonType);
    if (!prefab) {
        QZLogUtil::LogError(kLogSectionName, "No button prefab found for type: " + TypeName(m_buttonType), this);
        return;
    }
    kiln::GameObject& self = GetGameObject();
    // Runs after the template check, so a failed lookup leaves the existing children alone.
    // Immediate destruction lowers the child count on each pass, which the loop relies on to end.
    if (m_clearChildrenOnSpawn) {
        while (self.GetChildCount() > 0) engine.DestroyImmediate(&self.GetChild(0));
    }
    kiln::GameObject& spawned = engine.Instantiate(*prefab, &self);
    m_button = spawned.GetComponent<QuarnButton>();
    spawned.SetActive(true);
    QuarnButton* button = m_button.Get();
    if (button == nullptr) return;
    button->SetAction(m_actionType.Value(), m_targetScreen.Value(), m_targetPopup.Value(), m_customEvents);
    button->SetInteractable(m_interactable);
    // The key wins over m_text; with neither set, the template's own label text stays.
    if (LocalisationKey() != LocalisationKeys::None) {
        button->Label().SetText(QuarnText::Localise(LocalisationKey()));
        button->Label().SetLocalised(false);
    } else if (!m_text.empty()) {
        button->Label().SetText(m_text);
    }
    if (m_onClickSound.Value() != SoundClipNames::None) button->SetOnClickSound(m_onClickSound.Value());
    kiln::RectTransform& rect = kiln::EnsureRectTransform(spawned);
    rect.SetOffsetMin({0.0f, 0.0f});
    rect.SetOffsetMax({0.0f, 0.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
}

void UIButtonSpawner::SetupPurchase(int64_t price, bool isHardCurrency) {
    SpawnIfNeeded();
    // The lead is the key's translation when a key is set, otherwise m_text. Hard currency selects
    // sprite 1 and the other currency sprite 0, placed between the lead and the amount.
    const std::string lead = LocalisationKey() != LocalisationKeys::None ? QuarnText::Localise(LocalisationKey()) : m_text;
    SetText(base::Format("{0} <sprite={1}>{2}", lead, isHardCurrency ? 1 : 0, WidgetText::Amount(price)));
}

void UIButtonSpawner::SetupCCPrice(int64_t price) {
    SpawnIfNeeded();
    SetText(WidgetText::FormatLocalised("CC_PURCHASE_AMOUNT", WidgetText::Amount(price)));
}

void UIButtonSpawner::SetupSoftCurrencyPrice(int64_t price) {
    SpawnIfNeeded();
    SetText(WidgetText::FormatLocalised("COIN_PURCHASE_AMOUNT", WidgetText::Amount(price)));
}

void UIButtonSpawner::RefreshLocalisation() {
    // Without a key the label keeps its text; with one, the translation replaces whatever the
    // label shows, a price included, and SetText spawns the button if needed.
    if (LocalisationKey() != LocalisationKeys::None) SetText(QuarnText::Localise(LocalisationKey()));
}

}  // namespace pitlune

/*
 * Builds and runs two popups: one sells the packs of a single power-up, the other shows when a
 * running power-up ends. UseBuyPowerUpPopup registers a builder for each; the builder lays out the
 * widgets and stores pointers to them in the component's public fields, which the copy constructor
 * and RemapReferences carry to a copy. The opening data picks the power-up, and from then on frame
 * updates keep the time text current, with a router event also refreshing the pack popup's status.
 * Data that fits no power-up sets m_closePending, and the next Update closes the popup.
 */
#include "features/collection/module/BuyPowerUpPopupWiring.h"

#include "app/QZEventCode.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "base/TimeSpan.h"
#include "engine/ui/Selectable.h"
#include "features/collection/powerups/PowerUpsManager.h"
#include "features/store/store/StoreManager.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <algorithm>
#include <cmath>

namespace pitlune::client {

namespace {

namespace tb = template_boxes;

constexpr std::string_view kBuyPowerUpSection = "UIBuyPowerUpPopup";

// The power-ups the game configures, in the order of their types.
constexpr std::array<PowerUpInfo, 5> kPowerUps{{
    {PowerUpType::PowerUpCoins, "POWER_UP_COINS_NAME", "POWER_UP_COINS_EFFECT", "PowerUpCoins"},
    {PowerUpType::PowerUpTrophies, "POWER_UP_TROPHIES_NAME", "POWER_UP_TROPHIES_EFFECT", "PowerUpTrophies"},
    {PowerUpType::PowerUpFlags, "POWER_UP_FLAGS_NAME", "POWER_UP_FLAGS_EFFECT", "PowerUpFlags"},
    {PowerUpType::PowerUpReputation, "POWER_UP_REPUTATION_NAME", "POWER_UP_REPUTATION_EFFECT", "PowerUpReputation"},
    {PowerUpType::PowerUpTimeCrateReduction, "POWER_UP_CRATE_TIME_NAME", "POWER_UP_CRATE_TIME_EFFECT", "PowerUpTimeCrateReduction"},
}};

// The cast gives null when no manager is set or when it is of another class, so every caller
// checks the result before using it.
store::StoreManager* BuyPowerUpStore() { return dynamic_cast<store::StoreManager*>(Game::StoreManager()); }
PowerUpsManager* BuyPowerUpManager() { return dynamic_cast<PowerUpsManager*>(Game::PowerUpsManager()); }

// Tolerates a missing label and skips text that is already shown, which lets the per-frame
// refreshes call it freely: a countdown sets its label only when the wording changes.
void BuyPowerUpSetText(QuarnText* label, const std::string& text) {
    if (label != nullptr && label->GetText() != text) label->SetText(text);
}

// Gives Localise the plain one-argument form that BuildPowerUpPackRows takes as a callback.
std::string LocalisedWord(std::string_view key) { return QuarnText::Localise(key); }

// Rectangles here are left, bottom, width and height as fractions of the parent. The pointers
// stored in the popup's fields are the only link between this layout and the code that fills it,
// so a new widget needs a field, a copy and a remap.
void BuildBuyPowerUpPopupTemplate(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    // Over the whole screen, so no tap reaches the screen below while the popup is open.
    tb::Panel(canvas, "Blocker", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.5f});
    tb::Panel(canvas, "Backdrop", {0.05f, 0.1f, 0.9f, 0.8f}, BuyPowerUpPopupLook::Backdrop);
    auto& popup = root.AddComponent<UIGameBuyPowerUpPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::BuyPowerUpPopup);
    popup.m_powerUpName = &tb::LiteralWhiteLabel(canvas, "Name", {0.1f, 0.8f, 0.8f, 0.06f});
    popup.m_powerUpText = &tb::LiteralWhiteLabel(canvas, "Effect", {0.1f, 0.72f, 0.8f, 0.06f});
    // The status widget and its button are one object, so hiding the widget also takes away its
    // tap.
    kiln::Button& statusButton = tb::ButtonPanel(canvas, "Status", {0.3f, 0.6f, 0.4f, 0.08f}, BuyPowerUpPopupLook::Status);
    kiln::GameObject& status = statusButton.GetGameObject();
    popup.m_statusWidget = &status;
    popup.m_statusButton = &statusButton;
    popup.m_statusTimer = &tb::LiteralWhiteLabel(status, "Timer", {0.05f, 0.1f, 0.9f, 0.8f});
    // Hidden until RefreshStatus finds an effect of the popup's type.
    status.SetActive(false);
    for (std::size_t i = 0; i < popup.m_packButtons.size(); ++i) {
        // The four slots start at 0.08, 0.295, 0.51 and 0.725; the last ends at 0.925, just inside
        // the backdrop's right edge at 0.95. Another slot would need narrower packs.
        const float left = 0.08f + 0.215f * static_cast<float>(i);
        // The tint goes by slot, not by the item sold in it. Packs holds four colours, so
        // k_packSlots can't be raised without adding colours as well.
        kiln::Button& pack = tb::TintedButtonPanel(canvas, "Pack" + std::to_string(i), {left, 0.32f, 0.2f, 0.2f}, BuyPowerUpPopupLook::Packs[i]);
        popup.m_packButtons[i] = &pack;
        popup.m_packDurations[i] = &tb::LiteralWhiteLabel(pack.GetGameObject(), "Duration", {0.05f, 0.5f, 0.9f, 0.4f});
        popup.m_packPrices[i] = &tb::LiteralWhiteLabel(pack.GetGameObject(), "Price", {0.05f, 0.1f, 0.9f, 0.35f});
        // BuildRows shows only the slots that have a pack to sell.
        pack.GetGameObject().SetActive(false);
    }
    popup.m_closeButton = &tb::ButtonPanel(canvas, "CloseButton", {0.3f, 0.14f, 0.4f, 0.08f}, BuyPowerUpPopupLook::CloseButton);
    tb::Caption(*popup.m_closeButton, "BUY_POPUP_CLOSE");
}

void BuildPowerUpEndsInPopupTemplate(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    // Over the whole screen (the pack popup below it among others), so no tap reaches what is under it.
    tb::Panel(canvas, "Blocker", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.5f});
    tb::Panel(canvas, "Backdrop", {0.15f, 0.3f, 0.7f, 0.4f}, BuyPowerUpPopupLook::Status);
    auto& popup = root.AddComponent<UIGamePowerUpEndsInPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::PowerUpEndsInPopup);
    popup.m_powerUpName = &tb::LiteralWhiteLabel(canvas, "Name", {0.2f, 0.6f, 0.6f, 0.06f});
    popup.m_powerUpDescription = &tb::LiteralWhiteLabel(canvas, "Description", {0.2f, 0.52f, 0.6f, 0.06f});
    popup.m_powerUpDuration = &tb::LiteralWhiteLabel(canvas, "Duration", {0.2f, 0.44f, 0.6f, 0.06f});
    popup.m_closeButton = &tb::ButtonPanel(canvas, "CloseButton", {0.35f, 0.33f, 0.3f, 0.07f}, BuyPowerUpPopupLook::CloseButton);
    tb::Caption(*popup.m_closeButton, "BUY_POPUP_CLOSE");
}

// Whole seconds from the server's time to the expiry, rounded up (0 or fewer once it has ended).
int64_t SecondsLeft(base::DateTime expiresAt) {
    // Rounding up keeps the text from saying that the effect has ended while a fraction of a
    // second is left: 0.2 gives 1, while -0.4 gives 0, which PowerUpStatusText reads as ended.
    return static_cast<int64_t>(std::ceil((expiresAt - Game::ServerTime()).TotalSeconds()));
}

// The popup last opened with a valid power-up, not owned. OnDataReceived sets it;
// OnWillTransitionOut and OnDestroy clear it only when it still points to themselves, so an older
// popup on its way out can't wipe a newer one.
UIGameBuyPowerUpPopup* s_shownBuyPowerUpPopup = nullptr;

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and must not be
// deleted.
const PowerUpInfo* FindPowerUpInfo(PowerUpType type) {
    const auto found = std::find_if(kPowerUps.begin(), kPowerUps.end(), [type](const PowerUpInfo& info) { return info.type == type; });
    return found != kPowerUps.end() ? &*found : nullptr;
}

std::string PowerUpStatusText(int64_t secondsLeft) {
    if (secondsLeft <= 0) return QuarnText::Localise(std::string_view("POWER_UP_STATUS_ENDED"));
    // Days are not wrapped, the smaller units are: 93784 seconds split into 1 day, 2 hours, 3
    // minutes and 4 seconds.
    const int64_t days = secondsLeft / 86400, hours = secondsLeft / 3600 % 24, minutes = secondsLeft / 60 % 60, seconds = secondsLeft % 60;
    // The two largest units there are: "1 d 2 h", "3 h 5 m", "4 m 10 s", "9 s".
    std::vector<std::pair<int64_t, std::string_view>> parts{{days, "GENERAL_TIME_DAY"}, {hours, "GENERAL_TIME_HOUR"},
                                                             {minutes, "GENERAL_TIME_MINUTE"}, {seconds, "GENERAL_TIME_SECOND"}};
    // The early return above leaves at least one second, so some part is above zero and the search
    // can't reach the end.
    const auto first = std::find_if(parts.begin(), parts.end(), [](const auto& part) { return part.first > 0; });
    std::string left = std::to_string(first->first) + " " + LocalisedWord(first->second);
    // The next smaller unit is added even when it is zero, and the rest is dropped: 3600 seconds
    // read as 1 hour 0 minutes, and 93784 as 1 day 2 hours. Seconds are the last part and stand
    // alone.
    if (first + 1 != parts.end()) left += " " + std::to_string((first + 1)->first) + " " + LocalisedWord((first + 1)->second);
    return QuarnText::Localise(std::string_view("POWER_UP_STATUS_ENDS_IN"), left);
}

// Copies the widget pointers only. The type, the rows, the subscription and the pending close
// start at their defaults, so a copy never shares the source's event handler, which captures the
// source.
UIGameBuyPowerUpPopup::UIGameBuyPowerUpPopup(const UIGameBuyPowerUpPopup& other)
    : QuarnPopupBase(other), m_powerUpName(other.m_powerUpName), m_powerUpText(other.m_powerUpText), m_statusWidget(other.m_statusWidget),
      m_statusTimer(other.m_statusTimer), m_statusButton(other.m_statusButton), m_packButtons(other.m_packButtons), m_packDurations(other.m_packDurations),
      m_packPrices(other.m_packPrices), m_closeButton(other.m_closeButton) {}

// Takes each pointer by reference so that the remap can replace it in place. A widget field left
// out here would still point to the source's widget in a copy.
void UIGameBuyPowerUpPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_powerUpName);
    remap(m_powerUpText);
    remap(m_statusWidget);
    remap(m_statusTimer);
    remap(m_statusButton);
    for (kiln::Button*& button : m_packButtons) remap(button);
    for (QuarnText*& label : m_packDurations) remap(label);
    for (QuarnText*& label : m_packPrices) remap(label);
    remap(m_closeButton);
}

UIGameBuyPowerUpPopup* UIGameBuyPowerUpPopup::Shown() { return s_shownBuyPowerUpPopup; }

void UIGameBuyPowerUpPopup::Awake() {
    QuarnPopupBase::Awake();
    // The slot number captured here is also the index into m_rows, because BuildRows fills the
    // slots in row order.
    for (std::size_t i = 0; i < m_packButtons.size(); ++i) {
        if (m_packButtons[i] != nullptr) m_packButtons[i]->onClick.AddListener([this, i] { OnClickPurchase(i); });
    }
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { Close(); });
    if (m_statusButton != nullptr) m_statusButton->onClick.AddListener([this] { OpenStatusPopup(); });
}

void UIGameBuyPowerUpPopup::OnDataReceived(const std::shared_ptr<UIBuyPowerUpPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    m_type = PowerUpExtensions::FromStoreItem(data->StoreItemType);
    const PowerUpInfo* info = FindPowerUpInfo(m_type);
    // Returning early skips the shown pointer, the pack rows and the subscription; the close
    // itself waits for the next Update instead of running inside the opening call.
    if (info == nullptr) {
        QZLogUtil::LogError(kBuyPowerUpSection, "Opened with the store type " + std::to_string(data->StoreItemType) + ", which is no power-up: closing.");
        m_closePending = true;
        return;
    }
    s_shownBuyPowerUpPopup = this;
    BuyPowerUpSetText(m_powerUpName, QuarnText::Localise(info->localisationKey));
    BuyPowerUpSetText(m_powerUpText, QuarnText::Localise(info->effectLocalisationKey));
    BuildRows();
    RefreshStatus();
    // The handler captures this, so the subscription must end before the popup does:
    // OnWillTransitionOut and OnDestroy both reset it.
    m_effectsChanged = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] {
        QZLogUtil::Log("UIPowerUpStatusWidget", "Effects updated");
        RefreshStatus();
    }), std::vector<EventValue>{QZEventCode::PowerUpEffectsChanged});
}

// The store's packs of the type, shortest first, one button each (a fifth and later pack has no
// place in the popup).
void UIGameBuyPowerUpPopup::BuildRows() {
    std::vector<std::shared_ptr<store::StoreItem>> packs;
    // Without a store the list stays empty and the loop below hides every pack button.
    if (const store::StoreManager* store = BuyPowerUpStore())
        for (const auto& item : store->PowerUps())
            if (item && PowerUpExtensions::FromStoreItem(item->TypeValue()) == m_type) packs.push_back(item);
    m_rows = BuildPowerUpPackRows(std::move(packs), LocalisedWord);
    for (std::size_t i = 0; i < m_packButtons.size(); ++i) {
        if (m_packButtons[i] == nullptr) continue;
        // Slots without a row are switched off explicitly, since this also runs after a purchase,
        // when a slot may still show a pack from the earlier list.
        const bool shown = i < m_rows.size();
        m_packButtons[i]->GetGameObject().SetActive(shown);
        if (!shown) continue;
        BuyPowerUpSetText(m_packDurations[i], m_rows[i].duration);
        BuyPowerUpSetText(m_packPrices[i], m_rows[i].price);
    }
}

void UIGameBuyPowerUpPopup::OnClickPurchase(std::size_t row) {
    store::StoreManager* store = BuyPowerUpStore();
    // The row is checked against the current list, because a slot's listener stays attached
    // whatever the list holds.
    if (!IsOpen() || row >= m_rows.size() || store == nullptr) return;
    // The reply can come after the popup is gone, so the callback holds a reference it can test
    // instead of this. The name is copied because the popup may show another type by then, while
    // the log should name the one bought.
    kiln::Ref<UIGameBuyPowerUpPopup> self(this);
    const std::string name = PowerUpExtensions::Name(m_type);
    // The reply's effects reach the power-ups manager through the shared reply handling.
    store->PurchaseItem(m_rows[row].item, [self, name] {
        UIGameBuyPowerUpPopup* popup = self.Get();
        if (popup == nullptr) return;
        popup->BuildRows();
        popup->RefreshStatus();
        QZLogUtil::Log(kBuyPowerUpSection, "Success purchase of " + name);
    }, {});
}

// The running effect of the type: its time left, or that it has ended while the manager still
// holds it; hidden without one.
void UIGameBuyPowerUpPopup::RefreshStatus() {
    const PowerUpsManager* manager = BuyPowerUpManager();
    const std::optional<PowerUpEffect> effect = manager != nullptr ? manager->GetEffect(m_type) : std::nullopt;
    // Runs each frame, so the active state is touched only when it changes.
    if (m_statusWidget != nullptr && m_statusWidget->IsActiveSelf() != effect.has_value()) m_statusWidget->SetActive(effect.has_value());
    if (!effect) return;
    BuyPowerUpSetText(m_statusTimer, PowerUpStatusText(SecondsLeft(effect->ExpiresAt)));
}

// The widget's tap: the running effect's end, or the expired popup for its type once it has
// ended (the manager still holds it); nothing while no effect of the type is held.
void UIGameBuyPowerUpPopup::OpenStatusPopup() {
    // The effect is read again at the tap, because it may have been extended, ended or removed
    // since the text was drawn.
    const PowerUpsManager* manager = BuyPowerUpManager();
    const std::optional<PowerUpEffect> effect = IsOpen() && manager != nullptr ? manager->GetEffect(m_type) : std::nullopt;
    if (!effect) return;
    // At the exact moment of expiry the expired popup opens, which agrees with SecondsLeft giving
    // 0 and the text saying ended.
    if (effect->ExpiresAt > Game::ServerTime()) {
        QuarnScreenManager::OpenPopup(PopupNames::PowerUpEndsInPopup, std::make_shared<UIPowerUpEndsInPopupData>(*effect));
    } else {
        // The expired popup reads the ended types as its payload, as the power-ups manager sends them.
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                         EventParameter(EventParameterArray{EventParameter(PopupNames::PowerUpExpiredPopUp),
                                                                            EventParameter(std::vector<PowerUpType>{effect->Type})}));
    }
}

void UIGameBuyPowerUpPopup::Update() {
    QuarnPopupBase::Update();
    // The flag is cleared before closing so the close is asked for once, and a popup that has
    // closed in the meantime is left alone.
    if (m_closePending) {
        m_closePending = false;
        if (IsOpen()) Close();
        return;
    }
    if (IsOpen() && s_shownBuyPowerUpPopup == this) RefreshStatus();
}

void UIGameBuyPowerUpPopup::OnWillTransitionOut() {
    m_effectsChanged = {};
    if (s_shownBuyPowerUpPopup == this) s_shownBuyPowerUpPopup = nullptr;
    QuarnPopupBase::OnWillTransitionOut();
}

// Repeats the clean-up of OnWillTransitionOut for a popup destroyed without a transition; doing it
// twice changes nothing.
void UIGameBuyPowerUpPopup::OnDestroy() {
    m_effectsChanged = {};
    if (s_shownBuyPowerUpPopup == this) s_shownBuyPowerUpPopup = nullptr;
    QuarnPopupBase::OnDestroy();
}

// ---- the running power-up's end ----

UIGamePowerUpEndsInPopup::UIGamePowerUpEndsInPopup(const UIGamePowerUpEndsInPopup& other)
    : QuarnPopupBase(other), m_powerUpName(other.m_powerUpName), m_powerUpDescription(other.m_powerUpDescription),
      m_powerUpDuration(other.m_powerUpDuration), m_closeButton(other.m_closeButton) {}

// Must list the same pointers as the copy constructor above.
void UIGamePowerUpEndsInPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_powerUpName);
    remap(m_powerUpDescription);
    remap(m_powerUpDuration);
    remap(m_closeButton);
}

void UIGamePowerUpEndsInPopup::Awake() {
    QuarnPopupBase::Awake();
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { Close(); });
}

// A payload that is no effect leaves the popup without one: it closes on its next frame.
void UIGamePowerUpEndsInPopup::RefreshContent(const EventParameter& payload) {
    // Emptied first, so that an effect from an earlier opening can't pass the check below when the
    // new payload brings none.
    m_effect.reset();
    QuarnPopupBase::RefreshContent(payload);
    if (!m_effect) {
        QZLogUtil::LogError("UIPowerUpEndsInPopup", "Opened without a running power-up: closing.");
        m_closePending = true;
    }
}

// Leaves m_effect empty for missing data or an unconfigured power-up, which is how RefreshContent
// learns that the opening failed.
void UIGamePowerUpEndsInPopup::OnDataReceived(const std::shared_ptr<UIPowerUpEndsInPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    const PowerUpInfo* info = data != nullptr ? FindPowerUpInfo(data->Effect.Type) : nullptr;
    if (info == nullptr) return;
    // A copy taken at opening: the countdown runs to this expiry even if the manager's effect is
    // extended while the popup is open.
    m_effect = data->Effect;
    BuyPowerUpSetText(m_powerUpName, QuarnText::Localise(info->localisationKey));
    BuyPowerUpSetText(m_powerUpDescription, QuarnText::Localise(info->effectLocalisationKey));
    RefreshDuration();
}

void UIGamePowerUpEndsInPopup::RefreshDuration() {
    if (m_effect) BuyPowerUpSetText(m_powerUpDuration, PowerUpStatusText(SecondsLeft(m_effect->ExpiresAt)));
}

void UIGamePowerUpEndsInPopup::Update() {
    QuarnPopupBase::Update();
    if (m_closePending) {
        m_closePending = false;
        if (IsOpen()) Close();
        return;
    }
    // Once the time runs out the popup stays open with the ended text until the player closes it.
    if (IsOpen()) RefreshDuration();
}

void UseBuyPowerUpPopup() {
    static bool used = false;
    // A repeated call returns here, so each builder is registered once.
    if (used) return;
    used = true;
    ScreenTemplates::UsePopup(PopupNames::BuyPowerUpPopup, BuildBuyPowerUpPopupTemplate);
    ScreenTemplates::UsePopup(PopupNames::PowerUpEndsInPopup, BuildPowerUpEndsInPopupTemplate);
}

}  // namespace pitlune::client

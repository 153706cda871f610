/*
 * Builds the coin pack popup's widgets and runs it from opening to purchase. The registered
 * builder creates the widgets and stores pointers to them in the popup component; Awake connects
 * the buttons, and the received data fills the texts and sets the pack to sell. An opening without
 * a pack only raises a flag, which the next Update turns into a close. Confirm hands the pack to
 * the store, whose callback plays the sound.
 */
#include "features/store/module/BuySoftCurrencyPopupWiring.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/ui/Selectable.h"
#include "features/store/store/StoreManager.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/UIFeedback.h"

#include <string_view>

namespace pitlune::client {

namespace {

namespace tb = template_boxes;

constexpr std::string_view kBuySoftCurrencySection = "UIBuySoftCurrencyPopup";

void BuildBuySoftCurrencyPopupTemplate(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    // Over the whole screen, so no tap reaches the screen below while the popup is open.
    tb::Panel(canvas, "Blocker", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.5f});
    tb::Panel(canvas, "Backdrop", {0.1f, 0.25f, 0.8f, 0.5f}, BuySoftCurrencyPopupLook::Backdrop);
    auto& popup = root.AddComponent<UIGameBuySoftCurrencyPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::BuySoftCurrencyPopup);
    popup.m_purchaseName = &tb::LiteralWhiteLabel(canvas, "Name", {0.15f, 0.62f, 0.7f, 0.07f});
    popup.m_purchaseCoinsText = &tb::LiteralWhiteLabel(canvas, "Coins", {0.15f, 0.54f, 0.7f, 0.06f});
    popup.m_buyButton = &tb::TintedButtonPanel(canvas, "BuyButton", {0.15f, 0.32f, 0.33f, 0.09f}, BuySoftCurrencyPopupLook::BuyButton);
    // The price is a child of the buy button's object, so the button has to be made first.
    popup.m_buyPrice = &tb::LiteralWhiteLabel(popup.m_buyButton->GetGameObject(), "Price", {0.05f, 0.1f, 0.9f, 0.8f});
    popup.m_closeButton = &tb::ButtonPanel(canvas, "CloseButton", {0.52f, 0.32f, 0.33f, 0.09f}, BuySoftCurrencyPopupLook::CloseButton);
    tb::Caption(*popup.m_closeButton, "BUY_POPUP_CLOSE");
}

}  // namespace

// Copies the widget pointers but not the pack or the pending close, so a copy starts with nothing
// to sell. The pointers still name the source's widgets until RemapReferences runs.
UIGameBuySoftCurrencyPopup::UIGameBuySoftCurrencyPopup(const UIGameBuySoftCurrencyPopup& other)
    : QuarnPopupBase(other), m_purchaseName(other.m_purchaseName), m_purchaseCoinsText(other.m_purchaseCoinsText),
      m_buyButton(other.m_buyButton), m_buyPrice(other.m_buyPrice), m_closeButton(other.m_closeButton) {}

// A widget field added to the class belongs both here and in the copy constructor; left out here,
// a copy would go on using the source's widget.
void UIGameBuySoftCurrencyPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_purchaseName);
    remap(m_purchaseCoinsText);
    remap(m_buyButton);
    remap(m_buyPrice);
    remap(m_closeButton);
}

void UIGameBuySoftCurrencyPopup::Awake() {
    QuarnPopupBase::Awake();
    if (m_buyButton != nullptr) m_buyButton->onClick.AddListener([this] { Confirm(m_buyButton != nullptr ? &m_buyButton->GetGameObject() : nullptr); });
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { Close(); });
}

// Forgetting the pack keeps one from an earlier opening from being bought. The close is left to
// Update, so the popup is not closed in the middle of its own refresh.
void UIGameBuySoftCurrencyPopup::RefreshContent(const EventParameter& payload) {
    QuarnPopupBase::RefreshContent(payload);
    if (HasData()) return;
    QZLogUtil::LogError(kBuySoftCurrencySection, "Opened without the coin pack it sells: closing.");
    m_pack = nullptr;
    m_closePending = true;
}

void UIGameBuySoftCurrencyPopup::OnDataReceived(const std::shared_ptr<UIBuySoftCurrencyPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    m_pack = data->DisplayedStoreItem;
    if (!m_pack) {
        QZLogUtil::LogError(kBuySoftCurrencySection, "Opened without the coin pack it sells: closing.");
        m_closePending = true;
        return;
    }
    // The display name can be a text key or plain text: a known key is translated, anything else
    // is shown as it stands.
    if (m_purchaseName != nullptr)
        m_purchaseName->SetText(QuarnText::LocaliseKeyExists(m_pack->DisplayName) ? QuarnText::Localise(m_pack->DisplayName) : m_pack->DisplayName);
    if (m_purchaseCoinsText != nullptr) m_purchaseCoinsText->SetText(WidgetText::Amount(m_pack->Amount));
    if (m_buyPrice != nullptr) m_buyPrice->SetText(WidgetText::Amount(WidgetText::RoundPrice(m_pack->Price())));
}

void UIGameBuySoftCurrencyPopup::Update() {
    QuarnPopupBase::Update();
    if (!m_closePending) return;
    // Cleared before closing, so one bad opening asks for one close, even if the popup is already
    // shut by now.
    m_closePending = false;
    if (IsOpen()) Close();
}

// Does nothing once the popup is closed, so a second tap after the first confirmation buys nothing
// more.
void UIGameBuySoftCurrencyPopup::Confirm(kiln::GameObject* source) {
    if (!IsOpen() || !m_pack) return;
    QuarnPopupBase::Confirm(source);
    store::StoreManager* store = dynamic_cast<store::StoreManager*>(Game::StoreManager());
    if (store == nullptr) return;
    // The callback captures nothing and closes the popup by name, so it does not depend on this
    // object still existing when the purchase ends.
    store->PurchaseItemIgnoreSeasonConfirmation(m_pack, [] {
        UIFeedback::PlaySound(SoundClipNames::Currency_Soft_Purchased);
        QuarnScreenManager::ClosePopup(PopupNames::BuySoftCurrencyPopup);
    }, {});
}

void UseBuySoftCurrencyPopup() {
    // Repeated calls register the template once.
    static bool used = false;
    if (used) return;
    used = true;
    ScreenTemplates::UsePopup(PopupNames::BuySoftCurrencyPopup, BuildBuySoftCurrencyPopupTemplate);
}

}  // namespace pitlune::client

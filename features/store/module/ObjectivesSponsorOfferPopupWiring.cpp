/*
 * Builds the sponsor offer popup's widget tree and runs the component that fills it on each
 * opening. UseObjectivesSponsorOfferPopup registers the builder, which stores pointers to the
 * widgets in the component's fields. Awake connects the buttons, and OnDataReceived then makes the
 * logic object those buttons call and writes the entry's texts. An opening without an entry only
 * sets m_closePending, and the next Update does the closing.
 */
#include "features/store/module/ObjectivesSponsorOfferPopupWiring.h"

#include "app/compose/ScreenTemplates.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Selectable.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/ViewAnimator.h"

#include <string_view>

namespace pitlune::client {

namespace {

namespace tb = template_boxes;

constexpr std::string_view kSponsorOfferSection = "UIObjectivesSponsorOfferPopup";

// Boxes are x, y, width and height as fractions of the canvas, not of the backdrop, so moving the
// backdrop does not move the texts and buttons. The purchase button spans 0.15 to 0.48 and the
// close button 0.52 to 0.85, the same outer edges as the earn points button below them.
void BuildObjectivesSponsorOfferPopupTemplate(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    // Over the whole screen, so no tap reaches the store below while the popup is open.
    tb::Panel(canvas, "Blocker", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.5f});
    kiln::GameObject& backdrop = tb::Panel(canvas, "Backdrop", {0.1f, 0.22f, 0.8f, 0.56f}, ObjectivesSponsorOfferPopupLook::Backdrop);
    auto& popup = root.AddComponent<UIGameObjectivesSponsorOfferPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::ObjectivesSponsorOfferPopup);
    popup.m_animator = &backdrop.AddComponent<kiln::Animator>();
    // The parameter name is the constant OnDataReceived passes to SetBool, so the two cannot drift
    // apart.
    popup.m_animator->SetRuntimeAnimatorController(
        BuildViewController("ObjectivesSponsorOfferPopup", {Objectives::UIObjectivesSponsorOfferPopup::k_hasEnoughPointsBool}, {}));
    tb::WhiteLabel(canvas, "Title", {0.15f, 0.70f, 0.7f, 0.06f}).SetCustomKey("STORE_TITLE_OBJECTIVES");
    // Name, amount and price get no text key here because OnDataReceived writes their text.
    popup.m_name = &tb::LiteralWhiteLabel(canvas, "Name", {0.15f, 0.62f, 0.7f, 0.07f});
    popup.m_amount = &tb::LiteralWhiteLabel(canvas, "Amount", {0.15f, 0.55f, 0.7f, 0.06f});
    popup.m_price = &tb::LiteralWhiteLabel(canvas, "Price", {0.15f, 0.48f, 0.7f, 0.06f});
    // The object is kept rather than its text, since later only its visibility changes.
    popup.m_notEnoughPoints = &tb::WhiteLabel(canvas, "NotEnoughPoints", {0.15f, 0.42f, 0.7f, 0.05f}).GetGameObject();
    popup.m_notEnoughPoints->GetComponent<QuarnText>()->SetCustomKey("OBJECTIVES_SPONSOR_OFFER_NOT_ENOUGH_POINTS");
    popup.m_purchaseButton =
        &tb::TintedButtonPanel(canvas, "PurchaseButton", {0.15f, 0.32f, 0.33f, 0.08f}, ObjectivesSponsorOfferPopupLook::PurchaseButton);
    tb::Caption(*popup.m_purchaseButton, "OBJECTIVES_SPONSOR_OFFER_BUY");
    popup.m_closeButton = &tb::ButtonPanel(canvas, "CloseButton", {0.52f, 0.32f, 0.33f, 0.08f}, ObjectivesSponsorOfferPopupLook::CloseButton);
    tb::Caption(*popup.m_closeButton, "BUY_POPUP_CLOSE");
    popup.m_earnPointsButton =
        &tb::ButtonPanel(canvas, "EarnPointsButton", {0.15f, 0.24f, 0.7f, 0.07f}, ObjectivesSponsorOfferPopupLook::EarnPointsButton);
    tb::Caption(*popup.m_earnPointsButton, "OBJECTIVES_SPONSOR_OFFER_EARN_POINTS");
}

// DisplayName may be a text key or plain text: without a matching key it is shown as it stands.
std::string EntryName(const Objectives::ObjectiveStoreItem& item) {
    return QuarnText::LocaliseKeyExists(item.DisplayName) ? QuarnText::Localise(item.DisplayName) : item.DisplayName;
}

}  // namespace

// Copies the widget pointers only: m_logic, m_item and m_closePending start empty in the copy. A
// new widget field has to be added both here and in RemapReferences, or the copy loses it or keeps
// pointing at the source's widget.
UIGameObjectivesSponsorOfferPopup::UIGameObjectivesSponsorOfferPopup(const UIGameObjectivesSponsorOfferPopup& other)
    : QuarnPopupBase(other),
      m_name(other.m_name),
      m_amount(other.m_amount),
      m_price(other.m_price),
      m_notEnoughPoints(other.m_notEnoughPoints),
      m_animator(other.m_animator),
      m_purchaseButton(other.m_purchaseButton),
      m_earnPointsButton(other.m_earnPointsButton),
      m_closeButton(other.m_closeButton) {}

void UIGameObjectivesSponsorOfferPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_name);
    remap(m_amount);
    remap(m_price);
    remap(m_notEnoughPoints);
    remap(m_animator);
    remap(m_purchaseButton);
    remap(m_earnPointsButton);
    remap(m_closeButton);
}

void UIGameObjectivesSponsorOfferPopup::Awake() {
    QuarnPopupBase::Awake();
    // The listeners read m_logic at the moment of the tap, so OnDataReceived can replace it
    // without connecting the buttons again.
    if (m_purchaseButton != nullptr) m_purchaseButton->onClick.AddListener([this] {
            if (IsOpen() && m_logic) m_logic->OnPurchasePressed();
        });
    if (m_earnPointsButton != nullptr) m_earnPointsButton->onClick.AddListener([this] {
            if (IsOpen() && m_logic) m_logic->OnCallToActionPressed();
        });
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { Close(); });
}

void UIGameObjectivesSponsorOfferPopup::RefreshContent(const EventParameter& payload) {
    QuarnPopupBase::RefreshContent(payload);
    if (HasData()) return;
    QZLogUtil::LogError(kSponsorOfferSection, "Opened without the objectives entry it sells: closing.");
    // Dropping the previous opening's logic and entry makes the purchase and earn points buttons
    // do nothing until the popup closes.
    m_logic.reset();
    m_item = nullptr;
    m_closePending = true;
}

// The data itself must not be null, as it is read unchecked; its StoreItem may be.
void UIGameObjectivesSponsorOfferPopup::OnDataReceived(const std::shared_ptr<ObjectivesSponsorOfferPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    m_item = data->StoreItem;
    if (!m_item) {
        QZLogUtil::LogError(kSponsorOfferSection, "Opened without the objectives entry it sells: closing.");
        m_logic.reset();
        m_closePending = true;
        return;
    }
    // A new logic for each opening: a purchase still on its way for an earlier entry ends
    // without closing this one.
    m_logic = std::make_unique<Objectives::UIObjectivesSponsorOfferPopup>(
        ObjectivesStore().SponsorOfferServices([] { QuarnScreenManager::ClosePopup(PopupNames::ObjectivesSponsorOfferPopup); }));
    // Has to come before HasEnoughPoints and PriceText, which are asked about the entry handed
    // over here.
    m_logic->OnAboutToShow(m_item, data->ObjectivesEventData);
    const bool enough = m_logic->HasEnoughPoints();
    if (m_animator != nullptr) m_animator->SetBool(Objectives::UIObjectivesSponsorOfferPopup::k_hasEnoughPointsBool, enough);
    if (m_name != nullptr) m_name->SetText(EntryName(*m_item));
    // An amount of 5 gives "x" and the formatted 5; zero or less clears the text, so none stays
    // from an earlier entry.
    if (m_amount != nullptr) m_amount->SetText(m_item->Amount > 0 ? "x" + WidgetText::Amount(m_item->Amount) : std::string());
    if (m_price != nullptr) m_price->SetText(QuarnText::Localise(std::string_view("OBJECTIVES_SPONSOR_OFFER_PRICE"), m_logic->PriceText()));
    // The note and the earn points button show together, only when the points fall short; both are
    // set on each opening, which undoes the previous state.
    if (m_notEnoughPoints != nullptr) m_notEnoughPoints->SetActive(!enough);
    if (m_earnPointsButton != nullptr) m_earnPointsButton->GetGameObject().SetActive(!enough);
}

void UIGameObjectivesSponsorOfferPopup::Update() {
    QuarnPopupBase::Update();
    if (!m_closePending) return;
    // Cleared before the open check, so one request closes at most once and lapses if the popup is
    // already shut.
    m_closePending = false;
    if (IsOpen()) Close();
}

// Registers the builder without running it here; the static flag makes repeated calls do nothing.
void UseObjectivesSponsorOfferPopup() {
    static bool used = false;
    if (used) return;
    used = true;
    ScreenTemplates::UsePopup(PopupNames::ObjectivesSponsorOfferPopup, BuildObjectivesSponsorOfferPopupTemplate);
}

}  // namespace pitlune::client

/*
 * Builds and fills the popup that lists a crate's drop rates: title, crate name, coins, cash and a
 * line for each rarity. The template builder lays out the labels and stores pointers to them in
 * the popup component; a copy takes those pointers over and RemapReferences redirects them.
 * Received data then fills the labels, while a payload without a crate or its rates is logged and
 * closes the popup on the next Update. The popup name links registration, template and that close,
 * so all three must use the same one.
 */
#include "features/crates/module/CrateDropRatePopupView.h"

#include "app/compose/ScreenTemplates.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "features/crates/ui/CrateDropRateScreen.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <string>

namespace pitlune::client {

namespace {

constexpr kiln::Color kBackdrop{0.16f, 0.18f, 0.26f, 1.0f};
constexpr kiln::Color kCloseColour{0.15f, 0.60f, 0.25f, 1.0f};
constexpr CardRarity kRarities[UIGameCrateDropRatePopup::k_rarityRows] = {CardRarity::Common, CardRarity::Rare, CardRarity::Epic,
                                                                         CardRarity::Legendary};
// Parallel to kRarities: the same index picks the rarity, its text key and its label, so a change
// of order has to be made in both arrays.
constexpr const char* kRarityKeys[UIGameCrateDropRatePopup::k_rarityRows] = {"CRATE_DROP_RATE_COMMON", "CRATE_DROP_RATE_RARE",
                                                                            "CRATE_DROP_RATE_EPIC", "CRATE_DROP_RATE_LEGENDARY"};

// "{0}: {1} ({2} to {3})" with the row's chance, least and most.
std::string RateLine(const char* key, const std::shared_ptr<const CrateRewardDropRate>& rate) {
    // A null rate becomes an empty optional, so RarityRow also chooses the texts for a rate that
    // is absent.
    const RarityRowTexts texts = RarityRow(rate ? std::optional<CrateRewardDropRate>(*rate) : std::nullopt);
    return QuarnText::Localise(key, QuarnText::Params{texts.rate, texts.min, texts.max});
}

void BuildCrateDropRatePopupTemplate(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    // The screen behind is dimmed and takes no taps while the popup is up.
    template_boxes::Panel(canvas, "Blocker", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.6f});
    template_boxes::Panel(canvas, "Backdrop", {0.05f, 0.08f, 0.9f, 0.84f}, kBackdrop);
    auto& popup = root.AddComponent<UIGameCrateDropRatePopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::CrateDropRatePopup);
    popup.m_title = &template_boxes::LiteralWhiteLabel(canvas, "Title", {0.1f, 0.82f, 0.8f, 0.06f});
    popup.m_crateName = &template_boxes::LiteralWhiteLabel(canvas, "CrateName", {0.1f, 0.74f, 0.8f, 0.05f});
    popup.m_coins = &template_boxes::LiteralWhiteLabel(canvas, "Coins", {0.1f, 0.64f, 0.8f, 0.05f});
    popup.m_cash = &template_boxes::LiteralWhiteLabel(canvas, "Cash", {0.1f, 0.57f, 0.8f, 0.05f});
    // The rows step down by 0.07, at 0.47, 0.40, 0.33 and 0.26. A fifth would land at 0.19 and run
    // into the close button, which spans 0.12 to 0.20.
    for (std::size_t i = 0; i < UIGameCrateDropRatePopup::k_rarityRows; ++i) {
        popup.m_rarities[i] = &template_boxes::LiteralWhiteLabel(canvas, "Rarity" + std::to_string(i),
                                                                 {0.1f, 0.47f - 0.07f * static_cast<float>(i), 0.8f, 0.05f});
    }
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.35f, 0.12f, 0.3f, 0.08f}, kCloseColour);
    template_boxes::Caption(*popup.m_closeButton, "GENERAL_BUTTON_OK");
}

}  // namespace

// The copied pointers still name the source's widgets until RemapReferences runs. A new widget
// field has to be added both here and there. m_closePending is left out, so a close waiting on the
// source is not passed on.
UIGameCrateDropRatePopup::UIGameCrateDropRatePopup(const UIGameCrateDropRatePopup& other)
    : QuarnPopupBase(other),
      m_title(other.m_title),
      m_crateName(other.m_crateName),
      m_coins(other.m_coins),
      m_cash(other.m_cash),
      m_rarities(other.m_rarities),
      m_closeButton(other.m_closeButton) {}

void UIGameCrateDropRatePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_title);
    remap(m_crateName);
    remap(m_coins);
    remap(m_cash);
    // The loop variable is a reference to the pointer, so the array slot itself is handed to
    // remap; a plain pointer would leave the row aimed at the source's label.
    for (QuarnText*& row : m_rarities) remap(row);
    remap(m_closeButton);
}

void UIGameCrateDropRatePopup::Awake() {
    QuarnPopupBase::Awake();
    // The listener captures this, so it belongs to this one instance and is added here rather than
    // in the template builder.
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { Close(); });
}

void UIGameCrateDropRatePopup::RefreshContent(const EventParameter& payload) {
    // Cleared first, so a close left pending by an earlier payload cannot shut the popup on a good
    // one.
    m_closePending = false;
    QuarnPopupBase::RefreshContent(payload);
    if (!HasData() || !Data()->m_crate || !Data()->m_dropRates) {
        QZLogUtil::LogError("UICrateDropRateScreen", "CrateDropRatePopup opened without a crate and its drop rates: closing.");
        // Only noted here and carried out in Update, so the popup is not closed in the middle of
        // being given its content.
        m_closePending = true;
    }
}

void UIGameCrateDropRatePopup::Update() {
    QuarnPopupBase::Update();
    if (!m_closePending) return;
    // Cleared before the close, so one bad payload asks for one close; the close comes last and
    // nothing touches the object after it.
    m_closePending = false;
    QuarnScreenManager::ClosePopup(PopupNames::CrateDropRatePopup);
}

void UIGameCrateDropRatePopup::OnDataReceived(const std::shared_ptr<UICrateDropRatePopupData>& data) {
    // Leaves the labels as they are; RefreshContent makes the same check and sees to the logging
    // and closing. The data pointer itself must not be null.
    if (!data->m_crate || !data->m_dropRates) return;
    const CrateDropRates& rates = *data->m_dropRates;
    // Skips a label that was not wired up, so a template without one of them still fills the
    // others.
    const auto set = [](QuarnText* label, const std::string& text) {
        if (label != nullptr) label->SetText(text);
    };
    set(m_title, QuarnText::Localise("CRATE_DROP_RATE_TITLE"));
    set(m_crateName, QuarnText::Localise("CRATE_DROP_RATE_CRATE", QuarnText::Params{CrateExtensions::GetLocalisedName(data->m_crate.get(), CrateType::Standard),
                                                                                      std::to_string(data->Series())}));
    set(m_coins, RateLine("CRATE_DROP_RATE_COINS", rates.SoftCurrency));
    set(m_cash, RateLine("CRATE_DROP_RATE_CASH", rates.HardCurrency));
    for (std::size_t i = 0; i < k_rarityRows; ++i) set(m_rarities[i], RateLine(kRarityKeys[i], CrateDropRatesExtensions::GetAssetsDropRate(rates, kRarities[i])));
}

void UseCrateDropRatePopup() { ScreenTemplates::UsePopup(PopupNames::CrateDropRatePopup, BuildCrateDropRatePopupTemplate); }

}  // namespace pitlune::client

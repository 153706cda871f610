/*
 * Fills the boost and crate entries and drives the home screen's championship-store button. The
 * entries store their item through the base class, then ask optional service functions for
 * catalogue data and fall back or leave parts alone when there is none. The button reads season
 * stage and points afresh in both Refresh and OnClick, so visibility and navigation each follow
 * the state at the time of the call.
 */
#include "features/store/ui/StoreItemWidgets.h"

#include "base/Exceptions.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"

namespace pitlune {
namespace {

void SetText(const kiln::Ref<QuarnTextPro>& label, const std::string& text) {
    if (QuarnTextPro* l = label.Get()) l->SetText(text);
}

// These must match the numbers the seasonStage service returns; any other value makes OnClick
// throw.
constexpr int32_t kInProgress = 0, kNextSeasonAnnounced = 1, kScoreHubOpen = 2;

}  // namespace

void UIStoreItemBoost::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_name);
    remap(m_icon);
}

void UIStoreItemBoost::SetItem(StoreEntry item) {
    UIStoreItem::SetItem(std::move(item));
    // The entry is already stored at this point, so buying still passes on the new item even if
    // the name and icon stay old.
    if (!Item || !m_services.getBoostCard) return;
    const auto boost = m_services.getBoostCard(Item->ItemId);
    if (!boost) return;
    SetText(m_name, QuarnText::Localise(boost->LocalisationKey));
    if (const Palette* palette = WidgetServices::GamePalette(); palette && m_icon) m_icon->SetSprite(palette->BoostImage(boost->Icon));
}

void UIStoreItemCrate::RemapReferences(const kiln::ReferenceRemap& remap) {
    for (auto* text : {&m_name, &m_series, &m_rarity, &m_price}) remap(*text);
    remap(m_icon);
    remap(m_currencyType);
    remap(m_buyButton);
}

void UIStoreItemCrate::SetItem(StoreEntry item) {
    UIStoreItem::SetItem(std::move(item));
    if (!Item) return;
    const store::StoreItem& entry = *Item;
    // An unset service and an unknown crate both end as nullopt, so they share the defaults below:
    // "S1" and the standard crate's name. A look with series 3 gives "S3".
    const auto look = m_services.crateLook ? m_services.crateLook(entry.ItemId) : std::nullopt;
    SetText(m_name, entry.DisplayName);
    SetText(m_series, "S" + std::to_string(look ? look->series : 1));
    SetText(m_rarity, look ? look->localisedName : QuarnText::Localise("STANDARD_CRATE"));
    if (QuarnImage* icon = m_icon.Get(); icon && m_services.closedCrateIcon) icon->SetSprite(m_services.closedCrateIcon(entry.ItemId));
    if (const Palette* palette = WidgetServices::GamePalette(); palette && m_currencyType)
        m_currencyType->SetSprite(entry.IsPriceHardCurrency() ? palette->PremiumCurrencyIcon : palette->SoftCurrencyIcon);
    const float price = entry.Price();
    SetText(m_price, store::FormatN0(static_cast<int64_t>(price)));
    if (kiln::GameObject* buy = m_buyButton.Get()) buy->SetActive(price > 0.0f);
}

void UICCStoreButton::Awake() {
    if (auto* button = GetGameObject().GetComponent<kiln::Button>()) button->onClick.AddListener([this] { OnClick(); });
}

// Unset services count as stage 0 with 0 points, which hides the button. Stage 0 with 5 points
// shows it, and so does stage 1 with 0 points.
void UICCStoreButton::Refresh() {
    const int32_t stage = m_services.seasonStage ? m_services.seasonStage() : kInProgress;
    const int64_t points = m_services.ccPoints ? m_services.ccPoints() : 0;
    GetGameObject().SetActive(stage != kInProgress || points > 0);
}

void UICCStoreButton::OnClick() {
    const int32_t stage = m_services.seasonStage ? m_services.seasonStage() : kInProgress;
    switch (stage) {
        case kScoreHubOpen: {
            // Checked before the popup opens, because the popup is closed by the request's
            // callbacks and would stay up if no request were made.
            if (!m_services.getSeasonScoreFromServer) return;
            if (m_services.loadingPopup) m_services.loadingPopup(true);
            // The callbacks capture this copy instead of the widget, so they can still close the
            // popup and navigate if the answer arrives after the button is gone.
            CCStoreButtonServices services = m_services;
            m_services.getSeasonScoreFromServer(
                [services] {
                    if (services.loadingPopup) services.loadingPopup(false);
                    if (services.goToSeasonScoreHub) services.goToSeasonScoreHub();
                },
                [services] {
                    if (services.loadingPopup) services.loadingPopup(false);
                    if (services.logError) services.logError("Can't fetch season score data from the server.");
                });
            return;
        }
        case kNextSeasonAnnounced:
            if (m_services.openSeasonScoreAnnouncement)
                m_services.openSeasonScoreAnnouncement(m_services.ccPoints && m_services.ccPoints() > 0);
            return;
        case kInProgress:
            if (m_services.goToCCStoreHub) m_services.goToCCStoreHub();
            return;
        default:
            throw base::ArgumentOutOfRangeException("stage");
    }
}

}  // namespace pitlune

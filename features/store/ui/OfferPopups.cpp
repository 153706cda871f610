/*
 * Fills the offer views shown outside the store and reports to analytics what is shown, seen and
 * bought in them. The home popup sorts its offers, builds the rows in Show, marks them seen as
 * scrolling brings them into focus and drops them in OnHiding. The special offer popup looks its
 * offer up in Show and acts on the result in OnOpened, so Show must come first. Both send
 * single-offer purchases through ReportingPurchases, whose callbacks refer to the popup's own
 * analytics, so a popup must stay alive and in place while its widgets exist. The ad row stands
 * apart and is filled from one reward.
 */
#include "features/store/ui/OfferPopups.h"

#include "app/core/QZLogger.h"
#include "features/store/ui/StoreViewsLog.h"
#include "base/Format.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "features/collection/cards/CardManager.h"
#include "features/store/store/StoreItem.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"

#include <algorithm>

namespace pitlune::store {
namespace {


// Like the helpers below, does nothing when the reference resolves to null, so the views can fill
// their fields without testing them first.
void SetText(const kiln::Ref<QuarnTextPro>& label, const std::string& text) {
    if (QuarnTextPro* l = label.Get()) l->SetText(text);
}

void Activate(const kiln::Ref<kiln::GameObject>& object, bool shown) {
    if (kiln::GameObject* o = object.Get()) o->SetActive(shown);
}

// Switches the label's whole game object, not just its text, so a later SetText alone does not
// bring a hidden label back.
void ShowText(const kiln::Ref<QuarnTextPro>& label, bool shown) {
    if (QuarnTextPro* l = label.Get()) l->GetGameObject().SetActive(shown);
}

void SetSprite(const kiln::Ref<QuarnImage>& image, std::shared_ptr<kiln::Sprite> sprite) {
    if (QuarnImage* i = image.Get()) i->SetSprite(std::move(sprite));
}

// The test matters because calling an empty std::function throws, and the analytics callbacks may
// be left empty.
void Report(const OfferViewAnalytics::Report& report, const OfferReceipt& receipt, const std::string& source, int32_t size,
            int32_t number, int32_t position) {
    if (report) report(receipt, source, size, number, position);
}

// The widget's services with the purchase reported as started before the offers manager buys it
// and as completed before the widget's own completion.
OfferItemServices ReportingPurchases(OfferItemServices services, const OfferViewAnalytics& analytics, std::function<void()> afterComplete,
                                     std::shared_ptr<OfferReceipt> receipt, std::string source, int32_t position) {
    // Wrapped only when a buyer is set, so an absent purchaseOffer stays empty instead of becoming
    // a callable that has nothing to call. The copy in buy is needed because the member itself is
    // overwritten.
    if (auto buy = services.purchaseOffer) {
        services.purchaseOffer = [&analytics, buy, source, position](const std::shared_ptr<OfferReceipt>& bought, OfferItemServices::Done done) {
            // A null receipt goes unreported but is still handed to the buyer. The 1, 1 describes
            // a single offer as number 1 in a group of 1.
            if (bought) Report(analytics.purchaseStart, *bought, source, 1, 1, position);
            buy(bought, std::move(done));
        };
    }
    // The capture of previous is evaluated before the assignment, so the handler that was already
    // set is kept and chained. The receipt is held by shared pointer, so the completion can be
    // reported even if the popup's lists have been replaced meanwhile.
    services.onPurchaseComplete = [&analytics, receipt, source, position, previous = services.onPurchaseComplete,
                                   after = std::move(afterComplete)] {
        // The receipt must not be null here; both callers check it before wrapping.
        Report(analytics.purchaseComplete, *receipt, source, 1, 1, position);
        if (previous) previous();
        if (after) after();
    };
    return services;
}

}  // namespace

// ---- the home screen's offers popup ----

std::vector<HomeScreenOfferItemDetails> UIHomeScreenOffersPopup::SortedRows(const Data& data) {
    // Rows carry the index into their own source list, so a group and a single offer can share an
    // index and only Type tells them apart.
    std::vector<HomeScreenOfferItemDetails> rows;
    if (data.OfferReceiptCollections) {
        for (std::size_t i = 0; i < data.OfferReceiptCollections->size(); ++i) {
            const ReceiptGroup& group = (*data.OfferReceiptCollections)[i];
            // A group ranks by its first receipt alone. An empty group, or one whose first receipt
            // has no offer, gets priority 0 but still yields a row.
            const int64_t priority = !group.empty() && group.front() && group.front()->Offer ? group.front()->Offer->Priority : 0;
            rows.push_back({UIOfferType::Grouped, static_cast<int32_t>(i), priority});
        }
    }
    if (data.OfferReceipts) {
        for (std::size_t i = 0; i < data.OfferReceipts->size(); ++i) {
            const auto& receipt = (*data.OfferReceipts)[i];
            rows.push_back({UIOfferType::Single, static_cast<int32_t>(i), receipt && receipt->Offer ? receipt->Offer->Priority : 0});
        }
    }
    // Priority decides first and index second, across both kinds; only a full tie falls back to
    // insertion order, which is why the sort must be stable. With groups 0 and 1 and single 0 at
    // priority 5 and single 1 at priority 9, the order is single 1, group 0, single 0, group 1.
    std::stable_sort(rows.begin(), rows.end(), [](const HomeScreenOfferItemDetails& a, const HomeScreenOfferItemDetails& b) {
        if (a.Priority != b.Priority) return a.Priority > b.Priority;
        return a.Index < b.Index;
    });
    return rows;
}

void UIHomeScreenOffersPopup::Show(Data data) {
    // The data is stored before the rows are built, because MakeRow and the index lookups read
    // m_data and m_itemsToSpawn rather than taking them as arguments.
    m_data = std::move(data);
    m_itemsToSpawn = SortedRows(m_data);
    const bool driverUnlock = m_data.Type == HomeScreenOffersType::DriverUnlock;
    if (driverUnlock) {
        // Zero or one row takes the singular title, two or more the plural one.
        SetText(m_title, QuarnText::Localise(m_itemsToSpawn.size() < 2 ? "OFFER_BANNER_UNLOCK_DRIVER" : "OFFER_BANNER_UNLOCK_DRIVER_MULTIPLE"));
    } else {
        SetText(m_title, QuarnText::Localise("TODAYS_OFFERS"));
    }
    if (kiln::Animator* size = m_sizeAnimator.Get()) size->SetInteger("OfferAmount", static_cast<int32_t>(m_itemsToSpawn.size()));
    m_rows.clear();
    m_rows.reserve(m_itemsToSpawn.size());
    for (std::size_t i = 0; i < m_itemsToSpawn.size(); ++i) MakeRow(static_cast<int32_t>(i));
    // Reporting waits until the rows are built. A carousel was given the analytics in MakeRow and
    // is only told it is shown; the shown event of a single offer is sent from here.
    for (HomeScreenOfferRow& row : m_rows) {
        row.shown = true;
        if (row.carousel) row.carousel->SetShown();
        if (!row.single) continue;
        const auto receipt = GetOfferReceiptForIndex(row.details.Index);
        if (receipt) Report(m_services.analytics.offerShown, *receipt, k_analyticsSource, 1, 1, row.position);
    }
    // Driver-unlock offers never get the option, matching OnHiding, which stores a hide time only
    // for daily deals.
    Activate(m_doNotShowContainer, !driverUnlock);
    if (!driverUnlock) Activate(m_doNotShowHighlight, false);
}

// Builds the widget for one entry of the sorted list and appends it to m_rows. On false nothing is
// appended, so m_rows can be shorter than m_itemsToSpawn.
bool UIHomeScreenOffersPopup::MakeRow(int32_t rowIndex) {
    // The lookup uses at(), so an index outside m_itemsToSpawn throws.
    const HomeScreenOfferItemDetails details = GetHomeScreenOfferItemDetails(rowIndex);
    HomeScreenOfferRow row;
    row.details = details;
    // Analytics positions count from 1 in the sorted list: the entry at index 0 reports position
    // 1.
    row.position = rowIndex + 1;
    if (details.Type == UIOfferType::Grouped) {
        const ReceiptGroup* group = GetOfferReceiptGroupForIndex(details.Index);
        if (group == nullptr) return false;
        row.carousel = std::make_shared<UIGroupOfferCarousel>(QuarnText::Localise("OFFER"), nullptr);
        row.carousel->Init(k_analyticsSource, m_services.analytics, true);
        row.carousel->SetOfferList(*group);
        row.carousel->SetIndex(details.Index);
    } else if (details.Type == UIOfferType::Single) {
        const auto receipt = GetOfferReceiptForIndex(details.Index);
        if (!receipt) return false;
        // The lambda captures this reference by reference, which binds it to m_services itself and
        // not to the local name, so it remains usable after MakeRow returns. closeThisPopup is
        // looked up when the purchase completes, not now.
        const Services& popup = m_services;
        row.single = std::make_shared<UIBaseOfferItem>(ReportingPurchases(
            m_services.offerItem, m_services.analytics,
            [&popup] {
                if (popup.closeThisPopup) popup.closeThisPopup();
            },
            receipt, k_analyticsSource, row.position));
        row.single->SetReceipt(receipt);
    } else {
        return false;
    }
    m_rows.push_back(std::move(row));
    return true;
}

// Acts at most once per row, however often scrolling brings it back into focus. Rows rebuilt by
// Show start unseen again.
void UIHomeScreenOffersPopup::MarkSeen(HomeScreenOfferRow& row) {
    if (row.seen) return;
    // A carousel handles its own receipts, so no receipt is marked and no event is sent from here.
    if (row.carousel) {
        row.seen = true;
        row.carousel->SetSeen();
        return;
    }
    if (!row.single) return;
    row.seen = true;
    // The receipt is read again from m_data by index, so the row needs no copy of it; SetSeen
    // marks the receipt itself, while Report only sends the event.
    if (const auto receipt = GetOfferReceiptForIndex(row.details.Index)) {
        receipt->SetSeen();
        Report(m_services.analytics.offerSeen, *receipt, k_analyticsSource, 1, 1, row.position);
    }
}

// Tests the rows on every move, and more than one can qualify at once. The comparison is strict: a
// distance of 249 marks the row and exactly 250 does not. Without the distance callback no row is
// ever marked seen.
void UIHomeScreenOffersPopup::OnScrollValueChanged() {
    if (!m_services.rowFocusDistance) return;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_services.rowFocusDistance(i) < k_seenFocusDistance) MarkSeen(m_rows[i]);
}

// Only flips the choice and its highlight; nothing is stored until OnHiding, so toggling back
// before then cancels it.
void UIHomeScreenOffersPopup::ToggleDoNotShow() {
    m_doNotShowToday = !m_doNotShowToday;
    Activate(m_doNotShowHighlight, m_doNotShowToday);
}

// Raycasts are switched off along with the fade-out trigger, so the popup, which is still open,
// does not catch input meant for the livery preview. Any other screen reverses both.
void UIHomeScreenOffersPopup::OnScreenOpened(bool isLiveryPreview) {
    if (kiln::Animator* animator = m_transitionAnimator.Get()) animator->SetTrigger(isLiveryPreview ? "TransitionOut" : "TransitionIn");
    if (kiln::CanvasGroup* group = m_canvasGroup.Get()) group->SetBlocksRaycasts(!isLiveryPreview);
}

// Popups are closed before the store is asked to open, so the closing call cannot reach anything
// the store opens.
void UIHomeScreenOffersPopup::GoToStore() {
    if (m_services.closeAllPopups) m_services.closeAllPopups();
    if (m_services.showStoreAtSpecialOffer) m_services.showStoreAtSpecialOffer(0);
}

void UIHomeScreenOffersPopup::OnHiding() {
    if (m_doNotShowToday && m_data.Type == HomeScreenOffersType::DailyDeals && m_services.setOfferPopupHiddenUntil) {
        // The hide time runs a full day from this moment, not to the end of the day: hiding at
        // 18:00 keeps the offers away until 18:00 tomorrow. Server time is preferred, and the
        // device's UTC clock is used only when that callback is not set.
        const base::DateTime now = m_services.serverTime ? m_services.serverTime() : base::DateTime::UtcNow();
        m_services.setOfferPopupHiddenUntil(now + base::TimeSpan::FromDays(1));
    }
    // Releases the widgets and their purchase callbacks; m_data and the sorted list stay until the
    // next Show.
    m_rows.clear();
}

// Returns null for an absent list or an index out of range, but an entry in range may be null as
// well, so callers must test the result either way.
std::shared_ptr<OfferReceipt> UIHomeScreenOffersPopup::GetOfferReceiptForIndex(int32_t index) const {
    if (!m_data.OfferReceipts || index < 0 || static_cast<std::size_t>(index) >= m_data.OfferReceipts->size()) return nullptr;
    return (*m_data.OfferReceipts)[static_cast<std::size_t>(index)];
}

const ReceiptGroup* UIHomeScreenOffersPopup::GetOfferReceiptGroupForIndex(int32_t index) const {
    if (!m_data.OfferReceiptCollections || index < 0 || static_cast<std::size_t>(index) >= m_data.OfferReceiptCollections->size())
        return nullptr;
    // Points into m_data, so the pointer is valid only until the next Show replaces the data. An
    // empty group is returned as a valid pointer.
    return &(*m_data.OfferReceiptCollections)[static_cast<std::size_t>(index)];
}

// ---- the new special offer popup ----

ILogger& UINewSpecialOfferPopup::Log() const { return StoreViewsLog(m_services.logger); }

void UINewSpecialOfferPopup::Show(const std::optional<Data>& data) {
    m_data = data;
    // The earlier result is cleared before anything can return, so a missing payload or a failed
    // search leaves -1, which OnOpened reads as not found.
    m_offerIndex = -1;
    m_widget.reset();
    m_isCompensationDeal = data && data->IsCompensationDeal;
    if (!data) return;
    // The payload's flag picks the list to search. A missing callback counts as an empty list and
    // ends as not found.
    const ReceiptGroup list = m_isCompensationDeal ? (m_services.allPlayerCompensations ? m_services.allPlayerCompensations() : ReceiptGroup{})
                                                   : (m_services.currentNormalOffers ? m_services.currentNormalOffers() : ReceiptGroup{});
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& receipt = list[i];
        // Null receipts and receipts without an offer are skipped; the first one whose offer id
        // matches wins.
        if (!receipt || !receipt->Offer || receipt->Offer->Id != data->OfferID) continue;
        const std::string source = data->Source;
        // A lone offer is in view as soon as it is shown, so shown and seen go out together, at
        // position 1 of a group of 1.
        Report(m_services.analytics.offerShown, *receipt, source, 1, 1, 1);
        Report(m_services.analytics.offerSeen, *receipt, source, 1, 1, 1);
        m_offerIndex = static_cast<int32_t>(i);
        m_layout = m_isCompensationDeal ? Layout::Compensation : Layout::NewSpecialOffer;
        // The empty function means this wrapper adds no closing step after a purchase, unlike the
        // rows of the home popup.
        m_widget = std::make_shared<UIBaseOfferItem>(ReportingPurchases(m_services.offerItem, m_services.analytics, {}, receipt, source, 1));
        m_widget->SetReceipt(receipt);
        return;
    }
}

void UINewSpecialOfferPopup::OnOpened() {
    // Show cannot find an offer and close in one step; the failure is handled here, once the popup
    // has opened. The message separates an unknown id from a missing payload.
    if (m_offerIndex == -1) {
        Log().LogError(m_data ? "Tried to show an offer, but couldn't find it. The offerID was: " + m_data->OfferID
                              : std::string("Tried to show an offer, but couldn't find it. The offerID was not set"));
        if (m_services.closeThisPopup) m_services.closeThisPopup();
        return;
    }
    // Compensation deals stop here: their seen event went out in Show, but their receipt is not
    // marked.
    if (m_isCompensationDeal || !m_services.currentNormalOffers) return;
    // The list is fetched afresh and may have become shorter since Show, so the stored index is
    // checked against it before use.
    const ReceiptGroup offers = m_services.currentNormalOffers();
    if (static_cast<std::size_t>(m_offerIndex) < offers.size() && offers[static_cast<std::size_t>(m_offerIndex)])
        offers[static_cast<std::size_t>(m_offerIndex)]->SetSeen();
}

// ---- the watch-to-earn row ----

ILogger& UIWTEAdListItem::Log() const { return StoreViewsLog(m_services.logger); }

// Covers the references the row declares. A new Ref field has to be added to the list of its type,
// or it is not remapped.
void UIWTEAdListItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    for (auto* text : {&m_number, &m_coinsText, &m_cashText, &m_driverText, &m_componentText, &m_boostText, &m_crateName, &m_crateSeries})
        remap(*text);
    for (auto* object : {&m_coins, &m_cash, &m_driver, &m_component, &m_boost, &m_crate, &m_crateNotice}) remap(*object);
    for (auto* image : {&m_coinsIcon, &m_driverIcon, &m_driverRarity, &m_componentIcon, &m_componentRarity, &m_boostIcon, &m_crateIcon})
        remap(*image);
}

void UIWTEAdListItem::Show(int32_t index, const RewardData& reward) {
    using Type = RewardData::Type;
    // Without the callback the ladder counts as standing at its first row, index 0.
    const int32_t current = m_services.currentAdIndex ? m_services.currentAdIndex() : 0;
    auto* animator = GetGameObject().GetComponent<kiln::Animator>();
    SetText(m_number, std::to_string(index + 1));
    const Type type = reward.RewardType;
    // Each container is set on or off for every reward, so a row that is filled again does not
    // keep the previous kind visible. A type that matches none leaves them all off.
    Activate(m_coins, type == Type::SoftCurrency);
    Activate(m_cash, type == Type::HardCurrency);
    Activate(m_boost, type == Type::Boost);
    Activate(m_driver, type == Type::Driver);
    Activate(m_component, type == Type::CarPart);
    Activate(m_crate, type == Type::Crate);
    Activate(m_crateNotice, type == Type::Crate);
    const Palette* palette = WidgetServices::GamePalette();
    const CardManager* cards = m_services.cards;
    // An amount of 3 gives "3 x ", placed before the item's name. Boosts, drivers and components
    // keep it for an amount of 1; crates drop it.
    const std::string amountTimes = std::to_string(reward.Amount) + " x ";
    switch (type) {
        case Type::SoftCurrency: {
            SetText(m_coinsText, FormatN0(reward.Amount));
            const std::string icon = reward.DisplayIcon.value_or("");
            // With no icon name, no palette or no matching sprite, the image keeps the sprite it
            // already has.
            if (!icon.empty() && palette)
                if (auto sprite = palette->GetCurrencySprite(icon)) SetSprite(m_coinsIcon, std::move(sprite));
            break;
        }
        case Type::HardCurrency: SetText(m_cashText, FormatN0(reward.Amount)); break;
        case Type::Boost: {
            const auto boost = cards ? cards->GetBoostCard(reward.ItemGuid) : nullptr;
            // A failed lookup hides only the text and leaves the container on, then still reaches
            // the animator trigger below. Drivers, components and crates follow the same pattern.
            if (!boost) {
                Log().LogError("Could not find boost: " + reward.ItemGuid);
                ShowText(m_boostText, false);
                break;
            }
            SetText(m_boostText, amountTimes + QuarnText::Localise(boost->LocalisationKey));
            if (palette) SetSprite(m_boostIcon, palette->BoostImage(boost->Icon));
            break;
        }
        case Type::Driver: {
            // The cast gives null for a card of another class as well as for no card, so an id
            // that belongs to a component is logged here as a missing driver.
            const auto driver = cards ? std::dynamic_pointer_cast<DriverCard>(cards->GetCard(reward.ItemGuid, 1)) : nullptr;
            if (!driver) {
                Log().LogError("Could not find driver: " + reward.ItemGuid);
                ShowText(m_driverText, false);
                break;
            }
            SetText(m_driverText, amountTimes + driver->Name);
            if (palette) {
                SetSprite(m_driverIcon, palette->DriverImage(driver->IsLegendary(), driver->Season, driver->Icon));
                SetSprite(m_driverRarity, palette->CardRarityImage(driver->CardRarity, false));
            }
            break;
        }
        case Type::CarPart: {
            const auto component = cards ? std::dynamic_pointer_cast<ComponentCard>(cards->GetCard(reward.ItemGuid, 1)) : nullptr;
            if (!component) {
                Log().LogError("Could not find component: " + reward.ItemGuid);
                ShowText(m_componentText, false);
                break;
            }
            SetText(m_componentText, amountTimes + component->Name);
            if (palette) {
                SetSprite(m_componentIcon, palette->ComponentImage(component->Icon));
                SetSprite(m_componentRarity, palette->CardRarityImage(component->CardRarity, false));
            }
            break;
        }
        case Type::Crate: {
            const auto crate = m_services.crate ? m_services.crate(reward.ItemGuid) : std::nullopt;
            if (!crate) {
                ShowText(m_crateName, false);
                ShowText(m_crateSeries, false);
                Log().LogError("Could not find crate: " + reward.ItemGuid);
                break;
            }
            // Both labels are switched on again because an earlier reward whose crate was not
            // found may have hidden them in this same row.
            ShowText(m_crateName, true);
            // One crate shows just its name; three show "3 x " and the name.
            SetText(m_crateName, (reward.Amount > 1 ? amountTimes : std::string()) + crate->displayName);
            ShowText(m_crateSeries, true);
            SetText(m_crateSeries, crate->displaySeries);
            SetSprite(m_crateIcon, crate->closedIcon);
            break;
        }
        default:
            Log().LogError(base::Format("Ad with Type ({0}) not implemented", static_cast<int32_t>(type)));
            break;
    }
    // Runs for every reward type, even after a failed lookup. With the current index at 2, rows 0
    // and 1 are "Completed", row 2 is "Active" and row 3 onwards "Inactive".
    if (animator) animator->SetTrigger(index == current ? "Active" : index < current ? "Completed" : "Inactive");
}

}  // namespace pitlune::store

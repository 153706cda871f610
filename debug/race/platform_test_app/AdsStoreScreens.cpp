/*
 * Connects the widgets of the two test screens to the ads and store facades that
 * TestPlatform::Current() supplies. Button methods pass a request to a facade, and results come
 * back through event subscriptions that write to the log or update labels. Each screen keeps its
 * subscriptions in m_handlers and releases them in the matching call: Awake with OnDestroy for
 * ads, OnEnable with OnDisable for the store. Widget references may be unset, so each is tested
 * before use and a missing widget only loses its own part of the screen.
 */
#include "debug/race/platform_test_app/AdsStoreScreens.h"

#include "debug/race/platform_test_app/TestPlatform.h"

#include "app/core/QuarnCore.h"
#include "engine/Log.h"

#include <sstream>

namespace QuarnPlatform::Testing {

namespace {
const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// A double as the default number formatting writes it (shortest form that reads back).
std::string DefaultNumber(double value) {
    std::ostringstream out;
    // Fifteen significant digits without trailing zeros: 0.1 prints as 0.1 and 2.50 as 2.5. The
    // stream's default of six would shorten 1234.5678 to 1234.57.
    out.precision(15);
    out << value;
    return out.str();
}
}  // namespace

namespace Ads {

// The order counts: the core exists first, then the facade is initialised, then events are
// subscribed, and only then are availability and zones read to fill the widgets.
void Ads::Awake() {
    // An existing core is kept; one is created only when the screen runs without it.
    if (pitlune::QuarnCore::Get() == nullptr) pitlune::QuarnCore::Create();
    AdsFacade& ads = TestPlatform::Current().Ads();
    ads.Initialize(m_optOutPersonalized, false);
    // The handlers capture this reference and test it on each call, so an event that arrives when
    // the screen is gone does nothing.
    kiln::Ref<Ads> self(this);
    // The ads events are reached through the class and not through the facade object, so they do
    // not end with this screen. Every handle is stored for OnDestroy to release.
    m_handlers.push_back(AdsFacade::AdClosed.Subscribe([self] { if (self) self->OnAdClosed(); }));
    m_handlers.push_back(AdsFacade::ErrorOccured.Subscribe([self](ShowAdResult r, const std::string& d) { if (self) self->OnErrorOccured(r, d); }));
    m_handlers.push_back(AdsFacade::AdAvailabilityChanged.Subscribe([self](AdType t, bool a) { if (self) self->OnAdStateChanged(t, a); }));
    m_handlers.push_back(AdsFacade::IncentivePerformed.Subscribe([self](const std::string& r, int32_t n) { if (self) self->OnIncentivePerformed(r, n); }));
    m_handlers.push_back(AdsFacade::InterstitialClosed.Subscribe([self] { if (self) self->OnInterstitialClosed(); }));
    m_handlers.push_back(AdsFacade::RevenuePaid.Subscribe([self](const AdsFacade::RevenueInfo& i) { if (self) self->OnRevenuePaid(i); }));
    // The availability event reports changes only, so the starting state has to be asked for here.
    if (kiln::Text* label = m_interstitalAvailableText.Get()) label->SetText(TrueFalse(ads.IsInterstitialAvailable()));
    if (kiln::Text* label = m_rewardedVideoAvailableText.Get()) label->SetText(TrueFalse(ads.IsRewardedVideoAvailable()));
    std::vector<std::string> rewarded, interstitial;
    // Zones are split by type for the two dropdowns; a zone of another type goes into neither.
    for (const AdsFacade::Zone& zone : ads.Zones()) {
        if (zone.type == AdType::k_rewardedVideo) rewarded.push_back(zone.name);
        if (zone.type == AdType::k_interstitial) interstitial.push_back(zone.name);
    }
    if (kiln::Dropdown* d = m_rewardedVideoAdZone.Get()) d->AddOptions(rewarded);
    if (kiln::Dropdown* d = m_interstitialAdZone.Get()) d->AddOptions(interstitial);
    if (kiln::Dropdown* gdpr = m_gdprOptions.Get()) {
        gdpr->onValueChanged.AddListener([self](int value) { if (self) self->OnGDPRValueChanged(value); });
        std::vector<std::string> names;
        // The names are added in enum order from 0 to 4, so in a dropdown that starts empty the
        // selected index is itself the consent value. The listener forwards that index without a
        // lookup, so reordering the names would send the wrong consent.
        for (int value = 0; value <= 4; ++value) names.push_back(GDPRConsentName(static_cast<GDPRConsent>(value)));
        gdpr->AddOptions(names);
    }
}

void Ads::OnDestroy() {
    for (base::EventHandle& handle : m_handlers) handle.Unsubscribe();
    m_handlers.clear();
    // Clears all listeners of the dropdown, including ones added elsewhere, not just the one from
    // Awake.
    if (kiln::Dropdown* gdpr = m_gdprOptions.Get()) gdpr->onValueChanged.RemoveAllListeners();
}

std::optional<std::string> Ads::SelectedText(const kiln::Ref<kiln::Dropdown>& dropdown) {
    const kiln::Dropdown* d = dropdown.Get();
    if (d == nullptr) return std::nullopt;
    const int value = d->GetValue();
    // Also covers an empty list: index 0 with size 0 is rejected because 0 >= 0. The size is cast
    // to int so that a negative index is compared as a signed number.
    if (value < 0 || value >= static_cast<int>(d->GetOptions().size())) return std::nullopt;
    return d->GetOptions()[static_cast<std::size_t>(value)].text;
}

void Ads::ShowRewardedVideoForPlacement() {
    // With no zone there is no option to read, and no request is made.
    const auto placement = SelectedText(m_rewardedVideoAdZone);
    if (!placement) return;
    kiln::Debug::Log("Attempting to show an ad");
    // The three callbacks capture nothing from the screen, so they can run even after it has been
    // destroyed.
    TestPlatform::Current().Ads().ShowAd(
        *placement, 10.0, [] { kiln::Debug::Log("Ad Shown!"); }, [] { kiln::Debug::Log("Ad Complete!"); },
        [] { kiln::Debug::LogError("Error"); });
}

void Ads::ShowRewardedVideo() { TestPlatform::Current().Ads().ShowRewardedVideo(); }

// Without a selected zone no request is made. No callbacks are passed here, so closing and errors
// are reported by the events subscribed in Awake.
void Ads::ShowInterstitialForPlacement() {
    const auto placement = SelectedText(m_interstitialAdZone);
    if (!placement) return;
    TestPlatform::Current().Ads().ShowInterstitial(*placement);
}

void Ads::ShowInterstitial() { TestPlatform::Current().Ads().ShowInterstitial(); }
void Ads::CacheInterstitial() { TestPlatform::Current().Ads().CacheInterstitial(); }
void Ads::OpenDebugger() { TestPlatform::Current().Ads().OpenMediationDebugger(); }
// The dropdown listener ends up here through OnGDPRValueChanged, and the number is passed on
// unchanged.
void Ads::SetGDPRConsent(int value) { TestPlatform::Current().Ads().SetGDPRConsent(value); }

// The caption names what the next press will do, not the current state. From the default false,
// the first press sets the flag to true, shows "Opt In Personalized Ads" and tells the facade to
// opt out.
void Ads::OnTrackingButtonPressed() {
    m_optOutPersonalized = !m_optOutPersonalized;
    if (kiln::Text* caption = m_trackingButtonText.Get()) {
        caption->SetText(m_optOutPersonalized ? "Opt In Personalized Ads" : "Opt Out Personalized Ads");
    }
    TestPlatform::Current().Ads().OptOutOfPersonalizedAds(m_optOutPersonalized);
}

void Ads::OnAdClosed() { kiln::Debug::Log("Ads: Ad closed."); }

void Ads::OnErrorOccured(ShowAdResult result, const std::string& description) {
    kiln::Debug::LogError("[QPTestApp::Ads] Error: Show Result " + ShowAdResultName(result) + "\n" + description);
}

// Keeps the labels that Awake filled up to date. A type other than these two changes nothing.
void Ads::OnAdStateChanged(AdType type, bool available) {
    if (type == AdType::k_rewardedVideo) {
        if (kiln::Text* label = m_rewardedVideoAvailableText.Get()) label->SetText(TrueFalse(available));
    } else if (type == AdType::k_interstitial) {
        if (kiln::Text* label = m_interstitalAvailableText.Get()) label->SetText(TrueFalse(available));
    }
}

void Ads::OnIncentivePerformed(const std::string& reward, int32_t amount) {
    kiln::Debug::Log("Ads: Incentive performed. Rewarded: " + std::to_string(amount) + " " + reward);
}

void Ads::OnInterstitialClosed() { kiln::Debug::Log("Ads: Interstitial ad closed."); }

void Ads::OnRevenuePaid(const AdsFacade::RevenueInfo& info) {
    kiln::Debug::Log("Revenue received. Placement: $" + info.placement + ", network $" + info.network + ", revenue $" +
                     DefaultNumber(info.revenue));
}

// Lists every widget reference of the screen. A new Ref field has to be added here too, or
// remapping will pass it by.
void Ads::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_rewardedVideoAdZone);
    remap(m_interstitialAdZone);
    remap(m_gdprOptions);
    remap(m_rewardedVideoAvailableText);
    remap(m_interstitalAvailableText);
    remap(m_trackingButtonText);
}

}  // namespace Ads

namespace Store {

// Registers all products before asking for the list, so the request is made with the store already
// knowing them. The dropdown options are built in the same order as m_products, which MakePurchase
// depends on.
void Store::Start() {
    StoreFacade& store = TestPlatform::Current().Store();
    std::vector<kiln::Dropdown::OptionData> options;
    for (const StoreFacade::Product& product : m_products) {
        store.AddProduct(product);
        options.push_back({product.identifier, nullptr});
    }
    if (kiln::Dropdown* dropdown = m_productDropdown.Get()) {
        // Options already in the dropdown are removed first; left in front, they would shift the
        // indexes away from m_products.
        dropdown->ClearOptions();
        dropdown->SetOptions(std::move(options));
    }
    store.RequestProductList(false);
}

// Subscribes anew each time the screen is enabled. The handlers need to be in place before the
// product list is requested, or a setup event could pass unheard.
void Store::OnEnable() {
    StoreFacade& store = TestPlatform::Current().Store();
    kiln::Ref<Store> self(this);
    m_handlers.push_back(store.StoreSetup.Subscribe([self] { if (self) self->OnStoreSetup(); }));
    m_handlers.push_back(store.ProductSetup.Subscribe([self](const std::string& id) { if (self) self->OnProductSetup(id); }));
    m_handlers.push_back(store.PurchaseStart.Subscribe([self](const std::string& id) { if (self) self->OnPurchaseStart(id); }));
    m_handlers.push_back(store.PurchaseComplete.Subscribe([self](const std::string& id, bool sale) { if (self) self->OnPurchaseComplete(id, sale); }));
    m_handlers.push_back(store.PurchaseHasFailed.Subscribe([self] { if (self) self->OnPurchaseFailed(); }));
    m_handlers.push_back(store.PurchaseIsCancelled.Subscribe([self] { if (self) self->PurchaseIsCancelled(); }));
    m_handlers.push_back(store.RestoreStarted.Subscribe([self] { if (self) self->RestoreStarted(); }));
    m_handlers.push_back(store.RestoreFailed.Subscribe([self] { if (self) self->RestoreFailed(); }));
}

// Clearing the list after unsubscribing keeps repeated enabling from piling up old handles, and an
// event is then handled once, not once per enabling.
void Store::OnDisable() {
    for (base::EventHandle& handle : m_handlers) handle.Unsubscribe();
    m_handlers.clear();
}

void Store::MakePurchase() {
    const kiln::Dropdown* dropdown = m_productDropdown.Get();
    // A missing dropdown becomes -1, so the range check below handles it together with an empty
    // product list. The index selects from m_products directly; the option's text is not read.
    const int index = dropdown != nullptr ? dropdown->GetValue() : -1;
    if (index < 0 || index >= static_cast<int>(m_products.size())) return;
    TestPlatform::Current().Store().StartPurchaseStoreProduct(m_products[static_cast<std::size_t>(index)].identifier);
}

void Store::RestorePurchases() { TestPlatform::Current().Store().RestorePurchases(); }

// Shows exactly one of the two storefront panels, chosen by platform. The country and id labels
// are filled on iOS only.
void Store::OnStoreSetup() {
    kiln::Debug::Log("Store ready");
    TestPlatform& platform = TestPlatform::Current();
    const bool ios = platform.IsIOS();
    if (kiln::GameObject* panel = m_androidStorefrontPanel.Get()) panel->SetActive(!ios);
    if (kiln::GameObject* panel = m_iOSStorefrontPanel.Get()) panel->SetActive(ios);
    if (!ios) return;
    // The storefront may be absent, and then both labels keep the text they had. The pair holds
    // the country first and the id second.
    if (const auto storefront = platform.Store().CurrentStorefront()) {
        if (kiln::Text* label = m_storefrontCountry.Get()) label->SetText(storefront->first);
        if (kiln::Text* label = m_storefrontId.Get()) label->SetText(storefront->second);
    }
}

void Store::OnProductSetup(const std::string& id) { kiln::Debug::Log("Product id " + id + " ready."); }
void Store::OnPurchaseStart(const std::string& id) { kiln::Debug::Log("Purchase Start for product " + id); }
void Store::OnPurchaseComplete(const std::string& id, bool isSale) {
    kiln::Debug::Log("Purchase Complete for product " + id + " is sale " + TrueFalse(isSale));
}
void Store::OnPurchaseFailed() { kiln::Debug::Log("Purchase Failed"); }
void Store::PurchaseIsCancelled() { kiln::Debug::Log("Purchased Cancelled"); }
void Store::RestoreStarted() { kiln::Debug::Log("Restore started"); }
void Store::RestoreFailed() { kiln::Debug::LogError("Restore failed"); }

// The same rule as on the ads screen: each Ref field must be listed. m_products holds product
// entries, not widget references, and is left out.
void Store::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_productDropdown);
    remap(m_androidStorefrontPanel);
    remap(m_iOSStorefrontPanel);
    remap(m_storefrontCountry);
    remap(m_storefrontId);
}

}  // namespace Store
}  // namespace QuarnPlatform::Testing

#include "features/progression/module/ObjectivesStoreRow.h"

#include "app/game/Game.h"
#include "backend/api/BackendAPI.h"
#include "features/progression/objectives/ObjectivesManager.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/ScreenFollow.h"

#include <algorithm>

namespace pitlune {

namespace {

constexpr std::string_view kObjectivesStoreRowSection = "ObjectivesStore";

Objectives::ObjectivesManager* ObjectivesRow() {
    return dynamic_cast<Objectives::ObjectivesManager*>(Game::ObjectivesManager());
}

std::optional<base::Guid> CurrentCampaignId() {
    Objectives::ObjectivesManager* manager = ObjectivesRow();
    const auto campaign = manager != nullptr ? manager->CurrentCampaign() : nullptr;
    return campaign != nullptr ? std::optional<base::Guid>(campaign->ID) : std::nullopt;
}

}  // namespace

Objectives::ObjectivesEventStoreData GameObjectivesStore::Data() const {
    Objectives::ObjectivesEventStoreData data;
    Objectives::ObjectivesManager* manager = ObjectivesRow();
    const auto campaign = manager != nullptr ? manager->CurrentCampaign() : nullptr;
    if (campaign != nullptr && campaign->Theme != nullptr) data.SponsorTheme = campaign->Theme->Name;
    // Read at each call: the post-processing of a purchase changes the points under the views.
    data.CurrentObjectivePointsGetter = [] {
        const Objectives::ObjectivesManager* m = ObjectivesRow();
        return m != nullptr ? m->GetCurrentObjectivePoints() : int64_t{0};
    };
    data.CampaignEndDateGetter = [] {
        Objectives::ObjectivesManager* m = ObjectivesRow();
        return m != nullptr ? m->GetCurrentCampaignEndDateTime() : base::DateTime::MinValue;
    };
    return data;
}

void GameObjectivesStore::OnStoreShown() {
    OnStoreLeft();
    Objectives::ObjectivesManager* manager = ObjectivesRow();
    if (manager == nullptr || !manager->HasActiveCampaign()) {
        QZLogUtil::Log(kObjectivesStoreRowSection, "No current campaign: the store shows no objectives section.");
        return;
    }
    Fetch(*manager, ++*m_showing);
}

void GameObjectivesStore::Fetch(Objectives::ObjectivesManager& manager, int showing) {
    m_fetching = true;
    std::weak_ptr<int> counter = m_showing;
    manager.Network().GetObjectivesStoreContent(
        [this, counter, showing](const std::shared_ptr<ObjectivesStoreContentResponse>& reply) {
            const auto alive = counter.lock();
            if (!alive || *alive != showing) return;  // the store was left meanwhile
            m_fetching = false;
            Show(reply && reply->storeContent ? *reply->storeContent : std::vector<std::shared_ptr<ObjectiveStoreItemDTO>>{});
        },
        [this, counter, showing] {
            const auto alive = counter.lock();
            if (!alive || *alive != showing) return;
            m_fetching = false;
            QZLogUtil::LogWarning(kObjectivesStoreRowSection, "The objectives store content did not arrive: no objectives section.");
        });
}

void GameObjectivesStore::OnStoreLeft() {
    ++*m_showing;
    m_fetching = false;
    m_shown = false;
    m_popupOpen = false;
    m_popup.reset();
    m_items.clear();
    m_entries.clear();
}

void GameObjectivesStore::Show(const std::vector<std::shared_ptr<ObjectiveStoreItemDTO>>& records) {
    std::vector<std::shared_ptr<ObjectiveStoreItemDTO>> kept;
    for (const auto& record : records) {
        if (record) kept.push_back(record);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a->ordinal < b->ordinal; });
    // The same entries again (a purchase's refresh): updated in place, so an entry that sold
    // out while shown plays its collect animation.
    const bool same = kept.size() == m_items.size() &&
                      std::equal(kept.begin(), kept.end(), m_items.begin(), [](const auto& record, const auto& item) {
                          return record->id.value_or("") == item->Id;
                      });
    if (!same) {
        m_items.clear();
        m_entries.clear();
        Objectives::StoreObjectivesItemServices services;
        services.logError = [](const std::string& line) { QZLogUtil::LogError(kObjectivesStoreRowSection, line); };
        for (const auto& record : kept) {
            m_items.push_back(std::make_shared<Objectives::ObjectiveStoreItem>(*record, CurrentCampaignId));
            m_entries.emplace_back(services);
        }
    } else {
        for (size_t i = 0; i < kept.size(); ++i) m_items[i]->UpdateFromServer(*kept[i]);
    }
    for (size_t i = 0; i < m_items.size(); ++i) m_entries[i].SetItem(m_items[i]);
    m_header.SetUpTheme(Data(), m_items.empty() ? 1 : m_items.front()->Series);
    m_shown = !m_items.empty();
}

void GameObjectivesStore::Refresh() {
    m_header.Refresh();
    for (size_t i = 0; i < m_items.size(); ++i) m_entries[i].SetItem(m_items[i]);
}

void GameObjectivesStore::OnEntryPressed(std::size_t index) {
    if (index >= m_items.size()) {
        QZLogUtil::LogError(kObjectivesStoreRowSection, "No objectives store entry at " + std::to_string(index) + ".");
        return;
    }
    Objectives::SponsorOfferPopupServices services;
    services.purchase = [](const std::shared_ptr<Objectives::ObjectiveStoreItem>& item, std::function<void()> ok,
                           std::function<void()> fail) {
        Objectives::PurchaseObjectiveStoreItem(
            item,
            [item](std::function<void()> done, std::function<void()> failed) {
                BackendAPI::PurchaseStoreItem<ObjectiveStoreItemDTO>(std::static_pointer_cast<StoreItem>(item), false, std::move(done), std::move(failed));
            },
            std::move(ok), std::move(fail));
    };
    std::weak_ptr<int> counter = m_showing;
    const int showing = *m_showing;
    services.close = [this, counter, showing] {
        const auto alive = counter.lock();
        if (!alive || *alive != showing) return;
        // The purchase's reply took the price off the points; the entry's count is the server's.
        Refresh();
        if (Objectives::ObjectivesManager* manager = ObjectivesRow()) Fetch(*manager, showing);
        ClosePopup();
    };
    services.goToObjectivesScreen = [] { QuarnScreenManager::GoToScreen(ScreenNames::ObjectivesScreen); };
    services.log = [](const std::string& line) { QZLogUtil::Log(kObjectivesStoreRowSection, line); };
    services.logError = [](const std::string& line) { QZLogUtil::LogError(kObjectivesStoreRowSection, line); };
    m_popup = std::make_unique<Objectives::UIObjectivesSponsorOfferPopup>(std::move(services));
    m_popupOpen = true;
    m_popup->OnAboutToShow(m_items[index], Data());
}

void GameObjectivesStore::OnPurchasePressed() {
    if (m_popupOpen && m_popup) m_popup->OnPurchasePressed();
}

// The popup object stays until the next one or the store's leaving: its own purchase callback
// closes it.
void GameObjectivesStore::ClosePopup() { m_popupOpen = false; }

GameObjectivesStore& ObjectivesStore() {
    static GameObjectivesStore store;
    return store;
}

void ConnectObjectivesStore() {
    static std::optional<RouterSubscription> subscription;
    if (subscription) return;
    subscription.emplace(FollowScreenOpenings(
        ScreenNames::StoreScreen, [] { ObjectivesStore().OnStoreShown(); }, [] { ObjectivesStore().OnStoreLeft(); }));
}

}  // namespace pitlune

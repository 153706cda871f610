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

Objectives::CampaignPtr CurrentCampaign() {
    Objectives::ObjectivesManager* manager = ObjectivesRow();
    return manager != nullptr ? manager->CurrentCampaign() : nullptr;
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
    m_open = true;
    Objectives::ObjectivesManager* manager = ObjectivesRow();
    const Objectives::CampaignPtr campaign = CurrentCampaign();
    if (manager == nullptr || campaign == nullptr) {
        Drop();
        QZLogUtil::Log(kObjectivesStoreRowSection, "No current campaign: the store shows no objectives section.");
        return;
    }
    // The section kept from an earlier showing of this campaign's store is shown again as it
    // is: its entries change only by the purchases made here, whose replies it already took.
    // Its header reads the points and the campaign's end again. (A campaign the objectives
    // manager made anew, as a sync or another program's run makes it, is asked for again.)
    if (!m_heldFor.expired() && m_heldFor.lock() == campaign) {
        const std::string points = m_header.PointsText();  // a short text: no allocation
        m_header.Refresh();
        if (m_header.PointsText() != points) Changed();
        m_shown = !m_items.empty();
        return;
    }
    // This campaign's store is on its way already (asked for at an earlier showing).
    if (m_fetching && !m_askedFor.expired() && m_askedFor.lock() == campaign) return;
    Drop();
    Fetch(*manager);
}

// The reply is kept for the campaign it was asked for, whether the store is still open or not
// (it is shown at the next showing); a reply overtaken by a later fetch, or for a campaign no
// longer current, is dropped.
void GameObjectivesStore::Fetch(Objectives::ObjectivesManager& manager) {
    m_fetching = true;
    m_askedFor = CurrentCampaign();
    const int fetch = ++*m_fetches;
    std::weak_ptr<int> fetches = m_fetches;
    const auto latest = [fetches, fetch] {
        const auto alive = fetches.lock();
        return alive && *alive == fetch;
    };
    manager.Network().GetObjectivesStoreContent(
        [this, latest](const std::shared_ptr<ObjectivesStoreContentResponse>& reply) {
            if (!latest()) return;
            m_fetching = false;
            const Objectives::CampaignPtr campaign = CurrentCampaign();
            if (campaign == nullptr || m_askedFor.expired() || m_askedFor.lock() != campaign) {
                Drop();
                return;
            }
            m_heldFor = campaign;
            Show(reply && reply->storeContent ? *reply->storeContent : std::vector<std::shared_ptr<ObjectiveStoreItemDTO>>{});
        },
        [this, latest] {
            if (!latest()) return;
            m_fetching = false;
            m_heldFor.reset();  // asked again at the next showing
            QZLogUtil::LogWarning(kObjectivesStoreRowSection, "The objectives store content did not arrive: no objectives section.");
        });
}

void GameObjectivesStore::OnStoreLeft() {
    ++*m_showing;
    m_open = false;
    m_shown = false;
}

void GameObjectivesStore::Drop() {
    m_heldFor.reset();
    const bool held = !m_items.empty();
    m_items.clear();
    m_entries.clear();
    if (held) Changed();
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
    m_shown = m_open && !m_items.empty();
    Changed();
}

void GameObjectivesStore::Refresh() {
    m_header.Refresh();
    for (size_t i = 0; i < m_items.size(); ++i) m_entries[i].SetItem(m_items[i]);
    Changed();
}

void GameObjectivesStore::Changed() {
    ++m_changes;
    if (m_onChanged) m_onChanged();
}

void GameObjectivesStore::OnEntryPressed(std::size_t index) {
    if (index >= m_items.size()) {
        QZLogUtil::LogError(kObjectivesStoreRowSection, "No objectives store entry at " + std::to_string(index) + ".");
        return;
    }
    OpenSponsorOffer(m_items[index]);
}

void GameObjectivesStore::OpenSponsorOffer(const std::shared_ptr<Objectives::ObjectiveStoreItem>& item) {
    if (!item) return;
    QuarnScreenManager::OpenPopup(PopupNames::ObjectivesSponsorOfferPopup, std::make_shared<ObjectivesSponsorOfferPopupData>(item, Data()));
}

void GameObjectivesStore::Purchase(const std::shared_ptr<Objectives::ObjectiveStoreItem>& item, std::function<void()> ok,
                                   std::function<void()> fail) {
    std::weak_ptr<int> counter = m_showing;
    const int showing = *m_showing;
    Objectives::PurchaseObjectiveStoreItem(
        item,
        [item](std::function<void()> done, std::function<void()> failed) {
            BackendAPI::PurchaseStoreItem<ObjectiveStoreItemDTO>(std::static_pointer_cast<StoreItem>(item), false, std::move(done), std::move(failed));
        },
        [this, counter, showing, ok = std::move(ok)] {
            // The purchase's reply took the price off the points; the entry's count is the
            // server's, asked again (only while the store's showing that bought it lasts).
            const auto alive = counter.lock();
            if (alive && *alive == showing) {
                Refresh();
                if (Objectives::ObjectivesManager* manager = ObjectivesRow()) Fetch(*manager);
            }
            if (ok) ok();
        },
        std::move(fail));
}

int64_t GameObjectivesStore::CurrentPoints() const {
    const Objectives::ObjectivesManager* manager = ObjectivesRow();
    return manager != nullptr ? manager->GetCurrentObjectivePoints() : 0;
}

Objectives::SponsorOfferPopupServices GameObjectivesStore::SponsorOfferServices(std::function<void()> closePopup) {
    Objectives::SponsorOfferPopupServices services;
    services.purchase = [this](const std::shared_ptr<Objectives::ObjectiveStoreItem>& item, std::function<void()> ok,
                               std::function<void()> fail) { Purchase(item, std::move(ok), std::move(fail)); };
    services.close = std::move(closePopup);
    services.goToObjectivesScreen = [] { QuarnScreenManager::GoToScreen(ScreenNames::ObjectivesScreen); };
    services.log = [](const std::string& line) { QZLogUtil::Log(kObjectivesStoreRowSection, line); };
    services.logError = [](const std::string& line) { QZLogUtil::LogError(kObjectivesStoreRowSection, line); };
    return services;
}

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

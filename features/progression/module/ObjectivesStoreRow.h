#pragma once
// The objectives section of the store screen in the running game. Each time the store screen
// opens while a campaign is current, the section asks the backend for the objectives store
// ("api/game/objectives/storecontent", through row 44's network handler) and shows its entries
// in the store's order: the sponsor-themed header (countdown, series of the first entry, the
// campaign's points) and one entry view each (the store screen draws them, each entry a card
// whose tap is OnEntryPressed). An entry's tap opens ObjectivesSponsorOfferPopup with the entry
// and the store's objectives data; the popup's purchase runs the store's purchase flow
// (BackendAPI::PurchaseStoreItem: its loading popup, the request, and the reply's
// post-processing, which takes the price off the objective points); the header and the entries
// show the new points and counts at once, and the store is asked again. The section is kept when the store is left: shown again for the same
// campaign it is bound as it stands (its header re-reads the points and the end), with no
// request; a new campaign, or a fetch that failed, asks again. A reply that arrives after the
// store was left is kept for the next showing (not shown now; the store screen draws it at once,
// hidden, so that showing finds the section drawn). Main thread only.
//
//     ConnectObjectivesStore();   // once (RegisterObjectiveScreenRows calls it)

#include "features/progression/objectives/ObjectiveStoreItem.h"
#include "features/progression/objectives/ObjectivesStoreViews.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/ScreenPayloads.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Objectives {
class ObjectiveCampaign;
class ObjectivesManager;
}

namespace pitlune {

// What ObjectivesSponsorOfferPopup is opened with: the entry and the store's objectives data.
class ObjectivesSponsorOfferPopupData final : public QuarnPopupData {
public:
    ObjectivesSponsorOfferPopupData(std::shared_ptr<Objectives::ObjectiveStoreItem> item, Objectives::ObjectivesEventStoreData data)
        : StoreItem(std::move(item)), ObjectivesEventData(std::move(data)) {}
    std::shared_ptr<Objectives::ObjectiveStoreItem> StoreItem;
    Objectives::ObjectivesEventStoreData ObjectivesEventData;
};

class GameObjectivesStore {
public:
    // The store screen opened (fetches the content) or another screen did (drops the section).
    void OnStoreShown();
    void OnStoreLeft();

    // The section as shown: none before the content arrived, without a campaign, or after leaving.
    // Items() and Entries() stay across showings of the same campaign.
    bool Shown() const { return m_shown; }
    bool Fetching() const { return m_fetching; }
    const Objectives::UIStoreObjectivesHeader& Header() const { return m_header; }
    const std::vector<std::shared_ptr<Objectives::ObjectiveStoreItem>>& Items() const { return m_items; }
    const std::vector<Objectives::UIStoreObjectivesItem>& Entries() const { return m_entries; }
    // Moves whenever what the section shows changed (its entries, their counts, the header's
    // points): the store screen draws the section again then, and only then.
    int64_t Changes() const { return m_changes; }
    // Called after each change of what the section holds, shown or kept for the next showing
    // (the store screen draws a reply that came while it was away then, so the next showing
    // finds it drawn); one listener, none to stop.
    void SetChangeListener(std::function<void()> listener) { m_onChanged = std::move(listener); }

    // An entry's tap: ObjectivesSponsorOfferPopup for it (logged and ignored out of range).
    void OnEntryPressed(std::size_t index);
    // ObjectivesSponsorOfferPopup for the entry, with the store's objectives data.
    void OpenSponsorOffer(const std::shared_ptr<Objectives::ObjectiveStoreItem>& item);
    // The entry's purchase through the store's purchase flow; on success the section shows the
    // new points and counts and asks the store again (while this showing of the store lasts).
    void Purchase(const std::shared_ptr<Objectives::ObjectiveStoreItem>& item, std::function<void()> ok, std::function<void()> fail);
    // The current campaign's objective points (0 without one).
    int64_t CurrentPoints() const;
    // The popup's services: its purchase through the store's purchase flow (on success the
    // section shows the new points and counts and asks the store again, while the same showing
    // lasts), `closePopup` as its closing, the objectives screen as its call to action.
    Objectives::SponsorOfferPopupServices SponsorOfferServices(std::function<void()> closePopup);

private:
    void Fetch(Objectives::ObjectivesManager& manager);
    void Show(const std::vector<std::shared_ptr<ObjectiveStoreItemDTO>>& records);
    void Refresh();
    void Drop();
    void Changed();
    Objectives::ObjectivesEventStoreData Data() const;

    Objectives::UIStoreObjectivesHeader m_header;
    std::vector<std::shared_ptr<Objectives::ObjectiveStoreItem>> m_items;
    std::vector<Objectives::UIStoreObjectivesItem> m_entries;
    std::shared_ptr<int> m_showing = std::make_shared<int>(0);  // counts the store's showings
    std::shared_ptr<int> m_fetches = std::make_shared<int>(0);  // counts the fetches sent
    // The campaign whose store the section holds (none: asked at the next showing), and the one
    // the last fetch asked for.
    std::weak_ptr<Objectives::ObjectiveCampaign> m_heldFor, m_askedFor;
    bool m_open = false, m_shown = false, m_fetching = false;
    int64_t m_changes = 0;
    std::function<void()> m_onChanged;
};

// The game's section (one for the program's life).
GameObjectivesStore& ObjectivesStore();
// Follows the store screen's showings (QuarnUIEventCode.ScreenOpened); a second call does nothing.
void ConnectObjectivesStore();

}  // namespace pitlune

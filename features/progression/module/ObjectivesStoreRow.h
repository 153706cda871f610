#pragma once
// The objectives section of the store screen in the running game. Each time the store screen
// opens while a campaign is current, the section asks the backend for the objectives store
// ("api/game/objectives/storecontent", through row 44's network handler) and shows its entries
// in the store's order: the sponsor-themed header (countdown, series of the first entry, the
// campaign's points) and one entry view each. An entry's tap opens the sponsor offer popup's
// logic, whose purchase runs the store's purchase flow (BackendAPI::PurchaseStoreItem: its
// loading popup, the request, and the reply's post-processing, which takes the price off the
// objective points); the header and the entries show the new points and counts at once. Leaving
// the store drops the section; a reply that arrives after it is ignored. Main thread only.
//
//     ConnectObjectivesStore();   // once (RegisterObjectiveScreenRows calls it)

#include "features/progression/objectives/ObjectiveStoreItem.h"
#include "features/progression/objectives/ObjectivesStoreViews.h"
#include "foundation/RouterSubscription.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace Objectives {
class ObjectivesManager;
}

namespace pitlune {

class GameObjectivesStore {
public:
    // The store screen opened (fetches the content) or another screen did (drops the section).
    void OnStoreShown();
    void OnStoreLeft();

    // The section as shown: none before the content arrived, without a campaign, or after leaving.
    bool Shown() const { return m_shown; }
    bool Fetching() const { return m_fetching; }
    const Objectives::UIStoreObjectivesHeader& Header() const { return m_header; }
    const std::vector<std::shared_ptr<Objectives::ObjectiveStoreItem>>& Items() const { return m_items; }
    const std::vector<Objectives::UIStoreObjectivesItem>& Entries() const { return m_entries; }

    // An entry's tap: the sponsor offer popup for it (logged and ignored out of range).
    void OnEntryPressed(std::size_t index);
    Objectives::UIObjectivesSponsorOfferPopup* Popup() { return m_popupOpen ? m_popup.get() : nullptr; }
    // The popup's purchase button and its closing.
    void OnPurchasePressed();
    void ClosePopup();

private:
    void Fetch(Objectives::ObjectivesManager& manager, int showing);
    void Show(const std::vector<std::shared_ptr<ObjectiveStoreItemDTO>>& records);
    void Refresh();
    Objectives::ObjectivesEventStoreData Data() const;

    Objectives::UIStoreObjectivesHeader m_header;
    std::vector<std::shared_ptr<Objectives::ObjectiveStoreItem>> m_items;
    std::vector<Objectives::UIStoreObjectivesItem> m_entries;
    std::unique_ptr<Objectives::UIObjectivesSponsorOfferPopup> m_popup;
    std::shared_ptr<int> m_showing = std::make_shared<int>(0);  // counts the store's showings
    bool m_shown = false, m_fetching = false, m_popupOpen = false;
};

// The game's section (one for the program's life).
GameObjectivesStore& ObjectivesStore();
// Follows the store screen's showings (QuarnUIEventCode.ScreenOpened); a second call does nothing.
void ConnectObjectivesStore();

}  // namespace pitlune

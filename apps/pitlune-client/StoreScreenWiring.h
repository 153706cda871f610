#pragma once
// The store page in the program. Each time the store screen opens, its sections (cards, special
// offers and offer groups, crates, boosts, power-ups, coin and cash packs) are built from the live
// game's store and offers managers, and rebound in place when it opens again with the same
// counts. A section's tap hands the purchase on: a card opens the card popup, a standard boost the
// buy-boost popup and any other the boost offer, a crate its information popup, coins after the
// pre-season confirmation, cash as its bonus offer when one runs (else as itself) through the
// store manager's purchase flow, a power-up its popup. Main thread only.
//
//     UseGameStorePage();   // once, before the game runs

#include "features/store/ui/StoreScreen.h"
#include "features/store/ui/StoreScreenPanels.h"
#include "ui/core/ScreenPayloads.h"

#include <any>
#include <memory>

namespace pitlune::client {

// The payload of a popup a store tap opens (the popup's own data where it has one).
class StoreTapPopupData : public QuarnPopupData {
public:
    explicit StoreTapPopupData(std::any request) : Request(std::move(request)) {}
    std::any Request;
};

class GameStorePage {
public:
    // The store screen opened: the sections from the managers of this moment (nothing before
    // the store manager is ready).
    void OnStoreShown();
    void OnStoreLeft() { m_shown = false; }

    bool Shown() const { return m_shown; }
    // None before the first showing.
    store::UIStoreScreen* Page() { return m_page.get(); }

private:
    std::unique_ptr<store::UIStoreScreen> m_page;
    bool m_shown = false;
};

// The game's store page (one for the program's life).
GameStorePage& StorePageOfGame();
// Follows the store screen's showings (QuarnUIEventCode.ScreenOpened); a second call does nothing.
void UseGameStorePage();

}  // namespace pitlune::client

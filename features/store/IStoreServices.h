#pragma once
// Interface header: what the composition root calls of the store, offers, purchases, web store and spin game.
// The store feature implements these (and may widen them), taking the wire records as the
// server sent them; until it is built the rows that hold them stay empty.

#include "app/game/IGameRow.h"
#include "app/game/IDisposable.h"
#include "app/game/WebStoreSettings.h"
#include "base/DateTime.h"
#include "base/Record.h"
#include "engine/Task.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/OfferRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

// The in-app purchase scene singleton.
class IIAPManager {
public:
    virtual ~IIAPManager() = default;
    // Creates the store facade if needed, hooks its purchase events, adds the products and
    // waits for the product list.
    virtual kiln::Task StartStore() = 0;
};

class IOffersManager {
public:
    virtual ~IOffersManager() = default;
    virtual void UpdateOfferFromServer(const std::shared_ptr<OfferReceiptDTO>& receipt) = 0;
    virtual void AddNewOffersReceipts(const std::vector<std::shared_ptr<OfferReceiptDTO>>& receipts) = 0;
    virtual std::vector<std::shared_ptr<OfferDTO>> GetStoreOffersFlatList() const = 0;
};

class IOffersNetworkManager {
public:
    virtual ~IOffersNetworkManager() = default;
};

class ISpinnerState {
public:
    virtual ~ISpinnerState() = default;
    virtual base::DateTime NextFreeSpinUse() const = 0;
};

class IStoreManager : public IGameRow {
public:
    virtual ~IStoreManager() = default;
    // The store's per-frame update.
    virtual void UpdateStore() = 0;
    void UpdateInGameFrame(float) override { UpdateStore(); }
    // Update one store item and mark the store changed.
    virtual void UpdateStoreItemFromServer(const std::shared_ptr<StoreItemDTO>& item) = 0;
    virtual void UpdateObjectivesStoreItemFromServer(const std::shared_ptr<ObjectiveStoreItemDTO>& item) = 0;
    // Requests the store content (once at a time); the objectives store when its flag is on.
    virtual void InitialiseStore() = 0;
    virtual void InitialiseObjectivesStore() = 0;
    virtual bool IsReady() const = 0;
    virtual void CheckIfStoreContentExpired() = 0;
};

class IDevadCreatorCodeManager {
public:
    virtual ~IDevadCreatorCodeManager() = default;
};

// Switches between the real and the do-nothing creator-code manager.
class IDevadCreatorCodeManagerWrapper : public IDevadCreatorCodeManager, public IGameRow {
public:
    virtual void RefreshImplementation(bool enabled) = 0;
    void SwitchImplementation(bool enabled) override { RefreshImplementation(enabled); }
};

class IWebStoreManager : public IDisposable {
public:
    // The settings the manager works with (the designers' defaults until a remote configuration
    // replaces them).
    virtual void SetSettings(const WebStoreSettings& settings) = 0;
    virtual kiln::Task Initialise() = 0;
    virtual kiln::Task CheckForUnclaimedPurchases() = 0;
    virtual kiln::Task FetchUnclaimedPurchases() = 0;
    virtual bool HasUnclaimedPurchases() const = 0;
    // The designers' `NetworkSettings.FetchUnclaimedPurchasesInBoot`.
    virtual bool FetchUnclaimedPurchasesInBoot() const = 0;
};

}  // namespace pitlune

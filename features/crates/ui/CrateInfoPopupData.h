#pragma once
// What CrateInfoPopup is opened with, whoever opens it (the home screen's crate slots, the reward
// cells): the popup's template reads this payload and no other.

#include "features/crates/Crate.h"
#include "features/crates/CrateDropRates.h"
#include "features/crates/ui/CrateInfoPopup.h"
#include "ui/core/ScreenPayloads.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pitlune {

class RaceWeekendPrizeDef;
class StoreItem;
namespace store {
class StoreItem;
}  // namespace store

// One of three: the crate in one of the player's slots (its choices follow the slot's record); a
// crate named by id, with the series to show in place of the crate's own (-1: none), the drop
// rates' source and the popup's type; or a race weekend prize bracket, whose crate is made from
// the bracket, with the tier's difficulty index naming it (no drop rates: the crate exists on no
// server).
class CrateInfoPopupData final : public QuarnPopupData {
public:
    static constexpr int32_t k_noSeriesOverride = -1;
    static constexpr int32_t k_noDivisionIndex = -1;
    static constexpr int32_t k_noSlot = -1;
    using DropRatesDelegate = std::function<void(const Crate* crate, DropRatesSuccess onSuccess, DropRatesFailure onFailure)>;
    // Buys the entry for sale in the opener's own way: (the entry, on success, on failure).
    using PurchaseDelegate = std::function<void(const std::shared_ptr<pitlune::StoreItem>& item, std::function<void()> onSuccess,
                                                std::function<void()> onFailure)>;

    CrateInfoPopupData(std::string crateId, int32_t seriesOverride, DropRatesDelegate provider, UICrateInfoPopup::PopupType type)
        : CrateID(std::move(crateId)), SeriesOverride(seriesOverride), DropRatesProvider(std::move(provider)), PopupType(type) {}
    CrateInfoPopupData(std::shared_ptr<const RaceWeekendPrizeDef> prize, int32_t division, UICrateInfoPopup::PopupType type)
        : SeriesOverride(k_noSeriesOverride), PopupType(type), PrizeDef(std::move(prize)), Division(division) {}
    // The crate of a slot (0 to 3), as the slot's tap opens it, with the drop rates' source.
    static std::shared_ptr<CrateInfoPopupData> OfSlot(int32_t slot, DropRatesDelegate provider = {}) {
        auto data = std::make_shared<CrateInfoPopupData>(std::string(), k_noSeriesOverride, std::move(provider),
                                                         UICrateInfoPopup::PopupType::Info);
        data->SlotIndex = slot;
        return data;
    }

    bool HasSeriesOverride() const { return SeriesOverride != k_noSeriesOverride; }
    bool HasCrateDropRatesProvider() const { return static_cast<bool>(DropRatesProvider); }
    bool IsSlotCrate() const { return SlotIndex != k_noSlot; }

    const std::string CrateID;
    const int32_t SeriesOverride;
    const DropRatesDelegate DropRatesProvider;
    const UICrateInfoPopup::PopupType PopupType;
    const std::shared_ptr<const RaceWeekendPrizeDef> PrizeDef;
    const int32_t Division = k_noDivisionIndex;
    int32_t SlotIndex = k_noSlot;
    // The store entry that sells the crate (a store or objectives store crate); none elsewhere.
    std::shared_ptr<store::StoreItem> StoreItem;
    // An objectives store entry that sells the crate for objective points (the objectives store's
    // entries are no store::StoreItem), with its price the purchase button shows.
    std::shared_ptr<pitlune::StoreItem> ObjectivesItem;
    int64_t ObjectivePointsPrice = 0;
    // The opener's purchase of the entry, the popup's close as its success; none: the store
    // manager's purchase of StoreItem.
    PurchaseDelegate PurchaseHandler;
};

}  // namespace pitlune

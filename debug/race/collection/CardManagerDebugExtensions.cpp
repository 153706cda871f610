/*
 * GUID overloads resolve a card through the manager and forward to the card overload of the same
 * name, and the single-card max-upgrade works out two levels and forwards to the level-to-level
 * upgrade. Every such chain ends in a card overload that only writes the outcome. Each forwarder
 * awaits the inner task, so the outcome is in place by the time the outer task completes.
 */
#include "debug/race/collection/CardManagerDebugExtensions.h"

namespace pitlune {
namespace {

// Lets callers that don't care about the outcome pass a null pointer.
void Set(const std::shared_ptr<bool>& result, bool value) {
    if (result) *result = value;
}

// Uses find rather than operator[], which would insert an entry and can't be called on a const
// map.
int32_t LookupLevel(const CardManagerDebugExtensions::HighestLevelLookup& lookup, const std::string& guid) {
    const auto it = lookup.find(guid);
    return it == lookup.end() ? 0 : it->second;
}

}  // namespace

// The unnamed parameters are unused: neither the card nor the amount affects the outcome, so a
// null card from a failed GUID lookup is harmless here.
kiln::Task CardManagerDebugExtensions::DebugAddCardAsync(CardManager&, CardPtr, int32_t, std::shared_ptr<bool> result) {
    Set(result, false);
    co_return;
}

kiln::Task CardManagerDebugExtensions::DebugAddCardAsync(CardManager& cards, std::string guid, int32_t amountToAdd,
                                                         std::shared_ptr<bool> result) {
    co_await DebugAddCardAsync(cards, cards.GetCard(guid, 1), amountToAdd, result);
}

kiln::Task CardManagerDebugExtensions::DebugUpgradeCardAsync(CardManager&, CardPtr, std::shared_ptr<bool> result) {
    Set(result, false);
    co_return;
}

kiln::Task CardManagerDebugExtensions::DebugUpgradeCardAsync(CardManager&, CardPtr, int32_t, int32_t,
                                                             std::shared_ptr<bool> result) {
    Set(result, false);
    co_return;
}

kiln::Task CardManagerDebugExtensions::DebugUpgradeCardAsync(CardManager& cards, std::string guid, int32_t ownedLevel,
                                                             int32_t desiredLevel, std::shared_ptr<bool> result) {
    co_await DebugUpgradeCardAsync(cards, cards.GetCard(guid, 1), ownedLevel, desiredLevel, result);
}

// A null card yields level 0 for both values without being dereferenced. With a recorded level of
// 3 and a lookup entry of 7, the call below receives 3 and 7, and the result is still false.
kiln::Task CardManagerDebugExtensions::DebugMaxUpgradeCardAsync(CardManager& cards, CardPtr card,
                                                                HighestLevelLookup lookup,
                                                                std::shared_ptr<bool> result) {
    const int32_t owned = card ? cards.GetCardRecordLevel(card->GUID) : 0;
    const int32_t desired = card ? LookupLevel(lookup, card->GUID) : 0;
    co_await DebugUpgradeCardAsync(cards, card, owned, desired, result);
}

kiln::Task CardManagerDebugExtensions::DebugMaxUpgradeCardAsync(CardManager& cards, std::string guid,
                                                                HighestLevelLookup lookup,
                                                                std::shared_ptr<bool> result) {
    co_await DebugMaxUpgradeCardAsync(cards, cards.GetCard(guid, 1), std::move(lookup), result);
}

kiln::Task CardManagerDebugExtensions::DebugMaxUpgradeCardsAsync(CardManager&, std::vector<CardPtr>,
                                                                 HighestLevelLookup,
                                                                 std::shared_ptr<MaxUpgradeResults> results) {
    // Empties a list reused from an earlier run, so old entries can't pass for new results.
    if (results) results->clear();
    co_return;
}

// Definitions keep the order and duplicates of the GUID list, one entry per GUID, including
// whatever GetCard returns for an unknown one.
kiln::Task CardManagerDebugExtensions::DebugMaxUpgradeCardsAsync(CardManager& cards, std::vector<std::string> guids,
                                                                 HighestLevelLookup lookup,
                                                                 std::shared_ptr<MaxUpgradeResults> results) {
    std::vector<CardPtr> definitions;
    definitions.reserve(guids.size());
    for (const std::string& guid : guids) definitions.push_back(cards.GetCard(guid, 1));
    co_await DebugMaxUpgradeCardsAsync(cards, std::move(definitions), std::move(lookup), results);
}

}  // namespace pitlune

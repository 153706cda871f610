/*
 * Keeps a loadout as GUID and level pairs in Data and looks the cards up through the CardManager
 * on every read, so no card object is held here. Both kinds of saved record, the season slots and
 * the feature races, live in the shared LoadoutSaveStore and enter through ApplySaveData, which
 * leaves a position alone when the record's card can't be used and reports it. The loaders then
 * write the merged result back. The setters change Data alone, so a caller that wants the change
 * kept must save afterwards.
 */
#include "features/collection/loadouts/TeamLoadout.h"

#include "app/QZEventCode.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

using PartType = ComponentCard::CarpartType;

// Sums all six entries of parts, which Car() fills from the equipped components. The sibling
// totals below work the same way on their own stat.
int32_t CarLoadout::GetTotalSpeed() const {
    int32_t total = 0;
    for (const auto& part : parts) total += part.Speed;
    return total;
}
int32_t CarLoadout::GetTotalCornering() const {
    int32_t total = 0;
    for (const auto& part : parts) total += part.Cornering;
    return total;
}
int32_t CarLoadout::GetTotalPowerUnit() const {
    int32_t total = 0;
    for (const auto& part : parts) total += part.PowerUnit;
    return total;
}
int32_t CarLoadout::GetTotalQualifying() const {
    int32_t total = 0;
    for (const auto& part : parts) total += part.Qualifying;
    return total;
}
float CarLoadout::PitStopTime() const {
    float total = 0.0f;
    for (const auto& part : parts) total += part.PitStopTime;
    return total;
}
// Turns each part's time into a level by itself and adds the levels. Converting the sum from
// PitStopTime() once is a different calculation, so the two can't be swapped.
int32_t CarLoadout::CalculateTotalPitStopLevel() const {
    int32_t total = 0;
    for (const auto& part : parts) total += CalculatePitStopLevel(part.PitStopTime);
    return total;
}

// Asks for the level stored in the position, not the player's present one. After an upgrade the
// position therefore keeps naming the old level until it is rewritten. An empty GUID means no
// driver and skips the lookup.
std::shared_ptr<DriverCard> TeamLoadout::DriverAt(const CardIdentifier& id) const {
    if (id.Guid.empty()) {
        return nullptr;
    }
    return m_cards->GetDriverCard(id.Guid, id.Level);
}

void TeamLoadout::SetDriver(CardIdentifier& position, const std::shared_ptr<DriverCard>& card) {
    if (!card || card->GUID.empty()) {
        QZLogUtil::LogError(LogSection(), "[TeamLoadout] - Driver GUID can't be set to null or empty!");
        return;
    }
    // Written before the event goes out, so a listener that reads the loadout already finds the
    // new driver.
    position = CardIdentifier(card->GUID, card->Level);
    EventRouter::Global().RouteEvent(QZEventCode::LoadoutChanged);
}

CarLoadout TeamLoadout::Car() const {
    CarLoadout car;
    // The order must match CarLoadout::parts: GetTotalDrs reads parts[1] as the rear wing.
    const CardIdentifier* ids[] = {&Data.m_frontWingComponent, &Data.m_rearWingComponent,
                                   &Data.m_suspensionComponent, &Data.m_brakesComponent,
                                   &Data.m_engineComponent,    &Data.m_gearboxComponent};
    for (std::size_t i = 0; i < 6; ++i) {
        // An empty position hands a null card to ToStatsBuffed instead of being skipped, so every
        // entry of parts is assigned.
        const auto card = ids[i]->Guid.empty() ? nullptr : m_cards->GetComponentCard(ids[i]->Guid, ids[i]->Level);
        car.parts[i] = CardExtensions::ToStatsBuffed(card.get());
    }
    return car;
}

CardIdentifier* TeamLoadout::PositionOf(PartType type) {
    // as_const selects the const overload; without it this function would call itself without end.
    // Casting the const away is valid because this overload runs on a non-const loadout.
    return const_cast<CardIdentifier*>(std::as_const(*this).PositionOf(type));
}

// The one mapping from part type to position. A type without a position gives null, which callers
// taking an arbitrary type must check.
const CardIdentifier* TeamLoadout::PositionOf(PartType type) const {
    switch (type) {
        case PartType::FrontWing: return &Data.m_frontWingComponent;
        case PartType::RearWing: return &Data.m_rearWingComponent;
        case PartType::Suspension: return &Data.m_suspensionComponent;
        case PartType::Brakes: return &Data.m_brakesComponent;
        case PartType::Engine: return &Data.m_engineComponent;
        case PartType::Gearbox: return &Data.m_gearboxComponent;
        default: return nullptr;
    }
}

std::shared_ptr<ComponentCard> TeamLoadout::GetEquippedItem(PartType type) const {
    const CardIdentifier* id = PositionOf(type);
    if (id == nullptr || id->Guid.empty()) {
        return nullptr;
    }
    return m_cards->GetComponentCard(id->Guid, id->Level);
}

// The card's own type picks the position, and a type without one changes nothing. Unlike
// SetDriver, this routes no LoadoutChanged.
void TeamLoadout::SetEquippedComponent(const ComponentCard& card) {
    if (CardIdentifier* id = PositionOf(card.ComponentType())) {
        *id = CardIdentifier(card.GUID, card.Level);
    }
}

bool TeamLoadout::IsEquipped(const ComponentCard* card) const {
    if (card == nullptr) {
        return false;
    }
    for (const PartType type : {PartType::FrontWing, PartType::RearWing, PartType::Suspension, PartType::Brakes,
                                PartType::Engine, PartType::Gearbox}) {
        // Compares GUIDs and ignores levels, so the same card at another level still counts as
        // equipped. The result of PositionOf is used unchecked: the list above may hold just the
        // types it maps.
        if (PositionOf(type)->Guid == card->GUID) {
            return true;
        }
    }
    return false;
}

// In a single-driver loadout the second position is ignored, even if Data still holds a GUID
// there.
bool TeamLoadout::IsEquipped(const DriverCard* card) const {
    if (card == nullptr) {
        return false;
    }
    return card->GUID == Data.m_driver1Component.Guid ||
           (!m_isSingleDriverLoadout && card->GUID == Data.m_driver2Component.Guid);
}

bool TeamLoadout::HasLegendaryDriverEquipped() const {
    const auto d1 = Driver1();
    if (d1 && d1->IsLegendary()) {
        return true;
    }
    const auto d2 = m_isSingleDriverLoadout ? nullptr : Driver2();
    return d2 && d2->IsLegendary();
}

// Adds the cards that can be found; a missing one counts as nothing. With drivers at 100 and 90
// and six parts at 50 the result is 490, or 400 when the loadout is single-driver.
int32_t TeamLoadout::PowerLevelUnbuffed() const {
    int32_t total = 0;
    if (const auto d1 = Driver1()) {
        total += d1->PowerLevelUnbuffed();
    }
    if (!m_isSingleDriverLoadout) {
        if (const auto d2 = Driver2()) {
            total += d2->PowerLevelUnbuffed();
        }
    }
    for (const PartType type : {PartType::FrontWing, PartType::RearWing, PartType::Suspension, PartType::Brakes,
                                PartType::Engine, PartType::Gearbox}) {
        if (const auto part = GetEquippedItem(type)) {
            total += part->PowerLevelUnbuffed();
        }
    }
    return total;
}

bool TeamLoadout::ApplySaveData(const TeamLoadoutSaveData& record) {
    bool needsRepair = false;
    auto apply = [&](CardIdentifier& position, const std::string& guid) {
        // A GUID that is empty or not owned leaves the position as it was, so cards set beforehand
        // act as the fallback. If just the engine is no longer owned, the other seven positions
        // are replaced, the old engine stays and the result is true.
        if (guid.empty() || !m_cards->DoesOwnCard(guid)) {
            needsRepair = true;
            return;
        }
        position = CardIdentifier(guid, m_cards->GetCardRecordLevel(guid));
    };
    apply(Data.m_driver1Component, record.m_driver1Guid);
    apply(Data.m_driver2Component, record.m_driver2Guid);
    apply(Data.m_suspensionComponent, record.m_suspension1Guid);
    apply(Data.m_brakesComponent, record.m_brake1Guid);
    apply(Data.m_engineComponent, record.m_engine1Guid);
    apply(Data.m_gearboxComponent, record.m_gearbox1Guid);
    apply(Data.m_frontWingComponent, record.m_frontWing1Guid);
    apply(Data.m_rearWingComponent, record.m_rearWing1Guid);
    // Taken from the record even when positions needed repair; the driver 2 checks in this class
    // depend on it.
    m_isSingleDriverLoadout = record.m_isSingleDriver;
    return needsRepair;
}

// The flag comes from the caller, not from m_isSingleDriverLoadout, and replaces the false that
// the conversion sets.
TeamLoadoutSaveData TeamLoadout::ToSaveData(bool isSingleDriver) const {
    TeamLoadoutSaveData record = LoadoutExtensions::ToTeamLoadoutSaveData(Data);
    record.m_isSingleDriver = isSingleDriver;
    return record;
}

void TeamLoadout::LoadLoadoutSaveData(int32_t slotIndex) {
    if (slotIndex < 0 || static_cast<std::size_t>(slotIndex) >= m_save->m_currentSeasonTeamLoadouts.size()) {
        QZLogUtil::LogError(LogSection(), "No saved loadout in slot " + std::to_string(slotIndex));
        return;
    }
    // The save is rewritten from Data, so the slot then holds the applied cards together with
    // those kept as fallback.
    if (ApplySaveData(m_save->m_currentSeasonTeamLoadouts[static_cast<std::size_t>(slotIndex)])) {
        SaveLoadoutSaveData(slotIndex);
    }
}

void TeamLoadout::SaveLoadoutSaveData(int32_t slotIndex) {
    QZLogUtil::Log(LogSection(), "Saving Loadout to Slot " + std::to_string(slotIndex));
    if (slotIndex < 0) {
        return;
    }
    auto& slots = m_save->m_currentSeasonTeamLoadouts;
    // Saving slot 3 while one record exists grows the list to four; slots 1 and 2 become empty
    // records, for which ApplySaveData reports repair.
    if (static_cast<std::size_t>(slotIndex) >= slots.size()) {
        slots.resize(static_cast<std::size_t>(slotIndex) + 1);
    }
    // Season slots are stored as two-driver loadouts, whatever the loadout's own flag says.
    slots[static_cast<std::size_t>(slotIndex)] = ToSaveData(false);
    m_save->Write();
}

void TeamLoadout::LoadLoadoutSaveData(const std::string& featureRaceId, bool isSingleDriverRace) {
    TeamLoadoutSaveData record;
    if (auto it = m_save->m_loadoutsByFeatureRace.find(featureRaceId); it != m_save->m_loadoutsByFeatureRace.end()) {
        record = it->second;
    } else {
        // Without a record for this race, the active slot supplies the car parts. The record is a
        // copy, so clearing its drivers leaves the slot untouched. An active index out of range
        // leaves the record empty.
        const int32_t active = m_save->m_currentSeasonLoadoutSlotsActiveIndex;
        const auto& slots = m_save->m_currentSeasonTeamLoadouts;
        if (active >= 0 && static_cast<std::size_t>(active) < slots.size()) {
            record = slots[static_cast<std::size_t>(active)];
        }
        record.m_driver1Guid.clear();
        record.m_driver2Guid.clear();
        record.m_isSingleDriver = isSingleDriverRace;
    }
    // Emptied first because ApplySaveData keeps a position it can't fill; a driver from an earlier
    // race would otherwise stay. The car parts are not emptied, so they can still serve as
    // fallback.
    Data.m_driver1Component = CardIdentifier();
    Data.m_driver2Component = CardIdentifier();
    if (ApplySaveData(record)) {
        SaveLoadoutSaveData(featureRaceId, record.m_driver2Guid.empty());
    }
}

void TeamLoadout::SaveLoadoutSaveData(const std::string& featureRaceId, bool isSingleDriverRace) {
    QZLogUtil::Log(LogSection(), "Saving Loadout to cache of Feature Race " + featureRaceId);
    // Adds the race's record or replaces the one it has.
    m_save->m_loadoutsByFeatureRace[featureRaceId] = ToSaveData(isSingleDriverRace);
    m_save->Write();
}

std::vector<std::pair<std::string, std::optional<std::string>>> TeamLoadout::ToGUIDDictionary() const {
    // Empty positions become nullopt for car parts as well as drivers, so all eight keys are
    // present in the result.
    auto guid = [](const CardIdentifier& id) -> std::optional<std::string> {
        return id.Guid.empty() ? std::nullopt : std::optional<std::string>(id.Guid);
    };
    return {{"RearWing", guid(Data.m_rearWingComponent)},   {"Gearbox", guid(Data.m_gearboxComponent)},
            {"Brakes", guid(Data.m_brakesComponent)},       {"Engine", guid(Data.m_engineComponent)},
            {"Suspension", guid(Data.m_suspensionComponent)}, {"FrontWing", guid(Data.m_frontWingComponent)},
            {"Driver1", guid(Data.m_driver1Component)},     {"Driver2", guid(Data.m_driver2Component)}};
}

namespace LoadoutExtensions {

TeamLoadoutData ToTeamLoadoutData(const TeamLoadoutDTO& dto) {
    // A position the DTO leaves null becomes an empty identifier, which the rest of the code reads
    // as no card.
    auto id = [](const std::shared_ptr<CardRecordDTO>& record) {
        return record ? CardExtensions::ToCardIdentifier(*record) : CardIdentifier();
    };
    TeamLoadoutData data;
    data.m_driver1Component = id(dto.car1Driver);
    data.m_driver2Component = id(dto.car2Driver);
    data.m_frontWingComponent = id(dto.frontwing);
    data.m_rearWingComponent = id(dto.rearWing);
    data.m_suspensionComponent = id(dto.suspension);
    data.m_brakesComponent = id(dto.brakes);
    data.m_engineComponent = id(dto.engine);
    data.m_gearboxComponent = id(dto.gearbox);
    return data;
}

TeamLoadoutSaveData ToTeamLoadoutSaveData(const TeamLoadoutData& data) {
    TeamLoadoutSaveData record;
    record.m_driver1Guid = data.m_driver1Component.Guid;
    record.m_driver2Guid = data.m_driver2Component.Guid;
    record.m_frontWing1Guid = data.m_frontWingComponent.Guid;
    record.m_rearWing1Guid = data.m_rearWingComponent.Guid;
    record.m_suspension1Guid = data.m_suspensionComponent.Guid;
    record.m_brake1Guid = data.m_brakesComponent.Guid;
    record.m_engine1Guid = data.m_engineComponent.Guid;
    record.m_gearbox1Guid = data.m_gearboxComponent.Guid;
    // TeamLoadoutData has no such flag here to copy, so the record starts as two-driver and
    // ToSaveData sets the real value.
    record.m_isSingleDriver = false;
    return record;
}

}  // namespace LoadoutExtensions

}  // namespace pitlune

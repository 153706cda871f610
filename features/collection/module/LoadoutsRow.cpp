/*
 * Carries the player's loadouts between the save's JSON texts and the LoadoutManager, and gives
 * the card screens one way to edit a loadout. SavedLoadouts reads the save into a
 * LoadoutSaveStore, hands that store to the manager, and writes it back through the store's
 * writeSave hook. The free functions find the row through Game::LoadoutManager() on each call and
 * cope with there being none. Those that edit work on the loadout in use, which is the one a set
 * source gives or otherwise the active slot's; saving it is a separate call, SaveLoadoutInUse.
 */
#include "features/collection/module/LoadoutsRow.h"

#include "features/collection/loadouts/LoadoutManager.h"

#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"
#include "app/compose/RowSupport.h"
#include "features/ftue/IFtueServices.h"
#include "foundation/logging/QZLogUtil.h"
#include "app/QZEventCode.h"
#include "foundation/EventRouter.h"
#include "wire/core/messages/ClaimMessages.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace pitlune::rows {
namespace {

constexpr std::string_view kLoadoutsRowSection = "FeatureRows";
// A key inside the saved text, used for both reading and creating the favourites; changing it
// would make stored favourites read as none.
constexpr const char* kFavouritesKey = "m_favouritedBoosts";

using TextMember = std::string TeamLoadoutSaveData::*;
// One table drives both RecordFromJson and RecordToJson, so a key and its member stay paired in
// both directions. The keys are what saves already hold: a renamed one would no longer find its
// card in an older save.
constexpr std::pair<const char*, TextMember> kRecordTexts[] = {
    {"m_driver1Guid", &TeamLoadoutSaveData::m_driver1Guid},       {"m_driver2Guid", &TeamLoadoutSaveData::m_driver2Guid},
    {"m_frontWing1Guid", &TeamLoadoutSaveData::m_frontWing1Guid}, {"m_rearWing1Guid", &TeamLoadoutSaveData::m_rearWing1Guid},
    {"m_suspension1Guid", &TeamLoadoutSaveData::m_suspension1Guid}, {"m_brake1Guid", &TeamLoadoutSaveData::m_brake1Guid},
    {"m_engine1Guid", &TeamLoadoutSaveData::m_engine1Guid},       {"m_gearbox1Guid", &TeamLoadoutSaveData::m_gearbox1Guid},
};
constexpr const char* kSingleDriverKey = "m_isSingleDriver";

// A missing or null member reads as no card.
TeamLoadoutSaveData RecordFromJson(const nlohmann::json& json) {
    TeamLoadoutSaveData record;
    for (const auto& [key, member] : kRecordTexts) {
        if (auto value = json.find(key); value != json.end() && value->is_string()) record.*member = value->get<std::string>();
    }
    if (auto single = json.find(kSingleDriverKey); single != json.end() && single->is_boolean()) {
        record.m_isSingleDriver = single->get<bool>();
    }
    return record;
}

// The ordered JSON type keeps the members in the table's order with the single driver flag last;
// the plain type would sort them by key.
nlohmann::ordered_json RecordToJson(const TeamLoadoutSaveData& record) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [key, member] : kRecordTexts) json[key] = record.*member;
    json[kSingleDriverKey] = record.m_isSingleDriver;
    return json;
}

// The parsed text, or none (logged) when the text is set but no JSON of the expected kind.
std::optional<nlohmann::json> Parse(const base::JsonText& text, bool wantArray, const std::string& what) {
    // A null or empty text is the ordinary case of nothing saved, so it returns without a log
    // line.
    if (text.IsNull() || text.Text().empty()) return std::nullopt;
    // With exceptions turned off, broken text gives a discarded value, which is neither array,
    // object nor null. It therefore reaches the error below, while a literal "null" text is passed
    // over silently.
    nlohmann::json json = nlohmann::json::parse(text.Text(), nullptr, false);
    if (wantArray ? json.is_array() : json.is_object()) return json;
    if (!json.is_null()) QZLogUtil::LogError(kLoadoutsRowSection, "The saved " + what + " is not readable; it is read as none.");
    return std::nullopt;
}

LoadoutManagerServices LoadoutServices() {
    LoadoutManagerServices services;
    services.isFtueRunning = [] {
        // The setup's ftue getter may be unset and may return null; either counts as no FTUE
        // running. It is asked on every call, so the answer follows the current game.
        IFTUEManager* ftue = Game::Setup().ftue ? Game::Setup().ftue() : nullptr;
        return ftue != nullptr && ftue->IsFtueRunning();
    };
    services.isFtueInProgress = [] {
        IFTUEManager* ftue = Game::Setup().ftue ? Game::Setup().ftue() : nullptr;
        return ftue != nullptr && ftue->IsFTUEInProgress();
    };
    // The game's reply handling puts the reply's card records into the collection before the
    // success callback runs, so the reload sees the starter parts.
    services.claimFtueCrate = [](std::function<void()> onSuccess, std::function<void(int32_t, const std::string&)> onFailure) {
        auto request = Request<ClaimFTUECrateResponse>::Builder(EndPoints::k_openFTUECrate)
                           .WithQuietRequest(true)
                           .WithSuccessCallback([onSuccess](const std::shared_ptr<ClaimFTUECrateResponse>&) { onSuccess(); })
                           .WithFailureCallback(onFailure)
                           .Build();
        // A request that Execute refuses is reported through onFailure with -1, so the manager
        // still gets an answer and is not left waiting for a reply.
        if (!request->Execute()) onFailure(-1, "The request was not sent");
    };
    // The slots stay unusable even after the starter parts were asked for: the row remembers it
    // for the loadout panel, which tells the player (the screens that wait for the loadouts stop
    // waiting on their own limits).
    services.onLoadFailed = [] {
        // The flag is set before the event is routed, because the panel's redraw on LoadoutChanged
        // reads LoadFailed to choose its message.
        if (auto* row = dynamic_cast<SavedLoadouts*>(Game::LoadoutManager())) row->MarkLoadFailed();
        EventRouter::Global().RouteEvent(QZEventCode::LoadoutChanged);
    };
    return services;
}

}  // namespace

LoadoutSaveStore ReadLoadoutSave(const Save& save) {
    LoadoutSaveStore store;
    if (auto slots = Parse(save.m_currentSeasonTeamLoadouts, true, "team loadouts")) {
        for (const auto& record : *slots) {
            // An entry that is not an object becomes an empty record and is not skipped, as a slot
            // is known by its position: in [A, null, C], C must stay slot 2.
            store.m_currentSeasonTeamLoadouts.push_back(record.is_object() ? RecordFromJson(record) : TeamLoadoutSaveData{});
        }
    }
    store.m_currentSeasonLoadoutSlotsActiveIndex = save.m_currentSeasonLoadoutSlotsActiveIndex;
    store.m_numLoadoutSlotsUnlocked = save.m_numLoadoutSlotsUnlocked;
    for (const auto& [featureRaceId, text] : save.m_loadoutsByFeatureRace) {
        // A feature race whose text cannot be read gets no entry in the store, where a bad slot
        // above gets an empty one; races are found by id, so no position has to be held.
        if (auto record = Parse(text, false, "loadout of feature race " + featureRaceId)) {
            store.m_loadoutsByFeatureRace[featureRaceId] = RecordFromJson(*record);
        }
    }
    return store;
}

void WriteLoadoutSave(const LoadoutSaveStore& store, Save& save) {
    // A save that never had slots keeps its null until the manager makes them.
    if (!store.m_currentSeasonTeamLoadouts.empty() || !save.m_currentSeasonTeamLoadouts.IsNull()) {
        // Reached with an empty store only when the save already had a text, which then becomes
        // "[]".
        nlohmann::ordered_json slots = nlohmann::ordered_json::array();
        for (const auto& record : store.m_currentSeasonTeamLoadouts) slots.push_back(RecordToJson(record));
        save.m_currentSeasonTeamLoadouts = base::JsonText::FromTrustedText(slots.dump());
    }
    save.m_currentSeasonLoadoutSlotsActiveIndex = store.m_currentSeasonLoadoutSlotsActiveIndex;
    save.m_numLoadoutSlotsUnlocked = store.m_numLoadoutSlotsUnlocked;
    // Cleared and filled again, so a race that is gone from the store also goes from the save.
    save.m_loadoutsByFeatureRace.clear();
    for (const auto& [featureRaceId, record] : store.m_loadoutsByFeatureRace) {
        save.m_loadoutsByFeatureRace[featureRaceId] = base::JsonText::FromTrustedText(RecordToJson(record).dump());
    }
}

// The save is read first, so the manager is made with a filled store. The manager is reached only
// through this row, which owns it.
SavedLoadouts::SavedLoadouts(CardManager& cards) {
    ReadSave();
    // The content's defaults replace the built-in ones when the content lands; this build has none built in.
    m_manager = std::make_unique<LoadoutManager>(cards, m_store, UserSeason, std::vector<TeamLoadoutData>{}, LoadoutServices());
}

SavedLoadouts::~SavedLoadouts() = default;

TeamLoadout* SavedLoadouts::SelectedLoadout() { return m_manager->SelectedLoadout(); }
int32_t SavedLoadouts::ActiveIndex() const { return m_manager->ActiveIndex(); }

// Replaces the whole store with what the current save holds; changes not yet written to the save
// are lost. Without a save the store is an empty one with its default values.
void SavedLoadouts::ReadSave() {
    const Save* save = CurrentSave();
    LoadoutSaveStore read = save != nullptr ? ReadLoadoutSave(*save) : LoadoutSaveStore{};
    // The hook is part of the store being replaced, so it has to be set on each newly read one;
    // otherwise the manager's next write would go nowhere.
    read.writeSave = [this] { WriteSave(); };
    m_store = std::move(read);
}

void SavedLoadouts::WriteSave() {
    // Without a current save nothing is written and the change lives only in the store.
    if (Save* save = CurrentSave()) {
        WriteLoadoutSave(m_store, *save);
        // The qualifier matters: a plain WriteSave() here would name this member and call itself
        // without end. The line above only updates the Save object; this call passes it on to be
        // written.
        rows::WriteSave();
    }
}

// Like the two methods below, reads the save again before the manager acts, so the manager starts
// from the save as it is now and not from the store of an earlier read.
void SavedLoadouts::SetDefaultLoadouts() {
    ReadSave();
    m_manager->SetDefaultLoadouts();
}

void SavedLoadouts::MigrateLoadouts() {
    ReadSave();
    m_manager->MigrateLoadouts();
}

void SavedLoadouts::LoadAllSavedLoadouts() {
    // Reset before the load, because the manager's onLoadFailed service may set it again;
    // resetting it afterwards would hide a new failure.
    m_loadFailed = false;
    ReadSave();
    m_manager->LoadAllSavedLoadouts();
}

void RegisterLoadoutRow(GameRowFactories& factories) {
    factories.Register<54>([](GameBuildContext& context) -> std::shared_ptr<ILoadoutManager> {
        // Row 54 needs the concrete CardManager from row 18, not just its interface. Without it
        // this row is null, and the functions below that look for a SavedLoadouts find none.
        auto* cards = dynamic_cast<CardManager*>(context.Row<18>());
        if (cards == nullptr) {
            QZLogUtil::LogError(kLoadoutsRowSection, "No card manager: the loadouts are not made.");
            return nullptr;
        }
        // The card row is the game's for as long as this one.
        return std::make_shared<SavedLoadouts>(*cards);
    });
}

void TakeDefaultLoadouts(const base::WireRecordArray<TeamLoadoutDTO>& loadouts) {
    // Does nothing while there is no row; the records are not kept here for a later one.
    if (auto* row = dynamic_cast<SavedLoadouts*>(Game::LoadoutManager())) row->Manager().SetDataFromContentLatest(loadouts);
}

// Empty without a row. Otherwise one line, such as "loadouts: 5 saved records, slot 0 active with
// 2 drivers and 6 parts"; a component with an empty Guid is not counted.
std::vector<std::string> DescribeLoadoutRow() {
    auto* row = dynamic_cast<SavedLoadouts*>(Game::LoadoutManager());
    if (row == nullptr) return {};
    std::string active = "no active loadout";
    if (TeamLoadout* selected = row->SelectedLoadout()) {
        int32_t drivers = 0, parts = 0;
        const TeamLoadoutData& d = selected->Data;
        for (const CardIdentifier* id : {&d.m_driver1Component, &d.m_driver2Component}) drivers += id->Guid.empty() ? 0 : 1;
        for (const CardIdentifier* id : {&d.m_frontWingComponent, &d.m_rearWingComponent, &d.m_suspensionComponent,
                                         &d.m_brakesComponent, &d.m_engineComponent, &d.m_gearboxComponent}) {
            parts += id->Guid.empty() ? 0 : 1;
        }
        active = "slot " + std::to_string(row->ActiveIndex()) + " active with " + std::to_string(drivers) +
                 " drivers and " + std::to_string(parts) + " parts";
    }
    return {"loadouts: " + std::to_string(row->Store().m_currentSeasonTeamLoadouts.size()) + " saved records, " + active};
}

void AddBoostFavourites(CardManagerServices& services) {
    // Reads the current save on each call and keeps no copy. No save, an unreadable text or a
    // missing list gives no favourites, and entries that are not strings are skipped.
    services.favouriteBoosts = [] {
        std::vector<std::string> favourites;
        const Save* save = CurrentSave();
        if (save == nullptr) return favourites;
        if (auto cache = Parse(save->m_boostsFavouriteCache, false, "favourite boosts")) {
            if (auto list = cache->find(kFavouritesKey); list != cache->end() && list->is_array()) {
                for (const auto& guid : *list) {
                    if (guid.is_string()) favourites.push_back(guid.get<std::string>());
                }
            }
        }
        return favourites;
    };
    services.initBoostFavourites = [] {
        Save* save = CurrentSave();
        // Only a null cache is filled, so favourites the player already has are not overwritten,
        // and a second call changes nothing.
        if (save == nullptr || !save->m_boostsFavouriteCache.IsNull()) return;
        // The doubled braces make an object with one member, {"m_favouritedBoosts":[]}, which is
        // the form favouriteBoosts expects.
        save->m_boostsFavouriteCache =
            base::JsonText::FromTrustedText(nlohmann::json{{kFavouritesKey, nlohmann::json::array()}}.dump());
        rows::WriteSave();
    };
}

namespace {

// Held outside the row, so it stays set when the row is replaced. Setting a source with no loadout
// callback gives the editing back to the active slot.
LoadoutInUseSource& LoadoutsRowInUseSource() {
    static LoadoutInUseSource source;
    return source;
}

// The loadout the card popup edits: the source's while one is set, else the active slot.
TeamLoadout* LoadoutsRowInUse(SavedLoadouts* row) {
    // While a source is set its answer stands even when it is null; there is no falling back to
    // the active slot, which would edit a loadout the player is not looking at.
    if (const LoadoutInUseSource& source = LoadoutsRowInUseSource(); source.loadout) return source.loadout();
    return row != nullptr ? row->SelectedLoadout() : nullptr;
}

}  // namespace

void SetLoadoutInUseSource(LoadoutInUseSource source) { LoadoutsRowInUseSource() = std::move(source); }

// Takes the card as it was before the upgrade and looks up the same GUID at its recorded level
// now. True means the loadout in use holds the upgraded card; false also covers a missing manager
// or card.
bool CarryCardUpgradeIntoLoadouts(const std::shared_ptr<Card>& before) {
    auto* row = dynamic_cast<SavedLoadouts*>(Game::LoadoutManager());
    auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
    if (row == nullptr || cards == nullptr || !before) return false;
    const std::shared_ptr<Card> upgraded = cards->GetCard(before->GUID, cards->GetCardRecordLevel(before->GUID));
    if (!upgraded) return false;
    TeamLoadout* inUse = LoadoutsRowInUse(row);
    if (const auto driver = std::dynamic_pointer_cast<DriverCard>(upgraded)) {
        row->Manager().UpgradeDriverInLoadouts(driver);
        bool equipped = false;
        // The loadout in use is set separately from the manager's pass, since a source may give
        // one that is not among the manager's slots. Both driver positions are tested, not one or
        // the other, so neither keeps the old card.
        if (inUse != nullptr && inUse->Data.m_driver1Component.Guid == driver->GUID) {
            inUse->SetDriver1(driver);
            equipped = true;
        }
        if (inUse != nullptr && inUse->Data.m_driver2Component.Guid == driver->GUID) {
            inUse->SetDriver2(driver);
            equipped = true;
        }
        return equipped;
    }
    const auto component = std::dynamic_pointer_cast<ComponentCard>(upgraded);
    const auto old = std::dynamic_pointer_cast<ComponentCard>(before);
    if (!component || !old) return false;
    // A part needs both cards: the old one to find where it is fitted and the new one to put
    // there.
    row->Manager().UpgradeComponentInLoadouts(*old, *component);
    // Asked after the manager's pass, so the answer is about the loadout as that pass left it.
    return inUse != nullptr && inUse->IsEquipped(component.get());
}

bool LoadoutInUseHolds(const std::string& guid) {
    auto* row = dynamic_cast<SavedLoadouts*>(Game::LoadoutManager());
    TeamLoadout* inUse = LoadoutsRowInUse(row);
    // An empty GUID is refused because unfilled positions hold an empty Guid too, and would match
    // it.
    if (inUse == nullptr || guid.empty()) return false;
    const TeamLoadoutData& d = inUse->Data;
    for (const CardIdentifier* id : {&d.m_driver1Component, &d.m_driver2Component, &d.m_frontWingComponent, &d.m_rearWingComponent,
                                     &d.m_suspensionComponent, &d.m_brakesComponent, &d.m_engineComponent, &d.m_gearboxComponent}) {
        if (id->Guid == guid) return true;
    }
    return false;
}

void SaveLoadoutInUse() {
    if (const LoadoutInUseSource& source = LoadoutsRowInUseSource(); source.loadout) {
        // A source without a save callback saves nothing, and the active slot is left alone, since
        // it is not the loadout being edited.
        if (source.save) source.save();
        return;
    }
    auto* row = dynamic_cast<SavedLoadouts*>(Game::LoadoutManager());
    if (TeamLoadout* inUse = row != nullptr ? row->SelectedLoadout() : nullptr) inUse->SaveLoadoutOnCurrentSlot();
}

// The slot here is the driver's position in the car pair, 0 or 1, not a loadout slot. Any other
// number, or no loadout in use, gives an empty text, the same as a position without a driver.
std::string LoadoutInUseDriver(int32_t slot) {
    auto* row = dynamic_cast<SavedLoadouts*>(Game::LoadoutManager());
    TeamLoadout* inUse = LoadoutsRowInUse(row);
    if (inUse == nullptr || (slot != 0 && slot != 1)) return {};
    return slot == 0 ? inUse->Data.m_driver1Component.Guid : inUse->Data.m_driver2Component.Guid;
}

void SetLoadoutInUseDriver(int32_t slot, const std::string& guid) {
    auto* row = dynamic_cast<SavedLoadouts*>(Game::LoadoutManager());
    auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
    TeamLoadout* inUse = LoadoutsRowInUse(row);
    if (inUse == nullptr || cards == nullptr || (slot != 0 && slot != 1)) return;
    // The card is fetched at the level the player's record holds, so the loadout gets the driver
    // as upgraded so far.
    const std::shared_ptr<DriverCard> driver = cards->GetDriverCard(guid, cards->GetCardRecordLevel(guid));
    if (slot == 0) {
        inUse->SetDriver1(driver);
    } else {
        inUse->SetDriver2(driver);
    }
}

bool LoadoutInUseIsSingleDriver() {
    const TeamLoadout* inUse = LoadoutsRowInUse(dynamic_cast<SavedLoadouts*>(Game::LoadoutManager()));
    return inUse != nullptr && inUse->IsSingleDriverLoadout();
}

void SetLoadoutInUseComponent(const std::string& guid) {
    auto* row = dynamic_cast<SavedLoadouts*>(Game::LoadoutManager());
    auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
    TeamLoadout* inUse = LoadoutsRowInUse(row);
    if (inUse == nullptr || cards == nullptr) return;
    const std::shared_ptr<ComponentCard> component = cards->GetPlayerCard<ComponentCard>(guid);
    // An unknown card is logged and the fitted part stays as it was.
    if (!component) {
        QZLogUtil::LogError(kLoadoutsRowSection, "No component card " + guid + " to equip");
        return;
    }
    inUse->SetEquippedComponent(*component);
}

}  // namespace pitlune::rows

/*
 * Keeps the livery catalogue, works out which design and colours a car shows, and runs ownership,
 * equipping and purchase with the server. Ids are resolved by LiveriesDatabase, which falls back
 * to default designs and colours, and CarLivery stores the chosen colours either per design or
 * shared between designs. LiveriesManager writes server prices and ownership into the catalogue
 * and posts equip and unlock requests. The designs are shared objects, so a price, flag or
 * override set on one is seen by every holder of it. Overrides belong before the first request for
 * bot liveries, because that list is built once and then reused.
 */
#include "features/collection/liveries/Liveries.h"

#include "foundation/logging/QZLogUtil.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pitlune {

namespace {

constexpr std::string_view kDatabaseSection = "LiveriesDatabase";
constexpr std::string_view kManagerSection = "LiveriesManager";
constexpr std::string_view kZeroGuid = "00000000-0000-0000-0000-000000000000";

std::string ChannelName(LiveriesDatabase::ColourChannel channel) {
    switch (channel) {
        case LiveriesDatabase::ColourChannel::Primary: return "Primary";
        case LiveriesDatabase::ColourChannel::Secondary: return "Secondary";
        case LiveriesDatabase::ColourChannel::Tertiary: return "Tertiary";
    }
    // A value outside the three channels is printed as its number, so the error log still shows
    // what was passed.
    return std::to_string(static_cast<int32_t>(channel));
}

// The designer fields an override may name, each with its setter.
using FieldSetter = bool (*)(LiverySettings&, const nlohmann::json&);

// The member pointer is a template argument, so each field gets a plain function that fits the
// FieldSetter pointer type. A value of the wrong type returns false and leaves the design
// unchanged.
template <std::string LiverySettings::*Member>
bool SetText(LiverySettings& design, const nlohmann::json& value) {
    if (!value.is_string()) return false;
    design.*Member = value.get<std::string>();
    return true;
}

template <bool LiverySettings::*Member>
bool SetFlag(LiverySettings& design, const nlohmann::json& value) {
    if (!value.is_boolean()) return false;
    design.*Member = value.get<bool>();
    return true;
}

bool SetFilters(LiverySettings& design, const nlohmann::json& value) {
    // Whole numbers are required: 3 is accepted, while 3.0 and "3" are refused.
    if (!value.is_number_integer()) return false;
    design.filterTypes = value.get<int32_t>();
    return true;
}

// This table is the full list of what an override may change. Keys match exactly, including case,
// and a key not listed here, such as Id or Price, makes ApplyOverride refuse the whole override.
const std::map<std::string, FieldSetter, std::less<>>& DesignerFields() {
    static const std::map<std::string, FieldSetter, std::less<>> fields{
        {"MaterialPath", &SetText<&LiverySettings::MaterialPath>},
        {"IconPath", &SetText<&LiverySettings::IconPath>},
        {"IconBasePath", &SetText<&LiverySettings::IconBasePath>},
        {"IconMaskPath", &SetText<&LiverySettings::IconMaskPath>},
        {"IconStorePath", &SetText<&LiverySettings::IconStorePath>},
        {"Name", &SetText<&LiverySettings::Name>},
        {"FloatingDecalsName", &SetText<&LiverySettings::FloatingDecalsName>},
        {"canCustomiseColour1", &SetFlag<&LiverySettings::canCustomiseColour1>},
        {"canCustomiseColour2", &SetFlag<&LiverySettings::canCustomiseColour2>},
        {"canCustomiseColour3", &SetFlag<&LiverySettings::canCustomiseColour3>},
        {"liveryActive", &SetFlag<&LiverySettings::liveryActive>},
        {"AllowedForBots", &SetFlag<&LiverySettings::AllowedForBots>},
        {"filterTypes", &SetFilters},
    };
    return fields;
}

}  // namespace

bool LiverySettings::ApplyOverride(std::string_view json) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // that the next check catches.
    const nlohmann::json parsed = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        QZLogUtil::LogError(kDatabaseSection, "Livery override for " + Id + " is not a JSON object; skipped.");
        return false;
    }
    // Checked in full on a copy first, so a bad field leaves the design as it was.
    LiverySettings updated = *this;
    for (auto entry = parsed.begin(); entry != parsed.end(); ++entry) {
        const std::string& key = entry.key();
        const auto& fields = DesignerFields();
        auto it = fields.find(key);
        // The setter runs inside this condition and writes to the copy. For
        // {"Name":"X","liveryActive":1}, Name is set on the copy first, then 1 fails as a
        // non-boolean, and the design keeps its old name.
        if (it == fields.end() || !it->second(updated, entry.value())) {
            QZLogUtil::LogError(kDatabaseSection,
                                "Livery override for " + Id + " names an unknown or mistyped field " + key + "; skipped.");
            return false;
        }
    }
    *this = std::move(updated);
    return true;
}

// ---- LiveriesDatabase ----

std::shared_ptr<LiverySettings> LiveriesDatabase::FindActive(const std::string& id) const {
    // Complete liveries are searched before decals, so they win if an id is in both lists.
    // Inactive designs count as not found, and a miss returns null without a log, leaving the
    // caller to decide how serious it is.
    for (const auto* list : {&CompleteLiveries, &Decals}) {
        for (const auto& design : *list) {
            if (design && design->liveryActive && design->Id == id) {
                return design;
            }
        }
    }
    return nullptr;
}

// An empty id means no choice and quietly gives the default design. An unknown or inactive id
// gives the same default but logs an error.
std::shared_ptr<LiverySettings> LiveriesDatabase::GetLivery(const std::string& id) const {
    if (id.empty()) {
        return DefaultLiverySettings;
    }
    if (auto design = FindActive(id)) {
        return design;
    }
    QZLogUtil::LogError(kDatabaseSection, "Livery Decal ID: [" + id + "] is not a valid livery guid.");
    return DefaultLiverySettings;
}

std::shared_ptr<LiveryColourSettings> LiveriesDatabase::DefaultFor(ColourChannel channel) const {
    switch (channel) {
        case ColourChannel::Primary: return DefaultPrimary;
        case ColourChannel::Secondary: return DefaultSecondary;
        case ColourChannel::Tertiary: return DefaultTertiary;
    }
    // Reached for a value outside the three channels, so callers have to handle null.
    return nullptr;
}

std::shared_ptr<LiveryColourSettings> LiveriesDatabase::GetColour(ColourChannel channel, const std::string& id) const {
    // An empty id or kZeroGuid counts as no colour chosen and goes straight to the channel's
    // default. Any other id that matches no colour ends at the same default, but with an error
    // logged.
    if (!id.empty() && id != kZeroGuid) {
        for (const auto& colour : Colours) {
            if (colour && colour->Data.Id == id) {
                return colour;
            }
        }
        QZLogUtil::LogError(kDatabaseSection, "Colour ID: [" + id + "] for channel [" + ChannelName(channel) +
                                                  "] is not a valid livery colour guid.");
    }
    return DefaultFor(channel);
}

std::vector<std::shared_ptr<LiverySettings>> LiveriesDatabase::GetCompleteLiveries() const {
    std::vector<std::shared_ptr<LiverySettings>> result;
    for (const auto& design : CompleteLiveries) {
        if (design && design->liveryActive) {
            result.push_back(design);
        }
    }
    return result;
}

const std::vector<std::shared_ptr<LiverySettings>>& LiveriesDatabase::GetBotLiveries() {
    // The list is built on the first call and the returned reference points into the stored copy.
    // Later changes to AllowedForBots do not alter a list already built.
    if (!m_botLiveries) {
        auto contains = [](const std::vector<std::string>& ids, const std::string& id) {
            return std::find(ids.begin(), ids.end(), id) != ids.end();
        };
        std::vector<std::shared_ptr<LiverySettings>> result;
        for (const auto& design : CompleteLiveries) {
            if (!design) continue;
            const bool allowed = design->AllowedForBots && !contains(m_botOverrides.RestrictedBotLiveryOverrides, design->Id);
            // The allowed list outranks both the design's own flag and the restricted list, so an
            // id on both lists is included. Decals are added below without consulting either list.
            if (allowed || contains(m_botOverrides.AllowedBotLiveryOverrides, design->Id)) {
                result.push_back(design);
            }
        }
        for (const auto& design : Decals) {
            if (design) result.push_back(design);
        }
        m_botLiveries = std::move(result);
    }
    return *m_botLiveries;
}

void LiveriesDatabase::SetLiverySettingsOverrides(const std::vector<LiverySettingsOverride>& overrides) {
    for (const auto& entry : overrides) {
        const auto design = entry.LiveryId.empty() ? nullptr : FindActive(entry.LiveryId);
        // The default design is refused because it is the fallback for unknown ids. Entries apply
        // in order, and since the lookup finds active designs, an entry that sets liveryActive to
        // false makes later entries for that id skip as unknown.
        if (!design || design == DefaultLiverySettings) {
            QZLogUtil::LogWarning(kDatabaseSection, "Livery override for unknown livery " + entry.LiveryId + " skipped.");
            continue;
        }
        design->ApplyOverride(entry.LiverySettingsJson);
    }
}

// ---- CarLivery ----

std::shared_ptr<LiverySettings> CarLivery::Decals() {
    // Reading the design has a side effect: the first read with nothing remembered stores the
    // current design as the last one, even if it is not owned.
    if (!m_lastDecal) {
        m_lastDecal = m_liveryDecals;
    }
    return m_liveryDecals;
}

void CarLivery::SetDecals(const std::shared_ptr<LiverySettings>& design) {
    if (design == m_liveryDecals) {
        return;
    }
    m_liveryDecals = design;
    // Trying on a design that is not owned changes the shown design but not m_lastDecal. After
    // owned A and then unowned B, the car shows B and still remembers A.
    if (design && design->IsOwned) {
        m_lastDecal = design;
    }
}

// Finds where a channel's colour is stored and returns a pointer into that storage, so writing
// through it changes the livery. A design must be set, as it is dereferenced here; Colour and
// SetColour check that first.
LiveryColourSettingsData* CarLivery::Slot(Channel channel, bool create) {
    const auto index = static_cast<int32_t>(channel);
    if (index < 0 || index > 2) {
        QZLogUtil::LogError("Car Livery GetChannelLiveryColourSettingsData passed incorrect argument - " +
                            std::to_string(index));
        return nullptr;
    }
    const bool canChoose = index == 0   ? m_liveryDecals->canCustomiseColour1
                           : index == 1 ? m_liveryDecals->canCustomiseColour2
                                        : m_liveryDecals->canCustomiseColour3;
    // A design that opens this channel, but for which AllColoursCustomisable() is false, keeps its
    // own colour under its id. In every other case the channel uses one slot shared between
    // designs, so that colour carries over when the design changes.
    if (canChoose && !m_liveryDecals->AllColoursCustomisable()) {
        auto& perDesign = m_perDesign[index];
        auto it = perDesign.find(m_liveryDecals->Id);
        if (it == perDesign.end()) {
            // With create false, a design that has no stored colour yet gives null instead of
            // gaining an entry.
            if (!create) return nullptr;
            const auto& fallback = index == 0   ? m_liveryDecals->defaultColourSetting1
                                   : index == 1 ? m_liveryDecals->defaultColourSetting2
                                                : m_liveryDecals->defaultColourSetting3;
            // The design's default colour is copied into the entry, so a later SetColour changes
            // this car's choice and not the default held by the design.
            it = perDesign.emplace(m_liveryDecals->Id, fallback ? fallback->Data : LiveryColourSettingsData{}).first;
        }
        return &it->second;
    }
    auto& shared = m_shared[index];
    // The shared slot is filled from the database default on first use, whatever create says, and
    // keeps its value until SetColour replaces it.
    if (!shared) {
        const auto fallback = m_database ? m_database->DefaultFor(channel) : nullptr;
        shared = fallback ? fallback->Data : LiveryColourSettingsData{};
    }
    return &*shared;
}

// Returns a copy, and a first read may create the slot behind it. Without a design the result is
// blank colour data, while an empty optional means the channel was out of range.
std::optional<LiveryColourSettingsData> CarLivery::Colour(Channel channel) {
    if (!m_liveryDecals) {
        QZLogUtil::LogWarning("LiveryDecals does not exist.");
        return LiveryColourSettingsData{};
    }
    LiveryColourSettingsData* slot = Slot(channel, true);
    return slot ? std::optional(*slot) : std::nullopt;
}

void CarLivery::SetColour(Channel channel, const LiveryColourSettingsData& colour) {
    if (!m_liveryDecals) {
        QZLogUtil::LogWarning("LiveryDecals does not exist.");
        return;
    }
    if (LiveryColourSettingsData* slot = Slot(channel, true)) {
        *slot = colour;
    }
}

void CarLivery::SetPresetColours(const LiveryColourPreset& preset) {
    const std::pair<Channel, const LiveryColourSettings*> channels[] = {{Channel::Primary, preset.Primary.get()},
                                                                        {Channel::Secondary, preset.Secondary.get()},
                                                                        {Channel::Tertiary, preset.Tertiary.get()}};
    for (const auto& [channel, colour] : channels) {
        // A preset may leave channels out; a null colour keeps what the car already has there.
        if (colour) SetColour(channel, colour->Data);
    }
}

void CarLivery::SetFromGuids(const std::string& decals, const std::string& primary, const std::string& secondary,
                             const std::string& tertiary) {
    // The design has to be set before the colours, because Slot picks the storage by the current
    // design. In the other order, per-design colours would be filed under the previous design's
    // id. The direct assignment also leaves m_lastDecal as it was.
    m_liveryDecals = m_database->GetLivery(decals);
    const std::pair<Channel, const std::string*> channels[] = {
        {Channel::Primary, &primary}, {Channel::Secondary, &secondary}, {Channel::Tertiary, &tertiary}};
    for (const auto& [channel, id] : channels) {
        const auto colour = m_database->GetColour(channel, *id);
        SetColour(channel, colour ? colour->Data : LiveryColourSettingsData{});
    }
}

void CarLivery::SetUpLivery(const LiverySettingsDTO& dto) {
    SetFromGuids(dto.liveryId.value_or(""), dto.liveryColourId.value_or(""), dto.liveryColourId2.value_or(""),
                 dto.liveryColourId3.value_or(""));
}

// Joins the design id and the three colour ids with underscores, for example "L1_a_b_c". The
// separators are added even without a design, which gives "___", so the positions stay fixed.
std::string CarLivery::Hash() {
    std::string hash = m_liveryDecals ? m_liveryDecals->Id : std::string();
    for (const Channel channel : {Channel::Primary, Channel::Secondary, Channel::Tertiary}) {
        hash += "_";
        if (m_liveryDecals) {
            if (auto colour = Colour(channel)) hash += colour->Id;
        }
    }
    return hash;
}

CarLiveryData CarLivery::ToSimulationData() {
    CarLiveryData data;
    if (!m_liveryDecals) {
        return data;
    }
    data.Livery = m_liveryDecals->Id;
    // These reads are dereferenced without a check because a design is set and the three channels
    // are valid, in which case Colour returns a value.
    data.ColourPrimary = Colour(Channel::Primary)->Id;
    data.ColourSecondary = Colour(Channel::Secondary)->Id;
    data.ColourTertiary = Colour(Channel::Tertiary)->Id;
    return data;
}

// ---- LiveriesManager ----

void LiveriesManager::SetUpLiveriesFromServer(const LiveryInfoDTO& info, CarLivery* playerLivery) {
    if (info.ownedLiveries && !info.ownedLiveries->empty()) {
        std::string owned = "Liveries owned: ";
        for (const auto& entry : *info.ownedLiveries) {
            const std::string id = entry && entry->id ? *entry->id : std::string();
            if (auto design = m_database->FindActive(id)) {
                // Ownership is added here and not taken away: a design missing from the server's
                // list keeps the flag it had.
                design->IsOwned = true;
                owned += id + ", ";
            } else {
                QZLogUtil::LogWarning(kManagerSection,
                                      "Server sent information about a livery that doesn't exist on the client: " + id);
            }
        }
        QZLogUtil::Log(kManagerSection, owned);
    }
    if (playerLivery == nullptr) {
        QZLogUtil::LogError(kManagerSection, "No player livery to set up from the server's current livery; skipped.");
        return;
    }
    // Without a current livery from the server, the player's livery stays as it was.
    if (info.currentLivery) {
        playerLivery->SetUpLivery(*info.currentLivery);
    }
}

void LiveriesManager::UpdateLiveryData(const std::vector<std::shared_ptr<LiveryDTO>>& liveries) {
    std::map<std::string, std::shared_ptr<LiverySettings>> byId;
    for (const auto& design : m_database->Decals) {
        if (design) byId[design->Id] = design;
    }
    // Complete liveries go in after the decals, so they replace a decal with the same id.
    // GetCompleteLiveries leaves out inactive ones, which therefore get no price update, while
    // decals are entered whether active or not.
    for (const auto& design : m_database->GetCompleteLiveries()) {
        byId[design->Id] = design;
    }
    for (const auto& dto : liveries) {
        if (!dto || !dto->id) continue;
        auto it = byId.find(*dto->id);
        if (it == byId.end()) continue;
        auto& design = *it->second;
        design.Price = dto->cost;
        design.purchaseType = static_cast<LiverySettings::PurchaseType>(dto->purchaseType);
        design.liveryType = static_cast<LiverySettings::LiveryType>(dto->liveryType);
        // A free design becomes owned at once, with no unlock request. Other purchase types leave
        // the flag untouched, so a design already owned stays owned.
        if (design.purchaseType == LiverySettings::PurchaseType::Free) {
            design.IsOwned = true;
        }
    }
}

void LiveriesManager::SetLivery(CarLivery& livery, CarLivery*& playerLivery) {
    const auto data = livery.ToSimulationData();
    // The caller's pointer now refers to the livery passed in, not to a copy, so that object has
    // to live as long as the pointer is used.
    playerLivery = &livery;
    if (m_services.post) {
        // Both callbacks are empty, so the local change stands whatever the server answers.
        m_services.post("api/game/equiplivery_v2",
                        {{"liveryId", data.Livery},
                         {"liveryColourId", data.ColourPrimary},
                         {"liveryColourId2", data.ColourSecondary},
                         {"liveryColourId3", data.ColourTertiary}},
                        {}, {});
    }
}

// An empty result means the id was not found, which differs from a price of 0. PurchaseLivery
// relies on this to refuse unknown ids while letting free designs through.
std::optional<int32_t> LiveriesManager::PriceOf(const std::string& guid) const {
    for (const auto& design : m_database->Decals) {
        if (design && design->Id == guid) return design->Price;
    }
    for (const auto& design : m_database->GetCompleteLiveries()) {
        if (design->Id == guid) return design->Price;
    }
    return std::nullopt;
}

void LiveriesManager::PurchaseLivery(const std::string& guid, std::function<void()> onSuccess,
                                     std::function<void()> onFailure, std::function<void()> onExitViaPopup) {
    const auto price = PriceOf(guid);
    if (!price) {
        // Buying at an unknown price would skip the flag and the affordability check.
        QZLogUtil::LogError(kManagerSection, "Unable to find a price for Livery - " + guid);
        if (onFailure) onFailure();
        return;
    }
    // A missing flag hook counts as purchasing enabled.
    const bool purchasingEnabled = !m_services.inGameCurrencyPurchasingEnabled || m_services.inGameCurrencyPurchasingEnabled();
    // The flag blocks paid designs alone: at a price of 0 the purchase goes on even with the flag
    // off.
    if (*price >= 1 && !purchasingEnabled) {
        QZLogUtil::Log(kManagerSection,
                       "Livery Purchasing prohibited due to InGameCurrencyPurchasingEnabled feature flag set to false.");
        if (m_services.showPurchasingUnavailable) {
            // onFailure is handed to the popup and not called here, so without the popup hook the
            // purchase ends with no callback.
            m_services.showPurchasingUnavailable(onFailure);
        }
        return;
    }
    // A refusal ends the purchase without calling onSuccess or onFailure from here; the way out is
    // onExitViaPopup, which was passed to the check.
    if (m_services.canAfford && !m_services.canAfford(*price, onExitViaPopup)) {
        return;
    }
    if (m_services.openLoadingPopup) m_services.openLoadingPopup();
    // The callbacks and guid are captured by copy because this may run after PurchaseLivery has
    // returned. The loading popup is already open by then, so each way out of the unlock has to
    // close it.
    auto unlock = [this, guid, onSuccess, onFailure] {
        if (!m_services.post) {
            if (m_services.closeLoadingPopup) m_services.closeLoadingPopup();
            if (onFailure) onFailure();
            return;
        }
        m_services.post(
            "api/game/unlocklivery", {{"liveryId", guid}},
            [this, guid, onSuccess] {
                // Ownership is set before the popup closes and the callbacks run, so screens
                // refreshed by onPurchased or onSuccess already see the design as owned.
                if (auto design = m_database->FindActive(guid)) {
                    design->IsOwned = true;
                }
                if (m_services.closeLoadingPopup) m_services.closeLoadingPopup();
                if (m_services.onPurchased) m_services.onPurchased();
                if (onSuccess) onSuccess();
            },
            [this, onFailure](int32_t status, const std::string& message) {
                QZLogUtil::LogError("BackendAPI", "Failed to purchase livery. Error code: " + std::to_string(status) +
                                                      ". Description: " + message + ".");
                // The loading popup opened for the purchase closes on failure too.
                if (m_services.closeLoadingPopup) m_services.closeLoadingPopup();
                if (onFailure) onFailure();
            });
    };
    // With a timer hook the unlock is handed over with a delay of 0.3; without one it runs at
    // once, so the purchase does not depend on the hook.
    if (m_services.after) {
        m_services.after(0.3, unlock);
    } else {
        unlock();
    }
}

}  // namespace pitlune

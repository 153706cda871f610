/*
 * Offers marketing helpers: a switch for debug text in names, editable player and rival names, and
 * a crate filled by hand. The crate rows add entries to a map of rewards and record each new key
 * in an insertion-order list; OpenCrate walks that list, hands the rewards to the popup and
 * empties both containers. Every key in the list must have a map entry, since the readers look it
 * up with at(). Card lists are fetched anew in each draw, so the remembered indices are brought
 * back into range before use.
 */
#include "debug/meta/collection/DebugMarketing.h"

#include "app/QZEventCode.h"
#include "base/Guid.h"
#include "features/crates/CrateRewardsData.h"
#include "foundation/EventRouter.h"

#include <algorithm>
#include <random>

namespace pitlune {
namespace {

constexpr int32_t kCrateTypeCount = CrateTypeExtensions::kCount;

const char* ComponentTypeName(CarComponentType type) {
    switch (type) {
        case CarComponentType::GEARBOX: return "GEARBOX";
        case CarComponentType::BRAKES: return "BRAKES";
        case CarComponentType::ENGINE: return "ENGINE";
        case CarComponentType::SUSPENSION: return "SUSPENSION";
        case CarComponentType::FRONTWING: return "FRONTWING";
        case CarComponentType::REARWING: return "REARWING";
    }
    return "";
}

// The index held inside a list of n (0 for an empty one).
int32_t Held(int32_t index, size_t n) { return n == 0 ? 0 : std::clamp(index, 0, static_cast<int32_t>(n) - 1); }

// Steps an index around a list of n. The remainder of a negative number is negative in C++, hence
// the added count: for n = 5, -1 becomes -1 + 5 = 4, and 5 becomes 0. An empty list returns early,
// which avoids a division by zero.
int32_t Wrapped(int32_t index, size_t n) {
    if (n == 0) return 0;
    const auto count = static_cast<int32_t>(n);
    return ((index % count) + count) % count;
}

}  // namespace

DebugMarketing::DebugMarketing(DebugGui& gui, DebugMarketingServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Marketing";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::InGame);
    // The fallback draws from low up to but not including high, hence high - 1 for a distribution
    // that includes both ends. The fixed seed repeats the same sequence on each run, and the
    // shared engine lets copies of the function continue one sequence.
    if (!m_services.randomRange) {
        auto engine = std::make_shared<std::minstd_rand>(0x3a7e);
        m_services.randomRange = [engine](int32_t low, int32_t high) {
            return std::uniform_int_distribution<int32_t>(low, high - 1)(*engine);
        };
    }
}

// Adding a card whose name is already in the crate raises the amount instead of making a second
// entry: two presses on one card give one entry with amount 2. The key enters the order list the
// first time only, or the card would be shown and handed out twice.
void DebugMarketing::AddCard(const Card& card, RewardData::Type type) {
    auto& entry = m_customCrateRewards[card.Name];
    const int64_t amount = entry ? entry->Amount + 1 : 1;
    if (!entry) m_insertionOrder.push_back(card.Name);
    entry = std::make_shared<RewardData>(type, card.GUID, amount);
}

// Each call makes a fresh GUID key, so repeated presses give separate entries instead of one
// growing amount. With the fallback generator, high = 1000 yields 1 to 999.
void DebugMarketing::AddRandom(RewardData::Type type, int32_t high) {
    const std::string key = base::Guid::NewGuid().ToString();
    m_customCrateRewards[key] = std::make_shared<RewardData>(type, key, m_services.randomRange(1, high));
    m_insertionOrder.push_back(key);
}

void DebugMarketing::OpenCrate() {
    // The opening shows no reputation: reputation entries stay out of the crate.
    auto rewards = std::make_shared<crates::RewardList>();
    // Walks the order list, not the map, so the rewards reach the popup in the order they were
    // added.
    for (const std::string& key : m_insertionOrder) {
        const auto& reward = m_customCrateRewards.at(key);
        if (reward->RewardType != RewardData::Type::Reputation) rewards->push_back(reward);
    }
    // A step past the defined appearances opens with the standard crate's look.
    const auto type = static_cast<CrateType>(m_crateType);
    const CrateType shown = CrateTypeExtensions::Find(type) ? type : CrateType::Standard;
    if (m_services.openCratePopup) {
        m_services.openCratePopup(UIOpenCratePopup::Data(std::make_shared<crates::CrateRewardsData>(rewards, true),
                                                         CrateVisualInformation(shown), 0, nullptr));
    }
    // Both containers are emptied together to keep keys and entries matched. This happens even
    // when no popup service is set, and the reward list keeps its own references to the entries.
    m_customCrateRewards.clear();
    m_insertionOrder.clear();
}

void DebugMarketing::DrawNames() {
    for (const auto& [title, name, code] :
         {std::tuple{"Player", m_services.playerProfile, EventValue(QZEventCode::ProfileDataChanged)},
          std::tuple{"Rival", m_services.rivalProfile, EventValue(MultiplayerEventCode::RivalInfoUpdated)}}) {
        Section(title, [&, name = name, code = code] {
            // The field edits a copy each pass; a change goes to the profile's own name.
            if (UserData* profile = name ? name() : nullptr) {
                std::string userName = profile->UserName();
                if (m_gui.TextField(std::string(title) + " Name", userName)) profile->SetUserName(userName);
            }
            if (m_gui.Button("Trigger Profile Changed")) EventRouter::Global().RouteEvent(code);
        });
    }
}

// Keeps m_crateType between 0 and kCrateTypeCount - 1: a step back from 0 lands on the last type,
// and a step on from the last returns to 0.
void DebugMarketing::DrawCrateRow() {
    if (m_gui.Button("<")) m_crateType = m_crateType - 1 < 0 ? kCrateTypeCount - 1 : m_crateType - 1;
    m_gui.SameLine();
    m_gui.Label("Crate Appearance: " + CrateTypeExtensions::Name(static_cast<CrateType>(m_crateType)));
    m_gui.SameLine();
    if (m_gui.Button(">")) m_crateType = m_crateType + 1 >= kCrateTypeCount ? 0 : m_crateType + 1;
}

void DebugMarketing::DrawDriverRow(const std::vector<std::shared_ptr<DriverCard>>& drivers) {
    // The list may be shorter than in the last pass, so the index is held before it is used: index
    // 7 in a list of 5 becomes 4.
    m_driverIndex = Held(m_driverIndex, drivers.size());
    if (m_gui.Button("<")) m_driverIndex = Wrapped(m_driverIndex - 1, drivers.size());
    m_gui.SameLine();
    // Looked up after the back button, so a step back shows in this pass, while a step forward
    // below shows in the next one.
    const DriverCard* driver = drivers.empty() ? nullptr : drivers[static_cast<size_t>(m_driverIndex)].get();
    const std::string caption = driver ? driver->Name + " - " + RarityName(driver->CardRarity) : "No driver";
    if (m_gui.Button(caption, std::nullopt, 0, driver != nullptr) && driver) AddCard(*driver, RewardData::Type::Driver);
    m_gui.SameLine();
    if (m_gui.Button(">")) m_driverIndex = Wrapped(m_driverIndex + 1, drivers.size());
}

void DebugMarketing::DrawComponentRow(const std::vector<std::shared_ptr<ComponentCard>>& components) {
    m_componentIndex = Held(m_componentIndex, components.size());
    if (m_gui.Button("<")) m_componentIndex = Wrapped(m_componentIndex - 1, components.size());
    m_gui.SameLine();
    if (m_gui.Button(ComponentTypeName(m_componentType))) {
        // Cycles through the values 0 to 5, so a new component type must also change the 6. The
        // list passed in was filtered by the old type; the new one applies from the next pass,
        // where the index is held to the new list's size.
        m_componentType = static_cast<CarComponentType>((static_cast<int32_t>(m_componentType) + 1) % 6);
    }
    m_gui.SameLine();
    const ComponentCard* part = components.empty() ? nullptr : components[static_cast<size_t>(m_componentIndex)].get();
    // Entries of parts carry the part reward type, so the popup shows them as parts.
    if (m_gui.Button(part ? part->Name : "No component", std::nullopt, 0, part != nullptr) && part) {
        AddCard(*part, RewardData::Type::CarPart);
    }
    m_gui.SameLine();
    if (m_gui.Button(">")) m_componentIndex = Wrapped(m_componentIndex + 1, components.size());
}

void DebugMarketing::draw() {
    Section("Keyboard Shortcuts", [this] {
        m_gui.Label("A: Take Screenshots in all languages and resolutions");
        m_gui.Label("S: Take Screenshot in all resolutions");
        m_gui.Label("L: Switch to next language");
        m_gui.Label("U: Fix UI scaling (if you've changed the game view resolution manually)");
    });
    if (m_gui.Button(DisableDebugText ? "Enable debug text in player names" : "Disable debug text in player names")) {
        DisableDebugText = !DisableDebugText;
        // The events are routed after the flag has flipped, so a listener that reads it while
        // redrawing a name gets the new value.
        EventRouter::Global().RouteEvent(MultiplayerEventCode::RivalInfoUpdated);
        EventRouter::Global().RouteEvent(QZEventCode::ProfileDataChanged);
    }
    DrawNames();

    CardManager* cards = m_services.cards ? m_services.cards() : nullptr;
    const int32_t season = m_services.userSeason ? m_services.userSeason() : 0;
    std::vector<std::shared_ptr<DriverCard>> drivers = cards ? cards->GetUniqueDrivers(season) : decltype(drivers){};
    std::vector<std::shared_ptr<ComponentCard>> components;
    if (cards) {
        for (auto& part : cards->GetUniqueComponentsBySeason(season, ComponentCard::CarpartType::Max)) {
            // Keeps only parts of the type chosen in the component row, so that row's index counts
            // within one type. Null entries are dropped here, which lets the row use its elements
            // unchecked.
            if (part && static_cast<int32_t>(part->ComponentType()) == static_cast<int32_t>(m_componentType)) {
                components.push_back(std::move(part));
            }
        }
    }
    Section("Open Custom Crate", [&] {
        DrawCrateRow();
        DrawDriverRow(drivers);
        DrawComponentRow(components);
        if (m_gui.Button("Add Rep")) AddRandom(RewardData::Type::Reputation, 1000);
        if (m_gui.Button("Add Coins")) AddRandom(RewardData::Type::SoftCurrency, 1000000);
        if (m_gui.Button("Add Cash")) AddRandom(RewardData::Type::HardCurrency, 10000);
        // Lists the crate's content so far: cards appear under their name, random rewards under
        // their GUID.
        for (const std::string& key : m_insertionOrder) {
            m_gui.Label(key + " x" + std::to_string(m_customCrateRewards.at(key)->Amount));
        }
        // Nothing requires an entry first: with an empty crate the popup receives an empty reward
        // list.
        buttonCloseOnPress("Open Crate", [this] { OpenCrate(); });
    });
}

}  // namespace pitlune

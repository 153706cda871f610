/*
 * Draws two debug sections, one for handing out and fake-opening crates and one that shows the
 * state of the crate slots. The crates are grouped by display name on the first draw and the
 * groups are then reused. Each group passes through the search filter into one shared cache, which
 * is drawn before the next group overwrites it. Fake openings build their rewards locally and go
 * straight to the popup, while timer, free crate and add buttons call BackendAPI. The slot section
 * only reads from CrateManager.
 */
#include "debug/race/collection/DebugCrates.h"

#include "backend/api/BackendAPI.h"
#include "base/Guid.h"
#include "debug/race/collection/DebugTextRules.h"
#include "features/crates/CrateRewardsData.h"

#include <algorithm>
#include <array>

namespace pitlune {
namespace {

constexpr auto kPriority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::CardsAndCrates);

// This name is the key of a group, so crates with the same name but different series end up side
// by side under one heading.
std::string DisplayName(const Crate& crate) {
    const CrateVisualInformation& visuals = crate.VisualInformation();
    if (visuals.HasCustomVisuals()) return CrateExtensions::GetLocalisedName(&crate, CrateType::Standard);
    return CrateTypeExtensions::Name(visuals.Type());
}

std::shared_ptr<RewardData> MakeReward(RewardData::Type type, std::string guid, int64_t amount) {
    return std::make_shared<crates::StarterRewardData>(type, std::move(guid), amount);
}

std::string FreshGuid() { return base::Guid::NewGuid().ToString(); }

// The rewards keyed by a fresh GUID each, handed on in insertion order.
std::shared_ptr<crates::CrateRewardsData> Rewards(std::vector<std::shared_ptr<RewardData>> rewards, bool bonus) {
    return std::make_shared<crates::CrateRewardsData>(std::make_shared<crates::RewardList>(std::move(rewards)), bonus);
}

const char* UnlockStateName(CrateUnlockState state) {
    switch (state) {
        case CrateUnlockState::UnlockNotStarted: return "UnlockNotStarted";
        case CrateUnlockState::IsUnlocking: return "IsUnlocking";
        case CrateUnlockState::Unlocked: return "Unlocked";
    }
    // Reached only by a value that matches no case above, which then shows as an empty state.
    return "";
}

}  // namespace

DebugCrates::DebugCrates(DebugGui& gui, DebugCratesServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Crates";
    m_priority = kPriority;
}

void DebugCrates::GenerateSortedAvailableCratesCache() {
    // Cleared before the manager is looked up, so without a manager the cache stays empty and
    // draw() tries again on the next pass. Once it holds a group, draw() doesn't refill it.
    m_sortedAvailableCrates.clear();
    CrateManager* manager = m_services.crates ? m_services.crates() : nullptr;
    if (!manager) return;
    for (const CratePtr& crate : manager->Crates()) {
        if (!crate || CrateTypeExtensions::IsObsolete(crate->Theme())) continue;
        auto& group = m_sortedAvailableCrates[DisplayName(*crate)];
        group.push_back(crate);
        // Keeps the group in rising series order, so crates arriving as 3, 1, 2 end up as 1, 2, 3.
        // The front crate is therefore one of the lowest series, and GenerateAllFakeCrates uses it
        // to stand for the group.
        std::sort(group.begin(), group.end(), [](const CratePtr& a, const CratePtr& b) { return a->Series() < b->Series(); });
    }
}

// Overwrites the shared cache with the crates of one group that match the search, and returns
// false if there is nothing to draw for it.
bool DebugCrates::RefreshFilteredCrates(const std::vector<CratePtr>& group) {
    m_filteredCratesCache.clear();
    if (group.empty()) return false;
    for (const CratePtr& crate : group) {
        if (m_crateSearchString.empty()) {
            m_filteredCratesCache.push_back(crate);
            continue;
        }
        // Free and race crates are listed only while the search field is empty. With any text they
        // are dropped before the names are compared, even if they would match.
        if (crate->IsFreeCrate() || crate->IsRaceCrate()) continue;
        const std::string& query = m_crateSearchString;
        if (ContainsIgnoreCase(CrateTypeExtensions::Name(crate->Type()), query) ||
            ContainsIgnoreCase(CrateExtensions::GetLocalisedName(crate.get(), CrateType::Standard), query) ||
            ContainsIgnoreCase(crate->Name(), query) || ContainsIgnoreCase(crate->GUID(), query)) {
            m_filteredCratesCache.push_back(crate);
        }
    }
    return !m_filteredCratesCache.empty();
}

// Opens the popup with a made-up reward of 100 soft currency and the look of the given crate.
// Nothing is sent to the backend from here.
void DebugCrates::GenerateFakeCrate(const Crate& crate) {
    if (!m_services.openCratePopup) return;
    auto rewards = Rewards({MakeReward(RewardData::Type::SoftCurrency, FreshGuid(), 100)}, crate.HasDivisionBonus());
    m_services.openCratePopup(UIOpenCratePopup::Data(rewards, crate.VisualInformation(), 0, nullptr));
}

// Shows three kinds of reward in one opening: 100 reputation, 5 of a boost and 8 of a car part.
// The last two use fixed GUIDs, while the reputation reward gets a fresh one.
void DebugCrates::GenerateFakeRepCrate() {
    if (!m_services.openCratePopup) return;
    auto rewards = Rewards({MakeReward(RewardData::Type::Reputation, FreshGuid(), 100),
                            MakeReward(RewardData::Type::Boost, "cf38d7e6-437f-4518-ad84-ecf18d2e8b4a", 5),
                            MakeReward(RewardData::Type::CarPart, "72ec491c-07f2-40ce-a01f-e41f4bde3e25", 8)},
                           true);
    m_services.openCratePopup(UIOpenCratePopup::Data(rewards, CrateVisualInformation(CrateType::Standard), 0, nullptr));
}

void DebugCrates::GenerateAllFakeCrates() {
    if (!m_services.openCratePopup) return;
    std::vector<std::shared_ptr<crates::CrateRewardsData>> rewards;
    std::vector<CrateVisualInformation> visuals;
    for (const auto& [name, group] : m_sortedAvailableCrates) {
        if (group.empty() || !group.front()->IsFTUECrate()) continue;
        // The two vectors are filled in step, one entry each per accepted group, so that the
        // rewards and the visuals at the same index belong to the same crate.
        rewards.push_back(Rewards({MakeReward(RewardData::Type::SoftCurrency, FreshGuid(), 100)}, true));
        visuals.push_back(group.front()->VisualInformation());
    }
    m_services.openCratePopup(UIOpenCratePopup::Data(std::move(rewards), std::move(visuals), 0, nullptr));
}

void DebugCrates::draw() {
    // Has to come before the buttons and lists below, which all work on these groups.
    if (m_sortedAvailableCrates.empty()) GenerateSortedAvailableCratesCache();
    const int32_t reduction = m_services.buffedCrateTimeReduction ? m_services.buffedCrateTimeReduction() : 0;
    m_gui.Label("Current Crate Timer Reduction: " + std::to_string(reduction) + "%");
    m_gui.Label("WILL ONLY AFFECT NEW CRATES GIVEN AFTER SETTING CRATE TIMER");
    static constexpr std::array<std::pair<const char*, int32_t>, 7> kReductions{
        {{"Set 0", 0}, {"Set 6%", 6}, {"Set 12%", 12}, {"Set 18%", 18}, {"Set 25%", 25}, {"Set 50%", 50}, {"Set 99%", 99}}};
    for (size_t i = 0; i < kReductions.size(); ++i) {
        if (i > 0) m_gui.SameLine();
        if (m_gui.Button(kReductions[i].first)) BackendAPI::Debug_ChangeCrateTimeReduction(kReductions[i].second);
    }
    m_gui.Space(10);
    if (m_gui.Button("Open Crate With Reputation")) GenerateFakeRepCrate();
    m_gui.Space(10);
    if (m_gui.Button("Test Open All Crates")) GenerateAllFakeCrates();
    m_gui.Space(10);
    // The button is tested first because that call also draws it. With the order swapped, the
    // button would vanish whenever the service is not set.
    if (m_gui.Button("Open All Crates Slots") && m_services.forceOpenCrates) m_services.forceOpenCrates();
    m_gui.Label("Search Crates");
    m_gui.SameLine();
    // Edited before the supply crates are drawn, so new text filters the list in the same pass.
    m_gui.TextField("Search Crates Field", m_crateSearchString);
    m_gui.Space(10);
    DrawSupplyCrates();
    m_gui.Space(10);
    DrawFreeCrates();
}

void DebugCrates::DrawSupplyCrates() {
    for (const auto& [name, group] : m_sortedAvailableCrates) {
        // Fills the cache that DrawSupplyGroup reads, so the two calls must stay paired and in
        // this order. Groups without a match get no heading.
        if (!RefreshFilteredCrates(group)) continue;
        DrawSupplyGroup(name);
    }
}

void DebugCrates::DrawSupplyGroup(const std::string& name) {
    m_gui.Label("Add " + name);
    const auto last = static_cast<int32_t>(m_filteredCratesCache.size()) - 1;
    for (int32_t i = 0; i <= last; ++i) {
        const Crate& crate = *m_filteredCratesCache[static_cast<size_t>(i)];
        if (i == 0) {
            // Offered once per group, for the first crate that passed the filter. With a search
            // active, that need not be the group's first crate.
            if (m_gui.Button("Fake Open")) GenerateFakeCrate(crate);
        }
        // A new row at every sixth crate, unless it is the last: that one stays on the row.
        const bool newRow = i > 0 && i % kMaxCratesPerLine == 0 && i < last;
        // With a limit of 6, seven crates stay on one row because index 6 is the last one. With
        // eight, index 6 starts a second row that holds the final two. The first crate shares its
        // row with "Fake Open".
        if (!newRow) m_gui.SameLine();
        if (m_gui.Button("+S" + std::to_string(crate.Series()))) BackendAPI::DebugAddCrateRecord(crate.GUID());
    }
}

void DebugCrates::DrawFreeCrates() {
    m_gui.Label("Free Crates");
    // "0 Free Crates" sends -1: the server reads it as none left.
    static constexpr std::array<std::pair<const char*, int32_t>, 3> kCounts{
        {{"0 Free Crates", -1}, {"1 Free Crate", 1}, {"2 Free Crates", 2}}};
    for (size_t i = 0; i < kCounts.size(); ++i) {
        if (i > 0) m_gui.SameLine();
        if (m_gui.Button(kCounts[i].first)) BackendAPI::Debug_ChangeFreeCrates(kCounts[i].second);
    }
}

DebugCrateSlots::DebugCrateSlots(DebugGui& gui, std::function<CrateManager*()> crates)
    : DebugSectionBehaviour(gui), m_crates(std::move(crates)) {
    m_sectionTitle = "Crate Slots";
    m_priority = kPriority;
}

// Reads the slots anew on each pass, so the section follows changes without a subscription.
void DebugCrateSlots::draw() {
    m_gui.Label("Crate Slots State");
    CrateManager* manager = m_crates ? m_crates() : nullptr;
    for (int32_t slot = 0; slot < CrateManager::k_numberOfSlots; ++slot) {
        m_gui.Label("Slot " + std::to_string(slot));
        // Without a manager, every slot takes the same path as an empty one and shows "No Crate".
        const auto record = manager ? manager->GetCrateRecordInSlot(slot) : nullptr;
        if (!record) {
            m_gui.Label("No Crate");
            continue;
        }
        m_gui.Label("GUID: " + record->GUID());
        m_gui.Label("Crate ID: " + record->CrateID());
        // A record may have no expiry date, and the line then ends after its caption.
        m_gui.Label("Expiry Date: " + (record->ExpiryDate() ? record->ExpiryDate()->ToString() : std::string()));
        m_gui.Label(std::string("Unlock State: ") + UnlockStateName(record->GetCrateUnlockState()));
        m_gui.Label("Unlock Duration: " + record->UnlockDuration().ToString());
    }
    m_gui.Space(10);
}

}  // namespace pitlune

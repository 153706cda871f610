/*
 * Changes the selected team loadout from debug buttons. A ranked preset goes from its table row
 * through RunCustom to a generator, which sorts the eligible cards, picks by index into a copy of
 * the selected loadout and hands the copy to AssignLoadout. That method unlocks the cards, writes
 * the picks into the selected loadout, saves it and upgrades on request. The work runs in
 * coroutines that keep a pointer to this section, so the section must outlive them; managers are
 * fetched from m_services when needed and may be null. The deliberately broken loadouts skip this
 * path and write to the selected loadout directly.
 */
#include "debug/meta/collection/DebugLoadouts.h"

#include "app/QZEventCode.h"
#include "backend/sync/SessionState.h"
#include "debug/race/collection/CardManagerDebugExtensions.h"
#include "foundation/EventRouter.h"
#include "foundation/QZStaticCoroutine.h"
#include "foundation/logging/QZLogUtil.h"

#include <algorithm>
#include <charconv>
#include <random>

namespace pitlune {
namespace {

constexpr const char* kDebugLoadoutsSection = "DebugLoadouts";
using CarpartType = ComponentCard::CarpartType;

// The part types in the order the generators equip them.
constexpr std::array<CarpartType, 6> kEquipOrder{CarpartType::Brakes,  CarpartType::Engine,   CarpartType::FrontWing,
                                                 CarpartType::Gearbox, CarpartType::RearWing, CarpartType::Suspension};

// The result refers into data, so it is valid only as long as that object. Any type without its
// own case, not just Suspension, gives the suspension position.
const CardIdentifier& PositionOf(const TeamLoadoutData& data, CarpartType type) {
    switch (type) {
        case CarpartType::Brakes: return data.m_brakesComponent;
        case CarpartType::Engine: return data.m_engineComponent;
        case CarpartType::FrontWing: return data.m_frontWingComponent;
        case CarpartType::Gearbox: return data.m_gearboxComponent;
        case CarpartType::RearWing: return data.m_rearWingComponent;
        default: return data.m_suspensionComponent;
    }
}

// Builds a three-way comparison from a key. It compares instead of subtracting, so large keys
// cannot overflow. For keys 5 and 3 the order is 1 ascending and -1 descending, which puts the 5
// first.
template <typename T, typename Key>
std::function<int32_t(const T&, const T&)> ByKey(Key key, bool descending) {
    return [key, descending](const T& a, const T& b) {
        const int64_t ka = key(a), kb = key(b);
        const int32_t order = ka < kb ? -1 : (ka > kb ? 1 : 0);
        return descending ? -order : order;
    };
}

// Ignores the list size it is given, so At(1) on a single card yields an index outside the list;
// the generators check for that before they use it.
DebugLoadouts::Selection At(int64_t index) {
    return [index](int64_t) { return index; };
}
// Together with Half this picks the two neighbours in the middle: 4 and 5 of 10 cards, 2 and 3 of
// 7. With one card it gives -1, which the generators' range check rejects.
int64_t HalfMinusOne(int64_t n) { return n / 2 - 1; }
int64_t Half(int64_t n) { return n / 2; }

// Turns the three-way result into the strict "less than" that std::sort requires; equal cards must
// give false both ways. The pointers are dereferenced, so the list may not contain null.
template <typename T, typename Sort>
void SortCards(std::vector<std::shared_ptr<T>>& cards, const Sort& sort) {
    // Unstable on purpose: equal keys fall in any order.
    std::sort(cards.begin(), cards.end(), [&sort](const auto& a, const auto& b) { return sort(*a, *b) < 0; });
}

void Warn(const std::string& caption, const std::string& what) {
    QZLogUtil::LogWarning(kDebugLoadoutsSection, "\"" + caption + "\": " + what + "; the loadout is unchanged.");
}

}  // namespace

// Tells which of a preset's two halves are filled in, and so which generator method RunCustom
// starts.
enum class Generator { Both, DriversOnly, ComponentsOnly };

// One preset button. Sorts and selections that the row's generator does not use stay empty
// functions, and calling an empty std::function throws, so generator has to agree with the fields
// that are set.
struct DebugLoadouts::Custom {
    const char* caption;
    Generator generator;
    DriverSort driverSort;
    ComponentSort componentSort;
    Selection driverOne, driverTwo, componentPick;
    bool maxDrivers, maxComponents;
};


// Built once, on the first call. The order of the rows matters, because draw() addresses them by
// index: 0 to 2, 3 to 6 and 7 to 10. A row added or moved here needs the matching change there.
// ByKey stores its key by value, so the table does not depend on the local lambdas.
const std::vector<DebugLoadouts::Custom>& DebugLoadouts::CustomLoadouts() {
    using D = const DriverCard&;
    using C = const ComponentCard&;
    const auto dPower = [](D d) { return d.PowerLevelUnbuffed(); };
    const auto cPower = [](C c) { return c.PowerLevelUnbuffed(); };
    // Both helpers sort in descending order, so index 0 is the highest value. "Low" and "Medium"
    // call ByKey directly because they need ascending order.
    const auto dKey = [](auto key) { return ByKey<DriverCard>(key, true); };
    const auto cKey = [](auto key) { return ByKey<ComponentCard>(key, true); };
    static const std::vector<Custom> table{
        {"Low", Generator::Both, ByKey<DriverCard>(dPower, false), ByKey<ComponentCard>(cPower, false), At(0), At(1),
         At(0), false, false},
        {"Medium", Generator::Both, ByKey<DriverCard>(dPower, false), ByKey<ComponentCard>(cPower, false),
         HalfMinusOne, Half, Half, true, true},
        {"High", Generator::Both, dKey(dPower), cKey(cPower), At(0), At(1), At(0), true, true},
        {"Max Overtaking", Generator::DriversOnly, dKey([](D d) { return d.OvertakingUnbuffed(); }), {}, At(0), At(1),
         {}, true, false},
        {"Max Defending", Generator::DriversOnly, dKey([](D d) { return d.BlockingUnbuffed(); }), {}, At(0), At(1),
         {}, true, false},
        {"Max Race Start", Generator::DriversOnly, dKey([](D d) { return d.RaceStartUnbuffed(); }), {}, At(0), At(1),
         {}, true, false},
        {"Max Tyre Management", Generator::DriversOnly, dKey([](D d) { return d.TyreUseUnbuffed(); }), {}, At(0),
         At(1), {}, true, false},
        {"Max Qualifying", Generator::Both, dKey([](D d) { return d.QualifyingUnbuffed(); }),
         cKey([](C c) { return c.QualifyingUnbuffed(); }), At(0), At(1), At(0), true, true},
        {"Max Speed", Generator::ComponentsOnly, {}, cKey([](C c) { return c.SpeedUnbuffed(); }), {}, {}, At(0),
         false, true},
        {"Max Cornering", Generator::ComponentsOnly, {}, cKey([](C c) { return c.CorneringUnbuffed(); }), {}, {},
         At(0), false, true},
        {"Max Power Unit", Generator::ComponentsOnly, {}, cKey([](C c) { return c.PowerUnitUnbuffed(); }), {}, {},
         At(0), false, true},
    };
    return table;
}

DebugLoadouts::DebugLoadouts(DebugGui& gui, DebugLoadoutsServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Loadouts";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::Core);
    // The fixed seed repeats the same draws in each run. The engine sits behind a shared_ptr so
    // that copies of the function advance one common sequence. The upper bound is inclusive, hence
    // n - 1, and n must be at least 1.
    if (!m_services.randomIndex) {
        auto engine = std::make_shared<std::minstd_rand>(0x5eed);
        m_services.randomIndex = [engine](int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(*engine); };
    }
}

// Falls back to season 0 when there is no session.
int32_t DebugLoadouts::UserSeason() const {
    SessionState* session = m_services.session ? m_services.session() : nullptr;
    return session ? session->UserSeason : 0;
}

// Takes the guid by value because a coroutine keeps its parameters in its own frame; a reference
// could dangle once the caller moves on during the wait.
kiln::Task DebugLoadouts::EnsureCardUnlocked(std::string guid) {
    CardManager* cards = m_services.cards ? m_services.cards() : nullptr;
    if (!cards) co_return;
    // The answer is not looked at: the card goes into the loadout either way.
    co_await CardManagerDebugExtensions::DebugAddCardAsync(*cards, std::move(guid), 1, nullptr);
}

// Takes the new loadout by value so that data stays valid across the waits. Cards are unlocked
// before anything is assigned, since the parts are looked up in the card manager afterwards.
kiln::Task DebugLoadouts::AssignLoadout(TeamLoadout newLoadout, bool maxUpgradeDrivers, bool maxUpgradeComponents) {
    CardManager* cards = m_services.cards ? m_services.cards() : nullptr;
    LoadoutManager* loadouts = m_services.loadouts ? m_services.loadouts() : nullptr;
    if (!cards || !loadouts || !loadouts->SelectedLoadout()) co_return;
    const TeamLoadoutData& data = newLoadout.Data;
    co_await EnsureCardUnlocked(data.m_driver2Component.Guid);
    co_await EnsureCardUnlocked(data.m_driver1Component.Guid);
    for (CarpartType type : {CarpartType::Brakes, CarpartType::Engine, CarpartType::FrontWing, CarpartType::Gearbox,
                             CarpartType::Suspension, CarpartType::RearWing}) {
        co_await EnsureCardUnlocked(PositionOf(data, type).Guid);
    }
    // Fetched again because the selection may have changed or vanished during the waits above; the
    // pointer checked at the start is not relied on.
    TeamLoadout* selected = loadouts->SelectedLoadout();
    if (!selected) co_return;
    selected->SetDriver1(newLoadout.Driver1());
    selected->SetDriver2(newLoadout.Driver2());
    for (CarpartType type : kEquipOrder) {
        const CardIdentifier& id = PositionOf(data, type);
        // The lookup needs both guid and level. When it finds nothing, that position keeps the
        // part it had.
        if (auto part = cards->GetComponentCard(id.Guid, id.Level)) selected->SetEquippedComponent(*part);
    }
    selected->SaveLoadoutOnCurrentSlot();
    // The upgrades act on whatever loadout is selected, not on newLoadout, so they have to follow
    // the assignment. Each raises LoadoutChanged itself, and the event below comes on top of that.
    if (maxUpgradeDrivers) co_await MaxUpgradeCurrentLoadoutDrivers();
    if (maxUpgradeComponents) co_await MaxUpgradeCurrentLoadoutComponents();
    EventRouter::Global().RouteEvent(QZEventCode::LoadoutChanged);
}

// Upgrades both drivers of the selected loadout, guided by a lookup of highest levels built from
// the manager's drivers and the user's season. The cards are put into a list before the wait, so a
// later change of drivers does not alter which ones are upgraded.
kiln::Task DebugLoadouts::MaxUpgradeCurrentLoadoutDrivers() {
    CardManager* cards = m_services.cards ? m_services.cards() : nullptr;
    LoadoutManager* loadouts = m_services.loadouts ? m_services.loadouts() : nullptr;
    if (!cards || !loadouts || !loadouts->SelectedLoadout()) co_return;
    TeamLoadout& selected = *loadouts->SelectedLoadout();
    std::vector<std::shared_ptr<Card>> list{selected.Driver1(), selected.Driver2()};
    CardManagerDebugExtensions::HighestLevelLookup lookup;
    CardManagerExtensions::ToHighestLevelLookup(cards->Drivers(), UserSeason(), lookup);
    co_await CardManagerDebugExtensions::DebugMaxUpgradeCardsAsync(*cards, std::move(list), std::move(lookup), nullptr);
    EventRouter::Global().RouteEvent(QZEventCode::LoadoutChanged);
}

kiln::Task DebugLoadouts::MaxUpgradeCurrentLoadoutComponents() {
    CardManager* cards = m_services.cards ? m_services.cards() : nullptr;
    LoadoutManager* loadouts = m_services.loadouts ? m_services.loadouts() : nullptr;
    if (!cards || !loadouts || !loadouts->SelectedLoadout()) co_return;
    const TeamLoadoutData& data = loadouts->SelectedLoadout()->Data;
    // The guids are copied out of the live loadout before the wait; data refers into that loadout
    // and is not used after it.
    std::vector<std::string> guids;
    for (CarpartType type : {CarpartType::Brakes, CarpartType::Engine, CarpartType::FrontWing, CarpartType::Gearbox,
                             CarpartType::Suspension, CarpartType::RearWing}) {
        guids.push_back(PositionOf(data, type).Guid);
    }
    CardManagerDebugExtensions::HighestLevelLookup lookup;
    CardManagerExtensions::ToHighestLevelLookup(cards->Components(), UserSeason(), lookup);
    co_await CardManagerDebugExtensions::DebugMaxUpgradeCardsAsync(*cards, std::move(guids), std::move(lookup), nullptr);
    EventRouter::Global().RouteEvent(QZEventCode::LoadoutChanged);
}

// One after the other, so the two upgrades never overlap within this call.
kiln::Task DebugLoadouts::MaxUpgradeCurrentLoadoutBoth() {
    co_await MaxUpgradeCurrentLoadoutDrivers();
    co_await MaxUpgradeCurrentLoadoutComponents();
}

// Starts the coroutine and returns, so the GUI pass does not wait for the upgrade.
void DebugLoadouts::MaxUpgradeCurrentLoadout() { QZStaticCoroutine::Start(MaxUpgradeCurrentLoadoutBoth()); }

// Replaces only the two drivers: the rest comes from the copy of the selected loadout. Ends
// silently when a manager, a selection or a second driver is missing.
kiln::Task DebugLoadouts::AssignDriverOnlyStatLoadout(DriverSort sort, bool maxUpgrade, Selection driverOne,
                                                      Selection driverTwo, std::string caption) {
    CardManager* cards = m_services.cards ? m_services.cards() : nullptr;
    LoadoutManager* loadouts = m_services.loadouts ? m_services.loadouts() : nullptr;
    if (!cards || !loadouts || !loadouts->SelectedLoadout() || cards->Drivers().size() <= 1) co_return;
    TeamLoadout copy = *loadouts->SelectedLoadout();
    auto drivers = cards->GetUniqueDriversExcludingLegendaryAndTestDrivers(UserSeason());
    SortCards(drivers, sort);
    const auto n = static_cast<int64_t>(drivers.size());
    const int64_t first = driverOne(n), second = driverTwo(n);
    // The eligible list can be shorter than Drivers(), so the earlier size test is not enough.
    // With one eligible driver "Medium" picks -1 and 0, and the warning is logged before the copy
    // is touched.
    if (first < 0 || first >= n || second < 0 || second >= n) {
        Warn(caption, "the driver picks " + std::to_string(first) + " and " + std::to_string(second) +
                          " fall outside the " + std::to_string(n) + " eligible drivers");
        co_return;
    }
    copy.SetDriver1(drivers[static_cast<size_t>(first)]);
    copy.SetDriver2(drivers[static_cast<size_t>(second)]);
    co_await AssignLoadout(std::move(copy), maxUpgrade, false);
}

// Replaces the six parts and keeps the drivers of the selected loadout. All lists and picks are
// settled before the copy is changed, so an early exit leaves no partly equipped loadout.
kiln::Task DebugLoadouts::AssignComponentOnlyLoadout(ComponentSort sort, bool maxUpgrade, Selection pick,
                                                     std::string caption) {
    CardManager* cards = m_services.cards ? m_services.cards() : nullptr;
    LoadoutManager* loadouts = m_services.loadouts ? m_services.loadouts() : nullptr;
    if (!cards || !loadouts || !loadouts->SelectedLoadout()) co_return;
    std::array<std::vector<std::shared_ptr<ComponentCard>>, 6> lists;
    for (size_t i = 0; i < kEquipOrder.size(); ++i) {
        for (auto& part : cards->GetAllComponentsBySeason(kEquipOrder[i], UserSeason())) {
            // Starter cards never take part in the ranking. If one part type has nothing else to
            // offer, the whole preset ends without a warning.
            if (part && !part->IsStarterCard()) lists[i].push_back(std::move(part));
        }
        if (lists[i].empty()) co_return;
    }
    TeamLoadout copy = *loadouts->SelectedLoadout();
    std::array<std::shared_ptr<ComponentCard>, 6> picks;
    for (size_t i = 0; i < lists.size(); ++i) {
        SortCards(lists[i], sort);
        const auto n = static_cast<int64_t>(lists[i].size());
        // The same rule is applied to each type's own count: "Medium" takes index 4 from a list of
        // 9 parts and index 2 from a list of 5.
        const int64_t index = pick(n);
        if (index < 0 || index >= n) {
            Warn(caption, "the pick " + std::to_string(index) + " falls outside the " + std::to_string(n) +
                              " eligible components");
            co_return;
        }
        picks[i] = lists[i][static_cast<size_t>(index)];
    }
    for (const auto& part : picks) copy.SetEquippedComponent(*part);
    co_await AssignLoadout(std::move(copy), false, maxUpgrade);
}

namespace {
// A coroutine of its own, with parameters by value, so the sorts and picks live on after the
// button's handler has returned. The drivers are finished first; the component step then copies
// the selected loadout afresh and so keeps the new drivers. A driver step that ends early does not
// stop the component step.
kiln::Task RunBoth(DebugLoadouts* self, DebugLoadouts::DriverSort driverSort, DebugLoadouts::ComponentSort componentSort,
                   bool maxDrivers, bool maxComponents, DebugLoadouts::Selection one, DebugLoadouts::Selection two,
                   DebugLoadouts::Selection pick, std::string caption) {
    co_await self->AssignDriverOnlyStatLoadout(std::move(driverSort), maxDrivers, std::move(one), std::move(two),
                                               caption);
    co_await self->AssignComponentOnlyLoadout(std::move(componentSort), maxComponents, std::move(pick), caption);
}
}  // namespace

void DebugLoadouts::AssignDriverAndComponentLoadoutAsync(DriverSort driverSort, ComponentSort componentSort,
                                                         bool maxUpgradeDrivers, bool maxUpgradeComponents,
                                                         Selection driverOne, Selection driverTwo,
                                                         Selection componentPick, std::string caption) {
    QZStaticCoroutine::Start(RunBoth(this, std::move(driverSort), std::move(componentSort), maxUpgradeDrivers,
                                     maxUpgradeComponents, std::move(driverOne), std::move(driverTwo),
                                     std::move(componentPick), std::move(caption)));
}

// Passes on only the fields that the row's generator uses, and copies them, since the work
// continues after this returns.
void DebugLoadouts::RunCustom(const Custom& custom) {
    switch (custom.generator) {
        case Generator::Both:
            AssignDriverAndComponentLoadoutAsync(custom.driverSort, custom.componentSort, custom.maxDrivers,
                                                 custom.maxComponents, custom.driverOne, custom.driverTwo,
                                                 custom.componentPick, custom.caption);
            break;
        case Generator::DriversOnly:
            QZStaticCoroutine::Start(AssignDriverOnlyStatLoadout(custom.driverSort, custom.maxDrivers,
                                                                 custom.driverOne, custom.driverTwo, custom.caption));
            break;
        case Generator::ComponentsOnly:
            QZStaticCoroutine::Start(
                AssignComponentOnlyLoadout(custom.componentSort, custom.maxComponents, custom.componentPick,
                                           custom.caption));
            break;
    }
}

// Empty lists are caught before randomIndex is asked, because a range of 0 has no valid index. An
// injected randomIndex must return 0 to n - 1. Callers skip the assignment on null.
template <typename T>
std::shared_ptr<T> DebugLoadouts::Draw(const std::vector<std::shared_ptr<T>>& candidates, const std::string& caption) {
    if (candidates.empty()) {
        Warn(caption, "there is no card to draw from");
        return nullptr;
    }
    return candidates[static_cast<size_t>(m_services.randomIndex(static_cast<int32_t>(candidates.size())))];
}

void DebugLoadouts::FixLoadout() {
    if (LoadoutManager* loadouts = m_services.loadouts ? m_services.loadouts() : nullptr) loadouts->LoadAllSavedLoadouts();
}

// Stores the number as given; draw() has already clamped it to the range from 1 to k_slotCount.
void DebugLoadouts::DebugSetNumUnlockedSlots(int32_t numSlots) {
    if (SessionState* session = m_services.session ? m_services.session() : nullptr) {
        session->LoadoutSlotsUnlocked = numSlots;
    }
}

// Draws count buttons on one line, starting at table index first: (3, 4) gives rows 3 to 6. The
// range must lie within the table.
void DebugLoadouts::DrawCustomRow(size_t first, size_t count) {
    const auto& table = CustomLoadouts();
    for (size_t i = first; i < first + count; ++i) {
        if (i > first) m_gui.SameLine();
        if (m_gui.Button(table[i].caption)) RunCustom(table[i]);
    }
}

namespace {
// Works on its own copy of the list and drops null entries along with the owned cards.
template <typename T>
std::vector<std::shared_ptr<T>> UnownedOf(const CardManager& cards, std::vector<std::shared_ptr<T>> candidates) {
    std::erase_if(candidates, [&cards](const auto& card) { return !card || cards.DoesOwnCard(card->GUID); });
    return candidates;
}
}  // namespace

// Puts cards into the selected loadout that do not belong there, without AssignLoadout, which
// would unlock them first. The rows are data, so six buttons share one handler.
void DebugLoadouts::DrawBroken() {
    enum class Target { Driver1, Driver2, Component };
    struct Row {
        const char* caption;
        Target target;
        bool previousSeason;  // else unowned cards of the user's season
    };
    static constexpr std::array<Row, 6> kRows{{
        {"Assign an unowned card to the first driver", Target::Driver1, false},
        {"Assign an unowned card to the second driver", Target::Driver2, false},
        {"Assign a card from a wrong season to the first driver", Target::Driver1, true},
        {"Assign a card from a wrong season to the second driver", Target::Driver2, true},
        {"Assign an unowned card to a random car component", Target::Component, false},
        {"Assign a card from a wrong season to a random car component", Target::Component, true},
    }};
    for (const Row& row : kRows) {
        // Each button must be called on each pass to be drawn, so a row that was not pressed
        // continues to the next instead of leaving the loop.
        if (!m_gui.Button(row.caption)) continue;
        CardManager* cards = m_services.cards ? m_services.cards() : nullptr;
        LoadoutManager* loadouts = m_services.loadouts ? m_services.loadouts() : nullptr;
        TeamLoadout* selected = loadouts ? loadouts->SelectedLoadout() : nullptr;
        if (!cards || !selected) continue;
        // For a user in season 3 the wrong-season rows draw from season 2. Those rows skip the
        // ownership filter, so an owned card may come up.
        const int32_t season = row.previousSeason ? UserSeason() - 1 : UserSeason();
        if (row.target == Target::Component) {
            auto candidates = cards->GetUniqueComponentsBySeason(season, CarpartType::Max);
            if (!row.previousSeason) candidates = UnownedOf(*cards, std::move(candidates));
            auto part = Draw(candidates, row.caption);
            if (!part) continue;
            selected->SetEquippedComponent(*part);
        } else {
            auto candidates = cards->GetUniqueDrivers(season);
            if (!row.previousSeason) candidates = UnownedOf(*cards, std::move(candidates));
            auto driver = Draw(candidates, row.caption);
            if (!driver) continue;
            if (row.target == Target::Driver1) selected->SetDriver1(driver);
            else selected->SetDriver2(driver);
        }
        // Reached only after a card was assigned, so the broken state is saved to the current slot
        // at once.
        selected->SaveLoadoutOnCurrentSlot();
    }
}

// Fetches the manager and the selection anew on each pass; without them the section still draws
// and shows a power level of 0.
void DebugLoadouts::draw() {
    LoadoutManager* loadouts = m_services.loadouts ? m_services.loadouts() : nullptr;
    TeamLoadout* selected = loadouts ? loadouts->SelectedLoadout() : nullptr;
    m_gui.Label("Current loadout power level: " + std::to_string(selected ? selected->PowerLevelUnbuffed() : 0));
    m_gui.Label("Custom loadouts");
    DrawCustomRow(0, 3);
    m_gui.SameLine();
    if (m_gui.Button("Max Upgrade Loadout")) MaxUpgradeCurrentLoadout();
    DrawCustomRow(3, 4);
    DrawCustomRow(7, 4);

    DrawBroken();

    m_gui.TextField("Slot index", currentSlotIndexText);
    m_gui.SameLine();
    // Text that is not a number counts as 0 and so means the first slot; a number past the end is
    // pulled back to the last one.
    const int32_t slot = std::clamp(ParseIntOrZero(currentSlotIndexText), 0, LoadoutManager::k_slotCount - 1);
    if (m_gui.Button("Switch to Loadout Slot...") && loadouts) loadouts->SwitchActiveLoadoutSlot(slot);
    m_gui.Space(15);
    if (m_gui.Button("Fix the loadouts")) FixLoadout();
    m_gui.TextField("Slot count", slotCountText);
    m_gui.SameLine();
    // The lower limit is 1 here, so empty or unreadable text sets one unlocked slot rather than
    // none.
    const int32_t count = std::clamp(ParseIntOrZero(slotCountText), 1, LoadoutManager::k_slotCount);
    if (m_gui.Button("Set number of unlocked loadout slots")) DebugSetNumUnlockedSlots(count);
}

// Skips blanks and a leading "+" itself, because std::from_chars accepts neither: " +7 " gives 7.
// The number has to reach the end of the trimmed text, so "12a" gives 0. A value too large for
// int32_t also gives 0, not the largest number, and the callers' clamps then see that 0.
int32_t ParseIntOrZero(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return 0;
    const size_t end = text.find_last_not_of(" \t") + 1;
    if (text[begin] == '+') ++begin;
    int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, value);
    return ec == std::errc() && ptr == text.data() + end ? value : 0;
}

}  // namespace pitlune

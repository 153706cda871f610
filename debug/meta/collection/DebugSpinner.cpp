/*
 * Draws the spinner section on each pass and runs a test batch of spins whose prizes are counted
 * per wheel slot. UseSpins asks for the spins and hands every success answer to OnSpin, which
 * keeps the answered slots and raises the count of the slot that Matches finds; DrawSlotLabels
 * then prints those counts in later passes. The counts and the kept slots share one index, so
 * entry 4 of one belongs to entry 4 of the other. Each service is a function that may be unset and
 * is tested before it is called.
 */
#include "debug/meta/collection/DebugSpinner.h"

#include "debug/race/collection/DebugTextRules.h"
#include "features/crates/CrateManager.h"
#include "foundation/logging/QZLogUtil.h"

#include <array>
#include <cmath>

namespace pitlune {
namespace {

// Returns the number as a string of its own, so the labels below can be joined with the +
// operator. Taking int64_t lets 32-bit counts and wider amounts share it.
std::string Plus(int64_t value) {
    std::string text;
    AppendInt(text, value);
    return text;
}

}  // namespace

DebugSpinner::DebugSpinner(DebugGui& gui, DebugSpinnerServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Spinners";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
    // No counts differs from twelve zeros: while this is empty, OnSpin tallies nothing and
    // DrawSlotLabels draws no rows.
    m_spinResults.reset();
}

std::string DebugSpinner::Countdown(base::DateTime due, base::DateTime now) {
    const base::TimeSpan span = due - now;
    // Only a due time already past reads "Ready"; a span of exactly zero still prints "0h 0m 0s".
    if (span.Ticks() < 0) return "Ready";
    return Plus(span.Hours()) + "h " + Plus(span.Minutes()) + "m " + Plus(span.Seconds()) + "s";
}

// Works in whole tenths to keep the rounding in one place: 2.25 becomes 23 tenths, then whole 2
// and fraction 3, giving "2.3".
std::string DebugSpinner::FormatHashDotHash(float value) {
    // One decimal, half away from zero; "#" prints a digit only where one is needed.
    const double tenths = std::round(std::fabs(static_cast<double>(value)) * 10.0);
    // Tested before the sign is written, so -0.04, which rounds to 0 tenths, gives empty text and
    // not a lone minus.
    if (tenths == 0.0) return "";
    const auto whole = static_cast<int64_t>(tenths / 10.0);
    const auto fraction = static_cast<int64_t>(tenths - static_cast<double>(whole) * 10.0);
    std::string text = value < 0 ? "-" : "";
    // A zero whole part is left out, so 0.5 reads ".5" and -0.5 reads "-.5".
    if (whole != 0) AppendInt(text, whole);
    if (fraction != 0) {
        text.push_back('.');
        AppendInt(text, fraction);
    }
    return text;
}

std::string DebugSpinner::LiveryLabel(int32_t brandings, int32_t k,
                                      const std::function<std::optional<std::string>(int32_t)>& materialName) {
    // With one branding or none there is nothing to rotate: branding 0, the player's own look.
    if (brandings <= 1) return "Todays Livery: (0/0): Player";
    const int32_t shown = k == 0 ? 0 : k + 1;
    // A missing lookup and a branding without a name both end as "Player". The total leaves out
    // branding 0, so five brandings with k at 0 and no name read "(0/4): Player".
    const std::optional<std::string> name = materialName ? materialName(shown) : std::nullopt;
    return "Todays Livery: (" + Plus(shown) + "/" + Plus(brandings - 1) + "): " + name.value_or("Player");
}

std::string DebugSpinner::SlotRewardText(const store::SpinnerSlotReward& slot) const {
    if (!slot.Reward) return "";
    const RewardData& reward = *slot.Reward;
    switch (reward.RewardType) {
        case RewardData::Type::SoftCurrency: return FormatHashDotHash(static_cast<float>(reward.Amount)) + " Coins";
        case RewardData::Type::HardCurrency: return FormatHashDotHash(static_cast<float>(reward.Amount)) + " Bucks";
        case RewardData::Type::LegacyPoints:
            return FormatHashDotHash(static_cast<float>(reward.Amount)) + " Legacy Points";
        case RewardData::Type::Boost: return reward.ItemGuid + " Boost x" + Plus(reward.Amount);
        // The reward carries only the crate's id, so series and type come from the crate manager.
        // Without a manager, or with an id it does not find, the text falls back to plain "Crate".
        case RewardData::Type::Crate: {
            CrateManager* crates = m_services.crates ? m_services.crates() : nullptr;
            const auto crate = crates ? crates->GetCrate(reward.ItemGuid) : nullptr;
            if (!crate) return "Crate";
            return "S" + Plus(crate->Series()) + " " + CrateTypeExtensions::Name(crate->Type()) + " Crate";
        }
        default:
            // An unhandled type is logged by number and yields empty text, so its row still shows
            // the counts.
            QZLogUtil::LogError("Missing parsing behaviour on SlotRewardText for type " +
                                Plus(static_cast<int32_t>(reward.RewardType)));
            return "";
    }
}

bool DebugSpinner::Matches(const RewardData& slot, const RewardData& won) const {
    // Two crates match on type and amount even when their ids differ. If either id finds no crate
    // the answer is false, since there is no type to compare.
    if (slot.RewardType == RewardData::Type::Crate && won.RewardType == RewardData::Type::Crate) {
        CrateManager* crates = m_services.crates ? m_services.crates() : nullptr;
        const auto a = crates ? crates->GetCrate(slot.ItemGuid) : nullptr;
        const auto b = crates ? crates->GetCrate(won.ItemGuid) : nullptr;
        return slot.Amount == won.Amount && a && b && a->Type() == b->Type();
    }
    return slot.RewardType == won.RewardType && slot.ItemGuid == won.ItemGuid && slot.Amount == won.Amount;
}

void DebugSpinner::OnSpin(const std::vector<store::SpinnerSlotReward>& slots, const std::shared_ptr<RewardData>& won) {
    // Stored before the early return, so an answer without a prize still refreshes the slots the
    // labels describe.
    m_spinSlotRewards = slots;
    if (!won || !m_spinResults) return;
    // The first matching slot takes the spin. If slots 2 and 7 hold equal rewards, slot 2 gets
    // every such win and slot 7 stays at 0.
    for (size_t i = 0; i < slots.size() && i < m_spinResults->size(); ++i) {
        if (!slots[i].Reward || !Matches(*slots[i].Reward, *won)) continue;
        ++(*m_spinResults)[i];
        // The two counters move together and only on a match: from 100 and 0, forty matched spins
        // leave 60 and 40.
        --m_numSpinsRemaining;
        ++m_numSpinsCompleted;
        return;
    }
}

void DebugSpinner::UseSpins() {
    store::SpinnerState* spinner = m_services.spinner ? m_services.spinner() : nullptr;
    // The counts must exist before an answer arrives, because OnSpin drops the prize without them.
    // Counts from an earlier batch are kept and added to.
    if (!m_spinResults) m_spinResults.emplace(kSlotCount, 0);
    m_numSpinsRemaining += kTestSpins;
    if (!spinner) return;
    const int32_t series = m_services.highestSeriesReached ? m_services.highestSeriesReached() : 0;
    // Held weakly on purpose: the section's own pointer is the sole owner, so this expires when
    // the section is destroyed and a late answer leaves it alone. Capturing the shared pointer
    // would keep the flag alive and defeat the test.
    std::weak_ptr<bool> alive = m_alive;
    // The loop goes on without waiting for an answer. A spin that fails reaches the empty error
    // callback and leaves both counters as they are.
    for (int32_t i = 0; i < kTestSpins; ++i) {
        spinner->MakeFreeOrTicketedSpin(
            store::SpinnerState::kSpinnnerTypeFree, false, series,
            [this, alive](const std::string&, const std::vector<store::SpinnerSlotReward>& slots,
                          const std::shared_ptr<RewardData>& won, const std::vector<std::shared_ptr<RewardData>>&) {
                if (!alive.expired()) OnSpin(slots, won);
            },
            [](int32_t, const std::string&) {});
    }
}

void DebugSpinner::DrawSlotLabels() {
    if (!m_spinResults || !m_spinSlotRewards || m_spinResults->empty()) return;
    const auto& slots = *m_spinSlotRewards;
    for (size_t i = 0; i < m_spinResults->size() && i < slots.size(); ++i) {
        // Scaled to a percentage before dividing: 3 won of 40 gives 300 / 40, shown as "7.5".
        const int32_t won = (*m_spinResults)[i];
        // No counted spin yet (every reward matched no slot): there is no rate to show.
        const std::string rate = m_numSpinsCompleted == 0
                                     ? "-"
                                     : FormatHashDotHash(static_cast<float>(won * 100) /
                                                         static_cast<float>(m_numSpinsCompleted));
        m_gui.Label(SlotRewardText(slots[i]) + ": Won " + Plus(won) + " / " + Plus(m_numSpinsCompleted) +
                    ". Reward drop rate: " + rate + "%. Expected: " + Plus(slots[i].ChanceOfReward) + "%");
    }
}

void DebugSpinner::draw() {
    store::SpinnerState* spinner = m_services.spinner ? m_services.spinner() : nullptr;
    // One reading of the clock serves both countdowns and the livery index, so they agree within a
    // pass. Without a server time the device's UTC time is used.
    const base::DateTime now = m_services.serverTime ? m_services.serverTime() : base::DateTime::UtcNow();
    m_gui.Label("Next Free Spin: " + (spinner ? Countdown(spinner->NextFreeSpinUse(), now) : std::string()));
    m_gui.Label("Next Gold Spin: " + (spinner ? Countdown(spinner->NextGoldSpinUse(), now) : std::string()));
    m_gui.Button("Unlock Daily Free Spin");
    m_gui.Button("Unlock Daily Gold Spinner Purchase");
    m_gui.Space(12);
    static constexpr std::array<const char*, 4> kTicketButtons{"-5", "-1", "+1", "+5"};
    for (const char* kind : {"Free", "Gold"}) {
        const int32_t tickets = !spinner ? 0 : kind[0] == 'F' ? spinner->NumFreeSpinTickets : spinner->NumGoldSpinTickets;
        m_gui.Label(std::string(kind) + " Spinner Tickets: " + Plus(tickets));
        for (size_t i = 0; i < kTicketButtons.size(); ++i) {
            if (i > 0) m_gui.SameLine();
            m_gui.Button(kTicketButtons[i]);
        }
        m_gui.Space(12);
    }
    if (m_gui.Button("Reset Reward Counts")) m_spinResults.emplace(kSlotCount, 0);
    m_gui.SameLine();
    m_gui.Button("+100 Free Spins");
    m_gui.SameLine();
    // Runs ahead of the next label, so the pass that takes the press already shows the 100 added
    // spins.
    if (m_gui.Button("Use 100 spins")) UseSpins();
    m_gui.Label("Test Spin Rewards: " + Plus(m_numSpinsRemaining) + " spins remaining.");
    DrawSlotLabels();
    m_gui.Space(12);
    const int32_t brandings = m_services.teamBrandingCount ? m_services.teamBrandingCount() : 0;
    const int32_t k = store::SpinnerState::GetLiveryIndex(brandings - 1, now);
    m_gui.Label(LiveryLabel(brandings, k, m_services.brandingMaterialName));
    if (m_gui.Button("<- Prev")) --m_liveryOffset;
    m_gui.SameLine();
    if (m_gui.Button("Next ->")) ++m_liveryOffset;
    if (m_gui.Button("Go to Spinner Screen")) {
        if (m_services.goToSpinnerScreen) m_services.goToSpinnerScreen();
        DebugPanel::Close();
    }
}

}  // namespace pitlune

/*
 * Draws two constant button tables and turns a press into a signed change of one stat. The add
 * buttons carry their change as a constant, while a clear reads the session's balance at the press
 * and sends its negation. Both go through Send, which starts a task that shares the pending
 * counter with the section, and draw reads that counter to decide whether the clears are enabled.
 */
#include "debug/meta/collection/DebugLocalCurrency.h"

#include "backend/api/BackendAPI.h"
#include "backend/sync/SessionState.h"
#include "foundation/QZStaticCoroutine.h"

#include <array>
#include <limits>

namespace pitlune {
namespace {

constexpr const char* kSoft = "softCurrency";
constexpr const char* kCC = "softCurrency2";
constexpr const char* kHard = "hardCurrency";
constexpr const char* kLegacy = "legacyPoints";

// Entries of one row must stay adjacent, because draw compares a button only with the one before
// it. Rows count from 1, since draw starts at 0 and would otherwise put the first button on the
// line of whatever came before.
constexpr std::array<DebugLocalCurrency::CurrencyButton, 22> kButtons{{
    {"+1K SC", kSoft, 1000, 1},          {"+10K SC", kSoft, 10000, 1},      {"+100K SC", kSoft, 100000, 1},
    {"+1M SC", kSoft, 1000000, 1},       {"+10M SC", kSoft, 10000000, 1},   {"+1B SC", kSoft, 1000000000, 1},
    {"+5 CC", kCC, 5, 2},                {"+25 CC", kCC, 25, 2},            {"+100 CC", kCC, 100, 2},
    {"+200 CC", kCC, 200, 2},            {"+100 HC", kHard, 100, 3},        {"+1K HC", kHard, 1000, 3},
    {"+10K HC", kHard, 10000, 3},        {"+100K HC", kHard, 100000, 3},    {"+1M HC", kHard, 1000000, 3},
    {"+10M HC", kHard, 10000000, 3},     {"+10 LP", kLegacy, 10, 4},        {"+100 LP", kLegacy, 100, 4},
    {"+1K LP", kLegacy, 1000, 4},        {"+10K LP", kLegacy, 10000, 4},    {"+100K LP", kLegacy, 100000, 4},
    {"+1M LP", kLegacy, 1000000, 4},
}};

using Balance = DebugLocalCurrency::Balance;
// Key and balance in an entry must mean the same currency: the amount is read through the balance
// but subtracted from the key's stat.
constexpr std::array<DebugLocalCurrency::ClearButton, 4> kClears{{
    {"Clear Soft Currency", kSoft, Balance::Soft},
    {"Clear Premium Currency", kHard, Balance::Premium},
    {"Clear CC Points", kCC, Balance::CCPoints},
    {"Clear Legacy Points", kLegacy, Balance::Legacy},
}};

int64_t Read(const SessionState& session, Balance balance) {
    switch (balance) {
        case Balance::Soft: return session.SoftCurrency;
        case Balance::Premium: return session.PremiumCurrency;
        case Balance::CCPoints: return session.CCPoints;
        case Balance::Legacy: return session.LegacyPoints;
    }
    return 0;
}

// The change that brings a balance from the wire to zero. The lowest int64 has no negation: it
// moves by the largest step there is, to -1, and a second press clears the rest.
int64_t ClearingDelta(int64_t balance) {
    return balance == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -balance;
}

// Counts the change as pending until the backend has answered it (or refused it at once).
kiln::Task SendTracked(std::string statKey, int64_t delta, std::shared_ptr<int32_t> pending) {
    // The task holds its own reference to the counter, so the decrement after the wait stays valid
    // even if the section is gone by then.
    ++*pending;
    co_await BackendAPI::SetStatAsync(std::move(statKey), delta);
    --*pending;
}

}  // namespace

DebugLocalCurrency::DebugLocalCurrency(DebugGui& gui, std::function<SessionState*()> session)
    : DebugSectionBehaviour(gui), m_session(std::move(session)) {
    m_sectionTitle = "Currency";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::Core);
}

std::span<const DebugLocalCurrency::CurrencyButton> DebugLocalCurrency::Buttons() { return kButtons; }
std::span<const DebugLocalCurrency::ClearButton> DebugLocalCurrency::ClearButtons() { return kClears; }

void DebugLocalCurrency::Send(const char* statKey, int64_t delta) {
    QZStaticCoroutine::Start(SendTracked(statKey, delta, m_pending));
}

void DebugLocalCurrency::draw() {
    int32_t row = 0;
    for (const CurrencyButton& button : kButtons) {
        if (button.row == row) m_gui.SameLine();
        row = button.row;
        if (m_gui.Button(button.caption)) Send(button.statKey, button.delta);
    }
    SessionState* session = m_session ? m_session() : nullptr;
    const bool canClear = session != nullptr && *m_pending == 0;
    for (const ClearButton& clear : kClears) {
        // The second test of canClear also guards the dereference of session, which is null before
        // login.
        if (m_gui.Button(clear.caption, std::nullopt, 0, canClear) && canClear) {
            Send(clear.statKey, ClearingDelta(Read(*session, clear.balance)));
        }
    }
}

}  // namespace pitlune

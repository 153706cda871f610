#pragma once
// "Currency": adds fixed amounts to the player's four server balances, or clears one, through
// the server's debug statistics call. Each press sends one "debug/api/user/updatestats"; the
// reply moves the session's balances through the game's shared reply handling. A Clear sends
// minus the balance the client holds, so the four Clear buttons stay disabled while any change
// of this page is unanswered: a Clear against a stale balance would land on the difference.

#include "debug/meta/panel/DebugSectionBehaviour.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace pitlune {

class SessionState;

class DebugLocalCurrency : public DebugSectionBehaviour {
public:
    struct CurrencyButton {
        const char* caption;
        const char* statKey;
        int64_t delta;
        int32_t row;
    };
    enum class Balance : int32_t { Soft, Premium, CCPoints, Legacy };
    struct ClearButton {
        const char* caption;
        const char* statKey;
        Balance balance;
    };

    // `session` gives the session state of the moment (none before login).
    DebugLocalCurrency(DebugGui& gui, std::function<SessionState*()> session);

    static std::span<const CurrencyButton> Buttons();
    static std::span<const ClearButton> ClearButtons();
    // Stats requests of this page sent and not answered yet.
    int32_t PendingChanges() const { return *m_pending; }

protected:
    void draw() override;

private:
    void Send(const char* statKey, int64_t delta);

    std::function<SessionState*()> m_session;
    std::shared_ptr<int32_t> m_pending = std::make_shared<int32_t>(0);
};

}  // namespace pitlune

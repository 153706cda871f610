#pragma once
// The signal manager of races without a host (phone, local and offline races): every backend
// call is answered at once, inside the call, with success and an empty reply, and kept in a
// record that tests and tools read.

#include "base/Determinism.h"
#include "sim/race/SignalManager.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pitlune {

class FakeSignalManager : public SignalManager {
public:
    FakeSignalManager();

    // (url, body) of every call, in call order.
    const std::vector<std::pair<std::string, std::string>>& requestsSent() const { return m_requestsSent; }
    int32_t NumMessagesSent() const { return m_numMessagesSent; }

    bool DidStartMatch() const { return DidSend(k_startMatch); }
    bool DidEndMatch() const { return DidSend(k_endMatch); }
    bool DidForfeit() const { return DidSend(k_forfeitMatch); }
    bool DidPurchaseBoost() const { return DidSend(k_purchaseBoosts); }

    // "url : body" per call, one line each.
    std::string GetRequestLog() const;
    // Read from the one recorded body of that call; base::InvalidOperationException when
    // there is no such call or more than one.
    int32_t ParseWinnerFromEndMatchResponse() const;          // -1 without "winnerIndex"
    std::vector<int32_t> ParseForfeitsFromStartMatchResponse() const;  // empty without "forfeits"
    std::vector<int32_t> ParseForfeitsFromEndMatchResponse() const;

protected:
    void CreateSignal(std::string_view endpoint, const std::string& body, Callback callback) override;

private:
    bool DidSend(std::string_view endpoint) const;
    const std::string& SingleBody(std::string_view endpoint) const;

    std::vector<std::pair<std::string, std::string>> m_requestsSent;
    int32_t m_numMessagesSent = 0;
};

}  // namespace pitlune

/*
 * Builds each request through the base class, keeps its url and body, and feeds a 200 reply
 * straight back into HandleResponse before CreateSignal returns. The query methods work on that
 * record alone: they pick a call by the end of its url. The Parse methods therefore read the body
 * that was sent, not the reply, which is a bare "{}".
 */
#include "sim/race/FakeSignalManager.h"

#include "base/Exceptions.h"
#include "sim/race/HDebug.h"
#include "sim/race/HDebugWrapper.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace pitlune {

namespace {

constexpr std::string_view k_fakeClusterUrl = "fake://cluster";
constexpr std::string_view k_fakeToken = "fake-token";
constexpr std::string_view k_fakeMatchId = "fake-match";

// The size test must come first: for a two-character text and a three-character suffix, 2 - 3
// wraps to a huge unsigned position and substr would throw.
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A missing or non-array "forfeits" gives an empty list, but malformed JSON or a string among the
// elements throws from the JSON library.
std::vector<int32_t> ForfeitsOf(const std::string& body) {
    const auto json = nlohmann::json::parse(body);
    const auto it = json.find("forfeits");
    if (it == json.end() || !it->is_array()) return {};
    return it->get<std::vector<int32_t>>();
}

}  // namespace

FakeSignalManager::FakeSignalManager()
    : SignalManager(std::string(k_fakeClusterUrl), std::string(k_fakeToken), std::string(k_fakeMatchId),
                    std::make_shared<HDebugWrapper>()) {
    QZSimulation::HDebug::Log("Using fake REST client");
}

void FakeSignalManager::CreateSignal(std::string_view endpoint, const std::string& body, Callback callback) {
    // Runs first because the url, body and request id used below are read back from GetSignal. The
    // cast is unchecked, so that signal must be an HttpRequestSignal.
    SignalManager::CreateSignal(endpoint, body, std::move(callback));
    const auto signal = std::static_pointer_cast<HttpRequestSignal>(GetSignal());
    QZSimulation::HDebug::Log("<color=#ff00ff>[FakeRESTClient]</color> " + signal->url + " \nPayload: " +
                              signal->httpRequestBody);
    // Recorded before the reply goes out, so code run by HandleResponse already finds this call.
    m_requestsSent.emplace_back(signal->url, signal->httpRequestBody);
    ++m_numMessagesSent;

    HttpResponseSignal reply;
    reply.type = Quarn::Core::UDP::SimulationInstanceSignalTypes::HttpResponse;
    reply.requestId = signal->requestId;
    reply.statusCode = 200;
    reply.responseBody = "{}";
    HandleResponse(reply);
}

std::string FakeSignalManager::GetRequestLog() const {
    std::string log;
    for (const auto& [url, body] : m_requestsSent) {
        if (!log.empty()) log += '\n';
        log += url + " : " + body;
    }
    return log;
}

int32_t FakeSignalManager::ParseWinnerFromEndMatchResponse() const {
    const auto json = nlohmann::json::parse(SingleBody(k_endMatch));
    const auto it = json.find("winnerIndex");
    // A winner written as 2.0 or "2" is not a JSON integer and also gives -1.
    if (it == json.end() || !it->is_number_integer()) return -1;
    return it->get<int32_t>();
}

std::vector<int32_t> FakeSignalManager::ParseForfeitsFromStartMatchResponse() const {
    return ForfeitsOf(SingleBody(k_startMatch));
}

std::vector<int32_t> FakeSignalManager::ParseForfeitsFromEndMatchResponse() const {
    return ForfeitsOf(SingleBody(k_endMatch));
}

bool FakeSignalManager::DidSend(std::string_view endpoint) const {
    for (const auto& [url, body] : m_requestsSent) {
        if (EndsWith(url, endpoint)) return true;
    }
    return false;
}

// The scan runs on after a match so that a second one is noticed. The returned reference points
// into m_requestsSent and may dangle after the next CreateSignal, which can move the elements.
const std::string& FakeSignalManager::SingleBody(std::string_view endpoint) const {
    const std::string* found = nullptr;
    for (const auto& [url, body] : m_requestsSent) {
        if (!EndsWith(url, endpoint)) continue;
        if (found) throw base::InvalidOperationException("Sequence contains more than one matching element");
        found = &body;
    }
    if (!found) throw base::InvalidOperationException("Sequence contains no matching element");
    return *found;
}

}  // namespace pitlune

/*
 * Queues the race server's backend calls and metrics as signals, and matches the replies to the
 * calls that caused them. A public call checks its arguments, writes a JSON body and hands it to
 * CreateSignal, which only queues it; nothing here sends anything. The owner collects signals with
 * GetSignal or GetAllQueuedSignals, which moves a request to the pending list, and passes each
 * reply to HandleResponse, which finds the pending request by id and runs its callback. Metrics
 * leave their own queue without being tracked. Log lines pass through Scrub, which masks the
 * token.
 */
#include "sim/race/SignalManager.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>

namespace pitlune {

namespace {

using BoostGuids = SignalManager::BoostGuids;
using BoostUses = SignalManager::BoostUses;

// The JSON bodies of the backend calls, members in the order the backend reads them.
struct StartMatchBody {
    // The bodies that are filled with braces take their values by position, so a change in member
    // order must be repeated where the body is built. Neighbours of the same type would swap
    // without a compile error.
    int32_t seriesIndex = 0;
    std::vector<int32_t> forfeits;
    BASE_RECORD(StartMatchBody, seriesIndex, forfeits)
};

struct PurchaseBoostsBody {
    int32_t playerIndex = 0;
    std::string storeEntryId;
    BASE_RECORD(PurchaseBoostsBody, playerIndex, storeEntryId)
};

struct EndMatchBody {
    int32_t seriesIndex = 0;
    int32_t winnerIndex = 0;
    std::vector<BoostGuids> boostsEquipped;
    std::vector<BoostUses> boostsUsed;
    std::vector<int32_t> scores;
    std::vector<int32_t> forfeits;
    std::vector<int64_t> socialIDs;
    std::vector<int32_t> finishedRace;
    std::vector<std::vector<int32_t>> startPositions;
    std::vector<std::vector<int32_t>> positions;
    std::vector<int32_t> bestLapTime;
    // -1 matches neither team index, so it stands for no best lap.
    int32_t bestLapIndex = -1;
    float elapsedTime = 0.0f;
    BASE_RECORD(EndMatchBody, seriesIndex, winnerIndex, boostsEquipped, boostsUsed, scores, forfeits, socialIDs,
                finishedRace, startPositions, positions, bestLapTime, bestLapIndex, elapsedTime)
};

struct EndMatchV5Body {
    // One report per team replaces the parallel arrays of EndMatchBody; the race-wide values stay
    // beside them.
    std::vector<SignalManager::EndMatchPlayerReport> endMatchPlayerReports;
    int32_t seriesIndex = 0;
    int32_t winnerIndex = 0;
    int32_t bestLapIndex = -1;
    float elapsedTime = 0.0f;
    BASE_RECORD(EndMatchV5Body, endMatchPlayerReports, seriesIndex, winnerIndex, bestLapIndex, elapsedTime)
};

struct FeatureRaceEndMatchBody {
    std::vector<BoostGuids> boostsEquipped;
    std::vector<BoostUses> boostsUsed;
    std::vector<int32_t> forfeits;
    std::vector<int32_t> finishedRace;
    std::vector<SignalManager::RaceChallengeProgressReport> raceChallengeProgress;
    BASE_RECORD(FeatureRaceEndMatchBody, boostsEquipped, boostsUsed, forfeits, finishedRace, raceChallengeProgress)
};

struct ForfeitMatchBody {
    int32_t seriesIndex = 0;
    int32_t forfeitIndex = 0;
    // A forfeit concerns a single player, so these are that player's own lists and not one list
    // per team.
    std::vector<std::string> boostsEquipped;
    std::vector<int32_t> boostsUsed;
    bool quitViaPauseMenu = false;
    BASE_RECORD(ForfeitMatchBody, seriesIndex, forfeitIndex, boostsEquipped, boostsUsed, quitViaPauseMenu)
};

// The boost arrays of an end of match: both present, with one entry per reported team.
void CheckBoostArrays(const std::optional<std::vector<BoostGuids>>& boostsEquipped,
                      const std::optional<std::vector<BoostUses>>& boostsUsed, std::size_t teams) {
    // Presence is tested before size, since reading the size of an absent array is undefined. An
    // array that is present but has the wrong length gets the other exception.
    if (!boostsEquipped) throw base::ArgumentNullException("boostsEquipped");
    if (!boostsUsed) throw base::ArgumentNullException("boostsUsed");
    // Both arrays must match the team count by themselves: with two teams, 2 equipped and 1 used
    // lists fail with "2/1" in the text.
    if (boostsEquipped->size() != teams || boostsUsed->size() != teams) {
        throw base::ArgumentException(base::Format("Invalid number of boosts to send in EndRace :{0}/{1}",
                                                   static_cast<int64_t>(boostsEquipped->size()),
                                                   static_cast<int64_t>(boostsUsed->size())));
    }
}

// Bounds-checked read that throws the project's own index exception. The result refers into the
// vector, so it must not outlive it.
template <typename T>
const T& At(const std::vector<T>& values, std::size_t index) {
    if (index >= values.size()) throw base::IndexOutOfRangeException();
    return values[index];
}

// std::vector<bool> hands out proxies; this reads one entry as a plain bool.
bool AtFlag(const std::vector<bool>& values, std::size_t index) {
    if (index >= values.size()) throw base::IndexOutOfRangeException();
    return values[index];
}

// The text of a reply's "message" member; empty when there is none.
std::string MessageOf(const SignalManager::ResponseMap& response) {
    const auto it = response.find("message");
    if (it == response.end()) return {};
    // A message that is not a string is given as its JSON text, so a number or an object can still
    // be logged and does not raise a type error.
    return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

// Fills one team's entry of the V5 report. The boost lists are checked in the body, after the
// other members are set, and an absent one throws, so no report exists without them; a present but
// empty list passes.
SignalManager::EndMatchPlayerReport::EndMatchPlayerReport(const BoostGuids& boostsEquipped, const BoostUses& boostsUsed,
                                                          int32_t scores, bool hasForfeited, int64_t socialId,
                                                          bool finishedRace, std::vector<int32_t> startPositions,
                                                          std::vector<int32_t> finalPositions, int32_t bestLapTime,
                                                          bool hasBestLapTime, int32_t pitStopCount,
                                                          std::vector<int32_t> lapsPerTyre)
    : m_scores(scores),
      m_hasForfeited(hasForfeited),
      m_socialId(socialId),
      m_finishedRace(finishedRace),
      m_startPositions(std::move(startPositions)),
      m_finalPositions(std::move(finalPositions)),
      m_bestLapTime(bestLapTime),
      m_hasBestLapTime(hasBestLapTime),
      m_pitStopCount(pitStopCount),
      m_lapsPerTyre(std::move(lapsPerTyre)) {
    if (!boostsEquipped) throw base::ArgumentNullException("boostsEquipped");
    if (!boostsUsed) throw base::ArgumentNullException("boostsUsed");
    m_boostsEquipped = *boostsEquipped;
    m_boostsUsed = *boostsUsed;
}

// An empty token is logged and construction goes on, so later calls are still queued, with nothing
// after "Bearer ". The logger may be null, in which case logging does nothing.
SignalManager::SignalManager(std::string clusterUrl, std::string token, std::string matchID,
                             std::shared_ptr<Logger> logger)
    : m_clusterUrl(std::move(clusterUrl)),
      m_token(std::move(token)),
      m_matchID(std::move(matchID)),
      m_logger(std::move(logger)) {
    if (m_token.empty()) LogError("[ServerRESTClient] No token passed into ServerRESTClient");
}

void SignalManager::StartRace(int32_t seriesIndex, std::vector<int32_t> forfeits, Callback callback) {
    const StartMatchBody body{seriesIndex, std::move(forfeits)};
    CreateSignal(k_startMatch, base::WriteJson(body), std::move(callback));
}

// Index 0 is a valid player. An empty store entry id is reported as a null argument, and both
// checks run before anything is queued.
void SignalManager::PurchaseBoosts(int32_t playerIndex, const base::Guid& storeEntryGuid, Callback callback) {
    if (playerIndex < 0) throw base::ArgumentOutOfRangeException("playerIndex", "Must be >= 0");
    if (storeEntryGuid.IsEmpty()) throw base::ArgumentNullException("storeEntryGuid");
    const PurchaseBoostsBody body{playerIndex, storeEntryGuid.ToString()};
    CreateSignal(k_purchaseBoosts, base::WriteJson(body), std::move(callback));
}

void SignalManager::EndRace(int32_t seriesIndex, int32_t winnerIndex,
                            const std::optional<std::vector<BoostGuids>>& boostsEquipped,
                            const std::optional<std::vector<BoostUses>>& boostsUsed, std::vector<int32_t> scores,
                            std::vector<int32_t> forfeits, std::vector<int64_t> socialIDs,
                            std::vector<int32_t> finishedRace, std::vector<std::vector<int32_t>> startPositions,
                            std::vector<std::vector<int32_t>> positions, std::vector<int32_t> bestLapTime,
                            int32_t bestLapIndex, float elapsedTime, Callback callback) {
    // Only the boost arrays are held to two entries here; the other arrays go into the body at
    // whatever length the caller gave them.
    CheckBoostArrays(boostsEquipped, boostsUsed, 2);
    const EndMatchBody body{seriesIndex,
                            winnerIndex,
                            *boostsEquipped,
                            *boostsUsed,
                            std::move(scores),
                            std::move(forfeits),
                            std::move(socialIDs),
                            std::move(finishedRace),
                            std::move(startPositions),
                            std::move(positions),
                            std::move(bestLapTime),
                            bestLapIndex,
                            elapsedTime};
    CreateSignal(k_endMatch, base::WriteJson(body), std::move(callback));
}

// Regroups the parallel per-team arrays into one report per team, then queues the call. Queuing
// comes last, so an exception from a short array or an absent boost list leaves no request behind.
// Entries after the second in the other arrays are ignored.
void SignalManager::EndRaceV5(int32_t seriesIndex, int32_t winnerIndex,
                              const std::optional<std::vector<BoostGuids>>& boostsEquipped,
                              const std::optional<std::vector<BoostUses>>& boostsUsed,
                              const std::vector<int32_t>& scores, const std::vector<bool>& forfeits,
                              const std::vector<int64_t>& socialIDs, const std::vector<bool>& finishedRace,
                              const std::vector<std::vector<int32_t>>& startPositions,
                              const std::vector<std::vector<int32_t>>& positions,
                              const std::vector<int32_t>& bestLapTime, const std::vector<int32_t>& pitStopCount,
                              const std::vector<std::vector<int32_t>>& lapsPerTyre, int32_t bestLapIndex,
                              float elapsedTime, Callback callback) {
    // This has to come before the loop, which indexes both boost arrays without a bounds check.
    CheckBoostArrays(boostsEquipped, boostsUsed, 2);
    EndMatchV5Body body;
    // Read one by one, in the order the report lists them, so a short array fails the same
    // way whatever order a compiler evaluates arguments in.
    for (std::size_t i = 0; i < 2; ++i) {
        const int32_t score = At(scores, i);
        const bool hasForfeited = AtFlag(forfeits, i);
        const int64_t socialId = At(socialIDs, i);
        const bool finished = AtFlag(finishedRace, i);
        const std::vector<int32_t>& start = At(startPositions, i);
        const std::vector<int32_t>& finalPositions = At(positions, i);
        const int32_t bestLap = At(bestLapTime, i);
        const int32_t pitStops = At(pitStopCount, i);
        const std::vector<int32_t>& laps = At(lapsPerTyre, i);
        // The best-lap flag is derived from the index: 1 gives false for team 0 and true for team
        // 1, while -1 gives false for both.
        body.endMatchPlayerReports.emplace_back((*boostsEquipped)[i], (*boostsUsed)[i], score, hasForfeited, socialId,
                                                finished, start, finalPositions, bestLap,
                                                bestLapIndex == static_cast<int32_t>(i), pitStops, laps);
    }
    body.seriesIndex = seriesIndex;
    body.winnerIndex = winnerIndex;
    body.bestLapIndex = bestLapIndex;
    body.elapsedTime = elapsedTime;
    CreateSignal(k_endMatch_v5, base::WriteJson(body), std::move(callback));
}

void SignalManager::EndFeatureRaceWithReports(const std::optional<std::vector<BoostGuids>>& boostsEquipped,
                                              const std::optional<std::vector<BoostUses>>& boostsUsed,
                                              std::vector<int32_t> forfeits, std::vector<int32_t> finishedRace,
                                              std::vector<RaceChallengeProgressReport> raceChallengeProgress,
                                              Callback callback) {
    // A feature race reports one team, so exactly one entry is expected in each boost array,
    // against two in the regular race.
    CheckBoostArrays(boostsEquipped, boostsUsed, 1);
    const FeatureRaceEndMatchBody body{*boostsEquipped, *boostsUsed, std::move(forfeits), std::move(finishedRace),
                                       std::move(raceChallengeProgress)};
    CreateSignal(k_featureRaceEndmatch, base::WriteJson(body), std::move(callback));
}

// Takes one player's boost lists directly, so it checks their presence itself and puts no demand
// on their lengths, which may differ.
void SignalManager::ForfeitRace(int32_t seriesIndex, int32_t forfeitIndex, const BoostGuids& boostsEquipped,
                                const BoostUses& boostsUsed, bool quitViaPauseMenu, Callback callback) {
    if (!boostsEquipped) throw base::ArgumentNullException("boostsEquipped");
    if (!boostsUsed) throw base::ArgumentNullException("boostsUsed");
    const ForfeitMatchBody body{seriesIndex, forfeitIndex, *boostsEquipped, *boostsUsed, quitViaPauseMenu};
    CreateSignal(k_forfeitMatch, base::WriteJson(body), std::move(callback));
}

// Builds the POST request and puts it at the back of the queue. The endpoint is appended to the
// cluster address as it stands, with no separator added, so one of the two must carry the slash.
void SignalManager::CreateSignal(std::string_view endpoint, const std::string& body, Callback callback) {
    std::string url = m_clusterUrl;
    url += endpoint;
    // Logged before the address is moved into the signal below; after the move this string could
    // no longer be relied on.
    Log("[ServerRESTClient] - Sending RESTful message to " + url);
    Log("[ServerRESTClient] - Payload: " + body);

    auto signal = std::make_shared<HttpRequestSignal>();
    signal->type = Quarn::Core::UDP::SimulationInstanceSignalTypes::HttpRequest;
    // Each request gets a fresh id, which is the only link between it and the reply handled later.
    signal->requestId = base::Guid::NewGuid();
    signal->url = std::move(url);
    signal->httpRequestType = "POST";
    signal->headers.clear();
    signal->headers.emplace("Authorization", "Bearer " + m_token);
    signal->httpRequestBody = body;
    // The response slot starts empty and is filled once a reply has been decoded. The callback
    // stays with the request until then.
    m_requestsToSend.push_back(Request{std::move(signal), std::nullopt, std::move(callback)});
}

// Queues a counter of 1 for a player event, tagged with the player's id, round-trip time and
// packet loss.
void SignalManager::QueuePlayerCounter(std::string_view statName, int32_t playerId, const SessionFigures& figures) {
    std::string packetLoss = "unknown";
    // The loss stays "unknown" unless statistics are kept and at least one packet was counted,
    // which also rules out a division by zero.
    if (figures.keepsDebugStats && figures.totalPackets > 0) {
        // Both counts become floats before the division, so whole-number counts keep their
        // fraction: 3 lost of 200 gives 0.015, tagged as a percentage of 1.5.
        const float fraction = static_cast<float>(figures.packetsLostToAndFrom) / static_cast<float>(figures.totalPackets);
        packetLoss = base::FormatValue(fraction * 100.0f);
    }
    auto metric = std::make_shared<StatsdMetricSignal>();
    metric->type = Quarn::Core::UDP::SimulationInstanceSignalTypes::StatsdMetric;
    metric->MetricType = Quarn::Core::UDP::SimulationInstanceSignalStatsdMetricTypes::Counter;
    metric->StatName = std::string(statName);
    metric->Value = 1.0f;
    metric->Tags = {"playerId:" + std::to_string(playerId), "rtt:" + base::FormatValue(figures.runningExponentialRTT),
                    "packetloss:" + packetLoss};
    Log(base::Format("Sending {0} message, playerId: {1}", statName, playerId));
    m_statsToSend.push_back(std::move(metric));
}

// Hands out one signal per call, requests before metrics and each queue oldest first, or null when
// both are empty. A metric therefore waits for as long as requests are queued.
std::shared_ptr<SignalManager::Signal> SignalManager::GetSignal() {
    if (!m_requestsToSend.empty()) {
        // The request is pending before its signal is handed out, so even an immediate reply finds
        // it. It stays there until HandleResponse removes it; no timeout is applied here.
        m_pendingRequests.push_back(std::move(m_requestsToSend.front()));
        m_requestsToSend.pop_front();
        return m_pendingRequests.back().SentSignal;
    }
    if (!m_statsToSend.empty()) {
        Log("Found metric to send - dequeuing");
        // Moved out before the pop, which destroys the queue's element. No reply is expected, so
        // nothing is kept for it.
        std::shared_ptr<Signal> metric = std::move(m_statsToSend.front());
        m_statsToSend.pop_front();
        return metric;
    }
    return nullptr;
}

// Drains both queues in the order GetSignal would give. Each call removes one entry, so the loops
// end, and every request returned is left pending.
std::vector<std::shared_ptr<SignalManager::Signal>> SignalManager::GetAllQueuedSignals() {
    std::vector<std::shared_ptr<Signal>> signals;
    while (!m_requestsToSend.empty()) signals.push_back(GetSignal());
    while (!m_statsToSend.empty()) signals.push_back(GetSignal());
    return signals;
}

// Completes the pending request with the reply's id and reports the outcome through its callback.
// Success needs a body holding a JSON object and status 200; an empty or undecodable body is
// reported as a failure with an empty object.
void SignalManager::HandleResponse(const HttpResponseSignal& result) {
    const std::string id = result.requestId.ToString();
    Log("[ServerRESTClient] - Got response to " + id);
    const auto it = std::find_if(m_pendingRequests.begin(), m_pendingRequests.end(),
                                 [&](const Request& request) { return request.RequestID() == result.requestId; });
    // This also covers a second reply to the same request, and a reply to a request still waiting
    // in the send queue, since only the pending list is searched. No callback runs.
    if (it == m_pendingRequests.end()) {
        LogError(base::Format("No pending request found with id {0}", id));
        return;
    }
    // The request leaves the pending list before its callback runs: whatever the callback
    // does (queue further calls, answered at once by the offline manager, or fail), this reply
    // completes the request exactly once.
    Request request = std::move(*it);
    m_pendingRequests.erase(it);
    // Refers into the signal held by the local request, so it stays valid while the callback
    // changes the lists.
    const std::string& url = request.SentSignal->url;

    // Tested before the status, so an empty reply counts as a failure even with status 200.
    if (result.responseBody.empty()) {
        LogError("[ServerRESTClient] - MatchID:" + m_matchID + " " + url + " response was empty");
        RunCallback(request, false, ResponseMap::object());
        return;
    }
    Log("[ServerRESTClient] - " + result.responseBody);
    ResponseMap response;
    try {
        response = ResponseMap::parse(result.responseBody);
        // Valid JSON such as an array or a number is thrown into the handler below, so it is
        // treated like malformed text and callbacks can count on an object.
        if (!response.is_object()) throw base::FormatException("The response is not a JSON object.");
    } catch (const std::exception& ex) {
        LogError(base::Format("[ServerRESTClient] - MatchID:{0} {1} Can't decode the response data with exception {2}.",
                              m_matchID, url, ex.what()));
        RunCallback(request, false, ResponseMap::object());
        return;
    }
    request.Response = result;
    // Only 200 counts; other 2xx codes are reported as failures too. The decoded reply is still
    // passed on, so the callback can read the error details.
    const bool success = result.statusCode == 200;
    if (!success) {
        LogError(base::Format("[ServerRESTClient] - Request {0} returned error: {1} '{2}'.", url, result.statusCode,
                              MessageOf(response)));
        // The body that was sent is logged beside the error, so the failed call can be traced from
        // the log alone.
        LogError("[ServerRESTClient] - Error in response to " + request.SentSignal->httpRequestBody);
    }
    RunCallback(request, success, response);
}

// Runs the callback and keeps its exceptions from reaching HandleResponse's caller. It may run
// twice for one reply, first with true and then with false, so a callback must cope with a failure
// after its own partial work.
void SignalManager::RunCallback(const Request& request, bool success, const ResponseMap& response) {
    // A call made without a callback needs no further work; its outcome shows only in the log.
    if (!request.Callback) return;
    const auto report = [&](const char* what) {
        LogError(base::Format("[ServerRESTClient] - MatchID:{0} {1} Response callback failed with exception {2}.",
                              m_matchID, request.SentSignal->url, what));
    };
    try {
        // The return ends the normal case, so the code after the handlers is reached only when the
        // callback threw.
        request.Callback(success, response);
        return;
    } catch (const std::exception& ex) {
        report(ex.what());
    } catch (...) {
        report("unknown exception");
    }
    // A callback that could not take in a successful reply is told the call failed, so it can
    // undo what it began; one that fails on a failure is only logged.
    if (!success) return;
    try {
        // The second attempt gets the same response object with the flag set to false. If it
        // throws as well, that is logged and there is no third attempt.
        request.Callback(false, response);
    } catch (const std::exception& ex) {
        report(ex.what());
    } catch (...) {
        report("unknown exception");
    }
}

// Masking happens here and in LogError, not at the callers, so new log lines should go through
// these two and not straight to the logger.
void SignalManager::Log(const std::string& message) const {
    if (m_logger) m_logger->Log(Scrub(message));
}

void SignalManager::LogError(const std::string& message) const {
    if (m_logger) m_logger->LogError(Scrub(message));
}

// Replaces each occurrence of the token in the text. It works on its own copy, so the address or
// payload being logged keeps its real content.
std::string SignalManager::Scrub(std::string text) const {
    // An empty search text matches at every position, so without this return the loop would keep
    // inserting masks.
    if (m_token.empty()) return text;
    static constexpr std::string_view k_mask = "[token]";
    // The search resumes after the inserted mask, so a token that happens to occur within the mask
    // text is not replaced again and the loop ends. With the token "abc", "Bearer abc" becomes
    // "Bearer [token]".
    for (std::size_t at = text.find(m_token); at != std::string::npos; at = text.find(m_token, at + k_mask.size())) {
        text.replace(at, m_token.size(), k_mask);
    }
    return text;
}

}  // namespace pitlune

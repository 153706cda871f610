#pragma once
// The race's queue of backend signals. A race never talks to the game backend itself: each
// backend call queues an HTTP request signal (a POST with a bearer token and a JSON body), and
// each counter for the operations dashboards queues a metric signal. The race server's host
// collects the queued signals between steps, performs them, and hands every HTTP reply back,
// which is routed to the callback of the call that caused it.
//
// Every request ends in exactly one run of its callback once its reply arrives: a reply that
// is empty, that does not decode, or whose callback fails counts as a failed call, so a caller
// such as a boost purchase can always be retried. The service token goes only into the
// request's authorisation header; no log line ever carries it.

#include "base/Determinism.h"
#include "base/Guid.h"
#include "base/Record.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "net/realtime/codec/SimulationInstanceSignal.h"
#include "base/Exceptions.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pitlune {

class SignalManager {
public:
    using Logger = Quarn::Core::UDP::IQuarnUDPLogger;
    using Signal = Quarn::Core::UDP::SimulationInstanceSignal;
    using HttpRequestSignal = Quarn::Core::UDP::SimulationInstanceSignalHttpRequest;
    using HttpResponseSignal = Quarn::Core::UDP::SimulationInstanceSignalHttpResponse;
    using StatsdMetricSignal = Quarn::Core::UDP::SimulationInstanceSignalStatsdMetric;
    // A decoded reply: always a JSON object, its members by name (numbers as 64-bit integers
    // or doubles, nested objects and arrays as JSON values). Empty after a failed call.
    using ResponseMap = nlohmann::ordered_json;
    using Callback = std::function<void(bool success, const ResponseMap& response)>;

    // One team's equipped boost GUIDs (none when the team used no boost), and the parallel
    // list of their negated use counts.
    using BoostGuids = std::optional<std::vector<std::string>>;
    using BoostUses = std::optional<std::vector<int32_t>>;

    static constexpr std::string_view k_startMatch = "/service/api/game/startmatch";
    static constexpr std::string_view k_purchaseBoosts = "/service/api/game/purchaseboosts";
    static constexpr std::string_view k_endMatch = "/service/api/game/endmatch_v4";
    static constexpr std::string_view k_endMatch_v5 = "/service/api/game/endmatch_v5";
    static constexpr std::string_view k_forfeitMatch = "/service/api/game/forfeitmatch";
    static constexpr std::string_view k_featureRaceEndmatch = "/service/api/game/endmatch/featureraces";

    static constexpr std::string_view k_playerNotConnectedStat = "Quarn.qz_simulation_playernotconnected";
    static constexpr std::string_view k_playerNotReadyForQualifyingStat =
        "Quarn.qz_simulation_playernotreadyforqualifying";

    // One backend call: the request handed to the host, its reply once one decoded, and the
    // caller's callback (may be empty).
    class Request {
    public:
        std::shared_ptr<HttpRequestSignal> SentSignal;
        std::optional<HttpResponseSignal> Response;
        SignalManager::Callback Callback;

        const base::Guid& RequestID() const { return SentSignal->requestId; }
    };

    // One player's part of the grouped end-of-match report.
    class EndMatchPlayerReport {
    public:
        // Fails with base::ArgumentNullException naming "boostsEquipped" or "boostsUsed" when
        // either list is missing (boostsEquipped first).
        EndMatchPlayerReport(const BoostGuids& boostsEquipped, const BoostUses& boostsUsed, int32_t scores,
                             bool hasForfeited, int64_t socialId, bool finishedRace, std::vector<int32_t> startPositions,
                             std::vector<int32_t> finalPositions, int32_t bestLapTime, bool hasBestLapTime,
                             int32_t pitStopCount, std::vector<int32_t> lapsPerTyre);

        const std::vector<std::string>& BoostsEquipped() const { return m_boostsEquipped; }
        const std::vector<int32_t>& BoostsUsed() const { return m_boostsUsed; }
        int32_t Scores() const { return m_scores; }
        bool HasForfeited() const { return m_hasForfeited; }
        int64_t SocialId() const { return m_socialId; }
        bool FinishedRace() const { return m_finishedRace; }
        const std::vector<int32_t>& StartPositions() const { return m_startPositions; }
        const std::vector<int32_t>& FinalPositions() const { return m_finalPositions; }
        int32_t BestLapTime() const { return m_bestLapTime; }
        bool HasBestLapTime() const { return m_hasBestLapTime; }
        int32_t PitStopCount() const { return m_pitStopCount; }
        const std::vector<int32_t>& LapsPerTyre() const { return m_lapsPerTyre; }

        friend constexpr auto RecordMembers(base::RecordTag<EndMatchPlayerReport>) {
            return base::Fields(base::Field("BoostsEquipped", &EndMatchPlayerReport::m_boostsEquipped),
                                base::Field("BoostsUsed", &EndMatchPlayerReport::m_boostsUsed),
                                base::Field("Scores", &EndMatchPlayerReport::m_scores),
                                base::Field("HasForfeited", &EndMatchPlayerReport::m_hasForfeited),
                                base::Field("SocialId", &EndMatchPlayerReport::m_socialId),
                                base::Field("FinishedRace", &EndMatchPlayerReport::m_finishedRace),
                                base::Field("StartPositions", &EndMatchPlayerReport::m_startPositions),
                                base::Field("FinalPositions", &EndMatchPlayerReport::m_finalPositions),
                                base::Field("BestLapTime", &EndMatchPlayerReport::m_bestLapTime),
                                base::Field("HasBestLapTime", &EndMatchPlayerReport::m_hasBestLapTime),
                                base::Field("PitStopCount", &EndMatchPlayerReport::m_pitStopCount),
                                base::Field("LapsPerTyre", &EndMatchPlayerReport::m_lapsPerTyre));
        }

    private:
        std::vector<std::string> m_boostsEquipped;
        std::vector<int32_t> m_boostsUsed;
        int32_t m_scores;
        bool m_hasForfeited;
        int64_t m_socialId;
        bool m_finishedRace;
        std::vector<int32_t> m_startPositions;
        std::vector<int32_t> m_finalPositions;
        int32_t m_bestLapTime;
        bool m_hasBestLapTime;
        int32_t m_pitStopCount;
        std::vector<int32_t> m_lapsPerTyre;
    };

    // One race challenge's result: its kind, progress and amount, and its position in the
    // race's list.
    struct RaceChallengeProgressReport {
        int32_t type = 0;
        int32_t progress = 0;
        int32_t amount = 0;
        int32_t index = 0;
        BASE_RECORD(RaceChallengeProgressReport, type, progress, amount, index)
    };

    // What the counters read of a player's session.
    struct SessionFigures {
        bool keepsDebugStats = false;
        int32_t totalPackets = 0;
        int32_t packetsLostToAndFrom = 0;
        float runningExponentialRTT = 0.0f;

        template <typename TSessionInfo>
        static SessionFigures Of(const TSessionInfo& sessionInfo) {
            SessionFigures figures;
            figures.keepsDebugStats = static_cast<bool>(sessionInfo.keepDebugStats);
            figures.runningExponentialRTT = static_cast<float>(sessionInfo.runningExponentialRTT);
            if (figures.keepsDebugStats) {
                figures.totalPackets = sessionInfo.debugStats.totalPackets();
                figures.packetsLostToAndFrom = sessionInfo.debugStats.sumPacketsLostToAndFrom();
            }
            return figures;
        }
    };

    // An empty token is kept too, after an error line.
    SignalManager(std::string clusterUrl, std::string token, std::string matchID, std::shared_ptr<Logger> logger);
    virtual ~SignalManager() = default;
    SignalManager(const SignalManager&) = delete;
    SignalManager& operator=(const SignalManager&) = delete;

    // ---- Backend calls; argument errors are raised before anything is queued ----

    void StartRace(int32_t seriesIndex, std::vector<int32_t> forfeits, Callback callback);
    void PurchaseBoosts(int32_t playerIndex, const base::Guid& storeEntryGuid, Callback callback);
    // The per-team arrays have two entries, index 0 the player team and 1 the rival team.
    void EndRace(int32_t seriesIndex, int32_t winnerIndex, const std::optional<std::vector<BoostGuids>>& boostsEquipped,
                 const std::optional<std::vector<BoostUses>>& boostsUsed, std::vector<int32_t> scores,
                 std::vector<int32_t> forfeits, std::vector<int64_t> socialIDs, std::vector<int32_t> finishedRace,
                 std::vector<std::vector<int32_t>> startPositions, std::vector<std::vector<int32_t>> positions,
                 std::vector<int32_t> bestLapTime, int32_t bestLapIndex, float elapsedTime, Callback callback);
    // The same facts grouped per player; every per-player array needs entries 0 and 1.
    void EndRaceV5(int32_t seriesIndex, int32_t winnerIndex, const std::optional<std::vector<BoostGuids>>& boostsEquipped,
                   const std::optional<std::vector<BoostUses>>& boostsUsed, const std::vector<int32_t>& scores,
                   const std::vector<bool>& forfeits, const std::vector<int64_t>& socialIDs,
                   const std::vector<bool>& finishedRace, const std::vector<std::vector<int32_t>>& startPositions,
                   const std::vector<std::vector<int32_t>>& positions, const std::vector<int32_t>& bestLapTime,
                   const std::vector<int32_t>& pitStopCount, const std::vector<std::vector<int32_t>>& lapsPerTyre,
                   int32_t bestLapIndex, float elapsedTime, Callback callback);
    // The challenges are read for their Type(), Progress() and Amount(); each may be held by
    // pointer.
    template <typename TChallenges>
    void EndFeatureRace(const std::optional<std::vector<BoostGuids>>& boostsEquipped,
                        const std::optional<std::vector<BoostUses>>& boostsUsed, std::vector<int32_t> forfeits,
                        std::vector<int32_t> finishedRace, const TChallenges& raceChallenges, Callback callback) {
        std::vector<RaceChallengeProgressReport> reports;
        int32_t index = 0;
        for (const auto& entry : raceChallenges) {
            const auto& challenge = Deref(entry);
            reports.push_back({static_cast<int32_t>(challenge.Type()), static_cast<int32_t>(challenge.Progress()),
                               static_cast<int32_t>(challenge.Amount()), index});
            ++index;
        }
        EndFeatureRaceWithReports(boostsEquipped, boostsUsed, std::move(forfeits), std::move(finishedRace),
                                  std::move(reports), std::move(callback));
    }
    void EndFeatureRaceWithReports(const std::optional<std::vector<BoostGuids>>& boostsEquipped,
                                   const std::optional<std::vector<BoostUses>>& boostsUsed,
                                   std::vector<int32_t> forfeits, std::vector<int32_t> finishedRace,
                                   std::vector<RaceChallengeProgressReport> raceChallengeProgress, Callback callback);
    void ForfeitRace(int32_t seriesIndex, int32_t forfeitIndex, const BoostGuids& boostsEquipped,
                     const BoostUses& boostsUsed, bool quitViaPauseMenu, Callback callback);

    // ---- Counters: each player is counted at most once per race ----

    template <typename TSessionInfo>
    void FlagPlayerNotConnected(int32_t playerId, const TSessionInfo& sessionInfo) {
        if (m_playersNotConnected.contains(playerId)) return;
        QueuePlayerCounter(k_playerNotConnectedStat, playerId, SessionFigures::Of(sessionInfo));
        m_playersNotConnected.insert(playerId);
    }
    template <typename TSessionInfo>
    void FlagPlayerNotReadyForQualifying(int32_t playerId, const TSessionInfo& sessionInfo) {
        if (m_playersNotReadyForQualifying.contains(playerId)) return;
        QueuePlayerCounter(k_playerNotReadyForQualifyingStat, playerId, SessionFigures::Of(sessionInfo));
        m_playersNotReadyForQualifying.insert(playerId);
    }

    // ---- Host side ----

    // The oldest queued request (which then waits for its reply), else the oldest counter,
    // else none.
    std::shared_ptr<Signal> GetSignal();
    // Every queued request, oldest first, then every counter.
    std::vector<std::shared_ptr<Signal>> GetAllQueuedSignals();
    // Routes one reply to the callback of its request.
    void HandleResponse(const HttpResponseSignal& result);

    std::size_t NumQueuedRequests() const { return m_requestsToSend.size(); }
    std::size_t NumPendingRequests() const { return m_pendingRequests.size(); }

protected:
    // Queues one request with the JSON body already written.
    virtual void CreateSignal(std::string_view endpoint, const std::string& body, Callback callback);

    void Log(const std::string& message) const;
    void LogError(const std::string& message) const;

private:
    template <typename T>
    static const auto& Deref(const T& entry) {
        if constexpr (requires { *entry; }) {
            if (!entry) throw base::NullReferenceException();
            return *entry;
        } else {
            return entry;
        }
    }

    void QueuePlayerCounter(std::string_view statName, int32_t playerId, const SessionFigures& figures);
    // A line with every occurrence of the token masked.
    std::string Scrub(std::string text) const;
    void RunCallback(const Request& request, bool success, const ResponseMap& response);

    std::string m_clusterUrl;
    std::string m_token;
    std::string m_matchID;
    std::shared_ptr<Logger> m_logger;
    std::deque<Request> m_requestsToSend;
    std::vector<Request> m_pendingRequests;
    std::deque<std::shared_ptr<StatsdMetricSignal>> m_statsToSend;
    std::set<int32_t> m_playersNotConnected;
    std::set<int32_t> m_playersNotReadyForQualifying;
};

}  // namespace pitlune

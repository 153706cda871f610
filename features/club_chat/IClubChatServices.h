#pragma once
// Interface header: what the composition root calls of club chat and club tournaments.
// The club chat feature implements these (and may widen them); until it is built the rows
// that hold them stay empty.

#include "app/game/IGameRow.h"
#include "app/game/IDisposable.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {

class ISocketManager : public IDisposable {
public:
    // True when the socket is closed.
    virtual bool SocketClosed() const = 0;
    // Starts the chat socket manager's per-frame routine.
    virtual void StartUpdateRoutine() = 0;
};

// `ClubChatManager<QZUserAppProfile, QZClubMemberModel>`.
class IClubChatManager : public IDisposable {
public:
    // Opens the chat socket only when the chat service is available, the player is in a
    // club, the socket is ready, the rules are accepted and the player is not blocked.
    virtual void OpenSocketConnection() = 0;
    virtual void CloseSocketConnection() = 0;
};

// What the club-chat row makes: the chat manager and the chat socket manager under it.
struct ClubChatGraph : IGameRow {
    ClubChatGraph() = default;
    ClubChatGraph(std::shared_ptr<IClubChatManager> chat, std::shared_ptr<ISocketManager> socket)
        : manager(std::move(chat)), socketManager(std::move(socket)) {}

    std::shared_ptr<IClubChatManager> manager;
    std::shared_ptr<ISocketManager> socketManager;

    // The game's steps: the socket's routine starts once the chat's analytics row is made; the
    // chat opens its socket on resuming and closes an open one on pausing; a restart disposes
    // the chat manager, then its socket.
    void WireInGame() override {
        if (socketManager) socketManager->StartUpdateRoutine();
    }
    void OnGamePaused(bool paused) override {
        if (!paused) {
            if (manager) manager->OpenSocketConnection();
        } else if (socketManager && !socketManager->SocketClosed() && manager) {
            manager->CloseSocketConnection();
        }
    }
    void AddRestartDisposables(RestartDisposables& disposables) override {
        if (manager) disposables.emplace_back("ClubChatManager", manager.get());
        if (socketManager) disposables.emplace_back("ClubChatSocketManager", socketManager.get());
    }
    IClubChatManager* ClubChatManagerPart() const override { return manager.get(); }
    ISocketManager* ClubChatSocketPart() const override { return socketManager.get(); }
};

class IClubChatAnalyticsCollector {
public:
    virtual ~IClubChatAnalyticsCollector() = default;
};

// What the boot's first screen reads of the club tournament. The boot sits below the
// features, so it cannot name the tournament manager's models
// (features/club_chat/tournaments: `ClubTournamentInfoModel`, `ClubTournamentMemberResultModel`,
// `ClubTournamentClaimPrizeInfoModel`); the row that holds the manager answers in these terms,
// read from the manager's event model at each call.

// One pending result of a finished tournament, named by its event.
struct ClubTournamentResult {
    std::string TournamentId;
};

// The event model as the boot needs it: results to show, a reward still to claim, and the
// pending results in the manager's order.
struct ClubTournamentEventModel {
    bool HasResults = false;
    bool HasOldRewardToClaim = false;
    std::vector<ClubTournamentResult> Results;
};

// The prizes a claim returned. `Claim` holds the manager's whole claim model for the results
// screen, which sits above the boot and knows its type; the boot only passes it on.
struct ClubTournamentPrizeInfo {
    ClubTournamentPrizeInfo(std::string tournamentId = {}, std::shared_ptr<const void> claim = {})
        : TournamentId(std::move(tournamentId)), Claim(std::move(claim)) {}
    std::string TournamentId;
    std::shared_ptr<const void> Claim;
};

class IClubTournamentManager {
public:
    virtual ~IClubTournamentManager() = default;
    // The current tournament event; none when there is none (and from a row that does not
    // hold the tournament manager).
    virtual std::shared_ptr<const ClubTournamentEventModel> EventModel() const { return nullptr; }
    // Claims the prizes of one result; exactly one callback runs (without a manager: the failure).
    virtual void ClaimPrizes(const ClubTournamentResult& result,
                             std::function<void(std::shared_ptr<const ClubTournamentPrizeInfo>)> onSuccess,
                             std::function<void()> onFailure) {
        (void)result;
        (void)onSuccess;
        if (onFailure) onFailure();
    }
};

class IClubTournamentManagerWrapper : public IClubTournamentManager, public IDisposable, public IGameRow {
public:
    virtual void RefreshImplementation(bool enabled) = 0;
    void SwitchImplementation(bool enabled) override { RefreshImplementation(enabled); }
};

}  // namespace pitlune

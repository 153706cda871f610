#pragma once
// The game's club request handler: hands each club, inbox and gift request to the game's
// request handler with the currency changes of its reply booked under "Clubs" (or the given
// reasons). A request without payload goes out as a GET, one with payload as a POST.

#include "backend/request/Request.h"
#include "features/clubs/core/ClubManagerParts.h"

#include <memory>
#include <utility>

namespace QZ::Clubs {

class QZClubNetworkRequestHandler final : public Quarn::Clubs::INetworkRequestHandler {
public:
    static constexpr const char* k_clubsReason = "Clubs";

    // The handler requests go to; none: the game's process-wide one.
    explicit QZClubNetworkRequestHandler(pitlune::IRequestHandler* handler = nullptr) : m_handler(handler) {}

protected:
    bool Send(pitlune::RequestCall call, const std::optional<Quarn::Clubs::ClubRequestReasons>& reasons) override;

private:
    pitlune::IRequestHandler* m_handler;
};

// The club manager's request road seen as a plain request handler: the clubs inbox and the club
// league build their requests with the backend client's builder and send them here, so they go
// out exactly as the club manager's own requests do (same handler, same "Clubs" booking).
class ClubRequestRoad final : public pitlune::IRequestHandler {
public:
    explicit ClubRequestRoad(std::shared_ptr<Quarn::Clubs::INetworkRequestHandler> road) : m_road(std::move(road)) {}

    void ExecuteRequest(const pitlune::RequestCall& call) override { TryExecuteRequest(call); }
    bool TryExecuteRequest(const pitlune::RequestCall& call) override { return m_road != nullptr && m_road->SendCall(call); }

private:
    std::shared_ptr<Quarn::Clubs::INetworkRequestHandler> m_road;
};

}  // namespace QZ::Clubs

#pragma once
// The game's club request handler: hands each club, inbox and gift request to the game's
// request handler with the currency changes of its reply booked under "Clubs" (or the given
// reasons). A request without payload goes out as a GET, one with payload as a POST.

#include "features/clubs/core/ClubManagerParts.h"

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

}  // namespace QZ::Clubs

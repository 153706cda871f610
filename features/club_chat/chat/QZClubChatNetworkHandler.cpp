/*
 * Turns each chat call into one backend request and its reply into the chat's own response types.
 * Every method picks an endpoint and a body and hands them to Send, which builds the request,
 * attaches both callbacks and executes it. A small lambda per method converts the wire reply, so
 * callers do not see wire types. Success and failure callbacks may both be empty. The handler
 * holds no state, so calls do not depend on one another.
 */
#include "features/club_chat/chat/QZClubChatNetworkHandler.h"

#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"
#include "features/club_chat/chat/ChatRecords.h"
#include "wire/core/messages/LoginMessages.h"

namespace Quarn::Clubs::Chat {

namespace {

namespace Wire = Quarn::Clubs::Chat::ServerResponses;
using pitlune::EndPoints;
using pitlune::Request;

// Runs the request; one the handler drops fails at once, so the caller always hears back.
template <typename T, typename Endpoint>
void Send(const Endpoint& endpoint, std::optional<pitlune::Payload> payload, std::function<void(const T&)> onReply,
          FailureCallback onFailure) {
    auto builder = typename Request<T>::Builder(endpoint);
    // No payload and an empty one are different cases: with nullopt the builder's WithPayload is
    // not called at all.
    if (payload) builder.WithPayload(std::move(*payload));
    auto request = builder
                       .WithSuccessCallback([onReply](const std::shared_ptr<T>& reply) {
                           // The reply arrives as a shared pointer and is passed on by reference,
                           // so a receiver that needs it after the callback has to copy what it
                           // wants.
                           if (reply && onReply) onReply(*reply);
                       })
                       .WithFailureCallback([onFailure](int32_t status, const std::string& message) {
                           // onFailure is captured by copy, not moved, because the check after
                           // Execute still uses it.
                           if (onFailure) onFailure(status, message);
                       })
                       .Build();
    // Execute answering false is reported here with status -1, before Send returns, so a caller
    // must be ready for its failure callback to run inside its own call.
    if (!request->Execute() && onFailure) onFailure(-1, "The request was not sent");
}

// Shared by the accept, mute and unmute calls, whose replies all carry the player's chat data.
ClubChatPlayerDataResponse PlayerData(const Wire::QZClubChatPlayerDataResponse& reply) { return {reply.clubChatPlayerData}; }

}  // namespace

void QZClubChatNetworkHandler::GetServiceAvailability(SuccessCallback<ChatAvailabilityResponse> onSuccess,
                                                      FailureCallback onFailure) {
    // The reply type has to be named: it cannot be deduced from a lambda, while the endpoint type
    // can.
    Send<Wire::QZChatAvailabilityResponse>(
        EndPoints::k_getChatServiceAvailability, std::nullopt,
        [onSuccess](const Wire::QZChatAvailabilityResponse& r) {
            if (onSuccess) {
                // The braces fill the response by position, so this order has to follow the field
                // order of ChatAvailabilityResponse.
                onSuccess({r.chatAvailable, r.clubChatPlayerData, r.termsAndConditionsLastUpdated, r.maxMessageLength});
            }
        },
        std::move(onFailure));
}

void QZClubChatNetworkHandler::GetTermsAndConditionsText(SuccessCallback<ChatTermsAndConditionsResponse> onSuccess,
                                                         FailureCallback onFailure) {
    Send<Wire::QZChatTermsAndConditionsResponse>(
        EndPoints::k_getChatTermsAndConditions, std::nullopt,
        [onSuccess](const Wire::QZChatTermsAndConditionsResponse& r) {
            // A reply without the text still counts as success and gives an empty string, which
            // the caller cannot tell from a text that is really empty.
            if (onSuccess) onSuccess({r.termsAndConditions.value_or("")});
        },
        std::move(onFailure));
}

void QZClubChatNetworkHandler::AcceptTermAndConditions(SuccessCallback<ClubChatPlayerDataResponse> onSuccess,
                                                       FailureCallback onFailure) {
    // This call has nothing to say in its body, yet it passes an empty object and so still goes
    // through WithPayload, unlike the two getters above.
    Send<Wire::QZClubChatPlayerDataResponse>(
        EndPoints::k_postChatAcceptTermsAndConditions, pitlune::Payload::object(),
        [onSuccess](const Wire::QZClubChatPlayerDataResponse& r) {
            if (onSuccess) onSuccess(PlayerData(r));
        },
        std::move(onFailure));
}

void QZClubChatNetworkHandler::MutePlayer(const base::Guid& player, SuccessCallback<ClubChatPlayerDataResponse> onSuccess,
                                          FailureCallback onFailure) {
    // The reply brings the player data back, so the caller can take its state from the success
    // callback without a second request.
    Send<Wire::QZClubChatPlayerDataResponse>(
        EndPoints::k_postChatMutePlayer, MuteBody(player),
        [onSuccess](const Wire::QZClubChatPlayerDataResponse& r) {
            if (onSuccess) onSuccess(PlayerData(r));
        },
        std::move(onFailure));
}

void QZClubChatNetworkHandler::UnmutePlayer(const base::Guid& player,
                                            SuccessCallback<ClubChatPlayerDataResponse> onSuccess,
                                            FailureCallback onFailure) {
    // Uses the same body as MutePlayer; the endpoint alone tells the two requests apart.
    Send<Wire::QZClubChatPlayerDataResponse>(
        EndPoints::k_postChatUnmutePlayer, MuteBody(player),
        [onSuccess](const Wire::QZClubChatPlayerDataResponse& r) {
            if (onSuccess) onSuccess(PlayerData(r));
        },
        std::move(onFailure));
}

void QZClubChatNetworkHandler::ReportMessage(const base::Guid& club, const std::string& region, base::DateTime messageTime,
                                             const base::Guid& message, ClubChatReportType type,
                                             std::function<void()> onSuccess, FailureCallback onFailure) {
    // The content of the profile reply is not passed on; its arrival is the whole answer, so
    // onSuccess takes no argument.
    Send<pitlune::ProfileResponse>(
        EndPoints::k_postChatReportMessage, ReportBody(club, region, messageTime, message, type),
        [onSuccess](const pitlune::ProfileResponse&) {
            if (onSuccess) onSuccess();
        },
        std::move(onFailure));
}

void QZClubChatNetworkHandler::BlockPlayer(const base::Guid& club, const base::Guid& player, base::DateTime blockUntil,
                                           std::function<void()> onSuccess, FailureCallback onFailure) {
    // Shares its endpoint with ReportMessage, so the body from BlockBody is what makes this a
    // block; a change to that endpoint affects both calls.
    Send<pitlune::ProfileResponse>(
        EndPoints::k_postChatReportMessage, BlockBody(club, player, blockUntil),
        [onSuccess](const pitlune::ProfileResponse&) {
            if (onSuccess) onSuccess();
        },
        std::move(onFailure));
}

}  // namespace Quarn::Clubs::Chat

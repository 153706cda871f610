/*
 * Sends the objectives requests and hands each reply to the caller's callbacks. The public methods
 * differ only in endpoint, body, error text and reporting; all of them go through Send, which
 * builds the request, picks the handler and logs failures. Unlock and claim also wrap the success
 * callback, so the analytics report runs just before the caller's own code. The reply and failure
 * callbacks hold copies of what they need and no pointer to this object.
 */
#include "features/progression/objectives/ObjectivesNetworkHandler.h"

#include "base/Format.h"
#include "foundation/logging/QZLogUtil.h"

namespace Objectives {

using pitlune::QZLogUtil;

namespace {
constexpr const char* kProgressError = "Failed to check campaign progress, error code: {0}. Error Message: {1}.";
// Logged with status 0 when Execute returns false, for example "Failed to claim objective, error
// code: 0. Error Message: The request was not queued."
constexpr const char* kDroppedMessage = "The request was not queued";

pitlune::Payload Ids(const Objective& objective) {
    pitlune::Payload body = pitlune::Payload::object();
    body["campaignId"] = objective.CampaignId.ToString();
    body["objectiveId"] = objective.ObjectiveId.ToString();
    return body;
}
}  // namespace

// The template is defined here and not in the header, so it can only be instantiated from this
// file; a new kind of request needs its own method here.
template <class T, class Path>
void ObjectivesNetworkHandler::Send(const Path& path, std::optional<pitlune::Payload> body, Success<T> ok,
                                    const std::string& errorFormat, Failure fail, bool quiet) const {
    // Logs first, then tells the caller, who gets neither status nor message. An empty fail is
    // allowed.
    auto onFailure = [errorFormat, fail](int32_t status, const std::string& message) {
        // An empty format selects a fixed text that carries the message but drops the status code.
        if (errorFormat.empty()) QZLogUtil::LogError("Error when getting Objectives Store: " + message);
        else QZLogUtil::LogError(k_logSectionName, base::Format(errorFormat, status, message));
        if (fail) fail();
    };
    typename pitlune::Request<T>::Builder builder(path);
    // Without a body no payload is set at all, which also holds for the POST that checks campaign
    // progress: its campaign id travels in the path.
    if (body) builder.WithPayload(std::move(*body));
    // onFailure is passed without a move because the refusal branch below still calls it.
    auto request = builder.WithSuccessCallback(std::move(ok)).WithFailureCallback(onFailure).WithQuietRequest(quiet).Build();
    // The process-wide handler is looked up at each send, so replacing it affects the next
    // request.
    pitlune::IRequestHandler* handler = m_handler ? m_handler : pitlune::RequestHandlerWrapper::GlobalRequestHandler;
    if (!request->Execute(handler)) onFailure(0, kDroppedMessage);
}

void ObjectivesNetworkHandler::CheckCampaignObjectives(const base::Guid& campaignId,
                                                       Success<pitlune::CheckCampaignObjectivesResponse> ok,
                                                       Failure fail) const {
    Send<pitlune::CheckCampaignObjectivesResponse>(
        pitlune::FormatPath(ObjectivesEndPoints::CheckCampaignObjectives, campaignId), std::nullopt, std::move(ok),
        kProgressError, std::move(fail));
}

void ObjectivesNetworkHandler::GetObjectivesStoreContent(Success<pitlune::ObjectivesStoreContentResponse> ok,
                                                         Failure fail) const {
    // The only request here sent as quiet.
    Send<pitlune::ObjectivesStoreContentResponse>(ObjectivesEndPoints::GetObjectivesStoreEndPoint, std::nullopt,
                                                  std::move(ok), "", std::move(fail), true);
}

void ObjectivesNetworkHandler::CheckCampaignProgress(const base::Guid& campaignId,
                                                     Success<pitlune::CheckCampaignProgressResponse> ok,
                                                     Failure fail) const {
    Send<pitlune::CheckCampaignProgressResponse>(
        pitlune::FormatPath(ObjectivesEndPoints::CheckCampaignProgress, campaignId), std::nullopt, std::move(ok),
        kProgressError, std::move(fail));
}

void ObjectivesNetworkHandler::UnlockObjective(const Objective& objective, Success<pitlune::UnlockObjectiveResponse> ok,
                                               Failure fail) const {
    // Copied at send time, so a later SetAnalytics does not change the report of a request already
    // under way.
    auto log = m_analytics.logObjectiveCompleted;
    // The caller's reference may be gone when the reply arrives, so the callback keeps its own
    // copy, with the objective's state as it was at sending.
    auto held = std::make_shared<Objective>(objective);
    Success<pitlune::UnlockObjectiveResponse> onReply = [log, held, ok](const auto& reply) {
        // Calling an empty std::function throws, hence both checks.
        if (log) log(*held, ClaimMethod::ad_watched);
        if (ok) ok(reply);
    };
    Send<pitlune::UnlockObjectiveResponse>(ObjectivesEndPoints::UnlockObjectiveEndPoint, Ids(objective),
                                           std::move(onReply),
                                           "Failed to unlock objective, error code: {0}. Error Message: {1}.",
                                           std::move(fail));
}

void ObjectivesNetworkHandler::ClaimObjective(const Objective& objective, Success<pitlune::ClaimObjectiveResponse> ok,
                                              Failure fail) const {
    auto log = m_analytics.logObjectivesCurrencyClaimed;
    auto held = std::make_shared<Objective>(objective);
    // The claim is reported only from the success callback, so a failed or refused claim leaves no
    // report.
    Success<pitlune::ClaimObjectiveResponse> onReply = [log, held, ok](const auto& reply) {
        if (log) log(*held, ClaimMethod::progress_completed);
        if (ok) ok(reply);
    };
    Send<pitlune::ClaimObjectiveResponse>(ObjectivesEndPoints::ClaimObjectiveEndPoint, Ids(objective),
                                          std::move(onReply),
                                          "Failed to claim objective, error code: {0}. Error Message: {1}.",
                                          std::move(fail));
}

void ObjectivesNetworkHandler::CompleteCampaign(const base::Guid& campaignId,
                                                Success<pitlune::CompleteCampaignResponse> ok, Failure fail) const {
    pitlune::Payload body = pitlune::Payload::object();
    body["campaignId"] = campaignId.ToString();
    Send<pitlune::CompleteCampaignResponse>(ObjectivesEndPoints::CompleteCampaignEndPoint, std::move(body),
                                            std::move(ok),
                                            "Failed to complete campaign, error code: {0}. Error Message: {1}.",
                                            std::move(fail));
}

}  // namespace Objectives

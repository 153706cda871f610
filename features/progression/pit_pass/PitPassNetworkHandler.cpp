/*
 * Sends the pit pass requests to the backend and passes the replies to the caller's callbacks.
 * Each claim, skip, purchase, finish and crate method builds a JSON-like body, in some cases a
 * change context, and an error text, then hands them to Send, which builds the request, logs
 * failures and reports a request that could not be queued as a failure too. The sync request
 * bypasses Send and leaves a failed start to its caller. No pass state is kept or changed here, so
 * callers apply the responses themselves.
 */
#include "features/progression/pit_pass/PitPassNetworkHandler.h"

#include "base/Format.h"
#include "foundation/logging/QZLogUtil.h"
#include "wire/core/messages/ChangeContext.h"

namespace QZ::PitPass {

using pitlune::ChangeContext;
using pitlune::QZLogUtil;

namespace {
// Goes to the failure callback with status 0 when Execute returns false, so a caller can get a
// failure that no backend reply caused.
constexpr const char* kDroppedMessage = "The request was not queued";

// For log texts only; the request bodies carry the id as given, even when it is empty.
std::string OrEmpty(const std::string& id) { return id.empty() ? std::string("Empty") : id; }
}  // namespace

// Returns true once the handler has accepted the request, which says nothing about the reply. On
// false the failure callback has already run, before Send returns, so callers must be ready for it
// to fire inside their own call. The template is defined in this source file, so it can be
// instantiated for new response types only from here.
template <class T>
bool PitPassNetworkHandler::Send(const pitlune::PostEndpoint& path, pitlune::Payload body,
                                 std::shared_ptr<const ChangeContext> context, Success<T> ok, std::string errorText,
                                 Failure fail) const {
    // errorText holds "{0}" for the status and "{1}" for the backend's message.
    auto onFailure = [errorText, fail](int32_t status, const std::string& message) {
        // The text and the callback are captured by value because the reply can arrive after Send
        // has returned and its parameters are gone.
        QZLogUtil::LogError(k_logSectionName, base::Format(errorText, status, message));
        if (fail) fail(status, message);
    };
    typename pitlune::Request<T>::Builder builder(path);
    builder.WithPayload(std::move(body));
    // The purchase and crate requests pass a null context, and the builder is then left without
    // one.
    if (context) builder.WithChangeContext(std::move(context));
    // onFailure is copied into the request, not moved, because the dropped path below still calls
    // it.
    auto request = builder.WithSuccessCallback(std::move(ok)).WithFailureCallback(onFailure).Build();
    // A handler set on this object wins; otherwise the global one is read at each send, so a later
    // change of the global handler takes effect.
    pitlune::IRequestHandler* handler = m_handler ? m_handler : pitlune::RequestHandlerWrapper::GlobalRequestHandler;
    if (request->Execute(handler)) return true;
    onFailure(0, kDroppedMessage);
    return false;
}

void PitPassNetworkHandler::ClaimPrize(const std::string& passId, int32_t levelToClaim, bool isPremium,
                                       Success<ClaimPitPassPrizeResponse> ok, Failure fail) const {
    pitlune::Payload body = pitlune::Payload::object();
    body["passId"] = passId;
    body["levelToClaim"] = levelToClaim;
    // These numbers are the wire format, written out here and not cast from ClaimType, so changing
    // the enum does not change the request.
    body["claimType"] = isPremium ? 2 : 1;
    const std::string track = isPremium ? "Premium" : "Free";
    // Level 3 on the premium track gives "Milestone Premium 3", while the source info below gives
    // "Milestone 3" for either track. The level is used as passed in, with no offset.
    const std::string source = base::Format("Milestone {0} {1}", track, levelToClaim);
    auto context = ChangeContext::Builder()
                       .WithCurrencyIncreaseReason(std::string("PitPass"))
                       .WithCurrencyDecreaseReason(std::string("PitPass"))
                       .WithSource(source)
                       .WithSourceInfo(base::Format("Milestone {0}", levelToClaim))
                       .WithRewardSource(source)
                       .Build();
    // The text is formatted in two passes. The inner Format fills in the request's details now,
    // and the pieces with {0} and {1} stay outside it so that they survive until Send's failure
    // handler fills in the status and message. Moving them inside would put the pass id where the
    // status belongs.
    Send<ClaimPitPassPrizeResponse>(PitPassEndPoints::k_ClaimPrizeEndPoint, std::move(body), context, std::move(ok),
                                    "Failed to claim pit pass reward, error code: {0}." +
                                        base::Format(" PassId: {0}, levelToClaim: {1}, claimType: {2}.",
                                                     OrEmpty(passId), levelToClaim, track) +
                                        " Error Message: {1}.",
                                    std::move(fail));
}

void PitPassNetworkHandler::SkipMilestone(const std::string& passId, int32_t levelToSkip, int32_t estimatedCost,
                                          Success<UpdatedPitPassPlayerDataResponse> ok, Failure fail) const {
    pitlune::Payload body = pitlune::Payload::object();
    body["passId"] = passId;
    body["levelToSkip"] = levelToSkip;
    // The caller's estimate is sent unchecked; nothing here works out the cost or compares it with
    // the player's balance.
    body["estimatedHardCurrencyCost"] = estimatedCost;
    auto context = ChangeContext::Builder()
                       .WithCurrencyIncreaseReason(std::string("MilestoneSkip"))
                       .WithCurrencyDecreaseReason(std::string("MilestoneSkip"))
                       .Build();
    // "error code: " and "{0}" are joined outside Format for the same reason as in ClaimPrize:
    // inside, {0} would become the level.
    Send<UpdatedPitPassPlayerDataResponse>(
        PitPassEndPoints::k_SkipMilestoneEndPoint, std::move(body), context, std::move(ok),
        base::Format("Failed to skip milestone {0}, error code: ", levelToSkip) + "{0}." +
            base::Format(" PassId: {0}, estimatedSkipCost: {1}.", OrEmpty(passId), estimatedCost) +
            " Error Message: {1}.",
        std::move(fail));
}

void PitPassNetworkHandler::ClaimBonusBank(const std::string& passId, int32_t passIndex,
                                           Success<UpdatedPitPassPlayerDataResponse> ok, Failure fail) const {
    pitlune::Payload body = pitlune::Payload::object();
    body["passId"] = passId;
    auto context = ChangeContext::Builder()
                       .WithCurrencyIncreaseReason(std::string("BonusBank"))
                       .WithCurrencyDecreaseReason(std::string("BonusBank"))
                       .WithRewardSource(base::Format("BonusBank - Exhibition {0}", passIndex))
                       .Build();
    // Plain concatenation with no inner Format, so both placeholders can stay in the literals.
    Send<UpdatedPitPassPlayerDataResponse>(PitPassEndPoints::k_ClaimBonusBankEndPoint, std::move(body), context,
                                           std::move(ok),
                                           "Failed to claim bonus bank deposit, error code: {0}. PassId: " +
                                               OrEmpty(passId) + ". Error Message: {1}.",
                                           std::move(fail));
}

void PitPassNetworkHandler::RedeemPurchase(pitlune::Payload payload, Success<UpdatedPitPassPlayerDataResponse> ok,
                                           Failure fail) const {
    // The caller builds the whole payload and it is sent untouched, so the error text has no pass
    // id to name.
    Send<UpdatedPitPassPlayerDataResponse>(PitPassEndPoints::k_RedeemPitPassEndPoint, std::move(payload), nullptr,
                                           std::move(ok),
                                           "Failed to purchase pit pass, error code: {0}. Error Message: {1}.",
                                           std::move(fail));
}

void PitPassNetworkHandler::FinishActivePitPass(const std::string& passId, Success<FinishPitPassResponse> ok,
                                                Failure fail) const {
    pitlune::Payload body = pitlune::Payload::object();
    body["passId"] = passId;
    auto context = ChangeContext::Builder()
                       .WithCurrencyIncreaseReason(std::string("PitPass"))
                       .WithCurrencyDecreaseReason(std::string("PitPass"))
                       .WithSource(std::string("PitPass"))
                       .WithSourceInfo(std::string("PitPass"))
                       .WithRewardSource(std::string("PitPass"))
                       .Build();
    Send<FinishPitPassResponse>(PitPassEndPoints::k_FinishPitPassEndPoint, std::move(body), context, std::move(ok),
                                "Failed to finish active pit pass, error code: {0}. PassId: " + OrEmpty(passId) +
                                    ". Error Message: {1}.",
                                std::move(fail));
}

void PitPassNetworkHandler::QueueUpCrate(const std::string& crateRecordId, Success<QueueUpCrateResponse> ok,
                                         Failure fail) const {
    pitlune::Payload body = pitlune::Payload::object();
    body["crateRecordId"] = crateRecordId;
    // Takes a crate record's id, not a pass id, and sends no change context; DequeueCrate mirrors
    // it with its own endpoint and response type.
    Send<QueueUpCrateResponse>(PitPassEndPoints::k_QueueUpCrateEndPoint, std::move(body), nullptr, std::move(ok),
                               "Failed to add crate to queue, error code: {0}. CrateRecordId: " + OrEmpty(crateRecordId) +
                                   ". Error Message: {1}.",
                               std::move(fail));
}

void PitPassNetworkHandler::DequeueCrate(const std::string& crateRecordId, Success<DequeueCrateResponse> ok,
                                         Failure fail) const {
    pitlune::Payload body = pitlune::Payload::object();
    body["crateRecordId"] = crateRecordId;
    Send<DequeueCrateResponse>(PitPassEndPoints::k_DequeueCrateEndPoint, std::move(body), nullptr, std::move(ok),
                               "Failed to remove crate from queue, error code: {0}. CrateRecordId: " +
                                   OrEmpty(crateRecordId) + ". Error Message: {1}.",
                               std::move(fail));
}

// Unlike Send, this logs nothing and does not call `fail` when the request is not queued. The
// returned false is then the sign this method gives, so the caller has to check it.
bool PitPassNetworkHandler::TryRequestPitPassSync(Success<PitPassSyncResponse> ok, Failure fail) const {
    typename pitlune::Request<PitPassSyncResponse>::Builder builder(PitPassEndPoints::k_PitPassSyncEndpoint);
    builder.WithSuccessCallback(std::move(ok));
    // An empty callback is not handed to the builder; Send has no such test because its own
    // handler is always set.
    if (fail) builder.WithFailureCallback(std::move(fail));
    auto request = builder.Build();
    pitlune::IRequestHandler* handler = m_handler ? m_handler : pitlune::RequestHandlerWrapper::GlobalRequestHandler;
    return request->Execute(handler);
}

}  // namespace QZ::PitPass

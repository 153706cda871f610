/*
 * Answers three yes-or-no questions about the player's region from one cached service reply.
 * FetchFlag awaits the network handler only when the cached model is not valid, reads the outcome
 * from the slot the handler fills, and hands a good reply to the model, which keeps it in memory
 * and as JSON text in the preferences. The reply travels as a DTO with the wire's optional text
 * and becomes a model with a parsed time; the way back is used for storing. The synchronous
 * questions start no request, so they depend on an earlier fetch or a stored answer.
 */
#include "platform/social/consent/RegionRestrictions.h"

#include "app/content/RestService.h"
#include "app/core/QuarnCore.h"
#include "backend/persistence/QuarnPlayerPrefs.h"

#include <algorithm>

namespace pitlune {
namespace {

// A missing key and a value of another type both read as none, so a numeric id does not fail the
// whole reply. The key is tested first because indexing a const object with an absent key is not
// allowed.
std::optional<std::string> TextOrNone(const nlohmann::json& json, const char* key) {
    if (!json.contains(key) || !json[key].is_string()) return std::nullopt;
    return json[key].get<std::string>();
}

// Only a JSON boolean counts: the text "true" or the number 1 reads as false. The type test must
// come before get, which would throw on other types.
bool FlagOrFalse(const nlohmann::json& json, const char* key) {
    return json.contains(key) && json[key].is_boolean() && json[key].get<bool>();
}

}  // namespace

CMPRestrictionsDTO CMPRestrictionsDTO::FromJson(const nlohmann::json& json) {
    // This also refuses the discarded value that a failed parse leaves behind. The exception
    // derives from nlohmann::json::exception, which is what both callers catch.
    if (!json.is_object()) throw nlohmann::json::type_error::create(302, "the reply is not an object", &json);
    CMPRestrictionsDTO dto;
    dto.serverId = TextOrNone(json, "serverId");
    dto.requestId = TextOrNone(json, "requestId");
    dto.serverTime = TextOrNone(json, "serverTime");
    dto.IsCMPRequired = FlagOrFalse(json, "IsCMPRequired");
    dto.IsInCCPARegion = FlagOrFalse(json, "IsInCCPARegion");
    dto.IsAgeGateRequired = FlagOrFalse(json, "IsAgeGateRequired");
    return dto;
}

nlohmann::ordered_json CMPRestrictionsDTO::ToJson() const {
    // Absent text is written as null instead of being left out; TextOrNone reads null back as
    // none, so the DTO survives the round trip.
    const auto text = [](const std::optional<std::string>& v) { return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr); };
    return nlohmann::ordered_json{{"serverId", text(serverId)},        {"requestId", text(requestId)},
                                  {"serverTime", text(serverTime)},    {"IsCMPRequired", IsCMPRequired},
                                  {"IsInCCPARegion", IsInCCPARegion}, {"IsAgeGateRequired", IsAgeGateRequired}};
}

CMPRestrictionsModel CMPRestrictionsModel::FromDTO(const CMPRestrictionsDTO& dto) {
    CMPRestrictionsModel model;
    model.ServerId = dto.serverId.value_or("");
    model.RequestId = dto.requestId.value_or("");
    // An absent or unreadable time costs only the validity, not the answer: the flags below are
    // still copied and can serve as the fallback in FetchFlag.
    if (dto.serverTime) model.ServerTime = base::DateTime::TryParseIso(*dto.serverTime).value_or(base::DateTime::MinValue);
    model.IsCMPRequired = dto.IsCMPRequired;
    model.IsInCCPARegion = dto.IsInCCPARegion;
    model.IsAgeGateRequired = dto.IsAgeGateRequired;
    return model;
}

CMPRestrictionsDTO CMPRestrictionsModel::ToDTO() const {
    CMPRestrictionsDTO dto;
    dto.serverId = ServerId;
    dto.requestId = RequestId;
    // FromDTO parses this text with TryParseIso on the next load, so the format must stay one it
    // accepts; otherwise a stored answer would lose its validity at a restart.
    dto.serverTime = ServerTime.ToString("O");
    dto.IsCMPRequired = IsCMPRequired;
    dto.IsInCCPARegion = IsInCCPARegion;
    dto.IsAgeGateRequired = IsAgeGateRequired;
    return dto;
}

// Not a coroutine itself: it passes copies to the static one. Fractions are cut, so 2.9 seconds
// gives 2, and 0.4 gives 1 instead of 0.
kiln::Task RegionRestrictedStrategyNetworkHandler::FetchCMPRestrictions() {
    // The request's time-out is the whole seconds of the handler's (at least one).
    const int seconds = std::max(1, static_cast<int>(m_timeout.TotalSeconds()));
    return Fetch(m_endpointUrl, seconds, m_result);
}

// The coroutine owns its URL and shares the result slot, so it does not need the handler to
// outlive the request. The slot is emptied first, so an outcome from an earlier call cannot be
// taken for this one's.
kiln::Task RegionRestrictedStrategyNetworkHandler::Fetch(std::string url, int timeoutSeconds,
                                                         std::shared_ptr<std::optional<RegionRestrictedRequestResult>> result) {
    result->reset();
    std::optional<RestService::ServerResponse<nlohmann::json>> reply;
    // The callback writes into a local of this coroutine, so reply has a meaning only after the
    // await; it stays empty if the callback never ran.
    std::function<void(RestService::ServerResponse<nlohmann::json>)> onReply = [&reply](RestService::ServerResponse<nlohmann::json> r) {
        reply = std::move(r);
    };
    kiln::Task request = RestService::GetRequestWithResult<nlohmann::json>(url, nullptr, std::move(onReply), nullptr,
                                                                           k_maxReplyBytes, static_cast<double>(timeoutSeconds));
    co_await request;
    RegionRestrictedRequestResult outcome;
    if (!reply || !reply->Success) {
        // The REST service reports a failure (connection, time-out, an error status or a reply
        // past the bound) with its reason but without its status code.
        const std::string error = reply && !reply->Error.empty() ? reply->Error : std::string("request failed");
        QuarnCore::LogError("Request to Quarn CMP failed: " + error + ". Result type was ConnectionOrProtocolError. Response code: 0.");
        // With the code at 0 it is the message that marks the failure, since IsSuccess wants a
        // zero code and no message.
        outcome.Code = 0;
        outcome.Message = error;
    } else {
        // An array or a bare number fails here. An empty object does not: it gives three false
        // flags and no time, which is stored but never counts as valid.
        try {
            outcome.DTO = CMPRestrictionsDTO::FromJson(reply->ResultObject);
        } catch (const nlohmann::json::exception&) {
            QuarnCore::LogError("Quarn CMP info Deserialization failed. Raw string: " + reply->ResultObject.dump() + ".");
            outcome.Message = "CMP info deserialization failed.";
        }
    }
    *result = std::move(outcome);
}

RegionRestrictedStrategyModel::RegionRestrictedStrategyModel(base::TimeSpan cacheValidity, std::function<base::DateTime()> utcNow)
    : m_cacheValiditySpan(cacheValidity), m_utcNow(utcNow ? std::move(utcNow) : [] { return base::DateTime::UtcNow(); }) {}

// While nothing is in memory, each call looks in the preferences again. The returned reference is
// to the member itself, so it shows later changes by SetRestrictionsModel and Reset.
const std::optional<CMPRestrictionsModel>& RegionRestrictedStrategyModel::RestrictionsModel() {
    if (!m_model && QuarnPlayerPrefs::HasKey(k_serialisedCMPRestrictionModelKey)) {
        const std::string text = QuarnPlayerPrefs::GetString(k_serialisedCMPRestrictionModelKey);
        if (!text.empty()) {
            // The last argument turns parse exceptions off; broken text then gives a discarded
            // value that FromJson refuses, so bad syntax and a wrong shape end in the same catch.
            const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
            try {
                m_model = CMPRestrictionsModel::FromDTO(CMPRestrictionsDTO::FromJson(json));
            } catch (const nlohmann::json::exception&) {
                QuarnCore::LogError("The stored CMP restrictions could not be read; asking the service again.");
            }
        }
    }
    return m_model;
}

// Storing none must also delete the key, or the next RestrictionsModel call would load the old
// answer back.
void RegionRestrictedStrategyModel::SetRestrictionsModel(std::optional<CMPRestrictionsModel> model) {
    m_model = std::move(model);
    if (m_model) {
        QuarnPlayerPrefs::SetString(k_serialisedCMPRestrictionModelKey, m_model->ToDTO().ToJson().dump());
    } else {
        QuarnPlayerPrefs::DeleteKey(k_serialisedCMPRestrictionModelKey);
    }
}

// The span runs from the server's time but is compared with the local clock. With one day, an
// answer stamped 10:00 is valid until just before 10:00 the next day, and no longer at 10:00
// itself.
bool RegionRestrictedStrategyModel::IsCMPCachedModelValid() {
    const auto& model = RestrictionsModel();
    return model && model->ServerTime != base::DateTime::MinValue && m_utcNow() < model->ServerTime + m_cacheValiditySpan;
}

void RegionRestrictedStrategyModel::Reset() {
    m_model.reset();
    QuarnPlayerPrefs::DeleteKey(k_serialisedCMPRestrictionModelKey);
}

RegionRestrictedStrategy::RegionRestrictedStrategy(std::shared_ptr<IRegionRestrictedStrategyNetworkHandler> networkHandler,
                                                   std::function<base::DateTime()> utcNow)
    : m_networkHandler(std::move(networkHandler)),
      m_model(std::make_shared<RegionRestrictedStrategyModel>(RegionRestrictedStrategyModel::s_defaultCacheValidity, std::move(utcNow))) {}

kiln::Task RegionRestrictedStrategy::FetchMustHaveAgeGate(std::function<void(bool)> complete) {
    return FetchFlag(m_networkHandler, m_model, [](const CMPRestrictionsModel& m) { return m.IsAgeGateRequired; }, true,
                     std::move(complete));
}
kiln::Task RegionRestrictedStrategy::FetchMustHaveCmp(std::function<void(bool)> complete) {
    return FetchFlag(m_networkHandler, m_model, [](const CMPRestrictionsModel& m) { return m.IsCMPRequired; }, true,
                     std::move(complete));
}
kiln::Task RegionRestrictedStrategy::FetchMustHaveCcpa(std::function<void(bool)> complete) {
    return FetchFlag(m_networkHandler, m_model, [](const CMPRestrictionsModel& m) { return m.IsInCCPARegion; }, false,
                     std::move(complete));
}

// The coroutine holds its own shares of handler and model, so it can finish after the strategy is
// gone. Whatever happens to the request, it goes on to read the model and calls complete once.
kiln::Task RegionRestrictedStrategy::FetchFlag(std::shared_ptr<IRegionRestrictedStrategyNetworkHandler> handler,
                                               std::shared_ptr<RegionRestrictedStrategyModel> model, Pick pick,
                                               bool unanswered, std::function<void(bool)> complete) {
    if (!model->IsCMPCachedModelValid()) {
        kiln::Task fetch = handler->FetchCMPRestrictions();
        co_await fetch;
        const auto& result = handler->RequestResult();
        if (!result) {
            QuarnCore::LogError("Failed to fetch CMP restrictions. ");
        } else if (result->Code != 0) {
            QuarnCore::LogError("Failed to fetch CMP restrictions. " + std::to_string(result->Code) + " - " + result->Message.value_or(""));
        } else if (result->IsSuccess()) {
            if (result->DTO) {
                // The new answer replaces the old one even when its time was unreadable; this call
                // then uses it, and the next one asks the service again.
                model->SetRestrictionsModel(CMPRestrictionsModel::FromDTO(*result->DTO));
            } else {
                QuarnCore::LogError("Failed to fetch CMP restrictions. No DTO returned.");
            }
        } else {
            QuarnCore::LogError("Failed to fetch CMP restrictions. 0 - " + result->Message.value_or(""));
        }
    }
    const auto& stored = model->RestrictionsModel();
    if (!stored) {
        // Never answered: a child must still meet the age gate and the consent dialog, so the
        // answer is the boot's time-out answer (age gate and consent platform, no CCPA); nothing
        // is stored, the next start asks again.
        QuarnCore::LogError(std::string("No CMP restrictions known; answering ") + (unanswered ? "True" : "False") +
                            " as when the region check times out.");
    }
    const bool answer = stored ? pick(*stored) : unanswered;
    if (complete) complete(answer);
}

// The dereference relies on the validity test to its left, since a valid model is a present one.
// Though const, the call may load the stored answer into the shared model.
bool RegionRestrictedStrategy::ValidFlag(Pick pick) const {
    return m_model->IsCMPCachedModelValid() && pick(*m_model->RestrictionsModel());
}
// After a failed request an expired answer can give true through FetchMustHaveAgeGate and still
// false here, because this path insists on validity.
bool RegionRestrictedStrategy::MustHaveAgeGate() const { return ValidFlag([](const CMPRestrictionsModel& m) { return m.IsAgeGateRequired; }); }
bool RegionRestrictedStrategy::MustHaveCmp() const { return ValidFlag([](const CMPRestrictionsModel& m) { return m.IsCMPRequired; }); }
bool RegionRestrictedStrategy::MustHaveCcpa() const { return ValidFlag([](const CMPRestrictionsModel& m) { return m.IsInCCPARegion; }); }

// The co_return makes this a coroutine although it never suspends, so the callback runs in the
// task's first step.
kiln::Task FixedRegionRestrictions::Answer(bool value, std::function<void(bool)> complete) {
    if (complete) complete(value);
    co_return;
}

}  // namespace pitlune

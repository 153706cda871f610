#pragma once
// One call of the game to its backend: the path, the body, the callbacks, the quiet flag, the
// retry budget and the change context. Built with Request<T>::Builder and handed by Execute to
// the process-wide request handler (the game), which drops, routes and forwards it.
//
//     Request<OpenCrateResponse>::Builder(EndPoints::k_OpenCrateEndPoint)
//         .WithPayload(body).WithSuccessCallback(onOpened).WithFailureCallback(onFailed)
//         .Build()->Execute();

#include "backend/request/EndpointPath.h"
#include "backend/request/Payload.h"
#include "backend/request/RestRecords.h"
#include "wire/core/messages/QuarnResponse.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace pitlune {

class ChangeContext;  // why currencies or rewards change; applied with the decoded reply

// A request with its reply type erased, as the request handler receives it. MakeRecord builds
// the REST client's typed record around the handler's own success (reply or none) and failure
// wrappers; Succeed hands a decoded reply to the caller's typed callback.
struct RequestCall {
    std::string Url;
    std::optional<pitlune::Payload> Payload;
    bool IsQuietRequest = false;
    int32_t MaxRetries = 3;
    std::shared_ptr<const ChangeContext> Context;
    std::string ReplyTypeName;
    std::function<void(const std::shared_ptr<void>& reply)> Succeed;
    FailureCallbackFn Fail;
    // The reply seen as the base every backend reply derives from; none when T is not one.
    std::function<const Quarn::ServerResponses::QuarnResponse*(const std::shared_ptr<void>& reply)> AsResponse;
    std::function<std::shared_ptr<RESTAPIRequestBase>(std::function<void(const std::shared_ptr<void>&)> onReply,
                                                      FailureCallbackFn onFailure)>
        MakeRecord;
};

class IRequestHandler {
public:
    virtual ~IRequestHandler() = default;
    // True when the request went to the backend client's queue; false when it was dropped
    // (then no callback of it will run).
    virtual bool ExecuteRequest(const RequestCall& call) = 0;
};

struct RequestHandlerWrapper {
    // The game stores itself here when it wakes; nothing else writes it.
    static inline IRequestHandler* GlobalRequestHandler = nullptr;
};

template <class T>
class Request : public std::enable_shared_from_this<Request<T>> {
public:
    static constexpr int32_t k_defaultMaxRetries = 3;
    using SuccessFn = std::function<void(const std::shared_ptr<T>&)>;

    std::string Url;
    std::optional<pitlune::Payload> Payload;
    SuccessFn SuccessCallback;
    FailureCallbackFn FailureCallback;
    bool IsQuietRequest = false;
    int32_t MaxRetries = k_defaultMaxRetries;
    std::shared_ptr<const pitlune::ChangeContext> ChangeContext;

    class Builder {
    public:
        explicit Builder(const GetEndpoint& url) { Reset(); m_product->Url = url.Url(); }
        explicit Builder(const PostEndpoint& url) {
            Reset();
            m_product->Url = url.Url();
            m_product->Payload = pitlune::Payload::object();
        }
        // A fresh product with every initial value; the path is lost too.
        Builder& Reset() { m_product = std::make_shared<Request<T>>(); return *this; }
        Builder& WithPayload(pitlune::Payload payload) { m_product->Payload = std::move(payload); return *this; }
        Builder& WithSuccessCallback(SuccessFn callback) { m_product->SuccessCallback = std::move(callback); return *this; }
        Builder& WithFailureCallback(FailureCallbackFn callback) { m_product->FailureCallback = std::move(callback); return *this; }
        Builder& WithQuietRequest(bool quiet) { m_product->IsQuietRequest = quiet; return *this; }
        Builder& WithMaxRetries(int32_t retries) { m_product->MaxRetries = retries; return *this; }
        Builder& WithChangeContext(std::shared_ptr<const pitlune::ChangeContext> context) {
            m_product->ChangeContext = std::move(context);
            return *this;
        }
        // The product itself: later calls on the builder change the request already returned.
        std::shared_ptr<Request<T>> Build() const { return m_product; }

    private:
        std::shared_ptr<Request<T>> m_product;
    };

    // True when the handler queued the request; false when it dropped it or there is no
    // handler, and then none of the request's callbacks will run.
    bool Execute() { return Execute(RequestHandlerWrapper::GlobalRequestHandler); }
    bool Execute(IRequestHandler* handler) {
        if (handler == nullptr) return false;
        return handler->ExecuteRequest(MakeCall());
    }

    RequestCall MakeCall() const {
        RequestCall call;
        call.Url = Url;
        call.Payload = Payload;
        call.IsQuietRequest = IsQuietRequest;
        call.MaxRetries = MaxRetries;
        call.Context = ChangeContext;
        call.ReplyTypeName = ReplyDecoder<T>::Name();
        call.Succeed = [success = SuccessCallback](const std::shared_ptr<void>& reply) {
            if (success) success(std::static_pointer_cast<T>(reply));
        };
        call.Fail = FailureCallback;
        call.AsResponse = [](const std::shared_ptr<void>& reply) -> const Quarn::ServerResponses::QuarnResponse* {
            if constexpr (std::is_base_of_v<Quarn::ServerResponses::QuarnResponse, T>) {
                return static_cast<const T*>(reply.get());
            } else {
                return nullptr;
            }
        };
        call.MakeRecord = [](std::function<void(const std::shared_ptr<void>&)> onReply, FailureCallbackFn onFailure) {
            auto typed = [onReply = std::move(onReply)](const std::shared_ptr<T>& reply) { onReply(reply); };
            return std::static_pointer_cast<RESTAPIRequestBase>(std::make_shared<RESTAPIRequestGeneric<T>>(
                std::string(), std::nullopt, HeaderMap{}, std::move(typed), std::move(onFailure), 0));
        };
        return call;
    }
};

}  // namespace pitlune

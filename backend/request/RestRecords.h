#pragma once
// The records the REST client queues: one per exchange on the wire, kept across its retries.
// RESTAPIRequest hands its reply over as a decoded dictionary; RESTAPIRequestGeneric<T> decodes
// the reply's bytes into the typed reply T.

#include "backend/request/HeaderMap.h"
#include "backend/request/Payload.h"
#include "backend/request/ReplyDecoder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

using FailureCallbackFn = std::function<void(int32_t status, const std::string& message)>;

class RESTAPIRequestBase;

// An outside store that can claim, hold back, substitute and release requests.
class IOfflineRequestCache {
public:
    virtual ~IOfflineRequestCache() = default;
    virtual bool IsOfflineRequest(const RESTAPIRequestBase& request) = 0;
    virtual bool ShouldQueue(const RESTAPIRequestBase& request) = 0;
    virtual std::shared_ptr<RESTAPIRequestBase> GetCurrentRequest(const std::shared_ptr<RESTAPIRequestBase>& request) = 0;
    virtual void RemoveFromCache(const RESTAPIRequestBase& request) = 0;
};

class RESTAPIRequestBase {
public:
    static constexpr const char* kAbandonedMessage = "Client abandoned the request";
    static constexpr int32_t kAbandonedStatus = 499;

    virtual ~RESTAPIRequestBase() = default;

    std::string Url;
    std::optional<std::string> Payload;   // JSON body text
    std::optional<pitlune::Payload> Metadata;  // form fields of a multipart upload
    std::optional<std::string> RawData;   // raw body bytes
    HeaderMap Headers;
    std::function<void(const std::string&)> UnparsedSuccessCallback;
    std::function<void(const std::string&)> RawDataSuccessCallback;
    FailureCallbackFn FailureCallback;
    int32_t AttemptNumber = 1;
    int32_t LastStatusCode = 0;
    bool WasAbandoned = false;
    int32_t MaxRetries = 0;
    std::shared_ptr<IOfflineRequestCache> OfflineRequestCache;

    void Init(std::string url, HeaderMap headers, int32_t maxRetries);
    // Fails the record once with 499 when asked, marks it abandoned and drops its callbacks.
    void AbandonRequest(bool shouldFailImmediately);

    virtual void ClearCallbacks() = 0;
    virtual void OnSuccessCallback(const std::string& raw) = 0;
    // For the development mock: decodes the text as the record's reply and delivers it; false
    // (and nothing delivered) when it does not decode. Untyped records deliver any object.
    virtual bool TryDeliverDecoded(const std::string& raw) = 0;
    // The simple name of the reply type, for messages.
    virtual std::string ReplyTypeName() const = 0;
};

class RESTAPIRequest final : public RESTAPIRequestBase {
public:
    using SuccessFn = std::function<void(const std::optional<pitlune::Payload>&)>;

    RESTAPIRequest(std::string url, std::optional<std::string> jsonBody, HeaderMap headers, SuccessFn success,
                   FailureCallbackFn failure, int32_t maxRetries);

    SuccessFn SuccessCallback;

    void ClearCallbacks() override;
    // Hands the decoded object on; text that is not a JSON object gives none.
    void OnSuccessCallback(const std::string& raw) override;
    bool TryDeliverDecoded(const std::string& raw) override;
    std::string ReplyTypeName() const override { return "Dictionary"; }
};

template <class T>
class RESTAPIRequestGeneric final : public RESTAPIRequestBase {
public:
    using SuccessFn = std::function<void(const std::shared_ptr<T>&)>;

    RESTAPIRequestGeneric(std::string url, std::optional<std::string> jsonBody, HeaderMap headers, SuccessFn success,
                          FailureCallbackFn failure, int32_t maxRetries)
        : ParsedSuccessCallback(std::move(success)) {
        Init(std::move(url), std::move(headers), maxRetries);
        Payload = std::move(jsonBody);
        FailureCallback = std::move(failure);
        InstallDecodingStep();
    }
    RESTAPIRequestGeneric(std::string url, std::optional<pitlune::Payload> metadata, std::optional<std::string> rawData,
                          HeaderMap headers, SuccessFn success, FailureCallbackFn failure, int32_t maxRetries)
        : ParsedSuccessCallback(std::move(success)) {
        Init(std::move(url), std::move(headers), maxRetries);
        Metadata = std::move(metadata);
        RawData = std::move(rawData);
        FailureCallback = std::move(failure);
        InstallDecodingStep();
    }

    SuccessFn ParsedSuccessCallback;

    void ClearCallbacks() override {
        ParsedSuccessCallback = nullptr;
        UnparsedSuccessCallback = nullptr;
        FailureCallback = nullptr;
    }
    void OnSuccessCallback(const std::string& raw) override {
        if (UnparsedSuccessCallback) UnparsedSuccessCallback(raw);
    }
    bool TryDeliverDecoded(const std::string& raw) override {
        std::shared_ptr<T> reply = DecodeOrNone(raw, false);
        if (!reply) return false;
        if (ParsedSuccessCallback) ParsedSuccessCallback(reply);
        return true;
    }
    std::string ReplyTypeName() const override { return ReplyDecoder<T>::Name(); }

private:
    static std::shared_ptr<T> DecodeOrNone(const std::string& bytes, bool logFailure);

    // A reply that does not decode reaches the success callback as none; the game's request
    // handler turns that into a failure with status -1.
    void InstallDecodingStep() {
        RawDataSuccessCallback = [this](const std::string& bytes) {
            if (!ParsedSuccessCallback) return;
            auto callback = ParsedSuccessCallback;
            callback(DecodeOrNone(bytes, true));
        };
    }
};

namespace records_detail {
void LogDecodeFailure(const std::exception& error);
}

template <class T>
std::shared_ptr<T> RESTAPIRequestGeneric<T>::DecodeOrNone(const std::string& bytes, bool logFailure) {
    try {
        return ReplyDecoder<T>::Decode(bytes);
    } catch (const std::exception& error) {
        if (logFailure) records_detail::LogDecodeFailure(error);
        return nullptr;
    }
}

}  // namespace pitlune

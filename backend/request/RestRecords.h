#pragma once
// The records the REST client queues: one per exchange on the wire, kept across its retries.
// RESTAPIRequest hands its reply over as a decoded dictionary; RESTAPIRequestGeneric<T> decodes
// the reply's bytes into the typed reply T.

#include "backend/request/HeaderMap.h"
#include "backend/request/Payload.h"
#include "backend/request/ReplyDecoder.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

    // A reply read ahead of the decoding step, on the REST client's receiving thread as the
    // bytes arrive: the reply, or what its reading threw.
    struct DecodedAhead {
        std::shared_ptr<void> reply;
        std::exception_ptr failure;
    };
    // How the reply type is read from a reply's bytes, callable on any thread; empty for a record
    // that takes its reply as text.
    virtual std::function<std::shared_ptr<void>(std::string_view)> AheadDecoder() const { return {}; }
    // Set by the REST client for the decoding step it runs next, when it read those very bytes
    // ahead; the step takes it (and decodes itself when it is empty).
    std::shared_ptr<DecodedAhead> AheadDecoded;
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
    std::function<std::shared_ptr<void>(std::string_view)> AheadDecoder() const override {
        return [](std::string_view bytes) -> std::shared_ptr<void> { return ReplyDecoder<T>::Decode(bytes); };
    }

private:
    static std::shared_ptr<T> DecodeOrNone(const std::string& bytes, bool logFailure);
    // The reply read ahead, its failure logged here as the step's own decoding logs it.
    static std::shared_ptr<T> TakeAhead(const DecodedAhead& ahead);

    // A reply that does not decode reaches the success callback as none; the game's request
    // handler turns that into a failure with status -1.
    void InstallDecodingStep() {
        RawDataSuccessCallback = [this](const std::string& bytes) {
            const std::shared_ptr<DecodedAhead> ahead = std::exchange(AheadDecoded, nullptr);
            if (!ParsedSuccessCallback) return;
            auto callback = ParsedSuccessCallback;
            callback(ahead ? TakeAhead(*ahead) : DecodeOrNone(bytes, true));
        };
    }
};

namespace records_detail {
void LogDecodeFailure(const std::exception& error);
}

template <class T>
std::shared_ptr<T> RESTAPIRequestGeneric<T>::TakeAhead(const DecodedAhead& ahead) {
    if (!ahead.failure) return std::static_pointer_cast<T>(ahead.reply);
    try {
        std::rethrow_exception(ahead.failure);
    } catch (const std::exception& error) {
        records_detail::LogDecodeFailure(error);
        return nullptr;
    }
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

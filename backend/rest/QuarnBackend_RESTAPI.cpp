/*
 * Queues the client's requests and answers questions about its state; sending is left to the
 * routine that Init starts, which works through m_requests. The three Execute methods differ in
 * how they prepare headers, body and failure callback, but each ends by handing a record to the
 * back of that queue. They wrap the caller's failure callback so that an error is logged first and
 * nothing runs once the client is gone. The abandon methods act on the same queue and on
 * m_activeRequest, and keep the token sequence's markers in step with what they remove. No lock
 * guards this state, so calls must not overlap from different threads.
 */
#include "backend/rest/QuarnBackend_RESTAPI.h"

#include "base/AsciiCase.h"

#include "backend/rest/PrefsKeyValueStore.h"
#include "backend/rest/RestInternal.h"
#include "foundation/QZStaticCoroutine.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>

namespace pitlune {

namespace rest_detail {

// Gives the digest as uppercase hex pairs joined by dashes: the bytes 0x0A 0xFF become "0A-FF",
// and a full SHA-1 digest of 20 bytes gives 59 characters. Code that compares hashes must keep the
// case and the dashes.
std::string Sha1Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr);
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        if (i > 0) text += '-';
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 15];
    }
    return text;
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) { return base::EndsWithIgnoreAsciiCase(text, suffix); }

}  // namespace rest_detail

using namespace rest_detail;

QuarnBackend_RESTAPI::QuarnBackend_RESTAPI(HostType hostType, std::string host,
                                           std::vector<std::shared_ptr<IOfflineRequestCache>> caches,
                                           RestClientSettings settings, std::shared_ptr<IResponseRecorder> recorder)
    : m_settings(std::move(settings)),
      m_hostType(hostType),
      m_hostPath(std::move(host)),
      m_offlineRequestCaches(std::move(caches)),
      m_responseRecorder(std::move(recorder)) {
    // The defaults must be in place before AdoptStoredToken, which reads the token through the
    // settings' store.
    if (!m_settings.transport) m_settings.transport = std::make_shared<platform::HttpTransport>();
    if (!m_settings.openStore) {
        m_settings.openStore = PrefsStoreOpener();
    }
    // A stored token lets the client start in Access, past the login steps. IsLoggedIn still
    // answers false until a session nonce has arrived as well.
    if (AdoptStoredToken()) {
        m_state = RESTAPIConnectionState::Access;
        m_newPlayer = false;
        m_previousUserId = UserId();
    }
    m_sessionStart = base::DateTime::UtcNow();
}

QuarnBackend_RESTAPI::~QuarnBackend_RESTAPI() {
    *m_alive = false;
    // The coroutine host may already be gone at shutdown, so it is only asked for if it exists,
    // not created just to stop the routine.
    if (!m_routine.IsEmpty() && QZStaticCoroutine::Existing() != nullptr) QZStaticCoroutine::Stop(m_routine);
    if (m_activeExchange) m_settings.transport->Cancel(m_activeExchange);
}

// The owner is set before the routine starts, so the routine's first step already finds it.
// Records queued before this call wait in m_requests.
void QuarnBackend_RESTAPI::Init(QuarnBackend* owner) {
    m_owner = owner;
    m_timeConnected = 5.0f;
    m_routine = QZStaticCoroutine::Start(SendRoutine());
}

// An empty string is kept as a header value; only nullopt removes the header.
void QuarnBackend_RESTAPI::SetDefaultHeader(const std::string& header, const std::optional<std::string>& value) {
    if (value) {
        m_defaultHeaders.Set(header, *value);
    } else {
        m_defaultHeaders.Remove(header);
    }
}

// Changes the label only. m_hostPath, and so the address of later requests, stays as it was until
// SetHost is called.
void QuarnBackend_RESTAPI::SetHostType(HostType type) {
    m_hostType = type;
    LogInfo(std::string("SetHostType ") + QuarnBackendTypes::HostTypeName(type));
}

void QuarnBackend_RESTAPI::ExecuteTyped(const std::string& name, const std::optional<std::string>& hash,
                                        const std::optional<Payload>& data, std::shared_ptr<RESTAPIRequestBase> record,
                                        int32_t maxRetries) {
    HeaderMap headers;
    if (data) headers.Set("Content-Type", "application/json");
    // A missing hash and an empty one are both sent as the same fixed text, so the header is
    // present on every typed request.
    headers.Set("Quarn-Hash-Version", hash && !hash->empty() ? *hash : std::string("saved-hash-empty"));
    record->Init(m_hostPath + name, std::move(headers), maxRetries);
    record->Payload = data ? std::optional<std::string>(EncodePayload(*data)) : std::nullopt;
    // A typed request's error answer reaches analytics as the plain ones do ("Server.Error").
    std::weak_ptr<bool> alive = m_alive;
    // The payload must be set before this point, because the lambda copies it for the error log.
    // The record's own callback is moved into the wrapper and runs after the logging. The address
    // is captured too, so a later SetHost does not change what is reported.
    record->FailureCallback = [this, alive, url = m_hostPath + name, body = record->Payload,
                               failure = std::move(record->FailureCallback)](int32_t status, const std::string& message) {
        if (alive.expired()) return;
        if (m_settings.logServerError) m_settings.logServerError(url, Mask(body.value_or("")), status, Mask(message));
        if (failure) failure(status, message);
    };
    m_requests.push_back(std::move(record));
}

void QuarnBackend_RESTAPI::Execute(const std::string& name, const std::optional<Payload>& data,
                                   DictionarySuccess success, FailureCallbackFn failure, int32_t maxRetries) {
    HeaderMap headers;
    if (data) headers.Set("Content-Type", "application/json");
    const std::string url = m_hostPath + name;
    std::optional<std::string> body = data ? std::optional<std::string>(EncodePayload(*data)) : std::nullopt;
    std::weak_ptr<bool> alive = m_alive;
    auto onFailure = [this, alive, url, body, failure](int32_t status, const std::string& message) {
        if (alive.expired()) return;
        LogHubError(kSection, "Received status code: " + std::to_string(status) + " - " + message);
        if (m_settings.logServerError) m_settings.logServerError(url, Mask(body.value_or("")), status, Mask(message));
        if (failure) failure(status, message);
    };
    auto record = std::make_shared<RESTAPIRequest>(url, body, std::move(headers), std::move(success), std::move(onFailure),
                                                   maxRetries);
    // Caches are asked in order and the first to claim the record wins; later ones are not
    // consulted. A claimed record is queued only if its cache says so, otherwise this method lets
    // go of it and calls neither callback.
    for (const auto& cache : m_offlineRequestCaches) {
        bool claimed = false;
        bool queue = true;
        try {
            claimed = cache->IsOfflineRequest(*record);
            if (claimed) queue = cache->ShouldQueue(*record);
        } catch (const std::exception& error) {
            LogHubError(kSection, std::string("Offline request cache failed: ") + error.what());
            // ShouldQueue may throw after the claim was made, so the claim is taken back. The next
            // cache is then asked, and if none claims the record it is queued as an ordinary
            // request.
            claimed = false;
            queue = true;
        }
        if (claimed) {
            record->OfflineRequestCache = cache;
            if (queue) m_requests.push_back(record);
            return;
        }
    }
    m_requests.push_back(std::move(record));
}

void QuarnBackend_RESTAPI::ExecuteUpload(const std::string& name, std::optional<Payload> metadata,
                                         std::optional<std::string> rawData, std::shared_ptr<RESTAPIRequestBase> record,
                                         int32_t maxRetries) {
    HeaderMap headers;
    if (metadata) {
        headers.Set("Content-Type", "multipart/form-data");
        if (rawData) {
            // The hash is taken before rawData is moved into the record, and replaces any "hash"
            // entry the caller put in the metadata. Without raw data the upload is still queued,
            // just without a hash.
            const std::string hash = Sha1Hex(*rawData);
            (*metadata)["hash"] = hash;
            LogDebug(hash);
        } else {
            LogErrorDebug("Raw data is null for " + name);
        }
    } else {
        headers.Set("Content-Type", "application/octet-stream");
    }
    record->Init(m_hostPath + name, std::move(headers), maxRetries);
    record->Metadata = std::move(metadata);
    record->RawData = std::move(rawData);
    std::weak_ptr<bool> alive = m_alive;
    record->FailureCallback = [this, alive, url = m_hostPath + name, failure = std::move(record->FailureCallback)](
                                  int32_t status, const std::string& message) {
        if (alive.expired()) return;
        LogHubError(kSection, "Received status code: " + std::to_string(status) + " - " + message);
        // The body is passed as an empty string, so uploaded bytes stay out of the error log.
        if (m_settings.logServerError) m_settings.logServerError(url, std::string(), status, Mask(message));
        if (failure) failure(status, message);
    };
    m_requests.push_back(std::move(record));
}

// Dropping the nonce makes IsLoggedIn false at once. The active record is told to abandon but
// stays in m_activeRequest.
void QuarnBackend_RESTAPI::AbandonAllRequests(bool shouldFailImmediately) {
    m_nextSessionNonce.reset();
    if (m_activeRequest) m_activeRequest->AbandonRequest(shouldFailImmediately);
    while (!m_requests.empty()) {
        std::shared_ptr<RESTAPIRequestBase> record = m_requests.front();
        // Each record leaves the queue before it is abandoned, so code run by AbandonRequest sees
        // a queue without it. The loop tests the queue afresh, so a record added meanwhile is
        // abandoned too.
        m_requests.pop_front();
        record->AbandonRequest(shouldFailImmediately);
    }
    // A marker survives only when it points at the active record, which has not been taken away
    // here; a marker for a queued record would otherwise refer to one that is gone.
    if (m_pendingStep != m_activeRequest) m_pendingStep.reset();
    if (m_pendingRefresh != m_activeRequest) m_pendingRefresh.reset();
    m_waitingForRefresh.clear();
}

// Matches on the end of the address, ignoring case, so a caller can pass the path without the
// host. The active request is tried first, then the queue from front to back, and at most one
// record is abandoned.
bool QuarnBackend_RESTAPI::AbandonFirstRequestWithURL(const std::string& requestUrl, bool shouldFailImmediately) {
    if (m_activeRequest && EndsWithIgnoreCase(m_activeRequest->Url, requestUrl)) {
        m_activeRequest->AbandonRequest(shouldFailImmediately);
        return true;
    }
    for (auto at = m_requests.begin(); at != m_requests.end(); ++at) {
        if (EndsWithIgnoreCase((*at)->Url, requestUrl)) {
            // This copy keeps the record alive after erase, which invalidates the iterator and may
            // drop the queue's last reference.
            std::shared_ptr<RESTAPIRequestBase> record = *at;
            m_requests.erase(at);
            if (record == m_pendingStep) m_pendingStep.reset();
            if (record == m_pendingRefresh) m_pendingRefresh.reset();
            record->AbandonRequest(shouldFailImmediately);
            return true;
        }
    }
    return false;
}

bool QuarnBackend_RESTAPI::IsRequestActiveOrQueued(const std::string& requestUrl) const {
    if (m_activeRequest && EndsWithIgnoreCase(m_activeRequest->Url, requestUrl)) return true;
    return std::any_of(m_requests.begin(), m_requests.end(),
                       [&](const auto& record) { return EndsWithIgnoreCase(record->Url, requestUrl); });
}

// Averages over the client's whole life: 30 requests in 60 seconds give 0.5. The guard covers a
// call in the first instant and a system clock that was set back.
double QuarnBackend_RESTAPI::RPS() const {
    const double seconds = (base::DateTime::UtcNow() - m_sessionStart).TotalSeconds();
    return seconds > 0.0 ? m_numRequests / seconds : 0.0;
}

bool QuarnBackend_RESTAPI::IsLoggedIn() const {
    return m_state == RESTAPIConnectionState::Access && m_nextSessionNonce && !m_nextSessionNonce->empty();
}

}  // namespace pitlune

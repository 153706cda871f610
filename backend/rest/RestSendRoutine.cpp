// The send routine of the REST client and its status table.

#include "backend/rest/QuarnBackend_RESTAPI.h"
#include "backend/rest/RestInternal.h"
#include "backend/rest/RestText.h"

#include "base/Guid.h"
#include "engine/Engine.h"
#include "foundation/EventRouter.h"

#include <algorithm>
#include <any>
#include <cstdio>

namespace pitlune {

using namespace rest_detail;

// What one attempt brought back, filled by ReadOutcome, or by TakeReply when the send never
// started, and then read by HandleStatus. Status 0 means no usable HTTP status and leads to a
// retry as unreachable. A set errorText takes the place of the body in the message given to most
// failure callbacks.
struct QuarnBackend_RESTAPI::Outcome {
    int32_t status = 0;
    std::string text;
    // The reply's bytes: a binary reply's own (`text` stays empty), or those of `text` when
    // bytesAreText (every other reply: one buffer, not two copies of the body).
    std::optional<std::string> bytes;
    bool bytesAreText = false;
    // Gives the address of a member, so the pointer holds only while this outcome lives unchanged.
    // It is null when neither kind of body was stored, as after a timeout or a failed exchange,
    // and then a success goes to OnSuccessCallback instead of the raw-data one.
    const std::string* Bytes() const { return bytesAreText ? &text : bytes ? &*bytes : nullptr; }
    std::optional<std::string> errorText;
    bool timedOut = false;
    // Set when the reply cannot be taken in at all: the record fails with this text, whatever its status.
    std::optional<std::string> refused;
    // The reply read from `bytes` ahead, for the record's decoding step.
    std::shared_ptr<RESTAPIRequestBase::DecodedAhead> ahead;
};

// A typed request's reply body as the transport receives it, on its receiving thread when it
// has one. A whole successful reply is read there at once as the record's reply type, so the
// main thread's decoding step only takes the result (the sync's reply runs to a megabyte).
struct QuarnBackend_RESTAPI::ReplyReader final : platform::HttpBodySink {
    // The limit is the same maxReplyBytes that the request spec carries, so a body collected here
    // is bounded like one the transport keeps itself.
    ReplyReader(std::function<std::shared_ptr<void>(std::string_view)> reader, std::size_t limit)
        : read(std::move(reader)), bound(limit) {}
    void OnBody(std::string_view bytes) override {
        // Compares the new piece with the room left rather than adding sizes, and the min keeps
        // the unsigned subtraction from wrapping. With a bound of 100 and 90 bytes held, a piece
        // of 10 still fits and one of 11 throws.
        if (bytes.size() > bound - std::min(bound, body.size())) {
            // Swapping with an empty string releases the buffer at once; clear() would keep its
            // capacity allocated.
            std::string().swap(body);
            throw platform::HttpBodyTooLong(bound);
        }
        body.append(bytes);
    }
    void OnEnd(int curlCode, long status) override {
        // Error replies and broken transfers are not decoded ahead: `decoded` stays null for them,
        // while the collected body remains for ReadOutcome to take as text.
        if (curlCode != 0 || status < 200 || status > 299) return;
        auto ahead = std::make_shared<RESTAPIRequestBase::DecodedAhead>();
        try {
            ahead->reply = read(body);
        } catch (...) {
            // A decoding error is kept as data instead of leaving this method, since this may be
            // the transport's receiving thread, where no handler of the record could deal with it.
            ahead->failure = std::current_exception();
        }
        decoded = std::move(ahead);
    }

    std::function<std::shared_ptr<void>(std::string_view)> read;
    std::size_t bound;
    std::string body;
    // Written before the exchange is done; read only after that.
    std::shared_ptr<RESTAPIRequestBase::DecodedAhead> decoded;
};

namespace {

std::string Tag(const std::string& url) { return "[RESTAPI][" + url + "]: "; }

// The header map as JSON for a log line. A name or value that is not UTF-8 text (a reply's
// headers are the server's bytes) cannot be written as JSON: such a map is written with every
// byte outside ASCII escaped, and `valid` says so.
std::string HeadersJson(const std::vector<std::pair<std::string, std::string>>& entries, bool& valid) {
    // Entries are keyed by name, so when a header name occurs twice the line shows its last value.
    Payload json = Payload::object();
    for (const auto& [name, value] : entries) json[name] = value;
    valid = true;
    try {
        return json.dump();
    } catch (const Payload::type_error&) {
        valid = false;
        // This overload cannot fail on bad bytes: sequences that are not UTF-8 become U+FFFD, and
        // the ASCII flag writes that as an escape too.
        return json.dump(-1, ' ', true, Payload::error_handler_t::replace);
    }
}

// The reason phrase: what follows the status code on the status line.
std::string ReasonPhrase(const std::string& statusLine) {
    // "HTTP/1.1 404 Not Found" gives "Not Found". A line without a phrase, such as "HTTP/2 404",
    // has no second space and gives an empty string.
    const size_t first = statusLine.find(' ');
    if (first == std::string::npos) return {};
    const size_t second = statusLine.find(' ', first + 1);
    return second == std::string::npos ? std::string() : statusLine.substr(second + 1);
}

// Writes one form part for each metadata entry, then the file part if there is one, then the
// closing boundary. The boundary is new on each call, so the caller must send the contentType
// returned with this very body.
std::string BuildMultipart(const Payload& metadata, const std::optional<std::string>& file, std::string& contentType) {
    const std::string boundary = "pitlune-" + base::Guid::NewGuid().ToString('N');
    std::string body;
    for (const auto& [key, value] : metadata.items()) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + key + "\"\r\n\r\n";
        // Strings go in raw, without JSON quotes; other values go in as their JSON text, so the
        // number 5 becomes 5 and a nested object its compact JSON.
        body += value.is_string() ? value.get<std::string>() : value.dump();
        body += "\r\n";
    }
    if (file) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"file\"\r\n"
                "Content-Type: application/octet-stream\r\n\r\n";
        body += *file;
        body += "\r\n";
    }
    // The two trailing dashes mark the end of the form; without them a multipart parser would go
    // on waiting for another part.
    body += "--" + boundary + "--\r\n";
    contentType = "multipart/form-data; boundary=" + boundary;
    return body;
}

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The unsigned type matters: a plain char of 0x80 or more may be negative, and its shift would
    // index before the digits. 0xAF gives "AF".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace

// The highest AttemptNumber that may still be sent. With MaxRetries 3 the limit is 4, and a record
// that has reached 5 is ended unsent. The restriction switch puts one override in place of every
// record's own count, without adding 1 to it.
int32_t QuarnBackend_RESTAPI::AttemptLimit(const RESTAPIRequestBase& record) const {
    return m_restrictMaxRequestRequeue ? m_overrideRetryAttempts : record.MaxRetries + 1;
}

void QuarnBackend_RESTAPI::AdvanceBackoff() {
    // Stops at the last entry, so a long run of failures keeps the last pause and the index stays
    // valid. With four entries it goes 0, 1, 2, 3 and stays at 3.
    m_backOffStrategyIndex = std::min<int32_t>(m_backOffStrategyIndex + 1, static_cast<int32_t>(m_backoffStrategy.size()) - 1);
}

// An endless coroutine that sends one record at a time: it waits for a steady connection, queues a
// login step if needed, takes the front record, sends it, polls the exchange frame by frame, has
// the reply handled and then pauses for the back-off. Each early `continue` must either wait a
// frame or have ended the record it took, otherwise the loop would spin or leave m_activeRequest
// set.
kiln::Task QuarnBackend_RESTAPI::SendRoutine() {
    platform::HttpTransport& transport = *m_settings.transport;
    while (true) {
        m_connected = m_settings.internetConnectionType() != ConnectionType::None;
        if (!m_connected) {
            // Raised on the change alone, not in each offline frame, because the flag is cleared
            // right after.
            if (m_previouslyConnected) Guarded("connection", [&] { m_events.ConnectionStateChanged.Invoke(false); });
            m_previouslyConnected = false;
            // Starting again from zero makes a connection that flickers wait out the full five
            // seconds each time it returns.
            m_timeConnected = 0.0f;
            co_await kiln::WaitForEndOfFrame();
            continue;
        }
        m_timeConnected += kiln::UnscaledFrameSeconds();
        // Nothing is sent and no reconnection is announced until the connection has held for five
        // seconds of unscaled frame time.
        if (m_timeConnected < 5.0f) {
            co_await kiln::WaitForEndOfFrame();
            continue;
        }
        if (!m_previouslyConnected) {
            Guarded("connection", [&] { m_events.ConnectionStateChanged.Invoke(true); });
            m_previouslyConnected = true;
        }

        // Most frames have a step queued or under way already: only the check is paid then.
        if (!m_pendingStep) QueueLoginStepIfNeeded();

        // The gate is asked only when a record waits; one that throws counts as closed.
        if (m_activeRequest || m_requests.empty() || !SendGateOpen()) {
            co_await kiln::WaitForEndOfFrame();
            continue;
        }

        // From here the record is out of the queue and is held by this routine and
        // m_activeRequest; a later attempt needs Retry to put it back.
        std::shared_ptr<RESTAPIRequestBase> record = m_requests.front();
        m_requests.pop_front();
        // The cache may hand over another record to send in place of the queued one. A null answer
        // keeps the queued one, and all that follows, including the attempt count, works on the
        // record chosen here.
        if (record->OfflineRequestCache) {
            std::shared_ptr<RESTAPIRequestBase> current;
            std::string error;
            if (!Stage(error, [&] { current = record->OfflineRequestCache->GetCurrentRequest(record); })) {
                EndBroken(record, "The offline cache could not give the request: " + error);
                continue;
            }
            if (current) record = current;
        }
        m_activeRequest = record;
        // Remembered because Retry raises AttemptNumber: an unchanged number after the reply tells
        // that the record was not requeued.
        const int32_t attempt = record->AttemptNumber;

        // Covers the statuses that requeue without looking at the limit (0, 408, 429, 504 and an
        // expired token). The failure callback gets the status of the last attempt made.
        if (record->AttemptNumber > AttemptLimit(*record)) {
            EndUnsent(record, record->LastStatusCode, "Max Retries Attempted. All Failed.");
            continue;
        }

        std::optional<std::string> body;
        platform::HttpRequestSpec spec;
        std::string prepareError;
        // Building the body serialises JSON and writes headers, which can throw. Staged, such a
        // throw ends this record alone instead of ending the coroutine and with it all sending.
        if (!Stage(prepareError, [&] {
                BuildBodyAndHeaders(*record, body);
                spec.method = body ? "POST" : "GET";
                spec.url = record->Url;
                spec.headers = record->Headers.Entries();
                spec.body = body;
                spec.maxBodyBytes = m_settings.maxReplyBytes;
            })) {
            EndBroken(record, "The request could not be prepared: " + prepareError);
            continue;
        }
        const bool hadBody = body.has_value();
        Outcome outcome;
        std::string startError;
        m_activeReply.reset();
        // A record with an ahead decoder gets its body through the sink, and ReadOutcome must then
        // take it from the reader. Without one m_activeReply stays null and the body is read from
        // the exchange.
        if (auto reader = record->AheadDecoder()) {
            m_activeReply = std::make_shared<ReplyReader>(std::move(reader), m_settings.maxReplyBytes);
            spec.bodySink = m_activeReply;
        }
        try {
            // If Start throws, m_activeExchange is still null from the end of the previous send.
            // The polling loop is then skipped, and TakeReply turns startError into an outcome
            // with status 0, which is retried.
            m_activeExchange = transport.Start(spec);
        } catch (const std::exception& error) {
            startError = error.what();
        }
        // The time limit counts the frames that passed since the send, not the frame it was sent
        // in: a send in the first frame after a long pause (the app back from the background, a
        // jump of the virtual clock) would otherwise be timed out at the next frame, its reply
        // lost although the server handled it, and the retry would be handled a second time.
        bool timedOut = false;
        float waited = 0.0f;
        while (m_activeExchange) {
            // Step comes before the done check, and that before the time check, so a reply
            // completed by this step is taken even when the limit has just passed.
            transport.Step();
            if (m_activeExchange->IsDone()) break;
            if (waited > m_settings.timeoutSeconds) {
                timedOut = true;
                transport.Cancel(m_activeExchange);
                break;
            }
            co_await kiln::WaitForNextFrame();
            waited += kiln::UnscaledFrameSeconds();
        }
        // Everything from here to the status handling reads the server's bytes: whatever throws
        // fails this record alone, and the routine goes on with the next.
        bool requeued = false;
        std::string replyError;
        // TakeReply's result says whether the record is back in the queue, which decides below
        // whether its pending marks may be cleared.
        const bool handled = Stage(replyError, [&] {
            requeued = TakeReply(record, outcome, timedOut, hadBody, startError, spec.method);
        });
        if (!handled) {
            requeued = false;
            const std::string message = "The reply could not be handled: " + replyError;
            LogHubError(kSection, Tag(record->Url) + message);
            Fail(*record, record->LastStatusCode, message);
        }

        // Leaves the offline cache only once this attempt has settled the request, whether it
        // succeeded or failed; a record waiting for another attempt stays cached.
        if (record->OfflineRequestCache && record->AttemptNumber == attempt) {
            Guarded("offline cache", [&] { record->OfflineRequestCache->RemoveFromCache(*record); });
        }
        // A requeued login step or refresh stays marked as pending, so the loop does not queue a
        // second one beside it. Once it has ended, clearing the mark lets the next step be queued.
        if (!requeued) {
            if (record == m_pendingStep) m_pendingStep.reset();
            if (record == m_pendingRefresh) m_pendingRefresh.reset();
        }
        m_activeRequest.reset();
        ++m_numRequests;
        // Status 0 counts as failed, and so do codes from 400 up. Each attempt is counted, so one
        // request retried twice adds three to m_numRequests.
        if (record->LastStatusCode >= 1 && record->LastStatusCode <= 399) {
            ++m_numSuccessfulRequests;
        } else {
            ++m_numFailedRequests;
        }
        m_activeExchange.reset();
        m_activeReply.reset();

        // The pause follows every send, a successful one too, which uses entry 0 of the strategy.
        // It is read after the status handling because that sets the index.
        const float sleep = m_backoffStrategy[static_cast<size_t>(m_backOffStrategyIndex)];
        for (float slept = 0.0f; slept < sleep;) {
            co_await kiln::WaitForNextFrame();
            slept += kiln::UnscaledFrameSeconds();
        }
    }
}

// Without an owner nothing can hold requests back. A closed gate loses nothing: the record stays
// queued and the gate is asked again next frame.
bool QuarnBackend_RESTAPI::SendGateOpen() {
    if (m_owner == nullptr) return true;
    try {
        return m_owner->CanSendRequests();
    } catch (const std::exception& error) {
        LogCallbackFailure("send gate", error.what());
    } catch (...) {
        LogCallbackFailure("send gate", "an unknown error");
    }
    return false;
}

void QuarnBackend_RESTAPI::LogCallbackFailure(const char* what, const char* error) {
    LogHubError(kSection, std::string("A ") + what + " callback failed: " + error);
}

// Ends a record taken from the queue but not sent. The request counters, RequestFinished and the
// back-off pause are passed by, as no exchange took place. The pending marks are cleared here too,
// or no new login step or refresh could be queued.
void QuarnBackend_RESTAPI::EndUnsent(const std::shared_ptr<RESTAPIRequestBase>& record, int32_t status,
                                     const std::string& message) {
    Fail(*record, status, message);
    if (record == m_pendingStep) m_pendingStep.reset();
    if (record == m_pendingRefresh) m_pendingRefresh.reset();
    m_activeRequest.reset();
}

// For a record whose preparation threw: the message goes to the log as well as to the failure
// callback, with ERROR_UNKNOWN in place of an HTTP status.
void QuarnBackend_RESTAPI::EndBroken(const std::shared_ptr<RESTAPIRequestBase>& record, const std::string& message) {
    LogHubError(kSection, Tag(record->Url) + message);
    EndUnsent(record, ERROR_UNKNOWN, message);
}

// Reads the outcome, keeps its session nonce, sets LastStatusCode, raises RequestFinished and then
// acts on the status. The order matters: the event and HandleStatus both read LastStatusCode.
// Returns true when the record was requeued.
bool QuarnBackend_RESTAPI::TakeReply(const std::shared_ptr<RESTAPIRequestBase>& record, Outcome& outcome, bool timedOut,
                                     bool hadBody, const std::string& startError, const std::string& method) {
    if (m_activeExchange || timedOut) {
        ReadOutcome(*record, m_activeExchange.get(), timedOut, hadBody, outcome);
    } else {
        outcome.text = "Caught exception making request: " + startError;
    }

    if (!outcome.text.empty()) {
        // The nonce found here is what BuildBodyAndHeaders puts into the next request that has
        // none of its own. Binary and refused replies leave the text empty, so they neither
        // replace the nonce nor log its absence; the factory and register URLs are exempt from
        // that log line.
        if (auto nonce = rest::FindSessionNonce(outcome.text)) {
            m_nextSessionNonce = std::move(nonce);
        } else if (hadBody && !EndsWithIgnoreCase(record->Url, kFactoryPath) &&
                   !EndsWithIgnoreCase(record->Url, kRegisterPath)) {
            LogHubError("QuarnBackend", "Expected a nonce in response after making a POST. URL was " + record->Url +
                                            ". Request timed out? " + (outcome.timedOut ? "True" : "False") +
                                            ".  Status Code: " + std::to_string(outcome.status) + ".");
        }
    }

    // An abandoned record carries the client's own code even if the server answered 200, so
    // HandleStatus does not treat it as a success.
    record->LastStatusCode = record->WasAbandoned ? ERROR_CLIENT_ABANDONED_REQUEST : outcome.status;
    if (m_events.RequestFinished.HasHandlers()) {
        Guarded("request finished", [&] {
            m_events.RequestFinished.Invoke(method, record->Url, record->LastStatusCode);
        });
    }
    // Ends here whatever the status: in HandleStatus a refused reply with 503, for instance, would
    // be sent again.
    if (outcome.refused) {
        Fail(*record, record->LastStatusCode, *outcome.refused);
        return false;
    }
    return HandleStatus(record, outcome);
}

// Leaves `body` unset when there is neither payload nor raw data, and the caller then sends a GET.
// The headers are written into the record itself, so they are still there on its next attempt.
void QuarnBackend_RESTAPI::BuildBodyAndHeaders(RESTAPIRequestBase& record, std::optional<std::string>& body) {
    const bool hasPayload = record.Payload && !record.Payload->empty();
    if (hasPayload || record.RawData) {
        const std::string contentType = record.Headers.Find("Content-Type") ? *record.Headers.Find("Content-Type") : "";
        if (contentType == "application/json") {
            body = record.Payload.value_or("");
            LogDebugBuilt([&] { return Tag(record.Url) + "Posting " + *body + "..."; });
        } else if (contentType == "application/octet-stream") {
            body = record.RawData.value_or("");
        } else if (contentType.starts_with("multipart/form-data")) {
            std::string formType;
            body = BuildMultipart(record.Metadata.value_or(Payload::object()), record.RawData, formType);
            // Replaces the plain type by the one naming the boundary. A retry still matches the
            // prefix test above and gets a new boundary along with its new body.
            record.Headers.Set("Content-Type", formType);
            LogDebugBuilt([&] { return "RawData " + Hex(record.RawData.value_or("")); });
            LogDebugBuilt([&] { return "RawData length: " + std::to_string(record.RawData.value_or("").size()); });
        }
    } else {
        LogDebugBuilt([&] { return Tag(record.Url) + "Getting..."; });
    }

    // In the Factory state there is no bearer token to send yet; in the other states the current
    // m_token is set at each attempt, so a retry after a refresh carries the new one.
    if (m_state != RESTAPIConnectionState::Factory) record.Headers.Set("Authorization", "Bearer " + m_token);
    record.Headers.Set("Accept-Encoding", "gzip");
    char os[48];
    // An osVersion of 13.0 is sent as "android 13.00".
    std::snprintf(os, sizeof os, "android %.2f", static_cast<double>(m_settings.osVersion));
    record.Headers.Set("Quarn-OS", os);
    // A record keeps its nonce across attempts unless Retry removed it, so a resend after a
    // timeout carries the same nonce as the first try. Otherwise the session nonce from the last
    // reply is used, or a new GUID when there is none.
    if (!record.Headers.Contains("Quarn-Nonce")) {
        record.Headers.Set("Quarn-Nonce", m_nextSessionNonce && !m_nextSessionNonce->empty()
                                              ? *m_nextSessionNonce
                                              : base::Guid::NewGuid().ToString());
    }
    for (const auto& [name, value] : m_defaultHeaders.Entries()) record.Headers.Set(name, value);
    LogDebugBuilt([&] {
        bool valid = true;  // the game's own headers: a bad byte is only escaped in the line
        return Tag(record.Url) + "Sending request headers " + HeadersJson(record.Headers.Entries(), valid);
    });
}

// Turns the finished exchange into an Outcome by testing the worst cases first: timeout,
// unreadable headers, a body past the bound, a failed transfer. Each of these returns before the
// body is touched, so what follows works on a complete reply.
void QuarnBackend_RESTAPI::ReadOutcome(RESTAPIRequestBase& record, const platform::HttpExchange* exchange, bool timedOut,
                                       bool hadBody, Outcome& outcome) {
    const std::string& url = record.Url;
    // Must stay ahead of any use of `exchange`, which the other branches dereference. The text set
    // here is not empty, so a timed-out POST also reaches the missing-nonce line in TakeReply.
    if (timedOut) {
        outcome.timedOut = true;
        outcome.status = 0;
        outcome.text = "Aborted request - client site timeout";
        LogErrorDebug("Request for URL " + url + " has timed out with no raw error from Kiln WWW object.");
        return;
    }
    // The headers' JSON is written only for a line that someone reads; whether the JSON writer
    // could write them is the same test on the bytes.
    const bool linesRead = DebugLinesRead();
    const bool headersValid = rest::HeadersAreText(exchange->ResponseHeaders());
    std::string headers;
    if (linesRead || !headersValid) {
        bool written = true;
        headers = HeadersJson(exchange->ResponseHeaders(), written);
    }
    if (linesRead) LogDebug(Tag(url) + "Received response headers " + headers);
    if (!headersValid) {
        // Nothing of such a reply is trusted: the record fails with the reply's status.
        LogHubError(kSection, Tag(url) + "Reply headers that are not UTF-8 text: " + headers);
        // The status is still worth reading, since the failure callback and RequestFinished
        // receive it; without a status line it stays 0.
        if (exchange->HasResponseHeaders() && !exchange->StatusLine().empty()) {
            outcome.status = rest::ParseStatusCode(exchange->StatusLine(), url, nullptr);
        }
        outcome.refused = "Reply headers that are not UTF-8 text";
        return;
    }
    if (exchange->BodyTooLong()) {
        // A reply past the client's bound: read no further and not tried again (the server would
        // send the same), the request fails with the bound named.
        if (exchange->HasResponseHeaders() && !exchange->StatusLine().empty()) {
            outcome.status = rest::ParseStatusCode(exchange->StatusLine(), url, nullptr);
        }
        LogHubError(kSection, Tag(url) + exchange->ErrorText());
        outcome.refused = exchange->ErrorText();
        return;
    }
    // The status is held at 0 even if a status line had arrived, so a 200 whose body was cut short
    // is retried instead of being delivered as a success.
    if (exchange->Failed()) {
        // No complete reply (refused, reset, TLS refused, a body cut short): handled as unreachable.
        outcome.status = 0;
        outcome.errorText = exchange->ErrorText();
        m_lastErrorResponse = {url, std::string()};
        LogErrorDebug(Tag(url) + "Raw error from Kiln WWW object: " + *outcome.errorText);
        return;
    }
    if (!exchange->HasResponseHeaders()) {
        LogHubError(kSection, "No response headers. (" + url);
    } else if (exchange->StatusLine().empty()) {
        LogHubError(kSection, "Response headers has no STATUS. (" + url);
    } else {
        outcome.status = rest::ParseStatusCode(exchange->StatusLine(), url,
                                               [&](const std::string& line) { LogHubError(kSection, line); });
    }
    // A typed request's body went to its reader; the reply it read ahead goes with the bytes.
    // The reader's body is read nowhere after this: it is moved into the outcome, not copied.
    std::string* readerBody = m_activeReply ? &m_activeReply->body : nullptr;
    // Null when the reply was not a whole 2xx one; the reader fills it in OnEnd.
    if (m_activeReply) outcome.ahead = m_activeReply->decoded;
    const std::string* type = exchange->FindHeader("Content-Type");
    // Only a 200 counts as binary. An error reply labelled octet-stream is taken as text, so its
    // message can still be read and logged.
    if (type != nullptr && type->find("application/octet-stream") != std::string::npos && outcome.status == 200) {
        if (readerBody) {
            outcome.bytes = std::move(*readerBody);
        } else {
            outcome.bytes = exchange->Body();
        }
        return;
    }
    if (readerBody) {
        outcome.text = std::move(*readerBody);
    } else {
        outcome.text = exchange->Body();
    }
    // Lets a raw-data callback receive a text reply as well, through Bytes().
    outcome.bytesAreText = true;
    if (linesRead) LogDebug(Tag(url) + "Received raw response " + outcome.text);
    // A 404 with the phrase "Not Found" gives "404 Not Found". Below 400 errorText stays unset and
    // HandleStatus falls back on the body.
    if (outcome.status >= 400) outcome.errorText = std::to_string(outcome.status) + " " + ReasonPhrase(exchange->StatusLine());
    if (outcome.errorText) m_lastErrorResponse = {url, outcome.text};
    if (m_responseRecorder) {
        const std::string method = hadBody ? "POST" : "GET";
        Guarded("recorder", [&] { m_responseRecorder->RecordResponse(url, method, outcome.status, Mask(outcome.text)); });
    }
    // 401 is left out because HandleStatus writes its own line for it, at a level that depends on
    // whether the token has expired.
    if (outcome.errorText && outcome.status != 401) {
        LogErrorDebug(Tag(url) + "Raw error from Kiln WWW object: " + *outcome.errorText);
    }
}

// Tells the caller of the failure, if it gave a callback. The callback is copied first, so it
// stays alive while it runs even if it changes the record, and a throw from it is logged instead
// of reaching the send routine.
void QuarnBackend_RESTAPI::Fail(RESTAPIRequestBase& record, int32_t status, const std::string& message) {
    if (!record.FailureCallback) return;
    auto callback = record.FailureCallback;
    Guarded("failure", [&] { callback(status, message); });
}

// Puts the record back for another attempt and sets the pause before it. `status` goes into the
// retry event and picks the back-off; it need not be the reply's own status. The attempt limit is
// not checked here.
void QuarnBackend_RESTAPI::Retry(const std::shared_ptr<RESTAPIRequestBase>& record, int32_t status,
                                 const std::string& message, bool dropNonce) {
    const std::string* nonce = record->Headers.Find("Quarn-Nonce");
    // Gathered before the header is dropped and the number raised, so the event tells of the
    // attempt that just failed and the nonce it used.
    std::vector<std::any> parameters = {record->AttemptNumber, status, record->Url, Mask(message),
                                        nonce ? *nonce : std::string("00000000-0000-0000-0000-000000000000"), dropNonce};
    Guarded("retry event", [&] { EventRouter::Global().RouteEvent(GameEventCode::Network_RequestRetried, parameters); });
    if (dropNonce) record->Headers.Remove("Quarn-Nonce");
    ++record->AttemptNumber;
    // At the front, so the retried record goes out before those queued after it.
    m_requests.push_front(record);
    if (status == 0) {
        // An unreachable network returns to entry 1 each time, so repeated drops do not lengthen
        // the pause, while server refusals climb one entry per retry.
        m_backOffStrategyIndex = 1;
    } else {
        AdvanceBackoff();
    }
}

// Decides what the record's status means: deliver it, requeue it or end it. Returns true exactly
// where Retry was called, as the send routine relies on that to keep the pending marks.
bool QuarnBackend_RESTAPI::HandleStatus(const std::shared_ptr<RESTAPIRequestBase>& record, const Outcome& outcome) {
    const int32_t status = record->LastStatusCode;
    const std::string& url = record->Url;
    const std::string& text = outcome.text;
    const bool success = status >= 200 && status <= 299 && !record->WasAbandoned;
    const std::optional<Payload> errorBody = success ? std::nullopt : DecodePayloadObject(text);
    // Reads a string field of the error body; a body that is no JSON object, a missing key and a
    // value of another type all give nothing.
    auto bodyText = [&](const char* key) -> std::optional<std::string> {
        if (!errorBody || !errorBody->contains(key) || !(*errorBody)[key].is_string()) return std::nullopt;
        return (*errorBody)[key].get<std::string>();
    };

    if (success) {
        // One success ends the back-off, so the next pause is the strategy's first entry again.
        m_backOffStrategyIndex = 0;
        if (const std::string* bytes = outcome.Bytes(); bytes != nullptr && record->RawDataSuccessCallback) {
            auto callback = record->RawDataSuccessCallback;
            // Lent to the record for the length of the callback, whose decoding step can take the
            // reply read ahead. It is reset straight after, so the decoded reply is not kept alive
            // by the record or taken for that of another call.
            record->AheadDecoded = outcome.ahead;
            Guarded("success", [&] { callback(*bytes); });
            record->AheadDecoded.reset();
        } else {
            Guarded("success", [&] { record->OnSuccessCallback(text); });
        }
        return false;
    }
    // What a failure callback is told (a success is told nothing of it).
    const std::string message = outcome.errorText.value_or(text);
    switch (status) {
        case 0:
            LogWarning(Tag(url) + "Internet is unreachable - backing off...");
            Retry(record, 0, outcome.errorText.value_or("Internet is unreachable - backing off..."), false);
            return true;
        case 401:
            if (bodyText("message") == "Expired token") {
                LogWarning(Tag(url) + "Raw error from Kiln WWW object: " + text);
                // While registering or logging in, an expired token cannot be renewed by a
                // refresh. Back in the Factory state, and with this step no longer pending, the
                // routine's next pass starts the sign-in steps afresh.
                if (m_state == RESTAPIConnectionState::Register || m_state == RESTAPIConnectionState::Login) {
                    m_state = RESTAPIConnectionState::Factory;
                    return false;
                }
                if (record == m_pendingRefresh) {
                    // The refresh itself was refused: retrying it behind another refresh would never end.
                    Fail(*record, 401, text);
                    return false;
                }
                LogWarning(Tag(url) + "Received raw response " + text + " - will refresh token...");
                // The 200 is no reply status: it goes into the retry event and makes the back-off
                // advance by one entry, where 0 would set it to entry 1. The nonce is dropped, so
                // the resend gets another.
                Retry(record, 200, "Refreshing access token...", true);
                QueueRefreshAhead(record);
                return true;
            }
            LogErrorDebug(Tag(url) + "Raw error from Kiln WWW object: " + text);
            // Any other 401 is final: a refresh is tried for the "Expired token" message alone.
            Fail(*record, 401, text);
            return false;
        case 403:
            LogWarning(Tag(url) + "Received 403 response - player banned, not retrying");
            Fail(*record, status, message);
            return false;
        case 408:
        case 429:
            LogWarning(Tag(url) + "Received raw response " + text + " - backing off...");
            // Both statuses back off, but 429 also drops the nonce, while a 408 is resent with the
            // one it had.
            Retry(record, status, outcome.errorText.value_or("Received raw response " + text + " - backing off..."),
                  status == 429);
            return true;
        case 409: {
            // The log line takes the conflict as JSON of any shape, whereas the failure callback
            // gets it only when it is a string and an empty text otherwise.
            const std::string conflict = errorBody && errorBody->contains("conflict") ? (*errorBody)["conflict"].dump() : "";
            LogWarning(Tag(url) + "Received conflict response! Conflict data: " + conflict);
            Fail(*record, status, bodyText("conflict").value_or(""));
            return false;
        }
        case 410:
            LogWarning(Tag(url) + "Received raw response " + text + " - account deleted...");
            // Set before the event, so a handler that looks at the client's state already finds
            // the account deleted.
            m_accountDeleted = true;
            Guarded("account deleted", [&] { m_events.AccountDeleted.Invoke(); });
            Fail(*record, status, message);
            return false;
        case 418:
            LogWarning("YOU CANNOT BREW COFFEE IN A TEAPOT!!");
            return false;
        case 423:
            LogWarning(Tag(url) + "Received raw response " + text + " - multi device detected ...");
            RaiseMultiDeviceError(url, errorBody);
            return false;
        case 426:
            LogWarning(Tag(url) + "Received raw response " + text + " - upgrade required...");
            m_upgradeRequired = true;
            Guarded("upgrade required", [&] { m_events.UpgradeRequired.Invoke(); });
            return false;
        case 442:
            LogWarning(Tag(url) + "Received raw response " + text + " - new season available...");
            // Sets the same flag as 426 but raises no UpgradeRequired event; the caller learns of
            // the new season through its failure callback.
            m_upgradeRequired = true;
            Fail(*record, status, message);
            return false;
        case 499:
            LogWarning(Tag(url) + "Received raw response 499 - client cancelled. Ignoring.");
            Fail(*record, status, text);
            return false;
        case 504:
            LogWarning(Tag(url) + "Received 504 response - backing off and retrying...");
            Retry(record, status,
                  outcome.errorText.value_or("Received 504 response {0} - backing off and retrying..."), false);
            return true;
        default:
            break;
    }
    const std::string error = outcome.errorText.value_or("");
    if (auto description = bodyText("message")) {
        LogErrorDebug(Tag(url) + "Request failed. Status code:" + std::to_string(status) + ". Error: " + error +
                      ". Description: " + *description);
    } else {
        LogErrorDebug(Tag(url) + "Request failed. Status code:" + std::to_string(status) + ". Error: " + error +
                      ". Raw response: " + text);
    }
    // Unlike the cases above, the limit is checked before requeueing. With a limit of 4, the
    // fourth 500 in a row is not queued again but falls through to Fail, so the caller gets the
    // server's own error rather than the "Max Retries" text.
    if (status >= 500) {
        LogErrorDebug(Tag(url) + "Retrying server request...");
        if (record->AttemptNumber < AttemptLimit(*record)) {
            Retry(record, status, outcome.errorText.value_or("Retrying server request..."), true);
            return true;
        }
    }
    const auto description = bodyText("message");
    std::string failure;
    if (outcome.errorText && description) {
        // A 500 whose body holds the message "busy" gives "500 Internal Server Error", a line
        // break and "busy".
        failure = *outcome.errorText + "\n" + *description;
    } else if (outcome.errorText) {
        failure = *outcome.errorText;
    } else {
        failure = text;
    }
    Fail(*record, status, failure);
    return false;
}

// Reads the error body into a type and a lock time and raises the event with them. Without a body,
// or without its fields, the event says Session and a lock that ends now.
void QuarnBackend_RESTAPI::RaiseMultiDeviceError(const std::string& url, const std::optional<Payload>& errorBody) {
    MultiDeviceErrorType type = MultiDeviceErrorType::Session;
    base::DateTime lockedUntil = base::DateTime::UtcNow();
    if (errorBody) {
        if (errorBody->contains("conflict") && (*errorBody)["conflict"] == "race") type = MultiDeviceErrorType::Race;
        if (errorBody->contains("lockedUntil")) {
            const Payload& entry = (*errorBody)["lockedUntil"];
            std::optional<base::DateTime> parsed;
            // A value that is not a string is treated like one that cannot be parsed: both take
            // the 30-second default below, while a missing field keeps the present time.
            if (entry.is_string()) parsed = base::DateTime::TryParseIso(entry.get<std::string>());
            if (parsed) {
                // Brought to UTC so that handlers get the same kind of time as from the two UtcNow
                // defaults.
                lockedUntil = parsed->ToUniversalTime();
            } else {
                LogErrorDebug(Tag(url) + "Multi-device error. Failed to parse time. Using default 30 secs");
                lockedUntil = base::DateTime::UtcNow().AddSeconds(30.0);
            }
        }
    }
    Guarded("multi-device", [&] { m_events.MultiDeviceError.Invoke(type, lockedUntil); });
}

}  // namespace pitlune

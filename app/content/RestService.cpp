/*
 * Builds HTTP requests and runs them on one shared transport. BuildGet and BuildPost only fill in
 * a Request; Send starts it, steps the transport once a frame until the exchange ends or the time
 * is up, and hands one Outcome to the callback. Settings and transport live in function-local
 * statics, so all callers share them.
 */
#include "app/content/RestService.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/http/PercentEncoding.h"

namespace pitlune {

namespace {

// The one place the transport is stored, created on first use; SetTransport and Transport both
// work on this reference.
std::shared_ptr<platform::HttpTransport>& TransportSlot() {
    static std::shared_ptr<platform::HttpTransport> transport;
    return transport;
}

// Strings are taken raw because dump would wrap them in quotes. Null becomes empty text, and other
// values their JSON form, such as 5 or true.
std::string TextForm(const nlohmann::json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

// The content-type rule: a present map without a value "application/json" gains the entry.
void ApplyContentType(RestService::HeaderMap* headers) {
    // The entry goes into the caller's own map, which therefore changes; a null map stays null and
    // sends no headers.
    if (headers != nullptr && !RestService::IsNullOrEmpty(headers, "application/json")) {
        headers->emplace("Content-Type", "application/json");
    }
}

platform::HttpHeaders ToHeaders(const RestService::HeaderMap* headers) {
    platform::HttpHeaders out;
    if (headers != nullptr) out.assign(headers->begin(), headers->end());
    return out;
}

double RealNow() {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    return engine != nullptr ? engine->GetTime().GetRealtimeSinceStartupAsDouble() : 0.0;
}

}  // namespace

RestService::Settings& RestService::GetSettings() {
    static Settings settings;
    return settings;
}

void RestService::SetTransport(std::shared_ptr<platform::HttpTransport> transport) {
    TransportSlot() = std::move(transport);
}

platform::HttpTransport& RestService::Transport() {
    // Setting a null transport is allowed: the next call here makes a default one.
    if (!TransportSlot()) TransportSlot() = std::make_shared<platform::HttpTransport>();
    return *TransportSlot();
}

// Keeps the order given, and repeated keys stay repeated. The pairs q = "abc", n = 5 and x = null
// give "?q=abc&n=5&x=".
std::string RestService::FormatQueryParametersString(const Parameters* parameters) {
    if (parameters == nullptr || parameters->empty()) return {};
    std::string query = "?";
    for (size_t i = 0; i < parameters->size(); ++i) {
        const auto& [key, value] = (*parameters)[i];
        if (i > 0) query += "&";
        query += platform::PercentEncode(key) + "=" + platform::PercentEncode(TextForm(value));
    }
    return query;
}

// Looks at values, not keys, and wants an exact match: "application/json; charset=utf-8" does not
// count as "application/json". A null map gives true, an empty one false.
bool RestService::IsNullOrEmpty(const HeaderMap* dictionary, const std::string& value) {
    if (dictionary == nullptr) return true;
    for (const auto& entry : *dictionary) {
        if (entry.second == value) return true;
    }
    return false;
}

RestService::Request RestService::BuildGet(std::string uri, const Parameters* parameters, HeaderMap* authHeader) {
    // The text added starts with "?", so a uri passed with parameters must not carry a query
    // already.
    if (parameters != nullptr && !parameters->empty()) uri += FormatQueryParametersString(parameters);
    ApplyContentType(authHeader);
    Request request;
    request.spec.method = "GET";
    request.spec.url = std::move(uri);
    request.spec.headers = ToHeaders(authHeader);
    return request;
}

// An empty JSON text still goes as a POST (with an empty body): a GET in its place would reach
// another route of the service.
RestService::Request RestService::BuildPost(std::string path, std::string jsonText, HeaderMap* authHeader) {
    ApplyContentType(authHeader);
    Request request;
    request.post = true;
    request.spec.method = "POST";
    request.spec.url = std::move(path);
    request.spec.headers = ToHeaders(authHeader);
    Hook("Post URL", request.spec.url);
    // Reported before the move below, which leaves jsonText unspecified.
    Hook("Post Body", jsonText);
    request.spec.body = std::move(jsonText);
    return request;
}

// Takes the request by value so that it lives in the task across the waits. The callback is called
// without an empty check, so it must be set.
kiln::Task RestService::Send(Request request, std::function<void(const Outcome&)> done) {
    platform::HttpTransport& transport = Transport();
    const std::shared_ptr<platform::HttpExchange> exchange = transport.Start(request.spec);
    // A task abandoned while it waits (its component died) drops its transfer.
    struct CancelOnExit {
        // Refers to locals declared before it, which are destroyed after it. On a normal end the
        // exchange is done and nothing is cancelled.
        platform::HttpTransport& transport;
        const std::shared_ptr<platform::HttpExchange>& exchange;
        ~CancelOnExit() {
            if (!exchange->IsDone()) transport.Cancel(exchange);
        }
    } cancelOnExit{transport, exchange};

    // A request timeout of 0 or less means the shared setting applies.
    const double timeoutSeconds = request.timeoutSeconds > 0.0 ? request.timeoutSeconds : GetSettings().timeoutSeconds;
    const double deadline = RealNow() + timeoutSeconds;
    Outcome outcome;
    // A first step before the loop lets an exchange that ends at once finish without waiting a
    // frame.
    transport.Step();
    while (!exchange->IsDone()) {
        if (RealNow() >= deadline) {
            transport.Cancel(exchange);
            outcome.error = "Request timed out after " + std::to_string(timeoutSeconds) + " s";
            break;
        }
        co_await kiln::WaitForNextFrame();
        transport.Step();
    }
    if (exchange->IsDone()) {
        // Headers are kept for failed exchanges too, the body only for status 200 to 299. So 204
        // succeeds, while 404 without a status line gives the error "HTTP status 404".
        outcome.headers = exchange->ResponseHeaders();
        if (exchange->Failed()) {
            outcome.error = exchange->ErrorText();
        } else if (exchange->CurlStatus() < 200 || exchange->CurlStatus() > 299) {
            outcome.error = exchange->StatusLine().empty() ? "HTTP status " + std::to_string(exchange->CurlStatus())
                                                           : exchange->StatusLine();
        } else {
            outcome.body = exchange->Body();
        }
    }
    // A POST reports its response headers whether or not it worked, and its error travels only in
    // the outcome; other requests report only errors. A repeated header name keeps its last value
    // here.
    if (request.post) {
        nlohmann::json headers = nlohmann::json::object();
        for (const auto& [name, value] : outcome.headers) headers[name] = value;
        Hook("Post Response", headers.dump());
    } else if (outcome.error) {
        Hook("RestService", "Request failed! Error: " + *outcome.error);
    }
    done(outcome);
}

void RestService::ReportFailure(const std::string& error) { kiln::Debug::LogError("Request failed! Error: " + error); }

void RestService::Hook(const std::string& component, const std::string& message) {
    // Exists is asked first so that Get is called only when there is an instance; otherwise the
    // message is dropped.
    if (LogWrapper* hook = LogWrapper::Exists() ? LogWrapper::Get() : nullptr) hook->Log(component, message);
}

}  // namespace pitlune

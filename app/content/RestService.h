#pragma once
// The platform layer's small HTTP service for the side services (campaigns, cloud services),
// apart from the game backend's own client. Its requests are tasks that the caller starts on
// one of its components; each steps the shared transport once a frame, never blocks, and ends
// in a callback:
//
//     StartCoroutine(RestService::Post<CampaignReply>(url, request, OnCampaigns, &headers));
//
// Every request has a time-out (RestService::Settings, 31 s of the engine's real-time clock by
// default); one that runs past it is cancelled and ends as a failure. A GET that the caller must
// tell from an empty reply goes through GetRequestWithResult.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/QuarnSingleton.h"
#include "engine/Task.h"
#include "platform/http/HttpTransport.h"

namespace pitlune {

// The scene hook where the service reports what it sends and receives; it discards the texts.
class LogWrapper : public QuarnSingleton<LogWrapper> {
public:
    bool m_enableDebugPrints = false;
    bool EnableDebugPrints() const { return m_enableDebugPrints; }
    void Log(const std::string& component, const std::string& message) {}
};

class RestService : public QuarnSingleton<RestService> {
public:
    using HeaderMap = std::map<std::string, std::string>;
    // Query parameters in the caller's order; a null value gives an empty text.
    using Parameters = std::vector<std::pair<std::string, nlohmann::json>>;

    template <class T>
    struct ServerResponse {
        T ResultObject{};
        bool Success = false;
        // Why the request failed (a time-out, the transport's error, an error status, a reply
        // past its bound); empty on success.
        std::string Error;
    };

    struct Settings {
        double timeoutSeconds = 31.0;
    };
    static Settings& GetSettings();
    // The transport every request goes through (the client's shared one); made on first use.
    static void SetTransport(std::shared_ptr<platform::HttpTransport> transport);
    static platform::HttpTransport& Transport();

    static std::string FormatQueryParametersString(const Parameters* parameters);
    static bool IsNullOrEmpty(const HeaderMap* dictionary, const std::string& value);

    // GET with the parameters appended; the callback receives the decoded reply, or T's default
    // when the request failed or the reply was empty.
    template <class T>
    static kiln::Task GetRequest(std::string uri, const Parameters* parameters, std::function<void(T)> complete,
                                 HeaderMap* authHeader) {
        return Send(BuildGet(std::move(uri), parameters, authHeader),
                    [complete = std::move(complete)](const Outcome& outcome) {
                        if (complete) complete(Decode<T>(outcome));
                    });
    }
    // The same GET, with the success flag a caller needs to tell a failure from an empty reply.
    // `maxReplyBytes` bounds the reply body the exchange keeps (counted after gzip decoding): a
    // longer reply fails the request with the bound named in its Error. `timeoutSeconds`, when
    // above 0, replaces the settings' time-out for this request.
    template <class T>
    static kiln::Task GetRequestWithResult(std::string uri, const Parameters* parameters,
                                           std::function<void(ServerResponse<T>)> complete, HeaderMap* authHeader,
                                           std::size_t maxReplyBytes = platform::HttpRequestSpec::kDefaultMaxBodyBytes,
                                           double timeoutSeconds = 0.0) {
        Request request = BuildGet(std::move(uri), parameters, authHeader);
        request.spec.maxBodyBytes = maxReplyBytes;
        request.timeoutSeconds = timeoutSeconds;
        return Send(std::move(request), [complete = std::move(complete)](const Outcome& outcome) {
            if (complete) complete(ServerResponse<T>{Decode<T>(outcome), !outcome.error, outcome.error.value_or("")});
        });
    }
    // POST of the payload written as JSON. The callback is always called.
    template <class T, class P>
    static kiln::Task Post(std::string path, const P& payLoad, std::function<void(ServerResponse<T>)> onComplete,
                           HeaderMap* authHeader) {
        return PostText<T>(std::move(path), nlohmann::json(payLoad).dump(), std::move(onComplete), authHeader);
    }
    // POST of a JSON text as it stands; an empty text goes as a POST with an empty body.
    template <class T>
    static kiln::Task PostText(std::string path, std::string jsonText, std::function<void(ServerResponse<T>)> onComplete,
                               HeaderMap* authHeader) {
        return Send(BuildPost(std::move(path), std::move(jsonText), authHeader),
                    [onComplete = std::move(onComplete)](const Outcome& outcome) {
                        ServerResponse<T> response{Decode<T>(outcome), !outcome.error, outcome.error.value_or("")};
                        if (!response.Success) ReportFailure(*outcome.error);
                        if (onComplete) onComplete(std::move(response));
                    });
    }

private:
    struct Outcome {
        std::optional<std::string> error;  // absent when the exchange succeeded with a 2xx status
        std::string body;
        platform::HttpHeaders headers;
    };
    struct Request {
        platform::HttpRequestSpec spec;
        bool post = false;
        double timeoutSeconds = 0.0;  // 0: the settings' time-out
    };

    static Request BuildGet(std::string uri, const Parameters* parameters, HeaderMap* authHeader);
    static Request BuildPost(std::string path, std::string jsonText, HeaderMap* authHeader);
    static kiln::Task Send(Request request, std::function<void(const Outcome&)> done);
    static void ReportFailure(const std::string& error);
    static void Hook(const std::string& component, const std::string& message);

    template <class T>
    static T Decode(const Outcome& outcome) {
        if (outcome.error || outcome.body.empty()) return T{};
        try {
            return nlohmann::json::parse(outcome.body).get<T>();
        } catch (const nlohmann::json::exception& e) {
            Hook("RestService", std::string("Reply not readable: ") + e.what());
            return T{};
        }
    }
};

}  // namespace pitlune

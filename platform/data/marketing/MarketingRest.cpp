/*
 * Builds the POST and image-download functions as closures that look up their host component on
 * each call and start a coroutine on it. The POST leaves the transfer to RestService::PostText.
 * DownloadImage steps the transport itself, collecting bytes in a BoundedBody until the exchange
 * is done, the deadline passes or the caller aborts. A shared flag links the running download to
 * the cancel function handed back to the caller.
 */
#include "platform/data/marketing/MarketingRest.h"

#include "app/content/RestService.h"
#include "engine/Component.h"
#include "engine/Engine.h"

#include <stdexcept>

namespace pitlune::marketing {
namespace {

double RealNow() {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    return engine != nullptr ? engine->GetTime().GetRealtimeSinceStartupAsDouble() : 0.0;
}

// Keeps a download's body and fails the transfer once it passes the limit: the phone never
// holds more of a reply than the limit allows.
class BoundedBody final : public platform::HttpBodySink {
public:
    explicit BoundedBody(size_t maxBytes) : m_maxBytes(maxBytes) {}
    void OnBody(std::string_view bytes) override {
        // Checked before appending, so m_body never exceeds the limit, and reaching it exactly is
        // allowed: with a limit of 10 and 6 bytes held, 4 more fit and 5 fail. The flag lets
        // DownloadImage tell this failure from other transfer errors.
        if (m_body.size() + bytes.size() > m_maxBytes) {
            m_overLimit = true;
            throw std::length_error("image over the byte limit");
        }
        m_body.append(bytes);
    }
    void OnEnd(int, long) override {}
    std::string m_body;
    bool m_overLimit = false;

private:
    size_t m_maxBytes;
};

struct ImageOutcome {
    std::optional<std::string> body;
    std::string error;
};

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references could dangle after the first suspension.
kiln::Task DownloadImage(std::string url, size_t maxBytes, std::shared_ptr<bool> aborted,
                         std::function<void(std::optional<std::string>, const std::string&)> done) {
    platform::HttpTransport& transport = RestService::Transport();
    auto sink = std::make_shared<BoundedBody>(maxBytes);
    platform::HttpRequestSpec spec;
    spec.url = url;
    spec.acceptGzip = false;
    spec.bodySink = sink;
    const std::shared_ptr<platform::HttpExchange> exchange = transport.Start(spec);
    // Fixed once at the start, so the time-out covers the whole transfer: a slow download that is
    // still receiving data ends there too.
    const double deadline = RealNow() + RestService::GetSettings().timeoutSeconds;
    ImageOutcome outcome;
    // One step before the loop lets an exchange that completes at once finish without waiting a
    // frame.
    transport.Step();
    while (!exchange->IsDone() && !*aborted) {
        if (RealNow() >= deadline) {
            outcome.error = "image download timed out";
            break;
        }
        co_await kiln::WaitForNextFrame();
        transport.Step();
    }
    // Still unfinished here means a time-out or an abort. The order of the checks below matters as
    // well: the byte limit comes before Failed, so the caller reads about the limit and not the
    // transport's general error text.
    if (!exchange->IsDone()) {
        transport.Cancel(exchange);
    } else if (sink->m_overLimit) {
        outcome.error = "image over the byte limit (" + std::to_string(maxBytes) + " bytes)";
    } else if (exchange->Failed()) {
        outcome.error = exchange->ErrorText();
    } else if (exchange->CurlStatus() < 200 || exchange->CurlStatus() > 299) {
        outcome.error = "HTTP status " + std::to_string(exchange->CurlStatus());
    } else {
        outcome.body = std::move(sink->m_body);
    }
    // An aborted download ends silently, even if the exchange finished in the same frame as the
    // abort.
    if (!*aborted) done(std::move(outcome.body), outcome.error);
}

}  // namespace

decltype(QuarnCampaignsServices::post) MakeRestPost(HostComponent host) {
    return [host = std::move(host)](const std::string& url, const std::map<std::string, std::string>& headers,
                                    const std::string& body, std::function<void(bool, const std::string&)> onReply) {
        // The host is asked for on each call, so it may appear or go after this function was
        // built. Without one, onReply runs before the call returns.
        kiln::Component* component = host ? host() : nullptr;
        if (component == nullptr) {
            onReply(false, {});
            return;
        }
        RestService::HeaderMap sent(headers.begin(), headers.end());
        // Read as JSON of any shape: the client's reader decides whether it is a list of records.
        auto adapter = [onReply = std::move(onReply)](RestService::ServerResponse<nlohmann::json> response) {
            // A JSON null counts as a failure. Other replies are serialised again with dump, so
            // the client gets equivalent JSON, not the server's exact text.
            const bool read = response.Success && !response.ResultObject.is_null();
            onReply(read, read ? response.ResultObject.dump() : std::string());
        };
        component->StartCoroutine(RestService::PostText<nlohmann::json>(url, body, std::move(adapter), &sent));
    };
}

ImageDownload MakeRestImageDownload(HostComponent host) {
    return [host = std::move(host)](const std::string& url, size_t maxBytes,
                                    std::function<void(std::optional<std::string>, const std::string&)> done)
               -> std::function<void()> {
        kiln::Component* component = host ? host() : nullptr;
        if (component == nullptr) {
            done(std::nullopt, "no host for the image download");
            // An empty cancel function lets the caller invoke the result without testing it.
            return [] {};
        }
        // Shared ownership keeps the flag valid whichever side ends first. Cancelling only sets
        // it; the download notices when its loop next runs, and a cancel after the end has no
        // effect.
        auto aborted = std::make_shared<bool>(false);
        component->StartCoroutine(DownloadImage(url, maxBytes, aborted, std::move(done)));
        return [aborted] { *aborted = true; };
    };
}

}  // namespace pitlune::marketing

#include "features/home/deeplinks/OptInRest.h"

#include "app/content/RestService.h"
#include "engine/Component.h"

#include <memory>

namespace pitlune::optin {
namespace {

using Done = std::function<void(bool ok, long status, const std::string& error)>;

kiln::Task Submit(platform::HttpRequestSpec spec, std::shared_ptr<bool> cancelled, Done done) {
    platform::HttpTransport& transport = RestService::Transport();
    const std::shared_ptr<platform::HttpExchange> exchange = transport.Start(spec);
    transport.Step();
    // The answer reaches the popup on a later frame, never inside its post call: a reused
    // connection can finish the exchange in the first step, and the popup's double-press guard
    // is only up while the post is outstanding.
    do {
        co_await kiln::WaitForNextFrame();
        transport.Step();
    } while (!exchange->IsDone() && !*cancelled);
    if (!exchange->IsDone()) {
        transport.Cancel(exchange);
        co_return;
    }
    const long status = exchange->CurlStatus();
    if (exchange->Failed()) done(false, status, exchange->ErrorText());
    else if (status < 200 || status > 299) done(false, status, "HTTP status " + std::to_string(status));
    else done(true, status, {});
}

}  // namespace

OptInTransport MakeOptInTransport(std::function<kiln::Component*()> host) {
    // The submission in flight; the popup sends one at a time.
    auto current = std::make_shared<std::shared_ptr<bool>>();
    OptInTransport transport;
    transport.post = [host = std::move(host), current](const std::string& url, const std::map<std::string, std::string>& headers,
                                                       const std::string& body, Done done) {
        kiln::Component* component = host ? host() : nullptr;
        if (component == nullptr) return done(false, 0, "no host for the submission");
        platform::HttpRequestSpec spec;
        spec.method = "POST";
        spec.url = url;
        spec.headers.assign(headers.begin(), headers.end());
        spec.body = body;
        *current = std::make_shared<bool>(false);
        component->StartCoroutine(Submit(std::move(spec), *current, std::move(done)));
    };
    transport.cancel = [current] {
        if (*current) **current = true;
    };
    return transport;
}

}  // namespace pitlune::optin

// The REST client's per-frame cost and the transport's exchange cost.
//
// SendRoutineGateClosed: one engine frame with the send gate closed and 1 or 10 000 requests
// queued; the cost should not grow with the queue, and the frame should allocate nothing
// (reported as allocs_per_frame).
// Exchange/Transport against Exchange/CurlEasy: one POST over TLS on loopback with the
// connection kept open, through our multi-interface transport and through curl's easy
// interface on the same request; the transport should stay within 1.2 times the easy one.

#include "backend/rest/QuarnBackend.h"
#include "backend/rest/QuarnBackend_RESTAPI.h"
#include "engine/HeadlessHost.h"
#include "engine/testing/AllocationCounter.h"
#include "platform/http/HttpTransport.h"
#include "testing/backend/FixtureBackend.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <thread>

namespace pitlune {

struct BenchReply {
    int value = 0;
};

template <>
struct ReplyDecoder<BenchReply> {
    static std::string Name() { return "BenchReply"; }
    static std::shared_ptr<BenchReply> Decode(std::string_view) { return std::make_shared<BenchReply>(); }
};

namespace {

void SendRoutineGateClosed(benchmark::State& state) {
    kiln::HeadlessHost host;
    RestClientSettings settings;
    settings.transport = std::make_shared<platform::HttpTransport>();
    settings.openStore = [](const std::string&) { return std::make_shared<InMemoryKeyValueStore>(); };
    auto client = std::make_shared<QuarnBackend_RESTAPI>(QuarnBackendTypes::HostType::Prod, "https://127.0.0.1:9/",
                                                         std::vector<std::shared_ptr<IOfflineRequestCache>>{}, settings);
    QuarnBackend facade;
    facade.AddRequestBlockingLogic([] { return false; });
    facade.Init(client);
    for (int64_t i = 0; i < state.range(0); ++i) facade.Execute<BenchReply>("api/bench", std::string("h"), Payload::object());
    host.RunFrames(10, 60.0);
    const long long before = kiln::testing::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        host.RunFrames(1, 60.0);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(kiln::testing::AllocationCount() - before) / static_cast<double>(frames);
    state.counters["queued"] = client->NumRequestsQueued();
}
BENCHMARK(SendRoutineGateClosed)->Arg(1)->Arg(10000);

testing::FixtureBackend& Backend() {
    static testing::FixtureBackend backend;
    return backend;
}

void ExchangeTransport(benchmark::State& state) {
    platform::HttpTransport transport({Backend().CaFile()});
    platform::HttpRequestSpec spec;
    spec.method = "POST";
    spec.url = Backend().BaseUrl() + "api/bench";
    spec.headers = {{"Content-Type", "application/json"}};
    spec.body = R"({"a":1})";
    for (auto _ : state) {
        auto exchange = transport.Start(spec);
        // The client steps once per frame; here the thread steps as fast as it can and yields
        // between steps so the server's thread gets the processor.
        while (!exchange->IsDone()) {
            transport.Step();
            std::this_thread::yield();
        }
        benchmark::DoNotOptimize(exchange->Body().size());
    }
}
BENCHMARK(ExchangeTransport)->Name("Exchange/Transport")->UseRealTime();

void ExchangeCurlEasy(benchmark::State& state) {
    CURL* easy = curl_easy_init();
    std::string body;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Expect:");
    const std::string url = Backend().BaseUrl() + "api/bench";
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_CAINFO, Backend().CaFile().c_str());
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, R"({"a":1})");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    for (auto _ : state) {
        curl_easy_perform(easy);
        benchmark::DoNotOptimize(body);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
}
BENCHMARK(ExchangeCurlEasy)->Name("Exchange/CurlEasy")->UseRealTime();

}  // namespace
}  // namespace pitlune

BENCHMARK_MAIN();

// 1 000 "LOGIN" events through the data platform's provider, its request queue and the shared
// transport to the loopback data-platform fixture (over TLS), against the floor of any sender:
// the same bodies and headers posted 50 at a time by a bare libcurl multi loop to the same
// fixture. The target: the provider sends at least 0.8 times the bare loop's rate, in one run
// (compare the two "_mean" lines' items per second).

#include "analytics/DataPlatformStrategy.h"
#include "platform/http/DataEncoding.h"
#include "testing/backend/FixtureDataPlatform.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kEvents = 1000;
constexpr int kAtOnce = 50;

Quarn::Analytics::EventParameters LoginEvent() {
    return Quarn::Analytics::EventParameters{
        {"game_language_id", "en"}, {"registration_date", 1700000000000}, {"device_id", "device-77"}, {"device_description", "Pixel"},
        {"os_version", "14"},       {"is_notification_on", true},         {"age_range", "18+"},       {"is_test_player", 0},
        {"event_name", "LOGIN"},    {"event_order", 0},                   {"main_level", 4},          {"secondary_level", 2},
        {"resource_amount_1", 5000}, {"resource_amount_2", 40},           {"ipaddr", "10.1.2.3"}};
}

pitlune::testing::FixtureDataPlatform& Platform() {
    static pitlune::testing::FixtureDataPlatform platform("bench-data-platform-credential");
    return platform;
}

Quarn::Analytics::KelvoraDataPlatformConfiguration Configuration() {
    Quarn::Analytics::KelvoraDataPlatformConfiguration configuration;
    configuration.ProdEndpoint = Platform().BaseUrl();
    configuration.ProdAuthToken = Platform().Credential();
    return configuration;
}

Quarn::Analytics::DataPlatformDeviceFacts Facts() {
    return {[] { return std::string("4.12.0"); }, [] { return std::string("ad-id-1234"); },
            [] { return std::string("vendor-id-5678"); }, [] { return std::string("0"); }, [] { return int64_t{1767225600123}; }};
}

void BM_ProviderSendsLogins(benchmark::State& state) {
    const size_t before = Platform().RequestCount();
    for (auto _ : state) {
        auto transport = std::make_shared<pitlune::platform::HttpTransport>(pitlune::platform::HttpTransportSettings{Platform().CaFile()});
        Quarn::Analytics::KelvoraDataPlatformStrategy strategy(transport, [] { return 0.0; }, Facts());
        strategy.Initialize(Configuration());
        strategy.SetSessionId("session-1");
        strategy.SetUserID("player-1");
        const auto event = LoginEvent();
        for (int i = 0; i < kEvents; ++i) strategy.LogJsonObject("LOGIN", event);
        while (strategy.PendingRequests() > 0) strategy.Update();
    }
    if (Platform().RequestCount() - before != static_cast<size_t>(kEvents) * state.iterations()) {
        state.SkipWithError("the fixture did not receive every event");
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}

void BM_BareCurlMultiSendsLogins(benchmark::State& state) {
    Quarn::Analytics::KelvoraDataPlatformStrategy shape(nullptr, [] { return 0.0; }, Facts());
    shape.Initialize(Configuration());
    shape.SetSessionId("session-1");
    shape.SetUserID("player-1");
    const std::string body = Quarn::Networking::KDP::JsonEncodeWithoutNulls(nlohmann::json::array({nlohmann::json(shape.Completed(LoginEvent()))}));
    const std::string url = Platform().BaseUrl() + "/api_v2/postEvents";
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Connection: close");
    headers = curl_slist_append(headers, ("Authorization: Bearer " + Platform().Credential()).c_str());
    headers = curl_slist_append(headers, "Content-Type: application/json");
    const size_t before = Platform().RequestCount();
    for (auto _ : state) {
        CURLM* multi = curl_multi_init();
        int added = 0;
        int finished = 0;
        int running = 0;
        auto add = [&] {
            CURL* easy = curl_easy_init();
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_CAINFO, Platform().CaFile().c_str());
            curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
            curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
            curl_multi_add_handle(multi, easy);
            ++added;
        };
        while (added < kAtOnce && added < kEvents) add();
        while (finished < kEvents) {
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                long status = 0;
                curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
                if (message->data.result != CURLE_OK || status != 200) state.SkipWithError("a bare post failed");
                curl_multi_remove_handle(multi, message->easy_handle);
                curl_easy_cleanup(message->easy_handle);
                ++finished;
                if (added < kEvents) add();
            }
            if (finished < kEvents) curl_multi_poll(multi, nullptr, 0, 5, nullptr);
        }
        curl_multi_cleanup(multi);
    }
    curl_slist_free_all(headers);
    if (Platform().RequestCount() - before != static_cast<size_t>(kEvents) * state.iterations()) {
        state.SkipWithError("the fixture did not receive every event");
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}

BENCHMARK(BM_BareCurlMultiSendsLogins)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ProviderSendsLogins)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

// Both senders keep the main thread busy with the client's side of one TLS handshake per event,
// so a run's rate follows the processor's clock: run one after the other, the second ran on a
// machine the first had heated, and single runs of either differed by a fifth. The two are
// repeated five times in random interleaved order, and their means are compared (a flag given
// on the command line wins).
int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string repetitions = "--benchmark_repetitions=5";
    auto given = [&](const std::string& flag) {
        const std::string name = flag.substr(0, flag.find('='));
        for (int i = 1; i < argc; ++i) {
            if (std::string(argv[i]).starts_with(name)) return true;
        }
        return false;
    };
    if (!given(interleave)) args.push_back(interleave.data());
    if (!given(repetitions)) args.push_back(repetitions.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

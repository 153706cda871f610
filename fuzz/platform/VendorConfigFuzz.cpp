// The engine vendor's configuration text through a whole remote-configuration fetch: any
// bytes either become the fetched object or leave the last data, and the fetch ends complete.
#include "platform/data/KilnRemoteConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class Services final : public pitlune::IKilnServices {
public:
    void Initialize(Done done) override { done({}); }
    bool IsSignedIn() const override { return true; }
    void SignInAnonymously(Done done) override { done({}); }
    void SetCustomUserId(const std::string&) override {}
    void SetEnvironmentId(const std::string&) override {}
    void FetchConfigs(const std::map<std::string, int32_t>&, Done requested) override { requested({}); }
    std::string AppConfigJson() const override { return text; }
    std::string text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto services = std::make_shared<Services>();
    services->text.assign(reinterpret_cast<const char*>(data), size);
    pitlune::KilnRemoteConfigSettings settings;
    settings.now = [] { return 0.0; };
    pitlune::KilnRemoteConfig client(services, settings);
    (void)client.FetchData("env", "user", pitlune::RemoteConfigUserAttributes{1});
    services->FetchCompleted.Invoke("Remote");
    if (!client.IsFetchComplete()) std::abort();
    const pitlune::RemoteConfigData fetched = client.FetchedData();
    (void)fetched.GetInt("FTUEConfigABTest", 0);
    (void)fetched.ToString();
    return 0;
}

// A push message's data map comes from outside: whatever its keys and values, the support desk
// hands it over exactly when "origin" is "helpshift", as a copy of every entry.
#include "platform/social/support/QuarnSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace {

struct Sdk final : pitlune::support::ISupportSdk {
    int handed = 0;
    std::size_t entries = 0;
    void Install(const std::string&, const std::string&, const pitlune::support::SupportConfig&) override {}
    void Login(const std::map<std::string, std::string>&) override {}
    void RegisterPushToken(const std::string&) override {}
    void HandlePushNotification(const pitlune::support::SupportConfig& data) override {
        ++handed;
        entries = data.size();
    }
    void ShowFAQs(const pitlune::support::SupportConfig&) override {}
    void ShowFAQSection(const std::string&, const pitlune::support::SupportConfig&) override {}
    void ShowSingleFAQ(const std::string&, const pitlune::support::SupportConfig&) override {}
    void ShowConversation(const pitlune::support::SupportConfig&) override {}
};

}  // namespace

// The input is a list of key and value texts separated by zero bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<std::string, std::string> map;
    std::string parts[2];
    int which = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            if (which == 1) {
                map.emplace(parts[0], parts[1]);
                parts[0].clear();
                parts[1].clear();
            }
            which ^= 1;
            continue;
        }
        parts[which] += static_cast<char>(data[i]);
    }
    Sdk sdk;
    pitlune::support::QuarnSupport support({}, {&sdk, true, std::nullopt, {}, {}});
    support.OnFCMMessageReceived(map);
    const auto origin = map.find("origin");
    const bool marked = origin != map.end() && origin->second == "helpshift";
    if (sdk.handed != (marked ? 1 : 0)) std::abort();
    if (marked && sdk.entries != map.size()) std::abort();
    return 0;
}

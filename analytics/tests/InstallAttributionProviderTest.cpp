// The install-attribution provider over the attribution SDK's listener: results the listener
// already holds are handed on at start, later ones as they come, and without a listener the
// provider warns and stays off.

#include "analytics/InstallAttributionProvider.h"

#include "app/core/QuarnCore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Quarn::Analytics {
namespace {

using pitlune::QuarnCore;

// What the front's callbacks were handed: "conversion|app-open <success> <data>".
struct HandedOn {
    // Both callbacks write to one list, so a comparison also checks the order between conversions
    // and app-opens.
    std::vector<std::string> results;
    // The callbacks keep a pointer to this object, so it must stay in place while the provider can
    // still call them. Attach before InitializeAttribution, which hands over held results during
    // the call itself.
    void Attach(IAttributionProvider& provider) {
        provider.OnConversionDataReceived = [this](bool success, const AttributionDictionary& data) {
            results.push_back(std::string("conversion ") + (success ? "ok " : "failed ") + data.dump());
        };
        provider.OnAppOpenAttribution = [this](bool success, const AttributionDictionary& data) {
            results.push_back(std::string("app-open ") + (success ? "ok " : "failed ") + data.dump());
        };
    }
};

TEST(InstallAttributionProviderTest, ResultsHeldBeforeTheStartAreHandedOnAtOnceAndLaterOnesAsTheyCome) {
    struct Case {
        const char* name;
        bool conversionBefore;
        bool appOpenBefore;
        std::vector<std::string> atStart;
    };
    const std::vector<Case> cases = {
        {"nothing held", false, false, {}},
        {"a conversion held", true, false, {R"(conversion ok {"media_source":"ads"})"}},
        {"an app-open held", false, true, {R"(app-open ok {"link":"pitlune://x"})"}},
        {"both held, conversion first", true, true, {R"(conversion ok {"media_source":"ads"})", R"(app-open ok {"link":"pitlune://x"})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttributionEventBridge bridge;
        // The provider finds its listener through the process, not through an argument, so the
        // bridge has to be enabled before the provider starts.
        bridge.Enable();
        if (c.conversionBefore) bridge.onConversionDataSuccess(R"({"media_source":"ads"})");
        if (c.appOpenBefore) bridge.onAppOpenAttribution(R"({"link":"pitlune://x"})");
        InstallAttributionProvider provider;
        HandedOn handed;
        handed.Attach(provider);
        provider.InitializeAttribution();
        EXPECT_EQ(handed.results, c.atStart);
        // The flags follow what was held: with only a conversion held, ConversionReceived is true
        // and AttributionReceived false.
        EXPECT_EQ(provider.ConversionReceived, c.conversionBefore);
        EXPECT_EQ(provider.AttributionReceived, c.appOpenBefore);

        // Emptied so that the next comparison covers just the results that arrive after the start.
        handed.results.clear();
        bridge.onConversionDataSuccess(R"({"media_source":"organic","af_sub1":7})");
        bridge.onConversionDataFail("timeout");
        bridge.onAppOpenAttributionFailure("no link");
        // A failure's plain text reaches the callback wrapped as JSON: timeout becomes an object
        // with the key error.
        EXPECT_EQ(handed.results, (std::vector<std::string>{R"(conversion ok {"media_source":"organic","af_sub1":7})",
                                                            R"(conversion failed {"error":"timeout"})",
                                                            R"(app-open failed {"error":"no link"})"}));
        EXPECT_TRUE(provider.ConversionReceived) << "a failure after a result does not turn it back";
        // Holds in the cases without an app-open before the start as well, where the failure above
        // is the only app-open result. The flag therefore tells that an answer came, not that
        // there is data.
        EXPECT_TRUE(provider.AttributionReceived);
        EXPECT_EQ(provider.GetConversionData().dump(), R"({"media_source":"organic","af_sub1":7})") << "the last success";
        // A failure leaves the stored data alone: the earlier link stays, or the object stays
        // empty if there was none.
        EXPECT_EQ(provider.GetAttributionData().dump(), c.appOpenBefore ? R"({"link":"pitlune://x"})" : "{}");
        // Takes the listener away again, so the next case starts with its own bridge.
        bridge.Disable();
    }
}

TEST(InstallAttributionProviderTest, WithoutAListenerItWarnsAndStaysOffAndAProviderThatIsGoneHearsNothing) {
    std::vector<std::string> warnings;
    // The subscription lasts as long as this handle, which must therefore outlive the provider's
    // start.
    const base::ScopedEventHandle warningHandle =
        QuarnCore::LogWarningEvent.Subscribe([&](const std::string& text, const auto&, bool) { warnings.push_back(text); });
    {
        InstallAttributionProvider provider;
        HandedOn handed;
        handed.Attach(provider);
        provider.InitializeAttribution();
        // Compares the whole list, so a second warning would fail as well as a missing one.
        EXPECT_EQ(warnings, (std::vector<std::string>{InstallAttributionProvider::kNoBridgeWarning}));
        AttributionEventBridge late;
        late.Enable();
        late.onConversionDataSuccess(R"({"a":1})");
        EXPECT_TRUE(handed.results.empty()) << "a listener enabled after the start is not taken";
        // Flag and data can disagree: the flag is set by results delivered to this provider, while
        // the getter below reads whichever listener is enabled now.
        EXPECT_FALSE(provider.ConversionReceived);
        EXPECT_EQ(provider.GetConversionData().dump(), R"({"a":1})") << "the data reads the process's listener";
        late.Disable();
        // With the listener disabled the getter falls back to an empty object.
        EXPECT_EQ(provider.GetConversionData().dump(), "{}");
    }
    AttributionEventBridge bridge;
    bridge.Enable();
    // Declared outside the block so that it outlives the provider. If the destroyed provider were
    // still subscribed, its results would show up here.
    HandedOn handed;
    {
        auto provider = std::make_unique<InstallAttributionProvider>();
        handed.Attach(*provider);
        provider->InitializeAttribution();
    }
    // Raised after the provider's destruction, so an empty list proves that the destructor ended
    // both subscriptions.
    bridge.onConversionDataSuccess(R"({"b":2})");
    bridge.onAppOpenAttribution(R"({"c":3})");
    EXPECT_TRUE(handed.results.empty());
    bridge.Disable();
}

}  // namespace
}  // namespace Quarn::Analytics

#include "backend/rest/testing/RestRig.h"

namespace pitlune::testing {
namespace {

struct HoldingCache : IOfflineRequestCache {
    bool queue = false;
    int removed = 0;
    bool IsOfflineRequest(const RESTAPIRequestBase& r) override { return r.Url.ends_with("api/offline"); }
    bool ShouldQueue(const RESTAPIRequestBase&) override { return queue; }
    std::shared_ptr<RESTAPIRequestBase> GetCurrentRequest(const std::shared_ptr<RESTAPIRequestBase>& r) override { return r; }
    void RemoveFromCache(const RESTAPIRequestBase&) override { ++removed; }
};

TEST(RequestFormsTest, UploadsUntypedRequestsCachesAndDefaultHeaders) {
    RestRig rig;
    auto cache = std::make_shared<HoldingCache>();
    rig.facade = std::make_unique<QuarnBackend>();
    rig.client = std::make_shared<QuarnBackend_RESTAPI>(QuarnBackendTypes::HostType::Prod, rig.backend.BaseUrl(),
                                                        std::vector<std::shared_ptr<IOfflineRequestCache>>{cache},
                                                        rig.Settings());
    rig.facade->Init(rig.client);
    rig.facade->SetDefaultHeader("Quarn-App-Version", std::string("1.0.00"));
    rig.facade->SetDefaultHeader("Quarn-OS", std::string("override"));
    rig.facade->SetDefaultHeader("Quarn-Data-Version", std::string("7"));
    rig.facade->SetDefaultHeader("Quarn-Data-Version", std::nullopt);

    int done = 0;
    auto count = [&](const std::shared_ptr<ProbeReply>&) { ++done; };
    rig.facade->ExecuteUpload<ProbeReply>("api/upload", Payload{{"slot", 3}, {"name", "pic"}}, std::string("\x01\x02 bytes", 8),
                                          count);
    rig.facade->ExecuteUpload<ProbeReply>("api/raw", std::nullopt, std::string("raw-body"), count);
    bool held = false;
    rig.facade->Execute("api/offline", Payload::object(), [&](const std::optional<Payload>&) { held = true; });
    std::optional<Payload> untyped;
    rig.facade->Execute("api/plain", std::nullopt, [&](const std::optional<Payload>& p) { untyped = p; ++done; });
    ASSERT_TRUE(rig.RunUntil([&] { return done == 3; }));
    rig.RunFor(0.5);

    auto upload = rig.backend.RequestsTo("api/upload").at(0);
    EXPECT_TRUE(upload.Header("Content-Type").starts_with("multipart/form-data; boundary="));
    EXPECT_EQ(upload.form["slot"], "3");
    EXPECT_EQ(upload.form["name"], "pic");
    EXPECT_EQ(upload.form["hash"].size(), 59u);  // 20 bytes as upper-case hex pairs joined by "-"
    EXPECT_EQ(upload.form["file"], std::string("\x01\x02 bytes", 8));
    EXPECT_EQ(upload.Header("Quarn-Hash-Version"), "");
    const auto raw = rig.backend.RequestsTo("api/raw").at(0);
    EXPECT_EQ(raw.Header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(raw.body, "raw-body");
    const auto plain = rig.backend.RequestsTo("api/plain").at(0);
    EXPECT_EQ(plain.method, "GET");
    EXPECT_EQ(plain.Header("Quarn-App-Version"), "1.0.00");
    EXPECT_EQ(plain.Header("Quarn-OS"), "override");
    EXPECT_FALSE(plain.HasHeader("Quarn-Data-Version"));
    ASSERT_TRUE(untyped.has_value());
    EXPECT_TRUE(untyped->contains("nextSessionNonce"));
    // The cache kept its request out of the queue: it was never sent and got no callback.
    EXPECT_FALSE(held);
    EXPECT_TRUE(rig.backend.RequestsTo("api/offline").empty());
}

TEST(RequestFormsTest, NothingLeavesWhileOfflineOrSettling) {
    RestRig rig;
    bool online = false;
    RestClientSettings settings = rig.Settings();
    settings.internetConnectionType = [&] { return online ? ConnectionType::Wifi : ConnectionType::None; };
    auto& client = rig.Start(settings, QuarnBackendTypes::HostType::Prod);
    std::vector<bool> changes;
    auto h = rig.facade->ConnectionStateChanged.Subscribe([&](bool c) { changes.push_back(c); });
    auto x = rig.Send("api/x");
    rig.RunFor(2.0);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(rig.backend.Requests().empty());
    online = true;
    const double back = rig.Now();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.backend.Requests().empty(); }, 10.0));
    EXPECT_GE(rig.Now() - back, 5.0);
    EXPECT_LE(rig.Now() - back, 5.5);
    EXPECT_EQ(changes, std::vector<bool>{true});
    ASSERT_TRUE(rig.RunUntil([&] { return x->calls > 0; }));
    online = false;
    rig.RunFor(0.2);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace pitlune::testing

namespace pitlune::testing {
namespace {

TEST(RequestFormsTest, ACallbackThatThrowsIsLoggedAndTheQueueGoesOn) {
    RestRig rig;
    rig.Start();
    rig.facade->Execute<ProbeReply>("api/throws", std::string("h"), Payload::object(),
                                    [](const std::shared_ptr<ProbeReply>&) { throw std::runtime_error("caller bug"); });
    auto next = rig.Send("api/next");
    ASSERT_TRUE(rig.RunUntil([&] { return next->calls > 0; }));
    EXPECT_TRUE(next->succeeded);
    const bool logged = std::any_of(rig.logLines.begin(), rig.logLines.end(),
                                    [](const std::string& l) { return l.find("caller bug") != std::string::npos; });
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace pitlune::testing

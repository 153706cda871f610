/*
 * Runs the no-connection popup against a real REST client talking to a local fixture server, with
 * a flag that switches the network on and off. A retry made offline locks both buttons for a
 * timeout; when the connection returns, the popup closes and the retry callback runs. The tests
 * measure the lock in unscaled engine time by stepping frames, and read the order of callbacks
 * from m_rec. The client and the popup both learn the network state from m_online, so one
 * assignment changes it for both.
 */
#include "ui/widgets/UINoNetworkPopup.h"

#include "backend/rest/KeyValueStore.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/rest/QuarnBackend_RESTAPI.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/widgets/tests/UIPopupTestKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

namespace pitlune {
namespace {

using ::testing::ElementsAre;
using widgets_popup_test::Recorder;
using widgets_popup_test::UIPopupTestKit;

// The popup over the real REST client, whose reachability the test switches.
class UINoNetworkPopupTest : public ::testing::Test {
protected:
    UINoNetworkPopupTest() {
        m_kit.AddPopup(PopupNames::Popup_NoConnection, [this](kiln::GameObject& root) {
            auto& popup = root.AddComponent<UINoNetworkPopup>();
            popup.m_titleText = &m_kit.TextLabel(root, "Title").GetGameObject();
            popup.m_bodyText = &m_kit.TextLabel(root, "Body").GetGameObject();
            QuarnButton& retry = m_kit.ButtonWithLabel(root, "Retry");
            popup.m_retryButton = &retry;
            popup.m_retryText = retry.GetGameObject().GetComponentInChildren<QuarnText>();
            QuarnButton& cancel = m_kit.ButtonWithLabel(root, "Cancel");
            popup.m_cancelButton = &cancel;
            popup.m_cancelText = cancel.GetGameObject().GetComponentInChildren<QuarnText>();
        });
        m_kit.Start();

        RestClientSettings settings;
        settings.transport = std::make_shared<platform::HttpTransport>(platform::HttpTransportSettings{m_server.CaFile()});
        // The name "backend" gets one store and every other name the user store. Both live in
        // memory and belong to the fixture.
        settings.openStore = [this](const std::string& name) -> std::shared_ptr<IKeyValueStore> {
            return name == "backend" ? m_backendStore : m_userStore;
        };
        settings.standardOffsetMinutes = [] { return 0; };
        // Read by the client, while isInternetAvailable below reads the same flag for the widgets;
        // the two must agree or the popup and the client would see different networks.
        settings.internetConnectionType = [this] { return m_online ? ConnectionType::Wifi : ConnectionType::None; };
        m_client = std::make_shared<QuarnBackend_RESTAPI>(QuarnBackendTypes::HostType::Prod, m_server.BaseUrl(),
                                                          std::vector<std::shared_ptr<IOfflineRequestCache>>{},
                                                          std::move(settings));
        m_backend.Init(m_client);

        WidgetServices services = WidgetServices::Current();
        services.backend = [this] { return &m_backend; };
        services.isInternetAvailable = [this] { return m_online.load(); };
        WidgetServices::Install(services);
    }
    ~UINoNetworkPopupTest() override { m_client.reset(); }

    std::shared_ptr<UINoNetworkPopup::Data> Data() {
        return std::make_shared<UINoNetworkPopup::Data>(std::string("No network"), std::string("Try again"),
                                                        m_rec.Note("retry"), m_rec.Note("cancel"));
    }
    UINoNetworkPopup& Open(std::shared_ptr<UINoNetworkPopup::Data> data) {
        QuarnScreenManager::OpenPopup(PopupNames::Popup_NoConnection, std::move(data));
        m_kit.RunUntilLoaded();
        UINoNetworkPopup* popup = m_kit.Popup<UINoNetworkPopup>(PopupNames::Popup_NoConnection);
        EXPECT_NE(popup, nullptr);
        EXPECT_TRUE(popup->IsOpen());
        return *popup;
    }
    // Requires both buttons, so a lock released on just one of them still counts as locked.
    static bool Unlocked(UINoNetworkPopup& popup) {
        return popup.m_retryButton.Get()->IsInteractable() && popup.m_cancelButton.Get()->IsInteractable();
    }
    // Unscaled time keeps running when the time scale is zero, which the paused test depends on.
    double Now() { return m_world.GetEngine().GetTime().GetUnscaledTimeAsDouble(); }

    // Members are destroyed in reverse order, so the server, the world and m_online outlive the
    // backend and client declared after them.
    testing::FixtureBackend m_server;
    widgets_popup_test::World m_world;
    UIPopupTestKit m_kit{m_world};
    std::shared_ptr<InMemoryKeyValueStore> m_backendStore = std::make_shared<InMemoryKeyValueStore>();
    std::shared_ptr<InMemoryKeyValueStore> m_userStore = std::make_shared<InMemoryKeyValueStore>();
    std::atomic<bool> m_online{false};
    QuarnBackend m_backend;
    std::shared_ptr<QuarnBackend_RESTAPI> m_client;
    Recorder m_rec;
};

// The lock lasts the timeout in real seconds whatever the frame rate (a fixed step per frame
// would make 30 s last 15 s at 60 fps and 45 s at 20 fps).
TEST_F(UINoNetworkPopupTest, AFailedRetryLocksBothButtonsForThirtySecondsAtAnyFrameRate) {
    for (double fps : {20.0, 30.0, 60.0}) {
        SCOPED_TRACE(fps);
        UINoNetworkPopup& popup = Open(Data());
        m_world.RunFrame(fps);
        ASSERT_TRUE(Unlocked(popup));
        popup.Retry();
        EXPECT_FALSE(popup.m_retryButton.Get()->IsInteractable());
        EXPECT_FALSE(popup.m_cancelButton.Get()->IsInteractable());
        // Read in the same frame as Retry, so the measured span starts with the lock. The loop
        // below gives up after 60 s, which makes a lock that never ends fail instead of hang.
        const double start = Now();
        while (!Unlocked(popup) && Now() - start < 60.0) m_world.RunFrame(fps);
        const double lasted = Now() - start;
        EXPECT_GE(lasted, 30.0 - 1e-6);
        // The release can be noticed only on a frame, so one frame of lateness is allowed: up to
        // 30.05 s at 20 fps, and about 30.017 s at 60 fps.
        EXPECT_LE(lasted, 30.0 + 1.0 / fps + 1e-6);
        EXPECT_TRUE(popup.IsOpen());
        // Closes the popup for the next rate. The retry callback never ran while offline, so the
        // list ends up with one "cancel" per rate.
        popup.Cancel(nullptr);
    }
    EXPECT_THAT(m_rec.calls, ElementsAre("cancel", "cancel", "cancel"));
}

TEST_F(UINoNetworkPopupTest, TheLockCountsRealTimeWhileGameTimeIsPaused) {
    UINoNetworkPopup& popup = Open(Data());
    // A lock counted in scaled time would make no progress now, and the loop would end at its 60 s
    // limit, far outside the tolerance.
    m_world.GetEngine().GetTime().SetTimeScale(0.0f);
    popup.Retry();
    const double start = Now();
    while (!Unlocked(popup) && Now() - start < 60.0) m_world.RunFrame();
    EXPECT_NEAR(Now() - start, 30.0, 1.0 / 30.0 + 1e-6);
    m_world.GetEngine().GetTime().SetTimeScale(1.0f);
}

TEST_F(UINoNetworkPopupTest, AZeroTimeoutUnlocksInTheFrameTheWaitStarts) {
    auto data = Data();
    data->SetTimeout(0.0f);
    UINoNetworkPopup& popup = Open(data);
    popup.Retry();
    // No frame is run after Retry, so the unlock has to happen within that call.
    EXPECT_TRUE(Unlocked(popup));
}

TEST_F(UINoNetworkPopupTest, TheConnectionComingBackClosesThePopupAndRetries) {
    UINoNetworkPopup& popup = Open(Data());
    popup.Retry();
    // Leaves the lock part of the way through, so the returning connection has to close the popup
    // despite the locked buttons.
    m_world.RunFrames(30);
    m_online = true;
    // The client reports a connection once it has been back for 5 s.
    const double back = Now();
    // The frame limit keeps the test finite if the connection is never reported.
    m_world.RunUntil([&] { return !popup.IsOpen(); }, 400);
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_GE(Now() - back, 5.0 - 1e-6);
    // The press made offline added no call; this single "retry" comes from the connection's
    // return.
    EXPECT_THAT(m_rec.calls, ElementsAre("retry"));
    m_backend.ConnectionStateChanged.Invoke(true);  // a closed popup no longer listens
    EXPECT_THAT(m_rec.calls, ElementsAre("retry"));
}

TEST_F(UINoNetworkPopupTest, ARetryWhileOnlineAndConnectedClosesAtOnce) {
    m_online = true;
    // Gives the client time to notice the network. The assertion that follows makes sure the popup
    // opens in the connected state, where Retry closes at once without waiting for a connection
    // event.
    m_world.RunFrames(2);
    ASSERT_TRUE(m_backend.IsConnected());
    UINoNetworkPopup& popup = Open(Data());
    popup.Retry();
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_THAT(m_rec.calls, ElementsAre("retry"));
}

TEST_F(UINoNetworkPopupTest, OneButtonModeAndTheBackKey) {
    auto data = Data();
    data->SetOneButton(true);
    UINoNetworkPopup& popup = Open(data);
    EXPECT_FALSE(popup.m_cancelButton.Get()->GetGameObject().IsActiveSelf());
    // Still offline, yet with one button the back key runs the retry callback and closes the popup
    // instead of starting the lock. The second opening has a cancel button, so there the same key
    // cancels.
    m_kit.PressBack();
    EXPECT_FALSE(popup.IsOpen());
    Open(Data());
    m_kit.PressBack();
    EXPECT_THAT(m_rec.calls, ElementsAre("retry", "cancel"));
}

}  // namespace
}  // namespace pitlune

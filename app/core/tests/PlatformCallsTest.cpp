#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/core/GlobalBroadcast.h"
#include "app/core/NativeUtilities.h"
#include "app/core/QuarnCore.h"
#include "engine/Engine.h"

namespace pitlune {
namespace {

class PlatformCallsTest : public testing::Test {
protected:
    PlatformCallsTest() {
        kiln::EngineConfig config;
        config.application.streamingAssetsPath = "/app/assets";
        // The engine copies or reads its configuration here, so the assets path has to be set
        // first; the local page address is built from it.
        engine = std::make_unique<kiln::Engine>(config);
        kiln::Engine::SetCurrent(engine.get());
        // The singleton outlives each test, so alerts, pages and shares recorded earlier would
        // otherwise be counted again.
        native.Clear();
        phone = std::make_shared<core::ScriptedPhoneProfile>();
        QuarnCore::SetDevicePlatform(phone);
    }
    // The static pointers are cleared in the body because the engine and the phone, being members,
    // are destroyed after it. Otherwise the current engine would point at a dead object.
    ~PlatformCallsTest() override {
        kiln::Engine::SetCurrent(nullptr);
        QuarnCore::SetDevicePlatform(nullptr);
    }
    core::NativeUtilities& native = core::NativeUtilities::Get();
    std::shared_ptr<core::ScriptedPhoneProfile> phone;
    std::unique_ptr<kiln::Engine> engine;
};

TEST_F(PlatformCallsTest, DialogButtonsAnswersAndADialogAskedForMeanwhileIsQueued) {
    std::vector<std::string> answers;
    // The callback holds a reference to the local list, so every dialog has to be answered before
    // the test returns.
    QuarnCore::ShowSystemDialog("Quit?", "Really?", "OK", std::string("Cancel"),
                                [&](bool yes) { answers.push_back(yes ? "first yes" : "first no"); });
    // The false button takes the alert's positive position, the true one its negative.
    ASSERT_EQ(native.alerts.size(), 1u);
    EXPECT_EQ(native.alerts[0].positiveButton, "Cancel");
    EXPECT_EQ(native.alerts[0].negativeButton, "OK");

    QuarnCore::ShowSystemDialog("Info", "Saved", "Fine", std::nullopt, [&](bool yes) { answers.push_back(yes ? "second yes" : "second no"); });
    EXPECT_EQ(native.alerts.size(), 1u);  // waits its turn
    EXPECT_EQ(QuarnCore::QueuedDialogCount(), 1u);

    // Answering the first dialog runs its callback with true and brings up the queued one, hence
    // the second recorded alert.
    native.ClickButton("OK");
    ASSERT_EQ(native.alerts.size(), 2u);
    EXPECT_EQ(native.alerts[1].negativeButton, std::nullopt);
    // Cancelling counts as a no even for a dialog with a single button, so the second answer is
    // false.
    native.Cancel();
    // Nothing is queued or showing by now, so this dialog comes up at once and can be clicked
    // straight away.
    QuarnCore::ShowSystemDialog("Again", "", "OK", std::string("Cancel"), [&](bool yes) { answers.push_back(yes ? "third yes" : "third no"); });
    native.ClickButton("Cancel");
    EXPECT_THAT(answers, testing::ElementsAre("first yes", "second no", "third no"));
    EXPECT_FALSE(native.AlertShowing());
}

TEST_F(PlatformCallsTest, WebPagesShareAndPermissions) {
    QuarnCore::ShowWebPage("https://example.test/news", std::string("news.html"));
    // Offline, a page with a local file name is opened from the assets folder. Without a file name
    // the web address is used all the same, which gives the third entry.
    engine->GetApplication().SetInternetReachability(kiln::NetworkReachability::NotReachable);
    QuarnCore::ShowWebPage("https://example.test/news", std::string("news.html"));
    QuarnCore::ShowWebPage("https://example.test/news", std::nullopt);
    EXPECT_THAT(native.webPages, testing::ElementsAre("https://example.test/news", "file:///app/assets/news.html",
                                                      "https://example.test/news"));
    QuarnCore::ShareFile("/data/shot.png", "My garage");
    ASSERT_EQ(native.shares.size(), 1u);
    EXPECT_EQ(native.shares[0].filePath, "/data/shot.png");
    EXPECT_FALSE(QuarnCore::HasCameraPermissions());
    // The answer follows the phone's current list of permissions, so the same call changes from
    // false to true without a new engine.
    phone->permissions = {"android.permission.CAMERA"};
    EXPECT_TRUE(QuarnCore::HasCameraPermissions());
    phone->packages = {"com.example.other"};
    EXPECT_TRUE(QuarnCore::IsAppInstalledOnDevice("com.example.other"));
    EXPECT_FALSE(QuarnCore::IsAppInstalledOnDevice("com.example.none"));
}

class Listener : public kiln::Component {
public:
    // The cast throws std::bad_any_cast unless the value holds exactly a std::string. The
    // broadcast below therefore wraps "DE" in a std::string; a bare literal would be stored as a
    // const char*.
    void OnLanguageChanged(const std::any& value) { received.push_back(std::any_cast<std::string>(value)); }
    std::vector<std::string> received;
};
// Has no registered method, so its object shows that a broadcast passes over such components
// without counting them.
class Bystander : public kiln::Component {};

TEST_F(PlatformCallsTest, BroadcastReachesRegisteredMethodsBelowEveryRoot) {
    GlobalBroadcast::Register<Listener>("OnLanguageChanged", &Listener::OnLanguageChanged);
    kiln::GameObject& root = engine->CreateGameObject("Root");
    kiln::GameObject& child = engine->CreateGameObject("Child");
    child.SetParent(&root);
    Listener& onRoot = root.AddComponent<Listener>();
    Listener& onChild = child.AddComponent<Listener>();
    engine->CreateGameObject("Other").AddComponent<Bystander>();
    // The result is the number of components called: one on the root and one on its child. The
    // child is reached once, through its root.
    EXPECT_EQ(GlobalBroadcast::GlobalBroadcastMessage("OnLanguageChanged", std::any(std::string("DE"))), 2);
    // A name nobody registered gives 0 instead of an error.
    EXPECT_EQ(GlobalBroadcast::GlobalBroadcastMessage("NoSuchMethod", std::any()), 0);
    EXPECT_THAT(onRoot.received, testing::ElementsAre("DE"));
    EXPECT_THAT(onChild.received, testing::ElementsAre("DE"));
}

}  // namespace
}  // namespace pitlune

#pragma once
// One run of the test app: its script, the frame queue the scripted providers answer
// through, and every facade the screens use. The run makes it before the boot scene and
// keeps it until the end; screens reach it through Current().

#include "debug/race/platform_test_app/ScriptedPlatform.h"
#include "debug/race/platform_test_app/TestAnalytics.h"

#include "engine/Engine.h"
#include "platform/social/notifications/AndroidNotificationStrategy.h"
#include "debug/race/platform_test_app/ScriptedNotifications.h"

#include <map>

#include <filesystem>
#include <memory>

namespace QuarnPlatform {

class TestPlatform {
public:
    TestPlatform(kiln::Engine& engine, PlatformScript script, std::filesystem::path dataFolder);
    ~TestPlatform();
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

    // The run's platform; fails with InvalidOperationException outside a run.
    static TestPlatform& Current();
    static TestPlatform* TryCurrent() { return s_current; }

    kiln::Engine& Engine() { return m_engine; }
    const PlatformScript& Script() const { return m_script; }
    const std::filesystem::path& DataFolder() const { return m_dataFolder; }
    FrameQueue& Queue() { return m_queue; }
    bool IsIOS() const { return m_script.platform == "iOS"; }

    SocialFacade& Social() { return m_social; }
    AdsFacade& Ads() { return m_ads; }
    StoreFacade& Store() { return m_store; }
    SupportFacade& Support() { return m_support; }
    PushFacade& Push() { return m_push; }
    // The notifications facade over the scripted phone service (its clock follows the run's).
    pitlune::notifications::AndroidNotificationStrategy& Notifications();
    bool HasNotifications() const { return m_notifications != nullptr; }
    ScriptedNotificationService& NotificationService() { return m_notificationService; }
    // None until the boot creates it.
    TestAnalytics* Analytics() { return m_analytics.get(); }
    TestAnalytics& CreateAnalytics();

private:
    kiln::Engine& m_engine;
    PlatformScript m_script;
    std::filesystem::path m_dataFolder;
    FrameQueue m_queue;
    SocialFacade m_social;
    AdsFacade m_ads;
    StoreFacade m_store;
    SupportFacade m_support;
    PushFacade m_push;
    std::unique_ptr<TestAnalytics> m_analytics;
    ScriptedNotificationService m_notificationService;
    std::map<std::string, std::string> m_notificationPrefs;
    std::unique_ptr<pitlune::notifications::AndroidNotificationStrategy> m_notifications;
    std::vector<base::EventHandle> m_coreLogs;
    static inline TestPlatform* s_current = nullptr;
};

// Steps the run's frame queue once a frame; lives in the kept scene.
class PlatformPump final : public kiln::Component {
public:
    void Update() override;
};

}  // namespace QuarnPlatform

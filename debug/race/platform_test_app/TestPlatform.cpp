/*
 * Builds the state of one test app run, publishes it through a single static pointer and drives it
 * frame by frame. The logging hooks live exactly as long as the run, while analytics and
 * notifications are built on first request and then kept. Each frame the pump steps the answer
 * queue, moves the phone clock and updates the notifications, in that order.
 */
#include "debug/race/platform_test_app/TestPlatform.h"

#include "base/Exceptions.h"
#include "app/core/QuarnCore.h"

namespace QuarnPlatform {

// The facades get m_script and not script, which is already moved from. Members initialise in
// declaration order, so m_script and m_queue must stay declared ahead of the facades.
TestPlatform::TestPlatform(kiln::Engine& engine, PlatformScript script, std::filesystem::path dataFolder)
    : m_engine(engine),
      m_script(std::move(script)),
      m_dataFolder(std::move(dataFolder)),
      m_social(m_script, m_queue),
      m_ads(m_script, m_queue),
      m_store(m_script, m_queue),
      m_push(m_script, m_queue) {
    // Throwing here skips the destructor, so the run already going on keeps its place in
    // s_current.
    if (s_current != nullptr) throw base::InvalidOperationException("A test app run is already going on.");
    s_current = this;
    // The platform core's log lines go where the game would route them: the engine log.
    using Channels = pitlune::QuarnCore::Channels;
    m_coreLogs.push_back(pitlune::QuarnCore::LogEvent.Subscribe([](const std::string& text, const Channels&, bool) { kiln::Debug::Log(text); }));
    m_coreLogs.push_back(
        pitlune::QuarnCore::LogWarningEvent.Subscribe([](const std::string& text, const Channels&, bool) { kiln::Debug::LogWarning(text); }));
    // Only errors look at the flag: one that arrives with written set is not logged again.
    m_coreLogs.push_back(pitlune::QuarnCore::LogErrorEvent.Subscribe([](const std::string& text, const Channels&, bool written) {
        if (!written) kiln::Debug::LogError(text);
    }));
}

TestPlatform::~TestPlatform() {
    for (base::EventHandle& handle : m_coreLogs) handle.Unsubscribe();
    s_current = nullptr;
}

TestPlatform& TestPlatform::Current() {
    if (s_current == nullptr) throw base::InvalidOperationException("No test app run is going on.");
    return *s_current;
}

TestAnalytics& TestPlatform::CreateAnalytics() {
    if (!m_analytics) m_analytics = std::make_unique<TestAnalytics>(m_engine.GetLog(), m_dataFolder);
    return *m_analytics;
}

pitlune::notifications::AndroidNotificationStrategy& TestPlatform::Notifications() {
    if (!m_notifications) {
        pitlune::notifications::AndroidNotificationStrategy::Services services;
        // The lambdas hold a reference to the member map, which is declared before m_notifications
        // and so outlives it.
        auto& prefs = m_notificationPrefs;
        services.prefs.getInt = [&prefs](const std::string& key, int32_t fallback) {
            const auto it = prefs.find(key);
            // Integers are kept as decimal text in the same map as strings, so 7 stored through
            // setInt reads back as "7" through getString.
            return it == prefs.end() ? fallback : static_cast<int32_t>(std::stol(it->second));
        };
        services.prefs.setInt = [&prefs](const std::string& key, int32_t value) { prefs[key] = std::to_string(value); };
        services.prefs.getString = [&prefs](const std::string& key) {
            const auto it = prefs.find(key);
            return it == prefs.end() ? std::string() : it->second;
        };
        services.prefs.setString = [&prefs](const std::string& key, const std::string& value) { prefs[key] = value; };
        services.log = [](const std::string& line) { kiln::Debug::Log(line); };
        m_notifications = std::make_unique<pitlune::notifications::AndroidNotificationStrategy>(m_notificationService, std::move(services));
        m_notifications->Init();
    }
    return *m_notifications;
}

void PlatformPump::Update() {
    TestPlatform* platform = TestPlatform::TryCurrent();
    if (platform == nullptr) return;
    platform->Queue().Step();
    platform->NotificationService().Advance(GetEngine().GetTime().GetDeltaTime());
    // Notifications() would create the facade, so the check keeps the pump from doing that for a
    // run that never asked for it.
    if (platform->HasNotifications()) platform->Notifications().Update();
}

}  // namespace QuarnPlatform

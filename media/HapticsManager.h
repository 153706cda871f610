#pragma once
// Interface header: the haptics scene singleton, made among the game's known singletons. Each
// feedback type maps to a vibration length; the player's haptics setting and the device's
// vibrator decide whether it plays. The composition root includes it, so it stays header-only;
// it sets the vibrator (none in pitlune-client) and the setting's reader, and subscribes it to
// the router: QuarnUIEventCode::HapticFeedback with a HapticFeedbackType (widgets and HapticPlayer
// raise it) and QZEventCode::ImportantDriverFinished (the race scene, when the player's or the
// rival's car finishes), which gives a light impact.

#include "app/QZEventCode.h"
#include "app/QuarnSingleton.h"
#include "engine/Log.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "ui/widgets/UIFeedback.h"

#include <any>
#include <vector>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pitlune {

// HapticFeedbackType is the widgets' own (ui/widgets/UIFeedback.h): SelectionChange 0 to None 7.
inline std::string_view HapticFeedbackTypeName(HapticFeedbackType type) {
    constexpr std::string_view names[] = {"SelectionChange", "ImpactLight", "ImpactMedium", "ImpactHeavy",
                                          "Success",         "Warning",     "Failure",      "None"};
    const auto index = static_cast<int32_t>(type);
    return index >= 0 && index <= 7 ? names[index] : std::string_view("Unknown");
}

// The phone's vibrator service.
class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual bool hasVibrator() const = 0;
    virtual void vibrate(int64_t milliseconds) = 0;
};

class HapticsManager : public QuarnSingleton<HapticsManager> {
public:
    static constexpr std::string_view k_fullTypeName = "HapticsManager";
    static constexpr std::string_view kLogSectionName = "HapticsManager";

    int64_t m_intensitySelectionChange = 100;
    int64_t m_intensityLight = 100;
    int64_t m_intensityMedium = 150;
    int64_t m_intensityHeavy = 150;
    int64_t m_intensitySuccess = 120;
    int64_t m_intensityWarning = 150;
    int64_t m_intensityFailure = 200;

    // Process-wide: the vibrator (none where it cannot be obtained) and the save's haptics setting.
    static void SetVibrator(std::shared_ptr<Vibrator> service) { vibrator() = std::move(service); }
    static void SetHapticsEnabledSource(std::function<bool()> enabled) { hapticsEnabled() = std::move(enabled); }

    // Asks the device once per wake and logs the answer.
    void CheckSupport() {
        m_hapticSupported = vibrator() && vibrator()->hasVibrator();
        kiln::Debug::Log(std::string("[") + std::string(kLogSectionName) + "] Haptic supported: " + (m_hapticSupported ? "True" : "False"));
    }
    bool HapticSupported() const { return m_hapticSupported; }

    int64_t FeedbackTypeToIntensity(HapticFeedbackType type) const {
        switch (type) {
            case HapticFeedbackType::SelectionChange: return m_intensitySelectionChange;
            case HapticFeedbackType::ImpactLight: return m_intensityLight;
            case HapticFeedbackType::ImpactMedium: return m_intensityMedium;
            case HapticFeedbackType::ImpactHeavy: return m_intensityHeavy;
            case HapticFeedbackType::Success: return m_intensitySuccess;
            case HapticFeedbackType::Warning: return m_intensityWarning;
            case HapticFeedbackType::Failure: return m_intensityFailure;
            default: return 0;
        }
    }

    void Vibrate(HapticFeedbackType type) {
        if (type == HapticFeedbackType::None || !hapticsEnabled() || !hapticsEnabled()()) return;
        const int64_t ms = FeedbackTypeToIntensity(type);
        if (ms < 1) {
            kiln::Debug::LogWarning(std::string("[") + std::string(kLogSectionName) + "] Trying to vibrate \"" +
                                    std::string(HapticFeedbackTypeName(type)) + "\" with intensity of " + std::to_string(ms) +
                                    ", consider increasing the intensity or removing the vibrate calls");
            return;
        }
        if (vibrator() && m_hapticSupported) vibrator()->vibrate(ms);
    }
    // A car of the player or the rival finished the race.
    void OnImportantDriverFinished() { Vibrate(HapticFeedbackType::ImpactLight); }

    // The router handler: the parameter is a HapticFeedbackType; anything else is ignored.
    void OnHapticFeedback(EventValue, const EventParameter& parameter) {
        if (const auto* type = std::any_cast<HapticFeedbackType>(&parameter)) Vibrate(*type);
    }
    void Subscribe(EventRouter& router = EventRouter::Global()) {
        m_subscriptions.list.clear();
        m_subscriptions.list.emplace_back(router, EventRouter::Handler2([this](EventValue event, const EventParameter& parameter) {
                                         OnHapticFeedback(event, parameter);
                                     }),
                                     std::vector<EventValue>{EventValue(QuarnUIEventCode::HapticFeedback)});
        m_subscriptions.list.emplace_back(router, EventRouter::Handler0([this] { OnImportantDriverFinished(); }),
                                     std::vector<EventValue>{EventValue(QZEventCode::ImportantDriverFinished)});
    }
    void Unsubscribe() { m_subscriptions.list.clear(); }
    // A destroyed manager hears no more events, even while its object waits to be freed.
    void OnDestroy() override { Unsubscribe(); }

private:
    static std::shared_ptr<Vibrator>& vibrator() {
        static std::shared_ptr<Vibrator> service;
        return service;
    }
    static std::function<bool()>& hapticsEnabled() {
        static std::function<bool()> enabled;
        return enabled;
    }
    bool m_hapticSupported = true;
    // A clone of the component (an instantiated copy) starts without its original's subscriptions.
    struct Subscriptions {
        std::vector<RouterSubscription> list;
        Subscriptions() = default;
        Subscriptions(const Subscriptions&) {}
        Subscriptions& operator=(const Subscriptions&) { return *this; }
    };
    Subscriptions m_subscriptions;
};

// A small scene component designers bind to buttons and animation events.
struct HapticPlayer {
    static void VibrateLight() { UIFeedback::Haptic(HapticFeedbackType::ImpactLight); }
    static void VibrateMedium() { UIFeedback::Haptic(HapticFeedbackType::ImpactMedium); }
    static void VibrateHeavy() { UIFeedback::Haptic(HapticFeedbackType::ImpactHeavy); }
};

}  // namespace pitlune

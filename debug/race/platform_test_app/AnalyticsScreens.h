#pragma once
// The analytics screens: free events and user properties to a chosen set of providers (the
// provider mask), typed data-platform events, the attribution results, the crash reporter's
// triggers and the remote configuration's typed readers.

#include "analytics/GameAnalyticsCollector.h"
#include "engine/Component.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include "base/Event.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace QuarnPlatform::Testing::Analytics {

using Quarn::Analytics::KDPProgressCategoryID;
using Quarn::Analytics::KDPProgressCategorySubtypeID;
using Quarn::Analytics::KDPProgressType;

class LogUserProperty final : public kiln::Component {
public:
    kiln::Ref<kiln::InputField> m_eventName, m_eventPropertyKey, m_eventPropertyValue, m_userId;
    kiln::Ref<kiln::Toggle> m_isValueObject;
    std::string m_userPropertyKey = "test_property";
    std::string m_userPropertyValue = "test_value";
    kiln::Ref<kiln::GameObject> m_providersRoot;
    kiln::Ref<kiln::GameObject> m_providerButtonTemplate;
    std::vector<std::string> m_activeProviders;

    void Start() override;
    void SendTestAnalyticsEvent();
    // Items alternate key and value; an absent item counts as empty text.
    void SendAnalyticEvent(const std::string& eventName, const std::vector<std::optional<std::string>>& items);
    void LogUserProperties();
    void SetUserId();
    void OnLogEvent();
    void TestKDPLoginEvent();
    void TestKDPLoginEventWithCustomParams();
    // A provider button's click: out of the mask and red, or into it and green.
    void OnProviderClicked(const std::string& name, kiln::Text* caption);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

class KDP final : public kiln::Component {
public:
    int32_t m_mainLevel = 1;
    int32_t m_secondaryLevel = 0;
    int32_t m_currency1Amount = 1000;
    int32_t m_currency2Amount = 500;
    std::string m_gameLanguageId = "en";
    std::string m_deviceId = "test_device_123";
    std::string m_deviceDesc = "Test Device";
    std::string m_osVersion = "Test OS 1.0";
    bool m_isNotificationOn = true;
    std::string m_ageRange = "18-25";
    KDPProgressType m_progressType = KDPProgressType::Finish;
    KDPProgressCategoryID m_categoryId = KDPProgressCategoryID::Tutorial;
    KDPProgressCategorySubtypeID m_subCategoryId = KDPProgressCategorySubtypeID::None;
    std::optional<std::string> m_keyId, m_keyName;

    void SendRegisterEvent();
    void SendLoginEvent();
    void SendDisconnectEvent();
    void SendProgressFinishedEvent();
};

class Attribution final : public kiln::Component {
public:
    kiln::Ref<kiln::Text> m_conversionData, m_attributionData;

    void Awake() override;
    void OnDestroy() override;
    static std::string Describe(const char* prefix, bool success, const std::map<std::string, std::string>& data);
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_conversionData);
        remap(m_attributionData);
    }

private:
    void Show(kiln::Ref<kiln::Text>& label, const char* prefix, bool success, const std::map<std::string, std::string>& data);
    base::EventHandle m_conversion, m_attribution;
};

// Each trigger logs its event to the crash reporter alone, then fails: on the main thread the
// failure leaves the component's next frame hook, where the engine catches it; on a thread it
// is caught at the top of the thread and written to the engine log. The access violation is a
// real crash that ends the process.
class Crashlytics final : public kiln::Component {
public:
    kiln::Ref<kiln::GameObject> m_emptyReference;  // left empty by the scene

    void InvalidOperationException();
    void ThreadException();
    void ThrowNonFatalException();
    void NullReferenceException();
    void AccessViolation();
    void Update() override;
    void OnDestroy() override;

private:
    enum class Pending { None, InvalidOperation, General, NullReference };
    void LogTrigger(const std::string& eventName);
    Pending m_pending = Pending::None;
};

class RemoteConfig final : public kiln::Component {
public:
    kiln::Ref<kiln::InputField> m_parameterName, m_defaultValue;
    kiln::Ref<kiln::Dropdown> m_parameterType;
    kiln::Ref<kiln::Text> m_output;

    void GetAndLogAttribute();
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_parameterName);
        remap(m_defaultValue);
        remap(m_parameterType);
        remap(m_output);
    }
};

// Waits for every thread a trigger started (the run calls it before the process ends).
void JoinTriggerThreads();

}  // namespace QuarnPlatform::Testing::Analytics

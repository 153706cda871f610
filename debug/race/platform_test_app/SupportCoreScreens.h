/*
 * Declares engine components that hold their labels, inputs and related components as Refs and are
 * set going by engine callbacks or by the screen's controls. Awake or Start subscribes to a
 * service, public handlers take its answers, and the handles kept by Support and PlatformSetup are
 * released in OnDestroy. RemapReferences hands the Refs that are assigned from outside to the
 * engine's remap, so a new one of that sort belongs there too.
 */
#pragma once
// The support screen (a fixed test user logged in to the support desk, its tag, the FAQ,
// push messaging) and the core screen (the do-not-sell decision, the platform user id, the
// app-set id).

#include "platform/data/DataManagers.h"
#include "platform/social/consent/CCPAConsent.h"

#include "base/Event.h"
#include "engine/Component.h"
#include "engine/Task.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <map>
#include <string>
#include <vector>

namespace QuarnPlatform::Testing {

namespace Support {

class Crm final : public kiln::Component {
public:
    void ShowFAQ();
};

// Has no OnDestroy: its push subscriptions can outlast it, and their lambdas test a Ref to it
// before calling these handlers.
class CloudMessaging final : public kiln::Component {
public:
    kiln::Ref<kiln::Text> m_token, m_messageFrom;
    void Start() override;
    void OnTokenReceived(const std::string& sender, const std::string& token);
    void OnMessageReceived(const std::string& sender, const std::string& from);
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_token);
        remap(m_messageFrom);
    }
};

class Support final : public kiln::Component {
public:
    static constexpr const char* k_userId = "QuarnPlatformTestUserId";
    static constexpr const char* k_userName = "MyNameIsQuarn";
    kiln::Ref<Crm> m_crm;
    kiln::Ref<CloudMessaging> m_cloudMessaging;

    void Awake() override;
    // Ends the subscription made in Awake, so a destroyed component takes no part in later
    // metadata updates.
    void OnDestroy() override { m_metadata.Unsubscribe(); }
    void UpdateMetaData(std::map<std::string, std::string>& metadata, std::vector<std::string>& tags);
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_crm);
        remap(m_cloudMessaging);
    }

private:
    base::EventHandle m_metadata;
};

}  // namespace Support

namespace Core {

class PlatformSetup final : public kiln::Component {
public:
    kiln::Ref<kiln::Dropdown> m_dataUsageOptions;
    kiln::Ref<kiln::Text> m_dataUsageDecision, m_currentUserId;
    kiln::Ref<kiln::InputField> m_userIdInput;
    // Filled by Start with the component it adds to the same game object, as is m_userDetails;
    // neither goes through the remap.
    kiln::Ref<pitlune::CCPAConsent> m_ccpaComponent;
    kiln::Ref<pitlune::UserDetails> m_userDetails;

    void Awake() override;
    void Start() override;
    void OnDestroy() override { m_userIdWatch.Unsubscribe(); }
    // The dropdown's index is taken directly as the decision's number, with no table between them.
    void OnDataUsageDecisionUpdated(int index) { SetDataUsageDecision(index); }
    void SetDataUsageDecision(int decision);
    void OnSetUserId();
    void DisplayUsersDataUsageDecision(pitlune::CCPAConsent::CCPADecision decision);
    void DisplayUserID(const std::string& id);
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_dataUsageOptions);
        remap(m_dataUsageDecision);
        remap(m_currentUserId);
        remap(m_userIdInput);
    }

private:
    base::EventHandle m_userIdWatch;
};

class AppTracking final : public kiln::Component {
public:
    kiln::Ref<kiln::Text> m_AppSetIdValueText;
    kiln::Task StartTask() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override { remap(m_AppSetIdValueText); }
};

std::string CCPADecisionName(pitlune::CCPAConsent::CCPADecision decision);

}  // namespace Core
}  // namespace QuarnPlatform::Testing

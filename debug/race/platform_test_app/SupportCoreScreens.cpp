/*
 * Connects the support and core screens to the platform services when the engine wakes or starts
 * their components. Requests go out through the facades of the current TestPlatform or the pitlune
 * components, and answers return in lambdas that hold a Ref to the screen component and test it
 * before calling a member. Methods that show a result write the log line first and then fill the
 * label if one is assigned. CloudMessaging and PlatformSetup each create the shared QuarnCore if
 * there is none yet, while AppTracking only waits for it.
 */
#include "debug/race/platform_test_app/SupportCoreScreens.h"

#include "debug/race/platform_test_app/TestPlatform.h"

#include "app/core/QuarnCore.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace QuarnPlatform::Testing {

namespace Support {

void Crm::ShowFAQ() { TestPlatform::Current().Support().ShowFAQ(); }

void Support::Awake() {
    SupportFacade& support = TestPlatform::Current().Support();
    kiln::Ref<Support> self(this);
    // Subscribed before the login below, so the handler is already in place if logging in asks for
    // metadata.
    m_metadata = support.UpdateMetadata.Subscribe([self](std::map<std::string, std::string>& metadata, std::vector<std::string>& tags) {
        if (self) self->UpdateMetaData(metadata, tags);
    });
    support.Login(k_userId, k_userName, "");
}

// Both arguments are the caller's own containers: the tag is appended after whatever is there,
// once per call, and the metadata stays as it came.
void Support::UpdateMetaData(std::map<std::string, std::string>& metadata, std::vector<std::string>& tags) {
    (void)metadata;
    tags.push_back("TestTag");
}

void CloudMessaging::Start() {
    if (pitlune::QuarnCore::Get() == nullptr) pitlune::QuarnCore::Create();
    kiln::Ref<CloudMessaging> self(this);
    PushFacade& push = TestPlatform::Current().Push();
    // push is captured by reference, so the facade must outlive the pending check. The
    // subscriptions are made only when the check calls back.
    push.StartDependencyCheck([self, &push](bool) {
        // Whatever the check says, the handlers go on; they stay for the life of the process.
        (void)push.TokenReceived.Subscribe([self](const std::string& sender, const std::string& token) {
            if (self) self->OnTokenReceived(sender, token);
        });
        (void)push.MessageReceived.Subscribe([self](const std::string& sender, const std::string& from) {
            if (self) self->OnMessageReceived(sender, from);
        });
    });
}

void CloudMessaging::OnTokenReceived(const std::string& sender, const std::string& token) {
    (void)sender;
    (void)token;  // a registration token is a credential: neither logged nor shown
    kiln::Debug::Log("Received a push registration token");
    if (kiln::Text* label = m_token.Get()) label->SetText("Token received");
}

void CloudMessaging::OnMessageReceived(const std::string& sender, const std::string& from) {
    (void)sender;
    kiln::Debug::Log("Received a new message from: " + from);
    if (kiln::Text* label = m_messageFrom.Get()) label->SetText(from);
}

}  // namespace Support

namespace Core {

using pitlune::CCPAConsent;

std::string CCPADecisionName(CCPAConsent::CCPADecision decision) {
    switch (decision) {
        case CCPAConsent::CCPADecision::None: return "None";
        case CCPAConsent::CCPADecision::DontLimitDataUse: return "DontLimitDataUse";
        case CCPAConsent::CCPADecision::LimitedDataUse: return "LimitedDataUse";
    }
    // Reached when the number matches no enumerator, as a cast from an integer can give; an
    // unnamed 7 comes back as "7".
    return std::to_string(static_cast<int32_t>(decision));
}

void PlatformSetup::Awake() {
    if (pitlune::QuarnCore::Get() == nullptr) pitlune::QuarnCore::Create();
}

void PlatformSetup::Start() {
    kiln::Ref<PlatformSetup> self(this);
    if (kiln::Dropdown* options = m_dataUsageOptions.Get()) {
        options->onValueChanged.AddListener([self](int index) {
            if (self) self->OnDataUsageDecisionUpdated(index);
        });
        // The listener hands on the index of the chosen option, which SetDataUsageDecision
        // compares with the enum's numeric values, so the order here has to follow the enum.
        options->AddOptions({"None", "DontLimitDataUse", "LimitedDataUse"});
    }
    CCPAConsent& consent = GetGameObject().AddComponent<CCPAConsent>();
    m_ccpaComponent = &consent;
    // A decision made earlier is shown here, because the callback assigned next cannot have heard
    // of it.
    if (CCPAConsent::HasCCPADecision()) DisplayUsersDataUsageDecision(CCPAConsent::UserCCPADecision());
    consent.CCPAConsentUpdated = [self](CCPAConsent::CCPADecision decision) {
        if (self) self->DisplayUsersDataUsageDecision(decision);
    };
    pitlune::UserDetails& details = GetGameObject().AddComponent<pitlune::UserDetails>();
    m_userDetails = &details;
    if (!pitlune::UserDetails::UserId().empty()) DisplayUserID(pitlune::UserDetails::UserId());
    m_userIdWatch = pitlune::UserDetails::UserIdUpdated.Subscribe([self](const std::string& id) {
        if (self) self->DisplayUserID(id);
    });
}

// A value equal to neither constant passes both tests and changes nothing.
void PlatformSetup::SetDataUsageDecision(int decision) {
    if (decision == static_cast<int>(CCPAConsent::CCPADecision::DontLimitDataUse)) CCPAConsent::DontLimitDataUse();
    if (decision == static_cast<int>(CCPAConsent::CCPADecision::LimitedDataUse)) CCPAConsent::LimitDataUse();
}

void PlatformSetup::OnSetUserId() {
    // Without an input field the id handed on is the empty string.
    if (pitlune::UserDetails* details = m_userDetails.Get()) details->SetId(m_userIdInput ? m_userIdInput->GetText() : std::string());
}

void PlatformSetup::DisplayUsersDataUsageDecision(CCPAConsent::CCPADecision decision) {
    const std::string name = CCPADecisionName(decision);
    kiln::Debug::Log("Data use decision: " + name);
    if (kiln::Text* label = m_dataUsageDecision.Get()) label->SetText(name);
}

void PlatformSetup::DisplayUserID(const std::string& id) {
    const std::string shown = id.empty() ? "Invalid user id" : id;
    kiln::Debug::Log("User id: " + shown);
    if (kiln::Text* label = m_currentUserId.Get()) label->SetText(shown);
}

kiln::Task AppTracking::StartTask() {
    // Checked once a frame while the screen shows; hiding the screen ends the routine.
    while (true) {
        // Fetched anew on each pass, since the core may not exist when the routine starts. Once
        // the id is available it is shown one time and the routine ends.
        pitlune::QuarnCore* core = pitlune::QuarnCore::Get();
        if (core != nullptr && core->IsAppSetIdAvailable()) {
            kiln::Debug::Log("App set id: " + core->AppSetId());
            if (kiln::Text* label = m_AppSetIdValueText.Get()) label->SetText(core->AppSetId());
            co_return;
        }
        co_await kiln::WaitForNextFrame();
    }
}

}  // namespace Core
}  // namespace QuarnPlatform::Testing

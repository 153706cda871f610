#pragma once
// The notifications, ads and support facades and the do-not-sell switch. No notification,
// advertising-mediation or support-desk SDK exists on this machine: each facade is a scene
// singleton that records what it is asked (the boot's checks read it) and answers with its
// settings.

#include "platform/social/ISocialServices.h"

#include "app/QuarnSingleton.h"

#include <string>
#include <vector>

namespace pitlune {

class QuarnNotifications final : public QuarnSingleton<QuarnNotifications>, public IQuarnNotifications {
public:
    static constexpr std::string_view k_fullTypeName = "QuarnNotifications";
    void Initialize() override { ++initialised; }
    bool IsAuthorized() const override { return authorized; }

    // Local notifications are allowed unless the player turned them off in the system.
    bool authorized = true;
    int initialised = 0;
};

class QuarnAds final : public QuarnSingleton<QuarnAds>, public IQuarnAds {
public:
    static constexpr std::string_view k_fullTypeName = "QuarnAds";
    // The strategy without ad provider when useDefaultImpl (an age-restricted player), else
    // the mediation strategy.
    void Initialize(bool optOutOfPersonalizedAds, bool useDefaultImpl) override;
    void SetGDPRConsent(GDPRConsent consent) override { consents.push_back(consent); }
    void SetCreativeDebuggerEnabled(bool enabled) override { creativeDebuggerEnabled = enabled; }

    const std::string& StrategyName() const { return m_strategyName; }
    bool OptOutOfPersonalizedAds() const { return m_optOut; }
    int initialised = 0;
    std::vector<GDPRConsent> consents;
    bool creativeDebuggerEnabled = true;

private:
    std::string m_strategyName;
    bool m_optOut = false;
};

class QuarnSupport final : public QuarnSingleton<QuarnSupport>, public IQuarnSupport {
public:
    static constexpr std::string_view k_fullTypeName = "QuarnSupport";
    // What a support screen is opened with: the subscribers' metadata and their tags followed by
    // the caller's extra tags.
    struct ScreenConfiguration {
        Metadata customMetadata;
        std::vector<std::string> tags;
    };

    MetadataEvent& UpdateMetadata() override { return m_updateMetadata; }
    // Opens one FAQ entry with a fresh configuration (recorded in shownConfigurations).
    void ShowFAQQuestion(const std::string& id) override;
    // A fresh configuration: new empty metadata and tags, filled by the UpdateMetadata
    // subscribers, then the extra tags appended.
    ScreenConfiguration BuildConfiguration(const std::vector<std::string>& extraTags = {});

    std::vector<std::string> shownQuestions;
    std::vector<ScreenConfiguration> shownConfigurations;

private:
    MetadataEvent m_updateMetadata;
};

}  // namespace pitlune

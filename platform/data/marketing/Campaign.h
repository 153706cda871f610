#pragma once
// One marketing campaign as the game holds it: the service's record with its kinds parsed,
// the texts chosen for the player's language and the call to action's target. The inbox
// screens, the campaign manager and the test scenes read it.

#include "platform/data/marketing/CampaignDetails.h"
#include "platform/data/marketing/CampaignImages.h"

#include <functional>
#include <string>
#include <vector>

namespace pitlune::marketing {

enum class IntentType : int32_t { InboxMessage = 0, Interstitial = 1, Unknown = 2 };
enum class ScheduleType : int32_t { Broadcast = 0, Continuous = 1, Schedule = 2 };
enum class CtaType : int32_t { None = 0, Platform = 1, Deeplink = 2, External = 3, Helpshift = 4 };
enum class DevicePlatform { Android, IPhone, Other };

// The campaigns log: Warning and Error lines reach it (Debug and Info are dropped before).
using CampaignLog = std::function<void(int level, const std::string& line)>;
inline constexpr int k_logWarning = 2;
inline constexpr int k_logError = 3;

// What a call to action reaches outside the campaign (the platform core's URL opener, the
// support facade's FAQ question).
struct CampaignActions {
    std::function<void(const std::string& url)> openUrl;
    std::function<void(const std::string& faqId)> showFaqQuestion;
};

// Deployment settings the campaign's links depend on.
struct CampaignLinkSettings {
    DevicePlatform platform = DevicePlatform::Other;
    // Web hosts whose links may carry the player's id (the survey host).
    std::vector<std::string> hostsForQuarnIdInjection;
    // The save's player id; empty when there is no save.
    std::string quarnId;
};

// Kind parsing: exact member names or the decimal value; anything else logs a Warning and
// gives the fallback (Unknown, Continuous, None).
IntentType ParseIntent(const std::optional<std::string>& text, const CampaignLog& log);
ScheduleType ParseSchedule(const std::optional<std::string>& text, const CampaignLog& log);
CtaType ParseCta(const std::optional<std::string>& text, const CampaignLog& log);

// The suffix of a localisation language code ("HU" -> "hu"); "en" for any other language.
std::string LocaleSuffixFor(const std::string& languageCode);

bool IsQuarnIdInjectionRequiredForUrl(const std::string& url, const std::vector<std::string>& hosts);
std::string ReplaceQuarnIdPlaceholder(const std::string& url, const std::string& quarnId);

class Campaign {
public:
    explicit Campaign(CampaignDetails details, CampaignLog log = {});

    const CampaignDetails& Details() const { return m_details; }
    std::string Id() const { return m_details.id.value_or(""); }
    std::string Name() const { return m_details.name.value_or(""); }
    int32_t Version() const { return m_details.campaignVersion; }
    int64_t TimeActivated() const { return m_details.timeActivated; }

    IntentType Intent() const { return ParseIntent(m_details.intent, m_log); }
    ScheduleType ScheduleTarget() const { return ParseSchedule(m_details.scheduleType, m_log); }
    CtaType CtaTarget() const { return ParseCta(m_details.ctaType, m_log); }

    // Chooses the five texts for the language; an empty member falls back to English, an
    // absent one stays absent.
    void UpdateLocales(const std::string& languageCode);
    const std::optional<std::string>& GetTitle() const { return m_title; }
    const std::optional<std::string>& GetMessage() const { return m_message; }
    std::string GetButtonText() const;
    std::string GetReadMoreText() const;
    std::string GetReadMoreLink() const;

    // The call to action's target by platform (External without the player id).
    std::string GetCtaTarget(DevicePlatform platform) const;
    void OpenCtaTarget(const CampaignLinkSettings& settings, const CampaignActions& actions) const;

    // The images, downloaded through the transport once attached (the client attaches them).
    void AttachImages(const ImageDownload& download, const CampaignImageLimits& limits);
    CampaignImageSlot* MainImage() const { return m_mainImage.get(); }
    CampaignImageSlot* Thumbnail() const { return m_thumbnail.get(); }
    bool HasCreativeTextureThumbnail() const { return m_details.thumbnailUrl && !m_details.thumbnailUrl->empty(); }
    // The main image is loaded and, when there is a thumbnail URL, the thumbnail too.
    bool IsViewable() const;

private:
    void OpenUrl(const std::string& url, const CampaignActions& actions) const;
    void Log(int level, const std::string& message) const;

    CampaignDetails m_details;
    CampaignLog m_log;
    std::optional<std::string> m_title, m_message, m_button, m_readMore, m_readMoreLink;
    std::unique_ptr<CampaignImageSlot> m_mainImage, m_thumbnail;
};

}  // namespace pitlune::marketing

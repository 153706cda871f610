#pragma once
// One campaign as the campaigns service sends it, and the reading of the service's reply.
// A reply that is not a JSON array of objects is a failure (callers keep what they had).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune::marketing {

// The texts per language, keyed as the service sends them ("titlede", "de", "buttonde",
// "readmorede", "readmoredelink"). A key that was not sent, or was sent as null, reads as absent;
// "" is kept as "". A key sent twice keeps its last text.
//
// A campaign carries some ninety texts and the inbox's reply two hundred campaigns; they are
// kept in one buffer with a small index instead of a node and two strings per text, so reading
// and copying a campaign costs two allocations for all its texts. Texts are looked up a few at a
// time when the language changes.
class MessageLocales {
public:
    // Adds a key's text (none for a null); a later text of the same key replaces it.
    void Add(std::string_view key, std::optional<std::string_view> text);
    // Room for `keys` texts of `bytes` bytes of keys and texts together.
    void Reserve(std::size_t keys, std::size_t bytes);

    std::optional<std::string> Get(std::string_view key) const;
    // Every key with its text, in key order.
    std::map<std::string, std::optional<std::string>> Texts() const;

private:
    struct Entry {
        uint32_t keyAt = 0, keySize = 0;
        uint32_t textAt = 0, textSize = 0;
        bool hasText = false;
    };
    std::string_view KeyOf(const Entry& entry) const { return std::string_view(m_bytes).substr(entry.keyAt, entry.keySize); }
    std::string_view TextOf(const Entry& entry) const { return std::string_view(m_bytes).substr(entry.textAt, entry.textSize); }

    std::string m_bytes;
    std::vector<Entry> m_entries;
};

struct CampaignDetails {
    std::optional<std::string> id, appId, name;
    int32_t campaignVersion = 0;
    std::optional<std::string> assetUrl, thumbnailUrl, intent;
    bool isTestCampaign = false, allowReadMore = false;
    int32_t maxTitleLength = 0, maxMessageLength = 0;
    int32_t maxInterstitialTitleLength = 0, maxInterstitialMessageLength = 0;
    std::optional<std::string> ctaType, androidStoreUrl, appleStoreUrl, androidDeeplinkUrl,
        iOsDeeplinkUrl, externalUrl, helpshiftID, scheduleType;
    int64_t timeActivated = 0, deactivationTime = 0, timeCreated = 0;
    int32_t durationHours = 0;
    std::optional<std::string> customData;
    bool messageActive = false;
    std::optional<MessageLocales> messageLocales;
};

// The 18 language suffixes in the service's order.
const std::vector<std::string>& LocaleSuffixes();

// The reply: an array whose null entries stay as none. nullopt when the text does not read
// as an array or an entry is not an object or null, or a member has the wrong JSON type.
std::optional<std::vector<std::optional<CampaignDetails>>> ReadCampaignList(std::string_view body);

}  // namespace pitlune::marketing

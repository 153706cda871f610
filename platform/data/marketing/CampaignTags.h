#pragma once
// Campaign tags: the extras a campaign's custom data carries ({"Tags": [...]}, member names or
// numbers), the palette's configuration per tag and the chips of one list item or message
// view, reused and hidden rather than destroyed.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::marketing {

enum class CampaignTag : int32_t { News = 0, ReleaseNotes, BalanceChanges, Charity, Community, Offers, Contests, Events };
const char* CampaignTagName(CampaignTag tag);

struct CampaignExtraData {
    std::vector<CampaignTag> Tags;
};
// None for absent or empty custom data; custom data that does not decode also gives none,
// with one error line.
std::optional<CampaignExtraData> ReadCampaignExtraData(const std::optional<std::string>& customData,
                                                       const std::function<void(const std::string&)>& logError);

struct CampaignTagConfig {
    std::string m_tagText;  // localisation key
    CampaignTag m_campaignTag = CampaignTag::News;
    std::array<float, 4> m_tagColour{1, 1, 1, 1};
};

struct CampaignsPalette {
    std::vector<CampaignTagConfig> m_campaignTagConfigs;
    const CampaignTagConfig* GetConfigByEnum(CampaignTag tag, const std::function<void(const std::string&)>& logError) const;
};

// One chip as the spawner drives it: shown or hidden, and the look of its last configured tag.
struct CampaignTagChip {
    bool active = false;
    std::optional<CampaignTag> tag;
    std::string text;  // the localised tag text
    std::array<float, 4> colour{1, 1, 1, 1};
};

class UITagSpawner {
public:
    using Localise = std::function<std::string(const std::string& key)>;
    UITagSpawner(const CampaignsPalette& palette, Localise localise, std::function<void(const std::string&)> logError);
    void SpawnTags(const std::optional<CampaignExtraData>& extra);
    const std::vector<CampaignTagChip>& Chips() const { return m_chips; }

private:
    void SetTag(CampaignTagChip& chip, CampaignTag tag);
    const CampaignsPalette& m_palette;
    Localise m_localise;
    std::function<void(const std::string&)> m_logError;
    std::vector<CampaignTagChip> m_chips;
};

}  // namespace pitlune::marketing

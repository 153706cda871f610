/*
 * Reads the tags out of a campaign's custom data and shows them as chips. ReadCampaignExtraData
 * gives a whole tag list or none; SpawnTags lays that list over the chips it already has and asks
 * the palette for the look of each tag. Problems go to the optional error callback instead of
 * being thrown.
 */
#include "platform/data/marketing/CampaignTags.h"

#include <nlohmann/json.hpp>

namespace pitlune::marketing {
namespace {

// The position is the tag's numeric value, so the order must match CampaignTag: "ReleaseNotes" at
// index 1 is CampaignTag::ReleaseNotes.
constexpr std::array<const char*, 8> k_tagNames{"News", "ReleaseNotes", "BalanceChanges", "Charity",
                                                "Community", "Offers", "Contests", "Events"};

// Names must match exactly, including case, and numbers must lie in 0 to 7; 8, "news" or 1.0 gives
// none.
std::optional<CampaignTag> ReadTag(const nlohmann::json& value) {
    if (value.is_string()) {
        for (size_t i = 0; i < k_tagNames.size(); ++i)
            if (value.get<std::string>() == k_tagNames[i]) return static_cast<CampaignTag>(i);
    } else if (value.is_number_integer()) {
        auto n = value.get<int64_t>();
        if (n >= 0 && n < static_cast<int64_t>(k_tagNames.size())) return static_cast<CampaignTag>(n);
    }
    return std::nullopt;
}

}  // namespace

const char* CampaignTagName(CampaignTag tag) {
    auto i = static_cast<size_t>(tag);
    return i < k_tagNames.size() ? k_tagNames[i] : "Unknown";
}

std::optional<CampaignExtraData> ReadCampaignExtraData(const std::optional<std::string>& customData,
                                                       const std::function<void(const std::string&)>& logError) {
    if (!customData || customData->empty()) return std::nullopt;
    // With exceptions off, broken JSON comes back as a discarded value; is_object is false for it,
    // so it takes the same error path as a wrong type.
    auto doc = nlohmann::json::parse(*customData, nullptr, false);
    CampaignExtraData extra;
    bool ok = doc.is_object();
    if (ok) {
        auto tags = doc.find("Tags");
        if (tags != doc.end() && !tags->is_null()) {
            ok = tags->is_array();
            // One unreadable tag rejects the whole list: ["News", 99] stops at 99 and returns
            // none, not a list with News alone.
            for (size_t i = 0; ok && i < tags->size(); ++i) {
                auto tag = ReadTag((*tags)[i]);
                ok = tag.has_value();
                if (ok) extra.Tags.push_back(*tag);
            }
        }
    }
    if (!ok) {
        if (logError) logError("Campaign custom data does not read as extra data; no tags shown");
        return std::nullopt;
    }
    return extra;
}

// The first matching entry wins. The pointer refers into m_campaignTagConfigs, so it holds only
// until that vector changes.
const CampaignTagConfig* CampaignsPalette::GetConfigByEnum(CampaignTag tag,
                                                           const std::function<void(const std::string&)>& logError) const {
    for (const auto& config : m_campaignTagConfigs)
        if (config.m_campaignTag == tag) return &config;
    if (logError) logError(std::string("Unable to find a matching config for ") + CampaignTagName(tag));
    return nullptr;
}

UITagSpawner::UITagSpawner(const CampaignsPalette& palette, Localise localise, std::function<void(const std::string&)> logError)
    : m_palette(palette), m_localise(std::move(localise)), m_logError(std::move(logError)) {}

void UITagSpawner::SpawnTags(const std::optional<CampaignExtraData>& extra) {
    const std::vector<CampaignTag> none;
    const auto& tags = extra ? extra->Tags : none;
    for (size_t i = 0; i < tags.size(); ++i) {
        if (i == m_chips.size()) m_chips.emplace_back();
        m_chips[i].active = true;
        SetTag(m_chips[i], tags[i]);
    }
    // After three tags and then one, chips 1 and 2 are hidden here and kept for a later, longer
    // list.
    for (size_t i = tags.size(); i < m_chips.size(); ++i) m_chips[i].active = false;
}

void UITagSpawner::SetTag(CampaignTagChip& chip, CampaignTag tag) {
    const CampaignTagConfig* config = m_palette.GetConfigByEnum(tag, m_logError);
    if (!config) {
        if (m_logError) m_logError(std::string("campaign tag config for ") + CampaignTagName(tag) + " was not found");
        return;
    }
    chip.tag = tag;
    chip.text = m_localise ? m_localise(config->m_tagText) : config->m_tagText;
    chip.colour = config->m_tagColour;
}

}  // namespace pitlune::marketing

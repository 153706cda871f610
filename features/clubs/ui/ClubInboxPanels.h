#pragma once
// The inbox panels' small rules: the clubmate gift widget (claim enabled below the pass's
// claim limit, "{0}/{1}" claimed), and a campaign message split around its inline image tag.

#include <cstdint>
#include <string>

namespace pitlune::clubs_ui {

struct GiftWidgetView {
    bool claimInteractable = false;
    std::string goldAmount, claimedGifts;
};
// maxClaims is the current pit pass's activation gift limit, 0 without a current pass.
GiftWidgetView GiftWidgetSetup(int64_t goldAmount, int32_t claimedAlready, int32_t maxClaims);

struct CampaignBody {
    std::string text1, text2;
    bool text1Shown = false, text2Shown = false, inlineImage = false;
};
// The text before the first "{img}" and after it; without the tag the whole text, no image.
CampaignBody SplitCampaignMessage(const std::string& message);
inline constexpr const char* k_imageTag = "{img}";

}  // namespace pitlune::clubs_ui

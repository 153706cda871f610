#include "features/clubs/ui/ClubInboxPanels.h"

#include "features/clubs/ui/ClubUiServices.h"

namespace pitlune::clubs_ui {

GiftWidgetView GiftWidgetSetup(int64_t goldAmount, int32_t claimedAlready, int32_t maxClaims) {
    return {claimedAlready < maxClaims, FormatN0(goldAmount), std::to_string(claimedAlready) + "/" + std::to_string(maxClaims)};
}

CampaignBody SplitCampaignMessage(const std::string& message) {
    CampaignBody body;
    const auto at = message.find(k_imageTag);
    if (at == std::string::npos) {
        body.text1 = message;
        body.text1Shown = true;
        return body;
    }
    body.text1 = message.substr(0, at);
    body.text2 = message.substr(at + std::string(k_imageTag).size());
    body.text1Shown = !body.text1.empty();
    body.text2Shown = !body.text2.empty();
    body.inlineImage = true;
    return body;
}

}  // namespace pitlune::clubs_ui

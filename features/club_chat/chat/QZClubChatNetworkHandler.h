#pragma once
// The chat's REST calls through the backend client's request builder (defaults: 3 retries, not
// quiet, no change context); the block request goes to the report path, as the backend takes it.

#include "features/club_chat/chat/ClubChatNetworkHandler.h"

namespace Quarn::Clubs::Chat {

class QZClubChatNetworkHandler final : public IClubChatNetworkHandler {
public:
    void GetServiceAvailability(SuccessCallback<ChatAvailabilityResponse> onSuccess, FailureCallback onFailure) override;
    void GetTermsAndConditionsText(SuccessCallback<ChatTermsAndConditionsResponse> onSuccess,
                                   FailureCallback onFailure) override;
    void AcceptTermAndConditions(SuccessCallback<ClubChatPlayerDataResponse> onSuccess, FailureCallback onFailure) override;
    void MutePlayer(const base::Guid& player, SuccessCallback<ClubChatPlayerDataResponse> onSuccess,
                    FailureCallback onFailure) override;
    void UnmutePlayer(const base::Guid& player, SuccessCallback<ClubChatPlayerDataResponse> onSuccess,
                      FailureCallback onFailure) override;
    void ReportMessage(const base::Guid& club, const std::string& region, base::DateTime messageTime,
                       const base::Guid& message, ClubChatReportType type, std::function<void()> onSuccess,
                       FailureCallback onFailure) override;
    void BlockPlayer(const base::Guid& club, const base::Guid& player, base::DateTime blockUntil,
                     std::function<void()> onSuccess, FailureCallback onFailure) override;
};

}  // namespace Quarn::Clubs::Chat

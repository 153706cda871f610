#pragma once
// The chat's seven REST calls and their replies, and the cooldown that spaces repeated
// availability requests. Every operation takes a success callback with the typed reply and a
// failure callback with the HTTP status and a message; the callbacks run later on the main
// thread. The chat manager is the only caller.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/TimeSpan.h"
#include "features/club_chat/chat/ChatRecords.h"
#include "wire/core/messages/SyncClubRecords.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Quarn::Clubs::Chat {

using PlayerDataPtr = std::shared_ptr<DTOs::ClubChatPlayerDataObject>;

struct ChatAvailabilityResponse {
    bool chatAvailable = false;
    PlayerDataPtr clubChatPlayerData;
    base::DateTime termsAndConditionsLastUpdated;
    int32_t maxMessageLength = 0;
};

struct ChatTermsAndConditionsResponse {
    std::string termsAndConditions;
};

struct ClubChatPlayerDataResponse {
    PlayerDataPtr clubChatPlayerData;
};

using FailureCallback = std::function<void(int32_t status, const std::string& message)>;
template <typename T>
using SuccessCallback = std::function<void(const T& reply)>;

class IClubChatNetworkHandler {
public:
    static constexpr const char* k_getChatServiceAvailability = "api/game/chat/availability";
    static constexpr const char* k_getChatTermsAndConditions = "api/game/chat/termsandconditions";
    static constexpr const char* k_postChatAcceptTermsAndConditions = "api/game/chat/accepttermsandconditions";
    static constexpr const char* k_postChatMutePlayer = "api/game/clubs/chat/mute";
    static constexpr const char* k_postChatUnmutePlayer = "api/game/clubs/chat/unmute";
    static constexpr const char* k_postChatReportMessage = "api/game/clubs/chat/report";

    virtual ~IClubChatNetworkHandler() = default;
    virtual void GetServiceAvailability(SuccessCallback<ChatAvailabilityResponse> onSuccess, FailureCallback onFailure) = 0;
    virtual void GetTermsAndConditionsText(SuccessCallback<ChatTermsAndConditionsResponse> onSuccess,
                                           FailureCallback onFailure) = 0;
    virtual void AcceptTermAndConditions(SuccessCallback<ClubChatPlayerDataResponse> onSuccess, FailureCallback onFailure) = 0;
    virtual void MutePlayer(const base::Guid& player, SuccessCallback<ClubChatPlayerDataResponse> onSuccess,
                            FailureCallback onFailure) = 0;
    virtual void UnmutePlayer(const base::Guid& player, SuccessCallback<ClubChatPlayerDataResponse> onSuccess,
                              FailureCallback onFailure) = 0;
    virtual void ReportMessage(const base::Guid& club, const std::string& region, base::DateTime messageTime,
                               const base::Guid& message, ClubChatReportType type, std::function<void()> onSuccess,
                               FailureCallback onFailure) = 0;
    virtual void BlockPlayer(const base::Guid& club, const base::Guid& player, base::DateTime blockUntil,
                             std::function<void()> onSuccess, FailureCallback onFailure) = 0;
};

// The request bodies, keys in the backend's order: GUIDs as lower-case 8-4-4-4-12 text, times
// in ISO 8601 with seven fractional digits and the zone ("O"), the report type by name.
nlohmann::ordered_json MuteBody(const base::Guid& player);
nlohmann::ordered_json ReportBody(const base::Guid& club, const std::string& region, base::DateTime messageTime,
                                  const base::Guid& message, ClubChatReportType type);
nlohmann::ordered_json BlockBody(const base::Guid& club, const base::Guid& player, base::DateTime blockUntil);

class ICooldownCalculator {
public:
    virtual ~ICooldownCalculator() = default;
    virtual base::DateTime CalculateNextAvailabilityRequestTime(base::DateTime initialTime, int32_t attempt) const = 0;
};

// initialTime + function(base cooldown, attempt); the game's function gives base + whole
// seconds of the base x (attempt - 1), so with 10 s the n-th attempt waits 10 x n s.
class FunctionCooldownCalculator final : public ICooldownCalculator {
public:
    using CooldownFunction = std::function<base::TimeSpan(base::TimeSpan, int32_t)>;
    FunctionCooldownCalculator(base::TimeSpan baseCooldown, CooldownFunction function)
        : m_baseCooldown(baseCooldown), m_function(std::move(function)) {}
    static FunctionCooldownCalculator Game();
    base::DateTime CalculateNextAvailabilityRequestTime(base::DateTime initialTime, int32_t attempt) const override {
        return initialTime + m_function(m_baseCooldown, attempt);
    }

private:
    base::TimeSpan m_baseCooldown;
    CooldownFunction m_function;
};

}  // namespace Quarn::Clubs::Chat

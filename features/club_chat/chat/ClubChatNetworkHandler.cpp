/*
 * Builds the JSON bodies of the mute, report and block posts with stateless functions, whose order
 * of assignment is the order of keys in the text sent because ordered_json keeps insertion order,
 * and supplies the growing wait between availability requests.
 */
#include "features/club_chat/chat/ClubChatNetworkHandler.h"

namespace Quarn::Clubs::Chat {

nlohmann::ordered_json MuteBody(const base::Guid& player) {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["quarnId"] = player.ToString('D');
    return body;
}

nlohmann::ordered_json ReportBody(const base::Guid& club, const std::string& region, base::DateTime messageTime,
                                  const base::Guid& message, ClubChatReportType type) {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["clubId"] = club.ToString('D');
    body["region"] = region;
    body["messageTime"] = messageTime.ToString("O");
    body["messageId"] = message.ToString('D');
    body["reportType"] = ReportTypeName(type);
    return body;
}

nlohmann::ordered_json BlockBody(const base::Guid& club, const base::Guid& player, base::DateTime blockUntil) {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["blockeeQuarnId"] = player.ToString('D');
    body["clubId"] = club.ToString('D');
    body["blockUntil"] = blockUntil.ToString("O");
    return body;
}

FunctionCooldownCalculator FunctionCooldownCalculator::Game() {
    return FunctionCooldownCalculator(base::TimeSpan::FromSeconds(10), [](base::TimeSpan baseCooldown, int32_t attempt) {
        // Ticks become seconds modulo 60, so just the seconds beyond full minutes make the wait
        // grow: a base of 70 s adds 10 s per further attempt, and attempt 3 waits 90 s. Attempt 1
        // adds nothing.
        const int64_t wholeSeconds = baseCooldown.Ticks() / base::TimeSpan::TicksPerSecond % 60;
        return baseCooldown + base::TimeSpan::FromSeconds(static_cast<double>(wholeSeconds * (attempt - 1)));
    });
}

}  // namespace Quarn::Clubs::Chat

// The collector's error and deep-link events. Both carry text that came from outside the game
// (a request's address and body, a deep link), so what leaves for the providers is limited:
// no query, no secrets, no replaced standard keys.
#include "analytics/GameAnalyticsCollector.h"

#include "backend/rest/RestText.h"
#include "foundation/logging/QZLogUtil.h"

namespace Quarn::Analytics {
namespace {

constexpr std::string_view k_logSectionName = "AnalyticsCollector";
constexpr std::size_t k_maxPostData = 1024;
constexpr std::string_view k_mask = "********";

// The path of an address: no scheme, host, query or fragment ("/" when nothing is left).
std::string PathWithoutQuery(std::string_view url) {
    if (const auto scheme = url.find("://"); scheme != std::string_view::npos) {
        url.remove_prefix(scheme + 3);
        const auto slash = url.find('/');
        url = slash == std::string_view::npos ? std::string_view() : url.substr(slash);
    }
    url = url.substr(0, url.find_first_of("?#"));
    return url.empty() ? std::string("/") : std::string(url);
}

// At most `limit` bytes, never ending inside a UTF-8 sequence.
std::string Truncated(std::string text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) --end;
    text.resize(end);
    return text;
}

}  // namespace

void GameAnalyticsCollector::LogServerError(const std::string& url, const std::optional<std::string>& postData, int statusCode,
                                            const std::string& error) {
    SendGuarded("Server.Error", [&](AnalyticsPayload& payload) {
        const std::string userId = m_settings.userId ? m_settings.userId() : std::string();
        payload.Add("UserId", userId.empty() ? std::string("None") : userId)
            .Add("DataCentre", m_settings.region ? m_settings.region() : std::string());
        std::optional<std::string> body;
        if (postData) {
            body = Truncated(m_settings.maskSecrets ? m_settings.maskSecrets(*postData) : pitlune::rest::MaskSecrets(*postData, k_mask),
                             k_maxPostData);
        }
        payload.Add("url", PathWithoutQuery(url)).Add("postData", body).Add("statusCode", std::to_string(statusCode)).Add("error", error);
    });
}

void GameAnalyticsCollector::LogDeepLink(const std::vector<std::pair<std::string, std::optional<std::string>>>& data) {
    SendGuarded("Deeplink.Interact", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        for (const auto& [key, value] : data) {
            // The facade's session fields count as present too: a link must not set them.
            if (payload.Contains(key) || key == "session_id" || key == "event_order") {
                // A link from outside must not rewrite who the player is.
                pitlune::QZLogUtil::LogWarning(k_logSectionName, "AnalyticsCollector: deep-link key kept out of the payload: " + key);
                continue;
            }
            payload.Add(key, value.value_or("No Value"));
        }
    });
    // The attribution provider hears the name alone.
    Send("eventsName", EventParameters::object(), ProviderMaskBit(AnalyticsProviderKind::Appsflyer));
}

}  // namespace Quarn::Analytics

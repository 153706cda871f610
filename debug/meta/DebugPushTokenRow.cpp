/*
 * Each draw steps the token request and then shows its state; the token comes back through a
 * wrapped store callback.
 */
#include "debug/meta/DebugPushTokenRow.h"

namespace pitlune {

DebugPushTokenRow::DebugPushTokenRow(IPushMessaging& messaging, PushTokenRequest::Services services,
                                     std::function<void(const std::string&)> copyToClipboard, std::function<double()> time)
    : m_request(messaging,
                [&] {
                    // The caller's callback is copied out before the field is overwritten, or the
                    // wrapper would call itself. The wrapper captures this, so the row must stay
                    // at one address while the request can still call it.
                    auto store = services.storeToken;
                    services.storeToken = [this, store](const std::string& token) {
                        m_token = token;
                        if (store) store(token);
                    };
                    return services;
                }()),
      m_copy(std::move(copyToClipboard)),
      m_time(std::move(time)) {}

void DebugPushTokenRow::Draw(DebugGui& gui) {
    const double now = m_time ? m_time() : 0.0;
    // Stepped before the label, so a token that arrives now reads as held at once.
    m_request.Update(now);
    gui.Label(std::string("FCM Token: ") + (m_token ? "(held)" : "None"));
    if (m_request.Running()) {
        gui.Label("Requesting\u2026");
    } else if (gui.Button("Try Get Token")) {
        m_request.Start(now);
    }
    gui.SameLine();
    if (gui.Button("Copy To Clipboard", std::nullopt, 0, m_token.has_value()) && m_copy) m_copy(*m_token);
}

}  // namespace pitlune

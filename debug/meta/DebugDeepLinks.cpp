/*
 * Builds a fixed list of captions with JSON payloads and draws a button for each. A press first
 * goes to the home screen and then passes the payload to the deep-link processor, if those
 * services are set. The list is rebuilt on each pass, so the club link follows the player's
 * current club.
 */
#include "debug/meta/DebugDeepLinks.h"

namespace pitlune {

DebugDeepLinks::DebugDeepLinks(DebugGui& gui, DebugDeepLinkServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "DeepLinks";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SDKs);
}

std::vector<std::pair<std::string, std::string>> DebugDeepLinks::Links() const {
    // Without a club, or without the service, the payload carries the id "foo", which leads to the
    // error case its caption mentions. The id is pasted between the JSON quotes unescaped, which
    // suits GUID text.
    const std::optional<std::string> club = m_services.userClubId ? m_services.userClubId() : std::nullopt;
    return {
        {"Valid Offer Deeplink", R"({"DeepLinkAction":"ShowOfferAction","offerID":"5f184dae-5e01-47df-b4a8-2eb4997953b4"})"},
        {"Invalid Offer Deeplink", R"({"DeepLinkAction":"ShowOfferAction","offerID":"5f000dae-5e01-47df-b4a8-2eb4997953b4"})"},
        {"Store Deeplink", R"({"DeepLinkAction":"GotoStore"})"},
        {"Store Deeplink -> Offers", R"({"DeepLinkAction":"GotoStore","StoreSection":"SpecialOffer"})"},
        {"Store Deeplink -> Max Asset Trading", R"({"DeepLinkAction":"GotoStore","StoreSection":"MaxAssetTrading"})"},
        {"Grand Prix Deeplink", R"({"DeepLinkAction":"ShowGrandPrix"})"},
        {"Show Club Deeplink (Shows your club if you're in one, otherwise shows error popup)",
         R"({"DeepLinkAction":"ShowClubAction","ClubID":")" + club.value_or("foo") + "\"}"},
        {"Unhandled Deeplink (error)", R"({"DeepLinkAction":"Error"})"},
    };
}

void DebugDeepLinks::draw() {
    Section("Test Deep Links", [this] {
        for (const auto& [caption, payload] : Links()) {
            // The payload is copied into the action, because the binding refers to an element of
            // the temporary list, which is gone once the loop ends.
            buttonCloseOnPress(caption, [&, payload = payload] {
                if (m_services.goToHomeScreen) m_services.goToHomeScreen();
                if (m_services.processDeepLink) m_services.processDeepLink(payload);
            });
        }
    });
}

}  // namespace pitlune

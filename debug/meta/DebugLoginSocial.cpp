/*
 * Draws the player's id and one section per login provider, with real actions going through
 * optional services. The fake login and association states are kept apart, as provider bits in two
 * file-level integers that all instances share. They outlast the page object until ResetFakes
 * clears them, and the static queries let other code read them without a page.
 */
#include "debug/meta/DebugLoginSocial.h"

#include "foundation/utilities/Extensions.h"

#include <fmt/format.h>

namespace pitlune {
namespace {

int32_t s_fakeLoggedIn = 0;
int32_t s_fakeAssociated = 0;

// Requires all of the provider's bits, not just one: with set 1, a provider of value 3 gives 1 and
// fails, while set 3 passes. A provider of value 0 would pass with any set.
bool AllBitsIn(int32_t set, DebugLoginSocial::Provider provider) {
    const auto bits = static_cast<int32_t>(provider);
    return (set & bits) == bits;
}

// The tick of Extensions.ToTickChar in UTF-8 (a check mark or the letter x).
std::string TickText(bool value) {
    const char16_t c = ExtensionMethods::Extensions::ToTickChar(value);
    std::string text;
    // A char16_t value fits in at most three bytes, so there is no four-byte case. The letter x
    // stays one byte, while U+2713 takes the last branch and becomes E2 9C 93.
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

}  // namespace

DebugLoginSocial::DebugLoginSocial(DebugGui& gui, DebugLoginSocialServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Login/Social";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::Core);
    m_providers.emplace_back("Facebook", Provider::k_eFacebook);
    // Asked once, at construction, so a later change does not add or remove the section. An unset
    // service counts as no. The order of these calls is the order of the sections.
    if (m_services.canUseAppleSignIn && m_services.canUseAppleSignIn()) m_providers.emplace_back("Apple", Provider::k_eApple);
    m_providers.emplace_back("Google Play", Provider::k_eGooglePlayGameServices);
}

bool DebugLoginSocial::IsFakeLoggedIn(Provider provider) { return AllBitsIn(s_fakeLoggedIn, provider); }
bool DebugLoginSocial::IsFakeAssociated(Provider provider) { return AllBitsIn(s_fakeAssociated, provider); }
void DebugLoginSocial::ResetFakes() { s_fakeLoggedIn = s_fakeAssociated = 0; }

void DebugLoginSocial::draw() {
    Section("Quarn ID", [this] {
        // A copy each pass: what the tester types is not kept.
        std::string id = m_services.quarnId ? m_services.quarnId() : std::string();
        m_gui.TextField("Quarn ID", id);
        button("View Player in Portal", [this] {
            // Asks the service again instead of using the field, so edited text does not reach the
            // address.
            const std::string id = m_services.quarnId ? m_services.quarnId() : std::string();
            const std::string host = m_services.host ? m_services.host() : std::string();
            if (m_services.openUrl) m_services.openUrl(host + "portal/user/quarnId/" + id);
        });
    });
    for (const auto& [name, provider] : m_providers) {
        const Provider shown = provider;
        Section(name, [this, &name, shown] { DrawProvider(name, shown); });
    }
}

void DebugLoginSocial::DrawProvider(const std::string& name, Provider provider) {
    // Both states come from the services; the fake bits are not mixed in here and show only on
    // their own buttons.
    const bool loggedIn = m_services.isLoggedIn && m_services.isLoggedIn(provider);
    const bool associated = m_services.isAssociated && m_services.isAssociated(provider);
    m_gui.Label(fmt::format("Logged In: {0}\nAssociated: {1}", TickText(loggedIn), TickText(associated)));
    if (loggedIn) {
        m_gui.Label("Social ID: ");
        m_gui.SameLine();
        // A provider that is logged in but has no id gives an empty field. The copy is local, so
        // typing does not change the id.
        std::string id = m_services.socialId ? m_services.socialId(provider).value_or(std::string()) : std::string();
        m_gui.TextField(name + " Social ID", id);
        // The token itself is never drawn: a fixed mask when the provider holds one.
        const bool holds = m_services.holdsAccessToken && m_services.holdsAccessToken(provider);
        m_gui.Label(std::string("Token: ") + (holds ? k_maskedToken : "null"));
    }
    button("Login", [this, provider] {
        if (m_services.logIn) m_services.logIn(provider);
    });
    m_gui.SameLine();
    button("Associate", [this, provider] {
        if (m_services.associate) m_services.associate(provider);
    });
    m_gui.SameLine();
    button("Logout", [this, provider] {
        if (m_services.logOut) m_services.logOut(provider);
    });
    // The exclusive or flips just this provider's bits: from 0 a value of 2 gives 2, and a second
    // press gives 0 again. The caption is built before the press, so its tick changes on the next
    // pass.
    button(fmt::format("Fake Associated: {0}", TickText(IsFakeAssociated(provider))),
           [provider] { s_fakeAssociated ^= static_cast<int32_t>(provider); });
    // Facebook alone gets a fake login switch; the other providers can only fake the association.
    if (provider == Provider::k_eFacebook) {
        m_gui.SameLine();
        button(fmt::format("Fake Login: {0}", TickText(IsFakeLoggedIn(Provider::k_eFacebook))),
               [] { s_fakeLoggedIn ^= static_cast<int32_t>(Provider::k_eFacebook); });
    }
}

}  // namespace pitlune

#include "platform/social/signin/SocialPlatform.h"

#include "foundation/logging/QZLogUtil.h"

namespace pitlune::QuarnSocial {
namespace {

constexpr ESocialProvider k_signInProviders = ESocialProvider::k_eFacebook | ESocialProvider::k_eGooglePlayGameServices;

void LogLine(const std::string& line) { QZLogUtil::Log(line); }
void LogErrorLine(const std::string& line) { QZLogUtil::LogError(line); }

}  // namespace

SocialPlatform::SocialPlatform(SocialFacade& facade, std::shared_ptr<ISocialNetworkSdk> network, std::shared_ptr<IGamesServicesSdk> games,
                               std::shared_ptr<IKeyValueStore> prefs, SocialPlatformSettings settings)
    : m_facade(facade), m_settings(std::move(settings)), m_networkSdk(network) {
    m_network = std::make_shared<SocialNetworkSignIn>(std::move(network), m_settings.facebookActive);
    if (!m_settings.facebookBasicPermissions.empty()) m_network->readPermissions = m_settings.facebookBasicPermissions;
    m_network->pictureWidth = m_settings.pictureWidth;
    m_network->pictureHeight = m_settings.pictureHeight;
    m_network->log = LogLine;
    m_network->logError = LogErrorLine;
    // A failed or unreadable profile signs the player out: the facade's listeners hear it after
    // the failure.
    m_network->onSignedOut = [this] { m_facade.NetworkLogOut.Invoke(ESocialProvider::k_eFacebook); };
    m_games = std::make_shared<GamesServicesSignIn>(std::move(games), std::move(prefs), m_settings.googlePlayGameServicesActive);
    m_games->log = LogLine;
    m_games->logError = LogErrorLine;

    if (m_network->IsActive()) m_active = m_active | ESocialProvider::k_eFacebook;
    if (m_settings.shareActive) m_active = m_active | ESocialProvider::k_eShare;
    if (m_games->IsActive()) m_active = m_active | ESocialProvider::k_eGooglePlayGameServices;
    QZLogUtil::Log("QuarnSocial: providers active = " + std::to_string(static_cast<int32_t>(m_active)));
    m_facade.AddProvider(m_network);
    m_facade.AddProvider(m_games);
}

void SocialPlatform::Init() {
    QZLogUtil::Log("QuarnSocial: Init");
    m_initialized = true;
    // A sign-in the SDK kept from an earlier run: the profile is requested now, and the facade
    // raises the success once it is applied.
    if (m_network->IsActive() && m_networkSdk->IsLoggedIn()) {
        QZLogUtil::Log("QuarnSocial[Facebook]: FB.Init completed");
        m_facade.LogIn(ESocialProvider::k_eFacebook, true);
    }
}

bool SocialPlatform::IsAvailable(ESocialProvider providers) const { return (providers & m_active) == providers; }

bool SocialPlatform::IsLoggedIn(ESocialProvider providers) const {
    ESocialProvider signedIn = ESocialProvider::k_eNone;
    if (Holds(providers, ESocialProvider::k_eFacebook) && Holds(m_active, ESocialProvider::k_eFacebook) && m_network->IsLoggedIn())
        signedIn = signedIn | ESocialProvider::k_eFacebook;
    if (Holds(providers, ESocialProvider::k_eGooglePlayGameServices) && Holds(m_active, ESocialProvider::k_eGooglePlayGameServices) &&
        m_games->IsLoggedIn())
        signedIn = signedIn | ESocialProvider::k_eGooglePlayGameServices;
    // A provider without a sign-in here (share, Apple) is never signed in.
    return signedIn == providers;
}

std::optional<std::string> SocialPlatform::AccessToken(ESocialProvider providers) const {
    const ESocialProvider wanted = providers & m_active;
    if (Holds(wanted, ESocialProvider::k_eFacebook)) return m_network->AccessToken();
    if (Holds(wanted, ESocialProvider::k_eGooglePlayGameServices)) return m_games->AccessToken();
    return std::nullopt;
}

void SocialPlatform::LogIn(ESocialProvider providers, bool bSilentLogInOnly) {
    // Each requested provider gets its one answer from the facade: a sign-in provider of its
    // own, or a failure at once for one that is inactive or has none here.
    for (int32_t bit = 1; bit <= static_cast<int32_t>(ESocialProvider::k_eApple); bit <<= 1) {
        const auto provider = static_cast<ESocialProvider>(bit);
        if (!Holds(providers, provider)) continue;
        if (!Holds(m_active & k_signInProviders, provider)) {
            QZLogUtil::LogWarning(std::string("QuarnSocial: no sign-in for ") + ProviderName(provider) + " here.");
        }
        m_facade.LogIn(provider, bSilentLogInOnly);
    }
}

void SocialPlatform::LogOut(ESocialProvider providers) {
    const ESocialProvider wanted = providers & m_active & k_signInProviders;
    if (Holds(wanted, ESocialProvider::k_eFacebook)) m_facade.LogOut(ESocialProvider::k_eFacebook);
    if (Holds(wanted, ESocialProvider::k_eGooglePlayGameServices)) m_facade.LogOut(ESocialProvider::k_eGooglePlayGameServices);
}

std::string SocialPlatform::PlayerAlias() const {
    if (!m_network->PlayerName().empty() && m_network->IsLoggedIn()) return m_network->PlayerName();
    if (!m_games->PlayerName().empty() && m_games->IsLoggedIn()) return m_games->PlayerName();
    return m_settings.playerAlias.empty() ? std::string("Player") : m_settings.playerAlias;
}

}  // namespace pitlune::QuarnSocial

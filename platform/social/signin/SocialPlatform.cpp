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
    m_network->onSignedOut = [this] {
        RemoveUsers(ESocialProvider::k_eFacebook);
        m_facade.NetworkLogOut.Invoke(ESocialProvider::k_eFacebook);
    };
    m_network->onProfile = [this](const nlohmann::json& profile) {
        ApplyRecord(*m_users.front(), profile);
        RequestUserPictures();
    };
    m_games = std::make_shared<GamesServicesSignIn>(std::move(games), std::move(prefs), m_settings.googlePlayGameServicesActive);
    m_games->log = LogLine;
    m_games->logError = LogErrorLine;
    m_games->onUserData = [this] {
        KnownUser& player = *m_users.front();
        const bool onlyGames = player.providers == ESocialProvider::k_eNone || player.providers == ESocialProvider::k_eGooglePlayGameServices;
        player.providers = player.providers | ESocialProvider::k_eGooglePlayGameServices;
        player.googlePlayId = m_games->SocialId();
        if (player.name.empty() || onlyGames) player.name = m_games->PlayerName();
        NewUserData.Invoke(ESocialProvider::k_eGooglePlayGameServices);
    };
    AddUser("Player");

    if (m_network->IsActive()) m_active = m_active | ESocialProvider::k_eFacebook;
    if (m_settings.shareActive) m_active = m_active | ESocialProvider::k_eShare;
    if (m_games->IsActive()) m_active = m_active | ESocialProvider::k_eGooglePlayGameServices;
    QZLogUtil::Log("QuarnSocial: providers active = " + std::to_string(static_cast<int32_t>(m_active)));
    m_facade.AddProvider(m_network);
    m_facade.AddProvider(m_games);
}

SocialPlatform::~SocialPlatform() { *m_self = nullptr; }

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
    RemoveUsers(wanted);
    if (Holds(wanted, ESocialProvider::k_eFacebook)) m_facade.LogOut(ESocialProvider::k_eFacebook);
    if (Holds(wanted, ESocialProvider::k_eGooglePlayGameServices)) m_facade.LogOut(ESocialProvider::k_eGooglePlayGameServices);
}

std::string SocialPlatform::PlayerAlias() const {
    if (!m_network->PlayerName().empty() && m_network->IsLoggedIn()) return m_network->PlayerName();
    if (!m_games->PlayerName().empty() && m_games->IsLoggedIn()) return m_games->PlayerName();
    return m_settings.playerAlias.empty() ? std::string("Player") : m_settings.playerAlias;
}

void SocialPlatform::SetPictures(std::unique_ptr<ProfilePictureFetcher> pictures) {
    m_pictures = std::move(pictures);
    if (m_pictures) {
        m_pictures->onSizeChosen = [this](int32_t side) {
            m_network->pictureWidth = side;
            m_network->pictureHeight = side;
        };
    }
}

void SocialPlatform::Update() {
    if (m_pictures) m_pictures->Update();
}

void SocialPlatform::FetchFacebookProfilePic(const std::string& facebookId, ProfilePictureFetcher::Done done) {
    if (!m_pictures) {
        if (done) done(nullptr);
        return;
    }
    m_pictures->FetchFacebookProfilePic(facebookId, std::move(done));
}

KnownUser& SocialPlatform::AddUser(std::string name) {
    auto user = std::make_shared<KnownUser>();
    user->quarnUserId = m_nextQuarnUserId++;
    user->name = std::move(name);
    m_users.push_back(user);
    return *user;
}

void SocialPlatform::ApplyRecord(KnownUser& user, const nlohmann::json& record) {
    user.providers = user.providers | ESocialProvider::k_eFacebook;
    auto text = [&](const char* key) -> std::optional<std::string> {
        const auto found = record.find(key);
        if (found == record.end() || !found->is_string()) return std::nullopt;
        return found->get<std::string>();
    };
    if (auto id = text("id")) user.facebookId = *id;
    if (auto name = text("name")) user.name = *name;
    user.gender = text("gender").value_or("");
    user.locale = text("locale").value_or("");
    const auto picture = record.find("picture");
    if (picture != record.end() && picture->is_object()) {
        const auto data = picture->find("data");
        if (data != picture->end() && data->is_object()) {
            const auto url = data->find("url");
            if (url != data->end() && url->is_string()) user.pictureUrl = url->get<std::string>();
        }
    }
}

KnownUser& SocialPlatform::FBGetAddUser(const nlohmann::json& record) {
    const auto id = record.find("id");
    const auto name = record.find("name");
    KnownUser* found = nullptr;
    if (id != record.end() && id->is_string()) {
        for (auto& user : m_users)
            if (Holds(user->providers, ESocialProvider::k_eFacebook) && user->facebookId == id->get<std::string>()) found = user.get();
    }
    if (found == nullptr && name != record.end() && name->is_string()) {
        for (auto& user : m_users)
            if (!Holds(user->providers, ESocialProvider::k_eFacebook) && user->name == name->get<std::string>()) found = user.get();
    }
    if (found == nullptr) found = &AddUser(std::string());
    ApplyRecord(*found, record);
    return *found;
}

void SocialPlatform::RemoveUsers(ESocialProvider providers) {
    const ESocialProvider wanted = providers & m_active;
    for (auto& user : m_users) {
        if (Holds(wanted, ESocialProvider::k_eFacebook) && Holds(user->providers, ESocialProvider::k_eFacebook)) {
            user->providers = static_cast<ESocialProvider>(static_cast<int32_t>(user->providers) & ~static_cast<int32_t>(ESocialProvider::k_eFacebook));
            user->facebookId.reset();
            user->pictureUrl.clear();
            user->picture.reset();
            user->downloading = false;
        }
        if (Holds(wanted, ESocialProvider::k_eGooglePlayGameServices) && Holds(user->providers, ESocialProvider::k_eGooglePlayGameServices)) {
            user->providers =
                static_cast<ESocialProvider>(static_cast<int32_t>(user->providers) & ~static_cast<int32_t>(ESocialProvider::k_eGooglePlayGameServices));
            user->googlePlayId.reset();
        }
    }
    const size_t before = m_users.size();
    const std::shared_ptr<KnownUser> player = m_users.front();
    std::erase_if(m_users, [&](const std::shared_ptr<KnownUser>& user) { return user != player && user->providers == ESocialProvider::k_eNone; });
    QZLogUtil::Log("QuarnSocial: Removed " + std::to_string(before - m_users.size()) + " users.");
    NewUserData.Invoke(wanted);
}

void SocialPlatform::RequestUserPictures() {
    if (!m_pictures) return;
    for (auto& user : m_users) {
        if (!Holds(user->providers, ESocialProvider::k_eFacebook) || user->picture || user->downloading || user->pictureUrl.empty()) continue;
        user->downloading = true;
        std::weak_ptr<SocialPlatform*> self = m_self;
        std::weak_ptr<KnownUser> weakUser = user;
        m_pictures->FetchUrl(user->pictureUrl, [self, weakUser](std::shared_ptr<kiln::Texture2D> picture) {
            auto platform = self.lock();
            auto known = weakUser.lock();
            if (!platform || *platform == nullptr || !known || !known->downloading) return;
            known->downloading = false;
            known->picture = std::move(picture);
            if (known->picture) {
                (*platform)->ProfilePictureLoaded.Invoke(*known);
                (*platform)->NewUserData.Invoke(ESocialProvider::k_eFacebook);
            }
        });
    }
}

}  // namespace pitlune::QuarnSocial

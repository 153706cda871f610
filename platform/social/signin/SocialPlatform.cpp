/*
 * Ties the sign-ins of the social network and the games services to one list of known users, the
 * leaderboards, the achievements and posting. The constructor wires the callbacks between these
 * parts; incoming profiles update the users, and a NewUserData event merges scores into the
 * boards. File work runs on a worker and comes back through m_written. Update has to be called
 * regularly, as queued results, awaited games pictures and share time limits move on only there.
 * Replies that may come late hold a weak m_self and are dropped once the platform is gone.
 */
#include "platform/social/signin/SocialPlatform.h"

#include "app/core/FileWork.h"
#include "app/core/QuarnCore.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/ui/Png.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/social/consent/CCPAConsent.h"

#include <algorithm>
#include <chrono>
#include <fstream>

namespace pitlune::QuarnSocial {
namespace {

// LogIn and LogOut mask requests with this: sharing can be active in m_active, yet it has no
// session to open or close.
constexpr ESocialProvider k_signInProviders = ESocialProvider::k_eFacebook | ESocialProvider::k_eGooglePlayGameServices;

// Hears the engine's pause and resume of the application for the facade on its scene object.
class ApplicationPauseListener final : public kiln::Component {
public:
    void OnApplicationPause(bool paused) override {
        if (onPause) onPause(paused);
    }
    std::function<void(bool)> onPause;
};

void LogLine(const std::string& line) { QZLogUtil::Log(line); }
void LogErrorLine(const std::string& line) { QZLogUtil::LogError(line); }

}  // namespace

// The network and prefs pointers are copied into members before the body moves the parameters on,
// so code after those moves must read m_networkSdk and m_prefs. The callbacks set here use m_users
// and m_boards, which are filled further down, so no sign-in may start before the constructor is
// done.
SocialPlatform::SocialPlatform(SocialFacade& facade, std::shared_ptr<ISocialNetworkSdk> network, std::shared_ptr<IGamesServicesSdk> games,
                               std::shared_ptr<IKeyValueStore> prefs, SocialPlatformSettings settings)
    : m_facade(facade), m_settings(std::move(settings)), m_networkSdk(network), m_prefs(prefs) {
    m_network = std::make_shared<SocialNetworkSignIn>(std::move(network), m_settings.facebookActive);
    if (!m_settings.facebookBasicPermissions.empty()) m_network->readPermissions = m_settings.facebookBasicPermissions;
    m_network->pictureWidth = m_settings.pictureWidth;
    m_network->pictureHeight = m_settings.pictureHeight;
    m_network->log = LogLine;
    m_network->logError = LogErrorLine;
    // A failed or unreadable profile signs the player out: the facade's listeners hear it after
    // the failure.
    m_network->onSignedOut = [this] {
        // The provider's scores go first, because RemoveUsers ends by raising NewUserData and that
        // event merges scores into the boards.
        m_boards->RemoveScores(ESocialProvider::k_eFacebook);
        RemoveUsers(ESocialProvider::k_eFacebook);
        m_facade.NetworkLogOut.Invoke(ESocialProvider::k_eFacebook);
    };
    m_network->onProfile = [this](const nlohmann::json& profile) {
        // The front of m_users is the local player: it is the first user added, and RemoveUsers
        // never erases it. Code that fills or asks for the player relies on that position.
        ApplyRecord(*m_users.front(), profile);
        RequestUserPictures();
        // The publish permissions, then the friends' scores, follow every sign-in.
        RequestPublishPermissions();
    };
    m_games = std::make_shared<GamesServicesSignIn>(std::move(games), std::move(prefs), m_settings.googlePlayGameServicesActive);
    m_games->log = LogLine;
    m_games->logError = LogErrorLine;
    // The local user signed in: the player is set up from the SDK's profile of him (an SDK
    // without one gives his id and name), and waits for its picture.
    m_games->onUserData = [this] {
        IGamesServicesSdk* sdk = m_games->Sdk();
        std::shared_ptr<GamesServicesProfile> profile = sdk != nullptr ? sdk->LocalUserProfile() : nullptr;
        if (!profile) {
            profile = std::make_shared<GamesServicesProfile>();
            profile->userName = m_games->PlayerName();
        }
        // Fills in the id on the object the SDK returned, not on a copy, when that object came
        // without one.
        if (profile->id.empty()) profile->id = m_games->SocialId().value_or("");
        SetupUser_GPGS(*m_users.front(), std::move(profile));
        NewUserData.Invoke(ESocialProvider::k_eGooglePlayGameServices);
    };
    // Has to come before any other AddUser call, so that the player takes the front place. The
    // name stands until a provider's profile renames it.
    AddUser("Player");

    LeaderboardServices boards;
    boards.prefs = m_prefs;
    boards.nowSeconds = m_settings.nowSeconds;
    if (!boards.nowSeconds) {
        boards.nowSeconds = [] {
            return static_cast<int64_t>(
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
        };
    }
    // Whole days by integer division: second 172799 gives day 1 and second 172800 gives day 2. The
    // clock function is captured by value, so an injected clock drives the day as well.
    boards.dayNumber = [now = boards.nowSeconds] { return now() / 86400; };
    // Read through this at each call, not copied, because m_active gets its providers only near
    // the end of the constructor.
    boards.activeProviders = [this] { return m_active; };
    boards.isLoggedIn = [this](ESocialProvider providers) { return IsLoggedIn(providers); };
    boards.playerUserId = [this] { return m_users.front()->quarnUserId; };
    boards.playerFacebookId = [this] { return m_network->SocialId(); };
    boards.userOfRecord = [this](const nlohmann::json& record) { return FBGetAddUser(record).quarnUserId; };
    // A user who has been removed gives an empty name rather than an error.
    boards.userName = [this](int32_t id) {
        for (const auto& user : m_users)
            if (user->quarnUserId == id) return user->name;
        return std::string();
    };
    // Without an SDK the graph function stays empty. With one, the lambda holds its own reference
    // to the SDK instead of going through the platform.
    if (m_networkSdk) {
        boards.graph = [sdk = m_networkSdk](const std::string& method, const std::string& path,
                                            std::function<void(std::optional<std::string>, std::string)> done) {
            sdk->GraphRequest(method, path, std::move(done));
        };
    }
    boards.reportGamesScore = [this](const std::string& id, int64_t value) {
        if (IGamesServicesSdk* sdk = m_games->Sdk()) sdk->ReportScore(id, value);
    };
    boards.appId = m_settings.facebookAppId;
    boards.userFields = [this] { return UserFields(); };
    boards.requestPictures = [this] { RequestUserPictures(); };
    boards.publishPermissions = m_settings.facebookPublishPermissions;
    boards.gamesLeaderboardIds = m_settings.gamesLeaderboardIds;
    boards.gamesServicesId = m_settings.gamesServicesId;
    boards.logging = m_settings.leaderboardLogging;
    boards.log = LogLine;
    boards.logWarning = [](const std::string& line) { QZLogUtil::LogWarning(line); };
    m_boards = std::make_unique<SocialLeaderboards>(std::move(boards));
    // Subscribed once m_boards exists, since the listener uses it without a check. From here on,
    // whatever raises NewUserData also merges that provider's scores.
    m_mergeOnNewUserData = NewUserData.Subscribe([this](ESocialProvider providers) { m_boards->MergeUserScores(providers); });

    AchievementServices achievements;
    achievements.prefs = m_prefs;
    achievements.activeProviders = [this] { return m_active; };
    // Asks the SDK itself whether the user is authenticated; isLoggedIn below goes by the sign-in
    // provider's state, and the two are passed on separately.
    achievements.gamesAuthenticated = [this] {
        const IGamesServicesSdk* sdk = m_games->Sdk();
        return sdk != nullptr && sdk->IsAuthenticated();
    };
    achievements.isLoggedIn = [this](ESocialProvider providers) { return IsLoggedIn(providers); };
    achievements.reportProgress = [this](const std::string& name, double percent) {
        if (IGamesServicesSdk* sdk = m_games->Sdk()) sdk->ReportProgress(name, percent);
    };
    achievements.showAchievementsUI = [this] {
        if (IGamesServicesSdk* sdk = m_games->Sdk()) sdk->ShowAchievementsUI();
    };
    achievements.gamesServicesId = m_settings.gamesServicesId;
    achievements.log = LogLine;
    achievements.debugLog = LogLine;
    m_achievements = std::make_unique<SocialAchievements>(std::move(achievements));
    m_achievements->SetAchievementItems(&m_settings.gamesAchievementItems);

    // The two sign-in providers report their own state, which for the network needs both the
    // setting and an SDK. Sharing has no such object and goes by its setting alone.
    if (m_network->IsActive()) m_active = m_active | ESocialProvider::k_eFacebook;
    if (m_settings.shareActive) m_active = m_active | ESocialProvider::k_eShare;
    if (m_games->IsActive()) m_active = m_active | ESocialProvider::k_eGooglePlayGameServices;
    QZLogUtil::Log("QuarnSocial: providers active = " + std::to_string(static_cast<int32_t>(m_active)));
    m_facade.AddProvider(m_network);
    m_facade.AddProvider(m_games);
}

// Late callbacks test both that m_self can be locked and that it does not hold null. The second
// test matters because a callback may hold a lock, or run while the members are being destroyed,
// when the pointer object still exists.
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

// All the asked providers must be active, not just one: asking for Facebook and share together
// gives false when only Facebook is. Asking for none gives true.
bool SocialPlatform::IsAvailable(ESocialProvider providers) const { return (providers & m_active) == providers; }

// Collects the asked providers that are signed in and compares the result with the request, so one
// missing provider makes the whole answer false. Asking for k_eNone gives true.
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

// Returns one token even when several providers are asked: the social network comes first, and a
// null token from it is returned without trying the games services.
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
        // Only warns; the call still goes on to the facade, so the caller hears a result for this
        // provider too.
        if (!Holds(m_active & k_signInProviders, provider)) {
            QZLogUtil::LogWarning(std::string("QuarnSocial: no sign-in for ") + ProviderName(provider) + " here.");
        }
        m_facade.LogIn(provider, bSilentLogInOnly);
    }
}

void SocialPlatform::LogOut(ESocialProvider providers) {
    const ESocialProvider wanted = providers & m_active & k_signInProviders;
    // Scores and users are dropped before the facade ends the sessions. The scores go first
    // because RemoveUsers raises NewUserData, which sets off a merge.
    m_boards->RemoveScores(wanted);
    RemoveUsers(wanted);
    if (Holds(wanted, ESocialProvider::k_eFacebook)) m_facade.LogOut(ESocialProvider::k_eFacebook);
    if (Holds(wanted, ESocialProvider::k_eGooglePlayGameServices)) m_facade.LogOut(ESocialProvider::k_eGooglePlayGameServices);
}

// The social network's name wins over the games services' name, and a name counts only while its
// provider is signed in. After that come the configured alias and the word "Player".
std::string SocialPlatform::PlayerAlias() const {
    if (!m_network->PlayerName().empty() && m_network->IsLoggedIn()) return m_network->PlayerName();
    if (!m_games->PlayerName().empty() && m_games->IsLoggedIn()) return m_games->PlayerName();
    return m_settings.playerAlias.empty() ? std::string("Player") : m_settings.playerAlias;
}

// Passing null turns picture loading off, which the users of m_pictures check for. The size the
// fetcher picks is written back to the network provider, so later graph requests ask for square
// pictures of that side.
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
    // Queued results run first: a picture whose writing has finished adds its share deadline here,
    // and UpdateShareWaits looks at it in the same call.
    m_written.RunQueued();
    if (m_pictures) m_pictures->Update();
    UpdateGamesPictures();
    UpdateShareWaits();
}

// The social network's picture is preferred, then the games services' one, then the caller's
// fallback. A picture counts only while the user still holds its provider's flag.
std::shared_ptr<kiln::Texture2D> KnownUser::ProfilePicture(std::shared_ptr<kiln::Texture2D> fallback) const {
    if (Holds(providers, ESocialProvider::k_eFacebook) && picture) return picture;
    if (Holds(providers, ESocialProvider::k_eGooglePlayGameServices) && gamesProfile && gamesProfile->image) return gamesProfile->image;
    return fallback;
}

// Finds arrived pictures by polling: a waiting user's shared profile object has no image at first,
// and the picture has come once that object has one.
void SocialPlatform::UpdateGamesPictures() {
    if (!Holds(m_active, ESocialProvider::k_eGooglePlayGameServices)) return;
    const auto pictureArrived = [](const std::shared_ptr<KnownUser>& user) {
        return user->waitingForGamesPicture && user->gamesProfile && user->gamesProfile->image;
    };
    // Most frames none has arrived: the list is copied only in a frame that tells of one.
    if (std::none_of(m_users.begin(), m_users.end(), pictureArrived)) return;
    bool arrived = false;
    // A listener may change the users (a sign-out): the list as it was when the frame began.
    for (const std::shared_ptr<KnownUser>& user : std::vector(m_users)) {
        // Tested again for each user, because a listener called earlier in this loop may have
        // signed out and cleared the flag. The copied list shares ownership, so a user removed
        // meanwhile stays valid until the loop ends.
        if (!pictureArrived(user)) continue;
        // Cleared before the event, so a listener that leads back into this method does not report
        // the same picture twice.
        user->waitingForGamesPicture = false;
        if (m_settings.gamesServicesLogging) QZLogUtil::Log("QuarnSocial[GPGS]: Profile picture received for user: " + user->name);
        arrived = true;
        ProfilePictureLoaded.Invoke(*user);
    }
    // Raised once per call, however many pictures arrived, so the score merge it starts is not
    // repeated for each user.
    if (arrived) NewUserData.Invoke(ESocialProvider::k_eGooglePlayGameServices);
}

bool SocialPlatform::SetupUser_GPGS(KnownUser& user, std::shared_ptr<GamesServicesProfile> profile) {
    if (!profile) return false;
    // Decided before the games flag is added below, as it depends on the providers held so far. A
    // user known from the social network keeps that name, while the fresh player, with no provider
    // yet, gives up "Player" for the profile's name.
    const bool takesName = user.name.empty() || user.providers == ESocialProvider::k_eNone ||
                           user.providers == ESocialProvider::k_eGooglePlayGameServices;
    user.providers = user.providers | ESocialProvider::k_eGooglePlayGameServices;
    user.googlePlayId = profile->id.empty() ? std::nullopt : std::optional<std::string>(profile->id);
    if (takesName) Rename(user, profile->userName);
    // The profile is moved only after its id and name have been read, and stored before the
    // picture request, which reads it from the user.
    user.gamesProfile = std::move(profile);
    RequestUserPicture_GPGS(user);
    return true;
}

// Starts no download itself: it marks the user as waiting, and UpdateGamesPictures reports the
// picture later. The result tells whether the user now waits; a profile that already has its
// image, or has no address for one, gives false.
bool SocialPlatform::RequestUserPicture_GPGS(KnownUser& user) {
    const GamesServicesProfile* profile = user.gamesProfile.get();
    if (!m_settings.gamesServicesDownloadProfilePictures || profile == nullptr || profile->image || profile->imageUrl.empty()) return false;
    if (m_settings.gamesServicesLogging) {
        QZLogUtil::Log("QuarnSocial[GPGS]: Requesting profile picture data for user:" + user.name + " at url:" + profile->imageUrl);
    }
    user.waitingForGamesPicture = true;
    return true;
}

// Several users can share a name, so the index holds a list in the order they were added and the
// earliest match wins. With withGamesServices false, users already tied to the games services are
// passed over.
KnownUser* SocialPlatform::FindByName(const std::string& name, bool withGamesServices) {
    const auto named = m_byName.find(name);
    if (named == m_byName.end()) return nullptr;
    for (KnownUser* user : named->second) {
        if (withGamesServices || !Holds(user->providers, ESocialProvider::k_eGooglePlayGameServices)) return user;
    }
    return nullptr;
}

// Matches by name, not by id, so a social network user of the same name receives the games profile
// instead of a second entry being made. The name is read before the profile is moved.
KnownUser& SocialPlatform::GetAddUser_GPGS(std::shared_ptr<GamesServicesProfile> profile) {
    const std::string name = profile ? profile->userName : std::string();
    KnownUser* user = FindByName(name, true);
    if (user == nullptr) user = &AddUser(name);
    SetupUser_GPGS(*user, std::move(profile));
    return *user;
}

// True means that a request was sent, not that data came. The reply skips null profiles, and
// raises NewUserData once after the whole list so that the scores are merged a single time.
bool SocialPlatform::RequestUserData_GPGS(const std::vector<std::string>& ids) {
    IGamesServicesSdk* sdk = m_games->Sdk();
    if (ids.empty() || sdk == nullptr) return false;
    std::weak_ptr<SocialPlatform*> self = m_self;
    sdk->LoadUsers(ids, [self](std::optional<std::vector<std::shared_ptr<GamesServicesProfile>>> profiles) {
        auto platform = self.lock();
        if (!platform || *platform == nullptr || !profiles) return;
        QZLogUtil::Log("QuarnSocial[GPGS]: User data received for " + std::to_string(profiles->size()) + " users.");
        for (auto& profile : *profiles) {
            if (profile) (*platform)->GetAddUser_GPGS(std::move(profile));
        }
        (*platform)->NewUserData.Invoke(ESocialProvider::k_eGooglePlayGameServices);
    });
    return true;
}

void SocialPlatform::RequestUserData(const std::vector<std::string>& ids, ESocialProvider providers) {
    // The games services are the one provider handled here; other requested providers are ignored
    // without an answer.
    if (Holds(providers & m_active, ESocialProvider::k_eGooglePlayGameServices)) RequestUserData_GPGS(ids);
}

// Compares the id in the stored games profile. The returned pointer belongs to m_users and lasts
// only until that user is removed.
KnownUser* SocialPlatform::GetUser_GPGS(const std::string& gamesId) {
    for (const auto& user : m_users) {
        if (Holds(user->providers, ESocialProvider::k_eGooglePlayGameServices) && user->gamesProfile && user->gamesProfile->id == gamesId)
            return user.get();
    }
    return nullptr;
}

KnownUser* SocialPlatform::GetNonGPGSUser(const std::string& name) { return FindByName(name, false); }

// Uses the steady clock, so a change of the device's time neither shortens nor stretches a share
// wait. The values make sense only when compared with each other.
double SocialPlatform::Clock() const {
    if (m_settings.clockSeconds) return m_settings.clockSeconds();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SocialPlatform::UpdateShareWaits() {
    if (m_shareDeadlines.empty()) return;
    const double now = Clock();
    // The list is taken out before the events run, so a listener that posts again adds to
    // m_shareDeadlines and not to the list being walked. Waits still open are put back.
    auto waits = std::move(m_shareDeadlines);
    m_shareDeadlines.clear();
    for (double deadline : waits) {
        // Checked before the time limit, so a dialog that is visible counts as success even when
        // the deadline has passed. One visible dialog settles all the waits in the list.
        if (m_dialogVisible) {
            PostSuccess.Invoke(ESocialProvider::k_eShare);
        } else if (now > deadline) {
            QZLogUtil::Log("QuarnSocial_Posting.WaitForShareDialog: Timed out waiting for share dialog to appear.");
            PostFail.Invoke(ESocialProvider::k_eShare);
        } else {
            m_shareDeadlines.push_back(deadline);
        }
    }
}

// Calls onResult with true only when the graph lists every required permission as granted. With
// nothing required, or without an SDK, the answer comes before this returns; otherwise it comes
// with the reply. If the platform is gone by then, onResult is not called at all.
void SocialPlatform::FBArePermissionsGranted(const std::vector<std::string>& required, std::function<void(bool)> onResult) {
    if (required.empty()) {
        onResult(true);
        return;
    }
    if (!m_networkSdk) {
        onResult(false);
        return;
    }
    std::weak_ptr<SocialPlatform*> self = m_self;
    m_networkSdk->GraphRequest("GET", "/me/permissions", [self, required, onResult](std::optional<std::string>, std::string raw) {
        auto platform = self.lock();
        if (!platform || *platform == nullptr) return;
        // Starts with everything pending and strikes out what is granted. With a and b required,
        // and a reply of a granted and b declined, b is left and the answer is false.
        std::vector<std::string> pending = required;
        // Parsing reports bad text as a value that is not an object, without throwing. Such a
        // reply leaves the whole list pending.
        const auto reply = nlohmann::json::parse(raw, nullptr, false);
        const auto data = reply.is_object() ? reply.find("data") : reply.end();
        if (reply.is_object() && data != reply.end() && data->is_array()) {
            for (const auto& entry : *data) {
                if (!entry.is_object()) continue;
                const auto permission = entry.find("permission");
                const auto status = entry.find("status");
                const std::string name = permission != entry.end() && permission->is_string() ? permission->get<std::string>() : "";
                const std::string state = status != entry.end() && status->is_string() ? status->get<std::string>() : "";
                QZLogUtil::Log("QuarnSocial[Facebook]: FBArePermissionsGranted received: " + name + " : " + state);
                if (state == "granted") std::erase(pending, name);
            }
        }
        onResult(pending.empty());
    });
}

namespace {

// The result of a permission dialog, logged as the sign-in does (the friends permission's
// dialog shares these lines).
void LogPermissionResult(const std::optional<std::string>& error) {
    if (error) {
        QZLogUtil::Log("QuarnSocial[Facebook]: Publish permissions denied. Error: " + *error +
                       " Check your app isn't in Sandbox mode and a non-developer is trying to access it, or you are not auto-logged in as "
                       "a different user than is authorising in Facebook.");
    } else {
        QZLogUtil::Log("QuarnSocial[Facebook]: Publish permissions granted.");
    }
}

}  // namespace

// Asks for the friends' scores on each path: at once when the permissions are held, or after the
// dialog whether it succeeded or not. With no publish permissions configured, the check answers
// immediately and the scores are requested before the sign-in itself is answered.
void SocialPlatform::RequestPublishPermissions() {
    std::weak_ptr<SocialPlatform*> self = m_self;
    FBArePermissionsGranted(m_settings.facebookPublishPermissions, [this, self](bool granted) {
        auto platform = self.lock();
        if (!platform || *platform == nullptr) return;
        if (granted) {
            QZLogUtil::Log("QuarnSocial[Facebook]: Publish permissions already granted.");
            m_boards->RequestScores(ESocialProvider::k_eFacebook);
            return;
        }
        // An SDK is present here, as this runs from the profile callback, which needs a sign-in
        // through that SDK.
        m_networkSdk->LogInWithPublishPermissions(m_settings.facebookPublishPermissions, [self](std::optional<std::string> error) {
            auto alive = self.lock();
            if (!alive || *alive == nullptr) return;
            LogPermissionResult(error);
            (*alive)->m_boards->RequestScores(ESocialProvider::k_eFacebook);
        });
    });
}

// Does nothing more when the permission is already held. Otherwise the dialog asks for the
// provider's whole read list, not just this one permission, and the scores are requested again
// afterwards, since the friends they cover may have changed.
void SocialPlatform::FBRequestFriendsPermissions() {
    if (!Holds(m_active, ESocialProvider::k_eFacebook)) return;
    std::weak_ptr<SocialPlatform*> self = m_self;
    FBArePermissionsGranted({"user_friends"}, [this, self](bool granted) {
        auto platform = self.lock();
        if (!platform || *platform == nullptr) return;
        if (granted) {
            QZLogUtil::Log("QuarnSocial[Facebook]: Friends permissions already granted.");
            return;
        }
        m_networkSdk->LogInWithReadPermissions(m_network->readPermissions, [self](std::optional<std::string> error) {
            auto alive = self.lock();
            if (!alive || *alive == nullptr) return;
            LogPermissionResult(error);
            (*alive)->m_boards->RequestScores(ESocialProvider::k_eFacebook);
        });
    });
}

// Goes by the permissions the SDK holds for its current token and answers at once, unlike
// FBArePermissionsGranted, which asks the graph.
bool SocialPlatform::DoesCurrentFBAccessTokenHavePermissions(const std::string& permission) const {
    if (!m_networkSdk || !m_networkSdk->AccessToken()) return false;
    const std::vector<std::string> held = m_networkSdk->TokenPermissions();
    return std::find(held.begin(), held.end(), permission) != held.end();
}

// One missing permission gives false. An empty list of basic permissions gives true, even without
// a token.
bool SocialPlatform::DoesCurrentFBAccessTokenHaveAllRequiredPermissions() const {
    for (const std::string& permission : m_settings.facebookBasicPermissions)
        if (!DoesCurrentFBAccessTokenHavePermissions(permission)) return false;
    return true;
}

void SocialPlatform::EnableLDU(bool enable) {
    if (m_networkSdk) m_networkSdk->SetDataProcessingOptions(enable ? std::vector<std::string>{"LDU"} : std::vector<std::string>{});
}

// A decision already stored is applied at once, and later ones through the callback. While there
// is no decision, the SDK's options are left as they are.
void SocialPlatform::AttachDoNotSell(kiln::GameObject& sceneObject) {
    auto& ccpa = sceneObject.AddComponent<CCPAConsent>();
    if (CCPAConsent::HasCCPADecision()) EnableLDU(CCPAConsent::UserCCPADecision() == CCPAConsent::CCPADecision::LimitedDataUse);
    // The component belongs to the scene object and may live longer than the platform, so its
    // callback holds a weak m_self and not this.
    std::weak_ptr<SocialPlatform*> self = m_self;
    ccpa.CCPAConsentUpdated = [self](CCPAConsent::CCPADecision decision) {
        auto platform = self.lock();
        if (platform && *platform != nullptr) (*platform)->EnableLDU(decision == CCPAConsent::CCPADecision::LimitedDataUse);
    };
}

void SocialPlatform::AttachApplicationPause(kiln::GameObject& sceneObject) {
    auto& listener = sceneObject.AddComponent<ApplicationPauseListener>();
    std::weak_ptr<SocialPlatform*> self = m_self;
    listener.onPause = [self](bool paused) {
        auto platform = self.lock();
        if (platform && *platform != nullptr) (*platform)->OnApplicationPause(paused);
    };
}

// Returns true only when the share dialog was asked for before this returns. When the permission
// check has to wait for its reply, the result is false although the dialog may still open; the
// outcome then comes through PostSuccess or PostFail.
bool SocialPlatform::FBPost(const std::string& status, const std::string& imagePath) {
    (void)imagePath;  // the feed post carries the link only
    if (!Holds(m_active, ESocialProvider::k_eFacebook)) return false;
    // The dialog counts as shown only when the check answers before this returns.
    bool shown = false;
    // The callback refers to the local variable shown, which is gone once this method returns.
    // This shared flag outlives the method and tells a late callback not to touch that variable,
    // so it has to be cleared just before returning.
    auto sync = std::make_shared<bool>(true);
    std::weak_ptr<SocialPlatform*> self = m_self;
    FBArePermissionsGranted(m_settings.facebookBasicPermissions, [this, self, status, &shown, sync](bool granted) {
        auto platform = self.lock();
        if (!platform || *platform == nullptr) return;
        if (!granted) {
            QZLogUtil::Log("QuarnSocial[Facebook]: basic permission revoked logging out.");
            // A missing basic permission ends the session instead of opening the dialog. This path
            // raises neither PostSuccess nor PostFail.
            LogOut(ESocialProvider::k_eFacebook);
            return;
        }
        if (*sync) shown = true;
        m_networkSdk->ShareLink(m_settings.postAppUrl, status, [self](std::optional<std::string> error) {
            auto alive = self.lock();
            if (!alive || *alive == nullptr) return;
            if (error) {
                QZLogUtil::Log("QuarnSocial[Facebook]: Post failed or cancelled.");
                (*alive)->PostFail.Invoke(ESocialProvider::k_eFacebook);
            } else {
                QZLogUtil::Log("QuarnSocial[Facebook]: Post succeeded.");
                (*alive)->PostSuccess.Invoke(ESocialProvider::k_eFacebook);
            }
        });
    });
    *sync = false;
    return shown;
}

// The result speaks for the social network's dialog only. Sharing never changes it, and is
// answered later by an event from UpdateShareWaits.
bool SocialPlatform::Post(const std::string& status, const std::string& imagePath, ESocialProvider providers) {
    QZLogUtil::Log("QuarnSocial.Post...");
    bool answer = false;
    const ESocialProvider wanted = providers & m_active;
    if (Holds(wanted, ESocialProvider::k_eFacebook)) answer = FBPost(status, imagePath);
    if (Holds(wanted, ESocialProvider::k_eShare)) {
        if (m_shareSheet) m_shareSheet->Share(status, "", "", imagePath);
        // The wait starts even without a share sheet, so the request still ends in an event and
        // listeners are not left hanging.
        m_shareDeadlines.push_back(Clock() + k_shareWaitSeconds);
    }
    QZLogUtil::Log(std::string("QuarnSocial.Post bDialog = ") + (answer ? "True" : "False"));
    return answer;
}

std::string SocialPlatform::PictureDirectory() const {
    return m_settings.pictureDirectory.empty() ? QuarnCore::GetPictureStorageDirectory() : m_settings.pictureDirectory;
}

// The time limit starts only here, once the file exists, so a slow write does not use up the time
// allowed for the dialog.
void SocialPlatform::ShareWritten(const std::string& status, std::optional<std::string> path) {
    if (!path) {
        QZLogUtil::LogError("QuarnSocial.Post: the picture could not be written.");
        PostFail.Invoke(ESocialProvider::k_eShare);
        return;
    }
    if (m_shareSheet) m_shareSheet->Share(status, "", "", *path);
    m_shareDeadlines.push_back(Clock() + k_shareWaitSeconds);
}

// The write function runs on the file worker, so it must own what it reads and not touch the
// platform or objects that the caller may free.
void SocialPlatform::WriteAndShare(const std::string& status, std::filesystem::path file,
                                   std::function<bool(const std::filesystem::path&)> write) {
    std::weak_ptr<SocialPlatform*> self = m_self;
    // The answer comes back through the platform's executor, which drops it once the platform
    // is gone.
    core::CoreFileWorker().Post([poster = m_written.GetPoster(), self, status, file, write = std::move(write)] {
        std::error_code error;
        // The error is not looked at: if the folder is missing, the write fails as well and its
        // result reports that.
        std::filesystem::create_directories(file.parent_path(), error);
        const bool written = write(file);
        // The worker only passes the weak pointer along. It is locked inside the queued call,
        // which runs from Update, so the platform's state is not used on the worker thread.
        poster.Append([self, status, file, written] {
            auto platform = self.lock();
            if (!platform || *platform == nullptr) return;
            (*platform)->ShareWritten(status, written ? std::optional<std::string>(file.string()) : std::nullopt);
        });
    });
}

bool SocialPlatform::PostImage(const std::string& status, std::vector<uint8_t> bytes, ESocialProvider providers) {
    // Inactive providers drop out without an event. The names gathered next serve the log line
    // only.
    const ESocialProvider wanted = providers & m_active;
    std::string names;
    for (ESocialProvider provider : {ESocialProvider::k_eFacebook, ESocialProvider::k_eGooglePlayGameServices, ESocialProvider::k_eShare}) {
        if (Holds(wanted, provider)) names += (names.empty() ? "" : ",") + std::string(ProviderName(provider));
    }
    QZLogUtil::Log("QuarnSocial.PostImage... " + names + "/" + std::to_string(static_cast<int32_t>(m_active)));
    bool answer = false;
    // The feed post goes without the picture, so the bytes are free to be moved into the share's
    // write function below.
    if (Holds(wanted, ESocialProvider::k_eFacebook)) answer = FBPost(status, "");
    if (Holds(wanted, ESocialProvider::k_eShare)) {
        WriteAndShare(status, std::filesystem::path(PictureDirectory()) / k_screenShotFilename,
                      [bytes = std::move(bytes)](const std::filesystem::path& file) {
                          std::ofstream out(file, std::ios::binary | std::ios::trunc);
                          out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
                          // Flushing first brings out errors still hidden in the stream's buffer.
                          // The stream then tests false after a failed open, write or flush, and
                          // the share ends in PostFail.
                          return static_cast<bool>(out.flush());
                      });
    }
    QZLogUtil::Log(std::string("QuarnSocial.Post bDialog = ") + (answer ? "True" : "False"));
    return answer;
}

bool SocialPlatform::PostTexture(const std::string& status, const kiln::Texture2D& texture, ESocialProvider providers) {
    const ESocialProvider wanted = providers & m_active;
    bool answer = false;
    if (Holds(wanted, ESocialProvider::k_eFacebook)) answer = FBPost(status, "");
    if (Holds(wanted, ESocialProvider::k_eShare)) {
        std::string folder = m_settings.persistentDirectory;
        if (folder.empty()) {
            if (kiln::Engine* engine = kiln::Engine::TryCurrent()) folder = engine->GetApplication().GetPersistentDataPath();
        }
        // The size and pixels are gathered on the calling thread, and the worker encodes this
        // image without ever reaching for the texture, which the caller may change or release.
        kiln::CaptureImage image;
        image.width = texture.width();
        image.height = texture.height();
        image.rgba = texture.GetRawTextureData();
        WriteAndShare(status, std::filesystem::path(folder) / k_screenShotFilename,
                      [image = std::move(image)](const std::filesystem::path& file) { return kiln::WritePng(image, file); });
    }
    return answer;
}

// Work alternates between the file worker and the platform: the old file is removed, the screen is
// captured, the new file is looked for, then the post is made. The true returned here says only
// that this chain was started; results arrive through the events.
bool SocialPlatform::PostScreenShot(const std::string& status, ESocialProvider providers) {
    const ESocialProvider wanted = providers & m_active;
    // The platform core writes the capture into its picture folder; an earlier post's file is
    // removed first (on the core's file worker), so a capture that fails leaves no file and is
    // never shared as this post's picture.
    const std::filesystem::path file = std::filesystem::path(QuarnCore::GetPictureStorageDirectory()) / k_screenShotFilename;
    std::weak_ptr<SocialPlatform*> self = m_self;
    // Kept as a copy, so the later steps can queue their results without reaching through the
    // platform, which may be gone by then.
    const auto poster = m_written.GetPoster();
    core::CoreFileWorker().Post([poster, self, status, wanted, file] {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        poster.Append([poster, self, status, wanted, file] {
            auto platform = self.lock();
            if (!platform || *platform == nullptr) return;
            QuarnCore::TakeScreenshot(
                k_screenShotFilename, k_maxPostImageFileSize,
                [poster, self, status, wanted, file] {
                    // The capture's callback carries no result, so success is judged by whether
                    // the file is there, and that disk check is kept off the calling thread.
                    core::CoreFileWorker().Post([poster, self, status, wanted, file] {
                        std::error_code error;
                        const bool taken = std::filesystem::is_regular_file(file, error);
                        poster.Append([self, status, wanted, file, taken] {
                            auto alive = self.lock();
                            if (!alive || *alive == nullptr) return;
                            (*alive)->ScreenShotTaken(status, wanted, taken ? std::optional<std::string>(file.string()) : std::nullopt);
                        });
                    });
                },
                2);
        });
    });
    return true;
}

// Both outcomes end in the usual events: with a file, Post handles all the requested providers;
// without one, they are treated separately.
void SocialPlatform::ScreenShotTaken(const std::string& status, ESocialProvider providers, std::optional<std::string> path) {
    if (path) {
        Post(status, *path, providers);
        return;
    }
    // The feed post carries the link only and still goes; the share has no picture and fails.
    QZLogUtil::LogError("QuarnSocial.PostScreenShot: the screen could not be captured.");
    if (Holds(providers, ESocialProvider::k_eFacebook)) Post(status, "", ESocialProvider::k_eFacebook);
    if (Holds(providers, ESocialProvider::k_eShare)) PostFail.Invoke(ESocialProvider::k_eShare);
}

bool SocialPlatform::SendRequest(const std::string& message, const std::string& title, EAudienceFilter filter, ESocialProvider providers) {
    if (!Holds(providers & m_active, ESocialProvider::k_eFacebook)) return false;
    return FBSendRequest(message, title, filter);
}

// The result follows FBPost's rule: true only when the dialog was asked for before this returns.
// Success comes through PostSuccessResponse with the number of recipients as text, and failure
// through PostFail.
bool SocialPlatform::FBSendRequest(const std::string& message, const std::string& title, EAudienceFilter filter) {
    if (!Holds(m_active, ESocialProvider::k_eFacebook)) return false;
    // An empty list means no filtering and is what k_eAll sends. Values other than k_eAll and
    // k_eAppUsers ask for people who do not use the app.
    std::vector<std::string> filters;
    if (filter == EAudienceFilter::k_eAppUsers) {
        filters = {"app_users"};
    } else if (filter != EAudienceFilter::k_eAll) {
        filters = {"app_non_users"};
    }
    bool shown = false;
    auto sync = std::make_shared<bool>(true);
    std::weak_ptr<SocialPlatform*> self = m_self;
    FBArePermissionsGranted(m_settings.facebookBasicPermissions, [this, self, message, title, filters, &shown, sync](bool granted) {
        auto platform = self.lock();
        if (!platform || *platform == nullptr) return;
        if (!granted) {
            QZLogUtil::Log("QuarnSocial[Facebook]: basic permission revoked logging out.");
            LogOut(ESocialProvider::k_eFacebook);
            return;
        }
        // Writes to the caller's local variable only while FBSendRequest is still running; a later
        // reply skips this line and still opens the dialog.
        if (*sync) shown = true;
        m_networkSdk->AppRequest(message, filters, title, [self](std::optional<std::string> error, std::string raw) {
            auto alive = self.lock();
            if (!alive || *alive == nullptr) return;
            // An empty reply without an error text counts as a failure too, as there would be no
            // recipients to count.
            if (error || raw.empty()) {
                QZLogUtil::Log("QuarnSocial[Facebook]: AppRequest failed or cancelled.");
                (*alive)->PostFail.Invoke(ESocialProvider::k_eFacebook);
                return;
            }
            const std::string count = std::to_string(CountAppRequestRecipients(raw));
            (*alive)->PostSuccessResponse.Invoke(ESocialProvider::k_eFacebook, count);
            QZLogUtil::Log("QuarnSocial[Facebook]: AppRequest succeeded, sent to " + count + " users.");
        });
    });
    *sync = false;
    return shown;
}

// The callback is optional here, and without a fetcher it is answered with null before this
// returns.
void SocialPlatform::FetchFacebookProfilePic(const std::string& facebookId, ProfilePictureFetcher::Done done) {
    if (!m_pictures) {
        if (done) done(nullptr);
        return;
    }
    m_pictures->FetchFacebookProfilePic(facebookId, std::move(done));
}

// Ids rise in the order users are added, an order that Rename sorts by. The name index holds plain
// pointers, which stay valid as m_users grows because each user is its own shared object; removing
// a user has to clear them first.
KnownUser& SocialPlatform::AddUser(std::string name) {
    auto user = std::make_shared<KnownUser>();
    user->quarnUserId = m_nextQuarnUserId++;
    user->name = std::move(name);
    m_users.push_back(user);
    m_byName[user->name].push_back(user.get());
    return *user;
}

std::string SocialPlatform::UserFields() const { return m_network->UserFields(); }

// The name is the key of m_byName, so a listed user's name must change only through here, or the
// index would look for the user under the wrong key.
void SocialPlatform::Rename(KnownUser& user, std::string name) {
    if (user.name == name) return;
    auto& before = m_byName[user.name];
    std::erase(before, &user);
    // Done while user.name still holds the old key. Dropping the empty list keeps unused names
    // from piling up in the index.
    if (before.empty()) m_byName.erase(user.name);
    user.name = std::move(name);
    // The insertion point comes from the user's id: if users 1, 4 and 7 already share the new
    // name, user 5 is placed between 4 and 7. FindByName relies on this order to return the
    // earliest user.
    auto& after = m_byName[user.name];
    // Kept in the order the users were added.
    after.insert(std::upper_bound(after.begin(), after.end(), &user,
                                  [](const KnownUser* a, const KnownUser* b) { return a->quarnUserId < b->quarnUserId; }),
                 &user);
}

// Keeps m_byFacebookId in step with the user's own id. Passing no id removes the entry, which
// RemoveUsers needs before it frees a user.
void SocialPlatform::SetFacebookId(KnownUser& user, std::optional<std::string> id) {
    if (user.facebookId == id) return;
    if (user.facebookId) {
        auto found = m_byFacebookId.find(*user.facebookId);
        // The entry may belong to another user, because the insertion below does not replace an
        // existing owner of the same id. Only this user's own entry is erased.
        if (found != m_byFacebookId.end() && found->second == &user) m_byFacebookId.erase(found);
    }
    user.facebookId = std::move(id);
    if (user.facebookId) m_byFacebookId.emplace(*user.facebookId, &user);
}

// A missing id, name or picture address leaves the old value in place, whereas a missing gender or
// locale clears it. A field that is not text counts as missing.
void SocialPlatform::ApplyRecord(KnownUser& user, const nlohmann::json& record) {
    user.providers = user.providers | ESocialProvider::k_eFacebook;
    auto text = [&](const char* key) -> std::optional<std::string> {
        const auto found = record.find(key);
        if (found == record.end() || !found->is_string()) return std::nullopt;
        return found->get<std::string>();
    };
    if (auto id = text("id")) SetFacebookId(user, *id);
    if (auto name = text("name")) Rename(user, *name);
    user.gender = text("gender").value_or("");
    user.locale = text("locale").value_or("");
    // The address sits at picture, data, url. Each level is checked, so a record with another
    // shape only lacks a picture.
    const auto picture = record.find("picture");
    if (picture != record.end() && picture->is_object()) {
        const auto data = picture->find("data");
        if (data != picture->end() && data->is_object()) {
            const auto url = data->find("url");
            if (url != data->end() && url->is_string()) user.pictureUrl = url->get<std::string>();
        }
    }
}

// Looks by id first, then by name, and adds a user when both fail. Two friends called Sam with
// different ids stay apart: the first one holds the network's flag by then, so the name search
// skips him and the second gets his own entry.
KnownUser& SocialPlatform::FBGetAddUser(const nlohmann::json& record) {
    const auto id = record.find("id");
    const auto name = record.find("name");
    KnownUser* found = nullptr;
    if (id != record.end() && id->is_string()) {
        const auto known = m_byFacebookId.find(id->get_ref<const std::string&>());
        if (known != m_byFacebookId.end() && Holds(known->second->providers, ESocialProvider::k_eFacebook)) found = known->second;
    }
    if (found == nullptr && name != record.end() && name->is_string()) {
        // A user known by name only (from the games services) takes the social network's data.
        const auto named = m_byName.find(name->get_ref<const std::string&>());
        if (named != m_byName.end()) {
            for (KnownUser* user : named->second) {
                if (!Holds(user->providers, ESocialProvider::k_eFacebook)) {
                    found = user;
                    break;
                }
            }
        }
    }
    // Added with an empty name, which ApplyRecord replaces through Rename, so the name index
    // follows.
    if (found == nullptr) found = &AddUser(std::string());
    ApplyRecord(*found, record);
    return *found;
}

// Works in two passes: first the providers' flags and data are taken off each user, then users
// with no provider left are erased. Someone known from both services stays after one sign-out, and
// the player stays even with none.
void SocialPlatform::RemoveUsers(ESocialProvider providers) {
    const ESocialProvider wanted = providers & m_active;
    for (auto& user : m_users) {
        if (Holds(wanted, ESocialProvider::k_eFacebook) && Holds(user->providers, ESocialProvider::k_eFacebook)) {
            user->providers = static_cast<ESocialProvider>(static_cast<int32_t>(user->providers) & ~static_cast<int32_t>(ESocialProvider::k_eFacebook));
            // Goes through the setter so that the id index keeps no pointer to a user who may be
            // erased below.
            SetFacebookId(*user, std::nullopt);
            user->pictureUrl.clear();
            user->picture.reset();
            // Also makes a download still on its way void: its reply finds the flag down and
            // leaves the user alone.
            user->downloading = false;
        }
        if (Holds(wanted, ESocialProvider::k_eGooglePlayGameServices) && Holds(user->providers, ESocialProvider::k_eGooglePlayGameServices)) {
            user->providers =
                static_cast<ESocialProvider>(static_cast<int32_t>(user->providers) & ~static_cast<int32_t>(ESocialProvider::k_eGooglePlayGameServices));
            user->googlePlayId.reset();
            user->gamesProfile.reset();
            user->waitingForGamesPicture = false;
        }
    }
    const size_t before = m_users.size();
    const std::shared_ptr<KnownUser> player = m_users.front();
    std::erase_if(m_users, [&](const std::shared_ptr<KnownUser>& user) {
        if (user == player || user->providers != ESocialProvider::k_eNone) return false;
        // The boards refer to users by id, so these scores are removed along with the user. The
        // name entry has to go as well, while the user object still exists, as it holds a plain
        // pointer.
        m_boards->RemoveScores(user->quarnUserId);
        auto& named = m_byName[user->name];
        std::erase(named, user.get());
        if (named.empty()) m_byName.erase(user->name);
        return true;
    });
    QZLogUtil::Log("QuarnSocial: Removed " + std::to_string(before - m_users.size()) + " users.");
    // Raised even when nobody was erased, since remaining users may have lost a provider's data.
    // It names only the asked providers that are active.
    NewUserData.Invoke(wanted);
}

// Can be called again at any time: users who have a picture, are being served or have no address
// are skipped.
void SocialPlatform::RequestUserPictures() {
    if (!m_pictures) return;
    for (auto& user : m_users) {
        if (!Holds(user->providers, ESocialProvider::k_eFacebook) || user->picture || user->downloading || user->pictureUrl.empty()) continue;
        // Set before the fetch starts, so the reply finds it raised and a second call does not ask
        // for the same picture twice.
        user->downloading = true;
        std::weak_ptr<SocialPlatform*> self = m_self;
        std::weak_ptr<KnownUser> weakUser = user;
        m_pictures->FetchUrl(user->pictureUrl, [self, weakUser](std::shared_ptr<kiln::Texture2D> picture) {
            auto platform = self.lock();
            auto known = weakUser.lock();
            // The user may have been removed, or signed out of the provider, while the picture was
            // loading; in both cases the picture is dropped.
            if (!platform || *platform == nullptr || !known || !known->downloading) return;
            known->downloading = false;
            // A failed fetch leaves this null with the downloading flag down, so the next call to
            // RequestUserPictures tries again. No event is raised for it.
            known->picture = std::move(picture);
            if (known->picture) {
                (*platform)->ProfilePictureLoaded.Invoke(*known);
                (*platform)->NewUserData.Invoke(ESocialProvider::k_eFacebook);
            }
        });
    }
}

}  // namespace pitlune::QuarnSocial

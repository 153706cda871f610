#pragma once
// The platform's social facade as the game sees it: which providers are active, sign-in and
// sign-out of sets of providers (a bitwise or of ESocialProvider), and the token the login
// manager sends to the backend. It makes the social network's and the games services' sign-in
// providers over their SDK layers, installs both into the social facade (backend/rest) and
// raises that facade's three sign-in events, so the login manager, the account linker and the
// screens hear one set of events, on the main thread.
//
// Init starts the providers; a sign-in the social network's SDK kept from an earlier run is
// taken up at once (the profile is requested and NetworkLogInSuccess follows, with no LogIn).
// Every LogIn of a provider ends in one success or failure event, a provider that is inactive
// or has no sign-in here (share, Apple and the rest) failing at once. Log lines go to the
// logging hub with tokens and auth codes masked.

#include "app/MainThreadExecutor.h"
#include "backend/rest/KeyValueStore.h"
#include "backend/rest/QuarnSocial.h"
#include "base/Event.h"
#include "engine/Texture2D.h"
#include "platform/social/signin/GamesServicesSignIn.h"
#include "platform/social/signin/ProfilePictures.h"
#include "platform/social/signin/SocialAchievements.h"
#include "platform/social/signin/SocialLeaderboards.h"
#include "platform/social/signin/SocialNetworkSignIn.h"

#include <filesystem>
#include <functional>
#include <map>
#include <unordered_map>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class GameObject;
}

namespace pitlune::QuarnSocial {

struct SocialPlatformSettings {
    bool facebookActive = true;
    bool googlePlayGameServicesActive = true;
    bool shareActive = true;
    // Read permissions asked at sign-in (empty: the provider's own list).
    std::vector<std::string> facebookBasicPermissions;
    int32_t pictureWidth = 128;
    int32_t pictureHeight = 128;
    std::string playerAlias = "Player";
    // The social network's app id (its scores path) and the publish permissions a score post
    // needs.
    std::string facebookAppId = "app";
    std::vector<std::string> facebookPublishPermissions;
    // Leaderboard titles to the games services' ids, and the services' application id.
    std::map<std::string, std::string> gamesLeaderboardIds;
    std::string gamesServicesId;
    // The designer's achievement list of the games services (title and id); none in this game.
    std::vector<GooglePlayGamesItem> gamesAchievementItems;
    bool leaderboardLogging = false;
    // Seconds since 1970 (UTC): the leaderboards' days and expiry (default: the system clock).
    std::function<int64_t()> nowSeconds;
    // Users wait for their games-services pictures (the SDK loads them), and the games
    // services' extra log lines.
    bool gamesServicesDownloadProfilePictures = true;
    bool gamesServicesLogging = true;
    // The link of a feed post.
    std::string postAppUrl = "https://store.invalid/pitlune";
    // A clock in seconds for the share wait (default: a steady clock); the program and the
    // tests give the engine's unscaled time.
    std::function<double()> clockSeconds;
    // Where a post's picture is written: the platform core's picture folder (posted images) and
    // the application's persistent folder (posted textures); the platform core's and the
    // engine's when empty. A screen capture is shared from the folder the platform core writes
    // it to, whatever these say.
    std::string pictureDirectory;
    std::string persistentDirectory;
};

constexpr ESocialProvider operator|(ESocialProvider a, ESocialProvider b) {
    return static_cast<ESocialProvider>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr ESocialProvider operator&(ESocialProvider a, ESocialProvider b) {
    return static_cast<ESocialProvider>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool Holds(ESocialProvider set, ESocialProvider provider) { return (set & provider) == provider && provider != ESocialProvider::k_eNone; }

// A person the facade knows through its providers: the player (always first), and the players
// whose scores arrive from a provider.
struct KnownUser {
    int32_t quarnUserId = 0;
    ESocialProvider providers = ESocialProvider::k_eNone;
    std::string name;
    std::optional<std::string> facebookId;
    std::optional<std::string> googlePlayId;
    std::string gender;
    std::string locale;
    // The social network's picture address from its record, and the picture once downloaded.
    std::string pictureUrl;
    std::shared_ptr<kiln::Texture2D> picture;
    bool downloading = false;
    // The games services' profile of the user, and whether the user waits for its picture.
    std::shared_ptr<GamesServicesProfile> gamesProfile;
    bool waitingForGamesPicture = false;

    // The social network's picture when the user carries it and it came, else the games
    // services' when the user carries them and the SDK has loaded it, else `fallback`.
    std::shared_ptr<kiln::Texture2D> ProfilePicture(std::shared_ptr<kiln::Texture2D> fallback = nullptr) const;
};

// The platform's share sheet (a recording one in tests).
class IShareSheet {
public:
    virtual ~IShareSheet() = default;
    virtual void Share(const std::string& text, const std::string& subject, const std::string& chooserTitle, const std::string& imagePath) = 0;
};

enum class EAudienceFilter : int32_t { k_eAll = 0, k_eAppUsers = 1, k_eAppNonUsers = 2 };

class SocialPlatform {
public:
    // How long a share waits for the sheet to cover the game.
    static constexpr double k_shareWaitSeconds = 5.0;

    SocialPlatform(SocialFacade& facade, std::shared_ptr<ISocialNetworkSdk> network, std::shared_ptr<IGamesServicesSdk> games,
                   std::shared_ptr<IKeyValueStore> prefs, SocialPlatformSettings settings = {});
    ~SocialPlatform();
    SocialPlatform(const SocialPlatform&) = delete;
    SocialPlatform& operator=(const SocialPlatform&) = delete;

    void Init();
    bool Initialized() const { return m_initialized; }

    ESocialProvider ProvidersActive() const { return m_active; }
    // Every requested provider is active (k_eNone: true).
    bool IsAvailable(ESocialProvider providers) const;
    // Every requested provider is signed in with its data applied (k_eNone: true).
    bool IsLoggedIn(ESocialProvider providers) const;
    // Of the requested active providers, the social network's token first, else the games
    // services' last auth code; none otherwise.
    std::optional<std::string> AccessToken(ESocialProvider providers) const;
    void LogIn(ESocialProvider providers, bool bSilentLogInOnly);
    // Signs out of the requested active providers, the social network first.
    void LogOut(ESocialProvider providers);
    std::string PlayerAlias() const;

    // Downloads of pictures (none: no picture is fetched and every fetch answers null). Its
    // picture side becomes the profile requests' too.
    void SetPictures(std::unique_ptr<ProfilePictureFetcher> pictures);
    // Once per frame: the picture downloads.
    void Update();
    void FetchFacebookProfilePic(const std::string& facebookId, ProfilePictureFetcher::Done done);

    const KnownUser& PlayerUser() const { return *m_users.front(); }
    const std::vector<std::shared_ptr<KnownUser>>& Users() const { return m_users; }
    // The user of a social-network record: known by its id, else by name without the social
    // network, else new; the record is applied to it.
    KnownUser& FBGetAddUser(const nlohmann::json& record);
    // Drops the providers' data from every user, and the users left with none but the player.
    void RemoveUsers(ESocialProvider providers);
    // Starts the picture download of every social-network user without one.
    void RequestUserPictures();

    // Games-services users. A profile applied to a user: the bit, the profile, the profile's
    // name unless the user carries another provider's, and the wait for its picture (false
    // for a missing user or profile).
    bool SetupUser_GPGS(KnownUser& user, std::shared_ptr<GamesServicesProfile> profile);
    // Marks the user as waiting for the picture the SDK loads (true when the wait starts).
    bool RequestUserPicture_GPGS(KnownUser& user);
    // The user of that name (added when new) set up from the profile.
    KnownUser& GetAddUser_GPGS(std::shared_ptr<GamesServicesProfile> profile);
    // Asks the SDK for those players; their profiles become users and NewUserData follows
    // (false for an empty list).
    bool RequestUserData_GPGS(const std::vector<std::string>& ids);
    // RequestUserData_GPGS when the games services are requested and active.
    void RequestUserData(const std::vector<std::string>& ids, ESocialProvider providers);
    KnownUser* GetUser_GPGS(const std::string& gamesId);
    KnownUser* GetNonGPGSUser(const std::string& name);

    SocialLeaderboards& Leaderboards() { return *m_boards; }
    SocialAchievements& Achievements() { return *m_achievements; }

    // Posts: a feed post on the social network, and the share sheet (whose outcome is whether
    // it covered the game within k_shareWaitSeconds). True when the feed dialog opened at once.
    bool Post(const std::string& status, const std::string& imagePath, ESocialProvider providers);
    // An app request on the social network; its outcome is PostSuccessResponse with the number
    // of recipients, or PostFail.
    bool SendRequest(const std::string& message, const std::string& title, EAudienceFilter filter, ESocialProvider providers);
    // Posts with a picture of the game: PNG bytes, a texture (encoded as PNG) or a capture of
    // the screen, written to "PostScreenshot.png" on the platform core's file worker. The feed
    // post (which carries the link only) goes at once; the share sheet opens with the file once
    // it is written, and a picture that cannot be written fails the share (PostFail). True when
    // the feed dialog opened at once; PostScreenShot always answers true.
    static constexpr const char* k_screenShotFilename = "PostScreenshot.png";
    static constexpr int64_t k_maxPostImageFileSize = 2097152;
    bool PostImage(const std::string& status, std::vector<uint8_t> bytes, ESocialProvider providers);
    bool PostTexture(const std::string& status, const kiln::Texture2D& texture, ESocialProvider providers);
    bool PostScreenShot(const std::string& status, ESocialProvider providers);
    bool FBPost(const std::string& status, const std::string& imagePath);
    bool FBSendRequest(const std::string& message, const std::string& title, EAudienceFilter filter);
    // Whether the token holds every permission of the list (asked of the graph; an empty list
    // answers true before the call returns).
    void FBArePermissionsGranted(const std::vector<std::string>& required, std::function<void(bool)> onResult);
    // After a sign-in: the publish permissions are asked when the token lacks them, then the
    // friends' scores are requested.
    void RequestPublishPermissions();
    // The friends permission asked again (with the basic list) when the token lacks it.
    void FBRequestFriendsPermissions();
    // Answered from the current token, without a request.
    bool DoesCurrentFBAccessTokenHavePermissions(const std::string& permission) const;
    bool DoesCurrentFBAccessTokenHaveAllRequiredPermissions() const;
    bool DoesCurrentFBAccessTokenHaveFriendsPermissions() const { return DoesCurrentFBAccessTokenHavePermissions("user_friends"); }
    // Limited data use on the social network (the do-not-sell decision).
    void EnableLDU(bool enable);
    // Adds the do-not-sell component to the facade's scene object: its decision, the one held
    // already and each later one, sets limited data use.
    void AttachDoNotSell(kiln::GameObject& sceneObject);
    void SetShareSheet(std::shared_ptr<IShareSheet> sheet) { m_shareSheet = std::move(sheet); }
    // The application's pause and resume: a dialog or sheet covering the game pauses it.
    void OnApplicationPause(bool paused) { m_dialogVisible = !paused; }
    // Adds the component that hands the engine's pause and resume of the application to
    // OnApplicationPause (the share wait reads what they leave).
    void AttachApplicationPause(kiln::GameObject& sceneObject);

    base::Event<ESocialProvider> PostSuccess;
    base::Event<ESocialProvider> PostFail;
    base::Event<ESocialProvider, std::string> PostSuccessResponse;
    // The profile fields asked for users (the profile's and the scores'), at the picture size.
    std::string UserFields() const;

    // A user's picture arrived (once per download).
    base::Event<const KnownUser&> ProfilePictureLoaded;
    // The providers whose user data changed.
    base::Event<ESocialProvider> NewUserData;

    SocialNetworkSignIn& Network() { return *m_network; }
    GamesServicesSignIn& GamesServices() { return *m_games; }
    SocialFacade& Facade() { return m_facade; }

private:
    // A screen capture for a post ended: its file, or none when the capture failed.
    void ScreenShotTaken(const std::string& status, ESocialProvider providers, std::optional<std::string> path);
    // The share part of a post once its picture is written (none: it could not be).
    void ShareWritten(const std::string& status, std::optional<std::string> path);
    // Writes the picture on the core's file worker, then shares it.
    void WriteAndShare(const std::string& status, std::filesystem::path file, std::function<bool(const std::filesystem::path&)> write);
    std::string PictureDirectory() const;
    KnownUser& AddUser(std::string name);
    double Clock() const;
    void UpdateShareWaits();
    // The games-services pictures the SDK has loaded since the last frame.
    void UpdateGamesPictures();
    KnownUser* FindByName(const std::string& name, bool withGamesServices);
    void ApplyRecord(KnownUser& user, const nlohmann::json& record);
    void Rename(KnownUser& user, std::string name);
    void SetFacebookId(KnownUser& user, std::optional<std::string> id);

    SocialFacade& m_facade;
    SocialPlatformSettings m_settings;
    std::shared_ptr<ISocialNetworkSdk> m_networkSdk;
    std::shared_ptr<IKeyValueStore> m_prefs;
    std::shared_ptr<SocialNetworkSignIn> m_network;
    std::shared_ptr<GamesServicesSignIn> m_games;
    ESocialProvider m_active = ESocialProvider::k_eNone;
    bool m_initialized = false;
    std::unique_ptr<ProfilePictureFetcher> m_pictures;
    std::vector<std::shared_ptr<KnownUser>> m_users;
    int32_t m_nextQuarnUserId = 0;
    // Users by social-network id, and every user by name in the order added (the merge of a
    // large scores reply finds its users here).
    std::unordered_map<std::string, KnownUser*> m_byFacebookId;
    std::unordered_map<std::string, std::vector<KnownUser*>> m_byName;
    std::unique_ptr<SocialLeaderboards> m_boards;
    std::unique_ptr<SocialAchievements> m_achievements;
    base::ScopedEventHandle m_mergeOnNewUserData;
    std::shared_ptr<IShareSheet> m_shareSheet;
    bool m_dialogVisible = false;
    std::vector<double> m_shareDeadlines;
    // The picture writes' answers, run in Update.
    MainThreadExecutor m_written;
    // Picture answers after the platform is gone reach nobody.
    std::shared_ptr<SocialPlatform*> m_self = std::make_shared<SocialPlatform*>(this);
};

}  // namespace pitlune::QuarnSocial

#pragma once
// The games services' sign-in provider for the social facade: silent or interactive
// authentication of the SDK's local user, then the server auth code the login manager sends to
// the backend as the social token. The code outlives a sign-out (the backend may still ask for
// it); it is never written to a log line.
//
// Every LogIn ends in exactly one answer: calls made while an authentication runs take its
// answer, an inactive provider fails at once, and a sign-out answers the calls still waiting
// with a failure. The outcome is kept under "AuthenticatedGPGS" (1 signed in, -1 refused) in
// the player's preferences, where the boot reads whether to sign in again.

#include "backend/rest/KeyValueStore.h"
#include "backend/rest/QuarnSocial.h"
#include "engine/Texture2D.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::QuarnSocial {

// A player as the games services know him: the SDK's own profile record. The SDK loads the
// picture from its address itself; `image` stays empty until it has (whoever waits for it
// looks again each frame).
struct GamesServicesProfile {
    std::string id;
    std::string userName;
    std::string imageUrl;
    std::shared_ptr<kiln::Texture2D> image;
};

// Our layer over the games-services SDK (a scripted one in tests).
class IGamesServicesSdk {
public:
    virtual ~IGamesServicesSdk() = default;
    virtual bool IsAuthenticated() const = 0;
    // Authenticates the local user; silentOnly shows no sign-in screen.
    virtual void Authenticate(bool silentOnly, std::function<void(bool authenticated)> done) = 0;
    virtual void SignOut() = 0;
    virtual std::string PlayerId() const = 0;
    virtual std::string PlayerName() const = 0;
    // The server auth code of the last authentication; empty when none came.
    virtual std::string ServerAuthCode() const = 0;
    // The local user's profile once authenticated; none when the SDK gives none.
    virtual std::shared_ptr<GamesServicesProfile> LocalUserProfile() const { return nullptr; }
    // Loads the profiles of those players; `done` hears them (none: the load failed), on the
    // main thread, in a later frame or at once.
    using ProfilesDone = std::function<void(std::optional<std::vector<std::shared_ptr<GamesServicesProfile>>>)>;
    virtual void LoadUsers(const std::vector<std::string>& ids, ProfilesDone done) {
        (void)ids;
        if (done) done(std::nullopt);
    }
    // Reports a score to a board of the services (the result is not read).
    virtual void ReportScore(const std::string& leaderboardId, int64_t value) { (void)leaderboardId, (void)value; }
    // Reports an achievement's progress in percent under its name (the result is not read), and
    // opens the services' achievements view.
    virtual void ReportProgress(const std::string& achievementName, double percent) { (void)achievementName, (void)percent; }
    virtual void ShowAchievementsUI() {}
};

class GamesServicesSignIn final : public ISocialProvider {
public:
    using LogLine = std::function<void(const std::string&)>;
    static constexpr const char* k_authenticatedKey = "AuthenticatedGPGS";

    GamesServicesSignIn(std::shared_ptr<IGamesServicesSdk> sdk, std::shared_ptr<IKeyValueStore> prefs, bool active = true);

    ESocialProvider Provider() const override { return ESocialProvider::k_eGooglePlayGameServices; }
    bool IsActive() const override { return m_active; }
    bool IsLoggedIn() const override { return m_active && m_sdk->IsAuthenticated(); }
    void LogIn(bool silentOnly, Completion done) override;
    void LogOut() override;
    // The last server auth code, kept after a sign-out.
    std::optional<std::string> AccessToken() const override { return m_authCode; }
    std::optional<std::string> SocialId() const override;
    const std::string& PlayerName() const { return m_playerName; }
    IGamesServicesSdk* Sdk() const { return m_sdk.get(); }

    // Runs when an authentication succeeded and the local user is set up (the facade's user
    // data changed).
    std::function<void()> onUserData;
    LogLine log;
    LogLine logError;

private:
    void OnAuthenticated(bool authenticated);
    void AnswerAll(bool signedIn);
    void Log(const LogLine& sink, const std::string& line) const;

    std::shared_ptr<IGamesServicesSdk> m_sdk;
    std::shared_ptr<IKeyValueStore> m_prefs;
    bool m_active;
    bool m_inFlight = false;
    std::optional<std::string> m_authCode;
    std::string m_playerName;
    std::vector<Completion> m_waiting;
    // Answers of an authentication started before a sign-out are dropped.
    std::shared_ptr<int> m_session = std::make_shared<int>(0);
};

}  // namespace pitlune::QuarnSocial

#pragma once
// The social network's sign-in provider for the social facade: the SDK's sign-in with the read
// permissions, then the player's profile (with friends) from the graph. The player counts as
// signed in once the profile is applied.
//
// Every LogIn ends in exactly one answer: a call while the profile is being requested takes that
// request's answer; a failed profile and one that is not a JSON object both fail and sign out
// (onSignedOut tells the facade); a duplicate profile answers with the state already applied.
// Tokens never reach a log line: lines go through MaskSecrets.

#include "backend/rest/QuarnSocial.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pitlune::QuarnSocial {

// Our layer over the social network's SDK (a scripted one in tests).
class ISocialNetworkSdk {
public:
    virtual ~ISocialNetworkSdk() = default;
    virtual bool IsLoggedIn() const = 0;
    virtual std::optional<std::string> AccessToken() const = 0;
    // The callback gets the SDK's error text, none on success or cancellation.
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(std::optional<std::string> error)> done) = 0;
    virtual void LogOut() = 0;
    // A graph request of the path (with its query); the callback gets an error text (none on
    // success) and the raw reply.
    virtual void GraphRequest(const std::string& method, const std::string& pathAndQuery,
                              std::function<void(std::optional<std::string> error, std::string raw)> done) = 0;
    // The sign-in dialog asking publish permissions of a signed-in player.
    virtual void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                             std::function<void(std::optional<std::string> error)> done) {
        LogInWithReadPermissions(permissions, std::move(done));
    }
    // The permissions the current token holds (none without a token).
    virtual std::vector<std::string> TokenPermissions() const { return {}; }
    // The SDK's data-processing options ("LDU" limits the data use of a player who opted out of
    // its sale).
    virtual void SetDataProcessingOptions(const std::vector<std::string>& options) { (void)options; }
    // The feed-share dialog with a link and its caption; the callback gets an error text
    // (failed or cancelled), none when posted.
    virtual void ShareLink(const std::string& link, const std::string& caption, std::function<void(std::optional<std::string> error)> done) {
        (void)link, (void)caption;
        done(std::string("no feed-share dialog"));
    }
    // The app-request dialog; the callback gets an error text and the raw reply.
    virtual void AppRequest(const std::string& message, const std::vector<std::string>& filters, const std::string& title,
                            std::function<void(std::optional<std::string> error, std::string raw)> done) {
        (void)message, (void)filters, (void)title;
        done(std::string("no app-request dialog"), std::string());
    }
};

struct SocialFriend {
    std::string Id;
    std::string Name;
    bool Installed = false;
};

class SocialNetworkSignIn final : public ISocialProvider {
public:
    using LogLine = std::function<void(const std::string&)>;

    SocialNetworkSignIn(std::shared_ptr<ISocialNetworkSdk> sdk, bool active = true);

    ESocialProvider Provider() const override { return ESocialProvider::k_eFacebook; }
    bool IsActive() const override { return m_active; }
    bool IsLoggedIn() const override;
    void LogIn(bool silentOnly, Completion done) override;
    void LogOut() override;
    std::optional<std::string> AccessToken() const override;
    std::optional<std::string> SocialId() const override { return m_playerUserId; }

    const std::optional<std::vector<SocialFriend>>& Friends() const { return m_friends; }
    const std::string& PlayerName() const { return m_playerName; }
    // The user fields asked of the graph, at the picture size.
    std::string UserFields() const;

    std::vector<std::string> readPermissions = {"public_profile", "user_friends"};
    int32_t pictureWidth = 128;
    int32_t pictureHeight = 128;
    // A sign-out the provider made itself (a failed or unreadable profile).
    std::function<void()> onSignedOut;
    // The player's profile as received, once applied and before the sign-in is answered.
    std::function<void(const nlohmann::json& profile)> onProfile;
    // Where log lines go (masked first); nowhere when empty.
    LogLine log;
    LogLine logError;

private:
    void SignedIn();
    void OnProfile(std::optional<std::string> error, const std::string& raw);
    void SignOutAfterFailure();
    void AnswerAll(bool signedIn);
    void Log(const LogLine& sink, const std::string& line) const;

    std::shared_ptr<ISocialNetworkSdk> m_sdk;
    bool m_active;
    bool m_profileRequested = false;
    bool m_profileInFlight = false;
    std::optional<std::string> m_playerUserId;
    std::string m_playerName;
    std::optional<std::vector<SocialFriend>> m_friends;
    std::vector<Completion> m_waiting;
    // Replies of a request made before a sign-out are dropped.
    std::shared_ptr<int> m_session = std::make_shared<int>(0);
};

}  // namespace pitlune::QuarnSocial

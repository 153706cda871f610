#include "platform/social/signin/SocialNetworkSignIn.h"

#include "platform/social/signin/SocialFormats.h"

#include <cctype>

namespace pitlune::QuarnSocial {
namespace {

// The profile fields asked for the player and the friends (the analytics collector reads the
// player's gender and locale).
constexpr const char* k_userFields = "id,name,gender,locale,picture.width({0}).height({1})";

std::string FieldsAtSize(int32_t width, int32_t height) {
    std::string fields = k_userFields;
    fields.replace(fields.find("{0}"), 3, std::to_string(width));
    fields.replace(fields.find("{1}"), 3, std::to_string(height));
    return fields;
}

std::string SocialNetworkSignInText(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// An "installed" value whose text form is "True" in any case: a JSON true, or such text.
bool Installed(const nlohmann::json& entry) {
    const auto installed = entry.find("installed");
    if (installed == entry.end()) return false;
    if (installed->is_boolean()) return installed->get<bool>();
    if (!installed->is_string()) return false;
    std::string text = installed->get<std::string>();
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text == "true";
}

// The friends who have the game, in reply order; none when the profile has no friends list
// (the earlier list is then kept).
std::optional<std::vector<SocialFriend>> ReadFriends(const nlohmann::json& profile) {
    const auto list = profile.find("friends");
    if (list == profile.end() || !list->is_object()) return std::nullopt;
    const auto data = list->find("data");
    if (data == list->end() || !data->is_array()) return std::nullopt;
    std::vector<SocialFriend> friends;
    for (const auto& entry : *data) {
        if (!entry.is_object() || SocialNetworkSignInText(entry, "id").empty() || !Installed(entry)) continue;
        friends.push_back({SocialNetworkSignInText(entry, "id"), SocialNetworkSignInText(entry, "name"), true});
    }
    return friends;
}

}  // namespace

SocialNetworkSignIn::SocialNetworkSignIn(std::shared_ptr<ISocialNetworkSdk> sdk, bool active) : m_sdk(std::move(sdk)), m_active(active && m_sdk) {}

bool SocialNetworkSignIn::IsLoggedIn() const { return m_active && m_sdk->IsLoggedIn() && m_playerUserId.has_value(); }

std::optional<std::string> SocialNetworkSignIn::AccessToken() const {
    return m_active && m_sdk->IsLoggedIn() ? m_sdk->AccessToken() : std::nullopt;
}

void SocialNetworkSignIn::LogIn(bool silentOnly, Completion done) {
    if (!m_active) {
        if (done) done(false);
        return;
    }
    if (done) m_waiting.push_back(std::move(done));
    // One request answers every call made while it runs.
    if (m_profileInFlight) return;
    if (IsLoggedIn()) {
        AnswerAll(true);
        return;
    }
    if (m_sdk->IsLoggedIn()) {
        SignedIn();
        return;
    }
    (void)silentOnly;
    Log(log, "QuarnSocial[Facebook]: Logging in...");
    std::weak_ptr<int> session = m_session;
    m_sdk->LogInWithReadPermissions(readPermissions, [this, session](std::optional<std::string> error) {
        if (session.expired()) return;
        if (error) {
            // A plain line, as the sign-in steps have it: a dialog that could not open is no fault of
            // the game (the me-data failure below is the error).
            Log(log, "QuarnSocial[Facebook]: Login failed, error: " + *error);
            AnswerAll(false);
            return;
        }
        SignedIn();
    });
}

std::string SocialNetworkSignIn::UserFields() const { return FieldsAtSize(pictureWidth, pictureHeight); }

void SocialNetworkSignIn::SignedIn() {
    if (m_profileRequested && m_playerUserId) {
        Log(log, "QuarnSocial[Facebook]: Logged in, user me data already requested, so not requesting it again.");
        AnswerAll(IsLoggedIn());
        return;
    }
    m_profileRequested = true;
    m_profileInFlight = true;
    Log(log, "QuarnSocial[Facebook]: Logged in, requesting user's me data...");
    const std::string fields = UserFields();
    std::weak_ptr<int> session = m_session;
    m_sdk->GraphRequest("GET", "me?fields=" + fields + ",friends.fields(" + fields + ",installed)",
                        [this, session](std::optional<std::string> error, std::string raw) {
                            if (session.expired()) return;
                            m_profileInFlight = false;
                            OnProfile(std::move(error), raw);
                        });
}

void SocialNetworkSignIn::OnProfile(std::optional<std::string> error, const std::string& raw) {
    if (error || raw.empty()) {
        Log(logError, "QuarnSocial[Facebook]: ERROR receiving user me data: " + error.value_or("no reply"));
        SignOutAfterFailure();
        return;
    }
    if (m_playerUserId) {
        Log(log, "QuarnSocial[Facebook]: Duplicate user me data received (" + m_playerName + " so ignoring it.");
        AnswerAll(IsLoggedIn());
        return;
    }
    const nlohmann::json profile = nlohmann::json::parse(raw, nullptr, false);
    const std::string id = profile.is_object() ? SocialNetworkSignInText(profile, "id") : std::string();
    if (id.empty()) {
        // Not a profile: the player would be signed in to the SDK with no user; fail as an error does.
        Log(logError, "QuarnSocial[Facebook]: ERROR receiving user me data: the reply is not a profile");
        SignOutAfterFailure();
        return;
    }
    m_playerUserId = id;
    m_playerName = SocialNetworkSignInText(profile, "name");
    Log(log, "QuarnSocial[Facebook]: User me data received (" + m_playerName);
    if (auto friends = ReadFriends(profile)) m_friends = std::move(friends);
    if (onProfile) onProfile(profile);
    AnswerAll(true);
}

void SocialNetworkSignIn::SignOutAfterFailure() {
    AnswerAll(false);
    LogOut();
    if (onSignedOut) onSignedOut();
}

void SocialNetworkSignIn::LogOut() {
    if (!m_active) return;
    Log(log, "QuarnSocial[Facebook]: Logged out.");
    m_sdk->LogOut();
    m_playerUserId.reset();
    m_playerName.clear();
    m_friends.reset();
    m_profileRequested = false;
    m_profileInFlight = false;
    m_session = std::make_shared<int>(0);
    // Calls still waiting belong to the session that ended.
    AnswerAll(false);
}

void SocialNetworkSignIn::AnswerAll(bool signedIn) {
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (auto& done : waiting) done(signedIn);
}

void SocialNetworkSignIn::Log(const LogLine& sink, const std::string& line) const {
    if (!sink) return;
    const auto token = m_sdk ? m_sdk->AccessToken() : std::nullopt;
    sink(MaskSecrets(line, token ? std::vector<std::string>{*token} : std::vector<std::string>{}));
}

}  // namespace pitlune::QuarnSocial

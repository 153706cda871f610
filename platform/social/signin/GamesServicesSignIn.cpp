/*
 * Runs the sign-in of the games services and answers those who asked for it. LogIn queues the
 * callback and starts at most one authentication; OnAuthenticated records the outcome, name and
 * server auth code, and AnswerAll then empties the queue. LogOut ends a running attempt by
 * replacing the session object that the SDK's callback watches.
 */
#include "platform/social/signin/GamesServicesSignIn.h"

#include "platform/social/signin/SocialFormats.h"

namespace pitlune::QuarnSocial {

GamesServicesSignIn::GamesServicesSignIn(std::shared_ptr<IGamesServicesSdk> sdk, std::shared_ptr<IKeyValueStore> prefs, bool active)
    : m_sdk(std::move(sdk)), m_prefs(std::move(prefs)), m_active(active && m_sdk) {}

std::optional<std::string> GamesServicesSignIn::SocialId() const {
    if (!IsLoggedIn()) return std::nullopt;
    const std::string id = m_sdk->PlayerId();
    return id.empty() ? std::nullopt : std::optional<std::string>(id);
}

void GamesServicesSignIn::LogIn(bool silentOnly, Completion done) {
    if (!m_active) {
        if (done) done(false);
        return;
    }
    if (done) m_waiting.push_back(std::move(done));
    if (m_inFlight) return;
    // An already authenticated user skips the SDK's sign-in but takes the same path, so name and
    // code are read afresh.
    if (m_sdk->IsAuthenticated()) {
        OnAuthenticated(true);
        return;
    }
    // Set before the call, because an SDK may answer from inside Authenticate; set afterwards, it
    // would stay true and block later sign-ins.
    m_inFlight = true;
    Log(log, std::string("QuarnSocial[GPGS] - Logging in ") + (silentOnly ? "(silently)" : "") + "...");
    std::weak_ptr<int> session = m_session;
    m_sdk->Authenticate(silentOnly, [this, session](bool authenticated) {
        // Checked before `this` is touched: the session is gone after a sign-out and also once the
        // provider is destroyed.
        if (session.expired()) return;
        m_inFlight = false;
        OnAuthenticated(authenticated);
    });
}

void GamesServicesSignIn::OnAuthenticated(bool authenticated) {
    Log(log, std::string("QuarnSocial[GPGS] - auth callback, user logged in = ") + (authenticated ? "True" : "False"));
    if (!authenticated) {
        if (m_prefs) m_prefs->SetInt(k_authenticatedKey, -1);
        AnswerAll(false);
        return;
    }
    if (m_sdk->IsAuthenticated()) {
        m_playerName = m_sdk->PlayerName();
        Log(log, "QuarnSocial[GPGS]: Local user set up " + m_playerName);
        if (onUserData) onUserData();
    }
    if (m_prefs) m_prefs->SetInt(k_authenticatedKey, 1);
    Log(log, "[GPGS] User Id: " + m_sdk->PlayerId());
    const std::string code = m_sdk->ServerAuthCode();
    // Stored before the lines below are logged, since Log masks the code held here.
    m_authCode = code;
    if (code.empty()) {
        Log(logError, "[GPGS] No GPGSAuthCode received!");
    } else {
        Log(log, "[GPGS] Server auth code received.");
    }
    AnswerAll(true);
}

void GamesServicesSignIn::LogOut() {
    if (!m_active) return;
    Log(log, "QuarnSocial[GPGS] - Logging out...");
    m_sdk->SignOut();
    m_inFlight = false;
    m_playerName.clear();
    m_session = std::make_shared<int>(0);
    AnswerAll(false);
}

void GamesServicesSignIn::AnswerAll(bool signedIn) {
    // The list is taken out first, so a callback that calls LogIn again adds to a fresh list and
    // not to the one being walked.
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (auto& done : waiting) done(signedIn);
}

void GamesServicesSignIn::Log(const LogLine& sink, const std::string& line) const {
    if (!sink) return;
    sink(MaskSecrets(line, m_authCode ? std::vector<std::string>{*m_authCode} : std::vector<std::string>{}));
}

}  // namespace pitlune::QuarnSocial

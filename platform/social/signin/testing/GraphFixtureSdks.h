#pragma once
// The sign-in SDKs as the tests run them against testing/graph's fixture:
// - GraphNetworkSdk: the social network's SDK layer whose sign-in dialog a test scripts
//   (granted for a user of the fixture, with a token the fixture issues; cancelled; an error)
//   and whose graph requests go over HTTPS to the fixture (platform/http, the fixture's CA),
//   with the token added as "access_token". The sign-in is kept in a KeptSignIn shared by the
//   SDKs of one device, so a new SDK (the next start of the game) is signed in already.
//   Graph replies come in Step (one call per engine frame; GraphSdkPump makes that call);
//   each exchange is bounded by a real-time limit.
// - ScriptedGamesServices: the games-services SDK with scripted silent and interactive
//   outcomes, a player id and a server auth code per authentication (recorded as issued secrets).

#include "engine/Component.h"
#include "platform/http/HttpTransport.h"
#include "platform/social/signin/GamesServicesSignIn.h"
#include "platform/social/signin/SocialFormats.h"
#include "platform/social/signin/SocialNetworkSignIn.h"
#include "testing/backend/IssuedSecrets.h"
#include "testing/graph/GraphFixture.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::testing {

// What a device keeps of the social network's sign-in between starts.
struct KeptSignIn {
    std::optional<std::string> token;
    std::vector<std::string> permissions;  // granted to the token
};

class GraphNetworkSdk final : public QuarnSocial::ISocialNetworkSdk {
public:
    struct Dialog {
        enum class Outcome { Granted, Cancelled, Error };
        Outcome outcome = Outcome::Granted;
        std::string userId;     // Granted: the fixture user signed in
        std::string errorText;  // Error
    };

    GraphNetworkSdk(GraphFixture& fixture, std::shared_ptr<KeptSignIn> kept = std::make_shared<KeptSignIn>())
        : m_fixture(fixture), m_kept(std::move(kept)),
          m_transport(std::make_shared<platform::HttpTransport>(platform::HttpTransportSettings{fixture.CaFile()})) {}

    // The next sign-in dialogs' outcomes; with none left a dialog is cancelled.
    void Script(Dialog dialog) { m_dialogs.push_back(std::move(dialog)); }
    void ScriptGranted(const std::string& userId) { Script({Dialog::Outcome::Granted, userId, {}}); }
    // Signs in at once (a sign-in kept from an earlier start), as the fixture's user.
    void KeepSignedIn(const std::string& userId) { m_kept->token = m_fixture.IssueToken(userId); }

    bool IsLoggedIn() const override { return m_kept->token.has_value(); }
    std::optional<std::string> AccessToken() const override { return m_kept->token; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(std::optional<std::string>)> done) override {
        askedPermissions.push_back(permissions);
        Dialog dialog{Dialog::Outcome::Cancelled, {}, {}};
        if (!m_dialogs.empty()) {
            dialog = m_dialogs.front();
            m_dialogs.pop_front();
        }
        switch (dialog.outcome) {
            case Dialog::Outcome::Granted:
                // A signed-in player's further dialog widens the token it has.
                if (!m_kept->token) m_kept->token = m_fixture.IssueToken(dialog.userId);
                for (const auto& permission : permissions)
                    if (std::find(m_kept->permissions.begin(), m_kept->permissions.end(), permission) == m_kept->permissions.end())
                        m_kept->permissions.push_back(permission);
                break;
            case Dialog::Outcome::Cancelled: break;
            case Dialog::Outcome::Error: done(dialog.errorText); return;
        }
        done(std::nullopt);
    }
    void LogOut() override {
        m_kept->token.reset();
        m_kept->permissions.clear();
    }
    std::vector<std::string> TokenPermissions() const override { return m_kept->token ? m_kept->permissions : std::vector<std::string>{}; }
    void SetDataProcessingOptions(const std::vector<std::string>& options) override { dataProcessingOptions.push_back(options); }
    void GraphRequest(const std::string& method, const std::string& pathAndQuery,
                      std::function<void(std::optional<std::string>, std::string)> done) override {
        std::string target = pathAndQuery;
        if (!target.empty() && target.front() == '/') target.erase(0, 1);
        std::string token = m_kept->token.value_or("");
        platform::HttpRequestSpec spec;
        spec.method = method;
        spec.timeoutMs = requestLimitMs;
        if (method == "POST") {
            // The form goes in the body: the query's pairs and the token.
            const size_t query = target.find('?');
            std::string form = query == std::string::npos ? std::string() : target.substr(query + 1);
            if (query != std::string::npos) target.erase(query);
            if (form.find("access_token=") == std::string::npos) form += (form.empty() ? "" : "&") + std::string("access_token=") + token;
            spec.url = m_fixture.Origin() + "/" + target;
            spec.headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
            spec.body = form;
        } else {
            if (target.find("access_token=") == std::string::npos)
                target += (target.find('?') == std::string::npos ? "?" : "&") + std::string("access_token=") + token;
            spec.url = m_fixture.Origin() + "/" + target;
        }
        // What the SDK records of its traffic never holds the token.
        sentUrls.push_back(QuarnSocial::MaskSecrets(method + " " + spec.url, {token}));
        if (log) log(sentUrls.back());
        m_pending.push_back({m_transport->Start(spec), std::move(done)});
    }

    void ShareLink(const std::string& link, const std::string& caption, std::function<void(std::optional<std::string>)> done) override {
        sharedLinks.push_back(link + " | " + caption);
        std::optional<std::string> error;
        if (!shareErrors.empty()) {
            error = shareErrors.front();
            shareErrors.pop_front();
        }
        done(error);
    }
    void AppRequest(const std::string& message, const std::vector<std::string>& filters, const std::string& title,
                    std::function<void(std::optional<std::string>, std::string)> done) override {
        std::string asked = message + " | " + title + " |";
        for (const auto& filter : filters) asked += " " + filter;
        appRequests.push_back(asked);
        std::pair<std::optional<std::string>, std::string> reply{std::string("cancelled"), std::string()};
        if (!appRequestReplies.empty()) {
            reply = appRequestReplies.front();
            appRequestReplies.pop_front();
        }
        done(reply.first, reply.second);
    }

    // Moves the graph exchanges on and answers those that ended.
    void Step() {
        m_transport->Step();
        for (size_t i = 0; i < m_pending.size();) {
            if (!m_pending[i].exchange->IsDone()) {
                ++i;
                continue;
            }
            Pending done = std::move(m_pending[i]);
            m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
            const auto& exchange = *done.exchange;
            std::optional<std::string> error;
            if (exchange.Failed()) {
                error = "graph request failed: " + exchange.ErrorText();
            } else if (exchange.CurlStatus() >= 400) {
                error = "HTTP " + std::to_string(exchange.CurlStatus()) + ": " + exchange.Body();
            }
            done.callback(error, exchange.Failed() ? std::string() : exchange.Body());
        }
    }
    size_t InFlight() const { return m_pending.size(); }

    int32_t requestLimitMs = 10000;
    std::vector<std::vector<std::string>> askedPermissions;
    std::vector<std::string> sentUrls;
    std::vector<std::vector<std::string>> dataProcessingOptions;
    // The feed dialog's outcomes (an error text each; with none left a post succeeds), and the
    // app-request dialog's replies (with none left it is cancelled); what each was asked.
    std::deque<std::optional<std::string>> shareErrors;
    std::deque<std::pair<std::optional<std::string>, std::string>> appRequestReplies;
    std::vector<std::string> sharedLinks;
    std::vector<std::string> appRequests;
    std::function<void(const std::string&)> log;

private:
    struct Pending {
        std::shared_ptr<platform::HttpExchange> exchange;
        std::function<void(std::optional<std::string>, std::string)> callback;
    };
    GraphFixture& m_fixture;
    std::shared_ptr<KeptSignIn> m_kept;
    std::shared_ptr<platform::HttpTransport> m_transport;
    std::deque<Dialog> m_dialogs;
    std::vector<Pending> m_pending;
};

class ScriptedGamesServices final : public QuarnSocial::IGamesServicesSdk {
public:
    struct Outcomes {
        bool silent = false;
        bool interactive = true;
    };
    Outcomes outcomes;
    std::string playerId = "g1234567890";
    std::string playerName = "Ana GP";
    // Each authentication issues a fresh code unless this is set (empty: no code comes).
    std::optional<std::string> fixedCode;

    bool IsAuthenticated() const override { return m_authenticated; }
    void Authenticate(bool silentOnly, std::function<void(bool)> done) override {
        reports.push_back(silentOnly ? "authenticate silently" : "authenticate");
        m_authenticated = silentOnly ? outcomes.silent : outcomes.interactive;
        if (m_authenticated) {
            m_code = fixedCode ? *fixedCode : "games-code-" + std::to_string(++m_issued) + "-issued-by-the-script";
            IssuedSecrets::Issue(m_code);
            codes.push_back(m_code);
        }
        done(m_authenticated);
    }
    void SignOut() override {
        reports.push_back("sign out");
        m_authenticated = false;
    }
    std::string PlayerId() const override { return m_authenticated ? playerId : std::string(); }
    std::string PlayerName() const override { return m_authenticated ? playerName : std::string(); }
    std::string ServerAuthCode() const override { return m_code; }
    void ReportScore(const std::string& leaderboardId, int64_t value) override {
        reports.push_back("score " + leaderboardId + " " + std::to_string(value));
    }
    void ReportProgress(const std::string& achievementName, double percent) override {
        reports.push_back("achievement " + achievementName + " " + std::to_string(percent));
    }
    void ShowAchievementsUI() override { reports.push_back("achievements view"); }

    std::vector<std::string> reports;
    std::vector<std::string> codes;

private:
    bool m_authenticated = false;
    std::string m_code;
    int m_issued = 0;
};

// Calls its step once per engine frame (the graph SDK's Step).
class GraphSdkPump final : public kiln::Component {
public:
    void Update() override {
        if (step) step();
    }
    std::function<void()> step;
};

}  // namespace pitlune::testing

/*
 * Each sign-in takes one entry from a queue and hands it to a coroutine that waits, updates the
 * signed-in flag and calls the completion. The flag lives in a State held by both the provider and
 * any pending coroutine, so an answer that comes due after the provider is destroyed still has a
 * valid flag to write. The token and the social id can be read only while the flag is set.
 */
#pragma once
// A social provider whose sign-in outcomes a test scripts: each LogIn takes the next outcome
// (success, failure, or no answer at all) and answers after its delay in the engine's scaled
// time, from a task on the process-wide runner. With nothing scripted a sign-in fails.

#include "backend/rest/QuarnSocial.h"
#include "engine/Task.h"
#include "foundation/QZStaticCoroutine.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace pitlune::testing {

struct ScriptedSignIn {
    enum class Outcome { Success, Fail, NoAnswer };
    Outcome outcome = Outcome::Success;
    float delaySeconds = 0.0f;
};

class ScriptedSocialProvider final : public QuarnSocial::ISocialProvider {
public:
    explicit ScriptedSocialProvider(QuarnSocial::ESocialProvider provider, std::string token = "social-token",
                                    std::string socialId = "social-id")
        : m_provider(provider), m_token(std::move(token)), m_socialId(std::move(socialId)) {}

    void Script(ScriptedSignIn signIn) { m_script.push_back(signIn); }
    void Script(ScriptedSignIn::Outcome outcome, float delaySeconds = 0.0f) { m_script.push_back({outcome, delaySeconds}); }
    // Signed in from the start (an earlier session's sign-in the SDK kept).
    void SetSignedIn(bool signedIn) { m_state->signedIn = signedIn; }
    void SetToken(std::string token) { m_token = std::move(token); }

    int LogInCalls() const { return m_logInCalls; }
    int LogOutCalls() const { return m_logOutCalls; }
    std::optional<bool> LastSilentOnly() const { return m_lastSilentOnly; }

    QuarnSocial::ESocialProvider Provider() const override { return m_provider; }
    bool IsLoggedIn() const override { return m_state->signedIn; }
    void LogIn(bool silentOnly, Completion done) override {
        // Counted before the script is read, so an attempt that gets no answer counts too.
        ++m_logInCalls;
        m_lastSilentOnly = silentOnly;
        ScriptedSignIn next{ScriptedSignIn::Outcome::Fail, 0.0f};
        if (!m_script.empty()) {
            next = m_script.front();
            m_script.pop_front();
        }
        // The entry is already popped and done is dropped uncalled, so the caller has to end the
        // wait by its own timeout.
        if (next.outcome == ScriptedSignIn::Outcome::NoAnswer) return;
        QZStaticCoroutine::Start(Answer(m_state, next, std::move(done)));
    }
    void LogOut() override {
        ++m_logOutCalls;
        // A pending Answer is not cancelled: a scripted success that comes due later sets the flag
        // again.
        m_state->signedIn = false;
    }
    std::optional<std::string> AccessToken() const override {
        return m_state->signedIn ? std::optional<std::string>(m_token) : std::nullopt;
    }
    std::optional<std::string> SocialId() const override {
        return m_state->signedIn ? std::optional<std::string>(m_socialId) : std::nullopt;
    }

private:
    struct State {
        bool signedIn = false;
    };

    // Static, with its parameters taken by value into the coroutine frame, so nothing in it refers
    // to the provider.
    static kiln::Task Answer(std::shared_ptr<State> state, ScriptedSignIn signIn, Completion done) {
        if (signIn.delaySeconds > 0.0f) co_await kiln::WaitForSeconds(signIn.delaySeconds);
        const bool success = signIn.outcome == ScriptedSignIn::Outcome::Success;
        // Set before done runs, so a completion that reads AccessToken finds it. A failure leaves
        // the flag as it was.
        if (success) state->signedIn = true;
        done(success);
    }

    QuarnSocial::ESocialProvider m_provider;
    std::string m_token;
    std::string m_socialId;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::deque<ScriptedSignIn> m_script;
    int m_logInCalls = 0;
    int m_logOutCalls = 0;
    std::optional<bool> m_lastSilentOnly;
};

}  // namespace pitlune::testing

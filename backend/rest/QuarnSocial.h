#pragma once
// The social facade: sign-in to the social network, games services and Apple through provider
// strategies installed at start-up. The login manager and the account linker ask it whether a
// provider is signed in, for the provider's access token and social id, and to sign in or out;
// outcomes come back as the three events, always raised on the main thread (a provider whose
// SDK answers on another thread is posted through the main-thread poster).
//
// Every LogIn gets exactly one answer: a provider that is missing or inactive fails at once, a
// provider already signed in succeeds at once, any other answers when its SDK does. The
// platform subsystem wraps this facade; it owns no platform code itself.

#include "backend/rest/BackendTypes.h"
#include "base/Event.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace pitlune::QuarnSocial {

// One provider's sign-in strategy (an SDK wrapper, or a scripted one in tests).
class ISocialProvider {
public:
    // Called once per LogIn with the outcome, from any thread.
    using Completion = std::function<void(bool signedIn)>;

    virtual ~ISocialProvider() = default;
    virtual ESocialProvider Provider() const = 0;
    virtual bool IsActive() const { return true; }
    virtual bool IsLoggedIn() const = 0;
    // Starts a sign-in; with silentOnly no sign-in dialog may be shown.
    virtual void LogIn(bool silentOnly, Completion done) = 0;
    // Forgets the provider's scores and users and signs out.
    virtual void LogOut() = 0;
    // The social network's access token or the games services' authorisation code.
    virtual std::optional<std::string> AccessToken() const = 0;
    // The provider's id of the signed-in player.
    virtual std::optional<std::string> SocialId() const = 0;
};

class SocialFacade;

// The signed-in player as the providers know them.
class SocialUser {
public:
    explicit SocialUser(const SocialFacade& facade) : m_facade(facade) {}
    std::optional<std::string> SocialId(ESocialProvider provider) const;

private:
    const SocialFacade& m_facade;
};

class SocialFacade {
public:
    // Runs an action on the main thread later; false when it could not be queued.
    using MainThreadPoster = std::function<bool(std::function<void()>)>;

    // The thread that makes the facade is its main thread.
    SocialFacade();
    ~SocialFacade();
    SocialFacade(const SocialFacade&) = delete;
    SocialFacade& operator=(const SocialFacade&) = delete;

    // The process-wide facade.
    static SocialFacade& Get();

    // Replaces the provider of the same flag.
    void AddProvider(std::shared_ptr<ISocialProvider> provider);
    // Drops every provider and every handler (a restart of the session).
    void Reset();
    void SetMainThreadPoster(MainThreadPoster poster) { m_poster = std::move(poster); }

    std::optional<std::string> AccessToken(ESocialProvider provider) const;
    // The provider is installed, active and signed in.
    bool IsLoggedIn(ESocialProvider provider) const;
    void LogIn(ESocialProvider provider, bool bSilentLogInOnly);
    void LogOut(ESocialProvider provider);
    const SocialUser& User() const { return m_user; }

    base::Event<ESocialProvider> NetworkLogInSuccess;
    base::Event<ESocialProvider> NetworkLogInFail;
    base::Event<ESocialProvider> NetworkLogOut;

private:
    friend class SocialUser;
    ISocialProvider* Find(ESocialProvider provider) const;
    void Answer(ESocialProvider provider, bool signedIn);

    std::map<ESocialProvider, std::shared_ptr<ISocialProvider>> m_providers;
    MainThreadPoster m_poster;
    std::thread::id m_mainThread;
    SocialUser m_user{*this};
    std::shared_ptr<SocialFacade*> m_self;
};

}  // namespace pitlune::QuarnSocial

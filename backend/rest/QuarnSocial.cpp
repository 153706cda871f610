/*
 * Keeps one provider per social network and turns sign-in and sign-out calls into the facade's
 * events. LogIn either answers at once or hands the provider a callback, whose result returns
 * through Answer on the main thread. That callback holds only a weak link to a small shared cell,
 * m_self, which points at the facade; Reset and the destructor clear the cell, so late answers
 * reach nobody.
 */
#include "backend/rest/QuarnSocial.h"

#include "foundation/logging/QZLogUtil.h"

namespace pitlune::QuarnSocial {

namespace {
constexpr const char* kQuarnSocialSection = "QuarnSocial";
}

// There is no default case, so compilers that check enum switches can warn when a new provider
// lacks a name. A value that matches no case falls through to "Unknown".
const char* ProviderName(ESocialProvider provider) {
    switch (provider) {
        case ESocialProvider::k_eNone: return "k_eNone";
        case ESocialProvider::k_eUnassigned: return "k_eUnassigned";
        case ESocialProvider::k_eFacebook: return "k_eFacebook";
        case ESocialProvider::k_eTwitter: return "k_eTwitter";
        case ESocialProvider::k_eGameCenter: return "k_eGameCenter";
        case ESocialProvider::k_eGameCircle: return "k_eGameCircle";
        case ESocialProvider::k_eGooglePlayGameServices: return "k_eGooglePlayGameServices";
        case ESocialProvider::k_eShare: return "k_eShare";
        case ESocialProvider::k_eGetSocial: return "k_eGetSocial";
        case ESocialProvider::k_eAmazon: return "k_eAmazon";
        case ESocialProvider::k_eApple: return "k_eApple";
        case ESocialProvider::k_eAll: return "k_eAll";
    }
    return "Unknown";
}

std::optional<std::string> SocialTypeKey(ESocialProvider provider) {
    switch (provider) {
        case ESocialProvider::k_eFacebook: return "facebook";
        case ESocialProvider::k_eGooglePlayGameServices: return "googleplay";
        case ESocialProvider::k_eApple: return "applesignin";
        default: return std::nullopt;
    }
}

// An unregistered provider and an inactive one both give nullopt, so callers cannot tell them
// apart.
std::optional<std::string> SocialUser::SocialId(ESocialProvider provider) const {
    const ISocialProvider* found = m_facade.Find(provider);
    return found != nullptr && found->IsActive() ? found->SocialId() : std::nullopt;
}

// The constructing thread is taken as the main thread. Since Get builds the facade on first use,
// that first call must come from the main thread.
SocialFacade::SocialFacade() : m_mainThread(std::this_thread::get_id()), m_self(std::make_shared<SocialFacade*>(this)) {}

SocialFacade::~SocialFacade() { *m_self = nullptr; }

SocialFacade& SocialFacade::Get() {
    static SocialFacade facade;
    return facade;
}

void SocialFacade::AddProvider(std::shared_ptr<ISocialProvider> provider) {
    if (!provider) return;
    // The flag is read before the move, which leaves the pointer empty. Adding a second provider
    // with the same flag replaces the first.
    const ESocialProvider flag = provider->Provider();
    m_providers[flag] = std::move(provider);
}

void SocialFacade::Reset() {
    m_providers.clear();
    NetworkLogInSuccess.Clear();
    NetworkLogInFail.Clear();
    NetworkLogOut.Clear();
    // Answers still on their way belong to the session that ended.
    *m_self = nullptr;
    // A fresh cell lets new sign-ins be answered, while callbacks from before the reset still hold
    // the old one and can no longer lock it.
    m_self = std::make_shared<SocialFacade*>(this);
}

ISocialProvider* SocialFacade::Find(ESocialProvider provider) const {
    auto found = m_providers.find(provider);
    return found == m_providers.end() ? nullptr : found->second.get();
}

std::optional<std::string> SocialFacade::AccessToken(ESocialProvider provider) const {
    const ISocialProvider* found = Find(provider);
    return found != nullptr && found->IsActive() ? found->AccessToken() : std::nullopt;
}

bool SocialFacade::IsLoggedIn(ESocialProvider provider) const {
    const ISocialProvider* found = Find(provider);
    return found != nullptr && found->IsActive() && found->IsLoggedIn();
}

// Listeners can be called before this method returns: with failure when no active provider exists,
// with success when the player is already signed in.
void SocialFacade::LogIn(ESocialProvider provider, bool bSilentLogInOnly) {
    ISocialProvider* found = Find(provider);
    if (found == nullptr || !found->IsActive()) {
        QZLogUtil::LogWarning(kQuarnSocialSection, std::string("No active provider for ") + ProviderName(provider) + ": sign-in failed.");
        Answer(provider, false);
        return;
    }
    if (found->IsLoggedIn()) {
        Answer(provider, true);
        return;
    }
    // The answer may come on the SDK's thread, and after a reset or the facade's end: it reaches
    // the facade only while the session that asked still runs.
    std::weak_ptr<SocialFacade*> self = m_self;
    // Thread id and poster are copied because the callback may run on another thread or after the
    // facade's end, when its members must not be read. A poster set later does not affect this
    // attempt.
    const std::thread::id mainThread = m_mainThread;
    MainThreadPoster poster = m_poster;
    found->LogIn(bSilentLogInOnly, [self, mainThread, poster, provider](bool signedIn) {
        // The cell is checked when the delivery runs, not when it is posted, so a Reset between
        // the two still silences the answer.
        auto deliver = [self, provider, signedIn] {
            auto facade = self.lock();
            if (facade && *facade != nullptr) (*facade)->Answer(provider, signedIn);
        };
        if (std::this_thread::get_id() == mainThread) {
            // Without a poster, or when it returns false, this attempt raises neither event.
            deliver();
        } else if (!poster || !poster(deliver)) {
            QZLogUtil::LogError(kQuarnSocialSection, std::string("A sign-in answer for ") + ProviderName(provider) +
                                              " arrived off the main thread with no way to post it; dropped.");
        }
    });
}

// The event is raised even when no provider is registered, so listeners can clear their state
// either way.
void SocialFacade::LogOut(ESocialProvider provider) {
    if (ISocialProvider* found = Find(provider)) found->LogOut();
    NetworkLogOut.Invoke(provider);
}

void SocialFacade::Answer(ESocialProvider provider, bool signedIn) {
    if (signedIn) {
        NetworkLogInSuccess.Invoke(provider);
    } else {
        NetworkLogInFail.Invoke(provider);
    }
}

}  // namespace pitlune::QuarnSocial

/*
 * Shares one picture fetch among all callers that ask for the same id. An entry in the state's map
 * has two phases: without a picture it is a fetch in flight with its waiting callbacks, and with
 * one it is a finished result. GetFacebookProfilePic creates the entry and starts the fetch;
 * OnFetched settles or erases it and then answers the waiters. The fetch holds the state only
 * weakly, so it can outlive the cache.
 */
#include "app/game/ProfilePictureCache.h"

#include "foundation/logging/QZLogUtil.h"

#include <filesystem>
#include <system_error>

namespace pitlune {

ProfilePictureCache::ProfilePictureCache(Services services) : m_services(std::move(services)) {}

ProfilePictureCache::~ProfilePictureCache() = default;

bool ProfilePictureCache::IsCached(const std::string& fbid) const {
    const auto found = m_state->pictures.find(fbid);
    return found != m_state->pictures.end() && found->second.picture != nullptr;
}

bool ProfilePictureCache::IsFetching(const std::string& fbid) const {
    const auto found = m_state->pictures.find(fbid);
    return found != m_state->pictures.end() && found->second.picture == nullptr;
}

void ProfilePictureCache::GetFacebookProfilePic(const std::string& fbid, PictureCallback facebookProfilePicAction) {
    if (fbid.empty()) {
        if (facebookProfilePicAction) facebookProfilePicAction(nullptr);
        return;
    }
    const auto found = m_state->pictures.find(fbid);
    if (found != m_state->pictures.end()) {
        if (found->second.picture) {
            if (facebookProfilePicAction) facebookProfilePicAction(found->second.picture);
        } else if (facebookProfilePicAction) {
            // Fetching already: this caller hears from the same fetch.
            found->second.waiting.push_back(std::move(facebookProfilePicAction));
        }
        return;
    }
    // The entry must exist before the fetch starts, because a fetch that reports immediately looks
    // it up in OnFetched. Such a report may also erase it, so the reference must not be used after
    // that call.
    Entry& entry = m_state->pictures[fbid];
    if (facebookProfilePicAction) entry.waiting.push_back(std::move(facebookProfilePicAction));
    if (!m_services.fetch) {
        // Without a fetch service the request ends as a failed fetch: the waiter gets no picture
        // and the entry is erased.
        OnFetched(m_state, fbid, nullptr);
        return;
    }
    m_services.fetch(fbid, [weak = std::weak_ptr<State>(m_state), fbid](Picture picture) {
        OnFetched(weak, fbid, std::move(picture));
    });
}

void ProfilePictureCache::OnFetched(const std::weak_ptr<State>& weak, const std::string& fbid, Picture picture) {
    // The locked pointer keeps the state alive through the callbacks, even if one of them destroys
    // the cache.
    const std::shared_ptr<State> state = weak.lock();
    if (!state) return;
    const auto found = state->pictures.find(fbid);
    if (found == state->pictures.end()) return;
    // Taken out before the erase below, which would destroy the list with its entry.
    std::vector<PictureCallback> waiting = std::move(found->second.waiting);
    if (picture) {
        found->second.picture = picture;
        found->second.waiting.clear();
    } else {
        state->pictures.erase(found);
    }
    // The list is ours now: a callback that asks again starts from a settled cache.
    for (const PictureCallback& callback : waiting) callback(picture);
}

void ProfilePictureCache::DeleteFacebookPicPath() {
    const std::string root = m_services.dataPath ? m_services.dataPath() : std::string();
    const std::filesystem::path folder = std::filesystem::path(root) / k_folderName;
    // The error-code overloads report failures without throwing. Pictures already held in memory
    // are not affected.
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) return;
    std::filesystem::remove_all(folder, error);
    if (!error) return;
    const std::string message = "Failed to delete FB Image cache with error: " + error.message();
    if (m_services.logError) {
        m_services.logError(message);
    } else {
        QZLogUtil::LogError("Game", message);
    }
}

}  // namespace pitlune

#pragma once
// Social profile pictures fetched this session, by social id. The first request for an id
// asks the social facade to fetch it; every request that arrives while that fetch runs is
// kept and called back when it reports, with what it brought. A fetched picture is cached for
// the rest of the session (a restart makes a new cache); a failed fetch forgets the id, so the
// next request fetches again. A fetch that reports after the cache is gone calls nobody.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kiln {
class Texture2D;
}

namespace pitlune {

class ProfilePictureCache {
public:
    using Picture = std::shared_ptr<kiln::Texture2D>;
    using PictureCallback = std::function<void(Picture)>;
    static constexpr const char* k_folderName = "FacebookPics";

    struct Services {
        // QuarnSocial.FetchFacebookProfilePic: reports once, with a picture or none.
        std::function<void(const std::string& socialId, PictureCallback done)> fetch;
        // Game.DataPath, below which the picture folder lives.
        std::function<std::string()> dataPath;
        std::function<void(const std::string&)> logError;  // the logging hub under "Game" when empty
    };

    explicit ProfilePictureCache(Services services);
    ProfilePictureCache(const ProfilePictureCache&) = delete;
    ProfilePictureCache& operator=(const ProfilePictureCache&) = delete;
    ~ProfilePictureCache();

    // An empty id calls back at once with no picture; a cached one calls back at once with it.
    void GetFacebookProfilePic(const std::string& fbid, PictureCallback facebookProfilePicAction);
    // Empties the picture folder below the data path (called when boot finishes); a failure is
    // logged and otherwise ignored.
    void DeleteFacebookPicPath();

    bool IsCached(const std::string& fbid) const;
    bool IsFetching(const std::string& fbid) const;

private:
    struct Entry {
        Picture picture;
        std::vector<PictureCallback> waiting;
    };
    struct State {
        std::unordered_map<std::string, Entry> pictures;
    };
    static void OnFetched(const std::weak_ptr<State>& state, const std::string& fbid, Picture picture);

    Services m_services;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace pitlune

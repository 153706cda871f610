#pragma once
// Profile pictures over HTTPS for the social facade: another player's picture by social id
// (the graph service's picture path, no token sent) and the picture addresses found in graph
// replies. Each download is bounded: the REST client's time-out on the engine's unscaled
// clock, at most ProfilePictureLimits::k_maxBytes of body, and a PNG or JPEG of at most 1024 x
// 1024 pixels (the decoder). Anything else, a failed exchange, a reply other than 200, and an
// address that is not https answer null, each with a warning naming the address and the reason.
// Answers come in Update (once per frame), on the
// caller's thread; a fetcher that goes cancels its downloads and calls nobody.

#include "engine/Texture2D.h"
#include "platform/http/HttpTransport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Engine;
}

namespace pitlune::QuarnSocial {

struct ProfilePictureSettings {
    // The graph service's origin ("https://host[:port]", no trailing slash).
    std::string graphOrigin;
    double timeoutSeconds = 31.0;
    // Whose picture an empty id fetches.
    std::string testUserId;
};

class ProfilePictureFetcher {
public:
    using Done = std::function<void(std::shared_ptr<kiln::Texture2D>)>;

    ProfilePictureFetcher(kiln::Engine& engine, std::shared_ptr<platform::HttpTransport> transport, ProfilePictureSettings settings);
    ~ProfilePictureFetcher();
    ProfilePictureFetcher(const ProfilePictureFetcher&) = delete;
    ProfilePictureFetcher& operator=(const ProfilePictureFetcher&) = delete;

    // A player's picture by social id, square: 64 pixels a side below quality level 2, else
    // 128. The side chosen is handed to onSizeChosen first (later profile requests ask for it).
    void FetchFacebookProfilePic(const std::string& facebookId, Done done);
    // A picture address from a graph reply.
    void FetchUrl(const std::string& url, Done done);
    void Update();
    size_t InFlight() const { return m_pending.size(); }

    std::function<void(int32_t side)> onSizeChosen;

private:
    struct Pending {
        std::shared_ptr<platform::HttpExchange> exchange;
        double startedAt = 0.0;
        Done done;
        std::string url;  // for the log line of a failure
    };
    double Now() const;

    kiln::Engine& m_engine;
    std::shared_ptr<platform::HttpTransport> m_transport;
    ProfilePictureSettings m_settings;
    std::vector<Pending> m_pending;
};

}  // namespace pitlune::QuarnSocial

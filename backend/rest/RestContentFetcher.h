#pragma once
// The content manager's road to the backend: "logged in" is the REST client's, and the latest
// content is the typed GET of "api/content/latest_v2" through the backend facade, carrying the
// cached content's hash as every backend request does. Exactly one callback runs, on the main
// thread, when the client ends the request.

#include "backend/persistence/GameContent.h"
#include "backend/rest/QuarnBackend.h"

#include <functional>
#include <optional>
#include <string>

namespace pitlune {

class RestContentFetcher final : public IGameContentFetcher {
public:
    using HashSource = std::function<std::optional<std::string>()>;

    // The facade must outlive the fetcher. Without a hash source the content cache's hash is sent.
    explicit RestContentFetcher(QuarnBackend& backend, HashSource hash = {});

    bool IsLoggedIn() const override { return m_backend.IsLoggedIn(); }
    void FetchLatestContent(Success onSuccess, Failure onFailure) override;

private:
    QuarnBackend& m_backend;
    HashSource m_hash;
};

}  // namespace pitlune

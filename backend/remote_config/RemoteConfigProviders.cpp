/*
 * Supplies the fetch of the null service, which hands back an operation already finished, and the
 * two-step application of a sync reply.
 */
#include "backend/remote_config/RemoteConfigProviders.h"

namespace pitlune {
namespace {

class CompletedOperation final : public kiln::AsyncOperation {
public:
    // Finishing during construction means nobody has to drive the operation for it to complete.
    CompletedOperation() { Finish(Status::Succeeded); }
};

}  // namespace

std::shared_ptr<kiln::AsyncOperation> DisabledRemoteConfig::FetchData(const std::string&, const std::string&,
                                                                      RemoteConfigUserAttributes) {
    return std::make_shared<CompletedOperation>();
}

void GameRemoteConfig::SetFromSyncResponse(const std::shared_ptr<RemoteConfigDTO>& response) {
    GetRemoteConfigKeysFromResponse(response);
    m_router.RouteEvent(m_changedEvent, EventParameter(response));
}

}  // namespace pitlune

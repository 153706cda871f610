#pragma once
// The remote-configuration service behind the platform layer, its null form used when no
// service is configured, and the base of the object that applies the sync reply's
// configuration block.

#include "backend/remote_config/RemoteConfigData.h"
#include "engine/AsyncOperation.h"
#include "foundation/EventRouter.h"

#include <functional>
#include <memory>

namespace pitlune {

class RemoteConfigDTO;

class IRemoteConfigImpl {
public:
    using DataFetchedCallback = std::function<void(const RemoteConfigData&)>;

    virtual ~IRemoteConfigImpl() = default;
    virtual bool IsFetchComplete() const = 0;
    virtual RemoteConfigData FetchedData() const = 0;
    virtual std::shared_ptr<kiln::AsyncOperation> FetchData(const std::string& environmentId, const std::string& userId,
                                                            RemoteConfigUserAttributes userAttributes) = 0;
    // Callbacks are told apart by the handle they were added with.
    virtual int AddOnDataFetchedCallback(DataFetchedCallback callback) = 0;
    virtual void RemoveOnDataFetchedCallback(int handle) = 0;
};

// No service: the fetch counts as complete from the start, the data is empty and no
// callback is ever called, so waiting code must also look at IsFetchComplete.
class DisabledRemoteConfig final : public IRemoteConfigImpl {
public:
    bool IsFetchComplete() const override { return true; }
    RemoteConfigData FetchedData() const override { return {}; }
    std::shared_ptr<kiln::AsyncOperation> FetchData(const std::string& environmentId, const std::string& userId,
                                                    RemoteConfigUserAttributes userAttributes) override;
    int AddOnDataFetchedCallback(DataFetchedCallback) override { return 0; }
    void RemoveOnDataFetchedCallback(int) override {}
};

// Applies the sync reply's configuration block: the game's subclass copies the values in
// its hook, then the change is announced with the block as the event's parameter, so
// listeners see the values already applied.
class GameRemoteConfig {
public:
    // The router and the event value the change is announced with (the composition root's
    // remote-config-changed code).
    GameRemoteConfig(EventRouter& router, EventValue changedEvent) : m_router(router), m_changedEvent(changedEvent) {}
    virtual ~GameRemoteConfig() = default;

    void SetFromSyncResponse(const std::shared_ptr<RemoteConfigDTO>& response);

protected:
    virtual void GetRemoteConfigKeysFromResponse(const std::shared_ptr<RemoteConfigDTO>& response) { (void)response; }

private:
    EventRouter& m_router;
    EventValue m_changedEvent;
};

}  // namespace pitlune

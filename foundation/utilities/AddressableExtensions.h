#pragma once
// Loads of catalogue content as tasks: the task starts the load, waits until it has finished
// (succeeded or failed) and then calls back or routes an event; the caller reads the asset
// from the handle.

#include <functional>

#include "engine/ContentHandle.h"
#include "engine/Task.h"
#include "foundation/EventRouter.h"

namespace pitlune::AddressableExtensions {

// The catalogue must outlive the task.
kiln::Task LoadAssetAsyncWithCallback(kiln::IContentCatalogue& catalogue, kiln::AssetReference assetReference,
                                      std::function<void(const kiln::ContentHandle&)> callback);

// The same load, which then routes the event code (without payload) through the process-wide
// event router instead of calling back, whatever the outcome. The load stays held in the
// catalogue: nothing here releases it.
kiln::Task LoadAssetAsyncWithEvent(kiln::IContentCatalogue& catalogue, kiln::AssetReference assetReference,
                                   EventValue eventCode);

// Releases the handle through its catalogue when the scope ends.
class AddressablesAutoReleaseHandle {
public:
    AddressablesAutoReleaseHandle(kiln::IContentCatalogue& catalogue, kiln::ContentHandle handle)
        : m_catalogue(catalogue), m_handle(std::move(handle)) {}
    ~AddressablesAutoReleaseHandle() { m_catalogue.Release(m_handle); }
    AddressablesAutoReleaseHandle(const AddressablesAutoReleaseHandle&) = delete;
    AddressablesAutoReleaseHandle& operator=(const AddressablesAutoReleaseHandle&) = delete;

    const kiln::ContentHandle& Handle() const { return m_handle; }
    std::shared_ptr<kiln::Asset> Result() const { return m_handle.Result(); }

private:
    kiln::IContentCatalogue& m_catalogue;
    kiln::ContentHandle m_handle;
};

}  // namespace pitlune::AddressableExtensions

/*
 * Both coroutines take the asset reference and the callback or event code by value, so these
 * survive the suspension in the coroutine frame; the catalogue is held by reference only.
 */
#include "foundation/utilities/AddressableExtensions.h"

namespace pitlune::AddressableExtensions {

kiln::Task LoadAssetAsyncWithCallback(kiln::IContentCatalogue& catalogue, kiln::AssetReference assetReference,
                                      std::function<void(const kiln::ContentHandle&)> callback) {
    const kiln::ContentHandle handle = catalogue.LoadAssetAsync(assetReference);
    co_await handle.Load();
    // Calling an empty std::function would throw, so a load without a callback simply ends here.
    if (callback) callback(handle);
}

kiln::Task LoadAssetAsyncWithEvent(kiln::IContentCatalogue& catalogue, kiln::AssetReference assetReference,
                                   EventValue eventCode) {
    const kiln::ContentHandle handle = catalogue.LoadAssetAsync(assetReference);
    co_await handle.Load();
    EventRouter::Global().RouteEvent(eventCode);
}

}  // namespace pitlune::AddressableExtensions

#pragma once
// Interface header: what the composition root calls of home, profile, settings and deep links.
// The home feature implements these (and may widen them); until it is built the rows that
// hold them stay empty.

#include <any>
#include <map>
#include <string>

namespace pitlune {

class IDeepLinkProcessor {
public:
    virtual ~IDeepLinkProcessor() = default;
    // Processes deep-link data from attribution when it names a registered action.
    virtual void TryProcessDeepLinkData(const std::map<std::string, std::any>& data) = 0;
    virtual bool HasCachedAction() const = 0;
};

class IMainScreensStateManager {
public:
    virtual ~IMainScreensStateManager() = default;
};

class IPlayerStatsManager {
public:
    virtual ~IPlayerStatsManager() = default;
};

class IShowroom {
public:
    virtual ~IShowroom() = default;
    // Marks its car screenshot for re-rendering.
    virtual void SetScreenshotDirty() = 0;
};

class IWhatsNewPopupManager {
public:
    virtual ~IWhatsNewPopupManager() = default;
};

}  // namespace pitlune

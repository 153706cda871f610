#pragma once
// The screen manager's resource tables and load requests.
//
// ScreenResource is one entry of the screen, popup or overlay table: the template's resource
// path (with alternatives per A/B group), whether it is loaded ahead of time for its usage,
// and the object made from it. A resource's life: registered in the manager's dictionary ->
// requested (its request waits) -> loading -> loaded (Instance set) -> unloaded.
//
// ScreenResourceRequest is one queued load; KilnAssetResource an engine asset (a sprite atlas,
// say) loaded and unloaded with the part of the game that uses it.

#include "engine/Object.h"
#include "engine/Resources.h"
#include "foundation/EventRouter.h"
#include "ui/core/UIEnumClasses.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

class QuarnScreenBase;

class ScreenResource {
public:
    using ABGroup = ScreenABGroup;

    // An alternative template for one A/B group.
    struct ScreenResourceAB {
        ABGroup m_abGroup = ABGroup::A;
        std::string m_guid;
        std::string m_path;
    };

    ScreenResource() = default;
    ScreenResource(std::string id, int32_t resourceIndex, std::string path,
                   QuarnScreenManagerScreenUsage usage = QuarnScreenManagerScreenUsage::Frontend, bool prewarm = false);

    // The A/B group of the whole UI; it applies to every path taken after it changes.
    static ABGroup ABTestingGroup() { return s_abGroup; }
    static void SetABTestingGroup(ABGroup group) { s_abGroup = group; }

    // The template path to load now: the current group's alternative when A/B testing is on
    // and that alternative has a path, else the entry's own.
    const std::string& EffectivePath() const;

    const std::string& ID() const { return m_id; }
    QuarnScreenManagerScreenUsage Usage() { return m_screenUsage.Value(); }
    QuarnScreenBase* Instance() const { return m_instance.Get(); }

    std::string m_id = "New Screen";
    std::string m_guid;
    std::string m_path;
    bool m_prewarm = false;
    int32_t m_resourceIndex = -1;
    bool m_enableABTesting = false;
    std::vector<ScreenResourceAB> m_abTests;
    QuarnScreenManagerScreenUsageClass m_screenUsage;
    kiln::Ref<QuarnScreenBase> m_instance;
    bool m_loadRequested = false;

private:
    static inline ABGroup s_abGroup = ABGroup::None;
};

// A load waiting in, or moving through, the manager's queues.
struct ScreenResourceRequest {
    ScreenResourceRequest(std::string path, int32_t resourceIndex, bool openOnLoad, EventParameter payload,
                          bool isForward, bool isImmediate)
        : m_path(std::move(path)),
          m_resourceIndex(resourceIndex),
          m_openOnLoad(openOnLoad),
          m_payload(std::move(payload)),
          m_isForward(isForward),
          m_isImmediate(isImmediate) {}

    void SetAsyncType(std::shared_ptr<kiln::ResourceRequest> request) { m_async = std::move(request); }
    // Done, with or without an asset.
    bool IsDone() const { return m_async && m_async->IsDone(); }
    // The finished asset; none while loading, and none after a failed load.
    std::shared_ptr<kiln::Asset> Asset() const { return IsDone() ? m_async->GetAsset() : nullptr; }

    std::string m_path;
    int32_t m_resourceIndex;
    bool m_openOnLoad;
    EventParameter m_payload;
    bool m_isForward;
    bool m_isImmediate;
    // An opening load a close overtook: it arrives closed, and asks about it read closed.
    bool m_closedWhileLoading = false;
    std::shared_ptr<kiln::ResourceRequest> m_async;
    // The screen a go-to closed for this request: reopened when the load fails.
    kiln::Ref<QuarnScreenBase> m_closedScreen;
};

// An engine asset that one part of the game needs, loaded and unloaded with it.
class KilnAssetResource {
public:
    KilnAssetResource() = default;
    KilnAssetResource(std::string path, QuarnScreenManagerScreenUsage usage)
        : m_resourcePath(std::move(path)), m_screenUsage(usage) {}

    const std::shared_ptr<kiln::Asset>& Instance() const { return m_instance; }
    const std::string& ResourcePath() const { return m_resourcePath; }

    // The text hash of the path, computed once.
    int32_t GetHash();
    bool IsLoaded() const { return m_instance != nullptr; }
    // Moves a finished load into Instance; true when loaded or nothing is pending.
    bool IsLoadUnloadFinished();
    // Loads for a matching usage (this one's, or this one is Both); unloads otherwise.
    void LoadAndUnload(QuarnScreenManagerScreenUsage usage, kiln::Resources& resources);

    // The text hash GetKilnAsset compares paths by.
    static int32_t PathHash(const std::string& path);

private:
    static constexpr int32_t k_hashNotComputed = std::numeric_limits<int32_t>::min();

    std::shared_ptr<kiln::Asset> m_instance;
    std::string m_resourcePath;
    QuarnScreenManagerScreenUsageClass m_screenUsage;
    std::shared_ptr<kiln::ResourceRequest> m_loadRequest;
    int32_t m_resourcePathHash = k_hashNotComputed;
};

}  // namespace pitlune

// The screen manager's load queues: queuing, starting at most m_maxActiveLoads loads, the
// per-frame instantiation of finished templates, prewarming, unloading and engine assets.

#include "base/Exceptions.h"
#include "engine/Engine.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/GestureController.h"
#include "ui/core/QuarnScreenManager.h"

#include <algorithm>

namespace pitlune {

namespace {

// Both is a wildcard on either side: an entry marked Both matches any request, and a request for
// Both matches any entry.
bool UsageMatches(QuarnScreenManagerScreenUsage entry, QuarnScreenManagerScreenUsage usage) {
    return entry == usage || usage == QuarnScreenManagerScreenUsage::Both ||
           entry == QuarnScreenManagerScreenUsage::Both;
}

}  // namespace

// Looks in the waiting queue first, then among the loads in flight. The pointer refers to an
// element inside a queue, so use it before anything is added to or erased from that queue. Null
// means that no load is pending, which also holds once a resource has finished loading.
ScreenResourceRequest* QuarnScreenManager::PendingRequest(int32_t index) {
    for (auto* queue : {&m_awaitingLoadQueue, &m_loadingQueue}) {
        for (ScreenResourceRequest& request : *queue) {
            if (request.m_resourceIndex == index) return &request;
        }
    }
    return nullptr;
}

// Returns true when the request was queued or merged into a pending one, false when it was
// dropped; OnGoToScreen closes the current screen only on true. Register the index in m_dict
// first: without an entry there is no m_loadRequested flag to set, and only the waiting queue is
// searched for duplicates.
bool QuarnScreenManager::AddToLoadingQueue(ScreenResourceRequest request) {
    if (ScreenResource* resource = DictEntry(request.m_resourceIndex)) {
        if (resource->m_loadRequested) {
            // An opening request meeting a pending prewarm (waiting or in flight) makes it an
            // opening one; any other request for a resource already requested is dropped.
            ScreenResourceRequest* pending = PendingRequest(request.m_resourceIndex);
            // m_loadRequested stays set after a load succeeds, so a null pending request can mean
            // that the template has already arrived and needs no second load.
            if (pending == nullptr || pending->m_openOnLoad || !request.m_openOnLoad) return false;
            pending->m_openOnLoad = true;
            pending->m_closedWhileLoading = false;
            pending->m_payload = std::move(request.m_payload);
            pending->m_isForward = request.m_isForward;
            pending->m_isImmediate = request.m_isImmediate;
            pending->m_closedScreen = request.m_closedScreen;
            GestureController::SetWaitingForScreens(true);
            return true;
        }
        resource->m_loadRequested = true;
    }
    const bool opens = request.m_openOnLoad;
    const auto waiting = std::find_if(m_awaitingLoadQueue.begin(), m_awaitingLoadQueue.end(), [&](const auto& r) {
        return r.m_resourceIndex == request.m_resourceIndex;
    });
    // A request still waiting for the same index is replaced rather than queued twice, provided
    // the new one opens and the old one does not, or the new one brings a payload.
    if (waiting == m_awaitingLoadQueue.end()) {
        m_awaitingLoadQueue.push_back(std::move(request));
    } else if ((!waiting->m_openOnLoad && request.m_openOnLoad) || request.m_payload.has_value()) {
        *waiting = std::move(request);
    }
    if (!m_awaitingLoadQueue.empty() && opens) GestureController::SetWaitingForScreens(true);
    return true;
}

// Finished loads stay in m_loadingQueue until ProcessLoadQueues takes them out, but they use no
// slot. With a limit of 2 and three entries of which one is done, the result is 2 and no further
// load starts.
int QuarnScreenManager::ActiveLoads() const {
    return static_cast<int>(std::count_if(m_loadingQueue.begin(), m_loadingQueue.end(),
                                          [](const ScreenResourceRequest& r) { return !r.IsDone(); }));
}

// Moves the oldest waiting request to the loading queue and starts its load. Null means that the
// limit is reached or that nothing waits; PreloadTask has already checked the queue, so it takes
// null as the sign to wait a frame.
std::shared_ptr<kiln::ResourceRequest> QuarnScreenManager::LoadNextAsync() {
    if (ActiveLoads() >= m_maxActiveLoads || m_awaitingLoadQueue.empty()) return nullptr;
    ScreenResourceRequest request = std::move(m_awaitingLoadQueue.front());
    m_awaitingLoadQueue.erase(m_awaitingLoadQueue.begin());
    std::shared_ptr<kiln::ResourceRequest> load = GetEngine().GetResources().LoadAsync<kiln::Prefab>(request.m_path);
    request.SetAsyncType(load);
    m_loadingQueue.push_back(std::move(request));
    return load;
}

bool QuarnScreenManager::AllAssetsLoaded() {
    for (KilnAssetResource& resource : m_gameSectionKilnResources) {
        if (!resource.IsLoadUnloadFinished()) return false;
    }
    return m_awaitingLoadQueue.empty() && m_loadingQueue.empty();
}

void QuarnScreenManager::ProcessLoadQueues() {
    // The index moves on only past unfinished loads, because an erase shifts the next request into
    // the same place. With A done, B running and C done, A is erased at 0, B is passed at 0 and C
    // is erased at 1.
    for (std::size_t i = 0; i < m_loadingQueue.size();) {
        if (!m_loadingQueue[i].IsDone()) {
            ++i;
            continue;
        }
        // The request leaves the queue before it is handled: instantiating runs screen code and
        // raises ScreenCreated, whose handlers may change the queues, and a reference into them
        // could then be stale.
        ScreenResourceRequest request = std::move(m_loadingQueue[i]);
        m_loadingQueue.erase(m_loadingQueue.begin() + static_cast<std::ptrdiff_t>(i));
        if (request.Asset()) {
            InstantiateLoaded(request);
        } else {
            FailLoad(request, "the load ended without a template");
        }
    }
    if (!m_awaitingLoadQueue.empty()) LoadNextAsync();
    if (AllAssetsLoaded()) GestureController::SetWaitingForScreens(false);
}

void QuarnScreenManager::FailLoad(ScreenResourceRequest& request, std::string_view why) {
    QZLogUtil::LogError(k_logSectionName, "Failed to load " + std::string(ResourceIndexName(request.m_resourceIndex)) +
                                              " from \"" + request.m_path + "\": " + std::string(why));
    // Clearing the flag lets a later request try again; left set with no request pending, it would
    // make AddToLoadingQueue drop every one.
    if (ScreenResource* resource = DictEntry(request.m_resourceIndex)) resource->m_loadRequested = false;
    m_followUpContent.erase(request.m_resourceIndex);
    // The screen a go-to closed for this load comes back, so the player is never left without
    // one; but only while it is still the current screen, never over one opened since.
    QuarnScreenBase* closed = request.m_closedScreen.Get();
    if (closed != nullptr && !closed->IsOpen() && m_currentScreen.Get() == closed) closed->Open();
}

void QuarnScreenManager::InstantiateLoaded(ScreenResourceRequest& request) {
    const auto prefab = std::dynamic_pointer_cast<kiln::Prefab>(request.Asset());
    kiln::GameObject& copy = GetEngine().Instantiate(*prefab, &GetGameObject());
    QuarnScreenBase* object = copy.GetComponent<QuarnScreenBase>();
    if (object == nullptr) {
        GetEngine().DestroyImmediate(&copy);
        FailLoad(request, "the template has no QuarnScreenBase");
        return;
    }
    if (!copy.IsActiveSelf()) {
        QZLogUtil::LogWarning(k_logSectionName, "The screen template " + copy.GetName() +
                                                    " was disabled. Leave templates active: activating them is slow.");
        copy.SetActive(true);
    }
    const int32_t index = request.m_resourceIndex;
    // Kind and names are set first because the steps below branch on them when they record a
    // source and choose the sorting.
    object->SetIsPopup(ScreenResourceIndex::IsPopup(index));
    object->SetIsOverlay(ScreenResourceIndex::IsOverlay(index));
    object->SetPopupName(ScreenResourceIndex::PopupOf(index));
    object->SetScreenName(ScreenResourceIndex::ScreenOf(index));
    object->SetupCanvases();
    if (!object->IsPopup() && request.m_isForward) RecordSource(*object);
    ScreenResource* resource = DictEntry(index);
    if (resource == nullptr) {
        resource = FindScreenResource(TableOf(index), index);
        if (resource != nullptr) m_dict[index] = resource;
    }
    // Set before any content or opening code runs, so lookups made from there through GetScreen,
    // GetPopup or GetOverlay already find the object.
    if (resource != nullptr) resource->m_instance = object;
    object->RefreshContent(request.m_payload);
    if (request.m_openOnLoad) {
        if (object->IsPopup()) {
            // Must be set first, as RaycastPopupSortingOrder uses the default as a lower bound.
            object->SetDefaultSorting(object->GetLowestSortingOrder());
            RaycastPopupSortingOrder(*object);
        } else if (!object->IsOverlay()) {
            // Has to run before ScreenOpened makes this screen the current one, since the check
            // returns at once for a screen compared with itself.
            CheckForScreenCollision(object);
        }
        if (request.m_isImmediate) {
            object->OpenImmediate(false);
        } else {
            object->Open();
        }
    } else {
        object->CloseImmediate(false);
    }
    OnScreenCreated(*object);
    // Contents asked for while the load was pending reach the open object in order, as they
    // would have had it been open already.
    if (auto later = m_followUpContent.extract(index); !later.empty() && request.m_openOnLoad) {
        for (const EventParameter& payload : later.mapped()) object->RefreshContent(payload);
    }
}

void QuarnScreenManager::PrewarmScreens(QuarnScreenManagerScreenUsage usage) {
    if (usage == QuarnScreenManagerScreenUsage::Both) {
        QZLogUtil::LogException(k_logSectionName,
                                base::Exception("Attempting to load screens that match both Game and Race. This will "
                                                "cause a huge memory spike!"));
    }
    for (KilnAssetResource& resource : m_gameSectionKilnResources) {
        resource.LoadAndUnload(usage, GetEngine().GetResources());
    }
    for (auto* table : {&m_overlays, &m_screens, &m_popups}) {
        for (ScreenResource& entry : *table) {
            if (!entry.m_prewarm || !UsageMatches(entry.Usage(), usage)) continue;
            // AddToLoadingQueue finds the entry through m_dict to mark it as requested, so it is
            // registered first. The stored pointer refers into the table itself, which must not be
            // resized while m_dict is in use.
            if (entry.m_resourceIndex >= 0 && !m_dict.contains(entry.m_resourceIndex)) {
                m_dict[entry.m_resourceIndex] = &entry;
            }
            AddToLoadingQueue(ScreenResourceRequest(entry.EffectivePath(), entry.m_resourceIndex, false, {}, true, false));
        }
    }
    // The flag keeps a second coroutine from running beside one that is still emptying the queue.
    if (!m_preloading && !m_awaitingLoadQueue.empty()) StartCoroutine(PreloadTask(*this));
}

kiln::Task QuarnScreenManager::PreloadTask(QuarnScreenManager& manager) {
    manager.m_preloading = true;
    while (!manager.m_awaitingLoadQueue.empty()) {
        if (!manager.LoadNextAsync()) co_await kiln::WaitForNextFrame();
    }
    manager.m_preloading = false;
}

void QuarnScreenManager::OnPrewarm(EventValue, const EventParameter& parameter) {
    const auto number = NameNumberOf(parameter);
    if (!number) {
        if (const auto* other = std::any_cast<EventValue>(&parameter)) {
            QZLogUtil::LogError(k_logSectionName,
                                "Prewarm enum type " + kiln::DemangledTypeName(other->Type().Name()) + " not recognised!");
        } else {
            QZLogUtil::LogError(k_logSectionName, "Prewarm requires an enum as a parameter!");
        }
        return;
    }
    int32_t index = -1;
    if (std::any_cast<ScreenNames>(&parameter)) index = ScreenResourceIndex::Of(static_cast<ScreenNames>(*number));
    if (std::any_cast<PopupNames>(&parameter)) index = ScreenResourceIndex::Of(static_cast<PopupNames>(*number));
    if (std::any_cast<OverlayNames>(&parameter)) index = ScreenResourceIndex::Of(static_cast<OverlayNames>(*number));
    if (index < 0) return;
    ScreenResource* entry = FindScreenResource(TableOf(index), index);
    if (entry == nullptr || entry->Instance() != nullptr) return;
    if (!m_dict.contains(index)) m_dict[index] = entry;
    // No coroutine is started here: the waiting request makes AllAssetsLoaded false, so Update
    // calls ProcessLoadQueues, which starts the load when a slot is free.
    AddToLoadingQueue(ScreenResourceRequest(entry->EffectivePath(), index, false, {}, true, false));
}

// Empties the waiting queue whole, opening requests included, while loads in flight carry on. The
// flags are cleared as well, so that each resource can be asked for again.
void QuarnScreenManager::CancelAwaitingPrewarm() {
    for (const ScreenResourceRequest& request : m_awaitingLoadQueue) {
        if (ScreenResource* resource = DictEntry(request.m_resourceIndex)) resource->m_loadRequested = false;
        m_followUpContent.erase(request.m_resourceIndex);
    }
    m_awaitingLoadQueue.clear();
}

// The argument names the usage to keep. For Race, live Game entries are closed and destroyed,
// while those marked Race or Both stay; an entry still loading has no instance and is passed over.
void QuarnScreenManager::UnloadScreens(QuarnScreenManagerScreenUsage usage) {
    for (auto* table : {&m_overlays, &m_screens, &m_popups}) {
        for (ScreenResource& entry : *table) {
            const QuarnScreenManagerScreenUsage own = entry.Usage();
            QuarnScreenBase* object = entry.Instance();
            if (own == usage || own == QuarnScreenManagerScreenUsage::Both || object == nullptr) continue;
            entry.m_loadRequested = false;
            object->CloseImmediate(false);
            m_dict.erase(entry.m_resourceIndex);
            GetEngine().DestroyImmediate(&object->GetGameObject());
            entry.m_instance = nullptr;
        }
    }
}

// Only looks: it starts no load and gives null for an asset that is listed but not loaded. Paths
// are compared by hash alone, and the first loaded match wins.
std::shared_ptr<kiln::Asset> QuarnScreenManager::FindKilnAsset(const std::string& path) {
    const int32_t hash = KilnAssetResource::PathHash(path);
    for (KilnAssetResource& resource : m_gameSectionKilnResources) {
        if (resource.GetHash() == hash && resource.IsLoaded()) return resource.Instance();
    }
    return nullptr;
}

}  // namespace pitlune

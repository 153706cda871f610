#pragma once
// The one scene component that turns UI events into operations on screen objects. It keeps
// one current screen, the popups stacked over it and the overlays the current screen asks
// for; resolves names to resources; opens loaded objects at once and queues loads for the
// others; runs the back chain from the device's back key down to the screen that handles it;
// sorts popups over what lies under them and separates colliding screens; answers what is open.
//
// Screens, popups and overlays are reached only through the UI events (QuarnUIEventCode) or
// the static routing methods here; the current screen changes only when a screen routes
// ScreenOpened. Event handling is synchronous and re-entrant: opening a loaded screen routes
// ScreenOpened from inside Open, so the bookkeeping is current when a go-to handler returns.
//
// Loading (QuarnScreenLoading.cpp): templates are
// loaded by resource path, at most m_maxActiveLoads at once; each frame finished loads are
// instantiated and opened or parked closed, one new load starts, and the input gate opens
// again once everything is loaded. A load that ends without a usable template is dropped with
// an error and the screen that a go-to closed for it is reopened.
//
// Neighbours not present here: the first-run flow (which may forbid the back key) and the
// race camera (switched by DisableGameRendering); without them the manager acts as for a
// player past the first run who is not racing.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "foundation/EventSubscriber.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/ScreenResource.h"
#include "ui/core/ScreenResourceIndex.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pitlune {

class QuarnScreenManager : public EventSubscriber, public ICloneAndDeprecate {
public:
    static constexpr std::string_view k_logSectionName = "QuarnScreenManager";
    static constexpr int k_minPopupSorting = 100;
    static constexpr std::string_view k_abGroupKey = "UIABTestGroup";

    QuarnScreenManager() = default;
    // A copy keeps the designer tables; what was loaded stays with the original.
    QuarnScreenManager(const QuarnScreenManager& other);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool WasJustAdded() const override { return m_justAdded; }
    void SetWasJustAdded(bool value) override { m_justAdded = value; }

    // Static routing: each routes one UI event; nothing happens until the manager handles it.
    // The manager of the running scene (the last to wake, while it lives): for components that
    // need it every frame, in place of a search of the scene.
    static QuarnScreenManager* Installed() { return s_installed.Get(); }

    static void GoToScreen(ScreenNames target);
    static void GoToScreen(ScreenNames target, std::shared_ptr<QuarnScreenData> data);
    static void OpenPopup(PopupNames target);
    static void OpenPopup(PopupNames target, std::shared_ptr<QuarnPopupData> data);
    static void OpenOverlay(OverlayNames target);
    static void ClosePopup(PopupNames target);
    static void CloseOverlay(OverlayNames target);

    // Queries.
    QuarnScreenBase* CurrentScreen() const { return m_currentScreen.Get(); }
    QuarnScreenBase* PreviousScreen() const { return m_previousScreen.Get(); }
    QuarnScreenBase* GetPopup(PopupNames name) const;
    QuarnScreenBase* GetPopupIfOpen(PopupNames name) const { return GetPopup(name); }
    QuarnScreenBase* GetOverlay(OverlayNames name) const;
    QuarnScreenBase* GetScreen(ScreenNames name) const;
    bool IsScreenInstanceLoaded(ScreenNames name) const;
    bool IsOverlayInstanceLoaded(OverlayNames name) const;
    // Open, or not loaded yet with a load requested.
    bool IsScreenOpen(ScreenNames name) const { return IsOpenOrRequested(ScreenResourceIndex::Of(name)); }
    bool IsPopupOpen(PopupNames name) const { return IsOpenOrRequested(ScreenResourceIndex::Of(name)); }
    bool IsOverlayOpen(OverlayNames name) const { return IsOpenOrRequested(ScreenResourceIndex::Of(name)); }
    bool IsAnyPopupOpen() const;
    // Also counts a popup still closing (its component enabled).
    bool IsAnyPopupOpenOrEnabled() const;
    // A popup of the QuarnPopupBase family is open.
    bool IsAnyRealPopupOpen() const;
    void CloseAllPopups();
    void CloseAllOverlays();
    // The ids of a table in ascending text order (the debug panels list screens by them).
    const std::vector<std::string>& ScreenIds();
    const std::vector<std::string>& PopupIds();
    const std::vector<std::string>& OverlayIds();
    // The device's safe area, its width and height capped at the screen's.
    kiln::Rect SafeArea() const;
    ScreenResource* FindScreenResource(std::vector<ScreenResource>& table, int32_t index);
    ScreenResource* FindScreenResource(std::string_view guid);

    // The member name an index stands for.
    static std::string_view ResourceIndexName(int32_t index);
    // The names a request met with no template ("screen StoreScreen", "popup ...", "overlay
    // ..."): missing from the manager's table or with no template path. Each attempt is counted
    // (process-wide, for this run); a name's first attempt logs one error. The request is dropped
    // as before. The wiring report lists them.
    static const std::map<std::string, int32_t>& OpenedWithoutTemplate();
    // Forgets the names met so far, so the next attempt logs again (tests).
    static void ForgetOpenedWithoutTemplate();
    // True and the member when E has a member named id.
    template <ui_enum::HasTable E>
    static bool TryParse(std::string_view id, E& value) {
        const auto member = UIEnumFromName<E>(id);
        if (member) value = *member;
        return member.has_value();
    }

    virtual void DisplaySettings();
    virtual void OnScreenCreated(QuarnScreenBase& screen);

    // Loading (QuarnScreenLoading.cpp). The request may remember a screen that a go-to closed
    // for it; a failed load reopens that screen. False when the request was dropped.
    bool AddToLoadingQueue(ScreenResourceRequest request);
    void PrewarmScreens(QuarnScreenManagerScreenUsage usage);
    void UnloadScreens(QuarnScreenManagerScreenUsage usage);
    void CancelAwaitingPrewarm();
    bool AllAssetsLoaded();
    template <typename T>
    std::shared_ptr<T> GetKilnAsset(const std::string& path) {
        return std::dynamic_pointer_cast<T>(FindKilnAsset(path));
    }
    static ScreenResource::ABGroup ABTestingGroup() { return ScreenResource::ABTestingGroup(); }
    static void SetABTestingGroup(ScreenResource::ABGroup group) { ScreenResource::SetABTestingGroup(group); }
    std::size_t AwaitingCount() const { return m_awaitingLoadQueue.size(); }
    std::size_t LoadingCount() const { return m_loadingQueue.size(); }
    // Loads in flight (started and not done).
    int ActiveLoads() const;
    bool IsPreloading() const { return m_preloading; }

    // Designer data. The three tables are fixed once the manager is awake: the resource
    // dictionary points into them.
    std::vector<ScreenResource> m_screens;
    std::vector<ScreenResource> m_popups;
    std::vector<ScreenResource> m_overlays;
    std::vector<KilnAssetResource> m_gameSectionKilnResources;
    int32_t m_maxActiveLoads = 5;
    bool m_useExtraChecks = true;
    bool m_remap = false;

protected:
    void Subscribe() override;

private:
    static inline kiln::Ref<QuarnScreenManager> s_installed;
    // Event handlers.
    void OnGoToScreen(EventValue event, const EventParameter& parameter);
    void OnOpenPopup(EventValue event, const EventParameter& parameter);
    void OnClosePopup(EventValue event, const EventParameter& parameter);
    void OnBack(EventValue event, const EventParameter& parameter);
    void OnRaycastAndBack(EventValue event, const EventParameter& parameter);
    void OnScreenOpened(EventValue event, const EventParameter& parameter);
    void OnOpenOverlay(EventValue event, const EventParameter& parameter);
    void OnCloseOverlay(EventValue event, const EventParameter& parameter);
    void OnCloseUnusedOverlays(EventValue event, const EventParameter& parameter);
    void OnPrewarm(EventValue event, const EventParameter& parameter);
    void OnRefreshContent(EventValue event, const EventParameter& parameter);

    // What an open handler resolved: a loaded object, or the path to load, or nothing.
    struct Resolved {
        ScreenResource* resource = nullptr;
        QuarnScreenBase* object = nullptr;
        std::string path;
        bool found() const { return object != nullptr || !path.empty(); }
    };
    Resolved Resolve(int32_t index);
    std::vector<ScreenResource>& TableOf(int32_t index);
    ScreenResource* DictEntry(int32_t index) const;
    bool IsOpenOrRequested(int32_t index) const;
    void RecordSource(QuarnScreenBase& target);
    void RaycastPopupSortingOrder(QuarnScreenBase& popup);
    void CheckForScreenCollision(QuarnScreenBase* screen);
    // The screens under the screen centre, front-most first, each the nearest screen above a hit.
    std::vector<QuarnScreenBase*> ScreensAtCentre() const;
    void HandleBackKey();
    const std::vector<std::string>& SortedIds(std::vector<ScreenResource>& table, std::vector<std::string>& cache);

    // Loading.
    std::shared_ptr<kiln::ResourceRequest> LoadNextAsync();
    void ProcessLoadQueues();
    void InstantiateLoaded(ScreenResourceRequest& request);
    void FailLoad(ScreenResourceRequest& request, std::string_view why);
    ScreenResourceRequest* PendingRequest(int32_t index);
    static kiln::Task PreloadTask(QuarnScreenManager& manager);
    std::shared_ptr<kiln::Asset> FindKilnAsset(const std::string& path);

    std::unordered_map<int32_t, ScreenResource*> m_dict;
    kiln::Ref<QuarnScreenBase> m_currentScreen;
    kiln::Ref<QuarnScreenBase> m_previousScreen;
    bool m_collisionSwitch = true;
    std::vector<std::string> m_screenNames;
    std::vector<std::string> m_popupNames;
    std::vector<std::string> m_overlayNames;
    std::vector<ScreenResourceRequest> m_awaitingLoadQueue;
    std::vector<ScreenResourceRequest> m_loadingQueue;
    // Contents of popup opens that met a pending opening load of the same popup, in order; they
    // refresh the popup once it has loaded and opened.
    std::unordered_map<int32_t, std::vector<EventParameter>> m_followUpContent;
    bool m_preloading = false;
    bool m_justAdded = true;
};

}  // namespace pitlune

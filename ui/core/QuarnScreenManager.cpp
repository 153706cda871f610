/*
 * Steers which screens, popups and overlays are shown. The static calls post events to the global
 * router, the handlers bound in Subscribe receive them, and each open request goes through
 * Resolve, which finds the table entry for a resource index. A live object is refreshed and opened
 * at once; otherwise a request joins the load queues, which Update works off frame by frame. The
 * three tables hold the entries and m_dict points into them. m_currentScreen follows the
 * ScreenOpened event, and the back steps, sources and sorting are worked out from it.
 */
#include "ui/core/QuarnScreenManager.h"

#include "base/AsciiCase.h"

#include "engine/Engine.h"
#include "engine/ui/EventSystem.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/GestureController.h"
#include "ui/core/QuarnPopupBase.h"

#include <algorithm>
#include <cctype>

namespace pitlune {

namespace {

EventRouter& Bus() { return EventRouter::Global(); }

std::map<std::string, int32_t>& WithoutTemplate() {
    static std::map<std::string, int32_t> names;
    return names;
}

// A request for a name with no template: counted, and logged on the name's first attempt.
void NoteWithoutTemplate(int32_t index) {
    const char* kind = ScreenResourceIndex::IsPopup(index) ? "popup " : ScreenResourceIndex::IsOverlay(index) ? "overlay " : "screen ";
    const std::string name = kind + std::string(QuarnScreenManager::ResourceIndexName(index));
    // The old count is tested and then raised: three requests for one name leave a count of 3 and
    // a single log line.
    if (WithoutTemplate()[name]++ == 0) {
        QZLogUtil::LogError(QuarnScreenManager::k_logSectionName, "no template for " + name + " (resource index " +
                                                                      std::to_string(index) + ")");
    }
}

// The name and payload of a name-and-payload array or a single name value.
struct NamedRequest {
    std::optional<int32_t> name;
    EventParameter payload;
    bool immediate = false;
};

// Reads an array by position as name, payload and immediate flag, and any other parameter as a
// bare name. Missing trailing elements keep their defaults, so a popup name with data gives
// immediate false. A third element that is not a bool is ignored, and an empty array leaves the
// name empty.
NamedRequest ReadNamed(const EventParameter& parameter) {
    NamedRequest request;
    if (const auto* array = std::any_cast<EventParameterArray>(&parameter)) {
        if (!array->empty()) request.name = NameNumberOf((*array)[0]);
        if (array->size() >= 2) request.payload = (*array)[1];
        if (array->size() >= 3) {
            if (const bool* immediate = std::any_cast<bool>(&(*array)[2])) request.immediate = *immediate;
        }
        return request;
    }
    request.name = NameNumberOf(parameter);
    return request;
}

std::string Lowered(std::string_view text, bool dropBlanks) {
    std::string out;
    for (char c : text) {
        // The cast is needed because std::isspace is undefined for negative values other than EOF,
        // and a plain char may be signed.
        if (dropBlanks && std::isspace(static_cast<unsigned char>(c))) continue;
        out.push_back(base::AsciiLower(c));
    }
    return out;
}

}  // namespace

// Copies the tables and settings but not the running state: the queues, the current screen and
// m_dict are not taken over. m_dict in particular holds pointers into the other manager's tables.
QuarnScreenManager::QuarnScreenManager(const QuarnScreenManager& other)
    : EventSubscriber(other),
      ICloneAndDeprecate(other),
      m_screens(other.m_screens),
      m_popups(other.m_popups),
      m_overlays(other.m_overlays),
      m_gameSectionKilnResources(other.m_gameSectionKilnResources),
      m_maxActiveLoads(other.m_maxActiveLoads),
      m_useExtraChecks(other.m_useExtraChecks),
      m_remap(other.m_remap) {
    // The copied entries still refer to the other manager's live objects and loads. Without this
    // reset a set m_loadRequested would make the copy drop its requests, as it has no load of its
    // own pending.
    for (auto* table : {&m_screens, &m_popups, &m_overlays}) {
        for (ScreenResource& resource : *table) {
            resource.m_instance = nullptr;
            resource.m_loadRequested = false;
        }
    }
}

// Static routing ------------------------------------------------------------------------------

void QuarnScreenManager::GoToScreen(ScreenNames target) {
    Bus().RouteEvent(QuarnUIEventCode::GoToScreen, EventParameter(target));
}

void QuarnScreenManager::GoToScreen(ScreenNames target, std::shared_ptr<QuarnScreenData> data) {
    // The order in the array, target and then payload, is the one ReadNamed expects on the
    // receiving side.
    Bus().RouteEvent(QuarnUIEventCode::GoToScreen,
                     EventParameter(EventParameterArray{EventParameter(target), ScreenPayload(std::move(data))}));
}

void QuarnScreenManager::OpenPopup(PopupNames target) {
    Bus().RouteEvent(QuarnUIEventCode::OpenPopup, EventParameter(target));
}

void QuarnScreenManager::OpenPopup(PopupNames target, std::shared_ptr<QuarnPopupData> data) {
    Bus().RouteEvent(QuarnUIEventCode::OpenPopup,
                     EventParameter(EventParameterArray{EventParameter(target), ScreenPayload(std::move(data))}));
}

void QuarnScreenManager::OpenOverlay(OverlayNames target) {
    Bus().RouteEvent(QuarnUIEventCode::OpenOverlay, EventParameter(target));
}

void QuarnScreenManager::ClosePopup(PopupNames target) {
    Bus().RouteEvent(QuarnUIInternalEventCode::TryClosePopup, EventParameter(target));
}

void QuarnScreenManager::CloseOverlay(OverlayNames target) {
    Bus().RouteEvent(QuarnUIEventCode::CloseOverlay, EventParameter(target));
}

// Life -----------------------------------------------------------------------------------------

void QuarnScreenManager::Subscribe() {
    using H = EventRouter::Handler2;
    SubscribeTo(QuarnUIEventCode::GoToScreen, H(this, &QuarnScreenManager::OnGoToScreen));
    SubscribeTo(QuarnUIEventCode::OpenPopup, H(this, &QuarnScreenManager::OnOpenPopup));
    SubscribeTo(QuarnUIInternalEventCode::TryClosePopup, H(this, &QuarnScreenManager::OnClosePopup));
    SubscribeTo(QuarnUIEventCode::Back, H(this, &QuarnScreenManager::OnBack));
    SubscribeTo(QuarnUIEventCode::RaycastAndBack, H(this, &QuarnScreenManager::OnRaycastAndBack));
    SubscribeTo(QuarnUIEventCode::ScreenOpened, H(this, &QuarnScreenManager::OnScreenOpened));
    SubscribeTo(QuarnUIEventCode::OpenOverlay, H(this, &QuarnScreenManager::OnOpenOverlay));
    SubscribeTo(QuarnUIEventCode::CloseOverlay, H(this, &QuarnScreenManager::OnCloseOverlay));
    SubscribeTo(QuarnUIEventCode::CloseUnusedOverlays, H(this, &QuarnScreenManager::OnCloseUnusedOverlays));
    SubscribeTo(QuarnUIEventCode::Prewarm, H(this, &QuarnScreenManager::OnPrewarm));
    SubscribeTo(QuarnUIEventCode::RefreshContent, H(this, &QuarnScreenManager::OnRefreshContent));
}

void QuarnScreenManager::Awake() {
    EventSubscriber::Awake();
    s_installed = this;
    SetABTestingGroup(static_cast<ScreenResource::ABGroup>(GetEngine().GetPrefs().GetInt(k_abGroupKey, 0)));
}

void QuarnScreenManager::Start() {
    // Name checking is for the designers' tools; the running game trusts its tables.
    m_useExtraChecks = false;
    DisplaySettings();
}

void QuarnScreenManager::Update() {
    // Loads come before the back key, so a template that finished by this frame is already
    // instantiated when the key is handled.
    if (!AllAssetsLoaded()) ProcessLoadQueues();
    HandleBackKey();
}

void QuarnScreenManager::OnDestroy() {
    m_currentScreen = nullptr;
    m_previousScreen = nullptr;
    EventSubscriber::OnDestroy();
}

void QuarnScreenManager::DisplaySettings() { GetEngine().GetTime().SetMaximumDeltaTime(0.0667f); }

void QuarnScreenManager::OnScreenCreated(QuarnScreenBase& screen) {
    Bus().RouteEvent(QuarnUIEventCode::ScreenCreated, EventParameter(&screen));
}

// Resources ------------------------------------------------------------------------------------

std::string_view QuarnScreenManager::ResourceIndexName(int32_t index) {
    const EventValue name = ScreenResourceIndex::ResourceIndexToEnum(index);
    if (name.Is<PopupNames>()) return UIEnumName(name.As<PopupNames>());
    if (name.Is<OverlayNames>()) return UIEnumName(name.As<OverlayNames>());
    return UIEnumName(name.As<ScreenNames>());
}

const std::map<std::string, int32_t>& QuarnScreenManager::OpenedWithoutTemplate() { return WithoutTemplate(); }

void QuarnScreenManager::ForgetOpenedWithoutTemplate() { WithoutTemplate().clear(); }

std::vector<ScreenResource>& QuarnScreenManager::TableOf(int32_t index) {
    if (ScreenResourceIndex::IsPopup(index)) return m_popups;
    if (ScreenResourceIndex::IsOverlay(index)) return m_overlays;
    return m_screens;
}

// Matches by resource index within the one table given. A miss is counted and may be logged
// through NoteWithoutTemplate, so this lookup has a side effect; DictEntry is the quiet one.
ScreenResource* QuarnScreenManager::FindScreenResource(std::vector<ScreenResource>& table, int32_t index) {
    const std::string_view name = ResourceIndexName(index);
    for (ScreenResource& resource : table) {
        if (resource.m_resourceIndex != index) continue;
        // With the extra checks on, the entry's id must also spell the enum name apart from case
        // and blanks: an id "Main Menu" becomes "mainmenu" and would pass for a name MainMenu. A
        // mismatch is treated like a missing entry.
        if (m_useExtraChecks && Lowered(resource.m_id, true) != Lowered(name, false)) continue;
        return &resource;
    }
    NoteWithoutTemplate(index);
    return nullptr;
}

ScreenResource* QuarnScreenManager::FindScreenResource(std::string_view guid) {
    for (auto* table : {&m_screens, &m_overlays, &m_popups}) {
        for (ScreenResource& resource : *table) {
            if (resource.m_guid == guid) return &resource;
        }
    }
    return nullptr;
}

// Knows only the entries that Resolve, a prewarm or an instantiation has registered. Null
// therefore means not asked for yet, or unloaded since, and not that the table lacks the name.
ScreenResource* QuarnScreenManager::DictEntry(int32_t index) const {
    const auto it = m_dict.find(index);
    return it == m_dict.end() ? nullptr : it->second;
}

// Ends with no entry, with an entry and its live object, or with an entry and the path to load it
// from. The entry found is kept in m_dict, which AddToLoadingQueue relies on to mark the load as
// requested.
QuarnScreenManager::Resolved QuarnScreenManager::Resolve(int32_t index) {
    Resolved resolved;
    ScreenResource* resource = DictEntry(index);
    if (resource == nullptr) {
        resource = FindScreenResource(TableOf(index), index);
        if (resource == nullptr) return resolved;
        m_dict[index] = resource;
    }
    resolved.resource = resource;
    resolved.object = resource->Instance();
    if (resolved.object == nullptr) {
        resolved.path = resource->EffectivePath();
        // A request that can never load is reported: it would otherwise vanish without a trace.
        if (resolved.path.empty()) NoteWithoutTemplate(index);
    }
    return resolved;
}

bool QuarnScreenManager::IsOpenOrRequested(int32_t index) const {
    const ScreenResource* resource = DictEntry(index);
    if (resource == nullptr) return false;
    // A live object answers for itself; the request flag counts only while there is none, because
    // it stays set after loading.
    if (const QuarnScreenBase* object = resource->Instance()) return object->IsOpen();
    if (!resource->m_loadRequested) return false;
    // A requested load counts as open (a prewarm included), unless a close overtook it.
    const ScreenResourceRequest* pending = const_cast<QuarnScreenManager*>(this)->PendingRequest(index);
    return pending == nullptr || !pending->m_closedWhileLoading;
}

// Gives only a live object, open or closed, and starts no load; null covers both a screen still
// loading and one not yet requested. GetPopup and GetOverlay work alike.
QuarnScreenBase* QuarnScreenManager::GetScreen(ScreenNames name) const {
    const ScreenResource* resource = DictEntry(ScreenResourceIndex::Of(name));
    return resource != nullptr ? resource->Instance() : nullptr;
}

QuarnScreenBase* QuarnScreenManager::GetPopup(PopupNames name) const {
    const ScreenResource* resource = DictEntry(ScreenResourceIndex::Of(name));
    return resource != nullptr ? resource->Instance() : nullptr;
}

QuarnScreenBase* QuarnScreenManager::GetOverlay(OverlayNames name) const {
    const ScreenResource* resource = DictEntry(ScreenResourceIndex::Of(name));
    return resource != nullptr ? resource->Instance() : nullptr;
}

bool QuarnScreenManager::IsScreenInstanceLoaded(ScreenNames name) const { return GetScreen(name) != nullptr; }
bool QuarnScreenManager::IsOverlayInstanceLoaded(OverlayNames name) const { return GetOverlay(name) != nullptr; }

// Counts popups still loading, prewarms included, as well as open ones, since it relies on
// IsOpenOrRequested.
bool QuarnScreenManager::IsAnyPopupOpen() const {
    return std::any_of(m_popups.begin(), m_popups.end(), [this](const ScreenResource& r) {
        return IsOpenOrRequested(r.m_resourceIndex);
    });
}

bool QuarnScreenManager::IsAnyPopupOpenOrEnabled() const {
    return std::any_of(m_popups.begin(), m_popups.end(), [this](const ScreenResource& r) {
        const QuarnScreenBase* object = r.Instance();
        return IsOpenOrRequested(r.m_resourceIndex) || (object != nullptr && object->IsEnabled());
    });
}

// The strictest of the three popup checks: the object must be live, open and implement
// IQuarnPopup, so a pending load does not count.
bool QuarnScreenManager::IsAnyRealPopupOpen() const {
    return std::any_of(m_popups.begin(), m_popups.end(), [](const ScreenResource& r) {
        const QuarnScreenBase* object = r.Instance();
        return object != nullptr && object->IsOpen() && dynamic_cast<const IQuarnPopup*>(object) != nullptr;
    });
}

void QuarnScreenManager::CloseAllPopups() {
    for (int32_t i = 0; i < ScreenResourceIndex::k_popupCount; ++i) {
        const auto popup = static_cast<PopupNames>(i);
        // Posting the event leaves the choice to OnClosePopup, which closes a live popup or
        // overtakes one that is still loading.
        if (IsPopupOpen(popup)) ClosePopup(popup);
    }
}

void QuarnScreenManager::CloseAllOverlays() {
    for (int32_t i = 0; i < ScreenResourceIndex::k_overlayCount; ++i) {
        const auto overlay = static_cast<OverlayNames>(i);
        if (IsOverlayOpen(overlay)) CloseOverlay(overlay);
    }
}

const std::vector<std::string>& QuarnScreenManager::SortedIds(std::vector<ScreenResource>& table,
                                                              std::vector<std::string>& cache) {
    // The size is the only sign of change, so the sorted list is rebuilt when entries are added or
    // removed; an id changed in place shows up only once the cache has been emptied.
    if (cache.size() != table.size()) {
        cache.clear();
        for (const ScreenResource& resource : table) cache.push_back(resource.m_id);
        std::sort(cache.begin(), cache.end());
    }
    return cache;
}

const std::vector<std::string>& QuarnScreenManager::ScreenIds() { return SortedIds(m_screens, m_screenNames); }
const std::vector<std::string>& QuarnScreenManager::PopupIds() { return SortedIds(m_popups, m_popupNames); }
const std::vector<std::string>& QuarnScreenManager::OverlayIds() { return SortedIds(m_overlays, m_overlayNames); }

kiln::Rect QuarnScreenManager::SafeArea() const {
    const kiln::Screen& screen = GetEngine().GetScreen();
    kiln::Rect area = screen.GetSafeArea();
    // Only the size is capped; the origin stays as reported. A safe area 1100 wide on a screen
    // 1080 wide comes back 1080 wide.
    area.width = std::min(area.width, static_cast<float>(screen.GetWidth()));
    area.height = std::min(area.height, static_cast<float>(screen.GetHeight()));
    return area;
}

// Navigation -----------------------------------------------------------------------------------

void QuarnScreenManager::RecordSource(QuarnScreenBase& target) {
    // Remembers where a back step from the target leads. It must run before the target becomes
    // current, or the target would be its own source. With no current screen the old source is
    // left alone.
    QuarnScreenBase* current = m_currentScreen.Get();
    if (current == nullptr) return;
    target.SetSource(current->ScreenName());
    // The object is kept only for a source without a name, which OnBack cannot reach by a go-to
    // and opens directly.
    target.SetSourceObj(current->ScreenName() == ScreenNames::None ? current : nullptr);
}

// Accepts a full request, a bare name or an array of name and payload; a parameter of another type
// leaves the target at None and is refused. Only the full request can say that it is not a forward
// step.
void QuarnScreenManager::OnGoToScreen(EventValue, const EventParameter& parameter) {
    ScreenNames target = ScreenNames::None;
    // The request's payload is read where it lies (a screen already made is only refreshed with
    // it); the array form's is taken out of the array.
    EventParameter named;
    const EventParameter* payloadAt = &named;
    bool forward = true;
    if (const auto* request = std::any_cast<EventPayloadGoToScreen>(&parameter)) {
        target = request->Target();
        payloadAt = &request->Payload();
        forward = request->IsForward();
    } else if (const auto* name = std::any_cast<ScreenNames>(&parameter)) {
        target = *name;
    } else if (std::any_cast<EventParameterArray>(&parameter) != nullptr) {
        NamedRequest request = ReadNamed(parameter);
        target = static_cast<ScreenNames>(request.name.value_or(0));
        named = std::move(request.payload);
    }
    const EventParameter& payload = *payloadAt;
    if (target == ScreenNames::None) {
        QZLogUtil::LogWarning("[QuarnScreenManager] - Ignoring goto screen request None!");
        return;
    }
    QuarnScreenBase* current = m_currentScreen.Get();
    // A go-to for the screen that is already current does nothing, and its payload is not
    // delivered either.
    if (current != nullptr && current->ScreenName() == target) return;

    // The target is resolved before the current screen closes: a name missing from its table
    // (or with no template path) leaves the current screen open.
    const Resolved resolved = Resolve(ScreenResourceIndex::Of(target));
    if (!resolved.found()) return;
    if (QuarnScreenBase* object = resolved.object) {
        // RecordSource and CheckForScreenCollision both read m_currentScreen, so they come before
        // Open, while it still points at the screen being left. The content goes in before the
        // screen opens.
        if (current != nullptr) current->Close();
        if (forward) RecordSource(*object);
        object->RefreshContent(payload);
        CheckForScreenCollision(object);
        object->Open();
        return;
    }
    ScreenResourceRequest request(resolved.path, ScreenResourceIndex::Of(target), true, payload, forward, false);
    // Kept so that FailLoad can open this screen again if the template does not arrive.
    request.m_closedScreen = current;
    if (AddToLoadingQueue(std::move(request)) && current != nullptr) current->Close();
}

void QuarnScreenManager::OnScreenOpened(EventValue, const EventParameter& parameter) {
    // The parameter holds a pointer, so the cast yields a pointer to that pointer and both levels
    // are checked. After A and then B have opened, B is current and A previous.
    QuarnScreenBase* const* screen = std::any_cast<QuarnScreenBase*>(&parameter);
    if (screen == nullptr || *screen == nullptr) return;
    m_previousScreen = m_currentScreen;
    m_currentScreen = *screen;
    // The race camera follows DisableGameRendering and DisableCameraTouch while a race runs;
    // with no race here there is nothing to switch.
}

void QuarnScreenManager::OnOpenPopup(EventValue, const EventParameter& parameter) {
    NamedRequest named = ReadNamed(parameter);
    const auto popup = static_cast<PopupNames>(named.name.value_or(0));
    if (popup == PopupNames::None) {
        QZLogUtil::LogWarning("[QuarnScreenManager] - Ignoring open popup request None!");
        return;
    }
    const int32_t index = ScreenResourceIndex::Of(popup);
    const Resolved resolved = Resolve(index);
    if (QuarnScreenBase* object = resolved.object) {
        // A popup opens without closing the current screen or recording a source. Its sorting is
        // worked out anew at each opening, since what lies beneath may have changed.
        object->RefreshContent(named.payload);
        RaycastPopupSortingOrder(*object);
        object->Open();
    } else if (resolved.found()) {
        // Both values are taken before the payload is moved into the request, because the queue
        // may refuse it and the content is then still needed.
        const bool hasContent = named.payload.has_value();
        EventParameter content = hasContent ? named.payload : EventParameter();
        if (!AddToLoadingQueue(ScreenResourceRequest(resolved.path, index, true, std::move(named.payload), true, false)) &&
            hasContent) {
            // The popup is on its way to open with an earlier content: this one follows it
            // once loaded instead of being lost.
            const ScreenResourceRequest* pending = PendingRequest(index);
            // A popup loading with content A that is asked for again with B and then C opens with
            // A and is then refreshed with B and C in turn.
            if (pending != nullptr && pending->m_openOnLoad) m_followUpContent[index].push_back(std::move(content));
        }
    }
}

void QuarnScreenManager::OnClosePopup(EventValue, const EventParameter& parameter) {
    const auto popup = NameOf<PopupNames>(parameter);
    if (!popup) return;
    if (QuarnScreenBase* object = GetPopup(*popup); object != nullptr && object->IsOpen()) {
        object->Close();
        return;
    }
    // A popup still loading to open (a loading popup whose wait ended within its load): the
    // close wins, and it is parked closed when it arrives.
    const int32_t index = ScreenResourceIndex::Of(*popup);
    if (ScreenResourceRequest* pending = PendingRequest(index); pending != nullptr && pending->m_openOnLoad) {
        // The request stays in its queue, so the load still runs and InstantiateLoaded parks the
        // object. m_closedWhileLoading sets it apart from a plain prewarm, which IsOpenOrRequested
        // reports as open.
        pending->m_openOnLoad = false;
        pending->m_closedWhileLoading = true;
        m_followUpContent.erase(index);
    }
}

void QuarnScreenManager::OnOpenOverlay(EventValue, const EventParameter& parameter) {
    NamedRequest named = ReadNamed(parameter);
    const auto overlay = static_cast<OverlayNames>(named.name.value_or(0));
    if (overlay == OverlayNames::None) return;
    const int32_t index = ScreenResourceIndex::Of(overlay);
    const Resolved resolved = Resolve(index);
    if (QuarnScreenBase* object = resolved.object) {
        object->RefreshContent(named.payload);
        if (named.immediate) {
            object->OpenImmediate(false);
        } else {
            object->Open();
        }
    } else if (resolved.found()) {
        // The false for a forward step means that no source is recorded for the overlay. The
        // result is ignored: while an opening load is pending, a repeated request is dropped along
        // with its payload.
        AddToLoadingQueue(
            ScreenResourceRequest(resolved.path, index, true, std::move(named.payload), false, named.immediate));
    }
}

void QuarnScreenManager::OnCloseOverlay(EventValue, const EventParameter& parameter) {
    const auto overlay = NameOf<OverlayNames>(parameter);
    if (!overlay) return;
    // Acts on a live, open overlay only; a load in progress is left as it is.
    if (QuarnScreenBase* object = GetOverlay(*overlay); object != nullptr && object->IsOpen()) object->Close();
}

void QuarnScreenManager::OnCloseUnusedOverlays(EventValue, const EventParameter& parameter) {
    // A parameter that is not a list of overlay names gives null, and then, as with an empty list,
    // every open overlay is closed.
    const auto* wanted = std::any_cast<std::vector<OverlayNames>>(&parameter);
    for (const ScreenResource& resource : m_overlays) {
        const bool used = wanted != nullptr && std::any_of(wanted->begin(), wanted->end(), [&](OverlayNames name) {
                              return ScreenResourceIndex::Of(name) == resource.m_resourceIndex;
                          });
        if (used) continue;
        if (QuarnScreenBase* object = resource.Instance(); object != nullptr && object->IsOpen()) object->Close();
    }
}

void QuarnScreenManager::OnRefreshContent(EventValue, const EventParameter& parameter) {
    if (const auto* array = std::any_cast<EventParameterArray>(&parameter)) {
        // An array is read as a name followed by content, and reaches that one object even while
        // it is closed. A shorter array is ignored, and content for an object that is not live is
        // not kept for later.
        if (array->size() < 2) return;
        const EventParameter& name = (*array)[0];
        QuarnScreenBase* target = nullptr;
        if (const auto* screen = std::any_cast<ScreenNames>(&name)) target = GetScreen(*screen);
        if (const auto* popup = std::any_cast<PopupNames>(&name)) target = GetPopup(*popup);
        if (const auto* overlay = std::any_cast<OverlayNames>(&name)) target = GetOverlay(*overlay);
        if (target != nullptr) target->RefreshContent((*array)[1]);
        return;
    }
    if (QuarnScreenBase* current = m_currentScreen.Get()) current->RefreshContent(parameter);
    for (auto* table : {&m_popups, &m_overlays}) {
        for (const ScreenResource& resource : *table) {
            if (QuarnScreenBase* object = resource.Instance(); object != nullptr && object->IsOpen()) {
                object->RefreshContent(parameter);
            }
        }
    }
}

// Back chain -----------------------------------------------------------------------------------

void QuarnScreenManager::HandleBackKey() {
    // The first-run flow may forbid the back action; without it a player is past the first run.
    const kiln::Input& input = GetEngine().GetInput();
    const bool pressed = input.GetKeyDown(kiln::KeyCode::Escape) || input.GetKeyDown(kiln::KeyCode::Backspace) ||
                         input.GetKeyDown(kiln::KeyCode::JoystickButton0);
    if (pressed && GestureController::CanPressButton(0.0f, false)) Bus().RouteEvent(QuarnUIEventCode::RaycastAndBack);
}

// Returns the owners of the UI hits at the centre in raycast order, and the callers act on the
// first that suits them. A screen hit through several of its elements appears several times.
// Without an event system the list is empty, and the callers use their fallbacks.
std::vector<QuarnScreenBase*> QuarnScreenManager::ScreensAtCentre() const {
    std::vector<QuarnScreenBase*> screens;
    kiln::Engine& engine = GetEngine();
    if (kiln::EventSystem::Current(engine) == nullptr) return screens;
    const kiln::Screen& screen = engine.GetScreen();
    const kiln::Vector2 centre{static_cast<float>(screen.GetWidth()) * 0.5f, static_cast<float>(screen.GetHeight()) * 0.5f};
    std::vector<kiln::RaycastResult> hits;
    kiln::UIRaycast(engine, centre, hits);
    for (const kiln::RaycastResult& hit : hits) {
        if (hit.gameObject == nullptr) continue;
        if (QuarnScreenBase* owner = hit.gameObject->GetComponentInParent<QuarnScreenBase>(true)) screens.push_back(owner);
    }
    return screens;
}

void QuarnScreenManager::OnRaycastAndBack(EventValue, const EventParameter&) {
    // The first screen that does not ignore the action gets it, and it alone; the current screen
    // is asked only when none at the centre takes it.
    for (QuarnScreenBase* screen : ScreensAtCentre()) {
        if (!screen->IgnoreRaycastBack()) {
            screen->OnBackButton();
            return;
        }
    }
    if (QuarnScreenBase* current = m_currentScreen.Get()) current->OnBackButton();
}

void QuarnScreenManager::OnBack(EventValue, const EventParameter& parameter) {
    QuarnScreenBase* current = m_currentScreen.Get();
    if (current == nullptr) return;
    const ScreenNames source = current->Source();
    if (source != ScreenNames::None) {
        current->OnBackButton();
        // The false for a forward step keeps the target's own source. If A led to B, back from B
        // opens A with its source unchanged; a forward step would record B there, and the next
        // back would return to B.
        Bus().RouteEvent(QuarnUIEventCode::GoToScreen, EventParameter(EventPayloadGoToScreen(source, parameter, false)));
    } else if (QuarnScreenBase* sourceObj = current->SourceObj()) {
        sourceObj->Open();
    }
}

// Sorting --------------------------------------------------------------------------------------

void QuarnScreenManager::RaycastPopupSortingOrder(QuarnScreenBase& popup) {
    // Places the popup one above the first screen at the centre that is neither an overlay nor the
    // popup itself; counting itself could push it higher at each opening. With 40 found there, a
    // minimum of 30 and a default of 35, the result is 41; with a default of 50 it is 50.
    int placement = k_minPopupSorting;
    for (QuarnScreenBase* screen : ScreensAtCentre()) {
        if (screen->IsOverlay() || screen == &popup) continue;
        placement = std::max(screen->GetHighestSortingOrder() + 1, k_minPopupSorting);
        break;
    }
    popup.SetSortingOver(std::max(placement, popup.DefaultSorting()));
}

// Compares the sorting range of the current screen, a to b, with that of the new one, c to d, and
// moves one of the two when they collide.
void QuarnScreenManager::CheckForScreenCollision(QuarnScreenBase* screen) {
    QuarnScreenBase* current = m_currentScreen.Get();
    if (screen == nullptr || current == nullptr || screen == current) return;
    const int a = current->GetLowestSortingOrder();
    const int b = current->GetHighestSortingOrder();
    const int c = screen->GetLowestSortingOrder();
    const int d = screen->GetHighestSortingOrder();
    // True when either end of the new range lies within the current one: with 0 to 10 current, 5
    // to 15 collides because 5 is inside, while 11 to 20 does not.
    const bool collide = c == a || (a < c && c <= b) || (a <= d && d <= b);
    if (!collide) return;
    // For 0 to 10 against 5 to 15, the new screen is placed from 11 here, while the other branch
    // places the current one from 16. A current screen that has already collided is not the one
    // moved.
    if (m_collisionSwitch || current->HasCollided()) {
        screen->SetSortingOver(b + 1);
        // This flip cancels the one at the end, so the switch changes only when the current screen
        // had not collided before. HasCollided must be read before the flags are set below.
        if (current->HasCollided()) m_collisionSwitch = !m_collisionSwitch;
    } else {
        current->SetSortingOver(d + 1);
    }
    screen->SetHasCollided(true);
    current->SetHasCollided(true);
    m_collisionSwitch = !m_collisionSwitch;
}

}  // namespace pitlune

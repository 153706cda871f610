/*
 * Keeps the list of scenes that can be built and the scenes now loaded, and swaps the active one
 * at a frame start. The load calls end in Queue, which stores a request with a due frame;
 * ApplyDueLoads takes out the requests that are due, and Apply tears down the old scene, builds
 * the new one and raises the events. The first record is the kept scene and outlives each load. A
 * root object and its record are tied by the scene handle the object carries, which AddRoot and
 * RemoveRoot keep in step with the root lists.
 */
#include "engine/SceneManager.h"

#include "base/Exceptions.h"
#include "engine/Engine.h"

#include <algorithm>

namespace kiln {

class SceneManager::LoadOperation final : public AsyncOperation {
public:
    // Lets the manager end an operation that callers hold as a plain AsyncOperation.
    void Complete() { Finish(Status::Succeeded); }
};

SceneManager::SceneManager(Engine& engine, int asyncLoadFrames)
    : m_engine(engine), m_asyncLoadFrames(std::max(0, asyncLoadFrames)) {
    // The kept scene gets handle 0 and the empty starting scene handle 1, both with build index -1
    // as neither comes from the build list. The kept one must go in first: GetKeptScene reads the
    // front, and Apply pops from the back until one record is left.
    m_loaded.push_back(Record{Scene{m_nextHandle++, -1, kKeptSceneName}, {}});
    m_loaded.push_back(Record{Scene{m_nextHandle++, -1, "Untitled"}, {}});
    m_activeHandle = m_loaded.back().scene.handle;
}

int SceneManager::AddToBuild(std::string name, SceneBuilder builder) {
    if (FindBuildIndex(name) >= 0) {
        throw base::ArgumentException("A scene named '" + name + "' is already in the build list.", "name");
    }
    // The build index is the position in this list, so entries are appended and earlier indices
    // stay valid.
    m_build.push_back(Entry{std::move(name), std::move(builder)});
    return static_cast<int>(m_build.size()) - 1;
}

int SceneManager::FindBuildIndex(std::string_view name) const {
    for (std::size_t i = 0; i < m_build.size(); ++i) {
        if (m_build[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void SceneManager::LoadScene(std::string_view name) {
    const int index = FindBuildIndex(name);
    if (index < 0) {
        m_engine.GetLog().Write(LogType::Error, "Scene '" + std::string(name) +
                                                    "' couldn't be loaded because it has not been added to the build list.");
        return;
    }
    // Due one frame ahead, so the object that asks for the load is not destroyed in the middle of
    // its own call.
    Queue(index, 1, false);
}

void SceneManager::LoadScene(int buildIndex) { Queue(buildIndex, 1, false); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    const int index = FindBuildIndex(name);
    if (index < 0) {
        m_engine.GetLog().Write(LogType::Error, "Scene '" + std::string(name) +
                                                    "' couldn't be loaded because it has not been added to the build list.");
        return nullptr;
    }
    // With two async load frames, a call made in frame 10 is due in frame 13.
    return Queue(index, 1 + m_asyncLoadFrames, true);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return Queue(buildIndex, 1 + m_asyncLoadFrames, true);
}

std::shared_ptr<AsyncOperation> SceneManager::Queue(int buildIndex, int64_t framesLater, bool async) {
    if (buildIndex < 0 || buildIndex >= GetSceneCountInBuildSettings()) {
        m_engine.GetLog().Write(LogType::Error, "Scene with build index " + std::to_string(buildIndex) +
                                                    " couldn't be loaded because it has not been added to the build list.");
        return nullptr;
    }
    auto operation = std::make_shared<LoadOperation>();
    m_requests.push_back(Request{buildIndex, m_engine.GetTime().GetFrameCount() + framesLater, operation});
    // The request holds an operation for a plain load too, so Apply can complete it without a
    // test; just the async callers receive it.
    return async ? operation : nullptr;
}

void SceneManager::ApplyDueLoads() {
    const int64_t frame = m_engine.GetTime().GetFrameCount();
    for (std::size_t i = 0; i < m_requests.size();) {
        if (m_requests[i].dueFrame > frame) {
            ++i;
            continue;
        }
        // The request leaves the list before it is applied, because hooks, builders and handlers
        // may queue further loads and so reallocate the list. Those are due in a later frame at
        // the earliest, so this loop still ends. After the erase, the same index names the next
        // request.
        const Request request = std::move(m_requests[i]);
        m_requests.erase(m_requests.begin() + static_cast<std::ptrdiff_t>(i));
        Apply(request);
    }
}

void SceneManager::Apply(const Request& request) {
    EngineLog& log = m_engine.GetLog();
    // Everything not kept goes, scene by scene; a hook that makes a new object there sees it go too.
    std::vector<Scene> unloaded;
    while (m_loaded.size() > 1) {
        // A record is popped once its root list is found empty. After a pass over the roots the
        // loop returns to the same record, which catches the roots that were added during the
        // pass.
        Record& record = m_loaded.back();
        if (!record.roots.Empty()) {
            // Front to back in one pass; a root a hook moved elsewhere meanwhile stays.
            const std::vector<Ref<GameObject>> roots(record.roots.Items().begin(), record.roots.Items().end());
            for (const Ref<GameObject>& reference : roots) {
                GameObject* root = reference.Get();
                // A hook may have destroyed this root, given it a parent or moved it to another
                // scene since the list was copied.
                if (root != nullptr && root->m_parent == nullptr && root->m_sceneHandle == record.scene.handle) {
                    m_engine.DestroyObjectNow(*root);
                }
            }
            continue;
        }
        unloaded.push_back(record.scene);
        m_loaded.pop_back();
    }
    // The new scene is active before anyone hears of the old one going, so objects made by
    // those handlers have a scene to live in.
    const Entry entry = m_build[static_cast<std::size_t>(request.buildIndex)];
    m_loaded.push_back(Record{Scene{m_nextHandle++, request.buildIndex, entry.name}, {}});
    const Scene scene = m_loaded.back().scene;
    m_activeHandle = scene.handle;
    m_engine.m_time.MarkLevelLoaded();
    for (const Scene& gone : unloaded) {
        // Caught for each scene, so a throwing handler does not keep the remaining scenes from
        // being announced.
        try {
            SceneUnloaded.Invoke(gone);
        } catch (...) {
            log.WriteException(std::current_exception(), "scene unloaded handler");
        }
    }

    // Builder exceptions are caught before the matching end call, so the deferral is closed even
    // after a failed build, and the objects made up to then stay in the scene.
    m_engine.BeginDeferredWake();
    try {
        // The entry is a copy, since a builder that adds to the build list could reallocate it
        // while running.
        if (entry.builder) entry.builder(m_engine);
    } catch (...) {
        log.WriteException(std::current_exception(), "building scene '" + entry.name + "'");
    }
    m_engine.EndDeferredWake();

    try {
        SceneLoaded.Invoke(scene, LoadSceneMode::Single);
    } catch (...) {
        log.WriteException(std::current_exception(), "scene loaded handler");
    }
    // Completed last, after the loaded handlers, and also when the builder or a handler threw.
    request.operation->Complete();
}

Scene SceneManager::GetActiveScene() const {
    const Record* record = FindRecord(m_activeHandle);
    return record != nullptr ? record->scene : Scene{};
}

Scene SceneManager::GetKeptScene() const { return m_loaded.front().scene; }

std::vector<GameObject*> SceneManager::GetRootGameObjects(const Scene& scene) const {
    // Found by handle alone. Handles are not reused, so a scene that has been unloaded gives an
    // empty list.
    const Record* record = FindRecord(scene.handle);
    return record != nullptr ? record->roots.Items() : std::vector<GameObject*>{};
}

SceneManager::Record* SceneManager::FindRecord(int handle) {
    for (Record& record : m_loaded) {
        if (record.scene.handle == handle) return &record;
    }
    return nullptr;
}

const SceneManager::Record* SceneManager::FindRecord(int handle) const {
    return const_cast<SceneManager*>(this)->FindRecord(handle);
}

// An unknown handle falls back to the active scene, then to the last record, which exists because
// the kept scene is not popped. The object takes the handle of the record really used, so that
// RemoveRoot finds it there.
void SceneManager::AddRoot(GameObject& object, int handle) {
    Record* record = FindRecord(handle);
    if (record == nullptr) record = FindRecord(m_activeHandle);
    if (record == nullptr) record = &m_loaded.back();
    record->roots.PushBack(object);
    object.m_sceneHandle = record->scene.handle;
}

void SceneManager::RemoveRoot(GameObject& object) {
    if (Record* record = FindRecord(object.m_sceneHandle)) record->roots.Remove(object);
    // No record has handle -1, so removing the object again changes nothing.
    object.m_sceneHandle = -1;
}

}  // namespace kiln

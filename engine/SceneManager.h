#pragma once
// Scenes: a build list of named scene builders, the active scene, and the scene that keeps the
// objects marked to survive scene loads. Loading in single mode takes effect at the start of a
// later frame: every object of the loaded scenes that is not kept is destroyed, the new scene
// is built, its objects wake together once the builder has returned, and SceneLoaded is raised.

#include "base/Event.h"
#include "engine/AsyncOperation.h"
#include "engine/GameObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class Engine;
class GameObject;

struct Scene {
    int handle = -1;
    int buildIndex = -1;
    std::string name;

    bool IsValid() const { return handle >= 0; }
    friend bool operator==(const Scene& a, const Scene& b) { return a.handle == b.handle; }
};

enum class LoadSceneMode : int32_t { Single = 0, Additive = 1 };

class SceneManager {
public:
    // Creates the scene's objects (with Engine::CreateGameObject, Instantiate, ...).
    using SceneBuilder = std::function<void(Engine& engine)>;

    static constexpr const char* kKeptSceneName = "DontDestroyOnLoad";

    SceneManager(Engine& engine, int asyncLoadFrames);

    // Appends a scene to the build list and gives its build index. A name already in the list
    // fails with ArgumentException.
    int AddToBuild(std::string name, SceneBuilder builder);
    int GetSceneCountInBuildSettings() const { return static_cast<int>(m_build.size()); }

    // Loads in single mode at the start of the next frame. An unknown scene logs an error and
    // loads nothing.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    // The same, one or more frames later (the engine's setting); the operation completes in the
    // frame in which the scene is loaded. Null for an unknown scene.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    Scene GetActiveScene() const;
    // The scene of the kept objects.
    Scene GetKeptScene() const;
    std::vector<GameObject*> GetRootGameObjects(const Scene& scene) const;
    // Loaded scenes, the kept one first.
    int GetSceneCount() const { return static_cast<int>(m_loaded.size()); }

    base::Event<Scene, LoadSceneMode> SceneLoaded;
    base::Event<Scene> SceneUnloaded;

private:
    friend class Engine;
    friend class GameObject;

    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    struct Record {
        Scene scene;
        detail::SiblingList roots;
    };
    class LoadOperation;
    struct Request {
        int buildIndex;
        int64_t dueFrame;
        std::shared_ptr<LoadOperation> operation;
    };

    int FindBuildIndex(std::string_view name) const;
    std::shared_ptr<AsyncOperation> Queue(int buildIndex, int64_t framesLater, bool async);
    void Apply(const Request& request);
    // The engine's frame start: applies the requests that are due, in the order made.
    void ApplyDueLoads();

    Record* FindRecord(int handle);
    const Record* FindRecord(int handle) const;
    void AddRoot(GameObject& object, int handle);
    void RemoveRoot(GameObject& object);
    // Object order for searches and broadcasts: every root of every loaded scene.
    template <typename F>
    void ForEachRoot(F&& visit) const {
        for (const Record& record : m_loaded) {
            for (GameObject* root : record.roots.Items()) visit(*root);
        }
    }
    bool HasPendingLoads() const { return !m_requests.empty(); }

    Engine& m_engine;
    int m_asyncLoadFrames;
    std::vector<Entry> m_build;
    std::vector<Record> m_loaded;  // the kept scene first, then the active one
    std::vector<Request> m_requests;
    int m_nextHandle = 0;
    int m_activeHandle = -1;
};

}  // namespace kiln

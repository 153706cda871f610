#pragma once
// Assets the application carries: templates that code registers under a path (built into a
// template scene object on first load), other assets that code registers, and text and JSON
// files read from the data folder ("UI/Tips" is UI/Tips.txt, .json or .bytes there).
// Loaded assets are cached by path until UnloadUnusedAssets finds nothing else holding them.

#include "base/JsonDocument.h"
#include "engine/AsyncOperation.h"
#include "engine/Object.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace kiln {

class Engine;
class GameObject;

class Asset {
public:
    virtual ~Asset() = default;
    // The last part of the path it was loaded from.
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

private:
    std::string m_name;
};

class TextAsset : public Asset {
public:
    explicit TextAsset(std::string text) : m_text(std::move(text)) {}
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};

// A JSON file, parsed when loaded.
class JsonAsset final : public TextAsset {
public:
    JsonAsset(std::string text, std::string_view documentName)
        : TextAsset(std::move(text)), m_document(base::JsonDocument::Parse(GetText(), documentName)) {}
    base::JsonValue GetRoot() const { return m_document.Root(); }

private:
    base::JsonDocument m_document;
};

// A template scene object and its subtree, to be copied with Instantiate. The template dies
// with the last reference to the asset.
class Prefab final : public Asset {
public:
    explicit Prefab(GameObject& root);
    ~Prefab() override;
    Prefab(const Prefab&) = delete;
    Prefab& operator=(const Prefab&) = delete;

    // Fails with NullReferenceException once the engine that held the template is gone.
    GameObject& GetRoot() const { return *m_root; }

private:
    Ref<GameObject> m_root;
};

// An asynchronous load. Done after a few frames: with the asset, or failed (not found, or not
// of the requested type) with no asset.
class ResourceRequest final : public AsyncOperation {
public:
    const std::shared_ptr<Asset>& GetAsset() const { return m_asset; }
    template <typename T>
    std::shared_ptr<T> GetAsset() const {
        return std::dynamic_pointer_cast<T>(m_asset);
    }

private:
    friend class Resources;
    std::shared_ptr<Asset> m_asset;
};

class Resources {
public:
    using TemplateBuilder = std::function<void(GameObject& root)>;
    using AssetFactory = std::function<std::shared_ptr<Asset>()>;

    Resources(Engine& engine, std::filesystem::path dataFolder, int loadFrames);
    ~Resources();

    // The builder fills the template root (named after the path's last part) with components
    // and children. Registering a path again replaces the earlier entry.
    void RegisterTemplate(std::string path, TemplateBuilder builder);
    void RegisterAsset(std::string path, AssetFactory factory);
    // The registered template paths under the folder ("UI" holds "UI/Menu"; empty: every
    // folder), in path order: how code finds the templates that carry a component.
    std::vector<std::string> GetTemplatePaths(std::string_view folder = {}) const;

    // The asset at the path when it exists and is a T; null otherwise.
    template <typename T = Asset>
    std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(path));
    }
    std::shared_ptr<Asset> LoadAsset(std::string_view path);

    template <typename T = Asset>
    std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path) {
        return StartLoad(path, &IsA<T>);
    }

    // Drops every cached asset that nothing outside the cache holds; done next frame.
    std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    std::size_t GetCachedCount() const { return m_cache.size(); }

    // Frees every cached asset (the engine calls this while it shuts down).
    void Clear();

private:
    using TypeCheck = bool (*)(const Asset&);

    template <typename T>
    static bool IsA(const Asset& asset) {
        if constexpr (std::is_same_v<T, Asset>) {
            return true;
        } else {
            return dynamic_cast<const T*>(&asset) != nullptr;
        }
    }

    std::shared_ptr<ResourceRequest> StartLoad(std::string_view path, TypeCheck check);
    std::shared_ptr<Asset> Build(const std::string& path);
    std::shared_ptr<Asset> ReadFile(const std::string& path) const;

    Engine& m_engine;
    std::filesystem::path m_dataFolder;
    int m_loadFrames;
    std::map<std::string, TemplateBuilder, std::less<>> m_templates;
    std::map<std::string, AssetFactory, std::less<>> m_factories;
    std::unordered_map<std::string, std::shared_ptr<Asset>> m_cache;
};

}  // namespace kiln

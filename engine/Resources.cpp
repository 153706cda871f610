/*
 * Turns resource paths into shared, cached assets. A load checks the path, looks in the cache, and
 * otherwise builds the asset from a registered template, then a registered factory, then a file in
 * the data folder. Asynchronous loads take the same route inside an operation scheduled on the
 * engine. The cache holds one reference to each asset, and the unused ones are found by that
 * count. Dropping the last reference to a prefab also destroys its template object in the engine.
 */
#include "engine/Resources.h"

#include "engine/Engine.h"

#include <fstream>
#include <sstream>

namespace kiln {

namespace {

// Resource paths are relative and may not climb out of the data folder.
bool IsSafePath(std::string_view path) {
    // A backslash is a separator on some platforms, and an embedded null would cut the file name
    // short when it reaches the system.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // The bound is inclusive so that a trailing slash is caught: for "UI/" the second pass starts
    // at 3, the path's size, and finds an empty part. "UI/Tips" yields "UI" and "Tips", then start
    // becomes 8 and the loop ends.
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = slash + 1;
    }
    return true;
}

// "UI/Menu" gives "Menu"; a path without a slash is returned whole.
std::string LastPart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

Prefab::Prefab(GameObject& root) : m_root(root) {}

Prefab::~Prefab() {
    // The Ref reads as null when the template has already been destroyed, so neither the object
    // nor its engine is touched then.
    if (GameObject* root = m_root.Get()) root->GetEngine().DestroyImmediate(root);
}

Resources::Resources(Engine& engine, std::filesystem::path dataFolder, int loadFrames)
    : m_engine(engine), m_dataFolder(std::move(dataFolder)), m_loadFrames(loadFrames) {}

Resources::~Resources() { Clear(); }

void Resources::RegisterTemplate(std::string path, TemplateBuilder builder) {
    // Makes the next load use the new builder; whoever holds the old asset keeps it. This comes
    // before the path is moved from below.
    m_cache.erase(path);
    m_templates[std::move(path)] = std::move(builder);
}

std::vector<std::string> Resources::GetTemplatePaths(std::string_view folder) const {
    std::vector<std::string> paths;
    for (const auto& [path, builder] : m_templates) {
        (void)builder;
        // The size test makes the index at folder.size() valid, and the slash test keeps "UI" from
        // matching "UIExtra/Menu".
        const bool inside = folder.empty() || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                                               path[folder.size()] == '/');
        if (inside) paths.push_back(path);
    }
    return paths;
}

void Resources::RegisterAsset(std::string path, AssetFactory factory) {
    m_cache.erase(path);
    m_factories[std::move(path)] = std::move(factory);
}

std::shared_ptr<Asset> Resources::LoadAsset(std::string_view path) {
    if (!IsSafePath(path)) {
        m_engine.GetLog().Write(LogType::Error, "Invalid resource path '" + std::string(path) + "'.");
        return nullptr;
    }
    std::string key(path);
    if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
    std::shared_ptr<Asset> asset = Build(key);
    // A null result is not cached, so a path that failed is tried afresh on the next load.
    if (asset) {
        asset->SetName(LastPart(key));
        m_cache[key] = asset;
    }
    return asset;
}

std::shared_ptr<Asset> Resources::Build(const std::string& path) {
    if (auto it = m_templates.find(path); it != m_templates.end()) {
        // A copy, because the builder may register this same path again and so replace the stored
        // function while it is running.
        const TemplateBuilder builder = it->second;
        GameObject& root = m_engine.CreateTemplate(LastPart(path));
        try {
            builder(root);
        } catch (...) {
            m_engine.GetLog().WriteException(std::current_exception(), "building template '" + path + "'");
            // Removes the partly filled root. A template that throws ends the load here; factories
            // and files are not tried.
            m_engine.DestroyImmediate(&root);
            return nullptr;
        }
        return std::make_shared<Prefab>(root);
    }
    if (auto it = m_factories.find(path); it != m_factories.end()) {
        // Copied for the same reason as the template builder.
        const AssetFactory factory = it->second;
        try {
            return factory();
        } catch (...) {
            m_engine.GetLog().WriteException(std::current_exception(), "making asset '" + path + "'");
            return nullptr;
        }
    }
    return ReadFile(path);
}

std::shared_ptr<Asset> Resources::ReadFile(const std::string& path) const {
    if (m_dataFolder.empty()) return nullptr;
    static constexpr const char* kExtensions[] = {".json", ".txt", ".bytes", ".csv", ".xml"};
    for (const char* extension : kExtensions) {
        const std::filesystem::path file = m_dataFolder / (path + extension);
        std::error_code error;
        // The error_code overload reports trouble without throwing, so a failed check simply moves
        // on to the next extension.
        if (!std::filesystem::is_regular_file(file, error)) continue;
        std::ifstream in(file, std::ios::binary);
        if (!in) return nullptr;
        std::stringstream text;
        text << in.rdbuf();
        if (std::string_view(extension) == ".json") {
            try {
                return std::make_shared<JsonAsset>(text.str(), path);
            } catch (const base::FormatException&) {
                // Malformed JSON is still text: a caller asking for a JsonAsset gets nothing.
            }
        }
        return std::make_shared<TextAsset>(text.str());
    }
    return nullptr;
}

std::shared_ptr<ResourceRequest> Resources::StartLoad(std::string_view path, TypeCheck check) {
    auto request = std::make_shared<ResourceRequest>();
    // The lambda owns the request and a copy of the path, since the caller's view may be gone when
    // it runs. It also captures this, so the Resources object must still exist at that time.
    m_engine.ScheduleOperation(request, m_loadFrames, [this, request, key = std::string(path), check] {
        std::shared_ptr<Asset> asset = LoadAsset(key);
        if (!asset) {
            request->Finish(AsyncOperation::Status::Failed, "Resource '" + key + "' was not found.");
        } else if (!check(*asset)) {
            // The asset itself loaded and stays cached, so a later request for the right type can
            // use it.
            request->Finish(AsyncOperation::Status::Failed, "Resource '" + key + "' is not of the requested type.");
        } else {
            // Stored before Finish, so a request that reports success already has its asset.
            request->m_asset = std::move(asset);
            request->Finish(AsyncOperation::Status::Succeeded);
        }
    });
    return request;
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
    std::vector<std::shared_ptr<Asset>> unused;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        // A count of 1 means only the cache holds the asset. One that is also held by another
        // unused asset counts 2 here and stays for a later call.
        if (it->second.use_count() == 1) {
            // Moved out so that no asset is destroyed during the walk; a destructor may run engine
            // code, which must not meet the cache in mid-iteration.
            unused.push_back(std::move(it->second));
            it = m_cache.erase(it);
        } else {
            ++it;
        }
    }
    unused.clear();
    class UnloadOperation final : public AsyncOperation {
    public:
        void Complete() { Finish(Status::Succeeded); }
    };
    auto operation = std::make_shared<UnloadOperation>();
    // The assets are already freed by now; the operation only reports completion later.
    m_engine.ScheduleOperation(operation, 1, [operation] { operation->Complete(); });
    return operation;
}

void Resources::Clear() {
    std::unordered_map<std::string, std::shared_ptr<Asset>> cache;
    // Swapping first means that code reached from an asset's destructor sees an empty cache, not
    // one being cleared.
    cache.swap(m_cache);
    cache.clear();
}

}  // namespace kiln

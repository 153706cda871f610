#pragma once
// The asset catalogue the client loads content through: a reference names an asset by key, a
// load gives a handle whose operation finishes on a later frame, and releasing the handle lets
// the catalogue drop the asset. Handles are equal only when they are the same load.
//
// InMemoryContentCatalogue serves registered assets from memory, finishing each load when it
// is stepped (the host steps it once per frame), until a catalogue backed by downloaded content
// takes its place behind the same interface.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/Resources.h"

namespace kiln {

struct AssetReference {
    std::string key;
};

class ContentLoad final : public AsyncOperation {
public:
    explicit ContentLoad(std::string key) : m_key(std::move(key)) {}
    const std::string& Key() const { return m_key; }
    const std::shared_ptr<Asset>& Result() const { return m_result; }
    void Complete(std::shared_ptr<Asset> asset);

private:
    std::string m_key;
    std::shared_ptr<Asset> m_result;
};

class ContentHandle {
public:
    ContentHandle() = default;
    explicit ContentHandle(std::shared_ptr<ContentLoad> load) : m_load(std::move(load)) {}

    bool IsValid() const { return m_load != nullptr; }
    ContentLoad& Operation() const { return *m_load; }
    // For `co_await handle.Load();` in a task.
    const std::shared_ptr<ContentLoad>& Load() const { return m_load; }
    std::shared_ptr<Asset> Result() const { return m_load ? m_load->Result() : nullptr; }
    friend bool operator==(const ContentHandle& a, const ContentHandle& b) { return a.m_load == b.m_load; }

private:
    std::shared_ptr<ContentLoad> m_load;
};

class IContentCatalogue {
public:
    virtual ~IContentCatalogue() = default;
    virtual ContentHandle LoadAssetAsync(const AssetReference& reference) = 0;
    virtual void Release(const ContentHandle& handle) = 0;
};

class InMemoryContentCatalogue final : public IContentCatalogue {
public:
    using Factory = std::function<std::shared_ptr<Asset>()>;

    void Register(std::string key, Factory factory) { m_factories[std::move(key)] = std::move(factory); }
    ContentHandle LoadAssetAsync(const AssetReference& reference) override;
    void Release(const ContentHandle& handle) override;
    // Finishes the loads started before this step: found keys succeed, others fail.
    void Step();
    std::size_t HeldCount() const { return m_held.size(); }

private:
    std::map<std::string, Factory> m_factories;
    std::vector<std::shared_ptr<ContentLoad>> m_pending;
    std::vector<std::shared_ptr<ContentLoad>> m_held;
};

}  // namespace kiln

#pragma once
// The preference stores the REST client reads and writes: "backend" (the access token of each
// environment, saved on every set) and "user" (read once, for migrating older tokens). The
// client opens them through a function of its settings, so the game plugs in its preference
// stores and tests plug in stores of their own.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace pitlune {

class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& fallback) const = 0;
    virtual int32_t GetInt(const std::string& key, int32_t fallback) const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual size_t Count() const = 0;
    // Removes every entry (and saves).
    virtual void DeleteAll() = 0;
    // Drops what is held in memory and reads the store's file again, without writing (a store
    // with no file of its own keeps what it holds).
    virtual void Reload() {}
};

// A store held in memory; shared between client instances it stands for one file across starts.
class InMemoryKeyValueStore final : public IKeyValueStore {
public:
    bool HasKey(const std::string& key) const override { return m_strings.contains(key) || m_ints.contains(key); }
    std::string GetString(const std::string& key, const std::string& fallback) const override {
        auto at = m_strings.find(key);
        return at == m_strings.end() ? fallback : at->second;
    }
    int32_t GetInt(const std::string& key, int32_t fallback) const override {
        auto at = m_ints.find(key);
        return at == m_ints.end() ? fallback : at->second;
    }
    void SetString(const std::string& key, const std::string& value) override { m_strings[key] = value; }
    void SetInt(const std::string& key, int32_t value) override { m_ints[key] = value; }
    size_t Count() const override { return m_strings.size() + m_ints.size(); }
    void DeleteAll() override {
        m_strings.clear();
        m_ints.clear();
    }

private:
    std::map<std::string, std::string> m_strings;
    std::map<std::string, int32_t> m_ints;
};

}  // namespace pitlune

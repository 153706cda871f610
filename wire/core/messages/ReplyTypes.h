#pragma once
// The reply types of the backend by simple name ("LoginResponse"), for what names the type a
// stored reply holds (the development mock's recorded configurations). Each reply record
// registers itself right after its definition with PITLUNE_REPLY_TYPE; nothing is looked up by
// run-time reflection, and a type counts as known in every program that includes its header.

#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace pitlune {

class ReplyTypeRegistry {
public:
    static ReplyTypeRegistry& Global() {
        static ReplyTypeRegistry registry;
        return registry;
    }
    bool Register(std::string simpleName) {
        std::lock_guard lock(m_mutex);
        m_names.insert(std::move(simpleName));
        return true;
    }
    bool Contains(std::string_view simpleName) const {
        std::lock_guard lock(m_mutex);
        return m_names.find(simpleName) != m_names.end();
    }

private:
    mutable std::mutex m_mutex;
    std::set<std::string, std::less<>> m_names;
};

}  // namespace pitlune

// Registers the reply record Type (a name in the current namespace) under its simple name.
#define PITLUNE_REPLY_TYPE(Type) \
    inline const bool k_replyTypeRegistered_##Type = ::pitlune::ReplyTypeRegistry::Global().Register(#Type)

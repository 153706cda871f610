#pragma once
// Reply types by simple name, for configurations that name the type a mock file holds. The
// reply records register themselves here beside their declarations; nothing is looked up by
// run-time reflection.

#include "backend/request/ReplyDecoder.h"

#include <set>
#include <string>

namespace pitlune::dev_mock {

class ResponseTypeRegistry {
public:
    static ResponseTypeRegistry& Global() {
        static ResponseTypeRegistry registry;
        return registry;
    }
    template <class T>
    void Register() { m_names.insert(ReplyDecoder<T>::Name()); }
    bool Contains(const std::string& simpleName) const { return m_names.contains(simpleName); }

private:
    std::set<std::string> m_names;
};

}  // namespace pitlune::dev_mock

#pragma once
// Reply types by simple name, for configurations that name the type a mock file holds: the
// backend's reply records (they register themselves beside their definitions, ReplyTypes.h)
// and any a program or test adds here; nothing is looked up by run-time reflection.

#include "backend/request/ReplyDecoder.h"
#include "wire/core/messages/ReplyTypes.h"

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
    bool Contains(const std::string& simpleName) const {
        return m_names.contains(simpleName) || ReplyTypeRegistry::Global().Contains(simpleName);
    }

private:
    std::set<std::string> m_names;
};

}  // namespace pitlune::dev_mock

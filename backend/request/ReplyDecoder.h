#pragma once
// How a typed reply is read from the reply's bytes: by the JSON wire runtime, with the record's
// member table. A type read some other way specialises ReplyDecoder with the same two members:
// `static std::string Name()`, the type's simple name (for messages and the mock layer's
// lookup), and `static std::shared_ptr<T> Decode(std::string_view json)`, which fails with an
// exception for text that is not a valid T.

#include "base/JsonWireReader.h"
#include "engine/Log.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace pitlune {

// The name of the type without its namespaces ("pitlune::LoginResponse" gives "LoginResponse").
template <class T>
std::string SimpleTypeName() {
    const std::string full = kiln::DemangledTypeName(typeid(T).name());
    const size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

template <class T>
struct ReplyDecoder {
    static std::string Name() { return SimpleTypeName<T>(); }
    static std::shared_ptr<T> Decode(std::string_view json) { return base::ReadWire<T>(json, Name()); }
};

}  // namespace pitlune

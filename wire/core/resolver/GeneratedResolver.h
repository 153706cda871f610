#pragma once
// The serializer's entry points for backend replies and the client's own JSON texts. The
// formatter of a type is found at compile time from its wire table (base/JsonWire.h) and the
// value forms of the wire reader and writer: a type without one fails to build, so no type
// can be missing at run time. Error messages name the document after the record's type.
//
//     auto login = Quarn::Networking::Resolvers::Deserialize<pitlune::LoginResponse>(body);
//     std::string cache = Quarn::Networking::Resolvers::Serialize(contentCache);

#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

#include <string>
#include <string_view>

namespace Quarn::Networking::Resolvers {

// The unqualified name of a type ("LoginResponse", "BaseResponse<pitlune::QZUserAppProfile>").
template <typename T>
constexpr std::string_view WireTypeName() {
    std::string_view name = __PRETTY_FUNCTION__;
    const std::size_t start = name.find("T = ") + 4;
    std::size_t end = name.find_first_of(";]", start);
    name = name.substr(start, end - start);
    std::size_t depth = 0;
    std::size_t lastScope = 0;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>') --depth;
        if (depth == 0 && name[i] == ':' && name[i + 1] == ':') lastScope = i + 2;
    }
    return name.substr(lastScope);
}

template <typename T>
base::WireResult<T> Deserialize(std::string_view utf8) {
    return base::ReadWire<T>(utf8, WireTypeName<T>());
}

template <typename T>
std::string Serialize(const T& value) {
    return base::WriteWire(value);
}

}  // namespace Quarn::Networking::Resolvers

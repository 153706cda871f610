#pragma once
// A type's name as the compiler spells it in source ("pitlune::Foo<int>"), from the mangled
// name that std::type_info gives; the mangled name itself where it cannot be read back. Log
// lines, exceptions and the client's type names all start from this one spelling.

#include <string>
#include <typeinfo>

namespace base {

std::string DemangledTypeName(const char* mangledName);

template <typename T>
std::string TypeNameOf(const T& value) {
    return DemangledTypeName(typeid(value).name());
}

}  // namespace base

#pragma once
// The name a type goes by in scene objects, template names and error messages: its declared
// `static constexpr std::string_view k_fullTypeName` when it has one, else its C++ name with
// "::" written as "." and the pitlune and anonymous namespaces left out.

#include <string>
#include <string_view>
#include <typeinfo>

namespace pitlune {

// The readable form of a compiler's type name (as typeid gives it).
std::string FullTypeNameFromCompiler(const char* mangledName);

template <typename T>
const std::string& FullTypeNameOf() {
    static const std::string name = [] {
        if constexpr (requires { T::k_fullTypeName; }) {
            return std::string(T::k_fullTypeName);
        } else {
            return FullTypeNameFromCompiler(typeid(T).name());
        }
    }();
    return name;
}

}  // namespace pitlune

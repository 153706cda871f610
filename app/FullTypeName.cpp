/*
 * Demangles a compiler's type name, then rewrites it in three passes whose order matters, since
 * both namespace patterns end in the dot the first pass writes.
 */
#include "app/FullTypeName.h"

#include "base/TypeName.h"

namespace pitlune {

std::string FullTypeNameFromCompiler(const char* mangledName) {
    const std::string name = base::DemangledTypeName(mangledName);
    std::string dotted;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "::") == 0) {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    // Parts of C++ names that the client's type names never carry.
    constexpr std::string_view kAnonymous = "(anonymous namespace).";
    for (std::size_t at = dotted.find(kAnonymous); at != std::string::npos; at = dotted.find(kAnonymous)) {
        dotted.erase(at, kAnonymous.size());
    }
    constexpr std::string_view kOwnNamespace = "pitlune.";
    // Only a leading namespace goes; one inside template arguments stays. "pitlune::(anonymous
    // namespace)::Foo" becomes "pitlune.Foo" above and "Foo" here.
    if (dotted.starts_with(kOwnNamespace)) dotted.erase(0, kOwnNamespace.size());
    return dotted;
}

}  // namespace pitlune

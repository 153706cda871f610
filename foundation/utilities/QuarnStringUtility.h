#pragma once
// Text templates with named placeholders ("{name}") and conditional sections: a marker
// "{key?}" opens a section kept only when the table has that key, and the next marker closes it.

#include <map>
#include <string>
#include <string_view>

namespace pitlune::QuarnStringUtility {

using Replacements = std::map<std::string, std::string, std::less<>>;

// Every "{key}" of a key in the table becomes its value; other braces stay as they are.
std::string NamedStringReplacement(std::string_view sFormat, const Replacements& replacements);
// NamedStringReplacement, then the conditional sections resolved and their markers removed.
std::string NamedStringPredicatedReplacement(std::string_view sFormat, const Replacements& replacements);

}  // namespace pitlune::QuarnStringUtility

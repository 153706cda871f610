/*
 * Sends text lookups to one installed localiser, or formats the key itself while none is set.
 */
#include "features/crates/CrateTexts.h"

#include "base/Format.h"

namespace pitlune {

namespace {

// Created on first use, so it is ready even for a caller running during static initialisation.
CrateTexts::Localiser& Installed() {
    static CrateTexts::Localiser localiser;
    return localiser;
}

}  // namespace

void CrateTexts::SetLocaliser(Localiser localiser) { Installed() = std::move(localiser); }

std::string CrateTexts::Localise(std::string_view key, const std::vector<std::string>& args) {
    if (Installed()) return Installed()(key, args);
    // Without arguments the key skips formatting, so braces in it stay.
    if (args.empty()) return std::string(key);
    std::vector<base::format_detail::Arg> list;
    list.reserve(args.size());
    for (const auto& arg : args) list.push_back(base::format_detail::MakeArg(arg));
    return base::format_detail::FormatComposite(key, list);
}

}  // namespace pitlune

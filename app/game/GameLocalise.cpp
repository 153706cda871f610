// The game's texts: the server-delivered texts of the dynamic localisation (row 8) first, the
// localisation sheets (LocalisedString's system) otherwise.

#include "app/game/Game.h"

#include "base/Format.h"
#include "foundation/localisation/LocalisedString.h"

#include <span>

namespace pitlune {

namespace {

std::string FormatWith(const std::string& text, const std::vector<std::string>& args) {
    if (args.empty()) return text;
    std::vector<base::format_detail::Arg> list;
    list.reserve(args.size());
    for (const std::string& arg : args) list.push_back(base::format_detail::MakeArg(arg));
    return base::format_detail::FormatComposite(text, std::span<const base::format_detail::Arg>(list));
}

}  // namespace

std::string Game::Localise(std::string_view key, const std::vector<std::string>& args) {
    if (key.empty()) return {};
    return FormatWith(LocalisedString::localise(key), args);
}

std::string Game::Localise(LocalisationKeys key, const std::vector<std::string>& args) {
    return Localise(ToString(key), args);
}

std::string Game::Localise(const LocalisationHandle& handle) {
    return Localise(handle.IsPredefined() ? std::string(ToString(handle.PredefinedKey())) : handle.DynamicKey());
}

bool Game::LocaliseKeyExists(std::string_view key) { return LocalisedString::doesLocaliseKeyExist(key); }

}  // namespace pitlune

#pragma once
// Where the crate feature's texts come from: the composition root installs the game's
// localisation (Game::Localise); until then a key stands for its own text, arguments
// composite-formatted into it.

#include "foundation/localisation/LocalisationHandle.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

class CrateTexts {
public:
    using Localiser = std::function<std::string(std::string_view key, const std::vector<std::string>& args)>;

    static void SetLocaliser(Localiser localiser);
    static std::string Localise(std::string_view key, const std::vector<std::string>& args = {});
    static std::string Localise(const LocalisationHandle& handle) { return Localise(handle.ToLookupKey()); }
};

}  // namespace pitlune

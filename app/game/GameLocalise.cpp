// The game's texts: the server-delivered texts of the dynamic localisation (row 8) first, in
// the UI's current language; the localisation sheets (LocalisedString's system) otherwise.

#include "app/game/Game.h"

#include "base/Format.h"
#include "foundation/localisation/DynamicLocalisationManager.h"
#include "foundation/localisation/LocalisedString.h"

#include <span>

namespace pitlune {

namespace {

std::string FormatWith(const std::string& text, const std::vector<std::string>& args) {
    // Without arguments the text is not parsed at all, so braces in it come out as written.
    if (args.empty()) return text;
    std::vector<base::format_detail::Arg> list;
    list.reserve(args.size());
    for (const std::string& arg : args) list.push_back(base::format_detail::MakeArg(arg));
    return base::format_detail::FormatComposite(text, std::span<const base::format_detail::Arg>(list));
}

// Asked anew on each lookup, so a change of language takes effect with the next text; without the
// setup's function it is English.
LanguageCode CurrentLanguage() {
    const GameSetup& setup = Game::Setup();
    return setup.currentLanguage ? setup.currentLanguage() : LanguageCode::EN;
}

}  // namespace

std::string Game::Localise(std::string_view key, const std::vector<std::string>& args) {
    if (key.empty()) return {};
    std::string text;
    const pitlune::DynamicLocalisationManager* dynamic = DynamicLocalisationManager();
    // The dynamic texts count only when TryLocalise succeeds; a missing manager or a failed lookup
    // leaves the choice to the sheets. Arguments are filled in afterwards, whichever source gave
    // the text.
    if (dynamic == nullptr || !dynamic->TryLocalise(CurrentLanguage(), std::string(key), text)) {
        text = LocalisedString::localise(key);
    }
    return FormatWith(text, args);
}

std::string Game::Localise(LocalisationKeys key, const std::vector<std::string>& args) {
    std::string text;
    const pitlune::DynamicLocalisationManager* dynamic = DynamicLocalisationManager();
    if (dynamic == nullptr || !dynamic->TryLocalise(CurrentLanguage(), key, text)) {
        // The sheets are looked up by string, so the enum goes through ToString first.
        text = LocalisedString::localise(ToString(key));
    }
    return FormatWith(text, args);
}

// Takes no arguments and does no formatting: placeholders in the text stay in the result.
std::string Game::Localise(const LocalisationHandle& handle) {
    std::string text;
    const pitlune::DynamicLocalisationManager* dynamic = DynamicLocalisationManager();
    if (dynamic != nullptr && dynamic->TryLocalise(CurrentLanguage(), handle, text)) return text;
    return LocalisedString::localise(handle.IsPredefined() ? std::string(ToString(handle.PredefinedKey())) : handle.DynamicKey());
}

// Asks the sources in the same order as Localise, and a hit in either is enough.
bool Game::LocaliseKeyExists(std::string_view key) {
    const pitlune::DynamicLocalisationManager* dynamic = DynamicLocalisationManager();
    if (dynamic != nullptr && dynamic->LocalisationExists(CurrentLanguage(), std::string(key))) return true;
    return LocalisedString::doesLocaliseKeyExist(key);
}

}  // namespace pitlune

/*
 * Keeps process-wide tables of the builders that make screens, popups and overlays, and compares
 * the names registered with those opened. Registering a key again replaces its earlier builder.
 * Decorators are held apart from the screen builders, so Screens() gives the builders plain and a
 * caller gets the additions only by passing a builder through Decorated.
 */
#include "app/compose/ScreenTemplates.h"

#include "ui/core/QuarnScreenManager.h"

#include <algorithm>
#include <set>

namespace pitlune {

namespace {

struct Registry {
    std::map<ScreenNames, ScreenTemplates::Builder> screens;
    // Keyed by screen, then by decorator name: the same name replaces its decorator, while
    // different names add up.
    std::map<ScreenNames, std::map<std::string, ScreenTemplates::Builder>> decorators;
    std::map<PopupNames, ScreenTemplates::Builder> popups;
    std::map<OverlayNames, ScreenTemplates::Overlay> overlays;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// The names of `from` that are not in `without`, sorted and once each.
std::vector<std::string> Difference(const std::vector<std::string>& from, const std::vector<std::string>& without) {
    const std::set<std::string> left(without.begin(), without.end());
    // The set sorts and drops repeats: from {B, A, B} without {A} gives {B}.
    std::set<std::string> out;
    for (const std::string& name : from) {
        if (!left.contains(name)) out.insert(name);
    }
    return {out.begin(), out.end()};
}

}  // namespace

void ScreenTemplates::UseScreen(ScreenNames screen, Builder builder) { TheRegistry().screens[screen] = std::move(builder); }

void ScreenTemplates::DecorateScreen(ScreenNames screen, const std::string& name, Builder decorator) {
    TheRegistry().decorators[screen][name] = std::move(decorator);
}

void ScreenTemplates::UsePopup(PopupNames popup, Builder builder) { TheRegistry().popups[popup] = std::move(builder); }

void ScreenTemplates::UseOverlay(OverlayNames overlay, Builder builder, bool prewarm) {
    TheRegistry().overlays[overlay] = Overlay{std::move(builder), prewarm};
}

const std::map<ScreenNames, ScreenTemplates::Builder>& ScreenTemplates::Screens() { return TheRegistry().screens; }
const std::map<PopupNames, ScreenTemplates::Builder>& ScreenTemplates::Popups() { return TheRegistry().popups; }
const std::map<OverlayNames, ScreenTemplates::Overlay>& ScreenTemplates::Overlays() { return TheRegistry().overlays; }

ScreenTemplates::Builder ScreenTemplates::Decorated(ScreenNames screen, Builder builder) {
    const auto found = TheRegistry().decorators.find(screen);
    if (found == TheRegistry().decorators.end() || found->second.empty()) return builder;
    // The decorators are copied here, so one registered later doesn't reach a builder already
    // returned. The base builder runs first, so decorators find its objects in place; they follow
    // in name order, not in the order of registration.
    return [builder = std::move(builder), decorators = found->second](kiln::GameObject& root) {
        builder(root);
        for (const auto& [name, decorate] : decorators) decorate(root);
    };
}

std::vector<std::string> ScreenTemplates::OpenedWithoutTemplate() {
    std::vector<std::string> out;
    for (const auto& [name, attempts] : QuarnScreenManager::OpenedWithoutTemplate()) {
        out.push_back(name + ": " + std::to_string(attempts) + (attempts == 1 ? " attempt" : " attempts"));
    }
    return out;
}

std::vector<std::string> ScreenTemplates::NotOpened(const std::vector<std::string>& registered,
                                                    const std::vector<std::string>& opened) {
    // The argument order sets the meaning: here, what was registered but is absent from the opened
    // names.
    return Difference(registered, opened);
}

std::vector<std::string> ScreenTemplates::WithoutTemplate(const std::vector<std::string>& opened,
                                                          const std::vector<std::string>& registered) {
    // The reverse of NotOpened: names opened that are absent from the registered ones.
    return Difference(opened, registered);
}

}  // namespace pitlune

/*
 * Collects the manager's screen, popup and overlay ids as kind-prefixed names, then prints three
 * lists: what this run opened without a template, and the two comparisons between those names and
 * the names in the open calls.
 */
#include "boot/WiringReport.h"

#include "app/compose/ScreenTemplates.h"
#include "ui/core/QuarnScreenManager.h"

#include <algorithm>

namespace pitlune {

std::vector<std::string> RegisteredTemplateNames(QuarnScreenManager* manager) {
    std::vector<std::string> names;
    // Without a manager the result is empty, and the open-call comparisons below then run against
    // no templates.
    if (manager == nullptr) return names;
    for (const std::string& id : manager->ScreenIds()) names.push_back("screen " + id);
    for (const std::string& id : manager->PopupIds()) names.push_back("popup " + id);
    for (const std::string& id : manager->OverlayIds()) names.push_back("overlay " + id);
    // Sorting comes first because unique drops only neighbouring duplicates. An id listed twice
    // counts once, while "screen X" and "popup X" stay two names.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void PrintTemplateWiring(std::ostream& out, QuarnScreenManager* manager) {
    const std::vector<std::string> registered = RegisteredTemplateNames(manager);
    auto list = [&out](const char* heading, const std::vector<std::string>& names) {
        out << heading << ": " << names.size() << "\n";
        for (const std::string& name : names) out << "  " << name << "\n";
    };
    list("opened without a template (this run)", ScreenTemplates::OpenedWithoutTemplate());
    list("opened in code without a template (open calls)", ScreenTemplates::WithoutTemplate(NamesInOpenCalls(), registered));
    list("templates no code opens (open calls)", ScreenTemplates::NotOpened(registered, NamesInOpenCalls()));
}

}  // namespace pitlune

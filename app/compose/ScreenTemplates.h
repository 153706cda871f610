#pragma once
// The program's templates of screens, popups and overlays, registered by the features' modules
// (each composes its screens over the game) and read by the boot's scene, which builds them under
// "UI/<name>" and fills the screen manager's tables from them. One registry per process; a later
// registration under a name replaces the earlier one.

#include "engine/Resources.h"
#include "ui/core/UIEnums.h"

#include <map>
#include <string>
#include <vector>

namespace pitlune {

class ScreenTemplates {
public:
    using Builder = kiln::Resources::TemplateBuilder;

    // A program's own template of a screen, built in place of the plain one (or beside them, for a
    // screen with no plain one) by every later registration of the templates (the screens of the
    // features, such as the home screen).
    static void UseScreen(ScreenNames screen, Builder builder);
    // An addition to a screen's template, run on the built template (the program's own or the
    // plain one): a feature's widget on a screen another feature lays out, such as the season
    // score button on the home screen's CC store entry. Decorators run in the order of their
    // names; a second one under a name replaces the first.
    static void DecorateScreen(ScreenNames screen, const std::string& name, Builder decorator);
    // A program's own template of a popup (the whole root: canvas group, animator, animated UI,
    // "Canvas" and the popup component), in place of the plain one or beside them.
    static void UsePopup(PopupNames popup, Builder builder);
    // A program's own template of an overlay (the whole root with its QuarnScreenBase component).
    // Overlays have no plain template: the manager knows only the ones a program gives. A
    // prewarmed one is loaded with the front end and parked closed, for code that takes its
    // instance without opening it by name first.
    static void UseOverlay(OverlayNames overlay, Builder builder, bool prewarm = false);

    struct Overlay {
        Builder builder;
        bool prewarm = false;
    };
    // What was registered, in the order of the names' numbers.
    static const std::map<ScreenNames, Builder>& Screens();
    static const std::map<PopupNames, Builder>& Popups();
    static const std::map<OverlayNames, Overlay>& Overlays();
    // The builder with the screen's decorators after it (the builder itself without any).
    static Builder Decorated(ScreenNames screen, Builder builder);

    // The names opened in this process run that had no template, as "screen StoreScreen: 3
    // attempts" (the screen manager counts them), in the order of their text.
    static std::vector<std::string> OpenedWithoutTemplate();
    // Of the names in `registered` ("screen HomeScreen", "popup YesNoPopup", ...), those not in
    // `opened`: templates no code opens. Both lists as the wiring report prints them, sorted.
    static std::vector<std::string> NotOpened(const std::vector<std::string>& registered,
                                              const std::vector<std::string>& opened);
    // Of the names in `opened`, those not in `registered`: names code opens that have no template.
    static std::vector<std::string> WithoutTemplate(const std::vector<std::string>& opened,
                                                    const std::vector<std::string>& registered);
};

}  // namespace pitlune

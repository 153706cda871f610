#include "features/progression/module/PitPassMaintenancePopup.h"

#include "app/compose/ScreenTemplates.h"
#include "ui/widgets/UIInfoPopup.h"

namespace pitlune::client {

void UsePitPassMaintenancePopup() {
    ScreenTemplates::UsePopup(PopupNames::PitPassMaintenancePopup, [](kiln::GameObject& root) {
        BuildInfoPopup(root, PopupNames::PitPassMaintenancePopup, "PITPASS_MAINTENANCE_TITLE", "PITPASS_MAINTENANCE_BODY",
                       kiln::Color{0.16f, 0.14f, 0.22f, 1.0f});
    });
}

}  // namespace pitlune::client

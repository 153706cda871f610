#pragma once
// The popup the home screen's pit pass button opens while the pit pass is under maintenance.

namespace pitlune::client {

// Registers the popup's template (PopupNames::PitPassMaintenancePopup): a title and a body from
// the localisation and a button that closes it.
void UsePitPassMaintenancePopup();

}  // namespace pitlune::client

#pragma once
// Installs what the UI widgets ask of the composition root (ui/widgets/WidgetServices.h): the
// server clock, the backend facade, the network state, the screen manager and the address
// opener, each read from the live `Game` when called (the defaults while none exists). The
// members whose managers are not in this build (first-run state, palette, seasons, content
// loading, badge looks, series and track, the showroom) stay empty, with the defaults each
// caller states. `Game` calls it when it wakes.

namespace pitlune {

void InstallGameWidgetServices();

}  // namespace pitlune

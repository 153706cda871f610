#pragma once
// The template part of --dump-wiring: the names opened without a template in this run (the screen
// manager counts them), and, against the tree's open calls (scripts/open-call-names, generated at
// build time), the names the code opens that have no template and the templates no open call names.

#include <ostream>
#include <string>
#include <vector>

namespace pitlune {

class QuarnScreenManager;

// The names of the tree's open calls ("screen HomeScreen", ...), sorted (generated source).
const std::vector<std::string>& NamesInOpenCalls();

// The names the manager has a template for ("screen HomeScreen", "popup YesNoPopup", "overlay
// TopBar"), sorted; none without a manager.
std::vector<std::string> RegisteredTemplateNames(QuarnScreenManager* manager);

// Each list under its heading line ("<heading>: <count>"), one name a line, indented.
void PrintTemplateWiring(std::ostream& out, QuarnScreenManager* manager);

}  // namespace pitlune

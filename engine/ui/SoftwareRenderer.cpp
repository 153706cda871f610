#include "engine/ui/SoftwareRenderer.h"

namespace kiln {

void SoftwareRenderer::DrawUnit(const UISystem::DrawUnit& unit) { (void)unit; }

}  // namespace kiln

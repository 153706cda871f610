/*
 * Moves the boot's step count on and reports the fraction.
 */
#include "boot/BootProgress.h"

#include <algorithm>

namespace pitlune {

void ProgressAsset::NextStep() {
    m_currentStep = std::min(m_currentStep + 1, m_steps);
    OnValueChanged.Invoke(Progress());
}

}  // namespace pitlune

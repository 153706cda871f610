#pragma once
// The boot progress: how many of a full boot's steps are done. The boot resets it once and
// advances it nine times; the boot screen's progress bar listens while it is enabled.

#include "ui/widgets/ProgressSource.h"

#include <cstdint>

namespace pitlune {

class ProgressAsset : public IProgressSource {
public:
    explicit ProgressAsset(int32_t steps = 9) : m_steps(steps) {}

    // The current step becomes the smaller of step + 1 and the step count, then the listener
    // gets step / count; once at the last step every call reports 1 again.
    void NextStep();
    // Back to step 0; tells nobody.
    void Reset() { m_currentStep = 0; }

    int32_t CurrentStep() const { return m_currentStep; }
    int32_t Steps() const { return m_steps; }
    float Progress() const override { return m_steps > 0 ? static_cast<float>(m_currentStep) / static_cast<float>(m_steps) : 0.0f; }

    // OnValueChanged (from IProgressSource) carries each new fraction.

private:
    int32_t m_steps;
    int32_t m_currentStep = 0;
};

}  // namespace pitlune

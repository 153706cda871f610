#pragma once
// The milestone screen's payload: the pass it shows. The home button, the exhibition welcome and
// the livery preview open the screen with it.

#include "features/progression/pit_pass/PitPass.h"
#include "ui/core/ScreenPayloads.h"

#include <memory>

namespace QZ::PitPass {

class PitPassMilestoneScreenData : public pitlune::QuarnScreenData {
public:
    explicit PitPassMilestoneScreenData(std::shared_ptr<PitPass> pass) : m_pass(std::move(pass)) {}
    const std::shared_ptr<PitPass>& Pass() const { return m_pass; }

private:
    std::shared_ptr<PitPass> m_pass;
};

}  // namespace QZ::PitPass

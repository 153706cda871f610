#pragma once
// A rewarded video of our own for the objectives tests: each show plays the next scripted
// outcome at once and records the placement it was asked for.

#include "features/progression/objectives/ObjectivesElement.h"

#include <deque>
#include <string>
#include <vector>

namespace Objectives::testing {

class ScriptedRewardedVideo final : public IRewardedVideo {
public:
    enum class Outcome { RewardThenClose, CloseOnly, Error };
    struct Step {
        Outcome outcome = Outcome::RewardThenClose;
        int32_t code = 0;
        std::string error;
    };

    void ShowRewardedVideo(const std::string& placement) override {
        shown.push_back(placement);
        if (script.empty()) return;
        const Step step = script.front();
        script.pop_front();
        switch (step.outcome) {
            case Outcome::RewardThenClose:
                IncentivePerformed.Invoke(placement, 1);
                AdClosed.Invoke();
                break;
            case Outcome::CloseOnly: AdClosed.Invoke(); break;
            case Outcome::Error: ErrorOccured.Invoke(step.code, step.error); break;
        }
    }

    std::deque<Step> script;
    std::vector<std::string> shown;
};

}  // namespace Objectives::testing

#pragma once
// Records the analytics calls of the platform's social services, one line each.

#include "platform/social/support/IPlatformSocialAnalytics.h"

#include <vector>

namespace pitlune::support::testing {

class RecordingAnalyticsSink final : public IPlatformSocialAnalytics {
public:
    std::vector<std::string> events;
    void ShowRatingPopup(const std::string& trigger) override { events.push_back("ShowRatingPopup " + trigger); }
    void CloseRatingPopup(const std::string& trigger, const std::string& action) override {
        events.push_back("CloseRatingPopup " + trigger + " " + action);
    }
};

}  // namespace pitlune::support::testing

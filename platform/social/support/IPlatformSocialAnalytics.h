#pragma once
// Interface header: what the platform's social services report to the game's analytics
// collector. The analytics room implements it; testing/RecordingAnalyticsSink.h records for tests.

#include <string>

namespace pitlune::support {

class IPlatformSocialAnalytics {
public:
    virtual ~IPlatformSocialAnalytics() = default;
    virtual void ShowRatingPopup(const std::string& trigger) = 0;
    virtual void CloseRatingPopup(const std::string& trigger, const std::string& closeAction) = 0;
};

}  // namespace pitlune::support

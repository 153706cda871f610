#pragma once
// "Devad" applies a content creator's support code through the creator-code manager and marks
// the applied code expired on the client; its text area "CodeTextInput" takes the keyboard focus
// on every pass, so typing always goes into it. "Rewarded Ads" holds a place in the panel's list.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "features/store/creator/DevadCreatorCodes.h"

#include <functional>
#include <string>

namespace pitlune {

struct DebugCreatorCodeServices {
    std::function<store::IDevadCreatorCodeManager*()> manager;
    std::function<bool()> registrationEnabled;  // the kill switch's feature flag
};

class DebugDevadCreatorCode : public DebugSectionBehaviour {
public:
    static constexpr const char* k_logSection = "DebugDevadCreatorCode";

    DebugDevadCreatorCode(DebugGui& gui, DebugCreatorCodeServices services);

    std::string k_enteredCode;

protected:
    void draw() override;

private:
    DebugCreatorCodeServices m_services;
};

class DebugRewardedAds : public DebugSectionBehaviour {
public:
    explicit DebugRewardedAds(DebugGui& gui);
};

}  // namespace pitlune

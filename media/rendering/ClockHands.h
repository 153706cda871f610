#pragma once
// The clock model's hand angles (degrees, clockwise) from the device's local time; the second
// hand then creeps a fixed step per frame and shows whole degrees.

#include <cmath>

namespace pitlune {

struct ClockHands {
    static constexpr float k_secondStepPerFrame = 0.02f;

    float secondAngle = 0.0f;
    float minuteAngle = 0.0f;
    float hourAngle = 0.0f;

    static ClockHands At(int hour, int minute, int second) {
        ClockHands hands;
        hands.secondAngle = static_cast<float>(second) * 6.0f;
        hands.minuteAngle = static_cast<float>(minute) * 6.0f + static_cast<float>(second) * 0.1f;
        hands.hourAngle = static_cast<float>(hour % 12) * 30.0f + static_cast<float>(minute) * 0.5f;
        return hands;
    }
    void Frame() { secondAngle += k_secondStepPerFrame; }
    // The z rotation each second hand gets (hands turn by the negative angle).
    float SecondHandRotation() const { return -std::floor(secondAngle); }
};

}  // namespace pitlune

#pragma once
// The clock model's hand angles (degrees, clockwise) from the device's local time; the second
// hand then creeps a fixed step per frame and shows whole degrees. ClockHandsController is the
// clock model's scene component: it turns the hands' transforms (each optional) about their z
// axes by the negative angles when it starts, then moves only the second hands every frame.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Transform.h"

#include <cmath>
#include <ctime>
#include <functional>
#include <utility>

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

class ClockHandsController final : public kiln::Component {
public:
    // Designers' data: the hands of the clock's two faces.
    kiln::Transform* m_secondHand_front = nullptr;
    kiln::Transform* m_secondHand_rear = nullptr;
    kiln::Transform* m_minuteHand_front = nullptr;
    kiln::Transform* m_minuteHand_rear = nullptr;
    kiln::Transform* m_hourHand_front = nullptr;
    kiln::Transform* m_hourHand_rear = nullptr;
    // The device's local date and time (empty: the system's).
    std::function<std::tm()> localTime;

    void Start() override {
        std::tm now{};
        if (localTime) {
            now = localTime();
        } else {
            const std::time_t t = std::time(nullptr);
            localtime_r(&t, &now);
        }
        m_hands = ClockHands::At(now.tm_hour, now.tm_min, now.tm_sec);
        for (auto [hand, angle] : {std::pair{m_secondHand_front, m_hands.secondAngle}, std::pair{m_minuteHand_front, m_hands.minuteAngle},
                                   std::pair{m_hourHand_front, m_hands.hourAngle}, std::pair{m_secondHand_rear, m_hands.secondAngle},
                                   std::pair{m_minuteHand_rear, m_hands.minuteAngle}, std::pair{m_hourHand_rear, m_hands.hourAngle}})
            Turn(hand, -angle);
    }
    void Update() override {
        m_hands.Frame();
        Turn(m_secondHand_front, m_hands.SecondHandRotation());
        Turn(m_secondHand_rear, m_hands.SecondHandRotation());
    }
    const ClockHands& Hands() const { return m_hands; }

private:
    static void Turn(kiln::Transform* hand, float degrees) {
        if (hand) hand->SetLocalRotation(kiln::Quaternion::Euler(0.0f, 0.0f, degrees));
    }
    ClockHands m_hands;
};

}  // namespace pitlune

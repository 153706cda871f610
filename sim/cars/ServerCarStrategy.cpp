// The driving-style setter every caller goes through, and the AI's race decisions.

#include "base/Format.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using pitlune::EDrivingStyle;

namespace {

// Below this battery level a car cannot attack.
constexpr float k_minBatteryForAttack = 0.05f;

}  // namespace

void ServerCar::SetDrivingStyle(EDrivingStyle style) {
    if (style == m_currentDrivingStyle) return;
    if (style == EDrivingStyle::Attack) {
        if (PowerUnitBattery < k_minBatteryForAttack) {
            LogInfo(base::Format("{0} trying to set driving style to Attack when Power Unit Battery is drained out!", *this));
            return;
        }
        if (IsSafetyCarActive()) {
            LogInfo(base::Format("{0} trying to set driving style to Attack when safety car is out!", *this));
            return;
        }
        if (IsBrokenDown()) {
            LogInfo(base::Format("{0} trying to set driving style to Attack when broken down!", *this));
            return;
        }
    }
    m_currentDrivingStyle = style;
    UpdateAccelerationScale();
}

}  // namespace QZSimulation

/*
 * Prints a fixed tour of the simulation maths on standard output: seeded draws, tie rounding,
 * angle wrapping, easing, a heading, a cross product and an Euler round trip. The seed affects
 * only its own heading line and the draws; the other lines work on constants, so they can be
 * compared between runs with different seeds.
 */
#include "apps/pitlune-sim/Demo.h"

#include <cstdio>
#include <string>

#include "sim/math/HEase.h"
#include "sim/math/HMathf.h"
#include "sim/math/HQuaternion.h"
#include "sim/math/HRandom.h"
#include "sim/math/HVector2.h"
#include "sim/math/HVector3.h"

using namespace KilnEngineNetStandard;

namespace pitlune {

// A few lines that show the simulation maths at work; every value printed is the same on
// every host for the same seed.
int RunMathDemo(int32_t seed) {
    std::printf("Pitlune simulation maths, seed %d\n\n", seed);

    HRandom random(seed);
    std::printf("Seeded draws:        ");
    for (int i = 0; i < 5; ++i) {
        // Each draw advances the generator, so the five numbers depend on the order of the calls
        // as well as on the seed.
        const int32_t draw = random.Next(0, 100);
        std::printf("%d ", draw);
    }
    std::printf("\n");

    // The inputs all lie halfway between two integers: with ties to even they give 0, 2, 2 and -2.
    std::printf("Round ties to even:  Round(0.5)=%g Round(1.5)=%g Round(2.5)=%g Round(-2.5)=%g\n",
                static_cast<double>(HMathf::Round(0.5f)), static_cast<double>(HMathf::Round(1.5f)),
                static_cast<double>(HMathf::Round(2.5f)), static_cast<double>(HMathf::Round(-2.5f)));
    // The pair straddles the wrap at 360: the short way from 350 to 10 is +20 degrees, not -340.
    std::printf("Angles:              DeltaAngle(350, 10)=%g LerpAngle(350, 10, 0.5)=%g\n",
                static_cast<double>(HMathf::DeltaAngle(350.0f, 10.0f)),
                static_cast<double>(HMathf::LerpAngle(350.0f, 10.0f, 0.5f)));
    std::printf("Easing at t=0.25:    InCubic=%.6f OutCubic=%.6f OutExpo=%.6f\n",
                static_cast<double>(HEaseExtensions::Get(HEase::InCubic, 0.25f)),
                static_cast<double>(HEaseExtensions::Get(HEase::OutCubic, 0.25f)),
                static_cast<double>(HEaseExtensions::Get(HEase::OutExpo, 0.25f)));

    // A car heading: forward is (sin yaw, cos yaw) on the track plane.
    const float yaw = 30.0f * HMathf::Deg2Rad;
    // Sine goes first because yaw is measured from the y axis: 30 degrees gives about (0.5,
    // 0.866025).
    const HVector2 forward(HMathf::Sin(yaw), HMathf::Cos(yaw));
    // The heading has unit length, so the speed printed below comes back as about 83.3.
    const HVector2 velocity = forward * 83.3f;
    std::printf("Heading 30 deg:      forward=(%.6f, %.6f) speed=%.3f m/s\n", static_cast<double>(forward.x),
                static_cast<double>(forward.y), static_cast<double>(velocity.Length()));

    const HVector3 a(1.0f, 2.0f, 3.0f);
    const HVector3 b(-2.0f, 0.5f, 4.0f);
    // By components: (2*4 - 3*0.5, 3*-2 - 1*4, 1*0.5 - 2*-2) = (6.5, -10, 4.5).
    const HVector3 cross = HVector3::Cross(a, b);
    std::printf("Cross product:       %s x %s = %s\n", a.ToString().c_str(), b.ToString().c_str(),
                cross.ToString().c_str());

    const HQuaternion q = HQuaternion::Euler(HVector3(10.0f, 270.0f, 0.0f));
    std::printf("Euler round trip:    (10, 270, 0) -> %s\n", q.eulerAngles().ToString().c_str());
    return 0;
}

}  // namespace pitlune

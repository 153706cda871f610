#pragma once
// Social sign-in in the program: the platform's social facade (`QuarnSocial::SocialPlatform`)
// over the sign-in SDK layers the program gives, else over the device stand-ins
// (platform/social/signin/DeviceStandInSdks.h), which answer as a signed-out device.
//
// The boot's first platform service (`BootServices::createSocial`) makes and starts it: the
// social network's and the games services' providers go into the process's social facade
// (backend/rest/QuarnSocial.h), where the login manager, the account linker and the screens
// (the settings' account popup, the first run's sign-in) sign in and hear the outcome; the
// do-not-sell decision reaches the social network as limited data use. The boot's games-services
// sign-in goes through it (`BootServices::socialLogIn`), the game's "signed in with the social
// network" and its profile-picture fetch are its answers (the pictures downloaded over HTTPS on a
// transport of their own that receives on its own thread), and its downloads and share waits step
// once a frame with the platform rows' frame. Its posts open the platform's share sheet (the
// native-utilities layer), and the application's pause and resume reach its share wait.

#include "platform/social/signin/SocialPlatform.h"

#include <memory>
#include <string>

namespace pitlune {

struct SignInPictureSource {
    std::string graphOrigin;
    std::string caFile;
};

struct SignInRowSettings {
    // The device's SDK layers; none: the stand-in of a device without that SDK.
    std::shared_ptr<QuarnSocial::ISocialNetworkSdk> network;
    std::shared_ptr<QuarnSocial::IGamesServicesSdk> games;
    // The facade's designer values (providers active, permissions, post link).
    QuarnSocial::SocialPlatformSettings platform;
    // Where other players' pictures come from: the social network's graph service
    // ("https://host[:port]") and the CA file its certificate chains to (empty: the system's).
    // Without an origin every picture fetch answers none.
    SignInPictureSource pictures;
};

// Before the composition; kept for every start of the process (the facade made at the last
// start is dropped).
void SetSignInRowSettings(SignInRowSettings settings);

// Fills the boot's social services and the game's sign-in hooks; call it with the other rows,
// before the game wakes. The program's picture source serves unless the settings name their own.
void RegisterSignInRow(const SignInPictureSource& programPictures = {});

// Once a frame: the facade's picture downloads and share waits.
void StepSignIn();

// The facade the boot made; none before the boot's platform step.
QuarnSocial::SocialPlatform* ComposedSocialPlatform();

// "sign-in: ..." for --dump-wiring: the providers active, which SDK layers, who is signed in and
// the sign-ins the stand-ins were asked for.
std::string DescribeSignIn();

}  // namespace pitlune

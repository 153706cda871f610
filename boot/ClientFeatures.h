#pragma once
// The features the client composes, as one table of their modules (app/compose/FeatureModule.h),
// and the code that runs each module's entries at their stages of RunComposedClient. The program
// and its tests take their feature wiring from here, so both run the same composition.
//
//     ClientParties parties{...};
//     ComposeClientFeatures(parties, compose::ModuleParties{&social, &data, store, firstRunFile});

#include "boot/ClientComposition.h"
#include "app/compose/FeatureModule.h"

#include <span>

namespace pitlune {

// The features' modules in the order their entries run.
std::span<const compose::FeatureModule> ClientFeatureModules();

// Runs every module's install now, and gives the parties the modules' other entries: their rows
// (registerRows), their sync (connectSync), their content receivers (wrapContentReceivers) and
// their lines for --dump-wiring (describeFeatures). `modules` is copied.
void ComposeClientFeatures(ClientParties& parties, const compose::ModuleParties& modules);

}  // namespace pitlune

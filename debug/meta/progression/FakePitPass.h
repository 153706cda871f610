#pragma once
// The built-in pit pass of the welcome popup (data/client/debug/fake-pit-pass.json, made by
// data/tools/make_fake_pit_pass.py): 33 milestones, a pass of two hours in June 2022.

#include "features/progression/pit_pass/PitPass.h"

#include <memory>
#include <string>
#include <string_view>

namespace pitlune {

// The file's text, compiled into the library.
std::string_view FakePitPassText();
// A new pass on every call, read with the wire reader.
std::shared_ptr<QZ::PitPass::PitPass> MakeFakePitPass(std::shared_ptr<const QZ::PitPass::PitPassEnvironment> env);
// The name of a reward type ("SoftCurrency", "Crate", ...); the number for one outside the table.
std::string RewardTypeName(RewardData::Type type);

}  // namespace pitlune

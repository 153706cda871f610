#pragma once
// Checks of the balancing commands' arguments, made while the command line is read, before
// anything runs: each failure is one short line naming the option and the value given.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

namespace pitlune {

// A whole number from min to max; the message says what the bounds mean.
CLI::Validator WholeNumberIn(int64_t min, int64_t max, const std::string& meaning);
// A number of seconds, 0 or more.
CLI::Validator NonNegativeSeconds();
// Races run at once: 0 (one per core) up to the processors of this machine.
CLI::Validator JobCount();
int32_t MaxJobs();
// A name the exports put into a file or folder name: not empty, no path separator, no "..",
// no control character, so the files stay under --out.
CLI::Validator FileNamePart();

// Refuses an output folder that the export could not be written under: one that is a file,
// or whose nearest existing folder is not writable. Creates nothing.
void CheckOutputFolder(const std::string& folder);

}  // namespace pitlune

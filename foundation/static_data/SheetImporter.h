#pragma once
// Turns worksheets saved as CSV into the client's row assets, the simulation's design-data
// files and one translation table per language. Every sheet is read and checked before
// anything is written, so a bad cell leaves the outputs as they were; each output is written
// to a temporary file and renamed over the old one, and the same sheets give the same bytes.
//
// Outputs below the output folder:
//   Assets/<worksheet>.json                 the row asset of each worksheet (cards, drivers,
//                                           boosts, tracks, texts, series, track rotations,
//                                           AI stats configurations)
//   JSON/CarComponentList/<part>.json       component cards per car part
//   JSON/Drivers/<worksheet>.json           driver cards
//   JSON/Boosts/Boosts.json                 the boosts
//   Localisation/<language>.json            a translation table per language

#include <functional>
#include <string>
#include <vector>

namespace pitlune::SheetImporter {

// The worksheets the importer knows, by file name without ".csv".
const std::vector<std::string>& KnownWorksheets();

struct Result {
    std::vector<std::string> written;   // paths relative to the output folder
    std::vector<std::string> skipped;   // CSV files that name no known worksheet
};

// Throws base::FormatException naming the file, line and column of the first bad cell, and
// std::runtime_error when a folder or file cannot be read or written.
Result Import(const std::string& sheetsFolder, const std::string& outFolder,
              const std::function<void(const std::string&)>& progress = {});

}  // namespace pitlune::SheetImporter

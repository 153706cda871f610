// sheet-import: turns design worksheets saved as CSV into row assets, design-data files and
// translation tables.
//
//     sheet-import data/sheets build/sheets
//
// Exit codes: 0 done, 1 a sheet or file could not be read or written (nothing is changed
// when a sheet does not read), 2 bad arguments.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <string>

#include "foundation/static_data/SheetImporter.h"

int main(int argc, char** argv) {
    CLI::App app{"Imports design worksheets saved as CSV (RFC 4180, UTF-8): CarComponentList, Drivers, Boosts, "
                 "Tracks and Localisation. Writes Assets/<worksheet>.json, the design-data files under JSON/ and one "
                 "translation table per language under Localisation/. A bad cell is reported with its file, line "
                 "and column, and then nothing is written.",
                 "sheet-import"};
    std::string sheets;
    std::string out;
    bool quiet = false;
    app.add_option("sheets", sheets, "folder holding the worksheets as <worksheet>.csv")->required()->check(CLI::ExistingDirectory);
    app.add_option("out", out, "folder to write the outputs into (made when missing)")->required();
    app.add_flag("-q,--quiet", quiet, "print nothing but errors");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    try {
        const auto result = pitlune::SheetImporter::Import(sheets, out, [&](const std::string& step) {
            if (!quiet) std::printf("%s\n", step.c_str());
        });
        for (const std::string& skipped : result.skipped) {
            std::fprintf(stderr, "sheet-import: skipped %s: no worksheet of that name is known\n", skipped.c_str());
        }
        if (!quiet) std::printf("wrote %zu files to %s\n", result.written.size(), out.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sheet-import: %s\n", e.what());
        return 1;
    }
}

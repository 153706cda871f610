// content-build: packs an asset folder into the content the client downloads (bundles, the
// catalogue and its hash) and the record of the bundles that ship inside the app.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "engine/content/ContentBuilder.h"

// Binds the command line to a BuildOptions, runs BuildContent on the asset folder and prints one
// line per bundle and a summary from the returned catalogue. CLI11_PARSE returns from main by
// itself for --help or bad arguments, so the build starts only with complete options. An exception
// from the build becomes one line on stderr and exit code 1.
int main(int argc, char** argv) {
    CLI::App app{"Packs an asset folder into content bundles, a catalogue and CachedAssetBundleData.json.\n"
                 "Each folder directly under ASSETS becomes one bundle; its files are addressed <folder>/<path>."};
    std::string assets;
    std::string output;
    // The values BuildOptions starts with are the defaults: capture_default_str shows them in
    // --help, and an option that is not given leaves its field untouched.
    kiln::content::BuildOptions options;
    bool quiet = false;
    app.add_option("assets", assets, "the asset folder")->required()->check(CLI::ExistingDirectory);
    app.add_option("output", output, "the folder to write the content to")->required();
    app.add_option("--name", options.catalogueName, "the catalogue name (catalog_<name>.json)")->capture_default_str();
    app.add_option("--remote-load-path", options.remoteLoadPath, "the bundles' load path, placeholders allowed")
        ->capture_default_str();
    app.add_option("--local-load-path", options.localLoadPath, "the shipped bundles' folder as a load path")
        ->capture_default_str();
    app.add_option("--ship", options.shippedBundles, "a bundle file name that ships inside the app (repeatable)");
    app.add_flag("--quiet", quiet, "print nothing on success");
    CLI11_PARSE(app, argc, argv);
    try {
        const kiln::content::BuildResult result = kiln::content::BuildContent(assets, output, options);
        if (!quiet) {
            for (const auto& bundle : result.catalogue.bundles) {
                // The size is widened to match %llu whatever its own type, and the checksum is
                // padded to eight hex digits, so 0x1a2b prints as 00001a2b.
                std::printf("%s  %llu bytes  crc32 %08x\n", bundle.key.c_str(),
                            static_cast<unsigned long long>(bundle.size), bundle.crc32);
            }
            std::printf("%zu assets in %zu bundles, catalogue hash %s\n", result.catalogue.assets.size(),
                        result.catalogue.bundles.size(), result.catalogue.hash.c_str());
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content-build: %s\n", e.what());
        return 1;
    }
}

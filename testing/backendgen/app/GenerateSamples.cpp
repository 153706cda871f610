// Writes the sample backend replies into a folder (testing/data/backend in the repository): the
// heavy samples and the coherent world (under world/), and, given the fuzz folder too, refreshes
// the fuzz seeds made from the heavy samples:
//     backend-samples testing/data/backend fuzz
#include "testing/backendgen/SampleReplies.h"
#include "testing/backendgen/SampleWorld.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Returns false after naming the path on stderr. It creates no folders, so the parent must exist.
// Binary mode keeps '\n' a single byte on every platform, which the tests' byte comparison of the
// seeds relies on.
bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the check below also catches a write that fails only then, as
    // on a full disk, besides a failed open.
    out.close();
    if (!out) {
        std::cerr << "backend-samples: cannot write " << path << '\n';
        return false;
    }
    std::cout << path << ": " << text.size() << " bytes\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc < 2 || argc > 3 || first == "--help" || first == "-h") {
        // Help as the sole argument goes to stdout with exit code 0; any other misuse goes to
        // stderr with 2.
        const bool asked = argc == 2;
        (asked ? std::cout : std::cerr) << "usage: backend-samples <samples folder> [<fuzz folder>]\n"
                     "Writes the seeded sample sync and content replies and the coherent world\n"
                     "(world/) into the samples folder and,\n"
                     "given the fuzz folder, rewrites the fuzz seeds copied from them (every\n"
                     "<room>/corpus/<target>/sample_<sample file> there, and the content cache seed).\n";
        return asked ? 0 : 2;
    }
    using namespace pitlune::samples;
    const auto content = MakeContent();
    // Both texts stay without the final newline the sample files get, because the seeds are made
    // from them as they are.
    const std::string syncText = SampleJson(*MakeHeavySync());
    const std::string contentText = SampleJson(*content);
    const std::string folder = first;
    bool ok = WriteFile(folder + "/" + kSyncFile, syncText + '\n') &&
              WriteFile(folder + "/" + kContentFile, contentText + '\n');
    const auto worldSync = MakeWorldSync();
    std::error_code made;
    // The error_code overload does not throw; a folder that could not be made shows up as a failed
    // WriteFile.
    std::filesystem::create_directories(folder + "/world", made);
    ok = ok && WriteFile(folder + "/" + kWorldSyncFile, SampleJson(*worldSync) + '\n') &&
         WriteFile(folder + "/" + kWorldContentFile, SampleJson(*MakeWorldContent()) + '\n');
    for (const auto& [path, text] : WorldReplies(*worldSync)) {
        // The reply path must be relative, since a leading slash would make operator/ drop the
        // folder. "a/b" lands in world/replies/a/b.json, hence the parent folders.
        const std::filesystem::path file = std::filesystem::path(folder) / "world/replies" / (path + ".json");
        std::filesystem::create_directories(file.parent_path(), made);
        ok = ok && WriteFile(file.string(), text + '\n');
    }
    if (ok && argc == 3) {
        try {
            for (const auto& seed : SampleSeeds(argv[2], syncText, contentText, ContentCacheText(content))) {
                // WriteFile stands left of && so that the remaining seeds are still written after
                // one fails.
                ok = WriteFile(seed.path.string(), seed.text) && ok;
            }
        } catch (const std::filesystem::filesystem_error& error) {
            std::cerr << "backend-samples: " << error.what() << '\n';
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

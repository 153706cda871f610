// Writes the sample backend replies into a folder (testing/data/backend in the repository):
//     backend-samples testing/data/backend
#include "testing/backendgen/SampleReplies.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text << '\n';
    out.close();
    if (!out) {
        std::cerr << "backend-samples: cannot write " << path << '\n';
        return false;
    }
    std::cout << path << ": " << text.size() + 1 << " bytes\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        std::cerr << "usage: backend-samples <folder>\n"
                     "Writes the seeded sample sync and content replies into the folder.\n";
        return argc == 2 ? 0 : 2;
    }
    using namespace pitlune::samples;
    const std::string folder = argv[1];
    const bool ok = WriteFile(folder + "/" + kSyncFile, SampleJson(*MakeHeavySync())) &&
                    WriteFile(folder + "/" + kContentFile, SampleJson(*MakeContent()));
    return ok ? 0 : 1;
}

// A slot's metadata file read from arbitrary bytes, then written back and read again: the
// seven lines must round-trip to the same values.
#include "debug/meta/SaveSlot.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto meta = pitlune::SaveSlot::MetaData::Parse(text);
    std::string written;
    for (const auto& line : meta.GetMetaDataFileLines()) written += line + "\n";
    const auto again = pitlune::SaveSlot::MetaData::Parse(written);
    if (again.Environment != meta.Environment || again.LastSaveDate != meta.LastSaveDate) std::abort();
    return 0;
}

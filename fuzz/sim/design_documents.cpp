// Any text as any design document: the data provider's reader (with its checks of what the
// race can use) either gives a record or refuses the document with the reader's error; a
// layout it gives also survives having its spans set up, as the data provider does before a
// race. The first byte picks the kind of document; the rest is its text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Exceptions.h"
#include "sim/race/DataService.h"

namespace {

template <typename T>
void ReadAs(std::string_view text) {
    try {
        (void)pitlune::data_service_detail::DocumentReader<T>::Read(text, "fuzz.json");
    } catch (const base::Exception&) {
    }
}

void ReadLayout(std::string_view text) {
    std::shared_ptr<QZSimulation::TrackLayout> layout;
    try {
        layout = pitlune::data_service_detail::DocumentReader<std::shared_ptr<QZSimulation::TrackLayout>>::Read(
            text, "fuzz.json");
    } catch (const base::Exception&) {
        return;
    }
    try {
        layout->SetupSpans();
    } catch (const base::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 9) {
        case 0: ReadAs<std::shared_ptr<pitlune::GameRules>>(text); break;
        case 1: ReadAs<std::shared_ptr<pitlune::ServerTrackData>>(text); break;
        case 2: ReadLayout(text); break;
        case 3: ReadAs<std::vector<pitlune::SeriesExportData>>(text); break;
        case 4: ReadAs<std::vector<pitlune::CarComponentExportData>>(text); break;
        case 5: ReadAs<std::vector<pitlune::DriverExportData>>(text); break;
        case 6: ReadAs<std::vector<pitlune::CarStats>>(text); break;
        case 7: ReadAs<pitlune::ServerBoostDataCollection>(text); break;
        default: ReadAs<std::map<std::string, pitlune::TeamLoadoutData>>(text); break;
    }
    return 0;
}

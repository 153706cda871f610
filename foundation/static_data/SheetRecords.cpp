/*
 * Trims the wrapping characters off each track rotation id in place, before the row takes the list
 * over.
 */
#include "foundation/static_data/SheetRecords.h"

namespace pitlune {

void SheetsSeriesData::SetTrackRotationGroups(std::vector<std::string> ids) {
    const auto wrapping = [](char c) { return c == '/' || c == '\\' || c == '[' || c == ']' || c == '"'; };
    for (std::string& id : ids) {
        std::size_t begin = 0;
        std::size_t end = id.size();
        while (begin < end && wrapping(id[begin])) ++begin;
        while (end > begin && wrapping(id[end - 1])) --end;
        // An id made only of wrapping characters becomes empty but keeps its place.
        id = id.substr(begin, end - begin);
    }
    trackRotationIds = std::move(ids);
}

}  // namespace pitlune

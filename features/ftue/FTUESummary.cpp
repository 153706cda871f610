/*
 * Loads the summary pages from JSON, rejects unusable sets and answers questions about a page by
 * its zero-based index. Reading stops at the first problem and returns nothing but the reason, so
 * a caller never gets a partly checked set.
 */
#include "features/ftue/FTUESummary.h"

#include "base/Format.h"
#include "base/JsonReader.h"

#include <exception>

namespace pitlune {

bool FTUESummaryData::CanSendAnalytics(const std::string& currentFTUEStepId, int pageIndex) const {
    // The range checks must stay ahead of the lookup, which is unchecked.
    return currentFTUEStepId == _sendAnalyticsForThisFTUEStep && pageIndex >= 0 && pageIndex < NumSummarySteps() &&
           !_summarySteps[static_cast<size_t>(pageIndex)].AnalyticsEvent.empty();
}

std::string FTUESummaryData::GetFormattedPageText(int pageIndex) const {
    // Index 0 of three pages reads "1/3" with the default format.
    return base::Format(_pageTextFormat, pageIndex + 1, NumSummarySteps());
}

FTUESummaryData::SummaryStep FTUESummaryData::GetSummaryStep(int pageIndex) const {
    if (pageIndex < 0 || pageIndex >= NumSummarySteps()) return {};
    return _summarySteps[static_cast<size_t>(pageIndex)];
}

bool FTUESummaryPaging::Continue() {
    // With three pages, two calls move to index 2 and the third returns true without moving. With
    // one page or none, the first call returns true.
    if (m_page >= m_pages - 1) return true;
    ++m_page;
    return false;
}

std::optional<FTUESummaryData> ReadFTUESummaryData(const std::string& text, std::string& error) {
    FTUESummaryData data;
    try {
        data = base::ReadJson<FTUESummaryData>(text, "summary_pages");
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    // The list has no default pages, so a text that leaves the key out fails here too.
    if (data._summarySteps.empty()) {
        error = "the summary has no page";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < data._summarySteps.size(); ++i) {
        const FTUESummaryData::SummaryStep& page = data._summarySteps[i];
        const std::string where = "page " + std::to_string(i + 1) + ": ";
        if (page.TitleLocalisationKey.empty()) {
            error = where + "no title";
            return std::nullopt;
        }
        // Sizes matter only for a page with a clip; others may leave them at 0.
        if (page.HasVideoClip() && (page.SummaryVideoWidth <= 0 || page.SummaryVideoHeight <= 0)) {
            error = where + "the clip " + page.SummaryVideoClip + " has no picture size";
            return std::nullopt;
        }
    }
    return data;
}

}  // namespace pitlune

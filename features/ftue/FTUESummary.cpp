#include "features/ftue/FTUESummary.h"

#include "base/Format.h"

namespace pitlune {

bool FTUESummaryData::CanSendAnalytics(const std::string& currentFTUEStepId, int pageIndex) const {
    return currentFTUEStepId == _sendAnalyticsForThisFTUEStep && pageIndex >= 0 && pageIndex < NumSummarySteps() &&
           !_summarySteps[static_cast<size_t>(pageIndex)].AnalyticsEvent.empty();
}

std::string FTUESummaryData::GetFormattedPageText(int pageIndex) const {
    return base::Format(_pageTextFormat, pageIndex + 1, NumSummarySteps());
}

FTUESummaryData::SummaryStep FTUESummaryData::GetSummaryStep(int pageIndex) const {
    if (pageIndex < 0 || pageIndex >= NumSummarySteps()) return {};
    return _summarySteps[static_cast<size_t>(pageIndex)];
}

bool FTUESummaryPaging::Continue() {
    if (m_page >= m_pages - 1) return true;
    ++m_page;
    return false;
}

}  // namespace pitlune

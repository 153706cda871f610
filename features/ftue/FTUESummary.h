#pragma once
// The first-run summary popup's pages and their paging: what each page shows, its page text,
// and when a page view goes to analytics (only during the configured FTUE step).

#include "base/Record.h"

#include <optional>
#include <string>
#include <vector>

namespace pitlune {

struct FTUESummaryData {
    struct SummaryStep {
        std::string TitleLocalisationKey;  // empty hides that text
        std::string TopDescriptionLocalisationKey;
        std::string BottomDescriptionLocalisationKey;
        std::string SummaryVideoClip;  // empty: no clip
        // The clip's picture size in pixels (its shape decides the video area's side).
        int SummaryVideoWidth = 0;
        int SummaryVideoHeight = 0;
        int AnalyticsIndex = 0;
        std::string AnalyticsEvent;
        bool HasVideoClip() const { return !SummaryVideoClip.empty(); }
        BASE_RECORD(SummaryStep, TitleLocalisationKey, TopDescriptionLocalisationKey, BottomDescriptionLocalisationKey,
                    SummaryVideoClip, SummaryVideoWidth, SummaryVideoHeight, AnalyticsIndex, AnalyticsEvent)
    };

    std::string _pageTextFormat = "{0}/{1}";
    std::string _sendAnalyticsForThisFTUEStep = "Show Summary Panel";
    std::vector<SummaryStep> _summarySteps;

    int NumSummarySteps() const { return static_cast<int>(_summarySteps.size()); }
    bool CanSendAnalytics(const std::string& currentFTUEStepId, int pageIndex) const;
    std::string GetFormattedPageText(int pageIndex) const;
    // An empty page for an index outside the pages.
    SummaryStep GetSummaryStep(int pageIndex) const;
    BASE_RECORD(FTUESummaryData, _pageTextFormat, _sendAnalyticsForThisFTUEStep, _summarySteps)
};

// The designers' summary pages (the game ships data/client/ftue/summary_pages.json), each key
// optional with the defaults above. Empty with the reason in `error` when the text does not read,
// there is no page, a page has no title, or a page's clip has no picture size (its video area's
// side comes from it).
std::optional<FTUESummaryData> ReadFTUESummaryData(const std::string& text, std::string& error);

// The popup's paging: Continue on the last page closes, Back on the first does nothing.
class FTUESummaryPaging {
public:
    explicit FTUESummaryPaging(int pages) : m_pages(pages) {}
    int Page() const { return m_page; }
    // True when the popup closes.
    bool Continue();
    void Back() { if (m_page > 0) --m_page; }

private:
    int m_pages;
    int m_page = 0;
};

}  // namespace pitlune

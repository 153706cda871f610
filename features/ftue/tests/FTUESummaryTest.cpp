// The summary popup's pages: page texts, analytics only during its step, empty pages for bad
// indices, and the paging at both ends.

#include "features/ftue/FTUESummary.h"

#include <gtest/gtest.h>

namespace pitlune::test {
namespace {

TEST(FTUESummary, PagesAndAnalytics) {
    FTUESummaryData data;
    data._summarySteps.resize(3);
    data._summarySteps[0].AnalyticsEvent = "Summary1";
    data._summarySteps[2].TitleLocalisationKey = "FTUE_SUMMARY_3";
    EXPECT_EQ(data.GetFormattedPageText(0), "1/3");
    EXPECT_EQ(data.GetFormattedPageText(2), "3/3");
    EXPECT_TRUE(data.CanSendAnalytics("Show Summary Panel", 0));
    EXPECT_FALSE(data.CanSendAnalytics("show summary panel", 0));
    EXPECT_FALSE(data.CanSendAnalytics("Show Summary Panel", 1));  // no event on that page
    EXPECT_FALSE(data.CanSendAnalytics("Show Summary Panel", 3));
    EXPECT_EQ(data.GetSummaryStep(2).TitleLocalisationKey, "FTUE_SUMMARY_3");
    EXPECT_TRUE(data.GetSummaryStep(-1).TitleLocalisationKey.empty());
    EXPECT_FALSE(data.GetSummaryStep(5).HasVideoClip());
}

TEST(FTUESummary, Paging) {
    FTUESummaryPaging paging(3);
    paging.Back();
    EXPECT_EQ(paging.Page(), 0);
    EXPECT_FALSE(paging.Continue());
    EXPECT_FALSE(paging.Continue());
    EXPECT_EQ(paging.Page(), 2);
    EXPECT_TRUE(paging.Continue());  // page 3 of 3 closes
    paging.Back();
    EXPECT_EQ(paging.Page(), 1);
}

}  // namespace
}  // namespace pitlune::test

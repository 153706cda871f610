// The terms text's links: two underlined parts, one, and none.

#include "features/ftue/TermsLinkText.h"

#include <gtest/gtest.h>

namespace pitlune::test {
namespace {

TEST(TermsLinkText, LinksByUnderlinedParts) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Accept the <u>Terms</u> and the <u>Privacy Policy</u>.",
         "Accept the <u><link=\"TOS\">Terms</link></u> and the <u><link=\"PACP\">Privacy Policy</link></u>."},
        {"Accept the <u>Terms</u>.", "Accept the <u><link=\"TOS\">Terms</link></u>."},
        {"Accept the Terms.", "Accept the Terms."},
        {"", ""},
    };
    for (const Case& k : cases) EXPECT_EQ(BuildTermsLinkText(k.in), k.out) << k.in;
}

}  // namespace
}  // namespace pitlune::test

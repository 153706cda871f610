#include <gtest/gtest.h>

#include <vector>

#include "foundation/CodeUnitClasses.h"

namespace pitlune {
namespace {

TEST(CodeUnitClasses, LowerCaseAndClassesOfSingleUnits) {
    struct Case {
        char16_t unit;
        char16_t lower;
        bool punctuation;
        bool whiteSpace;
    };
    const std::vector<Case> cases = {
        {u'A', u'a', false, false},
        {u'z', u'z', false, false},
        {u'\u00C9', u'\u00E9', false, false},   // É
        {u'\u0130', u'i', false, false},        // dotted capital I keeps one unit
        {u'\u03A3', u'\u03C3', false, false},   // Σ
        {u'\u00DF', u'\u00DF', false, false},   // ß has no single-unit capital form to undo
        {u'\u0410', u'\u0430', false, false},   // Cyrillic А
        {u'\uFF21', u'\uFF41', false, false},   // fullwidth A
        {u'\xD83D', u'\xD83D', false, false},   // a surrogate maps to itself
        {u'_', u'_', true, false},
        {u'-', u'-', true, false},
        {u'\'', u'\'', true, false},
        {u'(', u'(', true, false},
        {u'\u00AB', u'\u00AB', true, false},    // «
        {u'\u2019', u'\u2019', true, false},    // ’
        {u'\u3001', u'\u3001', true, false},    // ideographic comma
        {u'$', u'$', false, false},             // a symbol, not punctuation
        {u'+', u'+', false, false},
        {u'`', u'`', false, false},
        {u' ', u' ', false, true},
        {u'\t', u'\t', false, true},
        {u'\r', u'\r', false, true},
        {u'\u0085', u'\u0085', false, true},
        {u'\u00A0', u'\u00A0', false, true},
        {u'\u2007', u'\u2007', false, true},
        {u'\u2028', u'\u2028', false, true},
        {u'\u3000', u'\u3000', false, true},
        {u'\u200B', u'\u200B', false, false},   // zero-width space is a format unit
        {u'\0', u'\0', false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.unit));
        EXPECT_EQ(CodeUnitClasses::ToLower(c.unit), c.lower);
        EXPECT_EQ(CodeUnitClasses::IsPunctuation(c.unit), c.punctuation);
        EXPECT_EQ(CodeUnitClasses::IsWhiteSpace(c.unit), c.whiteSpace);
    }
}

}  // namespace
}  // namespace pitlune

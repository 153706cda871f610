/*
 * Judges one UTF-16 unit at a time: InputCategories decides on the category, and the search filter
 * refuses two further characters itself.
 */
#include "foundation/utilities/QZInputValidation.h"

#include "foundation/utilities/InputCategories.h"

namespace pitlune::QZInputValidation {

bool HasValidUnicodeCategory(char16_t c) { return !InputCategories::IsRefused(c); }

char16_t GetValidServerSearchableChar(char16_t addedChar) {
    if (addedChar == u'*' || addedChar == u'?' || !HasValidUnicodeCategory(addedChar)) {
        return u'\0';
    }
    return addedChar;
}

}  // namespace pitlune::QZInputValidation

#pragma once
// The character filter behind player-entered names, club descriptions and search text.

namespace pitlune::QZInputValidation {

// False for non-spacing marks, line and paragraph separators, controls, surrogate halves,
// modifier and other symbols, and format characters other than the zero-width non-joiner and
// joiner (a bidirectional override would make a name read as something it is not).
bool HasValidUnicodeCategory(char16_t c);
// The character itself, or the null character (refuse the keystroke) for "*", "?" and
// characters of a refused category.
char16_t GetValidServerSearchableChar(char16_t addedChar);

}  // namespace pitlune::QZInputValidation

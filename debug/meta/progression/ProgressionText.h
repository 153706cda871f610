#pragma once
// The text fields of the progression sections: numbers typed by a tester, read the way the
// panel's fields always were (surrounding blanks allowed, anything else gives 0).

#include <cstdint>
#include <string>

namespace pitlune::debugtext {

int32_t ParseInt32OrZero(const std::string& text);
int64_t ParseInt64OrZero(const std::string& text);
// "True" or "False".
const char* TrueFalse(bool value);

}  // namespace pitlune::debugtext

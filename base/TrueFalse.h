#pragma once
// A bool as .NET writes it ("True", "False"): the log lines and records that quote it.

namespace base {

inline const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace base

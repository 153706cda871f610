#include "base/CMath.h"

#include <cmath>

// This file is compiled with -fno-builtin (see CMakeLists.txt), and its functions are not
// inline, so every call reaches the C library at run time.
namespace base::cmath {

double Sin(double x) { return ::sin(x); }
double Cos(double x) { return ::cos(x); }
double Tan(double x) { return ::tan(x); }
double Asin(double x) { return ::asin(x); }
double Acos(double x) { return ::acos(x); }
double Atan(double x) { return ::atan(x); }
double Atan2(double y, double x) { return ::atan2(y, x); }
double Exp(double x) { return ::exp(x); }
double Log(double x) { return ::log(x); }
double Log10(double x) { return ::log10(x); }
double Pow(double x, double y) { return ::pow(x, y); }
double Floor(double x) { return ::floor(x); }
double Ceil(double x) { return ::ceil(x); }
double Modf(double x, double* whole) { return ::modf(x, whole); }

}  // namespace base::cmath

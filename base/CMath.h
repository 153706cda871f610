#pragma once
// The double-precision C maths library, called through functions the compiler cannot fold.
// GCC evaluates calls with constant arguments (sin(0.5), pow(2, 10)) at build time with its
// own correctly rounded arithmetic, which may differ from the run-time library in the last
// bit; the simulation must see the library's result wherever it runs.

namespace base::cmath {

double Sin(double x);
double Cos(double x);
double Tan(double x);
double Asin(double x);
double Acos(double x);
double Atan(double x);
double Atan2(double y, double x);
double Exp(double x);
double Log(double x);
double Log10(double x);
double Pow(double x, double y);
double Floor(double x);
double Ceil(double x);
double Modf(double x, double* whole);

}  // namespace base::cmath

#pragma once
// Where a test binary finds the checkout's data and its own tests/data folder. Each test
// binary links one generated source that defines these (cmake/Pitlune.cmake); the compile
// definitions PITLUNE_SOURCE_DIR and PITLUNE_TEST_DATA call them, so the test sources compile
// the same in every checkout and the compiler cache serves one checkout's objects to another.
namespace pitlune::testpaths {
const char* SourceDir();
const char* TestData();
}  // namespace pitlune::testpaths

// platform-test-app: the platform services' test app on the headless engine, driven by a
// script of presses, toggles, choices, typing and waits; prints every engine log line.
//
//     platform-test-app --script ads.txt [--platform run.json] [--data DIR]
//
// Exit status: 0 at the script's end, 1 on a step naming an unknown control, 2 on bad arguments.

#include "debug/race/platform_test_app/TestAppRun.h"

int main(int argc, char** argv) { return QuarnPlatform::RunTestAppMain(argc, argv); }

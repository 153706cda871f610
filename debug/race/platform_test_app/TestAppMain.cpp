/*
 * Turns the command line into one scripted run: the script and the optional platform JSON are read
 * whole and parsed, and the resulting steps go to a TestAppRun whose output lines are printed to
 * stdout. Input files are checked before the run is built, so a bad one ends the program without
 * starting the engine. Exit code 2 means bad arguments or input; 0 and 1 come from the run itself.
 */
#include "debug/race/platform_test_app/TestAppRun.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#ifndef PITLUNE_TEST_APP_DATA_DIR
#define PITLUNE_TEST_APP_DATA_DIR "data"
#endif

namespace QuarnPlatform {

namespace {
// Gives nullopt when the file cannot be opened; an empty file gives an empty string instead.
std::optional<std::string> ReadWhole(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int BadArguments(const std::string& message) {
    std::fprintf(stderr, "platform-test-app: %s\n", message.c_str());
    return 2;
}
}  // namespace

int RunTestAppMain(int argc, char** argv) {
    CLI::App app{"platform-test-app: the platform services' test app, driven by a script"};
    std::string scriptFile, platformFile;
    std::string dataFolder = PITLUNE_TEST_APP_DATA_DIR;
    double fps = 30.0;
    app.add_option("--script", scriptFile,
                   "Script to run: lines 'press PATH', 'toggle PATH on|off', 'choose PATH OPTION', 'type PATH TEXT', "
                   "'wait SECONDS'")
        ->required();
    app.add_option("--platform", platformFile, "JSON file of what the scripted platform providers answer");
    app.add_option("--data", dataFolder, "Data folder holding platform/ (the analytics providers' settings)")->capture_default_str();
    app.add_option("--fps", fps, "Frames a second of the virtual clock")->check(CLI::Range(1.0, 240.0))->capture_default_str();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        // Prints the message; CLI11's own exit code is dropped in favour of 2.
        app.exit(error);
        return 2;
    }
    const auto scriptText = ReadWhole(scriptFile);
    if (!scriptText) return BadArguments("cannot read the script " + scriptFile);
    const ScriptReadResult script = ReadTestScript(*scriptText);
    if (script.error) return BadArguments(scriptFile + ": " + *script.error);
    RunOptions options;
    options.dataFolder = dataFolder;
    options.framesPerSecond = fps;
    if (!platformFile.empty()) {
        const auto platformText = ReadWhole(platformFile);
        if (!platformText) return BadArguments("cannot read the platform file " + platformFile);
        try {
            // The handler below covers both malformed JSON and whatever FromJson throws.
            options.platform = PlatformScript::FromJson(nlohmann::json::parse(*platformText));
        } catch (const std::exception& error) {
            return BadArguments(platformFile + ": " + error.what());
        }
    }
    TestAppRun run(std::move(options), [](const std::string& line) {
        std::cout << line << '\n';
        std::cout.flush();
    });
    return run.Run(script.steps);
}

}  // namespace QuarnPlatform

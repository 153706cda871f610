// pitlune-client: boots the headless client to its first screen (see ClientRun.h).

#include "apps/pitlune-client/ClientRun.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    pitlune::client::ClientOptions options;
    CLI::App app{"Boots the headless game client to its first screen, printing each boot step, the consent answers, "
                 "each request and the screen stack.\nExit status: 0 at the first screen, 1 when the boot stopped "
                 "(an error popup or a step past its limit), 2 for bad arguments."};
    std::string terms = "accept";
    std::string tracking = "deny";
    std::vector<std::string> scripts;
    app.add_option("--backend", options.backend,
                   "\"fixture\" (the fixture backend in-process on 127.0.0.1) or the URL of a running backend, ending in /")
        ->capture_default_str();
    app.add_option("--data", options.dataFolder, "Persistent folder kept between runs (default: a new temporary one)");
    app.add_option("--step-timeout", options.stepTimeoutSeconds, "Limit of each boot step, in seconds")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--language", options.language, "The client's language code")->capture_default_str();
    app.add_option("--terms", terms, "The player's answer to the terms: accept or ignore")
        ->capture_default_str()
        ->check(CLI::IsMember({"accept", "ignore"}));
    app.add_option("--tracking", tracking, "The player's answer to the tracking dialog: allow or deny")
        ->capture_default_str()
        ->check(CLI::IsMember({"allow", "deny"}));
    app.add_option("--script", scripts,
                   "A fixture reply for a path before its defaults: PATH=STATUS, PATH=STATUS:FILE (that body), PATH=hold "
                   "(never answered) or PATH=default (the usual reply, in its turn); repeatable, used in order");
    std::string mock;
    app.add_option("--mock", mock,
                   "A folder of recorded replies the REST mock answers first: DIR/replies.json lists "
                   "[{\"endpoint\": PATH, \"response\": FILE, \"type\": REPLY}]; other requests go to the backend");
    app.add_flag("--quiet", options.quiet, "Print only the outcome line");
    try {
        app.parse(argc, argv);
        for (const std::string& script : scripts) {
            const auto eq = script.find('=');
            if (eq == std::string::npos || eq == 0) throw CLI::ValidationError("--script", "expected PATH=STATUS or PATH=hold: " + script);
            const std::string reply = script.substr(eq + 1);
            const std::string status = reply.substr(0, reply.find(':'));
            if (reply != "hold" && reply != "default" && (status.empty() || status.find_first_not_of("0123456789") != std::string::npos)) {
                throw CLI::ValidationError("--script", "the reply must be a status, STATUS:FILE, hold or default: " + script);
            }
            if (status.size() < reply.size() && !std::filesystem::is_regular_file(reply.substr(status.size() + 1))) {
                throw CLI::ValidationError("--script", "no such body file: " + reply.substr(status.size() + 1));
            }
            options.scripts.emplace_back(script.substr(0, eq), reply);
        }
        if (!options.scripts.empty() && options.backend != "fixture") {
            throw CLI::ValidationError("--script", "scripted replies need --backend fixture");
        }
        if (options.backend != "fixture" && options.backend.rfind("http", 0) != 0) {
            throw CLI::ValidationError("--backend", "expected fixture or an http(s) URL: " + options.backend);
        }
        if (options.backend != "fixture" && options.backend.back() != '/') options.backend += '/';
        if (!mock.empty()) {
            const std::string error = pitlune::client::CheckMockFolder(mock);
            if (!error.empty()) throw CLI::ValidationError("--mock", error);
            options.mockFolder = mock;
        }
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    options.acceptTerms = terms == "accept";
    options.allowTracking = tracking == "allow";
    return pitlune::client::RunClient(options, std::cout).exitCode;
}

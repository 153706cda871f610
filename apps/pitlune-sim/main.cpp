#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    CLI::App app{"pitlune-sim: runs Pitlune's race simulation headless"};
    app.require_subcommand(1);
    auto* demo = app.add_subcommand("demo", "Print a short demonstration of the simulation maths");
    demo->callback([] { std::puts("pitlune-sim demo"); });
    CLI11_PARSE(app, argc, argv);
    return 0;
}

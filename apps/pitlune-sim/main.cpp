#include <CLI/CLI.hpp>

#include "apps/pitlune-sim/Demo.h"

int main(int argc, char** argv) {
    CLI::App app{"pitlune-sim: runs Pitlune's race simulation headless"};
    app.require_subcommand(1);

    int32_t seed = 1234;
    auto* demo = app.add_subcommand("demo", "Print a short demonstration of the simulation maths");
    demo->add_option("--seed", seed, "Seed of the random draws")->capture_default_str();

    CLI11_PARSE(app, argc, argv);
    if (*demo) return pitlune::RunMathDemo(seed);
    return 0;
}

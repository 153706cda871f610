// The command line as its users meet it: the built program run in a folder of its own, its
// exit code, standard output and standard error read back.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    // The CSV files end their lines the way the designers' tools expect, with "\r\n".
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class ToolCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = fs::path(::testing::TempDir()) / (std::string("pitlune-sim-") + test->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Runs the program in the test's folder; the arguments are shell words.
    Outcome Run(const std::string& arguments) const {
        const std::string command = "cd '" + m_folder.string() + "' && '" + PITLUNE_SIM + "' " + arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        Outcome outcome;
        outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = Read(m_folder / "out.txt");
        outcome.err = Read(m_folder / "err.txt");
        return outcome;
    }

    static std::string Data() { return std::string(" --data '") + PITLUNE_SOURCE_DIR + "/data/design'"; }

    fs::path m_folder;
};

TEST_F(ToolCommandsTest, LapTimesPrintsTheTableWritesItAndNamesTheFile) {
    const Outcome run = Run("lap-times --track S01_LuneOval --out results" + Data());
    ASSERT_EQ(run.code, 0) << run.err;
    const fs::path file = m_folder / "results" / "qualifyingLapTimes.csv";
    const std::vector<std::string> csv = Lines(Read(file));
    ASSERT_EQ(csv.size(), 2u);
    EXPECT_EQ(csv[0],
              "TrackName,BestSoftTime,WorstSoftTime,BestHardTime,WorstHardTime,BestWetTime,WorstWetTime,"
              "BestMediumTime,WorstMediumTime,HotLapMultiplier,WetOnSoft,WetOnHard,WetOnWet,WetOnMedium");
    EXPECT_EQ(csv[1].rfind("S01_LuneOval,", 0), 0u) << csv[1];

    // The summary table on standard output, the file named at its end.
    const std::vector<std::string> out = Lines(run.out);
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out[0].rfind("TrackName ", 0), 0u);
    EXPECT_EQ(out[1].rfind("S01_LuneOval ", 0), 0u);
    EXPECT_EQ(out[out.size() - 2], "Written:");
    EXPECT_EQ(out.back(), "  results/qualifyingLapTimes.csv");
    // Progress goes to standard error, and only progress: the measuring race's chatter stays out.
    EXPECT_NE(run.err.find("tracks [########################] 1/1"), std::string::npos) << run.err;
    for (const std::string& line : Lines(run.err)) EXPECT_EQ(line.find("Player"), std::string::npos) << line;
}

TEST_F(ToolCommandsTest, BadInputIsOneLineOnStandardErrorAndExitCodeOne) {
    struct Case {
        std::string arguments;
        std::string error;
    };
    const std::vector<Case> cases{
        {"lap-times --track NoSuchTrack --out results" + Data(),
         "Error: [JsonDataProvider] No track data with the id 'NoSuchTrack' in " + std::string(PITLUNE_SOURCE_DIR) +
             "/data/design/ServerTrackData/"},
        {"lap-times --out results --bogus" + Data(), "pitlune-sim: The following argument was not expected: --bogus (see --help)"},
        {"balance --loadout NoSuchLoadout --track S01_LuneOval --out results" + Data(),
         "Error: Couldn't find test loadout data 'NoSuchLoadout'!!!"},
    };
    for (const Case& c : cases) {
        const Outcome run = Run(c.arguments);
        EXPECT_EQ(run.code, 1) << c.arguments;
        EXPECT_EQ(run.err, c.error + "\n") << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_FALSE(fs::exists(m_folder / "results")) << c.arguments;
    }
}

TEST_F(ToolCommandsTest, LapTimesHelpNamesItsOptions) {
    const Outcome run = Run("lap-times --help");
    EXPECT_EQ(run.code, 0);
    for (const char* option : {"--data", "--out", "--track", "qualifyingLapTimes.csv"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

}  // namespace

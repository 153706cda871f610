// The command line as its users meet it: the built program run in a folder of its own, its
// exit code, standard output and standard error read back.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The code stays -1 when the shell did not end normally, a value that no test expects and that
// therefore fails the comparison.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Binary mode keeps every byte, so tests can look for carriage returns and terminal codes. A file
// that cannot be opened reads as an empty string; a missing export then shows up as a wrong number
// of lines.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A line end closes a line and does not start another: "a\nb\n" gives two lines, not three. The
// last element is thus the last line written, which the tests rely on when they look at back().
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

// The most races at once the tools allow here: the processors this process may run on.
int Processors() {
    // The affinity mask can hold fewer processors than the machine has, for instance in a
    // restricted container. The expected --jobs messages are built from this count, so it has to
    // match the limit the program works out for itself. If the call fails, the count is 1.
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// Gives each test an empty folder named after it, so tests with different names can run side by
// side without seeing each other's files. Run starts the program there, which makes relative paths
// such as "results" land inside it.
class ToolCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = fs::path(::testing::TempDir()) / (std::string("pitlune-sim-") + test->name());
        // A run that was cut short may have left its folder behind, and an old "results" would
        // break the tests that expect none.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    // Links are removed as links, without following them, so the design data that
    // DataWithABrokenTrack links to is left alone.
    void TearDown() override { fs::remove_all(m_folder); }

    // Runs the program in the test's folder; the arguments are shell words.
    Outcome Run(const std::string& arguments) const {
        // The folder and program are quoted, but the arguments go to the shell as they are, so a
        // value with spaces needs its own quotes, as Data() has. The redirections come after the
        // cd and so put both files into the test's folder.
        const std::string command = "cd '" + m_folder.string() + "' && '" + PITLUNE_SIM + "' " + arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        Outcome outcome;
        // std::system returns a wait status, not an exit code, so it has to be unpacked first. A
        // program ended by a signal can appear here as 128 plus the signal number, passed on by
        // the shell.
        outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = Read(m_folder / "out.txt");
        outcome.err = Read(m_folder / "err.txt");
        return outcome;
    }

    // Starts with a space so that it can be appended straight to other arguments. The path comes
    // from the source folder, because the program runs in a temporary one.
    static std::string Data() { return std::string(" --data '") + PITLUNE_SOURCE_DIR + "/data/design'"; }

    fs::path m_folder;
};

TEST_F(ToolCommandsTest, LapTimesPrintsTheTableWritesItAndNamesTheFile) {
    const Outcome run = Run("lap-times --track S01_LuneOval --out results" + Data());
    ASSERT_EQ(run.code, 0) << run.err;
    const fs::path file = m_folder / "results" / "qualifyingLapTimes.csv";
    const std::vector<std::string> csv = Lines(Read(file));
    // The heading and one row, since a single track was asked for. This asserts rather than
    // expects because the lines below index into the vector.
    ASSERT_EQ(csv.size(), 2u);
    EXPECT_EQ(csv[0],
              "TrackName,BestSoftTime,WorstSoftTime,BestHardTime,WorstHardTime,BestWetTime,WorstWetTime,"
              "BestMediumTime,WorstMediumTime,HotLapMultiplier,WetOnSoft,WetOnHard,WetOnWet,WetOnMedium");
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
    // comma belongs to the check: a longer track name with the same beginning would fail it.
    EXPECT_EQ(csv[1].rfind("S01_LuneOval,", 0), 0u) << csv[1];

    // The summary table on standard output, the file named at its end.
    const std::vector<std::string> out = Lines(run.out);
    // Four lines are the least possible here: the table's heading, the track's row, "Written:" and
    // the file name.
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out[0].rfind("TrackName ", 0), 0u);
    EXPECT_EQ(out[1].rfind("S01_LuneOval ", 0), 0u);
    EXPECT_EQ(out[out.size() - 2], "Written:");
    // The path is printed relative, as it was given to --out.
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
    // A complete, valid command, so that a case which appends one bad option can fail only because
    // of that option.
    const std::string balance = "balance --loadout Starter --track S01_LuneOval --out results" + Data();
    // An export folder under a plain file can never be made.
    std::ofstream(m_folder / "plain") << "x";
    // Tables to compare with that are no CSV: a binary file and a quote left open.
    std::ofstream(m_folder / "binary.csv", std::ios::binary) << std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10);
    // The quote left open is the sixth character of the second line, after "Oval,", which is where
    // the expected message points.
    std::ofstream(m_folder / "open.csv", std::ios::binary) << "Scenario,Score\r\nOval,\"12\r\n";
    const std::string nameRule = "names are a plain file-name part (no /, \\ or .., not empty), not ";
    // Two forms of message appear. Those that begin with "pitlune-sim: --" and end in "(see
    // --help)" come from checks during parsing; those that begin with "Error:" need the design
    // data or the disk, such as an unknown track or an unreadable table. The race command reports
    // its lap limit in a third form of its own.
    const std::vector<Case> cases{
        {"lap-times --track NoSuchTrack --out results" + Data(),
         "Error: [JsonDataProvider] No track data with the id 'NoSuchTrack' in " + std::string(PITLUNE_SOURCE_DIR) +
             "/data/design/ServerTrackData/"},
        {"lap-times --out results --bogus" + Data(), "pitlune-sim: The following argument was not expected: --bogus (see --help)"},
        {"balance --loadout NoSuchLoadout --track S01_LuneOval --out results" + Data(),
         "Error: Couldn't find test loadout data 'NoSuchLoadout'!!!"},
        {balance + " --runs 0", "pitlune-sim: --runs: runs are 1 or more, not 0 (see --help)"},
        {"series-benchmark --runs -3 --out results" + Data(), "pitlune-sim: --runs: runs are 1 or more, not -3 (see --help)"},
        {balance + " --laps 30", "pitlune-sim: --laps: laps are 0 (the whole race) to 29, not 30 (see --help)"},
        {"race --laps 30" + Data(), "pitlune-sim race: laps must be 1 to 29"},
        {balance + " --seconds -1", "pitlune-sim: --seconds: seconds are 0 (the whole race) or more, not -1 (see --help)"},
        {"series-benchmark --seconds -0.5 --out results" + Data(),
         "pitlune-sim: --seconds: seconds are 0 (the whole race) or more, not -0.5 (see --help)"},
        {"balance --loadout Starter --series 0 --out results" + Data(),
         "pitlune-sim: --series: series count from 1, not 0 (see --help)"},
        {"benchmark --loadout Starter --series 13 --out results" + Data(), "Error: No series 13 in the design data"},
        {balance + " --jobs 100000", "pitlune-sim: --jobs: races at once are 0 (one per core) to " +
                                         std::to_string(Processors()) + " on this machine, not 100000 (see --help)"},
        {balance + " --jobs -2", "pitlune-sim: --jobs: races at once are 0 (one per core) to " +
                                     std::to_string(Processors()) + " on this machine, not -2 (see --help)"},
        {"series-benchmark --compare earlier.csv --out results" + Data(), "Error: Cannot read earlier.csv"},
        {"series-benchmark --compare binary.csv --out results" + Data(),
         "Error: Cannot read binary.csv as a table: line 1, column 1: a control character (byte 127), not text"},
        {"series-benchmark --compare open.csv --out results" + Data(),
         "Error: Cannot read open.csv as a table: line 2, column 6: a quoted cell is never closed"},
        // The test name becomes part of the export's folder and file names.
        {balance + " --name ../../x", "pitlune-sim: --name: " + nameRule + "'../../x' (see --help)"},
        {balance + " --name a/b", "pitlune-sim: --name: " + nameRule + "'a/b' (see --help)"},
        {balance + " --name ..", "pitlune-sim: --name: " + nameRule + "'..' (see --help)"},
        {balance + " --name ''", "pitlune-sim: --name: " + nameRule + "'' (see --help)"},
        {"benchmark --loadout Starter --track S01_LuneOval --out results --name ../x" + Data(),
         "pitlune-sim: --name: " + nameRule + "'../x' (see --help)"},
        {"balance --loadout Starter --track S01_LuneOval --out plain/results" + Data(),
         "Error: Cannot write results under plain/results: " + (m_folder / "plain").string() + " is not a folder"},
        {"series-benchmark --out plain" + Data(),
         "Error: Cannot write results under plain: " + (m_folder / "plain").string() + " is not a folder"},
    };
    // The cases share one folder, so an export folder left by one of them would make the later
    // ones fail as well; the first case reported is the one to look at.
    for (const Case& c : cases) {
        const Outcome run = Run(c.arguments);
        EXPECT_EQ(run.code, 1) << c.arguments;
        // Comparing the whole text, line end included, is what proves that the error is a single
        // line with no progress before it.
        EXPECT_EQ(run.err, c.error + "\n") << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_FALSE(fs::exists(m_folder / "results")) << c.arguments;
        EXPECT_FALSE(fs::exists(m_folder / "Results")) << c.arguments;
    }
}

// A copy of the design data (links to its files) in which one track names an AI field that
// the data lacks: every race on that track fails once it is built.
fs::path DataWithABrokenTrack(const fs::path& folder) {
    const fs::path source = fs::path(PITLUNE_SOURCE_DIR) / "data" / "design";
    const fs::path copy = folder / "design";
    fs::create_directories(copy / "ServerTrackData");
    // Whole folders are linked, except the track folder: it has to be a real one, because one file
    // inside it will differ.
    for (const auto& entry : fs::directory_iterator(source)) {
        if (entry.path().filename() != "ServerTrackData") fs::create_directory_symlink(entry.path(), copy / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(source / "ServerTrackData")) {
        const fs::path target = copy / "ServerTrackData" / entry.path().filename();
        // This file must be a real copy. Writing through a link would change the design data in
        // the source tree.
        if (entry.path().filename() != "S01_CrescentPark.json") {
            fs::create_symlink(entry.path(), target);
            continue;
        }
        std::string text = Read(entry.path());
        const std::string key = "\"aiStatsConfigDuels\": \"";
        // Start is the first character of the value, and the next quote ends it, so only the field
        // name is swapped. This is a plain text search: it depends on the key being written with
        // exactly one space after the colon.
        const auto start = text.find(key) + key.size();
        text.replace(start, text.find('"', start) - start, "NoSuchField");
        std::ofstream(target, std::ios::binary) << text;
    }
    return copy;
}

TEST_F(ToolCommandsTest, AFailedRaceExitsOneNamingItsSeedAndWritesNothing) {
    const fs::path data = DataWithABrokenTrack(m_folder);
    // Two tracks with two runs each make four races. Counted from 0, races 0 and 1 are on the
    // oval, so the first on the broken track is race 2, and its track is number 1. The order of
    // the --track options therefore matters to the message expected below.
    const Outcome run = Run("balance --loadout Starter --track S01_LuneOval --track S01_CrescentPark --runs 2 --seed 7 "
                            "--seconds 2 --jobs 1 --out results --data '" + data.string() + "'");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    // The oval's races come first and are sound, yet no table and no export may appear once a race
    // has failed.
    EXPECT_FALSE(fs::exists(m_folder / "results"));
    // Progress lines, then the error: the first race on the broken track, with its seed.
    const std::vector<std::string> err = Lines(run.err);
    ASSERT_GE(err.size(), 2u) << run.err;
    // Only the beginning is fixed, up to the seed; the reason that follows is checked by the next
    // expectation, which wants the missing field named.
    EXPECT_EQ(err.back().rfind("Error: Race 2: loadout 'Starter' on track 'S01_CrescentPark' (track 1, series 0, Duels AI) "
                               "seed 7: ",
                               0),
              0u)
        << err.back();
    EXPECT_NE(err.back().find("NoSuchField"), std::string::npos) << err.back();
    // The bound i + 1 leaves out the last line, which is the error itself.
    for (std::size_t i = 0; i + 1 < err.size(); ++i) EXPECT_EQ(err[i].rfind("races [", 0), 0u) << err[i];
}

TEST_F(ToolCommandsTest, ProgressRedrawsInPlaceOnlyOnATerminal) {
    // One command serves both halves of the test, so the only difference between them is where
    // standard error goes.
    const std::string command = std::string("'") + PITLUNE_SIM + "' balance --loadout Starter --track S01_LuneOval --runs 2 "
                                "--seconds 2 --out results" + Data();
    // Standard error is a file: plain lines, no carriage returns or terminal codes.
    const Outcome plain = Run(command.substr(command.find("balance")));
    ASSERT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(plain.err.find('\r'), std::string::npos) << plain.err;
    EXPECT_EQ(plain.err.find('\033'), std::string::npos) << plain.err;
    EXPECT_NE(plain.err.find("races [########################] 2/2"), std::string::npos) << plain.err;

    // On a terminal (util-linux's script gives the program one) the line is redrawn in place.
    const std::string onTerminal = "cd '" + m_folder.string() + "' && script -qec \"" + command + "\" /dev/null >tty.txt 2>&1";
    ASSERT_EQ(std::system(onTerminal.c_str()), 0);
    const std::string tty = Read(m_folder / "tty.txt");
    // The carriage return directly before the label shows that the finished line was drawn over
    // the earlier one.
    EXPECT_NE(tty.find("\rraces [########################] 2/2"), std::string::npos) << tty;
    EXPECT_NE(tty.find("\033[K"), std::string::npos) << tty;
}

// Standard output on a full device: the tables never reach their reader, so no command may end
// as a success.
TEST_F(ToolCommandsTest, OutputThatCannotBeWrittenExitsOne) {
    struct Case {
        std::string arguments;
        std::string error;
    };
    const std::vector<Case> cases{
        {"race --laps 1 --quiet" + Data(), "pitlune-sim race: could not write the classification to the output"},
        {"qualifying --runs 1" + Data(), "Error: could not write the results to standard output"},
        {"lap-times --track S01_LuneOval --out results" + Data(), "Error: could not write the results to standard output"},
    };
    for (const Case& c : cases) {
        // Run cannot be used here, as it sends standard output to a file of its own.
        const std::string command = "cd '" + m_folder.string() + "' && '" + PITLUNE_SIM + "' " + c.arguments + " >/dev/full 2>err.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.arguments;
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.arguments;
        const std::vector<std::string> err = Lines(Read(m_folder / "err.txt"));
        ASSERT_FALSE(err.empty()) << c.arguments;
        // Only the last line is compared, since a command may have written progress before it.
        EXPECT_EQ(err.back(), c.error) << c.arguments;
    }
}

// Help is the one stop during parsing that counts as a success, and its text goes to standard
// output rather than standard error. The list includes the export's file name, so the help has to
// say what gets written as well as which options exist.
TEST_F(ToolCommandsTest, LapTimesHelpNamesItsOptions) {
    const Outcome run = Run("lap-times --help");
    EXPECT_EQ(run.code, 0);
    for (const char* option : {"--data", "--out", "--track", "qualifyingLapTimes.csv"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/content/StreamingAssetsExtractor.h"
#include "app/core/FileOps.h"
#include "engine/HeadlessHost.h"
#include "engine/content/BundleArchive.h"
#include "engine/content/ExpansionFile.h"
#include "testing/content/ContentFixture.h"

namespace pitlune {
namespace {

class Runner : public kiln::Component {};

// Steps an expansion download once a frame, on the engine's clock, as the client's loading
// screen does.
class DownloadStepper : public kiln::Component {
public:
    kiln::content::ExpansionFile* file = nullptr;
    void Update() override {
        if (file != nullptr) file->Step(GetEngine().GetTime().GetUnscaledTimeAsDouble());
    }
};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kFreedMemoryStaysResident = true;  // the sanitizers hold freed blocks back
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kFreedMemoryStaysResident = true;
#else
constexpr bool kFreedMemoryStaysResident = false;
#endif
#else
constexpr bool kFreedMemoryStaysResident = false;
#endif

// A size line of /proc/self/status in bytes: "VmRSS" the process's resident memory now,
// "VmHWM" its peak since the last ResetResidentPeak.
std::size_t ProcessBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) {
            std::istringstream kilobytes(line.substr(field.size() + 1));
            std::size_t value = 0;
            kilobytes >> value;
            return value * 1024;
        }
    }
    return 0;
}

bool ResetResidentPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

class ExpansionTest : public ::testing::Test {
protected:
    ExpansionTest() {
        kiln::Engine::SetCurrent(&host.GetEngine());
        runner = &host.GetEngine().CreateGameObject("Runner").AddComponent<Runner>();
        persistent = fixture.Root() / "data";
    }
    ~ExpansionTest() override { kiln::Engine::SetCurrent(nullptr); }

    static std::string Expansion(const std::string& listDate, const std::vector<std::string>& listed, bool withB = true) {
        std::string list = listDate + "\r\n";
        for (const auto& f : listed) list += f + "\r\n";
        std::vector<std::pair<std::string, std::string>> entries{{"AndroidExtractList.txt", list}, {"data/a.json", "{\"a\":1}"}};
        if (withB) entries.emplace_back("img/b.png", pitlune::testing::SamplePng());
        entries.emplace_back("filler.bin", std::string(200000, 'f'));
        return kiln::content::WriteBundle(entries);
    }
    StreamingAssetsExtractor::Outcome Extract(const std::filesystem::path& zip) {
        StreamingAssetsExtractor extractor(StreamingAssetsExtractor::ZipSource(zip), persistent,
                                           [this](const std::string& line) { log.push_back(line); });
        std::optional<StreamingAssetsExtractor::Outcome> outcome;
        runner->StartCoroutine(extractor.Run([&](StreamingAssetsExtractor::Outcome o) { outcome = o; }));
        for (int i = 0; i < 3000 && !outcome; ++i) {
            host.RunFrames(1, 30.0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return outcome.value_or(StreamingAssetsExtractor::Outcome::Failed);
    }
    std::optional<std::string> Extracted(const std::string& file) const {
        return core::ReadAllText(persistent / "StreamingAssets" / file);
    }

    pitlune::testing::ContentFixture fixture;
    kiln::HeadlessHost host;
    Runner* runner = nullptr;
    std::filesystem::path persistent;
    std::vector<std::string> log;
};

TEST_F(ExpansionTest, ACutTransferResumesWithARangeRequest) {
    const std::string zip = Expansion("2026-12-01 10:00:00", {"data/a.json"});
    fixture.AddFile("main.obb", zip);
    fixture.CutTransfer("main.obb", zip.size() / 3);
    kiln::content::ExpansionFile expansion(fixture.BaseUrl() + "/Test/AV1.27/main.obb", persistent / "obb" / "main.obb",
                                           zip.size(), std::make_shared<platform::HttpTransport>());
    EXPECT_FALSE(expansion.MainPath());
    const auto runTransfer = [&] {
        double now = 0.0;
        expansion.StartOrResume(now);
        for (int i = 0; i < 5000 && expansion.IsDownloading(); ++i) {
            expansion.Step(now += 0.033);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    runTransfer();
    EXPECT_FALSE(expansion.IsComplete());
    EXPECT_FALSE(expansion.LastError().empty());
    EXPECT_EQ(expansion.BytesOnDisk(), zip.size() / 3);
    EXPECT_EQ(expansion.ProgressPercent(), 33);

    runTransfer();
    EXPECT_EQ(fixture.LastRange("main.obb"), "bytes=" + std::to_string(zip.size() / 3) + "-");
    ASSERT_TRUE(expansion.IsComplete()) << expansion.LastError();
    EXPECT_EQ(core::ReadAllText(*expansion.MainPath()), zip);
    EXPECT_EQ(expansion.ProgressPercent(), 100);
    EXPECT_EQ(fixture.RequestCount("/Test/AV1.27/main.obb"), 2);
}

// A file many times the writer's buffer, cut part way: the body goes to the disk as it comes
// (never more than the buffer waits for it), and the cut transfer is resumed on its own after
// its back-off, with a Range request, to the exact bytes.
TEST_F(ExpansionTest, ALargeFileIsStreamedToDiskAndACutIsResumedOnItsOwn) {
    std::string big(6 * kiln::content::ExpansionFile::kBufferBytes, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
    fixture.AddFile("big.obb", big);
    fixture.CutTransfer("big.obb", big.size() / 2 + 17);
    kiln::content::ExpansionFile expansion(fixture.BaseUrl() + "/Test/AV1.27/big.obb", persistent / "obb" / "big.obb",
                                           big.size(), std::make_shared<platform::HttpTransport>());
    double now = 0.0;
    expansion.StartOrResume(now);
    for (int i = 0; i < 20000 && !expansion.IsComplete(); ++i) {
        expansion.Step(now += 0.033);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ASSERT_TRUE(expansion.IsComplete()) << expansion.LastError();
    // The resume starts at what reached the disk: the cut's offset, or less where the disk fell
    // behind on a loaded machine and the writer cut a transfer itself (then it resumes again).
    EXPECT_GE(fixture.RequestCount("/Test/AV1.27/big.obb"), 2);
    const std::string range = fixture.LastRange("big.obb");
    ASSERT_TRUE(range.starts_with("bytes=") && range.ends_with("-")) << range;
    const uint64_t resumedAt = std::stoull(range.substr(6, range.size() - 7));
    EXPECT_GT(resumedAt, 0u);
    EXPECT_LT(resumedAt, big.size());
    EXPECT_TRUE(core::ReadAllText(*expansion.MainPath()) == big);
    EXPECT_LE(expansion.PeakBufferedBytes(), kiln::content::ExpansionFile::kBufferBytes);
    EXPECT_FALSE(std::filesystem::exists(persistent / "obb" / "big.obb.part"));
}

// A file many times the writer's buffers, cut part way, downloaded while the engine's frames run
// and step it: the cut transfer resumes on its own after its back-off, and the process's resident
// memory never grows by more than twice the buffers a transfer may fill (the bytes waiting for
// the disk and the piece being written) and a little of the threads' own, where a reply held
// whole would grow it by the file's size. The fixture serves the file from the one copy it was given before the count starts.
TEST_F(ExpansionTest, TheFramesStreamAFileManyTimesItsBuffersInBoundedMemory) {
    if (kFreedMemoryStaysResident) GTEST_SKIP() << "the sanitizers keep freed memory resident";
    constexpr std::size_t kBuffers = 2 * kiln::content::ExpansionFile::kBufferBytes;
    constexpr std::size_t kSize = 6 * kBuffers;
    const auto byteAt = [](std::size_t i) { return static_cast<char>((i * 2654435761u) >> 13); };
    {
        std::string huge(kSize, '\0');
        for (std::size_t i = 0; i < huge.size(); ++i) huge[i] = byteAt(i);
        fixture.AddFile("huge.obb", std::move(huge));
    }
    fixture.CutTransfer("huge.obb", kSize / 3 + 5);
    kiln::content::ExpansionFile expansion(fixture.BaseUrl() + "/Test/AV1.27/huge.obb", persistent / "obb" / "huge.obb",
                                           kSize, std::make_shared<platform::HttpTransport>());
    host.GetEngine().CreateGameObject("Loading").AddComponent<DownloadStepper>().file = &expansion;

    ASSERT_TRUE(ResetResidentPeak()) << "the kernel keeps no resettable peak";
    const std::size_t before = ProcessBytes("VmRSS");
    expansion.StartOrResume(host.GetEngine().GetTime().GetUnscaledTimeAsDouble());
    for (int i = 0; i < 40000 && !expansion.IsComplete() && !expansion.HasFailed(); ++i) {
        host.RunFrames(1, 30.0);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const std::size_t peak = ProcessBytes("VmHWM");
    ASSERT_TRUE(expansion.IsComplete()) << expansion.LastError();
    ASSERT_GT(before, 0u);
    // Besides the buffers, the process touches a little memory of its own while it downloads:
    // the stacks and allocator arenas of the fixture's and the writer's threads, which a loaded
    // machine's extra cuts and resumes start more of. A reply held whole would grow it by kSize.
    constexpr std::size_t kProcessSlack = 2u << 20;
    EXPECT_LE(peak - before, 2 * kBuffers + kProcessSlack) << "grew from " << before << " to " << peak << " bytes";
    EXPECT_GE(fixture.RequestCount("/Test/AV1.27/huge.obb"), 2);
    EXPECT_TRUE(fixture.LastRange("huge.obb").starts_with("bytes=")) << fixture.LastRange("huge.obb");

    const auto written = core::ReadAllText(*expansion.MainPath());
    ASSERT_TRUE(written);
    ASSERT_EQ(written->size(), kSize);
    std::size_t firstWrong = kSize;
    for (std::size_t i = 0; i < kSize && firstWrong == kSize; ++i) {
        if ((*written)[i] != byteAt(i)) firstWrong = i;
    }
    EXPECT_EQ(firstWrong, kSize) << "the file differs from its first wrong byte";
}

// A file that cannot be had is tried a bounded number of times with a growing back-off, then
// the download counts as failed with the reason; a new start tries again.
TEST_F(ExpansionTest, RetriesBackOffThenTheDownloadFailsVisibly) {
    const std::string zip = Expansion("2026-12-01 10:00:00", {"data/a.json"});
    fixture.AddFile("main.obb", zip);
    fixture.Answer404("main.obb");
    kiln::content::ExpansionFile expansion(fixture.BaseUrl() + "/Test/AV1.27/main.obb", persistent / "obb" / "main.obb",
                                           zip.size(), std::make_shared<platform::HttpTransport>());
    double now = 0.0;
    // The back-off is the wait from a failed attempt to the next start; how long an attempt
    // itself takes depends on the machine (a sanitizer build's first TLS exchange is slow).
    std::vector<double> startedAt;
    std::vector<double> failedAt;
    expansion.StartOrResume(now);
    bool wasDownloading = true;
    startedAt.push_back(now);
    for (int i = 0; i < 200000 && !expansion.HasFailed(); ++i) {
        expansion.Step(now += 0.01);
        if (expansion.IsDownloading() && !wasDownloading) startedAt.push_back(now);
        if (!expansion.IsDownloading() && wasDownloading) failedAt.push_back(now);
        wasDownloading = expansion.IsDownloading();
        if (wasDownloading) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ASSERT_TRUE(expansion.HasFailed());
    EXPECT_NE(expansion.LastError().find("404"), std::string::npos) << expansion.LastError();
    EXPECT_EQ(fixture.RequestCount("/Test/AV1.27/main.obb"), kiln::content::ExpansionFile::kMaxAttempts);
    ASSERT_EQ(startedAt.size(), static_cast<std::size_t>(kiln::content::ExpansionFile::kMaxAttempts));
    ASSERT_GE(failedAt.size(), startedAt.size() - 1);
    for (std::size_t i = 1; i + 1 < startedAt.size(); ++i) {
        EXPECT_GT(startedAt[i + 1] - failedAt[i], startedAt[i] - failedAt[i - 1]) << i;  // the back-off grows
    }
    for (int i = 0; i < 3000; ++i) expansion.Step(now += 1.0);
    EXPECT_EQ(fixture.RequestCount("/Test/AV1.27/main.obb"), kiln::content::ExpansionFile::kMaxAttempts);  // given up

    fixture.ClearFaults();
    expansion.StartOrResume(now);
    for (int i = 0; i < 5000 && !expansion.IsComplete(); ++i) {
        expansion.Step(now += 0.033);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(expansion.IsComplete()) << expansion.LastError();
    EXPECT_FALSE(expansion.HasFailed());
    EXPECT_EQ(core::ReadAllText(*expansion.MainPath()), zip);
}

TEST_F(ExpansionTest, ExtractsOnlyForANewerListAndAFailureKeepsTheOldCopy) {
    const auto write = [&](const std::string& name, const std::string& bytes) {
        const auto path = fixture.Root() / name;
        EXPECT_TRUE(core::WriteAllTextAtomic(path, bytes));
        return path;
    };
    const std::vector<std::string> files{"data/a.json", "img/b.png", "AndroidExtractList.txt"};
    const auto first = write("v1.obb", Expansion("2026-12-01 10:00:00", files));
    EXPECT_EQ(Extract(first), StreamingAssetsExtractor::Outcome::Extracted);
    EXPECT_EQ(Extracted("img/b.png"), pitlune::testing::SamplePng());
    EXPECT_EQ(Extracted("data/a.json"), "{\"a\":1}");

    // The same date again: nothing is touched.
    std::filesystem::remove(persistent / "StreamingAssets" / "data" / "a.json");
    EXPECT_EQ(Extract(first), StreamingAssetsExtractor::Outcome::UpToDate);
    EXPECT_FALSE(Extracted("data/a.json"));
    EXPECT_EQ(Extract(write("same.obb", Expansion("2026-11-30 10:00:00", files))), StreamingAssetsExtractor::Outcome::UpToDate);

    // A newer list with a file that will not read: the old copy stays whole, list included.
    const auto broken = write("v2.obb", Expansion("2026-12-02 10:00:00", files, false));
    EXPECT_EQ(Extract(broken), StreamingAssetsExtractor::Outcome::Failed);
    EXPECT_EQ(Extracted("img/b.png"), pitlune::testing::SamplePng());
    EXPECT_TRUE(Extracted("AndroidExtractList.txt")->starts_with("2026-12-01"));
    EXPECT_FALSE(std::filesystem::exists(persistent / "StreamingAssets.new"));

    // A path leaving the folder is refused and nothing lands outside it.
    const auto hostile = write("v3.obb", Expansion("2026-12-03 10:00:00", {"data/a.json", "../../escaped.txt"}));
    EXPECT_EQ(Extract(hostile), StreamingAssetsExtractor::Outcome::Failed);
    EXPECT_FALSE(std::filesystem::exists(fixture.Root() / "escaped.txt"));

    // A newer good list replaces the copy; a list of only its date empties it.
    EXPECT_EQ(Extract(write("v4.obb", Expansion("2026-12-04 10:00:00", files))), StreamingAssetsExtractor::Outcome::Extracted);
    EXPECT_TRUE(Extracted("data/a.json"));
    EXPECT_EQ(Extract(write("v5.obb", Expansion("2026-12-05 10:00:00", {}))), StreamingAssetsExtractor::Outcome::Extracted);
    EXPECT_FALSE(Extracted("data/a.json"));
    EXPECT_TRUE(Extracted("AndroidExtractList.txt"));
}

TEST(ExtractListTest, ParsesDatesPathsAndRefusals) {
    const auto list = ParseExtractList("2026-12-01T10:00:00\n\nA/b.txt\r\n/etc/passwd\nc\\d\n");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->files, std::vector<std::string>{"A/b.txt"});
    EXPECT_EQ(list->refused.size(), 2u);
    EXPECT_FALSE(ParseExtractList(""));
    EXPECT_FALSE(ParseExtractList("not a date\nA"));
}

}  // namespace
}  // namespace pitlune

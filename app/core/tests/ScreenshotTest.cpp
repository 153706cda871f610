#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/core/NativeUtilities.h"
#include "app/core/QuarnCore.h"
#include "app/core/ScreenshotImages.h"
#include "app/core/ScreenshotTexture.h"
#include "engine/HeadlessHost.h"

namespace pitlune {
namespace {

using core::ScreenshotTexture;
using ::testing::HasSubstr;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A picture of noise (PNG cannot squeeze it), so its file is large and halving shrinks it.
kiln::CaptureImage Noise(int width, int height) {
    kiln::CaptureImage image{width, height, std::vector<uint8_t>(static_cast<std::size_t>(width * height * 4))};
    uint32_t state = 12345;
    for (uint8_t& byte : image.rgba) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return image;
}

// Answers each capture as scripted: written at once, after some frames, or never.
class ScriptedCapturer final : public core::ScreenCapturer {
public:
    static constexpr int kDrop = -1;
    std::vector<int> delays;  // per attempt; attempts past the end are written at once
    kiln::CaptureImage picture = Noise(40, 30);
    std::vector<std::filesystem::path> calls;
    std::vector<int> superSizes;

    void CaptureScreenshot(const std::filesystem::path& file, int32_t superSize) override {
        const int delay = calls.size() < delays.size() ? delays[calls.size()] : 0;
        calls.push_back(file);
        superSizes.push_back(superSize);
        if (delay == kDrop) return;
        pending.push_back({file, delay});
        Advance();
    }
    kiln::CaptureImage ReadScreenPixels() override { return picture; }
    // Called once a frame by the test.
    void Advance() {
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->second-- <= 0) {
                std::ofstream(it->first, std::ios::binary) << core::EncodePng(picture);
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    std::vector<std::pair<std::filesystem::path, int>> pending;
};

// A core on a virtual 30 Hz clock with its picture folder in a temporary directory.
class ScreenshotTest : public ::testing::Test {
protected:
    ScreenshotTest() {
        folder = std::filesystem::temp_directory_path() /
                 ("screenshots-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        QuarnCore::SetDevicePlatform(std::make_shared<core::ScriptedPhoneProfile>());
        kiln::EngineConfig config;
        config.application.persistentDataPath = folder.string();
        host = std::make_unique<kiln::HeadlessHost>(config);
        kiln::Engine::SetCurrent(&host->GetEngine());
        host->SetScreenSize(64, 48);
        logs = QuarnCore::LogEvent.Subscribe([this](const std::string& t, const QuarnCore::Channels& c, bool) {
            lines.push_back(c.empty() ? t : c.front() + ": " + t);
        });
        errors = QuarnCore::LogErrorEvent.Subscribe([this](const std::string& t, const QuarnCore::Channels& c, bool) {
            lines.push_back("error " + (c.empty() ? t : c.front() + ": " + t));
        });
        core::NativeUtilities::Get().Clear();
        QuarnCore::Create();
    }
    ~ScreenshotTest() override {
        QuarnCore::Destroy();
        host.reset();
        kiln::Engine::SetCurrent(nullptr);
        QuarnCore::SetScreenCapturer(nullptr);
        QuarnCore::SetDevicePlatform(nullptr);
        std::filesystem::remove_all(folder);
    }
    std::shared_ptr<ScriptedCapturer> Scripted() {
        auto capturer = std::make_shared<ScriptedCapturer>();
        QuarnCore::SetScreenCapturer(capturer);
        scripted = capturer;
        return capturer;
    }
    // Frames until the condition holds, each followed by a little real time for the worker: at
    // least maxFrames, and on a loaded machine (where the worker may get little of a processor)
    // more, until 60 s of real time have passed.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int i = 0; i < maxFrames || std::chrono::steady_clock::now() < until; ++i) {
            if (done()) return true;
            host->RunFrames(1, 30.0);
            if (scripted) scripted->Advance();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    double Now() { return host->GetEngine().GetTime().GetRealtimeSinceStartupAsDouble(); }
    bool Logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::vector<std::string> Matching(const std::string& part) const {
        std::vector<std::string> found;
        for (const auto& line : lines) {
            if (line.find(part) != std::string::npos) found.push_back(line);
        }
        return found;
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder;
    std::unique_ptr<kiln::HeadlessHost> host;
    std::shared_ptr<ScriptedCapturer> scripted;
    std::vector<std::string> lines;
    base::ScopedEventHandle logs, errors;
};

TEST_F(ScreenshotTest, TheEngineCaptureBecomesAPngInThePictureFolder) {
    int completed = 0;
    QuarnCore::TakeScreenshot("shot.png", 0, [&] { ++completed; });
    ASSERT_TRUE(RunUntil([&] { return completed > 0; }));
    EXPECT_EQ(completed, 1);
    ScreenshotTexture picture(0, 0, ScreenshotTexture::Format::ARGB32, false);
    ASSERT_TRUE(picture.LoadImage(ReadFile(folder / "shot.png")));
    EXPECT_EQ(picture.width(), 64);
    EXPECT_EQ(picture.height(), 48);
    EXPECT_EQ(picture.GetPixel(10, 10).a, 255);  // the engine draws opaque black where nothing is
    EXPECT_THAT(Files(), ::testing::Contains("shot.png"));
    EXPECT_EQ(Files().size(), 2u);  // and the identity file: no temporary file is left
    const std::string target = folder.string() + "/shot.png";
    EXPECT_THAT(Matching("QuarnCore.TakeScreenshot"),
                ::testing::ElementsAre("System: QuarnCore.TakeScreenshot", "System: QuarnCore.TakeScreenshot: Screenshot taken " + target));
    EXPECT_TRUE(Logged("System: *** About to do screenshot callback ***"));

    // Twice the capture scale gives twice the size.
    QuarnCore::TakeScreenshot("big.png", 0, [&] { ++completed; }, 2);
    ASSERT_TRUE(RunUntil([&] { return completed > 1; }));
    ASSERT_TRUE(picture.LoadImage(ReadFile(folder / "big.png")));
    EXPECT_EQ(picture.width(), 128);
}

TEST_F(ScreenshotTest, ACaptureThatNeverArrivesIsRetriedFiveTimesFiveSecondsApart) {
    struct Case {
        std::vector<int> delays;
        std::size_t calls;
        bool taken;
    };
    const std::vector<Case> cases{
        {{60}, 1, true},                                            // two seconds late: still the first attempt
        {{ScriptedCapturer::kDrop, ScriptedCapturer::kDrop}, 3, true},  // the third attempt
        {std::vector<int>(5, ScriptedCapturer::kDrop), 5, false},       // every attempt lost
    };
    for (const Case& c : cases) {
        auto capturer = Scripted();
        capturer->delays = c.delays;
        std::ofstream(folder / "shot.png") << "old";
        lines.clear();
        bool completed = false;
        const double start = Now();
        QuarnCore::TakeScreenshot("shot.png", 0, [&] { completed = true; });
        ASSERT_TRUE(RunUntil([&] { return completed; }, 1000));
        EXPECT_EQ(capturer->calls.size(), c.calls);
        for (const auto& call : capturer->calls) EXPECT_EQ(call, capturer->calls[0]);  // one temporary name
        EXPECT_EQ(capturer->calls[0].extension(), ".png");
        const double took = Now() - start;
        EXPECT_GE(took, 5.0 * static_cast<double>(c.calls - 1));
        // Frames run as fast as they can while the worker writes the file in real time, so a
        // loaded machine turns the worker's latency into seconds of frame time: the upper bound
        // only catches a wait far past the retries' (the attempts are counted above).
        EXPECT_LT(took, 5.0 * static_cast<double>(c.calls) + 15.0);
        EXPECT_EQ(ReadFile(folder / "shot.png") == "old", !c.taken);
        EXPECT_EQ(Logged("QuarnCore.TakeScreenshot: Failed to take screenshot after 5 attempts."), !c.taken);
        EXPECT_EQ(Logged("System: *** About to do screenshot callback ***"), c.taken);
    }
}

TEST_F(ScreenshotTest, AFileOverTheLimitIsHalvedOnceAndItsNewSizeReturned) {
    auto capturer = Scripted();
    capturer->picture = Noise(1081, 300);
    const std::string png = core::EncodePng(capturer->picture);
    ASSERT_GT(png.size(), 1000000u);
    std::ofstream(folder / "big.png", std::ios::binary) << png;

    // At the limit: untouched.
    EXPECT_EQ(QuarnCore::RestrictImageFileSize((folder / "big.png").string(), static_cast<int64_t>(png.size())),
              static_cast<int64_t>(png.size()));
    EXPECT_TRUE(Matching("resampl").empty());

    // Far over it: halved once (1081 to 540), the new size returned though still over.
    const int64_t size = QuarnCore::RestrictImageFileSize((folder / "big.png").string(), 100);
    EXPECT_EQ(size, static_cast<int64_t>(std::filesystem::file_size(folder / "big.png")));
    EXPECT_GT(size, 100);
    ScreenshotTexture half(0, 0, ScreenshotTexture::Format::ARGB32, false);
    ASSERT_TRUE(half.LoadImage(ReadFile(folder / "big.png")));
    EXPECT_EQ(half.width(), 540);
    EXPECT_EQ(half.height(), 150);
    EXPECT_THAT(Matching("QuarnCore: "),
                ::testing::ElementsAre("System: QuarnCore: resampling 1081x300 image as file size too big (" + std::to_string(png.size()) + ")",
                                       "System: QuarnCore: downsampling using mipmap",
                                       "System: QuarnCore: image resampled to 540x150, file size now " + std::to_string(size)));

    // A missing file is 0 and an error; a file that is no picture is left alone.
    EXPECT_EQ(QuarnCore::RestrictImageFileSize((folder / "none.png").string(), 100), 0);
    EXPECT_TRUE(Logged("error System: Image file not found at " + (folder / "none.png").string()));
    std::ofstream(folder / "text.png") << std::string(500, 'x');
    EXPECT_EQ(QuarnCore::RestrictImageFileSize((folder / "text.png").string(), 100), 500);
    EXPECT_EQ(ReadFile(folder / "text.png"), std::string(500, 'x'));

    // Through the screenshot task, on the worker: same halving, lines in order.
    lines.clear();
    bool completed = false;
    QuarnCore::TakeScreenshot("shot.png", 500000, [&] { completed = true; });
    ASSERT_TRUE(RunUntil([&] { return completed; }));
    ASSERT_TRUE(half.LoadImage(ReadFile(folder / "shot.png")));
    EXPECT_EQ(half.width(), 540);
    const auto resize = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("Resizing ... maxImageSize = 500000 ") != std::string::npos; });
    const auto resampled = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("image resampled to 540x150") != std::string::npos; });
    const auto callback = std::find(lines.begin(), lines.end(), "System: *** About to do screenshot callback ***");
    EXPECT_TRUE(resize < resampled && resampled < callback);
}

TEST_F(ScreenshotTest, HalvingFromTheMipmapChainOrByBilinearSamples) {
    // A ramp: pixel x has the value 10x. The chain's level 1 averages pairs (20x + 5); bilinear
    // samples at x / (width / 2) fall between pixels 2x - 1 and 2x (20x - 5), clamped at the edge.
    for (const bool chain : {true, false}) {
        ScreenshotTexture ramp(8, 2, ScreenshotTexture::Format::ARGB32, chain);
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 2; ++y) ramp.SetPixel(x, y, {static_cast<uint8_t>(10 * x), 0, 0, 255});
        }
        ramp.Apply();
        lines.clear();
        const auto half = QuarnCore::DownsampleImage(ramp);
        ASSERT_EQ(half->width(), 4);
        ASSERT_EQ(half->height(), 1);
        std::vector<int> red;
        for (int x = 0; x < 4; ++x) red.push_back(half->GetPixel(x, 0).r);
        EXPECT_EQ(red, chain ? std::vector<int>({5, 25, 45, 65}) : std::vector<int>({0, 15, 35, 55}));
        EXPECT_TRUE(Logged(chain ? "System: QuarnCore: downsampling using mipmap" : "System: QuarnCore: downsampling pixel data"));
    }
    // Odd sizes halve down.
    EXPECT_EQ(QuarnCore::DownsampleImage(ScreenshotTexture(1081, 7, ScreenshotTexture::Format::RGB24, true))->width(), 540);
    EXPECT_EQ(QuarnCore::DownsampleImage(ScreenshotTexture(1081, 7, ScreenshotTexture::Format::RGB24, false))->height(), 3);
}

TEST_F(ScreenshotTest, ByteCaptureHandsPngBytesAndHalvesOnlyOverALimit) {
    auto capturer = Scripted();
    host->SetScreenSize(1081, 200);
    capturer->picture = Noise(1081, 200);
    struct Case {
        int64_t limit;
        int width;
    };
    for (const Case c : {Case{0, 1081}, Case{10, 540}, Case{100000000, 1081}}) {
        lines.clear();
        std::optional<std::string> bytes;
        QuarnCore::TakeScreenshotBytes([&](const std::string& b) { bytes = b; }, c.limit);
        ASSERT_TRUE(RunUntil([&] { return bytes.has_value(); }));
        ScreenshotTexture picture(0, 0, ScreenshotTexture::Format::ARGB32, false);
        ASSERT_TRUE(picture.LoadImage(*bytes));
        EXPECT_EQ(picture.width(), c.width) << c.limit;
        if (c.width == 1081) {
            EXPECT_EQ(picture.GetPixel(3, 3).g, capturer->picture.At(3, 3).g);
        }
        EXPECT_EQ(Matching("downsizing as byte length").size(), c.width == 540 ? 1u : 0u);
        EXPECT_EQ(Logged("System: QuarnCore: downsampling using mipmap"), c.width == 540);
        EXPECT_EQ(lines.back(), "QuarnCore.TakeScreenshotBytes sending bytes...");
    }
    EXPECT_THAT(Matching("downsizing"), ::testing::IsEmpty());  // the last case was under its limit
}

// A PNG whose header claims a size over the limits (a side, or the pixels of two sides each
// within theirs) is refused before any pixel buffer is made, and the texture keeps its picture.
TEST(ScreenshotTexture, AnImageOverThePixelLimitsIsRefusedAndTheTextureKept) {
    kiln::CaptureImage one;
    one.width = one.height = 1;
    one.rgba = {10, 20, 30, 255};
    const std::string small = core::EncodePng(one);
    ASSERT_GT(small.size(), 33u);
    // The header's width and height (bytes 16..23) rewritten, its checksum made again.
    const auto withSize = [&small](uint32_t width, uint32_t height) {
        std::string png = small;
        for (int i = 0; i < 4; ++i) {
            png[16 + i] = static_cast<char>((width >> (24 - 8 * i)) & 0xff);
            png[20 + i] = static_cast<char>((height >> (24 - 8 * i)) & 0xff);
        }
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
        for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
        return png;
    };
    // Whole images one pixel over a side, which decode; headers alone for the pixel limit.
    const auto whole = [](int32_t width, int32_t height) {
        kiln::CaptureImage image;
        image.width = width;
        image.height = height;
        image.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 200);
        return core::EncodePng(image);
    };
    const int32_t over = static_cast<int32_t>(ScreenshotTexture::k_maxSide) + 1;
    const std::pair<const char*, std::string> cases[] = {
        {"a row one pixel too wide", whole(over, 1)},
        {"a column one pixel too tall", whole(1, over)},
        {"two sides at their limit", withSize(ScreenshotTexture::k_maxSide, ScreenshotTexture::k_maxSide)},
        {"a header of the largest sizes", withSize(0x7fffffffu, 0x7fffffffu)},
    };
    for (const auto& [name, png] : cases) {
        SCOPED_TRACE(name);
        ScreenshotTexture picture(2, 3, ScreenshotTexture::Format::ARGB32, false);
        EXPECT_FALSE(picture.LoadImage(png));
        EXPECT_EQ(picture.width(), 2);
        EXPECT_EQ(picture.height(), 3);
    }
    ScreenshotTexture picture(2, 3, ScreenshotTexture::Format::ARGB32, false);
    ASSERT_TRUE(picture.LoadImage(small));
    EXPECT_EQ(picture.width(), 1);
    EXPECT_EQ(picture.GetPixel(0, 0).g, 20);
}

TEST_F(ScreenshotTest, AlbumSavesTakeTheNextNumberedName) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{}, "shot0001.png"},
        {{"shot0001.png", "shot0003.png", "other0009.png", "shot0007.jpg"}, "shot0004.png"},
        {{"shotabc.png"}, "shot0001.png"},
        {{"shot9999.png"}, "shot10000.png"},
        {{"shot99999999999.png"}, "shot0001.png"},  // no number that fits
    };
    for (const auto& [present, expected] : cases) {
        const auto numbered = folder / "numbered";
        std::filesystem::remove_all(numbered);
        std::filesystem::create_directories(numbered);
        for (const auto& name : present) std::ofstream(numbered / name) << "x";
        EXPECT_EQ(core::NumberedFileName(numbered, "shot.png"), expected);
    }
    std::filesystem::remove_all(folder / "numbered");

    auto capturer = Scripted();
    std::ofstream(folder / "shot0003.png") << "x";
    bool completed = false;
    QuarnCore::SaveScreenshotToPhotoAlbum("shot.png", 0, [&] { completed = true; });
    ASSERT_TRUE(RunUntil([&] { return completed; }));
    EXPECT_TRUE(std::filesystem::exists(folder / "shot0004.png"));
    EXPECT_EQ(capturer->superSizes, std::vector<int>{2});
    EXPECT_EQ(core::NativeUtilities::Get().gallerySaves, std::vector<std::string>{folder.string() + "/shot0004.png"});
    EXPECT_EQ(core::NativeUtilities::Get().galleryTitles, std::vector<std::string>{"image.png"});
    EXPECT_TRUE(Logged("System: ... Saving screenshot to photo album"));
}

TEST(SettledFileSizeTest, ReadsUntilTwoReadingsAgreeAtMostFiveTimes) {
    struct Case {
        std::vector<std::optional<int64_t>> readings;
        std::optional<int64_t> result;
        int reads;
    };
    const std::vector<Case> cases{
        {{7, 7}, 7, 2},
        {{1, 2, 3, 3}, 3, 4},
        {{1, 2, 3, 4, 5, 6, 7}, 5, 5},  // still growing: the fifth reading
        {{std::nullopt}, std::nullopt, 1},
        {{4, std::nullopt}, std::nullopt, 2},
    };
    for (const Case& c : cases) {
        int reads = 0, pauses = 0;
        const auto result = core::SettledFileSize([&] { return c.readings[static_cast<std::size_t>(reads++)]; }, [&] { ++pauses; });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(pauses, c.reads - 1);
    }
}

}  // namespace
}  // namespace pitlune

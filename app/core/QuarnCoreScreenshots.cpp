// The platform core's screenshots: PNG files in the picture folder (optionally saved to the
// gallery under a numbered name), PNG bytes for a callback, and the size limit that halves a
// picture once when it is too big. Tasks run on the core frame by frame; reading, writing,
// encoding and resampling run on the core's worker and complete through its executor.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "app/core/FileWork.h"
#include "app/core/NativeUtilities.h"
#include "app/core/QuarnCore.h"
#include "app/core/ScreenshotImages.h"
#include "base/DurableFile.h"
#include "engine/Engine.h"

namespace pitlune {

namespace {

// Takes screenshots in coroutines that hop between the main thread and the core's worker. The
// capturer held here supplies the picture, RunFileWork does the slow file and image work, and each
// task awaits that work before it logs or calls back. ScreenshotTask has the engine write a
// temporary file and moves it to its final name, PhotoAlbumTask wraps it with a numbered name and
// a gallery save, and ScreenshotBytesTask works from pixels in memory without a file. The capturer
// is shared by the whole process, so replacing it affects tasks that have yet to capture.
std::shared_ptr<core::ScreenCapturer>& CapturerSlot() {
    static std::shared_ptr<core::ScreenCapturer> capturer = std::make_shared<core::EngineScreenCapturer>();
    return capturer;
}

// A random file name without its extension (eight letters and digits).
std::string RandomFileName() {
    // The generator is seeded once and kept between calls, so successive names continue one random
    // sequence.
    static std::mt19937 random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Both bounds are inclusive: 0 to 35 covers the 36 characters and stops short of the array's
    // terminating null.
    std::uniform_int_distribution<int> pick(0, 35);
    std::string name(8, 'a');
    for (char& c : name) c = kLetters[pick(random)];
    return name;
}

// Seconds since startup, used only for differences. Without an engine it is 0 on each call, so the
// elapsed time is 0 as well.
double RealTime() {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    return engine != nullptr ? engine->GetTime().GetRealtimeSinceStartupAsDouble() : 0.0;
}

// Image work that runs on the worker collects its messages instead of logging them; the tasks pass
// them here after the await, so the log events are raised from the coroutine and not from the
// worker.
void WriteLines(const std::vector<core::ImageLogLine>& lines) {
    for (const core::ImageLogLine& line : lines) {
        if (line.error) {
            QuarnCore::LogError(line.text, {QuarnCore::k_sSystemChannel});
        } else {
            QuarnCore::Log(line.text, {QuarnCore::k_sSystemChannel});
        }
    }
}

// Carries the worker's result back to the coroutine. The first length is stored separately because
// halving replaces the bytes, and the log still reports the size that exceeded the limit.
struct ByteCapture {
    std::string bytes;
    std::size_t firstLength = 0;
    bool downsized = false;
    std::vector<core::ImageLogLine> lines;
};

}  // namespace

void QuarnCore::SetScreenCapturer(std::shared_ptr<core::ScreenCapturer> capturer) {
    // A null capturer restores the engine's own, so the slot is never empty and the tasks call it
    // without a check.
    CapturerSlot() = capturer ? std::move(capturer) : std::make_shared<core::EngineScreenCapturer>();
}

void QuarnCore::TakeScreenshot(const std::string& sFilename, int64_t maxImageSize, std::function<void()> onComplete,
                               int32_t superSizeFactor) {
    Log("QuarnCore.TakeScreenshot", {k_sSystemChannel});
    // Without a live core no task starts, and the completion callback is not called.
    if (QuarnCore* core = Get()) {
        core->StartCoroutine(core->ScreenshotTask(sFilename, maxImageSize, std::move(onComplete), superSizeFactor));
    }
}

void QuarnCore::TakeScreenshotBytes(std::function<void(const std::string&)> onComplete, int64_t maxImageSize) {
    Log("QuarnCore.TakeScreenshotBytes", {k_sSystemChannel});
    if (QuarnCore* core = Get()) core->StartCoroutine(core->ScreenshotBytesTask(std::move(onComplete), maxImageSize));
}

void QuarnCore::SaveScreenshotToPhotoAlbum(const std::string& sFilename, int64_t maxImageSize,
                                           std::function<void()> onComplete) {
    if (QuarnCore* core = Get()) core->StartCoroutine(core->PhotoAlbumTask(sFilename, maxImageSize, std::move(onComplete)));
}

int64_t QuarnCore::RestrictImageFileSize(const std::string& sImagePath, int64_t nMaxImageFileSize) {
    core::RestrictOutcome outcome = core::RestrictImageFile(sImagePath, nMaxImageFileSize);
    WriteLines(outcome.lines);
    return outcome.size;
}

std::unique_ptr<core::ScreenshotTexture> QuarnCore::DownsampleImage(const core::ScreenshotTexture& orgImage) {
    std::vector<core::ImageLogLine> lines;
    auto result = core::Downsample(orgImage, lines);
    WriteLines(lines);
    return result;
}

std::string QuarnCore::CreateNumberedFilenameInPhotoStorage(const std::string& sFilename) {
    return core::NumberedFileName(GetPictureStorageDirectory(), sFilename);
}

// The name and callback are taken by value because the coroutine outlives the call that started
// it. The callback runs after a failed capture too and carries no result, so being called does not
// prove that the file exists.
kiln::Task QuarnCore::ScreenshotTask(std::string sFilename, int64_t maxImageSize, std::function<void()> onComplete,
                                     int32_t superSizeFactor) {
    const std::filesystem::path folder = GetPictureStorageDirectory();
    const std::string target = GetPictureStorageDirectory() + "/" + sFilename;
    std::string temporary;
    std::error_code error;
    // Draws names until one is free in the folder, because the wait below treats the existence of
    // this file as the sign that the capture has arrived.
    do {
        temporary = RandomFileName() + ".png";
    } while (std::filesystem::exists(folder / temporary, error));

    bool taken = false;
    // All attempts ask for the same temporary name, and each waits for the end of a frame before
    // it asks the engine for the picture.
    for (int32_t attempt = 0; attempt < k_nScreenshotAttempts && !taken; ++attempt) {
        co_await kiln::WaitForEndOfFrame();
        CapturerSlot()->CaptureScreenshot(folder / temporary, superSizeFactor);
        const double askedAt = RealTime();
        while (true) {
            co_await kiln::WaitForNextFrame();
            if (std::filesystem::exists(folder / temporary, error)) {
                // A file first seen after the limit does not count for its attempt: found at 5.2
                // seconds, it ends the wait with taken still false, and the next attempt, if one
                // is left, asks again.
                taken = RealTime() - askedAt <= k_dScreenshotAttemptSeconds;
                break;
            }
            if (RealTime() - askedAt > k_dScreenshotAttemptSeconds) break;
        }
    }
    if (!taken) {
        Log("QuarnCore.TakeScreenshot: Failed to take screenshot after " + std::to_string(k_nScreenshotAttempts) +
            " attempts.");
        if (onComplete) onComplete();
        co_return;
    }

    // An older file under the target name is removed first, so a repeated name replaces the
    // picture. The last remove clears the temporary file if the rename failed; after a successful
    // rename it finds nothing. Errors are ignored, so the returned true says only that the work
    // has ended.
    const auto move = core::RunFileWork<bool>(Executor().GetPoster(), [from = folder / temporary, to = std::filesystem::path(target)] {
        std::error_code ignored;
        std::filesystem::remove(to, ignored);
        std::filesystem::rename(from, to, ignored);
        std::filesystem::remove(from, ignored);
        return true;
    });
    kiln::WaitForOperation moved(move);
    co_await moved;
    co_await kiln::WaitForNextFrame();

    Log("QuarnCore.TakeScreenshot: Screenshot taken " + target, {k_sSystemChannel});
    // Zero and negative limits both skip the resize here, unlike in the byte capture, where only 0
    // does.
    if (maxImageSize > 0) {
        Log("QuarnCore.TakeScreenshot: Resizing ... maxImageSize = " + std::to_string(maxImageSize) + " " + target,
            {k_sSystemChannel});
        // The target and limit are captured by value, so the worker holds its own copies and does
        // not reach into the coroutine's frame.
        const auto restrict = core::RunFileWork<core::RestrictOutcome>(
            Executor().GetPoster(), [target, maxImageSize] { return core::RestrictImageFile(target, maxImageSize); });
        kiln::WaitForOperation restricted(restrict);
        co_await restricted;
        WriteLines(restrict->Result().lines);
    }
    Log("*** About to do screenshot callback ***", {k_sSystemChannel});
    if (onComplete) onComplete();
}

kiln::Task QuarnCore::ScreenshotBytesTask(std::function<void(const std::string&)> onComplete, int64_t maxImageSize) {
    co_await kiln::WaitForEndOfFrame();
    Log("QuarnCore.TakeScreenshotBytes reading screen pixels...");
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    // The screen size is read here, before the work is handed over, so the worker does not touch
    // the engine.
    const int32_t width = engine != nullptr ? engine->GetScreen().GetWidth() : 0;
    const int32_t height = engine != nullptr ? engine->GetScreen().GetHeight() : 0;
    kiln::CaptureImage screen = CapturerSlot()->ReadScreenPixels();
    Log("QuarnCore.TakeScreenshotBytes encoding to PNG...");
    const auto encode = core::RunFileWork<ByteCapture>(
        Executor().GetPoster(), [screen = std::move(screen), width, height, maxImageSize] {
            // The mip chain is requested only when a limit is set, the one case in which the
            // texture may go on to Downsample.
            const bool mipChain = maxImageSize != 0;
            core::ScreenshotTexture texture(width, height, core::ScreenshotTexture::Format::RGB24, mipChain);
            texture.ReadPixels(screen);
            texture.Apply(mipChain);
            ByteCapture capture;
            capture.bytes = texture.EncodeToPNG();
            capture.firstLength = capture.bytes.size();
            // With a limit of 1000000, a PNG of 2500000 bytes is halved once and sent at whatever
            // size results, even if that is still above the limit. A negative limit is exceeded by
            // any picture, so it forces the halving.
            if (maxImageSize != 0 && static_cast<int64_t>(capture.bytes.size()) > maxImageSize) {
                capture.downsized = true;
                capture.bytes = core::Downsample(texture, capture.lines)->EncodeToPNG();
            }
            return capture;
        });
    kiln::WaitForOperation encoded(encode);
    co_await encoded;
    // This refers to the result held by the operation, which the coroutine keeps until it ends.
    // The callback receives the same bytes by reference and must copy them to keep them longer.
    const ByteCapture& capture = encode->Result();
    Log("QuarnCore.TakeScreenshotBytes checking max size...");
    if (capture.downsized) {
        Log("QuarnCore.TakeScreenshotBytes downsizing as byte length " + std::to_string(capture.firstLength) + " exceeds " +
                std::to_string(maxImageSize),
            {k_sSystemChannel});
        WriteLines(capture.lines);
    }
    Log("QuarnCore.TakeScreenshotBytes sending bytes...");
    if (onComplete) onComplete(capture.bytes);
}

kiln::Task QuarnCore::PhotoAlbumTask(std::string sFilename, int64_t maxImageSize, std::function<void()> onComplete) {
    // The folder is looked up on the calling side and copied into the work; only the search for a
    // numbered name runs on the worker.
    const auto numbering = core::RunFileWork<std::string>(
        Executor().GetPoster(), [folder = GetPictureStorageDirectory(), sFilename] { return core::NumberedFileName(folder, sFilename); });
    kiln::WaitForOperation numbered(numbering);
    co_await numbered;
    const std::string name = numbering->Result();
    // The inner task gets no callback, so the caller's runs once, after the gallery request. The 2
    // is the super size factor, where TakeScreenshot defaults to 1.
    kiln::Task shot = ScreenshotTask(name, maxImageSize, {}, 2);
    co_await shot;
    Log("... Saving screenshot to photo album", {k_sSystemChannel});
    core::NativeUtilities::Get().SaveToGallery(GetPictureStorageDirectory() + "/" + name, "image.png");
    if (onComplete) onComplete();
}

}  // namespace pitlune

#include "app/core/ScreenCapture.h"

#include <string>

#include "app/core/FileWork.h"
#include "app/core/ScreenshotTexture.h"
#include "base/DurableFile.h"
#include "engine/Engine.h"

namespace pitlune::core {

kiln::content::WorkerThread& CoreFileWorker() {
    static kiln::content::WorkerThread worker;
    return worker;
}

kiln::CaptureImage EngineScreenCapturer::ReadScreenPixels() {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    return engine != nullptr ? engine->Capture() : kiln::CaptureImage{};
}

void EngineScreenCapturer::CaptureScreenshot(const std::filesystem::path& file, int32_t superSize) {
    kiln::CaptureImage image = ReadScreenPixels();
    CoreFileWorker().Post([image = std::move(image), file, superSize] {
        const std::string png = EncodePng(ScaleUp(image, superSize));
        if (png.empty()) return;
        std::filesystem::path temporary = file;
        temporary += ".part";
        base::DurableWriteOptions options;
        options.tempPath = temporary;
        try {
            base::WriteFileDurably(file, png, options);
        } catch (const std::exception&) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);  // no file: the screenshot task retries
        }
    });
}

}  // namespace pitlune::core

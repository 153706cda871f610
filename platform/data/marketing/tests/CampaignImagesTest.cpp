#include "platform/data/marketing/CampaignImages.h"

#include <gtest/gtest.h>

#include "base/DurableFile.h"
#include "engine/ui/Png.h"

#include <unistd.h>

namespace pitlune::marketing {
namespace {

std::string PngBytes(int width, int height) {
    kiln::CaptureImage image{width, height, std::vector<uint8_t>(size_t(width) * height * 4, 200)};
    auto path = std::filesystem::temp_directory_path() / ("campaign-img-" + std::to_string(getpid()) + ".png");
    EXPECT_TRUE(kiln::WritePng(image, path));
    auto bytes = base::ReadWholeFile(path);
    std::filesystem::remove(path);
    return bytes.value_or("");
}

TEST(CampaignImageDecoding, FormatsAndLimits) {
    const CampaignImageLimits limits{100'000, 64 * 64};
    std::string error;
    auto ok = DecodeCampaignImage(PngBytes(64, 32), limits, &error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->width, 64u);
    EXPECT_EQ(ok->rgba.size(), 64u * 32u * 4u);
    EXPECT_FALSE(DecodeCampaignImage(PngBytes(65, 64), limits, &error));
    EXPECT_EQ(error, "image over the pixel limit");
    EXPECT_FALSE(DecodeCampaignImage(std::string(100'001, 'x'), limits, &error));
    EXPECT_EQ(error, "image over the byte limit");
    EXPECT_FALSE(DecodeCampaignImage("GIF89a....", limits, &error));
    std::string corrupt = PngBytes(16, 16);
    corrupt.resize(corrupt.size() / 2);
    EXPECT_FALSE(DecodeCampaignImage(corrupt, limits));
}

// Downloads the test answers, recorded in order.
struct Downloads {
    struct One {
        std::string url;
        size_t maxBytes;
        std::function<void(std::optional<std::string>, const std::string&)> done;
        bool aborted = false;
    };
    std::vector<std::shared_ptr<One>> started;
    ImageDownload Download() {
        return [this](const std::string& url, size_t maxBytes, auto done) {
            auto one = std::make_shared<One>(One{url, maxBytes, std::move(done)});
            started.push_back(one);
            return std::function<void()>([one] { one->aborted = true; });
        };
    }
};

TEST(CampaignImageSlotTest, CallersShareOneDownloadAndUnloadCancels) {
    Downloads d;
    std::vector<std::string> errors;
    CampaignImageSlot slot("CampaignImage_c1", "https://img/c1.png", d.Download(), {50'000, 1 << 20},
                           [&](const std::string& e) { errors.push_back(e); });
    std::vector<std::string> calls;
    slot.Get([&](const CampaignImagePtr& i) { calls.push_back(i ? "first " + i->name : "first none"); });
    slot.Get([&](const CampaignImagePtr& i) { calls.push_back(i ? "second " + i->name : "second none"); });
    ASSERT_EQ(d.started.size(), 1u);
    EXPECT_EQ(d.started[0]->maxBytes, 50'000u);
    d.started[0]->done(PngBytes(8, 8), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"first CampaignImage_c1", "second CampaignImage_c1"}));
    slot.Get([&](const CampaignImagePtr& i) { calls.push_back(i ? "third" : "third none"); });
    EXPECT_EQ(d.started.size(), 1u);  // present: no new download
    EXPECT_EQ(calls.back(), "third");

    slot.Unload();
    EXPECT_FALSE(slot.IsLoaded());
    slot.Get([&](const CampaignImagePtr& i) { calls.push_back(i ? "fourth" : "fourth none"); });
    slot.Unload();  // cancels; the waiting callback stays for the next download
    EXPECT_TRUE(d.started[1]->aborted);
    slot.Get({});
    d.started[2]->done(std::string("not a png"), "");
    EXPECT_EQ(calls.back(), "fourth none");
    EXPECT_EQ(errors.size(), 1u);
}

TEST(CampaignImageSlotTest, NoUrlAnswersAtOnceAndFailuresGiveNone) {
    Downloads d;
    CampaignImageSlot none("CampaignThumb_c1", std::nullopt, d.Download(), {}, {});
    int answered = 0;
    none.Get([&](const CampaignImagePtr& i) { answered += i ? 10 : 1; });
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(d.started.empty());

    CampaignImageSlot failing("CampaignImage_c2", "https://img/c2.png", d.Download(), {}, {});
    failing.Get([&](const CampaignImagePtr& i) { answered += i ? 10 : 1; });
    d.started[0]->done(std::nullopt, "HTTP 404");
    EXPECT_EQ(answered, 2);
    EXPECT_FALSE(failing.IsDownloading());
}

}  // namespace
}  // namespace pitlune::marketing

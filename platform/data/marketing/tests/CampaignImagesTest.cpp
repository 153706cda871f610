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

#include "platform/data/marketing/QZCampaignManager.h"

namespace pitlune::marketing {
namespace {

// The manager over a client whose campaigns download their images: the badge counts a
// campaign once its images are in, and the inbox refresh comes a second after the last one.
TEST(CampaignImagesInTheInbox, ViewableCountAndRefreshAfterTheLastImage) {
    auto folder = std::filesystem::temp_directory_path() / ("campaign-inbox-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    double clock = 1;
    std::function<void(bool, const std::string&)> reply;
    Downloads d;
    QuarnCampaignsServices cs;
    cs.remoteConfigValues = [] { return std::vector<std::pair<std::string, std::string>>{{"QPCampaign", "x"}}; };
    cs.fetchRemoteConfig = [](std::function<void(bool)>) { return true; };
    cs.post = [&](const std::string&, const std::map<std::string, std::string>&, const std::string&,
                  std::function<void(bool, const std::string&)> r) { reply = std::move(r); };
    cs.now = [&] { return clock; };
    cs.imageDownload = d.Download();
    QuarnCampaigns client(ServerSettings{}, folder, cs);
    CampaignSaveRecords save;
    int refreshes = 0;
    QZCampaignManagerServices ms;
    ms.save = &save;
    ms.routeRefreshCampaignInbox = [&] { ++refreshes; };
    ms.userId = [] { return std::optional<std::string>("p"); };
    ms.gameTime = [&] { return clock; };
    QZCampaignManager manager(client, ms);
    manager.IncrementFirebaseFetchCount();
    manager.Update();
    client.Update();
    ASSERT_TRUE(reply);
    reply(true, R"([{"id":"a","intent":"InboxMessage","assetUrl":"https://i/a.png","thumbnailUrl":"https://i/a-t.png"},
                    {"id":"b","intent":"InboxMessage","assetUrl":"https://i/b.png"}])");
    ASSERT_EQ(d.started.size(), 3u);  // a, a's thumbnail, b
    EXPECT_EQ(manager.ViewableUnopenedCampaignCount(), 0);
    const std::string png = PngBytes(4, 4);
    d.started[2]->done(png, "");
    d.started[0]->done(png, "");
    EXPECT_EQ(manager.ViewableUnopenedCampaignCount(), 1);  // a still waits for its thumbnail
    manager.Update();  // a look: not every image is in
    clock += 1;
    manager.Update();
    d.started[1]->done(png, "");
    EXPECT_EQ(manager.ViewableUnopenedCampaignCount(), 2);
    clock += 1;
    manager.Update();  // the look that sees every image
    EXPECT_EQ(refreshes, 0);
    clock += 1;
    manager.Update();
    EXPECT_EQ(refreshes, 1);
    client.UnloadImages(true, false);
    EXPECT_EQ(manager.ViewableUnopenedCampaignCount(), 0);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pitlune::marketing

// The summary popup's pages: page texts, analytics only during its step, empty pages for bad
// indices, and the paging at both ends; the popup itself with its clips played through the
// media player (a recording back end here) and the event of its end.

#include "features/ftue/FTUESummary.h"
#include "features/ftue/FTUESummaryPopup.h"

#include "app/QZEventCode.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pitlune::test {
namespace {

// The shipped summary pages read, each page's texts are the game's, and each page reports its
// view; a text that does not read, no page, a page without a title or a clip without its
// picture size is refused with the reason.
TEST(FTUESummary, TheShippedPagesReadWithTheGamesTextsAndABadFileIsRefused) {
    // Paths are joined to the source directory, so the test reads the shipped files wherever it is
    // run from. A file that cannot be opened gives an empty string here, which then fails in the
    // parse that follows.
    const auto fileText = [](const std::string& path) {
        std::ifstream file(std::string(PITLUNE_SOURCE_DIR) + "/" + path);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    std::set<std::string> keys;
    const nlohmann::json texts = nlohmann::json::parse(fileText("data/client/texts/Localisation/EN.json"));
    for (const auto& entry : texts.at("m_translations")) keys.insert(entry.at("key").get<std::string>());
    std::string error;
    // ASSERT rather than EXPECT, because the lines below dereference the optional.
    const std::optional<FTUESummaryData> shipped = ReadFTUESummaryData(fileText("data/client/ftue/summary_pages.json"), error);
    ASSERT_TRUE(shipped) << error;
    ASSERT_GE(shipped->NumSummarySteps(), 2);
    for (int page = 0; page < shipped->NumSummarySteps(); ++page) {
        const FTUESummaryData::SummaryStep step = shipped->GetSummaryStep(page);
        // A description may be left empty and then names no text. An empty title cannot reach this
        // check, since the reader refuses it, as the third row below shows.
        for (const std::string& key : {step.TitleLocalisationKey, step.TopDescriptionLocalisationKey, step.BottomDescriptionLocalisationKey})
            EXPECT_TRUE(key.empty() || keys.count(key)) << key;
        // The file's own step name is passed back in, so what is tested here is that each page
        // carries an event, not that the step name is a particular one.
        EXPECT_TRUE(shipped->CanSendAnalytics(shipped->_sendAnalyticsForThisFTUEStep, page)) << "page " << page;
    }
    // Page indices start at 0 and the shown numbers at 1, so index 0 of four pages reads "1/4".
    EXPECT_EQ(shipped->GetFormattedPageText(0), "1/" + std::to_string(shipped->NumSummarySteps()));

    struct Row {
        const char* text;
        const char* error;  // a part of the reason
    };
    // Reasons count pages from 1: in the third row the second entry lacks its title and is named
    // "page 2". The last row gives a width but no height, and one of the two alone is not enough.
    const Row rows[] = {
        {"{", "summary_pages"},
        {R"({"_summarySteps": []})", "no page"},
        {R"({"_summarySteps": [{"TitleLocalisationKey": "A"}, {"TopDescriptionLocalisationKey": "B"}]})", "page 2: no title"},
        {R"({"_summarySteps": [{"TitleLocalisationKey": "A", "SummaryVideoClip": "clips/pit.mp4", "SummaryVideoWidth": 720}]})",
         "page 1: the clip clips/pit.mp4 has no picture size"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // A new string for each row, so a reason left by the row before cannot satisfy the search.
        std::string why;
        EXPECT_FALSE(ReadFTUESummaryData(row.text, why));
        EXPECT_NE(why.find(row.error), std::string::npos) << why;
    }
}

// Only the first page has an event and only the last has a title, so each expectation depends on
// one field of one page.
TEST(FTUESummary, PagesAndAnalytics) {
    FTUESummaryData data;
    data._summarySteps.resize(3);
    data._summarySteps[0].AnalyticsEvent = "Summary1";
    data._summarySteps[2].TitleLocalisationKey = "FTUE_SUMMARY_3";
    EXPECT_EQ(data.GetFormattedPageText(0), "1/3");
    EXPECT_EQ(data.GetFormattedPageText(2), "3/3");
    // The data never sets its step name here, so this also pins the default that analytics are
    // tied to.
    EXPECT_TRUE(data.CanSendAnalytics("Show Summary Panel", 0));
    // The step name is compared with its case.
    EXPECT_FALSE(data.CanSendAnalytics("show summary panel", 0));
    EXPECT_FALSE(data.CanSendAnalytics("Show Summary Panel", 1));  // no event on that page
    // Index 3 is one past the last of three pages and answers false instead of reading beyond the
    // vector.
    EXPECT_FALSE(data.CanSendAnalytics("Show Summary Panel", 3));
    EXPECT_EQ(data.GetSummaryStep(2).TitleLocalisationKey, "FTUE_SUMMARY_3");
    // An index below or above the range yields a blank step, so a caller can read its fields
    // without checking the index first.
    EXPECT_TRUE(data.GetSummaryStep(-1).TitleLocalisationKey.empty());
    EXPECT_FALSE(data.GetSummaryStep(5).HasVideoClip());
}

// Continue returns true only when there is no further page. From page 0 of 3 it moves to 1, then
// to 2, then returns true and stays at 2, which is why the last Back lands on 1. Back at 0 stays
// at 0.
TEST(FTUESummary, Paging) {
    FTUESummaryPaging paging(3);
    paging.Back();
    EXPECT_EQ(paging.Page(), 0);
    EXPECT_FALSE(paging.Continue());
    EXPECT_FALSE(paging.Continue());
    EXPECT_EQ(paging.Page(), 2);
    EXPECT_TRUE(paging.Continue());  // page 3 of 3 closes
    paging.Back();
    EXPECT_EQ(paging.Page(), 1);
}

// A platform video player that records what it was asked to play.
class SummaryRecordingPlayer final : public IMediaPlayer {
public:
    struct Played {
        std::string path;
        bool loop = false;
        // The defaulted comparison lets whole lists of played clips be checked in one expectation,
        // path and loop flag together.
        friend bool operator==(const Played&, const Played&) = default;
    };
    std::vector<Played> played;
    int stops = 0;

    // True from the first Play onwards; Stop only counts and does not clear the list.
    bool IsPlaying() const override { return !played.empty(); }
    int64_t LengthInSeconds() const override { return 0; }
    void SetRenderTarget(kiln::GameObject* target) override { m_target = target; }
    kiln::GameObject* RenderTarget() const override { return m_target; }
    // The callbacks are kept but never called, so no clip completes, stops or pauses by itself
    // during a test.
    void SetOnPlaybackComplete(Callback c) override { m_complete = std::move(c); }
    const Callback& OnPlaybackComplete() const override { return m_complete; }
    void SetOnPlaybackStopped(Callback c) override { m_stopped = std::move(c); }
    const Callback& OnPlaybackStopped() const override { return m_stopped; }
    void SetOnPlaybackPaused(Callback c) override { m_paused = std::move(c); }
    const Callback& OnPlaybackPaused() const override { return m_paused; }
    // The third argument is dropped, so expectations cover the path and the loop flag alone.
    void Play(const std::string& path, bool loop, bool) override { played.push_back({path, loop}); }
    void Resume() override {}
    void Stop() override { ++stops; }
    void Pause() override {}
    void SetVolume(float) override {}
    HandlerId AddTimeChangedEventHandler(TimeChangedHandler) override { return 0; }
    void RemoveTimeChangedEventHandler(HandlerId) override {}
    HandlerId AddErrorEventHandler(Callback) override { return 0; }
    void RemoveErrorEventHandler(HandlerId) override {}

private:
    kiln::GameObject* m_target = nullptr;
    Callback m_complete, m_stopped, m_paused;
};

// Three pages: a title and a landscape clip with its analytics; no title and no clip, with an
// object of its own; a portrait clip with analytics. The video area is authored 400 x 300.
TEST(FTUESummaryPopup, PagesTheirClipsInASquareAreaTheirAnalyticsAndTheEventOfTheEnd) {
    kiln::testing::TestWorld world;
    kiln::Engine& engine = world.GetEngine();
    kiln::GameObject& root = engine.CreateGameObject("FTUESummaryPopup");
    kiln::EnsureRectTransform(root).SetSizeDelta({1000, 800});
    root.AddComponent<kiln::Canvas>();
    // Each text gets its own object under the root, because the popup hides a text by switching
    // its object off.
    const auto text = [&](const char* name) {
        kiln::GameObject& object = engine.CreateGameObject(name, &root);
        kiln::EnsureRectTransform(object);
        return &object.AddComponent<QuarnText>();
    };
    kiln::GameObject& video = engine.CreateGameObject("Video", &root);
    kiln::RectTransform& area = kiln::EnsureRectTransform(video);
    area.SetSizeDelta({400, 300});
    auto& player = video.AddComponent<QuarnMediaPlayer>();
    // The test keeps its own share of the back end, so it can read the record while the player
    // uses it.
    auto backEnd = std::make_shared<SummaryRecordingPlayer>();
    player.mediaPlayer = backEnd;
    player.renderTarget = &video;
    player.bufferImage = std::make_shared<kiln::Texture2D>(2, 2);
    kiln::GameObject& secondPageOnly = engine.CreateGameObject("SecondPageOnly", &root);

    auto& popup = root.AddComponent<UIFTUESummaryPopup>();
    popup.SetIsPopup(true);
    popup._titleText = text("Title");
    popup._pageText = text("Page");
    popup._topDescriptionText = text("Top");
    popup._bottomDescriptionText = text("Bottom");
    popup._summaryVideoPlayerTransform = &area;
    popup._summaryVideoPlayer = &player;
    // Keys are page indices from 0, so 1 is the page shown as "2/3".
    popup._pageSpecificUI = {{1, &secondPageOnly}};
    FTUESummaryData::SummaryStep first;
    first.TitleLocalisationKey = "SUMMARY_ONE";
    first.TopDescriptionLocalisationKey = "SUMMARY_ONE_TOP";
    first.SummaryVideoClip = "clips/one.mp4";
    first.SummaryVideoWidth = 640;
    first.SummaryVideoHeight = 360;
    first.AnalyticsIndex = 9;
    first.AnalyticsEvent = "SummaryOne";
    // Left at its defaults: no title, no clip and no event, which exercises every hidden part of a
    // page at once.
    FTUESummaryData::SummaryStep second;
    FTUESummaryData::SummaryStep third;
    third.SummaryVideoClip = "clips/three.mp4";
    third.SummaryVideoWidth = 360;
    third.SummaryVideoHeight = 640;
    third.AnalyticsIndex = 11;
    third.AnalyticsEvent = "SummaryThree";
    popup._ftueSummaryData._summarySteps = {first, second, third};

    // Captured by reference below, so changing this string later moves the first run to another
    // step while the popup is open.
    std::string step = "Show Summary Panel";
    std::vector<std::pair<int, std::string>> sent;
    FTUESummaryPopupServices services;
    services.ftueInProgress = [] { return true; };
    services.currentStepId = [&step] { return step; };
    services.ftueStep = [&sent](int index, const std::string& event) { sent.emplace_back(index, event); };
    FTUESummaryPopupServices::Set(std::move(services));
    // The services are global and their lambdas refer to locals of this test. This guard is
    // declared after those locals, so it is destroyed before them and clears the services even
    // when an assertion leaves the test early.
    struct ClearServices {
        ~ClearServices() { FTUESummaryPopupServices::Set({}); }
    } clearServices;
    int closed = 0;
    // Filtered to the one event code, so other events on the global router do not raise the count.
    RouterSubscription closedSubscription(EventRouter::Global(), EventRouter::Handler0([&closed] { ++closed; }),
                                          std::vector<EventValue>{EventValue(MultiplayerEventCode::FTUESummaryPanelClosed)});

    const auto cleared = [&] {
        const auto& pixels = player.bufferImage->GetRawTextureData();
        return std::all_of(pixels.begin(), pixels.end(), [](uint8_t v) { return v == 0; });
    };
    // Filled with 255 first, because a new texture might already be all zeros and the check for
    // clearing would prove nothing.
    auto& pixels = player.bufferImage->RawTextureData();
    std::fill(pixels.begin(), pixels.end(), uint8_t{255});
    popup.Open();
    EXPECT_TRUE(cleared()) << "the video texture is cleared as the popup comes in";
    world.RunFrames(2);
    EXPECT_EQ(popup.CurrentSummaryDataIndex(), 0);
    EXPECT_EQ(popup._pageText->GetText(), "1/3");
    EXPECT_TRUE(popup._titleText->GetGameObject().IsActiveSelf());
    EXPECT_EQ(popup._titleText->GetText(), "SUMMARY_ONE");
    EXPECT_TRUE(popup._topDescriptionText->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(popup._bottomDescriptionText->GetGameObject().IsActiveSelf()) << "a page without the key hides its text";
    EXPECT_TRUE(video.IsActiveSelf());
    EXPECT_FLOAT_EQ(area.GetRect().width, 400.0f) << "a landscape clip takes the authored width";
    // The area becomes a square whose side depends on the clip's shape: 640 x 360 is wider than
    // high, so the side is the authored width, 400, and the height grows from 300 to match.
    EXPECT_FLOAT_EQ(area.GetRect().height, 400.0f);
    EXPECT_EQ(backEnd->played, (std::vector<SummaryRecordingPlayer::Played>{{"clips/one.mp4", true}}));
    // At least one, since only the rewind matters and not how many stops lead up to it.
    EXPECT_GE(backEnd->stops, 1) << "rewound before it plays";
    EXPECT_FALSE(secondPageOnly.IsActiveSelf());
    EXPECT_EQ(sent, (std::vector<std::pair<int, std::string>>{{9, "SummaryOne"}}));

    popup.OnBackButtonPressed();
    EXPECT_EQ(popup.CurrentSummaryDataIndex(), 0) << "back on the first page does nothing";
    EXPECT_EQ(sent.size(), 1u);

    popup.OnContinueButtonPressed();
    EXPECT_EQ(popup._pageText->GetText(), "2/3");
    EXPECT_FALSE(popup._titleText->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(video.IsActiveSelf()) << "no clip on this page";
    EXPECT_TRUE(secondPageOnly.IsActiveSelf());
    EXPECT_EQ(sent.size(), 1u) << "a page without an event sends nothing";

    popup.OnContinueButtonPressed();
    EXPECT_EQ(popup._pageText->GetText(), "3/3");
    // The first page left the area at 400 x 400, so a height of 300 here shows that the side comes
    // from the authored size and not from the current one.
    EXPECT_FLOAT_EQ(area.GetRect().width, 300.0f) << "a portrait clip takes the authored height";
    EXPECT_FLOAT_EQ(area.GetRect().height, 300.0f);
    EXPECT_EQ(backEnd->played.back(), (SummaryRecordingPlayer::Played{"clips/three.mp4", true}));
    EXPECT_EQ(sent.back(), (std::pair<int, std::string>{11, "SummaryThree"}));

    // Drawn again at another step of the first run: no analytics.
    step = "Crate Opened";
    // Back draws page 2, which has no event, and Continue draws page 3 again. Its event went out
    // on the first visit, so an unchanged count of 2 shows that the step name now holds it back.
    popup.OnBackButtonPressed();
    popup.OnContinueButtonPressed();
    EXPECT_EQ(sent.size(), 2u);

    popup.OnContinueButtonPressed();
    EXPECT_FALSE(popup.IsOpen()) << "continue on the last page closes";
    EXPECT_EQ(closed, 0) << "the end is told once the popup has gone";
    // Dirtied again, since the texture was cleared on opening; the last check then needs a second
    // clearing as the popup leaves.
    std::fill(pixels.begin(), pixels.end(), uint8_t{255});
    popup.OnHasTransitionedOut();  // as the transition's end does
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(cleared());
}

}  // namespace
}  // namespace pitlune::test

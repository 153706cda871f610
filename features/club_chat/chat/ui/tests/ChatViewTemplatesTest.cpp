// The chat tab's code-built templates, read back from captures by pixel colour: each tab state
// shows its own panel (captures written as PNG files and read back), the arrow follows the
// list's position, a row shows the sub-view of its kind and owner, text rows grow with their
// text, and the list on the tab's scroll view draws the lent rows where their placeholders are.

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Png.h"
#include "engine/ui/RectTransform.h"
#include "features/club_chat/chat/ui/ChatViewTemplates.h"
#include "features/club_chat/chat/ui/ClubChatScrollViewDecorator.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Quarn::Clubs::Chat {
namespace {

// The pixel points used by the tests are fixed for this screen size, so changing it means choosing
// them again.
constexpr int kWidth = 600;
constexpr int kHeight = 1000;
// Each row here is built with kOwn as the player's own id, so a text, emote or loadout from kOwn
// shows a player sub-view and one from kMate a member sub-view.
const base::Guid kOwn = base::Guid::Parse("11111111-0000-4000-8000-000000000001");
const base::Guid kMate = base::Guid::Parse("22222222-0000-4000-8000-000000000002");

// Compares red, green and blue with a tolerance of 2 steps in 255 and ignores alpha. A channel of
// 0.5 scales to 127.5 and rounds to 128, so pixel values from 126 to 130 pass.
bool Near(const kiln::CaptureImage& image, int x, int y, kiln::Color colour) {
    const kiln::Color32 at = image.At(x, y);
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return std::abs(at.r - channel(colour.r)) <= 2 && std::abs(at.g - channel(colour.g)) <= 2 && std::abs(at.b - channel(colour.b)) <= 2;
}

std::string Describe(const kiln::CaptureImage& image, int x, int y) {
    const kiln::Color32 at = image.At(x, y);
    return "pixel " + std::to_string(at.r) + "," + std::to_string(at.g) + "," + std::to_string(at.b);
}

// Each call makes a new message id, so two models with the same content still count as different
// messages. `minute` counts from midnight UTC on 1 January 2026.
ViewModelPtr Model(QZChatMessageType kind, base::Guid sender, std::string content = "hi", int minute = 0) {
    auto model = std::make_shared<MessageViewModel>();
    model->MessageId = base::Guid::NewGuid();
    model->QuarnId = sender;
    model->ClubChatMessageType = kind;
    model->Content = std::move(content);
    model->MessageTime = base::DateTime(2026, 1, 1, base::DateTimeKind::Utc) + base::TimeSpan::FromMinutes(minute);
    return model;
}

// The screen size is set before a derived rig builds any UI, as the base is constructed first.
struct World {
    World() {
        world.Host().SetScreenSize(kWidth, kHeight);
        world.GetEngine().CreateGameObject("EventSystem").AddComponent<kiln::EventSystem>();
    }
    // The frame's capture, written as a PNG file and read back.
    kiln::CaptureImage CaptureThroughPng(const std::string& name) {
        const auto file = world.DataFolder() / (name + ".png");
        std::string error;
        EXPECT_TRUE(kiln::WritePng(world.Host().Capture(), file, &error)) << error;
        auto image = kiln::ReadPng(file, &error);
        EXPECT_TRUE(image) << error;
        // A failed write or read is reported above as a test failure, and an empty image is
        // returned so that there is no missing optional to dereference.
        return image ? *image : kiln::CaptureImage{};
    }
    kiln::testing::TestWorld world;
};

struct OverlayRig : World {
    // One frame runs here so that the overlay has been through an update before a test changes it.
    OverlayRig() : overlay(&BuildClubChatOverlay(world.GetEngine().CreateGameObject("ClubScreenChatOverlay"))) { world.RunFrame(); }
    UIClubChatOverlayView* overlay;
};

// Points of the 600 x 1000 capture (rows from the top): the list's middle, the text button,
// the header and the arrow.
constexpr int kListX = 300, kListY = 300;
// Row 940 lies below the list, whose bottom edge is at row 880, so this point sees the button
// strip or a panel that covers it.
constexpr int kTextButtonX = 150, kTextButtonY = 940;
constexpr int kHeaderX = 300, kHeaderY = 40;
constexpr int kArrowX = 546, kArrowY = 835;
constexpr int kPickerGapX = 300, kPickerGapY = 795;  // the emote picker below its buttons

// The states are shown one after another on the same overlay, so each pass also proves that the
// panel of the state before it has gone.
TEST(ChatOverlayTemplate, EachTabStateShowsItsOwnPanel) {
    struct Case {
        ChatTabState state;
        kiln::Color list;
        kiln::Color buttons;
    };
    // A state with a panel of its own has the same colour at both points because the panel covers
    // list and buttons alike. Rules and Open both leave the list background visible and differ at
    // the button: the plain background for Rules, the text button for Open.
    const Case cases[] = {
        {ChatTabState::Maintenance, ChatColours::Maintenance, ChatColours::Maintenance},
        {ChatTabState::AgeRestricted, ChatColours::AgeRestricted, ChatColours::AgeRestricted},
        {ChatTabState::Banned, ChatColours::Banned, ChatColours::Banned},
        {ChatTabState::Rules, ChatColours::ListBackground, ChatColours::Background},  // the rules popup stands over it
        {ChatTabState::Open, ChatColours::ListBackground, ChatColours::TextButton},
    };
    OverlayRig rig;
    const base::DateTime banEnd(2030, 1, 1, 0, 0, 0, base::DateTimeKind::Utc);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        rig.overlay->ShowState(c.state, banEnd);
        rig.world.RunFrame();
        const kiln::CaptureImage image = rig.CaptureThroughPng("chat-tab-" + std::to_string(static_cast<int>(c.state)));
        // The size is checked first, and the test stops on a mismatch, since the fixed points
        // would mean nothing in an image of another size.
        ASSERT_EQ(image.width, kWidth);
        ASSERT_EQ(image.height, kHeight);
        EXPECT_TRUE(Near(image, kListX, kListY, c.list)) << Describe(image, kListX, kListY);
        EXPECT_TRUE(Near(image, kTextButtonX, kTextButtonY, c.buttons)) << Describe(image, kTextButtonX, kTextButtonY);
        EXPECT_TRUE(Near(image, kHeaderX, kHeaderY, ChatColours::Header)) << "the header stays above every state";
        EXPECT_FALSE(Near(image, kArrowX, kArrowY, ChatColours::Arrow)) << "a state change hides the arrow";
    }
    // Each call above passed the same end of ban, so the label must hold it whichever call wrote
    // it last.
    EXPECT_EQ(rig.overlay->m_tempBanTimerText->GetText(), banEnd.ToIsoString());
}

// The same two pixels are read with the arrow and picker shown and again with them hidden. The
// second reading expects the list background, which shows that nothing else is left over the list.
TEST(ChatOverlayTemplate, TheArrowShowsAwayFromTheNewestAndPickersHide) {
    OverlayRig rig;
    rig.overlay->ShowState(ChatTabState::Open, base::DateTime::MinValue);
    // The argument says whether the list is at the newest message: false shows the arrow and true
    // hides it.
    rig.overlay->UpdateScrollToLatestButtonState(false);
    rig.overlay->ShowEmoteSelectionOverlay();
    rig.world.RunFrame();
    kiln::CaptureImage image = rig.world.Host().Capture();
    EXPECT_TRUE(Near(image, kArrowX, kArrowY, ChatColours::Arrow)) << Describe(image, kArrowX, kArrowY);
    EXPECT_TRUE(Near(image, kPickerGapX, kPickerGapY, ChatColours::EmotePicker)) << Describe(image, kPickerGapX, kPickerGapY);
    EXPECT_TRUE(rig.overlay->m_emoteSelectionOverlay->IsActiveSelf());

    rig.overlay->UpdateScrollToLatestButtonState(true);
    rig.overlay->HideOverlays();
    rig.world.RunFrame();
    image = rig.world.Host().Capture();
    EXPECT_TRUE(Near(image, kArrowX, kArrowY, ChatColours::ListBackground)) << Describe(image, kArrowX, kArrowY);
    EXPECT_TRUE(Near(image, kPickerGapX, kPickerGapY, ChatColours::ListBackground)) << Describe(image, kPickerGapX, kPickerGapY);
    EXPECT_FALSE(rig.overlay->m_emoteSelectionOverlay->IsActiveSelf());
}

// Puts one row on a bare canvas, without list or pool. The localiser translates a single key and
// hands any other back as it stands, so tests can compare labels with the keys themselves. Logged
// errors are collected in `errors`.
struct RowRig : World {
    RowRig() {
        kiln::GameObject& canvas = world.GetEngine().CreateGameObject("Canvas");
        kiln::EnsureRectTransform(canvas);
        canvas.AddComponent<kiln::Canvas>();
        ensemble = &BuildChatViewEnsemble(
            world.GetEngine().CreateGameObject("Row", &canvas), kOwn,
            [](const std::string& key) { return key == "CLUB_CHAT_FIRST_MESSAGE" ? std::string("Welcome to the club chat") : key; },
            [this](const std::string& e) { errors.push_back(e); });
    }
    // Shows the model on the row centred on the capture, at the row's own size.
    kiln::Vector2 Show(const ViewModelPtr& model) {
        ensemble->SetModel(model);
        // The size is worked out from the model passed in. ListRig asks the same of its sizer row,
        // which never has a model set.
        const kiln::Vector2 size = ensemble->GetViewSize(*model);
        ensemble->Place(kWidth / 2.0f, kHeight / 2.0f, size.x, size.y);
        world.RunFrame();
        return size;
    }
    UIQZClubChatViewEnsemble* ensemble = nullptr;
    std::vector<std::string> errors;
};

// One row is reused for the whole table, so each case also checks the switch from the sub-view
// before it.
TEST(ChatViewEnsemble, EachKindShowsTheSubViewOfItsKindAndOwner) {
    using V = QZChatMessageViewType;
    using K = QZChatMessageType;
    struct Case {
        K kind;
        base::Guid sender;
        V view;
        float height;  // 0: a text row, taller than its designed height
    };
    // The sender matters only for text, emotes and loadouts, which appear once for each owner. The
    // unowned text comes from kOwn and still takes the unowned view.
    const Case cases[] = {
        {K::Text, kOwn, V::PlayerText, 0},
        {K::Text, kMate, V::MemberText, 0},
        {K::Emote, kOwn, V::PlayerEmoji, ChatViewHeights::Emoji},
        {K::Emote, kMate, V::MemberEmoji, ChatViewHeights::Emoji},
        {K::Loadout, kOwn, V::PlayerLoadout, ChatViewHeights::Loadout},
        {K::Loadout, kMate, V::MemberLoadout, ChatViewHeights::Loadout},
        {K::Notification_MemberJoined, kMate, V::MemberJoined, ChatViewHeights::MemberLine},
        {K::Notification_MemberKicked, kMate, V::MemberLeft, ChatViewHeights::MemberLine},  // kicked uses the left view
        {K::Notification_MemberDemoted, kMate, V::MemberDemoted, ChatViewHeights::MemberLine},
        {K::Notification_PitPassActivated, kOwn, V::PitPassActivated, ChatViewHeights::MemberLine},
        {K::Unowned_Text, kOwn, V::UnownedText, 0},
    };
    RowRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const kiln::Vector2 size = rig.Show(Model(c.kind, c.sender));
        EXPECT_EQ(rig.ensemble->Shown(), c.view);
        EXPECT_EQ(size.x, 600.0f);
        if (c.height > 0) {
            EXPECT_EQ(size.y, c.height);
        } else {
            // A text row's height depends on its wrapped text, so only a positive height is asked
            // for here; the growth itself is measured in the next test.
            EXPECT_GT(size.y, 0.0f);
        }
        // The row's right edge, clear of its text label.
        const kiln::CaptureImage image = rig.world.Host().Capture();
        // The row is as wide as the capture and centred on it, so x 595 is 5 pixels inside its
        // right edge and y 500 is its middle.
        EXPECT_TRUE(Near(image, 595, kHeight / 2, ChatColours::SubView(c.view))) << Describe(image, 595, kHeight / 2);
    }
    // The list of errors must be empty at this point, so that the single error counted below can
    // only come from the unsupported kind.
    EXPECT_TRUE(rig.errors.empty());

    // A kind outside the table: nothing shown, no size, the error logged.
    const kiln::Vector2 size = rig.Show(Model(static_cast<K>(42), kMate));
    EXPECT_EQ(rig.ensemble->Shown(), V::None);
    EXPECT_EQ(size.x, 0.0f);
    EXPECT_EQ(size.y, 0.0f);
    // Stops the test on a wrong count, because the next line reads the first element.
    ASSERT_EQ(rig.errors.size(), 1u);
    EXPECT_NE(rig.errors[0].find("Unsupported message type 42"), std::string::npos) << rig.errors[0];
    const kiln::CaptureImage image = rig.world.Host().Capture();
    // UnownedText is the view of the table's last case, the one on screen before the unsupported
    // kind. A case added at the end of the table means changing the colour here.
    EXPECT_FALSE(Near(image, 595, kHeight / 2, ChatColours::SubView(V::UnownedText))) << "the last sub-view is hidden";
}

TEST(ChatViewEnsemble, TextRowsGrowWithTheirTextAndLocalisedLinesShowTheirText) {
    RowRig rig;
    const float shortRow = rig.Show(Model(QZChatMessageType::Text, kMate, "hi")).y;
    std::string longText;
    // Sixty times six characters make 360, far more than one line of a row 600 wide can hold.
    for (int i = 0; i < 60; ++i) longText += "words ";
    const float longRow = rig.Show(Model(QZChatMessageType::Text, kMate, longText)).y;
    EXPECT_GT(shortRow, ChatViewHeights::Text) << "the text adds its line";
    // shortRow minus the designed height is the height of one line. If the designed height were
    // 100 and the short row 130, a line would be 30 and the long row would have to exceed 190,
    // which is more than three lines of text.
    EXPECT_GT(longRow, shortRow + 2 * (shortRow - ChatViewHeights::Text)) << "wrapped at the label's width into several lines";
    EXPECT_EQ(rig.ensemble->Label(QZChatMessageViewType::MemberText)->GetText(), longText);

    // The content is a localisation key here, and the label must show its translation rather than
    // the key.
    rig.Show(Model(QZChatMessageType::Unowned_Localised_Text, base::Guid(), "CLUB_CHAT_FIRST_MESSAGE"));
    EXPECT_EQ(rig.ensemble->Shown(), QZChatMessageViewType::UnownedLocalised);
    EXPECT_EQ(rig.ensemble->Label(QZChatMessageViewType::UnownedLocalised)->GetText(), "Welcome to the club chat");
}

TEST(ChatViewEnsemble, SendersRowsShowTheirPostedTimeAndFollowTheMinuteTicks) {
    struct Case {
        int secondsOld;
        std::string text;
    };
    // The localiser returns the date keys unchanged, so the label reads as the key followed by its
    // numbers. Ages are cut to whole minutes: 59 seconds is still just now and 61 is one minute.
    // The third case is 1503 minutes, which is 1 day, 1 hour and 3 minutes. A negative age counts
    // as just now.
    const Case cases[] = {
        {59, "CLUB_CHAT_MESSAGE_DATE_JUST_NOW"},
        {61, "CLUB_CHAT_MESSAGE_DATE_M 1"},
        {(25 * 60 + 3) * 60, "CLUB_CHAT_MESSAGE_DATE_D_H_M 1 1 3"},
        {-30, "CLUB_CHAT_MESSAGE_DATE_JUST_NOW"},  // a clock behind the server's
    };
    RowRig rig;
    base::DateTime now;
    // The row's clock reads `now` by reference, so assigning to it moves the time for the next
    // Show without building a new row.
    rig.ensemble->SetCurrentTime([&now] { return now; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsOld);
        const ViewModelPtr model = Model(QZChatMessageType::Text, kMate);
        // The clock is moved rather than the message, whose time is the same in each case.
        now = model->MessageTime + base::TimeSpan::FromSeconds(c.secondsOld);
        rig.Show(model);
        EXPECT_EQ(rig.ensemble->TimeLabel(QZChatMessageViewType::MemberText)->GetText(), c.text);
    }
    // A tick a minute later moves the shown row's label on; a line without a sender has none.
    const ViewModelPtr emote = Model(QZChatMessageType::Emote, kOwn, "2");
    now = emote->MessageTime;
    rig.Show(emote);
    // `now` still equals the message's time, so the two minutes on the label can only come from
    // the time passed with the tick.
    rig.ensemble->OnTimeUpdate(emote->MessageTime + base::TimeSpan::FromMinutes(2));
    EXPECT_EQ(rig.ensemble->TimeLabel(QZChatMessageViewType::PlayerEmoji)->GetText(), "CLUB_CHAT_MESSAGE_DATE_M 2");
    rig.Show(Model(QZChatMessageType::Notification_MemberJoined, kMate));
    // Null means that the sub-view has no time label at all, not that the label is empty.
    EXPECT_EQ(rig.ensemble->TimeLabel(QZChatMessageViewType::MemberJoined), nullptr);
}

// The tab with the chat list: rows are pooled ensembles under the tab's pool, measured on a
// template ensemble, lent by the chat decorator to the placeholders in view.
struct ListRig : OverlayRig {
    ListRig() {
        kiln::GameObject& pool = *overlay->m_poolObject;
        // The sizer only measures. It is never lent to a placeholder and is not in `made`, so the
        // tests do not look for it on screen.
        sizer = &BuildChatViewEnsemble(world.GetEngine().CreateGameObject("Template", &pool), kOwn, nullptr, nullptr);
        views = std::make_unique<ClubChatMessageViewStackPool>(
            [this, &pool]() -> std::shared_ptr<IPooledMessageView> {
                auto& row = BuildChatViewEnsemble(world.GetEngine().CreateGameObject("Row", &pool), kOwn, nullptr,
                                                  [this](const std::string& e) { errors.push_back(e); });
                // Holds each row the pool has asked for, whether lent or not, so a reader has to
                // skip rows without a model.
                made.push_back(&row);
                // The pointer shares ownership with an empty owner: it points at the row but never
                // deletes it. The row belongs to its game object, and an ordinary shared_ptr would
                // destroy it a second time.
                return std::shared_ptr<IPooledMessageView>(std::shared_ptr<void>(), &row);
            },
            std::vector<std::shared_ptr<IPooledMessageView>>{}, [](IPooledMessageView&) {},
            [this](const std::string& e) { errors.push_back(e); });
        decorator = std::make_unique<ClubChatScrollViewDecorator>(
            *overlay->m_scrollRect, *overlay->m_chatScrollContent, source,
            [this](const MessageViewModel& m) { return sizer->GetViewSize(m); }, *views,
            [this](const std::string& e) { errors.push_back(e); });
        // The list subscribes while the source is still empty, before a test fills it.
        decorator->Subscribe();
        overlay->ShowState(ChatTabState::Open, base::DateTime::MinValue);
    }
    // Dispose runs while all members still exist. `made` and `errors` are declared after the
    // decorator and so are destroyed before it, yet the callbacks given to the pool and the
    // decorator write to them.
    ~ListRig() { decorator->Dispose(); }
    // Turns an entry into a row model by copying its fields; the kind is a plain integer in the
    // entry and is cast to the enum here. The source is declared before the decorator that refers
    // to it, so it outlives it.
    ClubChatScrollerViewDataSource source{[](const ChatEntryModel& e) {
        auto model = std::make_shared<MessageViewModel>();
        model->MessageId = e.MessageId;
        model->QuarnId = e.QuarnId;
        model->MessageTime = e.MessageTime;
        model->ClubChatMessageType = static_cast<QZChatMessageType>(e.ClubChatMessageType);
        model->Content = e.Content;
        return model;
    }};
    UIQZClubChatViewEnsemble* sizer = nullptr;
    std::unique_ptr<ClubChatMessageViewStackPool> views;
    std::unique_ptr<ClubChatScrollViewDecorator> decorator;
    std::vector<UIQZClubChatViewEnsemble*> made;
    std::vector<std::string> errors;
};

// The counterpart of Model for tests that go through the data source: the same time base and a new
// id on each call, with the kind stored as an integer.
ChatEntryPtr Entry(QZChatMessageType kind, base::Guid sender, int minute, std::string content = "hi") {
    auto entry = std::make_shared<ChatEntryModel>();
    entry->MessageId = base::Guid::NewGuid();
    entry->QuarnId = sender;
    entry->MessageTime = base::DateTime(2026, 1, 1, base::DateTimeKind::Utc) + base::TimeSpan::FromMinutes(minute);
    entry->ClubChatMessageType = static_cast<int32_t>(kind);
    entry->Content = std::move(content);
    return entry;
}

TEST(ChatOverlayTemplate, TheListDrawsEachLentRowOverItsPlaceholderNewestAtTheBottom) {
    ListRig rig;
    // The entries are given oldest first, at minutes 0 to 3, with four different sub-views, so
    // each row can be told from the others by its colour.
    rig.source.ReplaceWithMessages({Entry(QZChatMessageType::Notification_MemberJoined, kMate, 0),
                                    Entry(QZChatMessageType::Text, kMate, 1), Entry(QZChatMessageType::Emote, kOwn, 2, "3"),
                                    Entry(QZChatMessageType::Text, kOwn, 3)});
    rig.world.RunFrames(3);
    // All four messages must be in view at once, since the checks below look for each of them in a
    // single capture.
    ASSERT_EQ(rig.decorator->ViewHolderCount(), 4u);
    const kiln::CaptureImage image = rig.CaptureThroughPng("chat-tab-list");

    // Every row drawn in its sub-view's colour at its place; rows stacked in time order upwards.
    std::vector<std::pair<QZChatMessageViewType, float>> rows;
    for (UIQZClubChatViewEnsemble* row : rig.made) {
        // A row without a model shows no message, so it has no place to check.
        if (!row->Model()) continue;
        const kiln::Vector3 centre = row->GetGameObject().GetTransform().GetPosition();
        // World heights count from the bottom and capture rows from the top, so y is turned over:
        // a row centred at height 150 is read at capture row 850.
        const int x = 595, y = kHeight - static_cast<int>(std::lround(centre.y));
        EXPECT_TRUE(Near(image, x, y, ChatColours::SubView(row->Shown()))) << static_cast<int>(row->Shown()) << " " << Describe(image, x, y);
        rows.emplace_back(row->Shown(), centre.y);
    }
    // Rows were collected in the order they were made, which says nothing about their place, so
    // they are sorted by height with the lowest first.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // The newest message, the player's text of minute 3, comes first, and the joined line of
    // minute 0 last.
    const std::vector<QZChatMessageViewType> bottomUp = {QZChatMessageViewType::PlayerText, QZChatMessageViewType::PlayerEmoji,
                                                         QZChatMessageViewType::MemberText, QZChatMessageViewType::MemberJoined};
    // Stops the test if the counts differ, as the loop indexes both lists together.
    ASSERT_EQ(rows.size(), bottomUp.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].first, bottomUp[i]) << i;
    // The newest row sits on the list's bottom edge (row 880 of the capture), just above the buttons.
    EXPECT_TRUE(Near(image, 595, 878, ChatColours::SubView(QZChatMessageViewType::PlayerText))) << Describe(image, 595, 878);
    // The text button must keep its colour, so the rows are cut off or end above the button strip.
    EXPECT_TRUE(Near(image, kTextButtonX, kTextButtonY, ChatColours::TextButton));
    EXPECT_TRUE(rig.errors.empty());
}

}  // namespace
}  // namespace Quarn::Clubs::Chat

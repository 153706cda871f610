// The chat list's data source, its view pool and the live window.

#include "features/club_chat/chat/ClubChatListModel.h"
#include "features/club_chat/chat/ClubChatManager.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace Quarn::Clubs::Chat;

// An id counts as muted exactly when it equals `muted`, so assigning that field during a test
// changes the answer for view models made afterwards.
struct Settings : IChatSettingsProvider {
    base::Guid muted;
    bool AreRulesAccepted() const override { return true; }
    bool IsPlayerBlocked() const override { return false; }
    bool IsPlayerMuted(const base::Guid& id) const override { return id == muted; }
};

// Gives each entry a new MessageId, so two calls never describe the same message; a test makes a
// duplicate by passing the same pointer twice. Times are offsets from one fixed UTC start, so a
// larger `seconds` means a later message.
ChatEntryPtr Entry(int seconds, const std::string& content, base::Guid sender = {}) {
    auto entry = std::make_shared<ChatEntryModel>();
    entry->MessageId = base::Guid::NewGuid();
    entry->QuarnId = sender;
    entry->MessageTime = base::DateTime(2026, 1, 1, base::DateTimeKind::Utc) + base::TimeSpan::FromSeconds(seconds);
    entry->Content = content;
    return entry;
}

// Declaration order matters: `factory` refers to `settings`, and the lambdas capture `this`, so
// the rig must not be copied or moved. `handles` comes last and is therefore destroyed before the
// source and the log its callbacks write to.
struct ClubChatListModelRig {
    Settings settings;
    QZClubChatMessageViewModelFactory factory{settings};
    ClubChatScrollerViewDataSource source{[this](const ChatEntryModel& e) { return factory.MakeMessageViewModel(e); }};
    std::vector<std::string> heard;
    std::vector<base::EventHandle> handles;
    ClubChatListModelRig() {
        // Each callback writes one line made of the event's kind and its content, index or size,
        // so a single vector comparison checks which events came and in what order.
        handles.push_back(source.OnChatMessageAddedToEnd.Subscribe([this](const ViewModelPtr& m) { heard.push_back("end " + m->Content); }));
        handles.push_back(source.OnChatMessageInsertedAtIndex.Subscribe(
            [this](int i, const ViewModelPtr& m) { heard.push_back("at " + std::to_string(i) + " " + m->Content); }));
        handles.push_back(source.OnChatMessageChanged.Subscribe([this](const ViewModelPtr& m) { heard.push_back("changed " + m->Content); }));
        handles.push_back(source.OnChatMessagesSet.Subscribe(
            [this](const ClubChatScrollerViewDataSource::Snapshot& s) { heard.push_back("set " + std::to_string(s.size())); }));
        handles.push_back(source.OnMoreChatHistoryReceived.Subscribe(
            [this](const ClubChatScrollerViewDataSource::Snapshot& s) { heard.push_back("history " + std::to_string(s.size())); }));
        handles.push_back(source.OnMessagesCleared.Subscribe([this] { heard.push_back("cleared"); }));
    }
    std::vector<std::string> Contents() const {
        std::vector<std::string> out;
        for (const auto& m : source.Models()) out.push_back(m->Content);
        return out;
    }
};

TEST(ClubChatListModelTest, LiveMessagesAppendOrInsertAtTheirTime) {
    ClubChatListModelRig rig;
    rig.source.AddMessage(*Entry(10, "b"));
    rig.source.AddMessage(*Entry(20, "d"));
    // 15 lies between 10 and 20, so the message goes in at index 1, before "d".
    rig.source.AddMessage(*Entry(15, "c"));
    rig.source.AddMessage(*Entry(20, "e"));  // not earlier than the last: appended
    rig.source.AddMessage(*Entry(1, "a"));
    EXPECT_EQ(rig.Contents(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // An index is the position at the moment of insertion: "c" went to 1 while the list was b, d,
    // although it ends up at 2.
    EXPECT_EQ(rig.heard, (std::vector<std::string>{"end b", "end d", "at 1 c", "end e", "at 0 a"}));
}

TEST(ClubChatListModelTest, BatchesReplaceOrGoToTheTopAndDuplicatesOfTheFirstAreDropped) {
    ClubChatListModelRig rig;
    rig.source.ReplaceWithMessages({});
    // An empty batch on an empty list still raises both events, the clearing before the set.
    EXPECT_EQ(rig.heard, (std::vector<std::string>{"cleared", "set 0"}));
    auto first = Entry(5, "first");
    // The third element has the same id as the batch's first one, so it is dropped and three of
    // the four remain.
    rig.source.ReplaceWithMessages({first, Entry(6, "x"), first, Entry(7, "y")});
    EXPECT_EQ(rig.Contents(), (std::vector<std::string>{"first", "x", "y"}));
    auto dup = Entry(1, "dup");
    // Here `dup` repeats, but it is not the batch's first element, so both copies stay.
    rig.source.AddHistoryMessages({Entry(0, "old"), dup, dup});
    EXPECT_EQ(rig.Contents(), (std::vector<std::string>{"old", "dup", "dup", "first", "x", "y"}));
    // The event hands over the whole list, three new entries plus the three already there, not
    // just the added ones.
    EXPECT_EQ(rig.heard.back(), "history 6");
}

TEST(ClubChatListModelTest, ReplaceOverwriteAndMute) {
    ClubChatListModelRig rig;
    const base::Guid loud = base::Guid::NewGuid();
    auto a = Entry(1, "a", loud);
    rig.source.AddMessage(*a);
    rig.source.AddMessage(*Entry(2, "b"));
    // The copy keeps the MessageId of `a`, which is how the source finds the entry to replace.
    auto moderated = std::make_shared<ChatEntryModel>(*a);
    moderated->Content = "***";
    rig.source.ReplaceMessage(*moderated);
    // The given text wins over the entry's own content, so the list shows REPORTED and not the
    // asterisks.
    rig.source.OverwriteMessage(*moderated, "REPORTED");
    // An entry with an unknown id is ignored: it is neither added nor put in place of another.
    rig.source.ReplaceMessage(*Entry(3, "stranger"));
    EXPECT_EQ(rig.Contents(), (std::vector<std::string>{"REPORTED", "b"}));
    rig.heard.clear();
    rig.source.MutePlayerMessages(loud, true);
    rig.source.MutePlayerMessages(loud, true);  // already muted: nothing
    EXPECT_EQ(rig.heard, (std::vector<std::string>{"changed REPORTED"}));
    // A message that arrives after the mute gets its flag from the settings when its view model is
    // made, without another call to MutePlayerMessages.
    rig.settings.muted = loud;
    rig.source.AddMessage(*Entry(9, "c", loud));
    EXPECT_TRUE(rig.source.Models().back()->IsMuted);
    EXPECT_EQ(rig.source.GetMessageIndex(base::Guid::NewGuid()), -1);
}

// Starts with a non-null model, so a null one later proves that the pool cleared it.
struct View : IPooledMessageView {
    explicit View(int n) : id(n) {}
    int id;
    bool visible = true;
    ViewModelPtr model = std::make_shared<MessageViewModel>();
    void SetModel(const ViewModelPtr& m) override { model = m; }
    void ToggleVisibility(bool v) override { visible = v; }
};

TEST(ClubChatListModelTest, ThePoolLendsTheLastReleasedFirst) {
    int made = 0;
    std::vector<std::string> errors;
    std::vector<std::shared_ptr<IPooledMessageView>> prepared = {std::make_shared<View>(1), std::make_shared<View>(2)};
    int wired = 0;
    // Views made on demand are numbered from 100, so an id of 1 or 2 shows that a prepared view
    // was lent. The prepared views are wired during construction, before any is asked for.
    ClubChatMessageViewStackPool pool([&] { return std::make_shared<View>(100 + made++); }, prepared,
                                      [&](IPooledMessageView&) { ++wired; }, [&](const std::string& e) { errors.push_back(e); });
    EXPECT_EQ(wired, 2);
    const base::Guid a = base::Guid::NewGuid(), b = base::Guid::NewGuid(), c = base::Guid::NewGuid();
    auto id = [](const std::shared_ptr<IPooledMessageView>& v) { return static_cast<View&>(*v).id; };
    EXPECT_EQ(id(pool.GetView(a)), 2);  // the last of the array first
    EXPECT_EQ(id(pool.GetView(b)), 1);
    // Both prepared views are out by now, so the pool has to make a new one.
    EXPECT_EQ(id(pool.GetView(c)), 100);
    pool.ReleaseView(a);
    pool.ReleaseView(c);
    EXPECT_EQ(pool.Available(), 2u);
    // `c` was released after `a`, so its view 100 lies on top of the stack and view 2 comes next.
    EXPECT_EQ(id(pool.GetView(base::Guid::NewGuid())), 100);
    auto released = std::static_pointer_cast<View>(pool.GetView(base::Guid::NewGuid()));
    EXPECT_EQ(released->id, 2);
    EXPECT_FALSE(released->model);  // cleared on release
    // The view of `a` has already gone back, so a second release is reported as an error instead
    // of pushing the view twice.
    pool.ReleaseView(a);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("that is not used!"), std::string::npos);
    // `b` still holds view 1, and asking again under the same id is an error too.
    pool.GetView(b);
    EXPECT_NE(errors.back().find("already added!"), std::string::npos);
}

// The binary search finds the placeholders a walk over every one finds.
TEST(ClubChatListModelTest, TheLiveWindowEqualsAFullWalk) {
    // The fixed seed gives the same spans on each run, so the round number in a failure message is
    // enough to find the case again.
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        std::vector<PlaceholderSpan> spans;
        float top = static_cast<float>(random() % 4000) - 500.0f;  // the first one's top edge
        const int count = static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) {
            // About a quarter of the heights are zero, which puts several spans at the same
            // position, a hard case for a binary search.
            const float height = static_cast<float>(random() % 4 == 0 ? 0 : random() % 300);
            // A span is stored by its centre, and positions fall down the list: with a top of 100
            // and a height of 40 the centre is 80 and the next top is 60.
            spans.push_back({top - height / 2, height});
            top -= height;
        }
        const float viewport = 600.0f + static_cast<float>(random() % 1200);
        const auto [first, last] = VisibleRange(spans, viewport);
        for (std::size_t i = 0; i < spans.size(); ++i) {
            // The range is half open: `first` is visible and `last` is the first index after the
            // window.
            EXPECT_EQ(Overlaps(spans[i], viewport), i >= first && i < last) << round << " " << i;
        }
        // Measured on demand from any starting hint (last frame's window, or one past the end).
        const auto spanOf = [&spans](std::size_t i) { return spans.at(i); };
        const std::size_t n = spans.size();
        const std::pair<std::size_t, std::size_t> hints[] = {
            {0, 0}, {first, last}, {n, n}, {n + 5, 0}, {random() % (n + 1), random() % (n + 1)}, {last, first}};
        // A hint may be stale, reversed or beyond the end, and must not alter the result. The
        // bounds-checked `at` in `spanOf` throws if the search measures an index outside the list.
        for (const auto& hint : hints) {
            EXPECT_EQ(VisibleRange(n, spanOf, viewport, hint), std::make_pair(first, last))
                << round << " hint " << hint.first << "," << hint.second;
        }
    }
}

}  // namespace

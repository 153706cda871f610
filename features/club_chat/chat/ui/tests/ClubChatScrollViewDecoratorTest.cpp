// The chat list on the engine's scroll view: a 600 x 500 viewport over a content laid out top
// to bottom with its pivot at its bottom edge. Views are lent to exactly the placeholders in
// view (checked against a walk over all of them), appended messages follow the reader only at
// the bottom, earlier ones are inserted at their time, history pages keep the list order, a
// clear returns every view, and the top of a non-empty list asks for history.

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "features/club_chat/chat/ui/ClubChatScrollViewDecorator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace Quarn::Clubs::Chat {
namespace {

struct TestView : IPooledMessageView {
    void SetModel(const ViewModelPtr& value) override { model = value; }
    void ToggleVisibility(bool value) override { visible = value; }
    void Place(float x, float y, float, float) override { placedAt = {x, y}; }
    ViewModelPtr model;
    bool visible = true;
    kiln::Vector2 placedAt;
};

base::Guid Id(int i) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", i);
    return base::Guid::Parse(text);
}

ChatEntryPtr Entry(int i, int minute) {
    auto entry = std::make_shared<ChatEntryModel>();
    entry->MessageId = Id(i);
    entry->MessageTime = base::DateTime(2026, 1, 1, base::DateTimeKind::Utc) + base::TimeSpan::FromMinutes(minute);
    entry->Content = "message " + std::to_string(i);
    return entry;
}

struct ChatListScene {
    ChatListScene() {
        kiln::Engine& engine = world.GetEngine();
        kiln::Engine::SetCurrent(&engine);
        engine.CreateGameObject("events").AddComponent<kiln::EventSystem>();
        kiln::GameObject& canvas = engine.CreateGameObject("Canvas");
        canvas.AddComponent<kiln::Canvas>();
        kiln::GameObject& viewportObject = engine.CreateGameObject("Viewport", &canvas);
        viewport = &kiln::EnsureRectTransform(viewportObject);
        viewportObject.AddComponent<kiln::Image>();
        viewport->SetLayout({0, 0}, {0, 0}, {300, 250}, {600, 500}, {0.5f, 0.5f});
        kiln::GameObject& contentObject = engine.CreateGameObject("Content", &viewportObject);
        content = &kiln::EnsureRectTransform(contentObject);
        content->SetLayout({0, 0}, {1, 0}, {0, 0}, {0, 0}, {0.5f, 0});
        auto& layout = contentObject.AddComponent<kiln::VerticalLayoutGroup>();
        layout.SetChildControl(false, false);
        layout.SetChildForceExpand(false, false);
        contentObject.AddComponent<kiln::ContentSizeFitter>().SetVerticalFit(kiln::ContentSizeFitter::FitMode::PreferredSize);
        scroll = &viewportObject.AddComponent<kiln::ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        scroll->SetInertia(false);
        pool = std::make_unique<ClubChatMessageViewStackPool>(
            [this] {
                ++viewsMade;
                return std::make_shared<TestView>();
            },
            std::vector<std::shared_ptr<IPooledMessageView>>{}, [](IPooledMessageView&) {},
            [this](const std::string& e) { errors.push_back(e); });
        decorator = std::make_unique<ClubChatScrollViewDecorator>(
            *scroll, *content, source, [](const MessageViewModel& m) { return kiln::Vector2{600, m.Content.size() > 9 ? 150.0f : 100.0f}; },
            *pool, [this](const std::string& e) { errors.push_back(e); });
        decorator->Subscribe();
        world.RunFrame(60.0);
    }
    ~ChatListScene() { kiln::Engine::SetCurrent(nullptr); }
    void Frames(int n = 2) {
        for (int i = 0; i < n; ++i) world.RunFrame(60.0);
    }
    // The child positions holding a view, and those a walk over every placeholder finds in view.
    std::set<std::size_t> Holders() const {
        std::set<std::size_t> out;
        const auto& children = content->GetGameObject().GetChildren();
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (children[i]->GetComponent<ChatMessagePlaceholder>()->view) out.insert(i);
        }
        return out;
    }
    std::set<std::size_t> InView() const {
        std::set<std::size_t> out;
        const auto& children = content->GetGameObject().GetChildren();
        for (std::size_t i = 0; i < children.size(); ++i) {
            const kiln::Vector3 p = viewport->GetTransform().InverseTransformPoint(children[i]->GetTransform().GetPosition());
            const float h = kiln::EnsureRectTransform(*children[i]).GetRect().height;
            if (p.y + h / 2 > -250 && p.y - h / 2 < 250) out.insert(i);
        }
        return out;
    }
    std::vector<base::Guid> ChildOrder() const {
        std::vector<base::Guid> ids;
        for (kiln::GameObject* child : content->GetGameObject().GetChildren()) {
            ids.push_back(child->GetComponent<ChatMessagePlaceholder>()->model->MessageId);
        }
        return ids;
    }
    std::vector<base::Guid> ListOrder() const {
        std::vector<base::Guid> ids;
        for (const ViewModelPtr& model : source.Models()) ids.push_back(model->MessageId);
        return ids;
    }

    kiln::testing::TestWorld world;
    kiln::RectTransform* viewport = nullptr;
    kiln::RectTransform* content = nullptr;
    kiln::ScrollRect* scroll = nullptr;
    ClubChatScrollerViewDataSource source{[](const ChatEntryModel& e) {
        auto model = std::make_shared<MessageViewModel>();
        model->MessageId = e.MessageId;
        model->MessageTime = e.MessageTime;
        model->Content = e.Content;
        return model;
    }};
    std::unique_ptr<ClubChatMessageViewStackPool> pool;
    std::unique_ptr<ClubChatScrollViewDecorator> decorator;
    std::vector<std::string> errors;
    int viewsMade = 0;
};

TEST(ClubChatScrollViewDecoratorTest, ViewsGoToExactlyThePlaceholdersInViewAsTheListScrolls) {
    ChatListScene scene;
    std::vector<ChatEntryPtr> page;
    for (int i = 0; i < 200; ++i) page.push_back(Entry(i, i));
    scene.source.ReplaceWithMessages(page);
    scene.Frames();
    EXPECT_EQ(scene.ChildOrder(), scene.ListOrder());
    for (float p : {0.0f, 0.37f, 0.5f, 0.999f, 1.0f}) {
        scene.scroll->SetVerticalNormalizedPosition(p);
        scene.Frames(1);
        const auto holders = scene.Holders();
        EXPECT_EQ(holders, scene.InView()) << p;
        EXPECT_FALSE(holders.empty()) << p;
        EXPECT_LE(holders.size(), 7u) << p;
        EXPECT_LT(scene.decorator->LastRefreshExamined(), 40u) << "a search, not a walk over 200";
    }
    EXPECT_LE(scene.viewsMade, 8) << "views are reused as the list scrolls";
    // At the bottom the newest message is in view, placed on its placeholder.
    scene.scroll->SetVerticalNormalizedPosition(0.0f);
    scene.Frames(1);
    EXPECT_TRUE(scene.Holders().contains(199));
    EXPECT_TRUE(scene.errors.empty());
}

TEST(ClubChatScrollViewDecoratorTest, NewMessagesFollowTheReaderOnlyAtTheBottomAndEarlierOnesGoInOrder) {
    ChatListScene scene;
    std::vector<ChatEntryPtr> page;
    for (int i = 0; i < 20; ++i) page.push_back(Entry(i, i * 10));
    scene.source.ReplaceWithMessages(page);
    scene.Frames();
    scene.scroll->SetVerticalNormalizedPosition(0.0f);
    scene.Frames();

    scene.source.AddMessage(*Entry(100, 1000));
    scene.Frames();
    EXPECT_TRUE(scene.decorator->IsAtBottom());
    EXPECT_TRUE(scene.Holders().contains(20));

    scene.scroll->SetVerticalNormalizedPosition(0.5f);
    scene.Frames();
    scene.source.AddMessage(*Entry(101, 1010));
    scene.Frames();
    EXPECT_FALSE(scene.decorator->IsAtBottom()) << "a reader up the list stays where he is";

    scene.source.AddMessage(*Entry(102, 15));  // between the second and third message
    scene.Frames();
    EXPECT_EQ(scene.ChildOrder(), scene.ListOrder());
    EXPECT_EQ(scene.ChildOrder()[2], Id(102));
    // A placed message announced again as the newest moves its row to the end, no second row.
    scene.source.AddMessage(*Entry(5, 2000));
    scene.Frames();
    EXPECT_EQ(scene.content->GetGameObject().GetChildCount(), 23u);
    EXPECT_EQ(scene.decorator->PlaceholderCount(), 23u);
    EXPECT_EQ(scene.ChildOrder().back(), Id(5));
}

// A list that fits its view shows its newest message wherever the rounding of its corners puts
// it: its normalised position, 0 or 1 by a hair, says nothing then (the scroll-to-newest arrow
// blinked with it every other frame). A list taller than its view is on its newest message only at
// its bottom end.
TEST(ClubChatScrollViewDecoratorTest, AListThatFitsItsViewIsOnItsLatestMessage) {
    ChatListScene scene;
    scene.source.ReplaceWithMessages({Entry(0, 0), Entry(1, 10)});
    scene.Frames();
    for (float hair : {0.0f, -0.0001f, 0.0001f}) {
        SCOPED_TRACE(hair);
        scene.content->SetAnchoredPosition({0.0f, hair});
        EXPECT_TRUE(scene.decorator->IsOnLatestMessage()) << "normalised position " << scene.scroll->GetVerticalNormalizedPosition();
    }
    std::vector<ChatEntryPtr> page;
    for (int i = 2; i < 20; ++i) page.push_back(Entry(i, i * 10));
    scene.source.ReplaceWithMessages(page);
    scene.Frames();
    scene.scroll->SetVerticalNormalizedPosition(0.0f);
    scene.Frames();
    EXPECT_TRUE(scene.decorator->IsOnLatestMessage());
    scene.scroll->SetVerticalNormalizedPosition(0.5f);
    scene.Frames();
    EXPECT_FALSE(scene.decorator->IsOnLatestMessage());
}

TEST(ClubChatScrollViewDecoratorTest, HistoryPagesKeepTheOrderAndAClearReturnsEveryView) {
    ChatListScene scene;
    std::vector<ChatEntryPtr> newest, older;
    for (int i = 0; i < 10; ++i) newest.push_back(Entry(50 + i, 500 + i));
    for (int i = 0; i < 10; ++i) older.push_back(Entry(i, i));
    scene.source.ReplaceWithMessages(newest);
    scene.Frames();
    int asked = 0;
    auto handle = scene.decorator->OnMessageHistoryRequired.Subscribe([&] { ++asked; });
    scene.scroll->SetVerticalNormalizedPosition(1.0f);
    scene.Frames();
    EXPECT_GE(asked, 1) << "the top of the list asks for history";

    scene.source.AddHistoryMessages(older);
    scene.Frames();
    EXPECT_EQ(scene.ChildOrder(), scene.ListOrder());
    EXPECT_EQ(scene.ChildOrder().front(), Id(0));
    EXPECT_EQ(scene.Holders(), scene.InView());

    // A change for a message the list does not hold is logged and changes nothing.
    ChatEntryModel unknown = *Entry(999, 0);
    auto ghost = std::make_shared<MessageViewModel>();
    ghost->MessageId = unknown.MessageId;
    scene.source.OnChatMessageChanged.Invoke(ghost);
    ASSERT_EQ(scene.errors.size(), 1u);
    EXPECT_EQ(scene.errors[0], "Message with Guid " + unknown.MessageId.ToString() + " not found!");

    const std::size_t lent = scene.pool->Lent();
    ASSERT_GT(lent, 0u);
    scene.source.ClearMessages();
    EXPECT_EQ(scene.pool->Lent(), 0u);
    EXPECT_EQ(scene.pool->Available(), lent);
    EXPECT_EQ(scene.content->GetGameObject().GetChildCount(), 0u);
    scene.Frames();
    asked = 0;
    scene.scroll->SetVerticalNormalizedPosition(1.0f);
    scene.Frames();
    EXPECT_EQ(asked, 0) << "an empty list never asks";
    EXPECT_TRUE(scene.decorator->IsAtTop() || scene.decorator->IsAtBottom());
}

}  // namespace
}  // namespace Quarn::Clubs::Chat

// The player widgets on the headless host: profile binding by type (which events redraw them,
// the rival only once it exists, nothing after disabling), names with the golden style, the
// finding-opponent text and a formatting key, flag counts with separators, pictures fed
// directly and loaded from the social network (the later load wins, a destroyed widget stays
// untouched), and the picture tiles.
#include "features/home/widgets/PlayerWidgets.h"

#include "engine/GameObject.h"
#include "engine/Texture2D.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "features/home/bars/HomeBars.h"
#include "features/progression/IProgressionServices.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using SpritePtr = PlayerProfile::SpritePtr;

// The tests compare sprites by pointer, never by picture, so the texture can be null; what counts
// is which of these sprites a widget ends up holding.
SpritePtr MakeSprite() { return kiln::Sprite::Create(nullptr, kiln::Rect{0, 0, 64, 64}, {0.5f, 0.5f}); }

// Resets and sets go into one list, so a test can check their order as well as their number.
// Enable and bool calls are dropped and cannot disturb that comparison.
struct RecordingAnimator final : IBarAnimator {
    std::vector<std::string> calls;
    void SetEnabled(bool) override {}
    // The name is copied into a string because the view need not outlive the call, and the prefix
    // tells a set from a reset of the same trigger.
    void SetTrigger(std::string_view n) override { calls.push_back("set:" + std::string(n)); }
    void ResetTrigger(std::string_view n) override { calls.push_back("reset:" + std::string(n)); }
    void SetBool(std::string_view, bool) override {}
};

// The profiles, the palette's pictures and the picture service as the composition root gives
// them; every hook is cleared afterwards.
class PlayerWidgetsTest : public ::testing::Test {
protected:
    // Each test gets a new fixture and so a new world, with its own objects and message log; the
    // hooks set in SetUp are global and have to be cleared by hand.
    kiln::testing::TestWorld world;
    kiln::GameObject* canvas = nullptr;
    // The constructor argument is true for the player's own profile and false for a rival; tests
    // that build replacements keep to this.
    std::shared_ptr<PlayerProfile> player = std::make_shared<PlayerProfile>(true);
    std::shared_ptr<PlayerProfile> rival;  // none until matchmaking found one
    SpritePtr defaultImage = MakeSprite();
    // Both maps know the id "gold" but hold different sprites, so comparing pointers shows which
    // frame size a widget asked for.
    std::map<std::string, SpritePtr> smallFrames{{"gold", MakeSprite()}};
    std::map<std::string, SpritePtr> largeFrames{{"gold", MakeSprite()}};
    // The picture requests in flight, answered by the test.
    std::vector<std::pair<std::string, std::function<void(PlayerProfile::Picture)>>> pictureRequests;

    void SetUp() override {
        canvas = &world.GetEngine().CreateGameObject("Canvas");
        canvas->AddComponent<kiln::Canvas>();
        // The lambda reads the fixture's members at each call, so a test can replace player or
        // rival midway and the next lookup sees the new profile. Every type other than Player gets
        // the rival, ScoreEntry included: the empty labels expected for a ScoreEntry while a rival
        // exists therefore show that the widget takes no profile for that type.
        PlayerWidgetProfiles::Hooks().profile = [this](PlayerProfileType type) {
            return type == PlayerProfileType::Player ? player : rival;
        };
        // This must be a reference: filling in a copy would leave the profile's own hooks unset.
        PlayerProfile::Neighbours& hooks = PlayerProfile::Hooks();
        hooks.defaultImage = [this] { return defaultImage; };
        hooks.frame = [this](const std::string& id, bool large) -> SpritePtr {
            const auto& frames = large ? largeFrames : smallFrames;
            // A lookup with find leaves the map as it is, where operator[] would insert a null
            // sprite for an unknown id. The null returned for such an id, "tin" in the tests, is
            // what leads to a disabled frame.
            const auto it = frames.find(id);
            return it != frames.end() ? it->second : nullptr;
        };
        // The callback is stored and not run, so a request stays open until the test calls it. The
        // index in the list is the order of the loads, which lets a test answer them late or out
        // of turn.
        hooks.fetchPicture = [this](const std::string& id, std::function<void(PlayerProfile::Picture)> done) {
            pictureRequests.emplace_back(id, std::move(done));
        };
        QuarnText::SetLocalisationSystem(
            [](std::string_view key) -> std::string {
                // Three keys have a text and any other comes back as itself, so an unexpected key
                // shows up by name in a failed comparison. The {0} is where the value goes: "{0}
                // flags" with 1,234 gives "1,234 flags".
                if (key == "MATCHMAKING_FINDING_OPPONENT") return "Finding opponent";
                if (key == "FLAGS_FORMAT") return "{0} flags";
                if (key == "NAME_FORMAT") return "Driver {0}";
                return std::string(key);
            },
            [](std::string_view) { return true; });
    }

    // The hooks outlive the fixture, and their lambdas capture it by pointer. Without this step
    // the next test could call into a destroyed fixture. It runs before the members are destroyed,
    // so the world and its widgets go away with the hooks already empty.
    void TearDown() override {
        PlayerWidgetProfiles::Hooks() = {};
        PlayerProfile::Hooks() = {};
        QuarnText::SetLocalisationSystem(nullptr, nullptr);
    }

    // Counts the messages of exactly this type that contain the text anywhere. An exception does
    // not count as an error, and an expected count of 1 also catches a message logged twice.
    size_t Logged(kiln::LogType type, std::string_view text) const {
        size_t n = 0;
        for (const kiln::testing::LoggedMessage& m : world.Messages()) {
            // The conditional binds more loosely than && and !=, so the whole test picks the 1 or
            // 0 that is added.
            n += m.type == type && m.message.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    // A disabled object holding the widget, so the test sets its fields before enabling it.
    template <typename T>
    T& Make(const char* name) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject(name, canvas);
        // This comes before AddComponent so that the widget joins an inactive object; the test's
        // own SetActive(true) is then the moment it binds and draws.
        object.SetActive(false);
        return object.AddComponent<T>();
    }
    QuarnText& Label(const char* name) {
        return world.GetEngine().CreateGameObject(name, canvas).AddComponent<QuarnText>();
    }
    kiln::Image& Image(const char* name) {
        return world.GetEngine().CreateGameObject(name, canvas).AddComponent<kiln::Image>();
    }
    // A name widget whose style triggers are recorded.
    PlayerNameWidget& NameWidget(RecordingAnimator& animator) {
        // Unlike the objects from Make, this one stays active: it is not bound to a profile itself
        // but is driven by Setup, called directly or through a UIShowPlayerName.
        PlayerNameWidget& widget = world.GetEngine().CreateGameObject("NameWidget", canvas).AddComponent<PlayerNameWidget>();
        widget.m_nameText = &Label("NameText");
        widget.m_styleAnimator = &animator;
        return widget;
    }
};

// Each case makes one widget and takes it through enabling, three events, disabling and enabling
// again. The player's count changes in every case, so a rival's widget that drew the wrong profile
// would show 2,000 in place of 77.
TEST_F(PlayerWidgetsTest, ProfileBoundWidgetsRedrawOnTheirProfilesEventsOnlyWhileEnabled) {
    struct Case {
        PlayerProfileType type;
        bool rivalExists;
        const char* atEnable;  // the label's text right after enabling
        // The label after each event, routed in turn: profile changed, pit pass data, rival updated.
        const char* afterProfileChanged;
        const char* afterPitPass;
        const char* afterRival;
    };
    const Case cases[] = {
        {PlayerProfileType::Player, false, "1,234", "2,000", "3,000", "3,000"},
        {PlayerProfileType::Rival, true, "77", "77", "77", "88"},
        {PlayerProfileType::Rival, false, "", "", "", ""},
        // A score entry is fed directly: the events redraw nothing because it has no profile.
        {PlayerProfileType::ScoreEntry, true, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        player->FlagCount = 1234;
        // A null rival is what the profile hook then returns, which is how the case without an
        // opponent comes about.
        rival = c.rivalExists ? std::make_shared<PlayerProfile>(false) : nullptr;
        if (rival) rival->FlagCount = 77;
        UIShowPlayerFlags& flags = Make<UIShowPlayerFlags>("Flags");
        QuarnText& label = Label("FlagsLabel");
        flags.m_text = &label;
        flags.m_profileType = c.type;
        flags.GetGameObject().SetActive(true);
        EXPECT_EQ(label.GetText(), c.atEnable);

        // Every step sets a new number, so the label tells which event drew it last: 2000 gives
        // "2,000" after the profile event and 3000 gives "3,000" after the pit pass event.
        player->FlagCount = 2000;
        EventRouter::Global().RouteEvent(QZEventCode::ProfileDataChanged);
        EXPECT_EQ(label.GetText(), c.afterProfileChanged);
        player->FlagCount = 3000;
        EventRouter::Global().RouteEvent(PitPassEventCodes::Network_ReceivedPitPassPlayerData);
        EXPECT_EQ(label.GetText(), c.afterPitPass);
        // Only the rival's data changes here, so the player's label stays at "3,000" while the
        // rival's goes from "77" to "88".
        if (rival) rival->FlagCount = 88;
        EventRouter::Global().RouteEvent(MultiplayerEventCode::RivalInfoUpdated);
        EXPECT_EQ(label.GetText(), c.afterRival);

        // Disabled: no more redraws; enabled again: the current data at once.
        flags.GetGameObject().SetActive(false);
        // No expected text so far contains a lone 5, so a redraw while disabled would show at
        // once, and the same number proves the redraw on enabling below.
        player->FlagCount = 5;
        if (rival) rival->FlagCount = 5;
        EventRouter::Global().RouteEvent(QZEventCode::ProfileDataChanged);
        EventRouter::Global().RouteEvent(MultiplayerEventCode::RivalInfoUpdated);
        EXPECT_EQ(label.GetText(), c.afterRival);
        flags.GetGameObject().SetActive(true);
        // Only a widget that has a profile draws on enabling. For the others the label keeps what
        // the last event left, which is the empty text.
        const bool bound = c.type == PlayerProfileType::Player || (c.type == PlayerProfileType::Rival && c.rivalExists);
        EXPECT_EQ(label.GetText(), bound ? std::string("5") : std::string(c.afterRival));
        // The router is global, so a widget left enabled here would go on receiving the events of
        // the following cases.
        world.GetEngine().DestroyImmediate(&flags.GetGameObject());
    }
}

TEST_F(PlayerWidgetsTest, FlagCountsWithSeparatorsAndTheFormattingKey) {
    // The two counts differ, so the label shows which one was read. There is no rival in this
    // test, so the values can only come from the player.
    player->FlagCount = 1234;
    player->HighestFlagCount = 56789;
    struct Case {
        bool highest;
        std::string formatting;
        const char* text;
    };
    // The separators go in before the formatting text is applied: 56789 becomes "56,789" and then
    // "56,789 flags".
    for (const Case& c : {Case{false, "", "1,234"}, Case{true, "", "56,789"}, Case{false, "FLAGS_FORMAT", "1,234 flags"},
                          Case{true, "FLAGS_FORMAT", "56,789 flags"}}) {
        UIShowPlayerFlags& flags = Make<UIShowPlayerFlags>("Flags");
        // The label field is left unset, so the widget has to find this component itself; it must
        // be there before the object is enabled.
        QuarnText& label = flags.GetGameObject().AddComponent<QuarnText>();  // found on the same object
        flags.ShowHighestFlags = c.highest;
        flags.FormattingLoc = c.formatting;
        flags.GetGameObject().SetActive(true);
        EXPECT_EQ(label.GetText(), c.text);
    }
    UIShowPlayerAllFlags& all = Make<UIShowPlayerAllFlags>("AllFlags");
    all.m_currentFlagsLabel = &Label("Current");
    all.m_maxFlagsLabel = &Label("Max");
    all.GetGameObject().SetActive(true);
    EXPECT_EQ(all.m_currentFlagsLabel->GetText(), "1,234");
    EXPECT_EQ(all.m_maxFlagsLabel->GetText(), "56,789");
}

TEST_F(PlayerWidgetsTest, NamesByProfileWithTheGoldenStyleOnlyForAPremiumPassHolder) {
    using C = PlayerNameWidget::TextColour;
    struct Case {
        PlayerProfileType type;
        std::string name;
        bool premium;
        std::string formatting;
        C designerColour;
        const char* shown;
        const char* trigger;
    };
    // A premium pass outranks the designers' colour: the second case asks for White and still gets
    // the golden trigger. Without the pass the colour decides, so White and Black lead to their
    // own default triggers.
    const Case cases[] = {
        {PlayerProfileType::Player, "Ada", false, "", C::White, "Ada", PlayerNameWidget::k_defaultNameWhite},
        {PlayerProfileType::Player, "Ada", true, "", C::White, "Ada", PlayerNameWidget::k_goldenName},
        {PlayerProfileType::Player, "Ada", false, "NAME_FORMAT", C::Black, "Driver Ada", PlayerNameWidget::k_defaultNameBlack},
        {PlayerProfileType::Rival, "Bo", true, "", C::Black, "Bo", PlayerNameWidget::k_goldenName},
        // A rival not found yet: the finding-opponent text, never golden.
        {PlayerProfileType::Rival, "", true, "", C::Black, "Finding opponent", PlayerNameWidget::k_defaultNameBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // A reference to the fixture's member, so that the assignment below changes what the
        // profile hook returns; a copy would leave the widget reading the old profile.
        std::shared_ptr<PlayerProfile>& profile = c.type == PlayerProfileType::Player ? player : rival;
        // A new profile for each case keeps the name and pass of the previous one from leaking in.
        profile = std::make_shared<PlayerProfile>(c.type == PlayerProfileType::Player);
        profile->SetUserName(c.name);
        profile->HasCurrentPremiumPitPass = c.premium;
        RecordingAnimator animator;
        PlayerNameWidget& widget = NameWidget(animator);
        UIShowPlayerName& name = Make<UIShowPlayerName>("Name");
        name.m_profileType = c.type;
        name.m_playerNameWidget = &widget;
        name.m_nameTextColour = c.designerColour;
        name.m_formattingLoc = c.formatting;
        name.GetGameObject().SetActive(true);
        EXPECT_EQ(widget.m_nameText->GetText(), c.shown);
        // All three style triggers are reset before one is set, so a trigger left from an earlier
        // style cannot fire along with the new one. Comparing the whole list also shows that
        // enabling styles the name exactly once.
        const std::vector<std::string> expected{"reset:isNameDefault", "reset:isNameDefaultWhite", "reset:isNamePitPass",
                                                std::string("set:") + c.trigger};
        EXPECT_EQ(animator.calls, expected);
    }

    // The simple form writes the name and ignores the golden style.
    player->SetUserName("Cy");
    player->HasCurrentPremiumPitPass = true;
    UIShowPlayerNameSimple& simple = Make<UIShowPlayerNameSimple>("Simple");
    simple.m_playerName.label = &Label("SimpleLabel");
    simple.GetGameObject().SetActive(true);
    EXPECT_EQ(simple.m_playerName.label->GetText(), "Cy");
}

TEST_F(PlayerWidgetsTest, NameWidgetFaultsAreLoggedAndLeaveTheStyleAlone) {
    RecordingAnimator animator;
    PlayerNameWidget& widget = NameWidget(animator);
    // The value 7 names no colour. The text is written before the style is picked, so the name
    // still appears; the fault is logged as an exception and Setup returns to the caller normally.
    widget.Setup("Ada", static_cast<PlayerNameWidget::TextColour>(7));
    EXPECT_EQ(widget.m_nameText->GetText(), "Ada");
    EXPECT_TRUE(animator.calls.empty());
    EXPECT_EQ(Logged(kiln::LogType::Exception, "Unsupported text colour: 7"), 1u);

    // This widget has an animator but no label. The missing label stops Setup before any trigger
    // is touched, and the message carries the object's name, so "Bare" here and in the expected
    // text must match.
    PlayerNameWidget& bare = world.GetEngine().CreateGameObject("Bare", canvas).AddComponent<PlayerNameWidget>();
    bare.m_styleAnimator = &animator;
    bare.Setup("Ada", PlayerNameWidget::TextColour::Golden);
    EXPECT_TRUE(animator.calls.empty());
    EXPECT_EQ(Logged(kiln::LogType::Error, "Golden Text is null and needs to be set on Bare"), 1u);
}

TEST_F(PlayerWidgetsTest, PictureFromTheProfileAndFedDirectly) {
    player->SetFrameID("gold");
    const SpritePtr own = MakeSprite();
    player->SetProfilePicFromSprite(own);
    UIShowPlayerProfilePicture& picture = Make<UIShowPlayerProfilePicture>("Picture");
    picture.m_image = &Image("Image");
    picture.m_frame = &Image("Frame");
    // The large frame is asked for so that the bound picture must take its sprite from
    // largeFrames; the small map has "gold" too and would give a different pointer.
    picture.m_useLargeFrame = true;
    picture.GetGameObject().SetActive(true);
    EXPECT_EQ(picture.m_image->GetSprite(), own);
    EXPECT_EQ(picture.m_frame->GetSprite(), largeFrames["gold"]);
    EXPECT_TRUE(picture.m_frame->IsEnabled());

    const SpritePtr fed = MakeSprite();
    struct Case {
        const char* what;
        std::function<void()> feed;
        SpritePtr image;
        SpritePtr frame;  // none: the frame disabled
    };
    // The cases run in this order on one widget, and each starts from what the last one left. The
    // unknown id follows a shown frame, so it proves the frame is switched off again. A frame
    // given by id comes from the small set even though m_useLargeFrame is still true.
    const Case cases[] = {
        {"sprite", [&] { picture.SetSprite(fed); }, fed, nullptr},
        {"no sprite", [&] { picture.SetSprite(nullptr); }, defaultImage, nullptr},
        {"reset", [&] { picture.ResetSpriteAndFrame(); }, defaultImage, nullptr},
        {"sprite and frame id", [&] { picture.SetSpriteAndFrame(fed, std::string("gold")); }, fed, smallFrames["gold"]},
        {"unknown frame id", [&] { picture.SetSpriteAndFrame(fed, std::string("tin")); }, fed, nullptr},
        {"sprite and frame sprite", [&] { picture.SetSpriteAndFrame(fed, largeFrames["gold"]); }, fed, largeFrames["gold"]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.feed();
        // Feeding a picture directly turns the widget into a ScoreEntry, the type without a
        // profile, and that is what detaches it from the player's events.
        EXPECT_EQ(picture.ProfileType(), PlayerProfileType::ScoreEntry);
        EXPECT_EQ(picture.m_image->GetSprite(), c.image);
        EXPECT_EQ(picture.m_frame->IsEnabled(), c.frame != nullptr);
        // The sprite is compared only where a frame is expected; what a disabled frame still holds
        // is left open.
        if (c.frame) {
            EXPECT_EQ(picture.m_frame->GetSprite(), c.frame);
        }
    }
    // Detached: the player's changes no longer reach it, until it is bound again.
    player->SetProfilePicFromSprite(MakeSprite());
    // The last case fed this sprite, so finding it here means the player's new picture did not get
    // through.
    EXPECT_EQ(picture.m_image->GetSprite(), fed);
    // Binding again draws at once: no event is routed between this call and the check.
    picture.SetToPlayerProfile();
    EXPECT_EQ(picture.m_image->GetSprite(), player->ProfilePic());
}

TEST_F(PlayerWidgetsTest, SocialPictureLoadsApplyTheLatestHandlerAndSkipADestroyedWidget) {
    UIShowPlayerProfilePicture& picture = Make<UIShowPlayerProfilePicture>("Picture");
    picture.m_image = &Image("Image");
    picture.m_frame = &Image("Frame");
    picture.GetGameObject().SetActive(true);

    // An empty id: the default image with the frame, and no request.
    picture.LoadFBProfilePic("", "gold");
    EXPECT_EQ(picture.m_image->GetSprite(), defaultImage);
    EXPECT_TRUE(picture.m_frame->IsEnabled());
    EXPECT_TRUE(pictureRequests.empty());

    // The frame was on after the previous step, so the check below shows that starting a load
    // turns it off, even for a known id.
    picture.LoadFBProfilePic("111", "gold");
    EXPECT_EQ(picture.m_image->GetSprite(), defaultImage);
    EXPECT_FALSE(picture.m_frame->IsEnabled());  // no frame while loading
    // The second load starts while the first is unanswered and does not withdraw it: both requests
    // stay in the list.
    picture.LoadFBProfilePic("222", "tin");
    // An ASSERT, because the steps below index into this list and must not run if a request is
    // absent.
    ASSERT_EQ(pictureRequests.size(), 2u);
    // The first picture arrives: the later load's handler (frame "tin": none) is applied.
    const auto texture = std::make_shared<kiln::Texture2D>(128, 128);
    // This answers the request for "111", but the load for "222" is in force. Its frame "tin" is
    // unknown, so the frame stays off; the first load's handler would have shown "gold".
    pictureRequests[0].second(texture);
    ASSERT_NE(picture.m_image->GetSprite(), nullptr);
    EXPECT_EQ(picture.m_image->GetSprite()->GetTexture(), texture);
    EXPECT_FALSE(picture.m_frame->IsEnabled());
    // A missing picture: the warning, the default image with the frame of the load in force.
    picture.LoadFBProfilePic("333", "gold");
    // Index 2 is the load for "333"; the one for "222" at index 1 is never answered.
    pictureRequests[2].second(nullptr);
    EXPECT_EQ(picture.m_image->GetSprite(), defaultImage);
    EXPECT_TRUE(picture.m_frame->IsEnabled());
    EXPECT_EQ(Logged(kiln::LogType::Warning, "No Facebook profile picture found..."), 1u);

    // Destroyed before its picture arrives: nothing is touched and nothing fails.
    picture.LoadFBProfilePic("444", "gold");
    // Taken before the widget is destroyed, since the pointer to it cannot be used afterwards. The
    // image sits on an object of its own under the canvas and so survives.
    kiln::Image& image = *picture.m_image;
    world.GetEngine().DestroyImmediate(&picture.GetGameObject());
    pictureRequests[3].second(texture);
    // Starting the load had put the default image here; a late answer that was still applied would
    // have replaced it with a sprite of the texture.
    EXPECT_EQ(image.GetSprite(), defaultImage);
}

TEST_F(PlayerWidgetsTest, PictureTilesShowTintAndReportTheirSelection) {
    UIProfilePictureItem& item = world.GetEngine().CreateGameObject("Tile", canvas).AddComponent<UIProfilePictureItem>();
    item.m_frameImage = &Image("TileFrame");
    item.m_pictureImage = &Image("TilePicture");
    const SpritePtr sprite = MakeSprite();
    std::vector<UIProfilePictureItem*> selected;
    // The tile passes itself to the callback, so one handler can serve many tiles and still know
    // which was chosen.
    item.Show(sprite, [&](UIProfilePictureItem& chosen) { selected.push_back(&chosen); });
    EXPECT_EQ(item.Sprite(), sprite);
    EXPECT_EQ(item.m_pictureImage->GetSprite(), sprite);
    item.SetSelected(false);
    // An unselected tile has its frame dimmed to half and a selected one gets full brightness; the
    // red channel stands for the whole colour here.
    EXPECT_FLOAT_EQ(item.m_frameImage->GetColor().r, 0.5f);
    item.SetSelected(true);
    EXPECT_FLOAT_EQ(item.m_frameImage->GetColor().r, 1.0f);
    item.Select();
    kiln::PointerEventData click;
    item.OnPointerClick(click);
    // Select and a pointer click report through the same callback, once each. The two SetSelected
    // calls above add nothing, so changing the highlight does not count as a choice.
    EXPECT_EQ(selected, (std::vector<UIProfilePictureItem*>{&item, &item}));
}

}  // namespace
}  // namespace pitlune

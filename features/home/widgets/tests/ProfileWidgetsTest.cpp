// The profile popup's blocks on the headless host: the player block's name colour (golden only
// for the current pit pass's holder), its picture through the picture service and its club
// block with the badge drawn as the palette gives it; the club member's block with its role tag and
// the player's own row; a statistics row that stays empty without statistics.
#include "features/home/widgets/ProfileWidgets.h"

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "features/home/bars/HomeBars.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

// Only the triggers that are set are kept. Resets are dropped, so one styling of a name leaves
// exactly one entry to compare.
struct ProfileWidgetsAnimator final : IBarAnimator {
    std::vector<std::string> set;
    void SetEnabled(bool) override {}
    void SetTrigger(std::string_view n) override { set.emplace_back(n); }
    void ResetTrigger(std::string_view) override {}
    void SetBool(std::string_view, bool) override {}
};

class ProfileWidgetsTest : public ::testing::Test {
protected:
    kiln::testing::TestWorld world;
    kiln::GameObject* canvas = nullptr;
    // Each badge the widget asks to have drawn, in order, so a test can check both how often that
    // happened and with which badge.
    std::vector<QZ::Clubs::QZClubBadge> drawn;
    std::shared_ptr<PlayerProfile> player = std::make_shared<PlayerProfile>(true);
    std::string currentPass;
    std::vector<std::string> pictureRequests;
    ProfileWidgetsAnimator animator;

    void SetUp() override {
        canvas = &world.GetEngine().CreateGameObject("Canvas");
        canvas->AddComponent<kiln::Canvas>();
        // This fixture has no rival: any type other than Player finds no profile.
        PlayerWidgetProfiles::Hooks().profile = [this](PlayerProfileType type) { return type == PlayerProfileType::Player ? player : nullptr; };
        PlayerWidgetProfiles::Hooks().currentPitPassId = [this] { return currentPass; };
        // The id ending in 1 is the player's own. Records and models with that id are treated as
        // the own row, those ending in 2 as somebody else.
        PlayerWidgetProfiles::Hooks().ownQuarnId = [] { return base::Guid::Parse("00000000-0000-0000-0000-000000000001"); };
        // Only the id is kept and the callback is dropped, so no picture ever arrives; the tests
        // check which pictures were asked for.
        PlayerProfile::Hooks().fetchPicture = [this](const std::string& id, std::function<void(PlayerProfile::Picture)>) {
            pictureRequests.push_back(id);
        };
        // The palette's drawing: the background colour index picks the background's tint.
        ClubBadgeWidget::Drawing() = [this](const QZ::Clubs::QZClubBadge& badge) -> std::optional<ClubBadgeLayers> {
            drawn.push_back(badge);
            // The index is the layer's place from back to front, in the order the Badge helper
            // lists the images: 2 is the outline, 3 the background and 5 the front of the
            // foreground. Layers 0, 1 and 4 get no tint, which lets a test check that such a layer
            // keeps its own colour.
            ClubBadgeLayers layers;
            layers[2].tint = kiln::Color{0.0f, 1.0f, 0.0f, 1.0f};
            layers[3].tint = badge.backgroundColor == 1 ? kiln::Color{0.4f, 0.5f, 0.6f, 1.0f} : kiln::Color{0.1f, 0.2f, 0.3f, 1.0f};
            layers[5].tint = kiln::Color{0.9f, 0.8f, 0.7f, 1.0f};
            return layers;
        };
    }
    // The hooks are global and their lambdas point at this fixture, so they have to go before it
    // is destroyed.
    void TearDown() override {
        PlayerWidgetProfiles::Hooks() = {};
        PlayerProfile::Hooks() = {};
        ClubBadgeWidget::Drawing() = nullptr;
    }

    kiln::GameObject& Object(const char* name) { return world.GetEngine().CreateGameObject(name, canvas); }
    PlayerNameWidget& Name() {
        auto& widget = Object("Name").AddComponent<PlayerNameWidget>();
        widget.m_nameText = &Object("NameText").AddComponent<QuarnText>();
        widget.m_styleAnimator = &animator;
        return widget;
    }
    // The type is set while the object is inactive, so enabling it already finds ScoreEntry and
    // binds no profile. The requests a test sees then come from the block under test and not from
    // the picture's own start.
    UIShowPlayerProfilePicture& Picture() {
        kiln::GameObject& object = Object("Picture");
        object.SetActive(false);
        auto& picture = object.AddComponent<UIShowPlayerProfilePicture>();
        picture.m_profileType = PlayerProfileType::ScoreEntry;
        picture.m_image = &Object("Image").AddComponent<kiln::Image>();
        object.SetActive(true);
        return picture;
    }
    ClubBadgeWidget& Badge() {
        auto& badge = Object("Badge").AddComponent<ClubBadgeWidget>();
        // The loop goes over the addresses of the widget's fields, so each assignment fills the
        // field itself and not a copy. Every layer gets an image of its own, which keeps their
        // colours apart.
        for (kiln::Ref<kiln::Image>* layer : {&badge.m_backgroundShadow, &badge.m_backgroundOutlineBorder, &badge.m_backgroundOutline,
                                              &badge.m_background, &badge.m_foregroundBack, &badge.m_foregroundFront}) {
            *layer = &Object("Layer").AddComponent<kiln::Image>();
        }
        return badge;
    }
};

// A record without club data, so the club block stays hidden until a test adds some. The id
// decides whether a row is the player's own, and the pass is what gets compared with the current
// one for the golden name.
PlayerProfileData ProfileWidgetsRecord(const char* id, const char* pass) {
    PlayerProfileData record;
    record.m_quarnId = base::Guid::Parse(id);
    record.m_displayName = "Racer";
    record.m_socialId = "social-7";
    record.m_frameId = "gold";
    record.m_pitPassProId = pass;
    return record;
}

TEST_F(ProfileWidgetsTest, ThePlayerBlockIsGoldenOnlyForTheCurrentPassAndShowsTheClubWithItsBadge) {
    auto& info = Object("Info").AddComponent<PlayerInfoWidget>();
    info.m_playerNameWidget = &Name();
    info.m_profilePicture = &Picture();
    info.m_clubBlock = &Object("Club");
    info.m_clubName = &Object("ClubName").AddComponent<QuarnText>();
    info.m_clubBadge = &Badge();

    struct Case { const char* current; const char* holder; const char* want; };
    // The pass in the record has to be the current one: a holder of "pass-2" while "pass-1" runs
    // gets the plain white name.
    const Case cases[] = {{"pass-1", "pass-1", PlayerNameWidget::k_goldenName},
                          {"pass-1", "pass-2", PlayerNameWidget::k_defaultNameWhite},
                          {"", "", PlayerNameWidget::k_defaultNameWhite}};
    for (const Case& c : cases) {
        currentPass = c.current;
        // The animator is shared by all cases; without the clearing, the second would also see the
        // first one's trigger.
        animator.set.clear();
        info.Refresh(ProfileWidgetsRecord("00000000-0000-0000-0000-000000000002", c.holder));
        EXPECT_EQ(animator.set, std::vector<std::string>{c.want}) << c.current << " / " << c.holder;
        EXPECT_FALSE(info.m_clubBlock->IsActiveSelf()) << "no club";
    }
    // Every Refresh asks for the picture again, even though all three records carry the same
    // social id.
    EXPECT_EQ(pictureRequests.size(), 3u);
    EXPECT_EQ(pictureRequests.back(), "social-7");

    PlayerProfileData member = ProfileWidgetsRecord("00000000-0000-0000-0000-000000000002", "");
    // The 1 in the badge is its background colour index. The drawing hook answers it with the tint
    // 0.4, 0.5, 0.6, and any other index would give 0.1, 0.2, 0.3, so the background's colour
    // below proves that the badge's own data reached the drawing.
    member.m_clubData = PlayerProfileData::ClubData{"Crew", QZClubRole::Member, ClubMemberOnlineStateObject::Online,
                                                    QZ::Clubs::QZClubBadge(0, 0, 0, 1, 0)};
    // The same widget goes from no club to a club, so this also shows that the hidden block is
    // switched on again.
    info.Refresh(member);
    EXPECT_TRUE(info.m_clubBlock->IsActiveSelf());
    EXPECT_EQ(info.m_clubName->GetText(), "Crew");
    EXPECT_EQ(info.m_clubBadge->m_background->GetColor(), (kiln::Color{0.4f, 0.5f, 0.6f, 1.0f}));
    EXPECT_EQ(info.m_clubBadge->m_backgroundOutline->GetColor(), (kiln::Color{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(info.m_clubBadge->m_foregroundFront->GetColor(), (kiln::Color{0.9f, 0.8f, 0.7f, 1.0f}));
    EXPECT_EQ(info.m_clubBadge->m_foregroundBack->GetColor(), (kiln::Color{1.0f, 1.0f, 1.0f, 1.0f})) << "untinted: the designers' colour";
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(drawn.size(), 1u) << "only a profile with a club draws a badge";
    EXPECT_EQ(drawn[0], member.m_clubData->m_clubBadge);
}

TEST_F(ProfileWidgetsTest, TheClubMemberBlockShowsOneRoleTagAndThePlayersOwnNameForTheOwnRow) {
    auto& member = Object("Member").AddComponent<ClubMemberInfoWidget>();
    member.m_playerNameWidget = &Name();
    member.m_profilePicture = &Picture();
    auto& role = Object("Role").AddComponent<ClubRoleWidget>();
    role.m_memberTag = &Object("M");
    role.m_viceCaptainTag = &Object("V");
    role.m_captainTag = &Object("C");
    role.m_presidentTag = &Object("P");
    member.m_roleWidget = &role;

    // The first four roles stand in the same order as the tags read below, so role i must show tag
    // i and no other. None comes last, at index 4, which matches no tag: all four must be hidden.
    const QZClubRole roles[] = {QZClubRole::Member, QZClubRole::ViceCaptain, QZClubRole::Captain, QZClubRole::President, QZClubRole::None};
    for (int i = 0; i < 5; ++i) {
        PlayerProfileData record = ProfileWidgetsRecord("00000000-0000-0000-0000-000000000002", "");
        record.m_clubData = PlayerProfileData::ClubData{"Crew", roles[i], ClubMemberOnlineStateObject::Unknown, {}};
        // One row is reused for every role, so each step also checks that the previous role's tag
        // was taken away.
        member.Refresh(record);
        const bool shown[] = {role.m_memberTag->IsActiveSelf(), role.m_viceCaptainTag->IsActiveSelf(), role.m_captainTag->IsActiveSelf(),
                              role.m_presidentTag->IsActiveSelf()};
        for (int t = 0; t < 4; ++t) EXPECT_EQ(shown[t], t == i) << "role " << i << " tag " << t;
    }
    EXPECT_EQ(member.m_playerNameWidget->m_nameText->GetText(), "Racer");

    // The player's own row takes the profile's current name.
    player->SetUser("Me Myself", 0, 0, "", false);
    // The record still says "Racer", but its id is the player's own, so the name has to come from
    // the profile.
    member.Refresh(ProfileWidgetsRecord("00000000-0000-0000-0000-000000000001", ""));
    EXPECT_EQ(member.m_playerNameWidget->m_nameText->GetText(), "Me Myself");
    // Highlighting swaps Black for White so that the name stays readable, while Golden has no
    // opposite and is returned unchanged.
    EXPECT_EQ(ClubMemberInfoWidget::GetOppositeColourForHighlightedText(PlayerNameWidget::TextColour::Black), PlayerNameWidget::TextColour::White);
    EXPECT_EQ(ClubMemberInfoWidget::GetOppositeColourForHighlightedText(PlayerNameWidget::TextColour::Golden), PlayerNameWidget::TextColour::Golden);
}

// A member row fed the member model: the member's name and reputation with separators, the tap
// action kept (a profile record drops it), the picture loaded from the social id and, for the
// player's own row, the profile's name and the player's own picture binding.
TEST_F(ProfileWidgetsTest, AMemberRowShowsTheMembersNameAndReputationAndKeepsItsTap) {
    auto& member = Object("Member").AddComponent<ClubMemberInfoWidget>();
    member.m_playerNameWidget = &Name();
    member.m_profilePicture = &Picture();
    member.m_rep = &Object("Rep").AddComponent<QuarnText>();
    QZClubMemberModel model;
    model.QuarnId = base::Guid::Parse("00000000-0000-0000-0000-000000000002");
    model.DisplayName = "Amy";
    model.SocialId = "social-amy";
    // Seven digits, so that two separators are needed: 1234567 is shown as "1,234,567".
    model.Points = 1234567;
    int taps = 0;
    // The row keeps the action beyond this call, and it counts through a reference to taps.
    member.Refresh(model, [&taps] { ++taps; });
    EXPECT_EQ(member.m_playerNameWidget->m_nameText->GetText(), "Amy");
    EXPECT_EQ(member.m_rep->GetText(), "1,234,567");
    // The whole list is compared, so the row must have asked exactly once, with the social id from
    // the model.
    EXPECT_EQ(pictureRequests, std::vector<std::string>{"social-amy"});
    member.OnClick();
    EXPECT_EQ(taps, 1);
    // Refreshing from a record replaces the stored action with none. The tap that follows must
    // then do nothing, and the count stays at 1.
    member.Refresh(ProfileWidgetsRecord("00000000-0000-0000-0000-000000000002", ""));
    member.OnClick();
    EXPECT_EQ(taps, 1) << "a profile record keeps no tap action";

    player->SetUser("Me Myself", 0, 0, "", false);
    model.QuarnId = base::Guid::Parse("00000000-0000-0000-0000-000000000001");
    // The model's name is still "Amy" and only its id has changed, so the id alone makes this the
    // player's own row.
    member.Refresh(model, {});
    EXPECT_EQ(member.m_playerNameWidget->m_nameText->GetText(), "Me Myself");
    // The helper created the picture as a ScoreEntry, so finding Player here means the row bound
    // it to the player's profile.
    EXPECT_EQ(member.m_profilePicture->ProfileType(), PlayerProfileType::Player);
}

TEST_F(ProfileWidgetsTest, AStatisticsRowStaysEmptyWithoutThePopupsStatistics) {
    auto& row = Object("Row").AddComponent<UIPlayerProfileStatScrollItem>();
    row.m_nameLabel = &Object("Label").AddComponent<QuarnText>();
    row.m_valueLabel = &Object("Value").AddComponent<QuarnTextPro>();
    // A row without a popup reports false and does not fail, so a list can try to fill it before
    // the popup is attached.
    EXPECT_FALSE(row.SetIndex(1)) << "no popup";
    // Built with empty services and never shown, so it has no statistics to offer.
    PlayerProfilePopup popup{PlayerProfilePopup::Services{}};
    row.m_popup = &popup;
    EXPECT_FALSE(row.SetIndex(1)) << "no statistics yet";
    // The index is stored even though the row could not be filled.
    EXPECT_EQ(row.Index(), 1);
}

// A medal widget reused from one medal to the next: its flag image shows only for a medal with a
// flag, and shows again for the next one that has one.
TEST_F(ProfileWidgetsTest, AReusedMedalShowsItsFlagOnlyForAMedalWithOne) {
    auto& medal = Object("Medal").AddComponent<MedalUIGroup>();
    medal.m_medalImage = &Object("MedalImage").AddComponent<kiln::Image>();
    medal.m_medalFlagImage = &Object("FlagImage").AddComponent<kiln::Image>();
    struct Case { const char* medal; const char* flag; bool flagShown; };
    // The order matters because one widget takes all three: the second entry must hide the flag
    // image that the first one showed, and the third must bring it back.
    const Case cases[] = {{"Medals/Gold", "Flags/Monza", true}, {"Medals/Silver", "", false}, {"", "Flags/Spa", true}};
    for (const Case& c : cases) {
        medal.SetupMedal(c.medal, c.flag);
        EXPECT_EQ(medal.m_medalFlagImage->GetGameObject().IsActiveSelf(), c.flagShown) << c.medal << " / " << c.flag;
        EXPECT_TRUE(medal.m_medalImage->GetGameObject().IsActiveSelf()) << "the medal itself always shows";
        EXPECT_EQ(medal.MedalSprite(), c.medal);
        EXPECT_EQ(medal.FlagSprite(), c.flag);
    }
    // A widget without images (the designers left them out) takes a medal too.
    auto& bare = Object("Bare").AddComponent<MedalUIGroup>();
    // Both image fields are unset here. The names are still stored, so FlagSprite answers without
    // any image to show it.
    bare.SetupMedal("Medals/Gold", "Flags/Monza");
    EXPECT_EQ(bare.FlagSprite(), "Flags/Monza");
}

}  // namespace
}  // namespace pitlune

// The profile popup's blocks on the headless host: the player block's name colour (golden only
// for the current pit pass's holder), its picture through the picture service and its club
// block with the badge drawn from the palette; the club member's block with its role tag and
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

struct ProfileWidgetsAnimator final : IBarAnimator {
    std::vector<std::string> set;
    void SetEnabled(bool) override {}
    void SetTrigger(std::string_view n) override { set.emplace_back(n); }
    void ResetTrigger(std::string_view) override {}
    void SetBool(std::string_view, bool) override {}
};

clubs_ui::ClubBadgePalette ProfileWidgetsPalette() {
    clubs_ui::ClubBadgePalette::BadgeData data;
    data.m_background = {{0.1f, 0.2f, 0.3f, 1.0f}, {0.4f, 0.5f, 0.6f, 1.0f}};
    data.m_foreground = {{0.9f, 0.8f, 0.7f, 1.0f}};
    data.m_outline = {{0.0f, 1.0f, 0.0f, 1.0f}};
    data.m_backgroundSprites = {{"bg-main", "bg-shadow"}};
    data.m_foregroundSprites = {{"fg-front", "fg-back"}};
    return clubs_ui::ClubBadgePalette(std::move(data));
}

class ProfileWidgetsTest : public ::testing::Test {
protected:
    kiln::testing::TestWorld world;
    kiln::GameObject* canvas = nullptr;
    clubs_ui::ClubBadgePalette palette = ProfileWidgetsPalette();
    std::shared_ptr<PlayerProfile> player = std::make_shared<PlayerProfile>(true);
    std::string currentPass;
    std::vector<std::string> pictureRequests;
    ProfileWidgetsAnimator animator;

    void SetUp() override {
        canvas = &world.GetEngine().CreateGameObject("Canvas");
        canvas->AddComponent<kiln::Canvas>();
        PlayerWidgetProfiles::Hooks().profile = [this](PlayerProfileType type) { return type == PlayerProfileType::Player ? player : nullptr; };
        PlayerWidgetProfiles::Hooks().currentPitPassId = [this] { return currentPass; };
        PlayerWidgetProfiles::Hooks().ownQuarnId = [] { return base::Guid::Parse("00000000-0000-0000-0000-000000000001"); };
        PlayerProfile::Hooks().fetchPicture = [this](const std::string& id, std::function<void(PlayerProfile::Picture)>) {
            pictureRequests.push_back(id);
        };
        ClubBadgeWidget::Palette() = [this] { return &palette; };
    }
    void TearDown() override {
        PlayerWidgetProfiles::Hooks() = {};
        PlayerProfile::Hooks() = {};
        ClubBadgeWidget::Palette() = nullptr;
    }

    kiln::GameObject& Object(const char* name) { return world.GetEngine().CreateGameObject(name, canvas); }
    PlayerNameWidget& Name() {
        auto& widget = Object("Name").AddComponent<PlayerNameWidget>();
        widget.m_nameText = &Object("NameText").AddComponent<QuarnText>();
        widget.m_styleAnimator = &animator;
        return widget;
    }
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
        for (kiln::Ref<kiln::Image>* layer : {&badge.m_backgroundShadow, &badge.m_backgroundOutlineBorder, &badge.m_backgroundOutline,
                                              &badge.m_background, &badge.m_foregroundBack, &badge.m_foregroundFront}) {
            *layer = &Object("Layer").AddComponent<kiln::Image>();
        }
        return badge;
    }
};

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
    const Case cases[] = {{"pass-1", "pass-1", PlayerNameWidget::k_goldenName},
                          {"pass-1", "pass-2", PlayerNameWidget::k_defaultNameWhite},
                          {"", "", PlayerNameWidget::k_defaultNameWhite}};
    for (const Case& c : cases) {
        currentPass = c.current;
        animator.set.clear();
        info.Refresh(ProfileWidgetsRecord("00000000-0000-0000-0000-000000000002", c.holder));
        EXPECT_EQ(animator.set, std::vector<std::string>{c.want}) << c.current << " / " << c.holder;
        EXPECT_FALSE(info.m_clubBlock->IsActiveSelf()) << "no club";
    }
    EXPECT_EQ(pictureRequests.size(), 3u);
    EXPECT_EQ(pictureRequests.back(), "social-7");

    PlayerProfileData member = ProfileWidgetsRecord("00000000-0000-0000-0000-000000000002", "");
    member.m_clubData = PlayerProfileData::ClubData{"Crew", QZClubRole::Member, ClubMemberOnlineStateObject::Online,
                                                    QZ::Clubs::QZClubBadge(0, 0, 0, 1, 0)};
    info.Refresh(member);
    EXPECT_TRUE(info.m_clubBlock->IsActiveSelf());
    EXPECT_EQ(info.m_clubName->GetText(), "Crew");
    EXPECT_EQ(info.m_clubBadge->m_background->GetColor(), (kiln::Color{0.4f, 0.5f, 0.6f, 1.0f}));
    EXPECT_EQ(info.m_clubBadge->m_backgroundOutline->GetColor(), (kiln::Color{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(info.m_clubBadge->m_foregroundFront->GetColor(), (kiln::Color{0.9f, 0.8f, 0.7f, 1.0f}));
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

    const QZClubRole roles[] = {QZClubRole::Member, QZClubRole::ViceCaptain, QZClubRole::Captain, QZClubRole::President, QZClubRole::None};
    for (int i = 0; i < 5; ++i) {
        PlayerProfileData record = ProfileWidgetsRecord("00000000-0000-0000-0000-000000000002", "");
        record.m_clubData = PlayerProfileData::ClubData{"Crew", roles[i], ClubMemberOnlineStateObject::Unknown, {}};
        member.Refresh(record);
        const bool shown[] = {role.m_memberTag->IsActiveSelf(), role.m_viceCaptainTag->IsActiveSelf(), role.m_captainTag->IsActiveSelf(),
                              role.m_presidentTag->IsActiveSelf()};
        for (int t = 0; t < 4; ++t) EXPECT_EQ(shown[t], t == i) << "role " << i << " tag " << t;
    }
    EXPECT_EQ(member.m_playerNameWidget->m_nameText->GetText(), "Racer");

    // The player's own row takes the profile's current name.
    player->SetUser("Me Myself", 0, 0, "", false);
    member.Refresh(ProfileWidgetsRecord("00000000-0000-0000-0000-000000000001", ""));
    EXPECT_EQ(member.m_playerNameWidget->m_nameText->GetText(), "Me Myself");
    EXPECT_EQ(ClubMemberInfoWidget::GetOppositeColourForHighlightedText(PlayerNameWidget::TextColour::Black), PlayerNameWidget::TextColour::White);
    EXPECT_EQ(ClubMemberInfoWidget::GetOppositeColourForHighlightedText(PlayerNameWidget::TextColour::Golden), PlayerNameWidget::TextColour::Golden);
}

TEST_F(ProfileWidgetsTest, AStatisticsRowStaysEmptyWithoutThePopupsStatistics) {
    auto& row = Object("Row").AddComponent<UIPlayerProfileStatScrollItem>();
    row.m_nameLabel = &Object("Label").AddComponent<QuarnText>();
    row.m_valueLabel = &Object("Value").AddComponent<QuarnText>();
    EXPECT_FALSE(row.SetIndex(1)) << "no popup";
    PlayerProfilePopup popup{PlayerProfilePopup::Services{}};
    row.m_popup = &popup;
    EXPECT_FALSE(row.SetIndex(1)) << "no statistics yet";
    EXPECT_EQ(row.Index(), 1);
}

}  // namespace
}  // namespace pitlune

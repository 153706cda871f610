/*
 * Turns a bucket's leaderboard into a list of row objects that are reused from one fill to the
 * next. Filling a board sizes the scroll content, spawns the row objects it lacks, places each one
 * and has it resolve its own index to a pass line or a leaderboard entry. A row that cannot
 * resolve its index reports false and is hidden. Rows depend on static state, the results shown
 * and the promotion threshold, which must be written before the fill. Snapping comes after the
 * fill, with the same row count, and the reverse lookup from an entry to its row supplies the row
 * to snap to.
 */
#include "features/race_weekends/module/RaceWeekendPlayerRows.h"

#include "app/game/Game.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "base/Guid.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "features/clubs/game/QZClubManager.h"
#include "app/game/PlayerProfile.h"
#include "features/home/profile/PlayerProfileRecord.h"
#include "features/home/widgets/PlayerWidgets.h"
#include "features/home/widgets/ProfileWidgets.h"
#include "features/race_weekends/module/RaceWeekendScoreboardPopup.h"
#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"
#include "features/race_weekends/ui/RaceWeekendBoardRows.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "wire/core/messages/ClubRecords.h"

#include <utility>
#include <vector>

namespace pitlune {

namespace {

constexpr const char* kPlayerRowsSection = "UIRaceWeekendPlayerScrollerItem";
constexpr kiln::Color kPlayerRowPanel{0.14f, 0.16f, 0.24f, 1.0f};
constexpr kiln::Color kPlayerRowControl{0.22f, 0.26f, 0.40f, 1.0f};

// Row parts may be absent, so each text goes through this null check and a row without a label
// still fills its others.
void PlayerRowText(QuarnText* label, const std::string& text) {
    if (label != nullptr) label->SetText(text);
}

// The round the live board is of: the current round, else the player's last entered round.
const RaceWeekendRound* PlayerRowRound(const RaceWeekendData& event, const RaceWeekendPlayerData& player) {
    // The pointer leads into the event's own rounds, so it can be used only while the caller holds
    // the event.
    if (const RaceWeekendRound* round = event.GetCurrentRound(Game::ServerTime())) return round;
    const int32_t last = player.GetLastEnteredRound();
    // The sign is tested before the cast, as a negative number cast to size_t would become huge.
    // With three rounds, 2 gives the last one, while 3 or -1 gives no round.
    if (last >= 0 && static_cast<size_t>(last) < event.Rounds().size()) return &event.Rounds()[static_cast<size_t>(last)];
    return nullptr;
}

}  // namespace

// Gathers the facts from whatever the game has ready. Each source may be missing, and its fields
// then keep their defaults: an empty id matches no entry, an empty name leaves the entry's name,
// and no club hides the club display on the player's row.
RaceWeekendPlayerRowFacts RaceWeekendPlayerRowFacts::FromGame() {
    RaceWeekendPlayerRowFacts facts;
    const PlayerWidgetProfiles& hooks = PlayerWidgetProfiles::Hooks();
    // The player's own entry carries the save's player id.
    if (const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr) facts.ownId = save->GetQuarnId();
    // The hooks are callables that may be unset, so each is tested before it is called.
    if (const std::shared_ptr<PlayerProfile> own = hooks.profile ? hooks.profile(PlayerProfileType::Player) : nullptr) {
        facts.ownName = own->GetFormattedRaceName();
        facts.ownPremiumPass = own->HasCurrentPremiumPitPass;
    }
    if (hooks.currentPitPassId) facts.currentPitPassId = hooks.currentPitPassId();
    // The cast gives null for a missing manager or one of another type. The user's club and its
    // inner record are checked separately, since either can be null even when the user counts as
    // being in a club.
    const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
    if (clubs != nullptr && clubs->IsUserInClub() && clubs->UserClub() != nullptr && clubs->UserClub()->Club != nullptr) {
        facts.ownClub = RaceWeekendPlayerRowFacts::Club{clubs->UserClub()->Club->Name.value_or(""), clubs->UserClub()->Club->ClubBadge};
    }
    return facts;
}

// The copy constructor copies the part pointers as they are, so a copied row first points at the
// parts of its source. Remapping turns them to the copy's own parts. A part pointer added to the
// class needs a line here and in the copy constructor, or copies would write into the source row.
// The cached animator is in neither: Animator() looks it up again for each row.
void UIRaceWeekendPlayerScrollerItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_position);
    remap(m_playerName);
    remap(m_playerProfilePic);
    remap(m_clubDisplay);
    remap(m_clubName);
    remap(m_clubBadgeWidget);
    remap(m_races);
    remap(m_points);
    remap(m_profileButton);
    remap(m_scoresButton);
}

// Binding waits for Start because the buttons must be this row's own, after any remap. The
// handlers capture the row itself and read its entry at the time of the tap, so refilling the row
// needs no new binding.
void UIRaceWeekendPlayerScrollerItem::Start() {
    kiln::Component::Start();
    if (m_profileButton != nullptr) m_profileButton->onClick.AddListener([this] { OpenPlayerPopup(); });
    if (m_scoresButton != nullptr) m_scoresButton->onClick.AddListener([this] { OpenRaceWeekendScoreboardPopup(); });
}

// Looks the animator up on first use and caches it. While there is none, the lookup is repeated on
// each call and the callers skip their flags.
QuarnAnimatedUI* UIRaceWeekendPlayerScrollerItem::Animator() {
    if (m_quarnAnimatedUI == nullptr) {
        m_quarnAnimatedUI = GetComponent<QuarnAnimatedUI>();
        // A row scrolled out of the list keeps its look for when it comes back.
        if (m_quarnAnimatedUI != nullptr) m_quarnAnimatedUI->SetKeepAnimatorControllerStateOnDisable(true);
    }
    return m_quarnAnimatedUI;
}

// Collects the game's facts anew for each row, so a change of name, pass or club shows at the next
// fill.
bool UIRaceWeekendPlayerScrollerItem::SetIndex(int32_t index) {
    return SetIndex(index, dynamic_cast<const RaceWeekendManager*>(Game::RaceWeekendManager()), RaceWeekendPlayerRowFacts::FromGame());
}

// Fills the row from the given manager and facts. It finds the bucket and whether its round has a
// pass line, fetches the board, resolves the index to a slot and writes either the pass line or
// the entry. On false the texts of the last fill are still in the labels, so the caller must hide
// the row.
bool UIRaceWeekendPlayerScrollerItem::SetIndex(int32_t index, const RaceWeekendManager* weekends, const RaceWeekendPlayerRowFacts& facts) {
    QuarnAnimatedUI* animator = Animator();
    // The outcome of the last fill is cleared before the first possible return. Otherwise a row
    // whose fill fails would keep the former entry, and its buttons would open that player's
    // popups.
    m_leaderboardEntry.reset();
    m_passLine = false;
    m_isPlayer = false;
    m_golden = false;
    m_pictureShown.clear();
    if (weekends == nullptr) return false;
    std::string bucket;
    bool hasPassLine = false;
    // A results row takes the bucket and round from the shared results, which may belong to
    // another event than the running one. A live row takes them from the player's current bucket.
    if (m_isRewardData) {
        if (Results == nullptr) return false;
        bucket = Results->BucketID;
        hasPassLine = RoundHasPassLine(Results->ResultsRound);
    } else {
        const std::shared_ptr<RaceWeekendData>& event = weekends->CurrentRaceWeekend();
        const std::shared_ptr<RaceWeekendPlayerData>& player = weekends->CurrentRaceWeekendPlayerData();
        if (event == nullptr || player == nullptr) return false;
        const std::optional<std::string> current = player->GetCurrentBucketID();
        if (!current) return false;
        bucket = *current;
        const RaceWeekendRound* round = PlayerRowRound(*event, *player);
        // With no round to go by, the board is listed without a pass line.
        hasPassLine = round != nullptr && RoundHasPassLine(round->RoundType);
    }
    const std::vector<RaceWeekendLeaderboardEntry>* board = weekends->GetLeaderboard(bucket);
    if (board == nullptr) return false;
    // The index counts rows of the list, and the pass line takes one of them, so the slot's entry
    // index can differ from the row index. The statics must already hold this board's threshold.
    const BoardRowSlot slot = ResolveBoardRow(index, static_cast<int32_t>(board->size()), hasPassLine, CurrentPromotionThreshold);
    if (!slot.valid) return false;
    // The flag is written for both kinds of row, because a row object that showed the pass line
    // may show an entry after the next fill.
    if (animator != nullptr) animator->SetBool("Promotion", slot.passLine);
    if (slot.passLine) {
        m_passLine = true;
        if (animator != nullptr) animator->SetBool("Highlight", false);
        const BoardRowTexts texts = PassLineRowTexts();
        PlayerRowText(m_position, texts.position);
        PlayerRowText(m_playerName, texts.name);
        // The label may still have the gold or black of an entry shown earlier.
        if (m_playerName != nullptr) m_playerName->SetColor(kiln::Color::White());
        PlayerRowText(m_races, texts.races);
        PlayerRowText(m_points, texts.points);
        if (m_clubDisplay != nullptr) m_clubDisplay->SetActive(false);
        // The row is valid but holds no entry, so the profile button does nothing here and the
        // scoreboard button only logs.
        return true;
    }
    // The entry index is not checked again: a valid slot that is not the pass line has to lie
    // within the board.
    const RaceWeekendLeaderboardEntry& entry = (*board)[static_cast<size_t>(slot.entryIndex)];
    // The entry is copied, so the popups can still use it after the manager has replaced the
    // board.
    m_leaderboardEntry = entry;
    // Without the empty test, a game with no save would take an entry with an empty id for the
    // player's own.
    m_isPlayer = !facts.ownId.empty() && entry.QuarnID == facts.ownId;
    std::string name = entry.DisplayName;
    kiln::Color nameColour = kiln::Color::White();
    if (m_isPlayer) {
        // The profile's name may be newer than the one on the board. The board's name stays when
        // the profile gives none.
        if (!facts.ownName.empty()) name = facts.ownName;
        m_golden = facts.ownPremiumPass;
        nameColour = m_golden ? k_goldenColour : k_ownNameColour;
    } else {
        // For other players, gold means that the entry carries the id of the current pass. The
        // empty test keeps entries without a pass from matching when no pass is running, as two
        // empty ids are equal.
        m_golden = !facts.currentPitPassId.empty() && facts.currentPitPassId == entry.PitPassProId;
        nameColour = m_golden ? k_goldenColour : kiln::Color::White();
    }
    const BoardRowTexts texts = EntryRowTexts(entry, name);
    PlayerRowText(m_position, texts.position);
    PlayerRowText(m_playerName, texts.name);
    if (m_playerName != nullptr) m_playerName->SetColor(nameColour);
    PlayerRowText(m_races, texts.races);
    PlayerRowText(m_points, texts.points);
    // The player's own picture and club on the player's row; the entry's elsewhere.
    m_pictureShown = m_isPlayer ? "player" : entry.SocialID;
    if (m_playerProfilePic != nullptr) {
        if (m_isPlayer) {
            m_playerProfilePic->SetToPlayerProfile();
        } else {
            m_playerProfilePic->LoadFBProfilePic(entry.SocialID, entry.FrameID);
        }
    }
    // The player's row takes its club from the facts alone. If the facts have none, the club is
    // hidden even when the board's entry still names one.
    std::optional<RaceWeekendPlayerRowFacts::Club> club = m_isPlayer ? facts.ownClub : std::nullopt;
    if (!m_isPlayer && entry.ClubProperties != nullptr) {
        club = RaceWeekendPlayerRowFacts::Club{entry.ClubProperties->clubName.value_or(""), entry.ClubProperties->clubBadge};
    }
    if (m_clubDisplay != nullptr) m_clubDisplay->SetActive(club.has_value());
    // The name and badge are written only when there is a club. Old ones may remain in the hidden
    // display, which is shown again only together with new values.
    if (club) {
        PlayerRowText(m_clubName, club->name);
        if (m_clubBadgeWidget != nullptr) m_clubBadgeWidget->Set(club->badge);
    }
    if (animator != nullptr) animator->SetBool("Highlight", m_isPlayer);
    return true;
}

// Opens the profile popup with a list of one profile, built from the copied entry. Rows without an
// entry ignore the tap.
void UIRaceWeekendPlayerScrollerItem::OpenPlayerPopup() {
    if (!m_leaderboardEntry) return;
    const RaceWeekendLeaderboardEntry& entry = *m_leaderboardEntry;
    const std::optional<base::Guid> id = base::Guid::TryParse(entry.QuarnID);
    if (!id) {
        QZLogUtil::LogError(kPlayerRowsSection, "Unable to parse leaderBoardEntry.QuarnId '" + entry.QuarnID + "' as Guid");
        return;
    }
    // The two constructors differ in the club's badge and name, which are passed only when the
    // entry has club properties.
    const PlayerProfileData profile =
        entry.ClubProperties != nullptr
            ? PlayerProfileData(*id, entry.DisplayName, entry.SocialID, entry.FrameID, entry.Region, entry.ClubProperties->clubBadge,
                                entry.ClubProperties->clubName.value_or(""), entry.PitPassProId)
            : PlayerProfileData(*id, entry.DisplayName, entry.SocialID, entry.FrameID, entry.Region, entry.PitPassProId);
    const PlayerProfilePopupState state = m_isPlayer ? PlayerProfilePopupState::PlayersProfile : PlayerProfilePopupState::OtherProfile;
    QuarnScreenManager::OpenPopup(PopupNames::PlayerProfilePopup,
                                  std::make_shared<UIPlayerProfilePopupData>(0, std::vector<PlayerProfileData>{profile}, state));
}

void UIRaceWeekendPlayerScrollerItem::OpenRaceWeekendScoreboardPopup() {
    if (!m_leaderboardEntry) {
        QZLogUtil::LogError(kPlayerRowsSection, "unable to open leaderboard entry as was null");
        return;
    }
    // The first qualifying round's type stands in when the manager, the event, the player data or
    // the round is missing, so the popup opens in any case.
    ERaceWeekendRoundType roundType = ERaceWeekendRoundType::QualifyingRound1;
    const auto* weekends = dynamic_cast<const RaceWeekendManager*>(Game::RaceWeekendManager());
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    const std::shared_ptr<RaceWeekendPlayerData> player = weekends != nullptr ? weekends->CurrentRaceWeekendPlayerData() : nullptr;
    if (event != nullptr && player != nullptr) {
        if (const RaceWeekendRound* round = PlayerRowRound(*event, *player)) roundType = round->RoundType;
    }
    QuarnScreenManager::OpenPopup(PopupNames::RaceWeekendScoreboardPopup,
                                  std::make_shared<RaceWeekendScoreboardPopupData>(*m_leaderboardEntry, roundType));
}

UIRaceWeekendPlayerScrollerItem& BuildRaceWeekendPlayerScrollerItem(kiln::GameObject& parent, kiln::Rect anchors, bool rewardData) {
    kiln::GameObject& root = template_boxes::Panel(parent, "PlayerRow", anchors, kPlayerRowPanel);
    auto controller = std::make_shared<kiln::AnimatorController>("RaceWeekendPlayerRow");
    // These names must match the ones SetIndex writes. The controller has a single state and no
    // transitions, so the flags are held without moving anything.
    for (const char* flag : {"Promotion", "Highlight"}) controller->AddParameter(flag, kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    root.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(std::move(controller));
    root.AddComponent<QuarnAnimatedUI>();
    auto& row = root.AddComponent<UIRaceWeekendPlayerScrollerItem>();
    row.m_isRewardData = rewardData;
    row.m_position = &template_boxes::LiteralWhiteLabel(root, "Position", {0.0f, 0.0f, 0.1f, 1.0f});
    row.m_profileButton = &template_boxes::ButtonPanel(root, "ProfileButton", {0.1f, 0.0f, 0.35f, 1.0f}, kPlayerRowControl);
    kiln::GameObject& picture = template_boxes::Panel(row.m_profileButton->GetGameObject(), "ProfilePicture", {0.0f, 0.1f, 0.15f, 0.8f}, kPlayerRowControl);
    row.m_playerProfilePic = &picture.AddComponent<UIShowPlayerProfilePicture>();
    row.m_playerProfilePic->m_image = picture.GetComponent<QuarnImage>();
    row.m_playerProfilePic->m_frame = template_boxes::Panel(picture, "Frame", {0.0f, 0.0f, 1.0f, 1.0f}, kPlayerRowControl).GetComponent<QuarnImage>();
    row.m_playerName = &template_boxes::LiteralWhiteLabel(row.m_profileButton->GetGameObject(), "Name", {0.15f, 0.0f, 0.85f, 1.0f});
    row.m_clubDisplay = &template_boxes::Box(root, "Club", {0.46f, 0.0f, 0.2f, 1.0f});
    row.m_clubBadgeWidget = &template_boxes::Box(*row.m_clubDisplay, "Badge", {0.0f, 0.0f, 0.15f, 1.0f}).AddComponent<ClubBadgeWidget>();
    row.m_clubName = &template_boxes::LiteralWhiteLabel(*row.m_clubDisplay, "ClubName", {0.15f, 0.0f, 0.85f, 1.0f});
    // Hidden until a fill finds a club.
    row.m_clubDisplay->SetActive(false);
    row.m_scoresButton = &template_boxes::ButtonPanel(root, "ScoresButton", {0.67f, 0.0f, 0.33f, 1.0f}, kPlayerRowControl);
    row.m_races = &template_boxes::LiteralWhiteLabel(row.m_scoresButton->GetGameObject(), "Races", {0.0f, 0.0f, 0.35f, 1.0f});
    row.m_points = &template_boxes::LiteralWhiteLabel(row.m_scoresButton->GetGameObject(), "Points", {0.35f, 0.0f, 0.65f, 1.0f});
    return row;
}

namespace {

// Returns the scroll view only if it also has content, so the callers can use the content without
// another check. For a null list, a plain list or a scroll view without content it gives null.
kiln::ScrollRect* BoardScroll(kiln::GameObject* list) {
    kiln::ScrollRect* scroll = list != nullptr ? list->GetComponent<kiln::ScrollRect>() : nullptr;
    return scroll != nullptr && scroll->GetContent() != nullptr ? scroll : nullptr;
}

}  // namespace

// Builds the view with its mask and scroll view on one object and the content as its child. The
// content starts at the size of the view and gets its real height from each fill.
kiln::GameObject& BuildRaceWeekendBoard(kiln::GameObject& parent, const char* name, kiln::Rect anchors) {
    kiln::GameObject& view = template_boxes::Box(parent, name, anchors);
    // Rows scrolled out of the view are neither drawn nor tapped (the controls below the board).
    view.AddComponent<kiln::RectMask2D>();
    kiln::GameObject& content = template_boxes::Box(view, "Content", {0.0f, 0.0f, 1.0f, 1.0f});
    auto& scroll = view.AddComponent<kiln::ScrollRect>();
    scroll.SetContent(content.GetComponent<kiln::RectTransform>());
    scroll.SetHorizontal(false);
    scroll.SetVertical(true);
    scroll.SetMovementType(kiln::ScrollRect::MovementType::Clamped);
    return view;
}

// Grows the pool of rows when needed but never shrinks it, then places and fills the rows in use.
// The reward flag reaches only rows spawned by this call, so one pool must serve one kind of
// board.
void FillRaceWeekendPlayerRows(kiln::GameObject* list, std::vector<UIRaceWeekendPlayerScrollerItem*>& items, int32_t count, bool rewardData) {
    kiln::ScrollRect* scroll = BoardScroll(list);
    kiln::GameObject* parent = scroll != nullptr ? &scroll->GetContent()->GetGameObject() : list;
    if (scroll != nullptr) {
        // The content runs down from the view's top, a sixth of the view a row.
        const float height = static_cast<float>(count) / static_cast<float>(kRaceWeekendBoardRowsInView);
        // Anchors are fractions of the view, with the top edge fixed at 1. Nine rows give a height
        // of 1.5 and a bottom anchor of -0.5; three rows give 0.5, which fills the upper half.
        scroll->GetContent()->SetLayout({0.0f, 1.0f - height}, {1.0f, 1.0f}, {0, 0}, {0, 0}, {0.5f, 1.0f});
        // Movement left from the former board would otherwise carry on over the new one.
        scroll->StopMovement();
    }
    if (parent != nullptr) {
        while (static_cast<int32_t>(items.size()) < count) items.push_back(&BuildRaceWeekendPlayerScrollerItem(*parent, {0.0f, 0.0f, 1.0f, 1.0f}, rewardData));
    }
    // Runs over the whole pool and not just the count, so rows left from a longer board are
    // hidden.
    for (int32_t r = 0; r < static_cast<int32_t>(items.size()); ++r) {
        UIRaceWeekendPlayerScrollerItem& item = *items[static_cast<size_t>(r)];
        item.GetGameObject().SetActive(r < count);
        if (r >= count) continue;
        // Fractions of the content, from the top down: with four rows, row 1 spans 0.75 to 0.5.
        // The count cannot be zero here, since rows at or past it have been skipped.
        const float top = 1.0f - static_cast<float>(r) / static_cast<float>(count);
        const float bottom = 1.0f - static_cast<float>(r + 1) / static_cast<float>(count);
        kiln::EnsureRectTransform(item.GetGameObject()).SetLayout({0.0f, bottom}, {1.0f, top}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        // A row that could not be filled is hidden but keeps its place, so the rows after it do
        // not move up.
        if (!item.SetIndex(r)) item.GetGameObject().SetActive(false);
    }
}

// Needs the row count of the last fill, since the content's height was derived from it. A vertical
// position of 1 is the top of the board and 0 its end.
void SnapRaceWeekendPlayerRows(kiln::GameObject* list, int32_t count, int32_t row) {
    kiln::ScrollRect* scroll = BoardScroll(list);
    if (scroll == nullptr) return;
    scroll->StopMovement();
    // In views: how far the content may move, and how far the row's centre is from the view's.
    const float travel = static_cast<float>(count) / static_cast<float>(kRaceWeekendBoardRowsInView) - 1.0f;
    // Twelve rows give a travel of 1, one view. Six or fewer give zero or less, and returning here
    // also avoids dividing by zero below.
    if (row < 0 || travel <= 0.0f) {
        scroll->SetVerticalNormalizedPosition(1.0f);
        return;
    }
    // With twelve rows, row 5 has its centre at 5.5 / 6, about 0.417 views below the view's
    // centre, so the position becomes 0.583. Row 0 gives a negative offset, clamped to the top;
    // row 11 gives 1.417, clamped to the travel of 1, which is the end.
    const float offset = (static_cast<float>(row) + 0.5f) / static_cast<float>(kRaceWeekendBoardRowsInView) - 0.5f;
    const float clamped = offset < 0.0f ? 0.0f : (offset > travel ? travel : offset);
    scroll->SetVerticalNormalizedPosition(1.0f - clamped / travel);
}

// Searches the rows with the same resolver the fill uses, so both agree on where the pass line
// moves the entries down. The arguments must be those of the fill.
int32_t RaceWeekendBoardRowOfEntry(int32_t entryIndex, int32_t entries, bool hasPassLine, int32_t threshold) {
    if (entryIndex < 0) return -1;
    const int32_t rows = BoardRowCount(entries, hasPassLine, threshold);
    for (int32_t r = 0; r < rows; ++r) {
        const BoardRowSlot slot = ResolveBoardRow(r, entries, hasPassLine, threshold);
        if (slot.valid && !slot.passLine && slot.entryIndex == entryIndex) return r;
    }
    return -1;
}

}  // namespace pitlune

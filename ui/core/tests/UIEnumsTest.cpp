/*
 * Pins down the numbers and names of the UI enums, the wrappers that store an enum by name, and
 * the records that travel inside event parameters. Table sizes and a few event codes are checked
 * at compile time; the other tables are read back member by member. The wrapper tests depend on
 * the order of calls, because the first read settles a stored name and may log an error. The
 * payload test follows one shared record through wrapping, nesting and copying, and compares
 * pointers to show that it stays the same object.
 */
#include "ui/core/ScreenPayloads.h"
#include "ui/core/UIEnumClasses.h"
#include "ui/core/UIEnums.h"
#include "ui/core/tests/UITestSupport.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// These counts fail the build rather than a test run, so adding or removing a member means
// changing the number here too.
static_assert(UIEnumCount<ScreenNames>() == 54);
static_assert(UIEnumCount<PopupNames>() == 143);
static_assert(UIEnumCount<OverlayNames>() == 41);
static_assert(UIEnumCount<SoundClipNames>() == 62);
static_assert(UIEnumCount<RapidActionType>() == 18);
static_assert(UIEnumName(QuarnUIEventCode::None) == "None");
// Zero belongs to GoToScreen, so a value-initialised event code reads as a go-to-screen request.
static_assert(static_cast<int32_t>(QuarnUIEventCode::GoToScreen) == 0);
static_assert(UIEnumFromName<QuarnUIEventCode>("OnPopupClosed") == QuarnUIEventCode::OnPopupClosed);

// A sibling of QuarnPopupData under the same base. Asking for it shows that a read checks the
// record's real type, not just that it is some screen record.
class OtherRecord : public QuarnScreenData {};

TEST(UIEnumTables, NumbersAndNamesOfTheNamedMembers) {
    struct Row {
        int32_t number;
        std::string_view name;
        std::string_view expected;
    };
    // The number and name come from the enum and its table, while the last column is typed by
    // hand, so a renamed or renumbered member shows up as a mismatch.
    const Row rows[] = {
        {static_cast<int32_t>(ScreenNames::HomeScreen), UIEnumName(ScreenNames::HomeScreen), "HomeScreen"},
        {static_cast<int32_t>(ScreenNames::BootScreen), UIEnumName(ScreenNames::BootScreen), "BootScreen"},
        {static_cast<int32_t>(ScreenNames::SpinnerScreen), UIEnumName(ScreenNames::SpinnerScreen), "SpinnerScreen"},
        {static_cast<int32_t>(ScreenNames::CardsScreenFeatureRaces), UIEnumName(ScreenNames::CardsScreenFeatureRaces),
         "CardsScreenFeatureRaces"},
        {static_cast<int32_t>(PopupNames::YesNoPopup), UIEnumName(PopupNames::YesNoPopup), "YesNoPopup"},
        {static_cast<int32_t>(PopupNames::TermsAndConditionsPopup), UIEnumName(PopupNames::TermsAndConditionsPopup),
         "TermsAndConditionsPopup"},
        {static_cast<int32_t>(PopupNames::SeasonChangeServerDown), UIEnumName(PopupNames::SeasonChangeServerDown),
         "SeasonChangeServerDown"},
        {static_cast<int32_t>(PopupNames::DevadPopup), UIEnumName(PopupNames::DevadPopup), "DevadPopup"},
        {static_cast<int32_t>(PopupNames::FeatureRaceRewardsPopup), UIEnumName(PopupNames::FeatureRaceRewardsPopup),
         "FeatureRaceRewardsPopup"},
        {static_cast<int32_t>(OverlayNames::CardsScreenComponentsOverlayFeatureRace),
         UIEnumName(OverlayNames::CardsScreenComponentsOverlayFeatureRace), "CardsScreenComponentsOverlayFeatureRace"},
        {static_cast<int32_t>(QuarnUIEventCode::OnPopupClosed), UIEnumName(QuarnUIEventCode::OnPopupClosed),
         "OnPopupClosed"},
        {static_cast<int32_t>(SoundClipNames::Challenge_Complete), UIEnumName(SoundClipNames::Challenge_Complete),
         "Challenge_Complete"},
    };
    // Matched to the rows by position: the fifth number, 3, belongs to YesNoPopup. The loop runs
    // over the size of rows, so a new row needs its number at the same index here.
    const int32_t expectedNumbers[] = {1, 15, 33, 51, 3, 59, 62, 106, 140, 39, 16, 61};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(rows[i].number, expectedNumbers[i]) << rows[i].expected;
        EXPECT_EQ(rows[i].name, rows[i].expected);
    }
    EXPECT_EQ(UIEnumFromName<PopupNames>("PreSeasonConfrimPopup"), PopupNames::PreSeasonConfrimPopup);
    EXPECT_EQ(UIEnumFromName<PopupNames>("PowerUpExpiredPopUp"), PopupNames::PowerUpExpiredPopUp);
    // Lookup is case-sensitive: only the first letter differs from the member found just above.
    EXPECT_EQ(UIEnumFromName<PopupNames>("powerUpExpiredPopUp"), std::nullopt);
    // Digits are not accepted as a name, even though 1 is the number of HomeScreen.
    EXPECT_EQ(UIEnumFromName<ScreenNames>("1"), std::nullopt);
    EXPECT_EQ(UIEnumFromName<ScreenNames>(""), std::nullopt);
    // ToString falls back to the decimal number when the value has no name.
    EXPECT_EQ(ToString(static_cast<UITagNames>(17)), "17");
    EXPECT_EQ(ToString(QuarnUIEventCode::None), "None");
}

// Every member's name reads back to its number in each name table.
template <typename E>
void ExpectRoundTrip() {
    // Counting from 0 assumes that the members are numbered without gaps. An enum with a gap or a
    // negative member would fail the name check, so it can't use this helper as it stands.
    for (int32_t i = 0; i < UIEnumCount<E>(); ++i) {
        const auto value = static_cast<E>(i);
        // A failed ASSERT leaves only this helper; the calling test still goes on to its next
        // enum.
        ASSERT_FALSE(UIEnumName(value).empty()) << i;
        EXPECT_EQ(UIEnumFromName<E>(UIEnumName(value)), value) << UIEnumName(value);
    }
    // Both neighbours of the valid range must have no name; for ScreenNames these are 54 and -1.
    EXPECT_TRUE(UIEnumName(static_cast<E>(UIEnumCount<E>())).empty());
    EXPECT_TRUE(UIEnumName(static_cast<E>(-1)).empty());
}

TEST(UIEnumTables, EveryNameReadsBack) {
    ExpectRoundTrip<ScreenNames>();
    ExpectRoundTrip<PopupNames>();
    ExpectRoundTrip<OverlayNames>();
    ExpectRoundTrip<SoundClipNames>();
}

// GoogleTest makes a new fixture for each test, so the errors counted through m_world start
// afresh, but they add up within one test.
class SerializableEnumTest : public ::testing::Test {
protected:
    uitest::World m_world;
};

TEST_F(SerializableEnumTest, StoredNameDecidesOnFirstRead) {
    // An empty stored name: the stored number on every read, no log, still unresolved.
    UITagNamesClass blank;
    blank.LoadStored("", UITagNames::Button3);
    EXPECT_EQ(blank.Value(), UITagNames::Button3);
    EXPECT_EQ(blank.Value(), UITagNames::Button3);
    EXPECT_FALSE(blank.IsResolved());

    // The name wins over a stale number.
    UITagNamesClass stale;
    stale.LoadStored("Button1", static_cast<UITagNames>(4));
    EXPECT_EQ(stale.Value(), UITagNames::Button1);
    EXPECT_TRUE(stale.IsResolved());
    // Covers both wrappers above: neither the unresolved reads nor the stale number has logged
    // anything.
    EXPECT_TRUE(uitest::Messages(m_world, kiln::LogType::Error).empty());

    // A name differing in case falls back to None with one error; ToString then gives "None".
    UITagNamesClass wrongCase;
    wrongCase.LoadStored("button1", UITagNames::Button1);
    // ToString comes first on purpose: it triggers the parse and logs the error. The Value call
    // after it must not log again, which the list of exactly one message confirms.
    EXPECT_EQ(wrongCase.ToString(), "None");
    EXPECT_EQ(wrongCase.Value(), UITagNames::None);
    EXPECT_EQ(uitest::Messages(m_world, kiln::LogType::Error),
              std::vector<std::string>{
                  "Failed parsing <b>button1</b> to <b>UITagNames</b>\nFalling back to <b>None</b>"});
}

// The same unnamed number, 17, ends differently depending on whether the wrapper was read before.
// Set before the first read, it is stored as the text "17", which then fails to parse as a name
// and gives None with one error. Set after a read, the number is kept as it is.
TEST_F(SerializableEnumTest, UnnamedNumberBeforeAndAfterTheFirstRead) {
    UITagNamesClass before;
    before.SetValue(static_cast<UITagNames>(17));
    EXPECT_EQ(before.StoredName(), "17");
    EXPECT_EQ(before.Value(), UITagNames::None);
    EXPECT_EQ(uitest::Messages(m_world, kiln::LogType::Error).size(), 1u);

    UITagNamesClass after(UITagNames::Default);
    // This read is what resolves the wrapper; without it the 17 set next would go through the name
    // parse and fall back to None.
    EXPECT_EQ(after.Value(), UITagNames::Default);
    after.SetValue(static_cast<UITagNames>(17));
    EXPECT_EQ(after.Value(), static_cast<UITagNames>(17));
    EXPECT_EQ(after.ToString(), "17");
    // Still the single error from the first wrapper, so the second one logged nothing.
    EXPECT_EQ(uitest::Messages(m_world, kiln::LogType::Error).size(), 1u);
}

TEST(UIWrappers, ConstructorsSetTheirValues) {
    EXPECT_EQ(ButtonActionTypeClass().StoredName(), "None");
    EXPECT_EQ(ScreenNamesClass().StoredName(), "");
    EXPECT_EQ(ScreenNamesClass(ScreenNames::HomeScreen).Value(), ScreenNames::HomeScreen);
    OptionalOverlayNamesClass optional(OverlayNames::TopBar, OptionalOverlayState::ActiveOneShot);
    EXPECT_EQ(optional.Value(), OverlayNames::TopBar);
    EXPECT_EQ(optional.State(), OptionalOverlayState::ActiveOneShot);
}

TEST(ScreenPayloadsTest, PopupDataFromKeysAndTexts) {
    // A real key is marked for localisation, while the None key becomes the literal text "None"
    // with localisation off.
    const QuarnPopupData keys(LocalisationKeys::GENERAL_OK, LocalisationKeys::None);
    EXPECT_EQ(keys.m_title, "GENERAL_OK");
    EXPECT_TRUE(keys.m_localiseTitle);
    EXPECT_EQ(keys.m_body, "None");
    EXPECT_FALSE(keys.m_localiseBody);
    // Each part decides for itself: the key is localised, the string is shown as given.
    const QuarnPopupData mixed(LocalisationKeys::GENERAL_CANCEL, std::string("plain"));
    EXPECT_TRUE(mixed.m_localiseTitle);
    EXPECT_FALSE(mixed.m_localiseBody);
    const QuarnPopupData texts("a", "b");
    EXPECT_FALSE(texts.m_localiseTitle || texts.m_localiseBody);
    // Default construction leaves both flags on, unlike construction from two texts.
    const QuarnPopupData empty;
    EXPECT_TRUE(empty.m_title.empty() && empty.m_localiseTitle && empty.m_localiseBody);

    const EventPayloadGoToScreen back(ScreenNames::HomeScreen, {}, false);
    EXPECT_FALSE(back.IsForward());

    // A derived record survives the trip through the event parameter, as itself and as its base,
    // also inside a go-to-screen request copied into another parameter; another type does not.
    // A record put in a parameter by hand is read too.
    const auto record = std::make_shared<QuarnPopupData>("t", "b");
    const EventParameter payload = ScreenPayload(record);
    ASSERT_NE(PayloadRecord<QuarnPopupData>(payload), nullptr);
    EXPECT_EQ(PayloadRecord<QuarnPopupData>(payload)->m_title, "t");
    // Compares pointers, so the base-typed read must hand back the very same object and not a copy
    // of it.
    EXPECT_EQ(PayloadRecord<QuarnScreenData>(payload), record);
    EXPECT_EQ(PayloadRecord<OtherRecord>(payload), nullptr);
    // A parameter holding something other than a record gives null instead of throwing.
    EXPECT_EQ(PayloadRecord<QuarnPopupData>(EventParameter(42)), nullptr);
    const EventParameter request(EventPayloadGoToScreen(ScreenNames::StoreScreen, payload));
    const EventParameter copied = request;
    // The pointer form of any_cast returns null on a type mismatch, so the ASSERT has to come
    // before the uses of moved.
    const auto* moved = std::any_cast<EventPayloadGoToScreen>(&copied);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Target(), ScreenNames::StoreScreen);
    // Forward is the default when the third argument is left out; the request above passed false.
    EXPECT_TRUE(moved->IsForward());
    EXPECT_EQ(PayloadRecord<QuarnPopupData>(moved->Payload()), record);
    // The parameter here holds a pointer typed as the base, and the read still recovers the
    // derived record.
    EXPECT_EQ(PayloadRecord<QuarnPopupData>(EventParameter(std::shared_ptr<QuarnScreenData>(record))), record);
    // Popup names yield their number, while a UITagNames value is not taken for a name number at
    // all.
    EXPECT_EQ(NameNumberOf(EventParameter(PopupNames::DevadPopup)), 106);
    EXPECT_EQ(NameNumberOf(EventParameter(UITagNames::Button1)), std::nullopt);
}

}  // namespace
}  // namespace pitlune

/*
 * Checks the code filter on its own, then the popup through a fake keyboard and captured
 * callbacks. A test plays the player by writing the keyboard's text or status and calling Update,
 * and plays the server by calling succeed or fail. Nothing answers by itself, so the state between
 * a request and its outcome can be checked.
 */
#include "features/store/ui/CreatorCodePopup.h"

#include <gtest/gtest.h>

namespace pitlune::store {
namespace {

TEST(DevadCodeFilterTest, BlanksMarksAndSymbolsAreDroppedAsTyped) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    // A hex escape runs on over hex digits. "\x01tab" works because t is not one, while an a
    // straight after the 01 would be read as part of the escape.
    const Case cases[] = {
        {"", ""},
        {"CODE 42", "CODE42"},
        {"a\tb\nc\r\u2003d", "abcd"},   // tab, breaks, em space
        {"Cafe\u0301", "Cafe"},          // decomposed accent: the combining mark goes
        {"Caf\u00e9", "Caf\u00e9"},      // precomposed: kept
        {"go\U0001F600!", "go!"},        // both halves of the emoji's surrogate pair
        {"MiXeD_case-1", "MiXeD_case-1"},
        {"\u00a9x\u00b4", "x"},          // other symbol and modifier symbol
        {"\x01tab", "tab"},              // control
    };
    // One filter serves the whole table, so nothing may carry over from one call to the next.
    DevadCodeFilter filter;
    for (const Case& c : cases) EXPECT_EQ(filter.FilterText(c.typed), c.kept) << c.typed;
}

// The fields are open so that a test can change what the popup reads and see what it wrote back.
// The limit is only recorded, not applied to the text.
struct FakeKeyboard : ITouchScreenKeyboard {
    std::string text;
    Status status = Status::Visible;
    int32_t limit = 0;
    bool active = true;
    std::string Text() const override { return text; }
    void SetText(const std::string& t) override { text = t; }
    Status GetStatus() const override { return status; }
    void SetCharacterLimit(int32_t l) override { limit = l; }
    void Deactivate() override { active = false; }
};

struct CreatorCodeFixture : ::testing::Test {
    std::shared_ptr<FakeKeyboard> keyboard = std::make_shared<FakeKeyboard>();
    std::vector<std::string> sent;
    std::function<void()> succeed;
    std::function<void(int32_t)> fail;
    bool loading = false;
    int closes = 0;

    // The callbacks capture the fixture, which outlives the popup a test holds as a local. Each
    // opening hands out the same keyboard, filled with the popup's current text.
    UIDevadCreatorCodePopup Make() {
        CreatorCodePopupServices s;
        s.openKeyboard = [this](const std::string& text) {
            keyboard->text = text;
            return keyboard;
        };
        s.applyCode = [this](const std::string& code, auto ok, auto no) {
            sent.push_back(code);
            // The callbacks are kept instead of called. A later confirm replaces them, so succeed
            // and fail belong to the latest request.
            succeed = std::move(ok);
            fail = std::move(no);
        };
        s.loadingPopup = [this](bool open) { loading = open; };
        s.close = [this] { ++closes; };
        return UIDevadCreatorCodePopup(std::move(s));
    }
};

TEST_F(CreatorCodeFixture, TypingIsFilteredAndLimitedTo32Units) {
    auto popup = Make();
    popup.OnDataReceived("");
    EXPECT_TRUE(popup.PlaceholderShown());
    popup.OpenKeyboard();
    EXPECT_EQ(keyboard->limit, 32);
    keyboard->text = "My Code";
    popup.Update();
    EXPECT_EQ(popup.EnteredCode(), "MyCode");
    EXPECT_EQ(keyboard->text, "MyCode") << "rejected characters vanish from the keyboard too";
    // The fake lets 40 characters through despite its limit of 32, so the popup has to cut the
    // text itself.
    keyboard->text = std::string(40, 'x');
    popup.Update();
    EXPECT_EQ(popup.EnteredCode(), std::string(32, 'x'));
    // The update that sees Done is the last to read this keyboard; the text written after it must
    // not reach the code.
    keyboard->status = ITouchScreenKeyboard::Status::Done;
    popup.Update();
    keyboard->text = "changed later";
    popup.Update();
    EXPECT_EQ(popup.EnteredCode(), std::string(32, 'x')) << "a finished keyboard is forgotten";
}

TEST_F(CreatorCodeFixture, ConfirmSendsTheCodeAndAFailureShowsTheInvalidState) {
    auto popup = Make();
    popup.OnConfirmButtonPressed();
    EXPECT_TRUE(sent.empty()) << "an empty code is not sent";
    EXPECT_EQ(popup.CurrentState(), UIDevadCreatorCodePopup::State::Entry);

    popup.OnDataReceived("Racer");
    EXPECT_FALSE(popup.PlaceholderShown());
    popup.OpenKeyboard();
    popup.OnConfirmButtonPressed();
    EXPECT_FALSE(keyboard->active);
    ASSERT_EQ(sent, std::vector<std::string>{"Racer"});
    EXPECT_TRUE(loading);
    // The failure closes the loading popup and leaves the popup open with its code, so the same
    // "Racer" can be confirmed again below.
    fail(400);
    EXPECT_FALSE(loading);
    EXPECT_EQ(popup.CurrentState(), UIDevadCreatorCodePopup::State::InvalidCode);
    popup.OnInvalidCodeOkButtonPressed();
    EXPECT_EQ(popup.CurrentState(), UIDevadCreatorCodePopup::State::Entry);
    EXPECT_EQ(popup.EnteredCode(), "Racer");

    popup.OnConfirmButtonPressed();
    succeed();
    EXPECT_FALSE(loading);
    EXPECT_EQ(closes, 1);
}

TEST_F(CreatorCodeFixture, SwitchingTheFeatureOffClosesThePopup) {
    auto popup = Make();
    popup.OnFeatureStatusChanged(true);
    EXPECT_EQ(closes, 0);
    popup.OnFeatureStatusChanged(false);
    EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace pitlune::store

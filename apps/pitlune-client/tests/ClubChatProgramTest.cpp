// The club chat in the program on the embedded backend's coherent world, whose chat server runs
// beside it: the clubs tab opens the club screen on its chat, which shows what the clubmates said
// before, with their posted times in the player's language; a text typed on the chat's keyboard
// goes to the chat server, and the captain's answer arrives live under it. Each row names its
// sender, and the list lies below the club's header. A player whose age
// group may not chat sees the chat's age note in place of the composer, and no chat socket opens.
// The loadout button opens the loadout picker and, tapped again, closes it: a locked slot shares
// nothing and names the division that opens it, an unlocked one shares its loadout as a loadout
// message (within the chat's message length) and closes the picker.

#include "analytics/QuarnAnalytics.h"
#include "app/game/Game.h"
#include "app/game/PlayerProfile.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/RectTransform.h"
#include "features/club_chat/chat/ClubChatManager.h"
#include "features/club_chat/chat/ShareLoadoutMessageModel.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/module/ClubSearchTab.h"
#include "testing/clubsocket/WorldSocketServers.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

Quarn::Clubs::Chat::ClubChatManager* Chat() { return dynamic_cast<Quarn::Clubs::Chat::ClubChatManager*>(Game::ClubChatManager()); }

std::string OpenNow() { return tappaths::OpenNow(*Game::ScreenManager()).Line(); }

kiln::GameObject* FindBelow(kiln::GameObject& node, const std::string& name) {
    for (kiln::GameObject* child : node.GetChildren()) {
        if (child->GetName() == name) return child;
        if (kiln::GameObject* found = FindBelow(*child, name)) return found;
    }
    return nullptr;
}

// The chat tab on the club screen, while it shows.
kiln::GameObject* ChatTab() {
    QuarnScreenBase* screen = Game::ScreenManager() != nullptr ? Game::ScreenManager()->CurrentScreen() : nullptr;
    if (screen == nullptr || screen->ScreenName() != ScreenNames::ClubScreen) return nullptr;
    kiln::GameObject* tab = FindBelow(screen->GetGameObject(), "ClubScreenChatOverlay");
    return tab != nullptr && tab->IsActiveInHierarchy() ? tab : nullptr;
}

// The texts the player reads below `node` (active labels only).
void TextsBelow(kiln::GameObject& node, std::vector<std::string>& texts) {
    for (kiln::GameObject* child : node.GetChildren()) {
        if (!child->IsActiveInHierarchy()) continue;
        if (const auto* text = child->GetComponent<QuarnText>(); text != nullptr && !text->GetText().empty()) texts.push_back(text->GetText());
        TextsBelow(*child, texts);
    }
}

std::vector<std::string> ChatTexts() {
    std::vector<std::string> texts;
    if (kiln::GameObject* tab = ChatTab()) TextsBelow(*tab, texts);
    return texts;
}

bool Shows(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string line;
    for (const std::string& text : texts) line += "[" + text + "] ";
    return line;
}

// The sender each shown row names beside its text: text, then the name ("" when none shows).
std::map<std::string, std::string> RowSenders() {
    std::map<std::string, std::string> senders;
    const std::function<void(kiln::GameObject&)> walk = [&](kiln::GameObject& node) {
        for (kiln::GameObject* child : node.GetChildren()) {
            if (!child->IsActiveInHierarchy()) continue;
            kiln::GameObject* line = child->FindChild("Text");
            kiln::GameObject* name = child->FindChild("SenderName");
            const auto* lineText = line != nullptr && line->IsActiveInHierarchy() ? line->GetComponent<QuarnText>() : nullptr;
            if (lineText != nullptr && name != nullptr) {
                const auto* nameText = name->IsActiveInHierarchy() ? name->GetComponent<QuarnText>() : nullptr;
                senders[lineText->GetText()] = nameText != nullptr ? nameText->GetText() : std::string();
                continue;
            }
            walk(*child);
        }
    };
    if (kiln::GameObject* tab = ChatTab()) walk(*tab);
    return senders;
}

// Where the object lies on the screen: its bottom and top edges.
std::pair<float, float> VerticalExtent(kiln::GameObject& object) {
    const auto* rect = object.GetComponent<kiln::RectTransform>();
    if (rect == nullptr) return {0.0f, 0.0f};
    const auto corners = rect->GetWorldCorners();
    return {corners[0].y, corners[2].y};
}

bool Tappable(kiln::HeadlessHost& host, const std::string& path) {
    const auto controls = tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager());
    return std::find(controls.begin(), controls.end(), path) != controls.end();
}

// The program on the embedded backend's coherent world (its club and chat servers beside it),
// on the virtual clock; `play` runs at the first screen.
ClientOutcome BootOnTheWorld(const std::string& prefix, std::function<void(ProgramOptions&)> adjust,
                             std::function<void(kiln::HeadlessHost&)> play, std::string& text) {
    const std::filesystem::path data = boot_rig::FreshDataFolder(prefix);
    ProgramOptions options = boot_rig::BootOptions(data);
    options.backend = "fixture";
    options.world = EmbeddedWorld::Coherent;
    options.virtualClock = true;
    options.client.virtualTransferPacing = 1.0;
    if (adjust) adjust(options);
    options.play = [play](kiln::HeadlessHost& host) {
        play(host);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    ClientOutcome outcome = RunClient(options, out, err);
    std::filesystem::remove_all(data);
    text = out.str() + err.str();
    return outcome;
}

// Taps the clubs tab, then the club screen's chat tab when the screen starts on another (as it
// does for a player who may not chat), and waits (bounded) until the chat shows.
bool OpenTheChat(kiln::HeadlessHost& host, std::vector<std::string>& failures) {
    QuarnScreenManager& screens = *Game::ScreenManager();
    // The player's club comes over the club socket from the club server's threads (its TLS
    // handshake included): until it has, the clubs tab opens the join screen. Game time stands
    // while it is on its way, so a loaded machine spends no game-time limit on it.
    const auto inClub = [] {
        const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        return clubs != nullptr && clubs->IsUserInClub();
    };
    if (!boot_rig::RunUntil(host, inClub, {.gameSeconds = 20.0, .waiting = [&] { return !inClub(); }})) {
        failures.push_back("the player's club never arrived");
        return false;
    }
    if (std::string failed = tappaths::TapPath(host, screens, "HomeScreen/ClubsTab", 30.0); !failed.empty()) {
        failures.push_back("HomeScreen/ClubsTab: " + failed);
        return false;
    }
    if (!boot_rig::RunUntil(host, [] { return OpenNow().rfind("ClubScreen", 0) == 0; }, {.gameSeconds = 20.0})) return false;
    boot_rig::RunFor(host, 1.0);
    if (ChatTab() == nullptr) {
        if (std::string failed = tappaths::TapPath(host, screens, "ClubScreen/ChatTab", 30.0); !failed.empty()) {
            failures.push_back("ClubScreen/ChatTab: " + failed);
            return false;
        }
    }
    return boot_rig::RunUntil(host, [] { return ChatTab() != nullptr; }, {.gameSeconds = 20.0});
}

TEST(ClubChatProgramTest, TheChatShowsTheClubsHistoryAndAClubmatesAnswerArrivesLive) {
    const std::string typed = "Anyone up for a race before the league?";
    const std::string answer = testing::WorldSocketServers::kAnswer;
    bool chatShown = false, historyShown = false, keyboard = false, sentShown = false, answerShown = false;
    std::vector<std::string> failures, history, after;
    std::string lastSender, lastContent, stack, ownName;
    std::map<std::string, std::string> historySenders, afterSenders;
    float listTop = 0.0f, headerBottom = 0.0f;
    std::string text;
    // The chat's analytics as the product analytics provider receives them.
    const Quarn::Analytics::InspectedProviderEvents analytics("OfflineProductAnalytics");
    const auto sent = [&analytics](const std::string& name) {
        std::vector<Quarn::Analytics::EventParameters> found;
        for (const auto& [eventName, payload] : analytics.Events())
            if (eventName == name) found.push_back(payload);
        return found;
    };
    const ClientOutcome outcome = BootOnTheWorld("pitlune-client-club-chat-", {}, [&](kiln::HeadlessHost& host) {
        chatShown = OpenTheChat(host, failures);
        if (!chatShown) {
            stack = OpenNow();
            return;
        }
        // The history comes over the chat socket from the chat server's threads: game time
        // stands until it has arrived.
        const auto historyHere = [] { return Shows(ChatTexts(), "Same here. Let's keep our division."); };
        historyShown = boot_rig::RunUntil(host, historyHere, {.gameSeconds = 20.0, .waiting = [&] { return !historyHere(); }});
        history = ChatTexts();
        if (!historyShown) return;
        // The clubmates' names come with the club's member list, which may follow the history.
        boot_rig::RunUntil(host, [] { return RowSenders()["Same here. Let's keep our division."] == "Wren Halloway"; }, {.gameSeconds = 10.0});
        historySenders = RowSenders();
        if (kiln::GameObject* tab = ChatTab()) {
            kiln::GameObject* list = FindBelow(*tab, "ChatList");
            kiln::GameObject* header = Game::ScreenManager()->CurrentScreen()->GetGameObject().FindChild("Canvas/Header");
            if (list != nullptr) listTop = VerticalExtent(*list).second;
            if (header != nullptr) headerBottom = VerticalExtent(*header).first;
        }
        if (std::string failed = tappaths::TapPath(host, *Game::ScreenManager(), "ClubScreen/TextButton", 30.0); !failed.empty()) {
            failures.push_back("ClubScreen/TextButton: " + failed);
            return;
        }
        boot_rig::RunFor(host, 0.2);
        keyboard = !ClubPlatformCalls::Get().keyboards.empty();
        if (!keyboard) return;
        HeadlessClubKeyboard& board = *ClubPlatformCalls::Get().keyboards.back();
        board.SetText(typed);
        boot_rig::RunFor(host, 0.2);
        board.SetStatus(kiln::KeyboardStatus::Done);
        const auto answered = [&] { return Shows(ChatTexts(), answer); };
        answerShown = boot_rig::RunUntil(host, answered, {.gameSeconds = 20.0, .waiting = [&] { return !answered(); }});
        boot_rig::RunFor(host, 0.5);
        after = ChatTexts();
        afterSenders = RowSenders();
        if (const auto profile = Game::PlayerProfile()) ownName = profile->UserName();
        sentShown = Shows(after, typed);
        const auto messages = Chat() != nullptr ? Chat()->MessagesProvider().Messages() : std::vector<Quarn::Clubs::Chat::ChatEntryPtr>{};
        if (!messages.empty() && messages.back() != nullptr) {
            lastSender = messages.back()->QuarnId.ToString();
            lastContent = messages.back()->Content;
        }
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_EQ(failures, std::vector<std::string>{});
    ASSERT_TRUE(chatShown) << stack;
    ASSERT_TRUE(historyShown) << "the clubmates' lines from the chat server: " << Joined(history) << "\nthe program's log:\n" << text;
    for (const char* line : {"Who is in for the league race tonight?", "Count me in, my car is finally upgraded."})
        EXPECT_TRUE(Shows(history, line)) << line << ": " << Joined(history);
    // The posted times read in the player's language, not as keys.
    EXPECT_TRUE(std::any_of(history.begin(), history.end(), [](const std::string& t) { return t.find("m ago") != std::string::npos; }))
        << Joined(history);
    EXPECT_FALSE(std::any_of(history.begin(), history.end(), [](const std::string& t) { return t.rfind("CLUB_CHAT_", 0) == 0; }))
        << Joined(history);
    // Each row names its sender: the clubmates as the club lists them, the player by his own name.
    EXPECT_EQ(historySenders["Who is in for the league race tonight?"], "Juno Varga");
    EXPECT_EQ(historySenders["Count me in, my car is finally upgraded."], "Teodor Lisk");
    EXPECT_EQ(historySenders["Same here. Let's keep our division."], "Wren Halloway");
    // The list lies below the club's header (the screen's y grows upwards).
    EXPECT_GT(headerBottom, 0.0f);
    EXPECT_LE(listTop, headerBottom) << "the chat list reaches over the club's header";
    ASSERT_TRUE(keyboard) << "the text button opens the chat's keyboard";
    ASSERT_TRUE(answerShown) << "the captain's answer arrives live: " << Joined(after);
    EXPECT_TRUE(sentShown) << "the player's own line: " << Joined(after);
    EXPECT_TRUE(Shows(after, "Just now")) << Joined(after);
    EXPECT_EQ(lastSender, testing::WorldSocketServers::kAnsweringClubmate) << "the answer comes after the player's line";
    EXPECT_EQ(lastContent, answer);
    EXPECT_FALSE(ownName.empty());
    EXPECT_EQ(afterSenders[typed], ownName);
    EXPECT_EQ(afterSenders[answer], "Juno Varga");
    // The chat's analytics: the chat's opening, and the player's own text (the clubmates' lines
    // and the answer are not his to count).
    EXPECT_FALSE(sent("Clubs.ChatOpen").empty());
    const std::vector<Quarn::Analytics::EventParameters> messages = sent("Clubs.Chat.Message");
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(analytics.Events().size());
    EXPECT_EQ(messages.front().value("MessageType", std::string()), "Text") << messages.front().dump();
}

// The age rule in the program: the region asks for the age gate, answered with the case's age
// group; the chat tab shows its age note and no composer to a group that may not chat (and no
// chat socket opens), the composer and no note to an adult.
TEST(ClubChatProgramTest, AnAgeGroupThatMayNotChatSeesTheAgeNoteInPlaceOfTheComposer) {
    struct Case {
        int ageGroup;
        bool chats;
    };
    for (const Case c : {Case{1, false}, Case{3, true}}) {
        SCOPED_TRACE("age group " + std::to_string(c.ageGroup));
        bool chatShown = false, noteShown = false, composer = false, emotes = false, socketOpened = false;
        std::vector<std::string> failures, texts;
        std::string stack, text;
        const ClientOutcome outcome = BootOnTheWorld(
            "pitlune-client-club-chat-age-",
            [c](ProgramOptions& options) {
                options.regionFile = boot_rig::SourceFolder() + "/testing/data/backend/region/age-gate.json";
                options.ageGroup = c.ageGroup;
            },
            [&](kiln::HeadlessHost& host) {
                chatShown = OpenTheChat(host, failures);
                stack = OpenNow();
                if (!chatShown) return;
                // An adult's socket opens from the chat server's threads: game time stands until it has.
                const auto open = [] { return Chat() != nullptr && Chat()->IsSocketConnectionEstablished(); };
                socketOpened = boot_rig::RunUntil(host, open, {.gameSeconds = 10.0, .waiting = [&] { return c.chats && !open(); }});
                boot_rig::RunFor(host, 0.5);
                texts = ChatTexts();
                noteShown = Shows(texts, "Club chat is not available for your age group.");
                composer = Tappable(host, "ClubScreen/TextButton");
                emotes = Tappable(host, "ClubScreen/EmoteButton");
            },
            text);
        ASSERT_EQ(outcome.exitCode, 0) << text;
        EXPECT_EQ(failures, std::vector<std::string>{});
        ASSERT_TRUE(chatShown) << stack;
        EXPECT_EQ(noteShown, !c.chats) << Joined(texts);
        EXPECT_EQ(composer, c.chats);
        EXPECT_EQ(emotes, c.chats);
        EXPECT_EQ(socketOpened, c.chats) << "a chat socket opens only for a player who may chat";
    }
}

// The loadout picker on the chat tab, as the player reaches it.
bool LoadoutPickerShown() {
    kiln::GameObject* tab = ChatTab();
    kiln::GameObject* picker = tab != nullptr ? FindBelow(*tab, "ShareLoadoutOverlay") : nullptr;
    return picker != nullptr && picker->IsActiveInHierarchy();
}

// The player's own loadout messages the chat holds, in order.
std::vector<Quarn::Clubs::Chat::ChatEntryPtr> OwnLoadoutMessages() {
    std::vector<Quarn::Clubs::Chat::ChatEntryPtr> found;
    if (Chat() == nullptr || !SaveManager::HasInstance() || SaveManager::Current() == nullptr) return found;
    const auto own = base::Guid::TryParse(SaveManager::Current()->m_quarnId);
    for (const auto& message : Chat()->MessagesProvider().Messages())
        if (message && own && message->QuarnId == *own && message->ClubChatMessageType == 2) found.push_back(message);
    return found;
}

// The picker's line above its slots ("" when it shows none).
std::string PickerMessage() {
    kiln::GameObject* tab = ChatTab();
    kiln::GameObject* picker = tab != nullptr ? FindBelow(*tab, "ShareLoadoutOverlay") : nullptr;
    kiln::GameObject* line = picker != nullptr ? FindBelow(*picker, "LockedMessage") : nullptr;
    const auto* text = line != nullptr && line->IsActiveInHierarchy() ? line->GetComponent<QuarnText>() : nullptr;
    return text != nullptr ? text->GetText() : std::string();
}

TEST(ClubChatProgramTest, TheLoadoutPickerSharesAnUnlockedSlotsLoadoutAndNothingForALockedOne) {
    bool chatShown = false, pickerShown = false, lockedStaysOpen = false, shared = false, pickerClosed = false;
    bool buttonCloses = false, buttonReopens = false;
    std::string lockedMessage = "(no locked slot)";
    int32_t maxLength = 0;
    int32_t unlocked = 0;
    std::size_t afterLocked = 99;
    std::vector<std::string> failures;
    std::string stack, text, content;
    std::shared_ptr<Quarn::Clubs::Chat::ShareLoadoutMessageModel> expected;
    const Quarn::Analytics::InspectedProviderEvents analytics("OfflineProductAnalytics");
    const ClientOutcome outcome = BootOnTheWorld("pitlune-client-club-chat-loadout-", {}, [&](kiln::HeadlessHost& host) {
        chatShown = OpenTheChat(host, failures);
        stack = OpenNow();
        if (!chatShown) return;
        const auto open = [] { return Chat() != nullptr && Chat()->IsSocketConnectionEstablished(); };
        if (!boot_rig::RunUntil(host, open, {.gameSeconds = 10.0, .waiting = [&] { return !open(); }})) {
            failures.push_back("the chat socket never opened");
            return;
        }
        const auto tap = [&](const std::string& path) {
            if (std::string failed = tappaths::TapPath(host, *Game::ScreenManager(), path, 30.0); !failed.empty()) {
                failures.push_back(path + ": " + failed);
                return false;
            }
            boot_rig::RunFor(host, 0.3);
            return true;
        };
        if (!tap("ClubScreen/LoadoutButton")) return;
        pickerShown = LoadoutPickerShown();
        if (!pickerShown) return;
        // The button again closes the picker; once more opens it.
        if (!tap("ClubScreen/LoadoutButton")) return;
        buttonCloses = !LoadoutPickerShown();
        if (!tap("ClubScreen/LoadoutButton")) return;
        buttonReopens = LoadoutPickerShown();
        if (!buttonReopens) return;
        unlocked = Game::BackendSessionState() != nullptr ? Game::BackendSessionState()->LoadoutSlotsUnlocked : 0;
        // A locked slot, when the player has one: nothing is shared and the picker stays.
        if (unlocked < 5) {
            if (!tap("ClubScreen/ShareLoadoutSlot" + std::to_string(unlocked + 1))) return;
            boot_rig::RunFor(host, 1.0);
            afterLocked = OwnLoadoutMessages().size();
            lockedStaysOpen = LoadoutPickerShown();
            lockedMessage = PickerMessage();
        } else {
            afterLocked = 0;
            lockedStaysOpen = true;
        }
        auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
        const TeamLoadout* first = loadouts != nullptr ? loadouts->Manager().TryGetLoadoutAtIndex(0) : nullptr;
        if (first != nullptr) expected = Quarn::Clubs::Chat::ShareLoadoutMessageModel::MakeModel(first->Data);
        if (!tap("ClubScreen/ShareLoadoutSlot1")) return;
        pickerClosed = !LoadoutPickerShown();
        // The chat server echoes the player's message back to the chat.
        const auto arrived = [] { return !OwnLoadoutMessages().empty(); };
        shared = boot_rig::RunUntil(host, arrived, {.gameSeconds = 20.0, .waiting = [&] { return !arrived(); }});
        if (shared) content = OwnLoadoutMessages().back()->Content;
        maxLength = Chat() != nullptr ? Chat()->MaxMessageLength() : 0;
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_EQ(failures, std::vector<std::string>{});
    ASSERT_TRUE(chatShown) << stack;
    ASSERT_TRUE(pickerShown) << "the loadout button opens the picker";
    EXPECT_TRUE(buttonCloses) << "the loadout button closes the open picker";
    EXPECT_TRUE(buttonReopens);
    EXPECT_EQ(afterLocked, 0u) << "a locked slot shares nothing (" << unlocked << " unlocked)";
    EXPECT_TRUE(lockedStaysOpen);
    if (unlocked < 5) {
        EXPECT_NE(lockedMessage.find("to unlock slot " + std::to_string(unlocked + 1)), std::string::npos) << lockedMessage;
    }
    EXPECT_TRUE(pickerClosed) << "the share closes the picker";
    ASSERT_TRUE(shared) << "the first slot's loadout reaches the chat";
    ASSERT_TRUE(expected) << "the player's first slot holds a whole loadout";
    const auto back = Quarn::Clubs::Chat::ShareLoadoutMessageModel::DeserialiseCompressedModel(content);
    ASSERT_TRUE(back) << content;
    EXPECT_TRUE(back->Equals(expected.get())) << content;
    EXPECT_LE(content.size(), static_cast<std::size_t>(maxLength)) << "the loadout fits one chat message";
    std::vector<std::string> types;
    for (const auto& [name, payload] : analytics.Events())
        if (name == "Clubs.Chat.Message") types.push_back(payload.value("MessageType", std::string()));
    EXPECT_EQ(types, std::vector<std::string>{"Loadout"});
}

}  // namespace
}  // namespace pitlune::client

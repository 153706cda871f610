/*
 * Paces emotes for two independent display queues and times a separate lockout, all driven by the
 * frame time passed in. Queued emotes wait until an update finds the current one has been up long
 * enough, then the front one is popped and announced through the show event. When the queue runs
 * dry and the hold time has passed, the hide event fires and the queue goes idle. The manager owns
 * both queues and also records what the player sent, for a comma-separated summary.
 */
#include "race/live/Emotes.h"

namespace QZClient::Emotes {

namespace {

struct CodeName {
    EmoteCode code;
    std::string_view name;
    std::string_view key;
};

// Emojis carry an empty key, which the speech bubble code takes to mean that there is no message
// to show.
constexpr CodeName k_codes[] = {
    {EmoteCode::EmojiSmiley, "EmojiSmiley", ""},
    {EmoteCode::EmojiLaugh, "EmojiLaugh", ""},
    {EmoteCode::EmojiAngry, "EmojiAngry", ""},
    {EmoteCode::EmojiCry, "EmojiCry", ""},
    {EmoteCode::EmojiPoop, "EmojiPoop", ""},
    {EmoteCode::MessageGoodLuck, "MessageGoodLuck", "CHAT_CHATSTRING_1_GOODLUCK"},
    {EmoteCode::MessageWellDone, "MessageWellDone", "CHAT_CHATSTRING_2_WELLDONE"},
    {EmoteCode::MessageThanks, "MessageThanks", "CHAT_CHATSTRING_3_THANKS"},
    {EmoteCode::MessageBadLuck, "MessageBadLuck", "CHAT_CHATSTRING_4_BADLUCK"},
    {EmoteCode::MessageGreatRace, "MessageGreatRace", "CHAT_CHATSTRING_5_GREATRACE"},
    {EmoteCode::MessageGoGoGo, "MessageGoGoGo", "CHAT_CHATSTRING_6_GOGOGO"},
};

const CodeName* Find(EmoteCode code) {
    for (const auto& entry : k_codes)
        if (entry.code == code) return &entry;
    return nullptr;
}

}  // namespace

std::string ToString(EmoteCode code) {
    const CodeName* entry = Find(code);
    return entry ? std::string(entry->name) : std::to_string(static_cast<int32_t>(code));
}

// Relies on the emoji codes forming one unbroken range from EmojiSmiley to EmojiPoop.
bool IsEmoji(EmoteCode code) {
    return static_cast<int32_t>(code) >= static_cast<int32_t>(EmoteCode::EmojiSmiley) &&
           static_cast<int32_t>(code) <= static_cast<int32_t>(EmoteCode::EmojiPoop);
}

std::string_view MessageKey(EmoteCode code) {
    const CodeName* entry = Find(code);
    return entry ? entry->key : std::string_view{};
}

bool EmoteController::QueueEmote(EmoteCode code) {
    if (!m_emotesReceived) m_emotesReceived.emplace();
    // The capacity limits waiting emotes only, since the one on show has already left the queue.
    // Without a capacity the queue is unbounded.
    if (m_capacity && m_emotesReceived->size() >= *m_capacity) return false;
    m_emotesReceived->push_back(code);
    // With an emote now waiting, the one on show gets the between-emotes hold time. Its elapsed
    // time is kept, so if it has already been up longer than that, the next update replaces it.
    SetEmoteTimer();
    return true;
}

void EmoteController::SetEmoteTimer() {
    m_timeUntilEmojiChange =
        !m_emotesReceived || m_emotesReceived->empty() ? k_timeToShowLastEmote : k_timeBetweenEmotes;
}

// Not a pure query: when the last emote's time is up and nothing waits, it goes idle and fires the
// hide event. While idle, a waiting emote is due at once, whatever the timer says. The hold time
// must be exceeded, not just reached.
bool EmoteController::ShouldChangeEmote() {
    if (!m_emotesReceived) return false;
    if (m_currentState == State::Idle) return !m_emotesReceived->empty();
    if (m_currentTime <= m_timeUntilEmojiChange) return false;
    if (!m_emotesReceived->empty()) return true;
    m_currentState = State::Idle;
    HideCurrentEmote();
    return false;
}

void EmoteController::UpdateEmotes(float deltaTime) {
    m_currentTime += deltaTime;
    if (!ShouldChangeEmote()) return;
    // A true result guarantees that the queue exists and is not empty, so taking the front is
    // valid.
    const EmoteCode next = m_emotesReceived->front();
    m_emotesReceived->pop_front();
    m_currentState = State::ShowingEmote;
    ShowEmote(next);
    // Must follow the pop, because the hold time depends on what is still waiting: if this was the
    // only queued emote, it gets k_timeToShowLastEmote.
    SetEmoteTimer();
}

void EmoteController::ShowEmote(EmoteCode code) {
    // The clock also runs while idle, so it has to restart for each emote shown.
    m_currentTime = 0.0f;
    m_showEmote.Invoke(code);
}

void EmoteController::HideCurrentEmote() { m_hideEmote.Invoke(); }

void EmoteManager::OnPlayerSendEmote(EmoteCode code) {
    // Recorded whether or not the display queue has room for it.
    m_messageTracker.push_back(code);
    m_playerEmotes.QueueEmote(code);
}

bool EmoteManager::OnReceivedEmote(EmoteCode code) { return m_rivalEmotes.QueueEmote(code); }

void EmoteManager::OnEasyRaceCountdown(int32_t countdownNumber) {
    // Counts 4 and 1 each trigger one rival greeting, and the flags stop a repeat if the same
    // number is reported again. Other numbers do nothing.
    if (countdownNumber == 4 && !m_easyRaceEmojisSeen[0]) {
        m_easyRaceEmojisSeen[0] = true;
        m_rivalEmotes.QueueEmote(EmoteCode::EmojiSmiley);
    } else if (countdownNumber == 1 && !m_easyRaceEmojisSeen[1]) {
        m_easyRaceEmojisSeen[1] = true;
        m_rivalEmotes.QueueEmote(EmoteCode::MessageGoodLuck);
    }
}

void EmoteManager::UpdateControllers(float deltaTime) {
    m_playerEmotes.UpdateEmotes(deltaTime);
    m_rivalEmotes.UpdateEmotes(deltaTime);
}

// A smiley followed by thanks gives "EmojiSmiley,MessageThanks". Repeats are kept in sending
// order, and the text is empty if nothing was sent.
std::string EmoteManager::GetEmotesUsed() const {
    std::string used;
    for (const EmoteCode code : m_messageTracker) {
        if (!used.empty()) used += ',';
        used += ToString(code);
    }
    return used;
}

// The returned pair of handles belongs to this side's queue and must go back to the deregister
// method of the same side.
EmoteManager::Registration EmoteManager::RegisterEmoteActionsPlayer(std::function<void(EmoteCode)> show,
                                                                    std::function<void()> hide) {
    return {m_playerEmotes.RegisterShow(std::move(show)), m_playerEmotes.RegisterHide(std::move(hide))};
}

EmoteManager::Registration EmoteManager::RegisterEmoteActionsRival(std::function<void(EmoteCode)> show,
                                                                   std::function<void()> hide) {
    return {m_rivalEmotes.RegisterShow(std::move(show)), m_rivalEmotes.RegisterHide(std::move(hide))};
}

void EmoteManager::DeregisterEmoteActionsPlayer(Registration registration) {
    m_playerEmotes.DeregisterShow(registration.show);
    m_playerEmotes.DeregisterHide(registration.hide);
}

void EmoteManager::DeregisterEmoteActionsRival(Registration registration) {
    m_rivalEmotes.DeregisterShow(registration.show);
    m_rivalEmotes.DeregisterHide(registration.hide);
}

}  // namespace QZClient::Emotes

namespace QZSimulation {

// Locking again while locked restarts the wait from zero with the new duration. Even a zero
// duration stays locked until the next UpdateController call.
void EmoteLockOutController::Lock(float timeToUnlock) {
    m_timeToUnlock = timeToUnlock;
    m_currentState = State::Locked;
    m_currentTime = 0.0f;
    m_onLock.Invoke(timeToUnlock);
}

void EmoteLockOutController::UpdateController(float deltaTime) {
    if (m_currentState != State::Locked) return;
    m_currentTime += deltaTime;
    if (m_currentTime >= m_timeToUnlock) {
        // The state changes before the event fires, so a listener that calls Lock again keeps its
        // new lock.
        m_currentState = State::Unlocked;
        m_onUnlock.Invoke();
    }
}

}  // namespace QZSimulation

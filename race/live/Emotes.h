#pragma once
// The emotes of a race: the player's and the rival's display queues, paced so that each emote
// stays on screen long enough to be read (1 s while another waits, 3 s when it is the last),
// and the chat lock-out the client race imposes when the player sends too many too fast. The
// client race owns one manager and one lock-out controller and advances both on its own
// unscaled clock, the clock its emote rate filter reads, so the chat overlay unlocks exactly
// when emotes are accepted again. Main thread only.

#include "base/Determinism.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QZClient::Emotes {

// Sent in a race message as one byte.
enum class EmoteCode : int32_t {
    EmojiSmiley = 1,
    EmojiLaugh = 2,
    EmojiAngry = 3,
    EmojiCry = 4,
    EmojiPoop = 5,
    MessageGoodLuck = 30,
    MessageWellDone = 31,
    MessageThanks = 32,
    MessageBadLuck = 33,
    MessageGreatRace = 34,
    MessageGoGoGo = 35,
};

// The member name, or the number for a code outside the table.
std::string ToString(EmoteCode code);
bool IsEmoji(EmoteCode code);
// The localisation key of a message code; empty for an emoji or an unknown code.
std::string_view MessageKey(EmoteCode code);

// Callbacks registered by the bubbles; a registration is removed by the id it returned.
template <typename... Args>
class EmoteActions {
public:
    int32_t Add(std::function<void(Args...)> action) {
        m_actions.emplace_back(++m_lastId, std::move(action));
        return m_lastId;
    }
    void Remove(int32_t id) {
        std::erase_if(m_actions, [id](const auto& entry) { return entry.first == id; });
    }
    void Invoke(Args... args) const {
        const auto actions = m_actions;
        for (const auto& entry : actions) entry.second(args...);
    }
    std::size_t Count() const { return m_actions.size(); }

private:
    std::vector<std::pair<int32_t, std::function<void(Args...)>>> m_actions;
    int32_t m_lastId = 0;
};

// One display queue: the bubble above one team's panel shows its current emote.
class EmoteController {
public:
    enum class State : int32_t { Idle = 0, ShowingEmote = 1 };
    static constexpr float k_timeBetweenEmotes = 1.0f;
    static constexpr float k_timeToShowLastEmote = 3.0f;

    // `capacity`: how many emotes may wait (not counting the one shown); none: unbounded.
    explicit EmoteController(std::optional<std::size_t> capacity = std::nullopt) : m_capacity(capacity) {}

    // Appends the emote; false (and nothing queued) when the queue is at its capacity.
    bool QueueEmote(EmoteCode code);
    void UpdateEmotes(float deltaTime);

    int32_t RegisterShow(std::function<void(EmoteCode)> show) { return m_showEmote.Add(std::move(show)); }
    int32_t RegisterHide(std::function<void()> hide) { return m_hideEmote.Add(std::move(hide)); }
    void DeregisterShow(int32_t id) { m_showEmote.Remove(id); }
    void DeregisterHide(int32_t id) { m_hideEmote.Remove(id); }

    State CurrentState() const { return m_currentState; }
    std::size_t Waiting() const { return m_emotesReceived ? m_emotesReceived->size() : 0; }
    float TimeUntilEmojiChange() const { return m_timeUntilEmojiChange; }

private:
    bool ShouldChangeEmote();
    void SetEmoteTimer();
    void ShowEmote(EmoteCode code);
    void HideCurrentEmote();

    std::optional<std::size_t> m_capacity;
    EmoteActions<EmoteCode> m_showEmote;
    EmoteActions<> m_hideEmote;
    std::optional<std::deque<EmoteCode>> m_emotesReceived;
    float m_currentTime = 0.0f;
    float m_timeUntilEmojiChange = k_timeToShowLastEmote;
    State m_currentState = State::Idle;
};

class EmoteManager {
public:
    // `receivedCapacity`: how many of the rival's emotes may wait to be shown.
    explicit EmoteManager(std::size_t receivedCapacity) : m_rivalEmotes(receivedCapacity) {}

    void OnPlayerSendEmote(EmoteCode code);
    // False when the rival's queue is full and the emote was dropped.
    bool OnReceivedEmote(EmoteCode code);
    // The scripted rival greetings of the player's first easy race (4: a smiley, 1: good luck),
    // each once per race.
    void OnEasyRaceCountdown(int32_t countdownNumber);
    void UpdateControllers(float deltaTime);
    // The names of the emotes the player sent, in order, joined by ",".
    std::string GetEmotesUsed() const;

    // A bubble's show and hide actions on one queue, removed together.
    struct Registration {
        int32_t show = 0;
        int32_t hide = 0;
    };
    Registration RegisterEmoteActionsPlayer(std::function<void(EmoteCode)> show, std::function<void()> hide);
    Registration RegisterEmoteActionsRival(std::function<void(EmoteCode)> show, std::function<void()> hide);
    void DeregisterEmoteActionsPlayer(Registration registration);
    void DeregisterEmoteActionsRival(Registration registration);

    const EmoteController& PlayerEmotes() const { return m_playerEmotes; }
    const EmoteController& RivalEmotes() const { return m_rivalEmotes; }
    const std::vector<EmoteCode>& MessageTracker() const { return m_messageTracker; }

    // True while the race chat overlay's emote picker is open; commentary stays silent then.
    bool EmoteUIActive = false;

private:
    EmoteController m_playerEmotes;
    EmoteController m_rivalEmotes;
    std::vector<EmoteCode> m_messageTracker;
    std::array<bool, 2> m_easyRaceEmojisSeen{};
};

}  // namespace QZClient::Emotes

namespace QZSimulation {

// The chat ban's timer: the overlay shows the lock while it runs.
class EmoteLockOutController {
public:
    enum class State : int32_t { Unlocked = 0, Locked = 1 };

    // Starts a lock of `timeToUnlock` seconds (a lock while locked restarts with the new length).
    void Lock(float timeToUnlock);
    void UpdateController(float deltaTime);

    int32_t RegisterLockAction(std::function<void(float)> action) { return m_onLock.Add(std::move(action)); }
    void DeregisterLockAction(int32_t id) { m_onLock.Remove(id); }
    int32_t RegisterUnlockAction(std::function<void()> action) { return m_onUnlock.Add(std::move(action)); }
    void DeregisterUnlockAction(int32_t id) { m_onUnlock.Remove(id); }

    State CurrentState() const { return m_currentState; }
    bool IsLocked() const { return m_currentState == State::Locked; }
    // Seconds until the lock ends; 0 when unlocked.
    float TimeLeft() const { return IsLocked() ? std::max(0.0f, m_timeToUnlock - m_currentTime) : 0.0f; }

private:
    State m_currentState = State::Unlocked;
    float m_currentTime = 0.0f;
    float m_timeToUnlock = 0.0f;
    QZClient::Emotes::EmoteActions<> m_onUnlock;
    QZClient::Emotes::EmoteActions<float> m_onLock;
};

}  // namespace QZSimulation

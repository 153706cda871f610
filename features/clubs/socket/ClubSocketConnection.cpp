/*
 * Runs the club socket as a list of small state machines that Update steps once a frame, in place
 * of blocking waits. OpenSocketConnection, JoinChannel and LeaveChannel queue a Task; StepConnect
 * and StepChannels move it through its phases by comparing m_now with the time a phase began.
 * Results come back as routed club events, whose handlers change the channel lists and the socket
 * handle, and the tasks read that state on a later step. A retry depends on this order: the close
 * event has to drop the old socket before CreateSocketConnection will ask for a new one.
 */
#include "features/clubs/socket/ClubSocketConnection.h"

#include "features/clubs/socket/SocketLog.h"

#include <algorithm>
#include <any>

namespace Quarn::Clubs {

using SocketNetwork::GameCloseStatusCode;
using SocketNetwork::GameSocketState;
using SocketNetwork::SocketLog;

namespace {

// The name labels the message in the socket's send reports; a value without a case here is
// reported as its number.
std::string SendTypeName(ClubSendMessageType type) {
    switch (type) {
        case ClubSendMessageType::None: return "None";
        case ClubSendMessageType::ChannelSubscribe: return "ChannelSubscribe";
        case ClubSendMessageType::ChannelUnsubscribe: return "ChannelUnsubscribe";
        case ClubSendMessageType::MoreNotifications: return "MoreNotifications";
    }
    return std::to_string(static_cast<int32_t>(type));
}

bool Contains(const std::vector<int32_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The channel numbers of an acknowledgement, as the club handler routes them.
std::optional<std::vector<int32_t>> ChannelsOf(const pitlune::EventParameter& parameter) {
    // The pointer form of any_cast yields null on a type mismatch instead of throwing, so the two
    // payload shapes can be tried in turn. An optional without a value gives nullopt, like an
    // unknown type, and the callers then change nothing.
    if (const auto* named = std::any_cast<std::optional<std::vector<ClubSocketChannel>>>(&parameter)) {
        if (!*named) return std::nullopt;
        std::vector<int32_t> numbers;
        for (const auto channel : **named) numbers.push_back(static_cast<int32_t>(channel));
        return numbers;
    }
    if (const auto* numbers = std::any_cast<std::vector<int32_t>>(&parameter)) return *numbers;
    return std::nullopt;
}

}  // namespace

struct ClubSocketConnection::Task {
    enum class Kind { Connect, Join, Leave } kind;
    enum class Phase { Start, Connecting, Waiting, WaitOther, WaitSync, Send, WaitAck } phase = Phase::Start;
    // The try now under way, counted from 1; it is raised first and then compared with the limit.
    int attempt = 1;
    double wait = kTimeBetweenConnectionTries;
    // The value of m_now when the current timed phase began.
    double since = 0.0;
    std::vector<int32_t> channels;
    // Runs parallel to channels in a join task, so an entry must be removed from both at the same
    // index. A leave task keeps it empty.
    std::vector<std::string> args;
};

ClubSocketConnection::ClubSocketConnection(pitlune::EventRouter& router, IGameSocketProvider& sockets,
                                           IMessageHandlerFactory& factory, Club club, Settings settings)
    : m_router(router), m_sockets(sockets), m_messageHandlerFactory(factory), m_club(std::move(club)), m_settings(settings) {
    // Each handler is stored with its event value because the destructor needs both to
    // unsubscribe. The handlers capture this, so none may stay registered after the object is
    // gone, and the router has to outlive it.
    auto subscribe = [this](ClubEventCode code, std::function<void(const pitlune::EventParameter&)> handler) {
        pitlune::EventRouter::Handler2 h([handler](pitlune::EventValue, const pitlune::EventParameter& p) { handler(p); });
        m_router.AddHandlerForValues(h, {pitlune::EventValue(code)});
        m_subscriptions.emplace_back(pitlune::EventValue(code), h);
    };
    subscribe(ClubEventCode::Network_ClubSocketOpen, [this](const auto&) { OnClubSocketOpen(); });
    subscribe(ClubEventCode::Network_ClubSocketChannelJoined, [this](const auto& p) { OnClubSocketChannelJoined(p); });
    subscribe(ClubEventCode::Network_ClubSocketChannelLeft, [this](const auto& p) { OnClubSocketChannelLeft(p); });
    subscribe(ClubEventCode::Network_ClubSocketClosed, [this](const auto& p) { OnClubSocketClosed(p); });
    subscribe(ClubEventCode::Network_ClubSocketConnectionFail, [this](const auto&) { OnClubSocketConnectionFail(); });
}

ClubSocketConnection::~ClubSocketConnection() {
    for (const auto& [value, handler] : m_subscriptions) m_router.RemoveHandlerForValues(handler, {value});
}

void ClubSocketConnection::OpenSocketConnection() {
    if (!m_club.hasUserClub || !m_club.hasUserClub()) {
        SocketLog::Error("[ClubManager:OpenSocketConnection]: User does not belong to any club!");
        return;
    }
    // The flag is set when the task is queued, not when it first runs, so repeated calls within
    // one frame still give a single connect task.
    if (m_attemptingConnection) return;
    m_attemptingConnection = true;
    auto task = std::make_unique<Task>();
    task->kind = Task::Kind::Connect;
    m_tasks.push_back(std::move(task));
}

void ClubSocketConnection::CloseSocketConnection() {
    if (m_clubGameSocket) m_clubGameSocket->CloseAsync();
}

bool ClubSocketConnection::SocketConnected() const {
    return m_clubGameSocket && m_clubGameSocket->State() == GameSocketState::CONNECTED;
}
bool ClubSocketConnection::SocketConnecting() const {
    return m_clubGameSocket && m_clubGameSocket->State() == GameSocketState::CONNECTING;
}
// Differs from SocketClosing only when there is no socket: that counts as closed but not as
// closing, which lets ReadyToConnect be true before the first connection.
bool ClubSocketConnection::SocketClosed() const {
    if (!m_clubGameSocket) return true;
    const auto state = m_clubGameSocket->State();
    return state == GameSocketState::CLOSING || state == GameSocketState::CLOSED;
}
bool ClubSocketConnection::SocketClosing() const {
    if (!m_clubGameSocket) return false;
    const auto state = m_clubGameSocket->State();
    return state == GameSocketState::CLOSING || state == GameSocketState::CLOSED;
}
bool ClubSocketConnection::ReadyToConnect() const { return !SocketConnected() && !SocketConnecting() && !SocketClosing(); }

void ClubSocketConnection::SendSocketMessage(ClubSendMessageType messageType, const pitlune::Payload& payload) {
    if (!SocketConnected()) return;
    // An id is used up only when the socket is connected, and the counter is not reset by a close,
    // so numbering continues over a reconnect.
    const int32_t id = m_sentMessageId++;
    pitlune::Payload envelope = pitlune::Payload::object();
    envelope["MessageId"] = id;
    envelope["MessageType"] = static_cast<int32_t>(messageType);
    envelope["Message"] = payload;
    m_clubGameSocket->SendText(SendTypeName(messageType), pitlune::EncodePayload(envelope));
}

void ClubSocketConnection::JoinChannel(const std::vector<int32_t>& channels) {
    auto task = std::make_unique<Task>();
    task->kind = Task::Kind::Join;
    for (const int32_t channel : channels) {
        // Accepted channels enter m_joiningChannels at once, so a duplicate within the same call
        // is caught too: {5, 5} queues 5 once and logs an error for the second.
        if (Contains(m_joiningChannels, channel)) {
            SocketLog::Error("Already joining the channel: " + std::to_string(channel));
        } else if (Contains(m_activeChannels, channel)) {
            SocketLog::Error("Already joined the channel: " + std::to_string(channel));
        } else {
            task->channels.push_back(channel);
            task->args.emplace_back();
            m_joiningChannels.push_back(channel);
        }
    }
    if (!task->channels.empty()) m_tasks.push_back(std::move(task));
}

void ClubSocketConnection::LeaveChannel(const std::vector<int32_t>& channels) {
    auto task = std::make_unique<Task>();
    task->kind = Task::Kind::Leave;
    for (const int32_t channel : channels) {
        // A channel stays in m_activeChannels until the left event arrives, so IsChannelActive
        // remains true while the leave request is pending.
        if (Contains(m_activeChannels, channel)) {
            task->channels.push_back(channel);
        } else {
            SocketLog::Error("Not joined this channel yet: " + std::to_string(channel));
        }
    }
    if (!task->channels.empty()) m_tasks.push_back(std::move(task));
}

bool ClubSocketConnection::IsJoiningChannel(int32_t channel) const { return Contains(m_joiningChannels, channel); }
bool ClubSocketConnection::IsChannelActive(int32_t channel) const { return Contains(m_activeChannels, channel); }

void ClubSocketConnection::Update(float dt) {
    m_now += dt;
    // Draining comes before stepping, so tasks see the events routed here in the same frame. The
    // handler is replaced only by a connect step further down, never while Process is running.
    if (m_messageHandler) m_messageHandler->Process();
    // Tasks started while stepping run from the next frame on.
    const std::size_t count = m_tasks.size();
    m_tasksDone.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        // The reference stays valid if a step queues another task and m_tasks reallocates, because
        // the vector holds pointers to the tasks.
        Task& task = *m_tasks[i];
        m_tasksDone[i] = task.kind == Task::Kind::Connect ? StepConnect(task) : StepChannels(task);
    }
    // Moves the unfinished tasks forward in order. With flags 0, 1, 0 and a fourth task queued
    // while stepping, tasks 0, 2 and 3 remain; the i < count test keeps the new one from reading
    // past m_tasksDone.
    std::size_t at = 0;
    for (std::size_t i = 0; i < m_tasks.size(); ++i) {
        if (i < count && m_tasksDone[i]) continue;
        m_tasks[at++] = std::move(m_tasks[i]);
    }
    m_tasks.resize(at);
}

void ClubSocketConnection::CreateSocketConnection() {
    // A socket already held is used again. GameWebSocket starts a connection only once in its
    // life, so a retry needs OnClubSocketClosed to have reset the handle first. If the provider
    // returns none, the handle stays null and StepConnect counts a failed attempt.
    if (!m_clubGameSocket) {
        m_messageHandler = m_messageHandlerFactory.CreateMessageHandler();
        m_clubGameSocket = m_sockets.GetSocket(m_clubSocketEndpoint, m_messageHandler);
        if (!m_clubGameSocket) return;
    }
    const auto state = m_clubGameSocket->State();
    if (state != GameSocketState::CONNECTED && state != GameSocketState::CONNECTING) {
        m_router.RouteEvent(ClubEventCode::Network_ClubSocketAttemptingConnection);
        m_clubGameSocket->ConnectAsync();
    } else {
        SocketLog::Error("[ClubManager:OpenSocketConnection]: GameSocket already " +
                         std::string(SocketNetwork::StateName(state)));
    }
}

// One step of the connection task; true when it has ended.
bool ClubSocketConnection::StepConnect(Task& task) {
    // The flag is cleared after the failure event is routed, so an OpenSocketConnection call made
    // during that routing returns early.
    auto finish = [this] {
        if (!SocketConnected()) {
            m_router.RouteEvent(ClubEventCode::Network_ClubSocketFailedToConnect,
                                pitlune::EventParameter(std::vector<std::any>{std::string("Failed to connect to clubs..."), 404}));
            SocketLog::Log("Socket connection attempt failed " + std::to_string(kMaxWebSocketConnectTries) +
                           " times. Giving up.");
        }
        m_attemptingConnection = false;
        return true;
    };
    // Returning false waits for the next frame, while break only leaves the switch and runs the
    // new phase in the same step.
    for (;;) {
        switch (task.phase) {
            case Task::Phase::Start:
                if (!m_club.isUserInClub || !m_club.isUserInClub()) return finish();
                CreateSocketConnection();
                task.phase = Task::Phase::Connecting;
                task.since = m_now;
                [[fallthrough]];
            case Task::Phase::Connecting:
                // An attempt that stays CONNECTING past the handshake limit has failed.
                if (SocketConnecting() && m_now - task.since < m_settings.handshakeLimitSeconds) return false;
                if (SocketConnected()) return finish();
                SocketLog::Log("Socket connection attempt #" + std::to_string(task.attempt) + "  failed. Trying again in " +
                               std::to_string(static_cast<int>(task.wait)) + "secs...");
                // Ends an attempt that is still half open. The close it reports is what lets
                // OnClubSocketClosed release the endpoint during the wait.
                CloseSocketConnection();
                task.phase = Task::Phase::Waiting;
                task.since = m_now;
                return false;
            case Task::Phase::Waiting:
                if (m_now - task.since < task.wait) return false;
                // The wait comes before the limit check, so the last failure is waited out too:
                // tries 1 to 4 are followed by 3, 6, 12 and 24 s, then attempt becomes 5 and the
                // task ends, after 45 s of waiting in all.
                task.wait *= 2.0;
                if (++task.attempt > kMaxWebSocketConnectTries) return finish();
                task.phase = Task::Phase::Start;
                break;
            default: return finish();
        }
    }
}

// One step of a join or leave task; true when it has ended.
bool ClubSocketConnection::StepChannels(Task& task) {
    const bool join = task.kind == Task::Kind::Join;
    // References to the members, not copies: a waiting task sees the other kind's flag change on a
    // later step. Joins wait while the leave flag is set and leaves while the join flag is set.
    bool& mine = join ? m_attemptingToJoinChannels : m_attemptingToLeaveChannels;
    const bool& other = join ? m_attemptingToLeaveChannels : m_attemptingToJoinChannels;
    auto end = [&mine] {
        mine = false;
        return true;
    };
    for (;;) {
        switch (task.phase) {
            case Task::Phase::Start:
                task.phase = Task::Phase::WaitOther;
                [[fallthrough]];
            case Task::Phase::WaitOther:
                if (other) return false;
                mine = true;
                task.phase = Task::Phase::WaitSync;
                task.since = m_now;
                [[fallthrough]];
            case Task::Phase::WaitSync: {
                // A missing callback counts as not synced. Since a close clears the synced state,
                // requests queued around a reconnect wait here for the club to sync again, and end
                // unsent after the timeout.
                const bool synced = m_club.userClubSynced && m_club.userClubSynced();
                if (!synced && m_now - task.since < kWaitForSyncTimeout) return false;
                if (!synced) return end();
                task.phase = Task::Phase::Send;
                break;
            }
            case Task::Phase::Send: {
                // SendSocketMessage drops a message silently when disconnected, so without this
                // check the task would wait for an acknowledgement of something never sent.
                if (!SocketConnected()) return end();
                pitlune::Payload body = pitlune::Payload::object();
                body["channelId"] = task.channels;
                if (join) body["args"] = task.args;
                SendSocketMessage(join ? ClubSendMessageType::ChannelSubscribe : ClubSendMessageType::ChannelUnsubscribe, body);
                task.phase = Task::Phase::WaitAck;
                task.since = m_now;
                return false;
            }
            case Task::Phase::WaitAck: {
                // The full interval passes even if the acknowledgement comes sooner; the channel
                // lists are looked at only afterwards.
                if (m_now - task.since < (join ? kMaxJoinChannelTimeBetweenTries : kMaxLeaveChannelTimeBetweenTries)) {
                    return false;
                }
                // Goes from the back so that erasing does not shift indexes still to be visited. A
                // join of {4, 7, 9} with 4 and 9 active shrinks to {7}, and only 7 is sent again.
                for (std::size_t i = task.channels.size(); i-- > 0;) {
                    const bool settled = join ? IsChannelActive(task.channels[i]) : !IsChannelActive(task.channels[i]);
                    if (!settled) continue;
                    task.channels.erase(task.channels.begin() + static_cast<std::ptrdiff_t>(i));
                    if (join) task.args.erase(task.args.begin() + static_cast<std::ptrdiff_t>(i));
                }
                if (task.channels.empty()) return end();
                if (task.attempt <= 2) {
                    for (const int32_t channel : task.channels) {
                        SocketLog::Log(std::string(join ? "Join" : "Leave") + " channel " + std::to_string(channel) +
                                       " attempt not successful, trying again");
                    }
                }
                // With a limit of 3 the request is sent three times; after the third wait attempt
                // becomes 4 and the task ends.
                if (++task.attempt > (join ? kMaxJoinChannelTries : kMaxLeaveChannelTries)) return end();
                task.phase = Task::Phase::Send;
                break;
            }
            default: return end();
        }
    }
}

void ClubSocketConnection::OnClubSocketOpen() { m_connectionLostRetry = false; }

void ClubSocketConnection::OnClubSocketClosed(const pitlune::EventParameter& parameter) {
    const auto* args = std::any_cast<std::vector<std::any>>(&parameter);
    // The close code is expected as the second element. An event of another shape is ignored
    // whole, leaving the socket and channel lists as they were.
    if (!args || args->size() < 2) return;
    const auto* code = std::any_cast<GameCloseStatusCode>(&(*args)[1]);
    if (!code) return;
    // The endpoint must be released before a reconnect, because the provider refuses a second
    // socket for an endpoint in use.
    m_sockets.RemoveSocket(m_clubSocketEndpoint);
    m_activeChannels.clear();
    m_joiningChannels.clear();
    m_clubGameSocket.reset();
    if (m_club.clearUserClubSynced) m_club.clearUserClubSynced();
    // A Normal close counts as intended and is not reopened unless the connection was marked lost.
    // While a connect task is running, that task does the retrying, so no second one is queued.
    if ((*code != GameCloseStatusCode::Normal || m_connectionLostRetry) && AutoReconnect && !m_attemptingConnection &&
        m_club.isUserInClub && m_club.isUserInClub()) {
        m_connectionLostRetry = false;
        OpenSocketConnection();
    }
}

void ClubSocketConnection::OnClubSocketConnectionFail() {
    if (!SocketConnected()) return;
    // Set before closing, because the game's own close is reported as Normal and would otherwise
    // not lead to a reconnect.
    m_connectionLostRetry = true;
    CloseSocketConnection();
    SocketLog::Log("WebSocket Connection Lost - Closing socket connection.");
}

void ClubSocketConnection::OnClubSocketChannelJoined(const pitlune::EventParameter& parameter) {
    const auto channels = ChannelsOf(parameter);
    if (!channels) return;
    for (const int32_t channel : *channels) {
        // Repeated acknowledgements leave a single entry. The waiting join task finds the channel
        // here at its next check.
        if (!Contains(m_activeChannels, channel)) m_activeChannels.push_back(channel);
        std::erase(m_joiningChannels, channel);
    }
}

void ClubSocketConnection::OnClubSocketChannelLeft(const pitlune::EventParameter& parameter) {
    const auto channels = ChannelsOf(parameter);
    if (!channels) return;
    for (const int32_t channel : *channels) std::erase(m_activeChannels, channel);
}

}  // namespace Quarn::Clubs

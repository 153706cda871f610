#pragma once
// "Try Get Token" of the notifications page, stepped once per frame instead of blocking the GUI
// pass: the permission request, then the token request, each waited for at most 10 s on the
// frame clock. While it runs the page shows "Requesting…" in the button's place. A task still
// unfinished at its limit is never read; a token is stored but never logged.

#include <functional>
#include <memory>
#include <string>

namespace pitlune {

// One task of the push-messaging SDK as the page sees it.
struct PushMessagingTask {
    enum class Status { Running, RanToCompletion, Faulted };
    Status status = Status::Running;
    std::string result;  // the token, once finished
    std::string error;
};

const char* PushTaskStatusName(PushMessagingTask::Status status);

class IPushMessaging {
public:
    virtual ~IPushMessaging() = default;
    virtual std::shared_ptr<const PushMessagingTask> RequestPermission() = 0;
    virtual std::shared_ptr<const PushMessagingTask> GetToken() = 0;
};

class PushTokenRequest {
public:
    static constexpr double k_limitSeconds = 10.0;

    struct Services {
        std::function<void(const std::string&)> log;
        std::function<void(const std::string&)> logError;
        std::function<void(const std::string& token)> storeToken;
    };

    PushTokenRequest(IPushMessaging& messaging, Services services) : m_messaging(messaging), m_services(std::move(services)) {}

    // The button's press; ignored while a request runs.
    void Start(double now);
    // One frame.
    void Update(double now);
    bool Running() const { return m_stage != Stage::Idle; }

private:
    enum class Stage { Idle, Permission, Token };
    void FinishPermission(double now);
    void FinishToken();

    IPushMessaging& m_messaging;
    Services m_services;
    Stage m_stage = Stage::Idle;
    std::shared_ptr<const PushMessagingTask> m_task;
    double m_startedAt = 0;
};

}  // namespace pitlune

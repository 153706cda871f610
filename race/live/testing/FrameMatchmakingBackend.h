#pragma once
// The backend client in miniature for matchmaking against the fixture backend: each request
// runs on a worker over TLS, and its answer waits for the frame, which runs the callbacks on
// the frame's thread. The duel tests and the client's race command use it.

#include "race/live/matchmaking/MatchMakingManager.h"

#include <httplib.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace QZSimulation::testing {

class FrameMatchmakingBackend {
public:
    FrameMatchmakingBackend(int port, std::string caFile, std::string bearerToken)
        : m_port(port), m_ca(std::move(caFile)), m_token(std::move(bearerToken)) {}
    ~FrameMatchmakingBackend() {
        for (auto& worker : m_workers) worker.join();
    }
    void Send(MatchMakingRequest request) {
        std::lock_guard lock(m_mutex);
        m_active.push_back(request.endpoint);
        auto shared = std::make_shared<MatchMakingRequest>(std::move(request));
        m_workers.emplace_back([this, shared] {
            httplib::SSLClient client("127.0.0.1", m_port);
            client.set_ca_cert_path(m_ca.c_str());
            client.set_read_timeout(10);
            httplib::Headers headers{{"Authorization", "Bearer " + m_token}};
            auto reply = shared->method == "GET" ? client.Get("/" + shared->endpoint, headers)
                                                 : client.Post("/" + shared->endpoint, headers, shared->payloadJson, "application/json");
            std::lock_guard lock(m_mutex);
            m_done.push_back({shared, reply ? reply->status : 0, reply ? reply->body : std::string()});
        });
    }
    bool Active(std::string_view path) {
        std::lock_guard lock(m_mutex);
        return std::find(m_active.begin(), m_active.end(), path) != m_active.end();
    }
    // The frame's part: answers that arrived run their callback on this thread.
    void Frame() {
        std::vector<Done> done;
        {
            std::lock_guard lock(m_mutex);
            done.swap(m_done);
        }
        for (auto& item : done) {
            {
                std::lock_guard lock(m_mutex);
                m_active.erase(std::find(m_active.begin(), m_active.end(), item.request->endpoint));
            }
            if (item.status == 200) {
                item.request->onSuccess(item.body);
            } else {
                item.request->onFailure(item.status, item.body);
            }
        }
    }
    // Every request sent has its answer waiting for the frame.
    bool Answered() {
        std::lock_guard lock(m_mutex);
        return m_done.size() == m_active.size();
    }
    bool Idle() {
        std::lock_guard lock(m_mutex);
        return m_active.empty();
    }

private:
    struct Done {
        std::shared_ptr<MatchMakingRequest> request;
        int status;
        std::string body;
    };
    int m_port;
    std::string m_ca;
    std::string m_token;
    std::mutex m_mutex;
    std::vector<std::string> m_active;
    std::vector<Done> m_done;
    std::vector<std::thread> m_workers;
};

}  // namespace QZSimulation::testing

#pragma once
// The social network's graph service for the client's tests: an HTTPS server (cpp-httplib) on
// 127.0.0.1 with a port of the system's choice, presenting a certificate of a test CA (its own,
// or one it is given so a client trusting that CA reaches several fixtures).
//
// Routes (paths without the leading slash):
//   GET  me                  the token's user: id, name, gender, locale, picture address, and
//                            "friends" {"data": [...]} with each friend's "installed"
//   GET  me/permissions      {"data": [{"permission", "status"}...]}
//   GET  {app}/scores        {"data": [{"user": {"id", "name"}, "score"}...]} of the app's board
//   POST me/scores           sets the token's user's score ("score" form value) on every board
//                            (also as {user id}/scores)
//   GET  v4.0/{id}/picture   the user's picture bytes (no token needed), else the picture
//                            served for any id, else 404
// Every route but the picture needs a known "access_token" (query or form): without one it
// answers 400 with the service's OAuth error. A test may script replies per path (status, body,
// delay), played before the fixture's own answers. Every request is recorded.

#include "testing/backend/TestCertificates.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib { class SSLServer; }

namespace pitlune::testing {

struct GraphPermission {
    std::string permission;
    std::string status;  // "granted" or "declined"
};

struct GraphUser {
    std::string id;
    std::string name;
    std::string gender = "female";
    std::string locale = "en_GB";
    std::vector<std::string> friends = {};  // ids of other users of the fixture
    bool installed = false;           // has the game: what the user's friend entries say
    std::vector<GraphPermission> permissions = {{"public_profile", "granted"}, {"user_friends", "granted"}};
    std::string picture = {};                 // the picture route's body
    std::string pictureType = "image/png";
};

struct GraphRecordedRequest {
    std::string method;
    std::string path;                           // without the leading slash
    std::map<std::string, std::string> params;  // query and form values
    std::string target;                         // the path with its query, as sent
};

struct GraphScriptedReply {
    int status = 200;
    // Without a body the route's own answer is sent with the scripted status and delay.
    std::optional<std::string> body;
    std::string contentType = "application/json";
    int delayMs = 0;
};

class GraphFixture {
public:
    explicit GraphFixture(const TestCertificates* shared = nullptr);
    ~GraphFixture();
    GraphFixture(const GraphFixture&) = delete;
    GraphFixture& operator=(const GraphFixture&) = delete;

    // "https://127.0.0.1:<port>" (no trailing slash).
    std::string Origin() const;
    const std::string& CaFile() const { return m_certs->CaFile(); }

    void AddUser(GraphUser user);
    // The picture route's answer for an id whose user has no picture, or that no user has
    // (none set: 404).
    void ServeAnyPicture(std::string picture, std::string type = "image/png");
    // A fresh access token of the user (recorded as an issued secret).
    std::string IssueToken(const std::string& userId);
    // Every token issued so far.
    std::vector<std::string> IssuedTokens() const;
    // A score on the app's board: any JSON value (a test of the client's reading sends odd ones).
    void SetScore(const std::string& appId, const std::string& userId, const std::string& scoreJson);

    // Replies for one path, used in the order queued.
    void Script(const std::string& path, GraphScriptedReply reply);
    std::vector<GraphRecordedRequest> Requests() const;
    std::vector<GraphRecordedRequest> RequestsTo(const std::string& path) const;

    // The service's refusal of a missing or unknown token.
    static constexpr const char* k_tokenError =
        R"({"error":{"message":"Invalid OAuth access token.","type":"OAuthException","code":190}})";

private:
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
    };
    void Serve(const void* request, void* response);
    Answer Route(const GraphRecordedRequest& request);
    const GraphUser* UserOfToken(const GraphRecordedRequest& request) const;
    std::string UserJson(const GraphUser& user, bool asFriend) const;

    std::unique_ptr<TestCertificates> m_ownCerts;
    const TestCertificates* m_certs;
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<GraphUser> m_users;
    std::string m_anyPicture, m_anyPictureType;
    std::map<std::string, std::string> m_tokens;  // token -> user id
    std::vector<std::string> m_issued;
    // app id -> (user id, score JSON) in insertion order
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> m_scores;
    std::map<std::string, std::deque<GraphScriptedReply>> m_scripts;
    std::vector<GraphRecordedRequest> m_requests;
    uint64_t m_nextToken = 0;
};

}  // namespace pitlune::testing

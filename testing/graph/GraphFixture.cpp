/*
 * Runs an HTTPS server on its own thread and answers from data the test fills in. Each GET or POST
 * reaches Serve, which records the request, takes the next scripted reply for its path if one is
 * queued, asks Route for the fixture's own answer, and then lays the script over that answer.
 * Tests call the public methods from their own threads, so m_mutex guards users, tokens, boards,
 * scripts and the request record. Route, UserOfToken and UserJson take no lock themselves and rely
 * on Serve holding it.
 */
#include "testing/graph/GraphFixture.h"

#include "testing/backend/IssuedSecrets.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <random>
#include <stdexcept>

namespace pitlune::testing {

// m_ownCerts is declared before m_certs in the class, so it is built first and m_certs may point
// into it. A shared set is only borrowed: it must outlive the fixture, since CaFile reads through
// the pointer.
GraphFixture::GraphFixture(const TestCertificates* shared)
    : m_ownCerts(shared == nullptr ? std::make_unique<TestCertificates>() : nullptr),
      m_certs(shared != nullptr ? shared : m_ownCerts.get()) {
    m_server = std::make_unique<httplib::SSLServer>(m_certs->ServerCertFile().c_str(), m_certs->ServerKeyFile().c_str());
    if (!m_server->is_valid()) throw std::runtime_error("graph fixture: TLS server not valid");
    auto serve = [this](const httplib::Request& request, httplib::Response& response) { Serve(&request, &response); };
    m_server->set_tcp_nodelay(true);
    m_server->Get(R"(/.*)", serve);
    m_server->Post(R"(/.*)", serve);
    // Binding happens here, before the thread starts, so that the port is known to Origin and a
    // failure can throw while there is no thread to join.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) throw std::runtime_error("graph fixture: bind failed");
    // listen_after_bind blocks until the server stops, hence the thread. The constructor then
    // waits until the server runs, so a test can connect at once and a stop in the destructor
    // meets a running server.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Stopping makes listen_after_bind return, which lets the join finish. The join must come before
// the members go, because the handlers use them through this.
GraphFixture::~GraphFixture() {
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
}

std::string GraphFixture::Origin() const { return "https://127.0.0.1:" + std::to_string(m_port); }

void GraphFixture::AddUser(GraphUser user) {
    std::lock_guard lock(m_mutex);
    m_users.push_back(std::move(user));
}

void GraphFixture::ServeAnyPicture(std::string picture, std::string type) {
    std::lock_guard lock(m_mutex);
    m_anyPicture = std::move(picture);
    m_anyPictureType = std::move(type);
}

// The token is the prefix, 40 random hex digits and a counter, so the first one ends in 0 and the
// second in 1. The counter keeps tokens of one fixture distinct whatever the random part gives.
// The user id is not checked: a token for an id nobody added is refused until AddUser brings that
// user.
std::string GraphFixture::IssueToken(const std::string& userId) {
    std::random_device device;
    std::mt19937_64 random(device());
    static constexpr char k_hex[] = "0123456789abcdef";
    std::string token = "graph-token-";
    for (int i = 0; i < 40; ++i) token += k_hex[random() & 15];
    std::lock_guard lock(m_mutex);
    token += std::to_string(m_nextToken++);
    IssuedSecrets::Issue(token);
    m_tokens[token] = userId;
    m_issued.push_back(token);
    return token;
}

std::vector<std::string> GraphFixture::IssuedTokens() const {
    std::lock_guard lock(m_mutex);
    return m_issued;
}

// Replacing in place keeps the user's position on the board. The first score for an app also
// creates its board, and a posted score reaches only boards that exist.
void GraphFixture::SetScore(const std::string& appId, const std::string& userId, const std::string& scoreJson) {
    std::lock_guard lock(m_mutex);
    auto& board = m_scores[appId];
    for (auto& entry : board) {
        if (entry.first == userId) {
            entry.second = scoreJson;
            return;
        }
    }
    board.emplace_back(userId, scoreJson);
}

// The path is compared without its leading slash, so a script for the profile goes under "me". The
// method plays no part: a GET and a POST to one path draw from the same queue.
void GraphFixture::Script(const std::string& path, GraphScriptedReply reply) {
    std::lock_guard lock(m_mutex);
    m_scripts[path].push_back(std::move(reply));
}

std::vector<GraphRecordedRequest> GraphFixture::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<GraphRecordedRequest> GraphFixture::RequestsTo(const std::string& path) const {
    std::vector<GraphRecordedRequest> out;
    // Requests() returns a copy, so moving elements out of it leaves the record itself whole, and
    // the lock is not held during the search.
    for (auto& request : Requests())
        if (request.path == path) out.push_back(std::move(request));
    return out;
}

// The void pointers keep httplib's request and response types out of the header. The constructor's
// lambda passes exactly these two types, which the casts depend on.
void GraphFixture::Serve(const void* requestPtr, void* responsePtr) {
    const auto& request = *static_cast<const httplib::Request*>(requestPtr);
    auto& response = *static_cast<httplib::Response*>(responsePtr);
    GraphRecordedRequest record;
    record.method = request.method;
    // "/me" becomes "me", and a bare "/" becomes the empty string.
    record.path = request.path.size() > 1 ? request.path.substr(1) : std::string();
    record.target = request.target;
    // Query values, and a form body's (httplib reads url-encoded forms into params too).
    for (const auto& [key, value] : request.params) record.params[key] = value;
    std::optional<GraphScriptedReply> scripted;
    Answer answer;
    {
        // One lock covers the record, the script and the route, so a queued reply goes to one
        // request only and AddUser cannot move the users while Route holds a pointer to one.
        std::lock_guard lock(m_mutex);
        m_requests.push_back(record);
        auto found = m_scripts.find(record.path);
        if (found != m_scripts.end() && !found->second.empty()) {
            scripted = std::move(found->second.front());
            found->second.pop_front();
        }
        // Route runs even when a reply is scripted, so its effects remain: a posted score is
        // stored although the client is told 500.
        answer = Route(record);
    }
    // A script of status 503 without a body sends the route's usual body with 503. The delay is
    // slept after the lock is released, so other requests and the test go on meanwhile.
    if (scripted) {
        answer.status = scripted->status;
        if (scripted->body) {
            answer.body = *scripted->body;
            answer.contentType = scripted->contentType;
        }
        if (scripted->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(scripted->delayMs));
    }
    response.status = answer.status;
    response.set_content(answer.body, answer.contentType);
}

// Null stands for three cases: no access_token, an unknown token, or a token whose user was not
// added. The result points into m_users and is good only while the lock is held.
const GraphUser* GraphFixture::UserOfToken(const GraphRecordedRequest& request) const {
    const auto token = request.params.find("access_token");
    if (token == request.params.end()) return nullptr;
    const auto owner = m_tokens.find(token->second);
    if (owner == m_tokens.end()) return nullptr;
    for (const GraphUser& user : m_users)
        if (user.id == owner->second) return &user;
    return nullptr;
}

std::string GraphFixture::UserJson(const GraphUser& user, bool asFriend) const {
    nlohmann::json out = {{"id", user.id}, {"name", user.name}, {"gender", user.gender}, {"locale", user.locale}};
    out["picture"] = {{"data", {{"url", Origin() + "/v4.0/" + user.id + "/picture?type=square&height=128&width=128"}}}};
    if (asFriend) out["installed"] = user.installed;
    return out.dump();
}

GraphFixture::Answer GraphFixture::Route(const GraphRecordedRequest& request) {
    // Pictures are public.
    const std::string picturePrefix = "v4.0/";
    const std::string pictureSuffix = "/picture";
    // The length test demands at least one character of id. "v4.0/picture" matches both prefix and
    // suffix by sharing a slash; without the test the length computed below would wrap around.
    if (request.method == "GET" && request.path.rfind(picturePrefix, 0) == 0 && request.path.size() > picturePrefix.size() + pictureSuffix.size() &&
        request.path.compare(request.path.size() - pictureSuffix.size(), pictureSuffix.size(), pictureSuffix) == 0) {
        const std::string id = request.path.substr(picturePrefix.size(), request.path.size() - picturePrefix.size() - pictureSuffix.size());
        for (const GraphUser& user : m_users)
            if (user.id == id && !user.picture.empty()) return {200, user.picture, user.pictureType};
        if (!m_anyPicture.empty()) return {200, m_anyPicture, m_anyPictureType};
        return {404, R"({"error":{"message":"Unsupported get request.","type":"GraphMethodException","code":100}})"};
    }
    const GraphUser* user = UserOfToken(request);
    if (user == nullptr) return {400, k_tokenError};
    if (request.method == "GET" && request.path == "me") {
        nlohmann::json profile = nlohmann::json::parse(UserJson(*user, false));
        nlohmann::json friends = nlohmann::json::array();
        // Friend ids that match no user are left out and not counted: friends "2" and "9" with
        // only "2" added give one entry and a total_count of 1.
        for (const std::string& id : user->friends)
            for (const GraphUser& other : m_users)
                if (other.id == id) friends.push_back(nlohmann::json::parse(UserJson(other, true)));
        profile["friends"] = {{"data", friends}, {"summary", {{"total_count", friends.size()}}}};
        return {200, profile.dump()};
    }
    if (request.method == "GET" && request.path == "me/permissions") {
        nlohmann::json data = nlohmann::json::array();
        for (const GraphPermission& p : user->permissions) data.push_back({{"permission", p.permission}, {"status", p.status}});
        return {200, nlohmann::json{{"data", data}}.dump()};
    }
    if (request.method == "POST" && (request.path == "me/scores" || request.path == user->id + "/scores")) {
        const auto score = request.params.find("score");
        if (score == request.params.end()) return {400, R"({"error":{"message":"(#100) Missing score","type":"OAuthException","code":100}})"};
        // The request names no app, so the score goes to every existing board, replacing the
        // user's entry or appending one.
        for (auto& [app, board] : m_scores) {
            bool found = false;
            for (auto& entry : board) {
                if (entry.first == user->id) {
                    entry.second = score->second;
                    found = true;
                }
            }
            if (!found) board.emplace_back(user->id, score->second);
        }
        return {200, R"({"success":true})"};
    }
    const std::string scoresSuffix = "/scores";
    if (request.method == "GET" && request.path.size() > scoresSuffix.size() &&
        request.path.compare(request.path.size() - scoresSuffix.size(), scoresSuffix.size(), scoresSuffix) == 0) {
        const std::string app = request.path.substr(0, request.path.size() - scoresSuffix.size());
        std::string data = "[";
        // Indexing creates an empty board for an unknown app, so the answer is an empty list and
        // later posted scores land on that board too.
        for (const auto& [id, score] : m_scores[app]) {
            std::string name;
            for (const GraphUser& known : m_users)
                if (known.id == id) name = known.name;
            if (data.size() > 1) data += ",";
            // The score is pasted in as text, not parsed, so that whatever SetScore or a post
            // supplied reaches the client unchanged. Id and name go through dump for quoting and
            // escaping; a user not in m_users gets an empty name.
            data += R"({"user":{"id":)" + nlohmann::json(id).dump() + R"(,"name":)" + nlohmann::json(name).dump() + R"(},"score":)" + score + "}";
        }
        return {200, R"({"data":)" + data + "]}"};
    }
    return {404, R"({"error":{"message":"Unknown path components","type":"OAuthException","code":2500}})"};
}

}  // namespace pitlune::testing

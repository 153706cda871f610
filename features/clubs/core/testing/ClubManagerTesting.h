/*
 * Lets a test play the server and listen to what a club manager announces. A request handed to the
 * handler is stored with its callbacks and reported as sent, and it completes only when the test
 * answers or fails it. Routed events are copied with their payloads in order of arrival, and the
 * queries read that list until it is cleared.
 */
#pragma once
// Test support of the club managers: a request handler that records each request and lets the
// test answer it with a reply it builds (or a failure), and a recorder of the club events
// routed on the global router.

#include "features/clubs/IClubServices.h"
#include "features/clubs/core/ClubManagerParts.h"
#include "foundation/EventRouter.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

namespace Quarn::Clubs::testing {

class RecordingRequestHandler : public INetworkRequestHandler {
public:
    struct Sent {
        pitlune::RequestCall call;
        std::optional<ClubRequestReasons> reasons;
    };
    std::vector<Sent> sent;

    // Needs at least one recorded request, because back() on an empty vector is undefined.
    const pitlune::RequestCall& Last() const { return sent.back().call; }
    std::string LastBody() const { return Last().Payload ? Last().Payload->dump() : std::string("none"); }

    template <typename T>
    void Answer(std::size_t index, std::shared_ptr<T> reply) {
        // The pointer loses its type here, so T must be the reply type that the request's receiver
        // expects.
        sent.at(index).call.Succeed(std::static_pointer_cast<void>(reply));
    }
    template <typename T>
    void AnswerLast(std::shared_ptr<T> reply) {
        Answer<T>(sent.size() - 1, std::move(reply));
    }
    void FailLast(int32_t status = 500, const std::string& message = "failed") {
        if (sent.back().call.Fail) sent.back().call.Fail(status, message);
    }

protected:
    bool Send(pitlune::RequestCall call, const std::optional<ClubRequestReasons>& reasons) override {
        sent.push_back({std::move(call), reasons});
        return true;
    }
};

struct RoutedClubEvent {
    int64_t code;
    std::any payload;
};

// Every ClubEventCode event routed on the global router while it lives.
class ClubEvents {
public:
    ClubEvents() { pitlune::EventRouter::Global().AddHandlerForType(m_handler, pitlune::EventType::Of<pitlune::ClubEventCode>()); }
    ~ClubEvents() {
        pitlune::EventRouter::Global().RemoveHandlerForType(m_handler, pitlune::EventType::Of<pitlune::ClubEventCode>());
    }
    // The handler captures this, so a copied recorder would carry a handler that writes to the
    // first one's list.
    ClubEvents(const ClubEvents&) = delete;
    ClubEvents& operator=(const ClubEvents&) = delete;

    std::vector<RoutedClubEvent> events;

    std::vector<int64_t> Codes() const {
        std::vector<int64_t> codes;
        for (const auto& e : events) codes.push_back(e.code);
        return codes;
    }
    // Finds the first event with the code; the pointer is good until the list grows or is cleared.
    const std::any* Payload(pitlune::ClubEventCode code) const {
        for (const auto& e : events) {
            if (e.code == static_cast<int64_t>(code)) return &e.payload;
        }
        return nullptr;
    }
    template <typename T>
    std::optional<T> PayloadAs(pitlune::ClubEventCode code) const {
        const std::any* payload = Payload(code);
        if (!payload) return std::nullopt;
        const T* value = std::any_cast<T>(payload);
        // A payload of another type reads as none, just like an event that didn't come.
        return value ? std::optional<T>(*value) : std::nullopt;
    }
    void Clear() { events.clear(); }

private:
    pitlune::EventRouter::Handler2 m_handler{[this](pitlune::EventValue value, const pitlune::EventParameter& payload) {
        events.push_back({value.Number(), payload});
    }};
};

}  // namespace Quarn::Clubs::testing

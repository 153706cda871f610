#pragma once
// The payloads and parameter forms of the UI events.
//
// An event carries one EventParameter (std::any; empty means none). The UI events use exactly:
//   - a single name value: the enumeration value itself (ScreenNames, PopupNames, OverlayNames);
//   - a name-and-payload array: a std::vector<EventParameter> whose element 0 is a name value,
//     element 1 the payload (an overlay may add element 2, a bool "immediate" flag);
//   - an EventPayloadGoToScreen (go-to-screen only).
// A payload record travels as a ScreenPayloadRecord, a pointer-sized handle of its
// std::shared_ptr<QuarnScreenData> (ScreenPayload makes one from a derived record), so a typed
// screen can take its own record type back out of it (PayloadRecord), and the parameter holds it
// in place: a screen's opening request allocates nothing once its record is made. The go-to-screen
// request is such a handle too.

#include "foundation/EventRouter.h"
#include "foundation/SharedParameter.h"
#include "foundation/localisation/LocalisationKeys.h"
#include "ui/core/UIEnums.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace pitlune {

// The base of typed screen payloads.
class QuarnScreenData {
public:
    virtual ~QuarnScreenData() = default;
};

// The payload of a popup with a title and a body: each is a plain text, or the name of a
// localisation key when its flag is set.
//
// The popups' labels parse rich-text tags. A key's localised text is designer text and is
// parsed; a plain text may hold player-made parts (names, club texts) and is shown exactly as
// written, so a name like "<size=500>" or "<link=...>" can neither restyle the popup nor become
// a link. A caller that builds a plain text from designer text with tags sets m_isRichText,
// having escaped the player-made parts itself (kiln::EscapeRichText).
class QuarnPopupData : public QuarnScreenData {
public:
    QuarnPopupData() = default;
    QuarnPopupData(LocalisationKeys titleKey, LocalisationKeys bodyKey);
    QuarnPopupData(LocalisationKeys titleKey, std::string body);
    QuarnPopupData(std::string title, LocalisationKeys bodyKey);
    QuarnPopupData(std::string title, std::string body);
    QuarnPopupData(const char* title, const char* body) : QuarnPopupData(std::string(title), std::string(body)) {}

    std::string m_title;
    std::string m_body;
    bool m_localiseTitle = true;
    bool m_localiseBody = true;
    // The plain title and body carry tags meant to be parsed (see above).
    bool m_isRichText = false;
};

// The parameter of a go-to-screen request with its direction: forward navigation records the
// current screen as the target's back-navigation source, back navigation leaves it alone. A
// pointer-sized handle (copies share one read-only request), so the event's parameter holds it in
// place.
class EventPayloadGoToScreen {
public:
    EventPayloadGoToScreen(ScreenNames target, EventParameter payload, bool isForward = true)
        : m_request(SharedParameter<Request>::Make(target, std::move(payload), isForward)) {}

    ScreenNames Target() const { return m_request->target; }
    const EventParameter& Payload() const { return m_request->payload; }
    bool IsForward() const { return m_request->isForward; }

private:
    struct Request {
        Request(ScreenNames target, EventParameter payload, bool isForward)
            : target(target), payload(std::move(payload)), isForward(isForward) {}
        ScreenNames target;
        EventParameter payload;
        bool isForward;
    };
    SharedParameter<Request> m_request;
};

// A payload record as the UI events carry it (see above).
using ScreenPayloadRecord = SharedParameter<std::shared_ptr<QuarnScreenData>>;

// The array form of a parameter.
using EventParameterArray = std::vector<EventParameter>;

// A payload record as the UI events carry it.
template <typename T>
    requires std::is_base_of_v<QuarnScreenData, T>
EventParameter ScreenPayload(std::shared_ptr<T> record) {
    if (!record) return {};
    return EventParameter(ScreenPayloadRecord::Make(std::shared_ptr<QuarnScreenData>(std::move(record))));
}

// The record a payload carries, when it carries one of type T (also from a bare
// std::shared_ptr<QuarnScreenData> or std::shared_ptr<T> put in a parameter by hand).
template <typename T>
    requires std::is_base_of_v<QuarnScreenData, T>
std::shared_ptr<T> PayloadRecord(const EventParameter& payload) {
    const std::shared_ptr<QuarnScreenData>* record = nullptr;
    if (const auto* handle = std::any_cast<ScreenPayloadRecord>(&payload); handle != nullptr && *handle) {
        record = &**handle;
    } else {
        record = std::any_cast<std::shared_ptr<QuarnScreenData>>(&payload);
    }
    if (record != nullptr) {
        if constexpr (std::is_same_v<T, QuarnScreenData>) {
            return *record;
        } else {
            return std::dynamic_pointer_cast<T>(*record);
        }
    }
    if (const auto* exact = std::any_cast<std::shared_ptr<T>>(&payload)) return *exact;
    return nullptr;
}

// The number of a name value of any UI name enumeration, read without checking which one (as
// the handlers read element 0 of an array); empty for anything else.
std::optional<int32_t> NameNumberOf(const EventParameter& value);

template <typename E>
std::optional<E> NameOf(const EventParameter& value) {
    const auto number = NameNumberOf(value);
    if (!number) return std::nullopt;
    return static_cast<E>(*number);
}

}  // namespace pitlune

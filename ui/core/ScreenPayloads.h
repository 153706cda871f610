#pragma once
// The payloads and parameter forms of the UI events.
//
// An event carries one EventParameter (std::any; empty means none). The UI events use exactly:
//   - a single name value: the enumeration value itself (ScreenNames, PopupNames, OverlayNames);
//   - a name-and-payload array: a std::vector<EventParameter> whose element 0 is a name value,
//     element 1 the payload (an overlay may add element 2, a bool "immediate" flag);
//   - an EventPayloadGoToScreen (go-to-screen only).
// A payload record travels as std::shared_ptr<QuarnScreenData> (ScreenPayload makes one from a
// derived record), so a typed screen can take its own record type back out of it.

#include "foundation/EventRouter.h"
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
// current screen as the target's back-navigation source, back navigation leaves it alone.
class EventPayloadGoToScreen {
public:
    EventPayloadGoToScreen(ScreenNames target, EventParameter payload, bool isForward = true)
        : m_target(target), m_payload(std::move(payload)), m_isForward(isForward) {}

    ScreenNames m_target;
    EventParameter m_payload;
    bool m_isForward;
};

// The array form of a parameter.
using EventParameterArray = std::vector<EventParameter>;

// A payload record as the UI events carry it.
template <typename T>
    requires std::is_base_of_v<QuarnScreenData, T>
EventParameter ScreenPayload(std::shared_ptr<T> record) {
    if (!record) return {};
    return EventParameter(std::shared_ptr<QuarnScreenData>(std::move(record)));
}

// The record a payload carries, when it carries one of type T.
template <typename T>
    requires std::is_base_of_v<QuarnScreenData, T>
std::shared_ptr<T> PayloadRecord(const EventParameter& payload) {
    if (const auto* record = std::any_cast<std::shared_ptr<QuarnScreenData>>(&payload)) {
        return std::dynamic_pointer_cast<T>(*record);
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

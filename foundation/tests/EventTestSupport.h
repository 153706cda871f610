/*
 * Turns what a handler was called with into short text, and supplies ready-made handlers that
 * record it. Recorder and Target write into one list of calls, which a test empties with Take and
 * compares as a whole, so a wrong order shows as clearly as a wrong argument. The handlers hold
 * plain pointers or references to the recorder, which must therefore outlive the subscriptions
 * made with them.
 */
#pragma once
// Small fixtures shared by the event bus tests: two enumerations with overlapping numbers, a
// call recorder and a receiver of handler exceptions.

#include <any>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "foundation/EventRouter.h"

namespace pitlune {

// One and Four carry the same numbers in both enumerations, so a router that told values apart by
// number alone would confuse CodeA::One with CodeB::One.
enum class CodeA : int32_t { One = 1, Two = 2, Three = 3, Four = 4 };
enum class CodeB : uint8_t { One = 1, Four = 4 };

using Handler0 = EventRouter::Handler0;
using Handler1 = EventRouter::Handler1;
using Handler2 = EventRouter::Handler2;
using HandlerString1 = EventRouter::HandlerString1;
using HandlerString2 = EventRouter::HandlerString2;

// The prefix keeps equal numbers apart: CodeA::Four gives "A4", CodeB::Four gives "B4", and a
// value of another type "?" with its number.
inline std::string Describe(EventValue value) {
    std::string prefix = value.Is<CodeA>() ? "A" : value.Is<CodeB>() ? "B" : "?";
    return prefix + std::to_string(value.Number());
}

// any_cast matches the exact stored type, so a payload holding a const char* or a long gives "?"
// and not its value.
inline std::string DescribePayload(const EventParameter& payload) {
    if (!payload.has_value()) {
        return "null";
    }
    if (const int* i = std::any_cast<int>(&payload)) {
        return std::to_string(*i);
    }
    if (const std::string* s = std::any_cast<std::string>(&payload)) {
        return *s;
    }
    return "?";
}

// Writes "<name>" or "<name>:<event>" for each call, so order and arguments are both visible.
class Recorder {
public:
    Handler0 H0(const std::string& name) {
        return Handler0([this, name] { m_calls.push_back(name); });
    }
    Handler1 H1(const std::string& name) {
        return Handler1([this, name](EventValue v) { m_calls.push_back(name + ":" + Describe(v)); });
    }
    Handler2 H2(const std::string& name) {
        return Handler2([this, name](EventValue v, const EventParameter& p) {
            m_calls.push_back(name + ":" + Describe(v) + "=" + DescribePayload(p));
        });
    }
    HandlerString1 S1(const std::string& name) {
        return HandlerString1([this, name](const std::string& s) { m_calls.push_back(name + ":" + s); });
    }
    HandlerString2 S2(const std::string& name) {
        return HandlerString2([this, name](const std::string& s, const EventParameter& p) {
            m_calls.push_back(name + ":" + s + "=" + DescribePayload(p));
        });
    }
    void Note(const std::string& text) { m_calls.push_back(text); }
    // Leaves the list empty, so the next check sees just the calls made since this one.
    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

private:
    std::vector<std::string> m_calls;
};

// An object whose methods are bound as handlers; it records under its own name.
class Target {
public:
    Target(Recorder& recorder, std::string name) : m_recorder(recorder), m_name(std::move(name)) {}
    void On(EventValue v) { m_recorder.Note(m_name + ":" + Describe(v)); }
    // The "2" after the name tells these lines from those of On: "x2:A1" against "x:A1".
    void On2(EventValue v, const EventParameter&) { m_recorder.Note(m_name + "2:" + Describe(v)); }

private:
    Recorder& m_recorder;
    std::string m_name;
};

// Collects the messages of handler exceptions while it lives ("<unknown>" for non-standard ones).
class RecordingExceptionLog {
public:
    // SetExceptionLog returns the log it replaces, which is kept for the destructor. The installed
    // lambda holds this, which is why copying is deleted.
    RecordingExceptionLog()
        : m_previous(EventRouter::SetExceptionLog([this](std::exception_ptr e) {
              try {
                  std::rethrow_exception(e);
              } catch (const std::exception& ex) {
                  messages.emplace_back(ex.what());
              } catch (...) {
                  messages.emplace_back("<unknown>");
              }
          })) {}
    RecordingExceptionLog(const RecordingExceptionLog&) = delete;
    RecordingExceptionLog& operator=(const RecordingExceptionLog&) = delete;
    // Restores the log found at construction, so nested instances must end in reverse order.
    ~RecordingExceptionLog() { EventRouter::SetExceptionLog(std::move(m_previous)); }

    // Declared before m_previous, whose initializer installs the log: the list already exists when
    // the first exception can arrive.
    std::vector<std::string> messages;

private:
    EventRouter::ExceptionLog m_previous;
};

}  // namespace pitlune

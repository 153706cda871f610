#include "foundation/logging/QZLogUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <typeinfo>

#include "foundation/logging/LogHandler_DotNet.h"
#include "foundation/logging/LogHandler_Kiln.h"
#include "foundation/logging/LogWatch.h"
#include "foundation/logging/PlainRecords.h"

namespace pitlune {

namespace {

// The current hub and every hub's published state are guarded by g_registryMutex; every
// change bumps g_generation, which threads compare against the generation of their cache.
std::shared_ptr<QZLogUtil> g_instance;
std::mutex g_registryMutex;
std::atomic<uint64_t> g_generation{1};
// The process's log watch (foundation/logging/LogWatch.h): a record reads the flag only, and
// takes the lock only while a watch is set.
std::mutex g_watchMutex;
std::shared_ptr<LogHandler> g_watch;
std::atomic<bool> g_watching{false};
// Bumped by each change of the watch: the kept answers of LogTakesPlainRecords read it.
std::atomic<uint64_t> g_watchGeneration{0};

// At most this many handlers are listed (one per logger type).
constexpr std::size_t kCachedHandlers = 4;

struct ThreadCache {
    uint64_t generation = 0;
    std::shared_ptr<QZLogUtil> hub;
    std::shared_ptr<const void> state;
    // The cached state's handlers (which it keeps alive), copied when the state is cached:
    // a record reads them from the thread's own memory, not from the shared list, whose cache
    // line may lie beside memory another thread writes.
    LogHandler* handlers[kCachedHandlers] = {};
    std::size_t handlerCount = 0;
    bool handlersCached = false;
};
thread_local ThreadCache t_cache;

// How deep the hub is on this thread: 1 while it runs its handlers, 2 while a handler's own
// log call (the engine log's echo of an exception report) runs them again.
thread_local int t_depth = 0;
constexpr int kMaxDepth = 2;

class DepthScope {
public:
    DepthScope() { ++t_depth; }
    ~DepthScope() { --t_depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};

void FoldInto(std::string& out, std::string_view text) {
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
}

std::string Folded(std::string_view text) {
    std::string out;
    FoldInto(out, text);
    return out;
}

std::atomic<uint64_t> g_lastBlacklistVersion{0};

inline uint64_t Load8(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}
inline uint32_t Load4(const char* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// The bits in which 16 bytes at a + at and b + at differ (0: equal).
[[gnu::always_inline]] inline uint64_t Diff16(const char* a, const char* b, std::size_t at) {
    return (Load8(a + at) ^ Load8(b + at)) | (Load8(a + at + 8) ^ Load8(b + at + 8));
}

// Whether two texts of `size` bytes are equal, for the short texts the verdict caches hold:
// texts up to 48 bytes in two or three overlapping 16-byte pieces without a branch between
// them, longer ones sixteen bytes at a time.
[[gnu::always_inline]] inline bool SameBytes(const char* a, const char* b, std::size_t size) {
    if (size >= 16) {
        if (size <= 32) return (Diff16(a, b, 0) | Diff16(a, b, size - 16)) == 0;
        if (size <= 48) return (Diff16(a, b, 0) | Diff16(a, b, 16) | Diff16(a, b, size - 16)) == 0;
        for (std::size_t i = 0; i + 16 < size; i += 16) {
            if (Diff16(a, b, i) != 0) return false;
        }
        return Diff16(a, b, size - 16) == 0;
    }
    if (size >= 8) return ((Load8(a) ^ Load8(b)) | (Load8(a + size - 8) ^ Load8(b + size - 8))) == 0;
    if (size >= 4) return ((Load4(a) ^ Load4(b)) | (Load4(a + size - 4) ^ Load4(b + size - 4))) == 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// Per thread, the latest verdicts on a few sections and messages, each kept with its text and
// good for one version of the blacklists. Most records repeat a section, and many a message,
// so a record is as a rule judged by one comparison of its text with the cached one; a slot
// is picked by where the text lies and its length, and the text decides whether it is a hit.
template <std::size_t kSlots, std::size_t kLongest>
class VerdictCache {
public:
    template <typename Decide>
    bool Judge(uint64_t version, std::string_view text, Decide&& decide) {
        if (text.size() > kLongest) return decide();
        const auto where = reinterpret_cast<std::uintptr_t>(text.data());
        Slot& slot = m_slots[((where >> 3) ^ (where >> 12) ^ text.size()) % kSlots];
        if (slot.version == version && slot.size == text.size() && SameBytes(slot.text, text.data(), text.size())) {
            return slot.verdict;
        }
        const bool verdict = decide();
        slot.version = version;
        slot.size = text.size();
        if (!text.empty()) std::memcpy(slot.text, text.data(), text.size());
        slot.verdict = verdict;
        return verdict;
    }

private:
    struct Slot {
        uint64_t version = 0;  // 0: empty (versions start at 1)
        std::size_t size = 0;
        bool verdict = false;
        char text[kLongest];
    };
    Slot m_slots[kSlots];
};

thread_local VerdictCache<8, 48> t_sectionVerdicts;
thread_local VerdictCache<8, 120> t_messageVerdicts;

// Per thread, the verdict on the last record judged: its section, and its message unless the
// section alone dropped it, kept with their texts and good for one version of the blacklists.
// A record repeated in a loop (or a run of records in a blacklisted section) is judged by one
// comparison of its texts with the kept ones, before either verdict cache is looked at.
class LastRecordVerdict {
public:
    static constexpr std::size_t kLongestSection = 48;
    static constexpr std::size_t kLongestMessage = 120;

    // Whether the record is the kept one; `dropped` then says the kept verdict.
    [[gnu::always_inline]] bool Find(uint64_t version, unsigned hasSection, std::string_view section,
                                     std::string_view message, bool& dropped) const {
        if (m_version != version || m_hasSection != hasSection || m_sectionSize != section.size() ||
            !SameBytes(m_section, section.data(), section.size())) {
            return false;
        }
        if (!m_anyMessage &&
            (m_messageSize != message.size() || !SameBytes(m_message, message.data(), message.size()))) {
            return false;
        }
        dropped = m_dropped;
        return true;
    }
    // `bySection`: the section alone dropped the record, whatever its message.
    void Keep(uint64_t version, unsigned hasSection, std::string_view section, std::string_view message,
              bool dropped, bool bySection) {
        if (section.size() > kLongestSection || (!bySection && message.size() > kLongestMessage)) {
            m_version = 0;
            return;
        }
        m_version = version;
        m_hasSection = hasSection;
        m_sectionSize = section.size();
        if (!section.empty()) std::memcpy(m_section, section.data(), section.size());
        m_anyMessage = bySection;
        if (!bySection) {
            m_messageSize = message.size();
            if (!message.empty()) std::memcpy(m_message, message.data(), message.size());
        }
        m_dropped = dropped;
    }

private:
    uint64_t m_version = 0;  // 0: nothing kept (versions start at 1)
    std::size_t m_sectionSize = 0;
    std::size_t m_messageSize = 0;
    unsigned m_hasSection = 0;  // a record without a section is told from one with an empty section
    bool m_anyMessage = false;
    bool m_dropped = false;
    char m_section[kLongestSection];
    char m_message[kLongestMessage];
};
thread_local LastRecordVerdict t_lastRecord;

}  // namespace

namespace {

// Refreshes this thread's cache when the generation moved; never while the hub runs handlers
// on this thread, since the record in progress reads the cached snapshot.
void RefreshCache() {
    if (t_cache.generation == g_generation.load(std::memory_order_acquire) || t_depth > 0) {
        return;
    }
    std::lock_guard lock(g_registryMutex);
    t_cache.generation = g_generation.load(std::memory_order_relaxed);
    t_cache.hub = g_instance;
    t_cache.state.reset();
    t_cache.handlersCached = false;
}

// The hub for a static entry point, created on first use.
QZLogUtil& Instance() {
    RefreshCache();
    if (!t_cache.hub) {
        QZLogUtil& hub = QZLogUtil::Get();
        if (t_depth > 0) return hub;
        RefreshCache();
        if (!t_cache.hub) return hub;
    }
    return *t_cache.hub;
}

}  // namespace

QZLogUtil& QZLogUtil::Get() {
    {
        std::lock_guard lock(g_registryMutex);
        if (g_instance) return *g_instance;
    }
    // Built outside the lock (its constructor publishes its first state); when two threads
    // race, the first one stored wins and the other is dropped.
    std::shared_ptr<QZLogUtil> made(new QZLogUtil());
    std::lock_guard lock(g_registryMutex);
    if (!g_instance) {
        g_instance = std::move(made);
        g_generation.fetch_add(1, std::memory_order_release);
    }
    return *g_instance;
}

void QZLogUtil::Destroy() {
    std::shared_ptr<QZLogUtil> old;
    {
        std::lock_guard lock(g_registryMutex);
        old.swap(g_instance);
        g_generation.fetch_add(1, std::memory_order_release);
    }
    // This thread's cache lets go of the old hub now; other threads on their next record.
    RefreshCache();
}

bool QZLogUtil::HasInstance() {
    std::lock_guard lock(g_registryMutex);
    return g_instance != nullptr;
}

QZLogUtil::StateRef QZLogUtil::Snapshot() const {
    RefreshCache();
    if (t_cache.hub.get() == this) {
        if (!t_cache.state) {
            std::lock_guard lock(g_registryMutex);
            t_cache.state = m_state;
            const auto& handlers = m_state->handlers;
            t_cache.handlersCached = handlers.size() <= kCachedHandlers;
            t_cache.handlerCount = t_cache.handlersCached ? handlers.size() : 0;
            for (std::size_t i = 0; i < t_cache.handlerCount; ++i) t_cache.handlers[i] = handlers[i].get();
        }
        return {static_cast<const State*>(t_cache.state.get()), nullptr};
    }
    std::shared_ptr<const State> state;
    {
        std::lock_guard lock(g_registryMutex);
        state = m_state;
    }
    return {state.get(), state};
}

QZLogUtil::QZLogUtil() {
    auto lists = std::make_shared<Blacklists>();
    lists->version = g_lastBlacklistVersion.fetch_add(1, std::memory_order_relaxed) + 1;
    m_state = std::make_shared<const State>(State{{}, std::move(lists)});
    std::lock_guard lock(m_writeMutex);
    EnableLoggerLocked(LoggerType::KilnLogs);
}

QZLogUtil::~QZLogUtil() = default;

void QZLogUtil::Publish(std::vector<std::shared_ptr<LogHandler>> handlers, std::shared_ptr<const Blacklists> blacklists) {
    auto state = std::make_shared<State>();
    state->handlers = std::move(handlers);
    state->blacklists = std::move(blacklists);
    std::lock_guard lock(g_registryMutex);
    m_state = std::move(state);
    g_generation.fetch_add(1, std::memory_order_release);
}

void SetLogWatch(std::shared_ptr<LogHandler> watch) {
    std::lock_guard lock(g_watchMutex);
    g_watching.store(watch != nullptr, std::memory_order_relaxed);
    g_watch = std::move(watch);
    g_watchGeneration.fetch_add(1, std::memory_order_release);
}

// ---- entry points ----

void QZLogUtil::Log(std::string_view logMessage, LogContext referenceObject) {
    Record(kPlain, {}, logMessage, referenceObject);
}
void QZLogUtil::Log(std::string_view logSection, std::string_view logMessage, LogContext referenceObject) {
    Record(kPlain | kHasSection, logSection, logMessage, referenceObject);
}
void QZLogUtil::LogWarning(std::string_view logMessage, LogContext referenceObject) {
    Record(kWarning, {}, logMessage, referenceObject);
}
void QZLogUtil::LogWarning(std::string_view logSection, std::string_view logMessage, LogContext referenceObject) {
    Record(kWarning | kHasSection, logSection, logMessage, referenceObject);
}
void QZLogUtil::LogError(std::string_view logMessage, LogContext referenceObject) {
    Record(kError, {}, logMessage, referenceObject);
}
void QZLogUtil::LogError(std::string_view logSection, std::string_view logMessage, LogContext referenceObject) {
    Record(kError | kHasSection, logSection, logMessage, referenceObject);
}

void QZLogUtil::Record(unsigned kind, std::string_view section, std::string_view message, LogContext referenceObject) {
    QZLogUtil& hub = Instance();
    if (t_depth >= kMaxDepth) return;
    // The thread's cached snapshot when it is this hub's (as a rule), judged here so a record
    // the blacklists drop makes no further call; a fresh snapshot otherwise.
    if (t_cache.hub.get() == &hub && t_cache.state) {
        const State& state = *static_cast<const State*>(t_cache.state.get());
        const Blacklists& lists = *state.blacklists;
        const unsigned hasSection = kind & kHasSection;
        bool dropped = false;
        if (!t_lastRecord.Find(lists.version, hasSection, section, message, dropped)) {
            const bool bySection = hasSection && !lists.sections.Empty() &&
                                   t_sectionVerdicts.Judge(lists.version, section,
                                                           [&] { return lists.sections.Contains(section); });
            dropped = bySection || message.empty() ||
                      (!lists.messages.Empty() &&
                       t_messageVerdicts.Judge(lists.version, message, [&] { return lists.messages.FoundIn(message); }));
            t_lastRecord.Keep(lists.version, hasSection, section, message, dropped, bySection);
        }
        if (dropped) return;
        const auto handOn = [](QZLogUtil& to, const State& on, unsigned what, std::string_view sectionText,
                               std::string_view text, LogContext context) __attribute__((noinline)) {
            const LogSection logSection = (what & kHasSection) ? LogSection(sectionText) : std::nullopt;
            switch (what & kLevelMask) {
                case kPlain: to.FanOut(on, [&](LogHandler& h) { h.Log(logSection, text, context); }); break;
                case kWarning: to.FanOut(on, [&](LogHandler& h) { h.LogWarning(logSection, text, context); }); break;
                default: to.FanOut(on, [&](LogHandler& h) { h.LogError(logSection, text, context); }); break;
            }
        };
        handOn(hub, state, kind, section, message, referenceObject);
        return;
    }
    const auto state = hub.Snapshot();
    hub.RecordOn(*state, kind, section, message, referenceObject);
}

void QZLogUtil::RecordOn(const State& state, unsigned kind, std::string_view sectionText, std::string_view message,
                         LogContext referenceObject) {
    const Blacklists& lists = *state.blacklists;
    if ((kind & kHasSection) && !lists.sections.Empty() &&
        t_sectionVerdicts.Judge(lists.version, sectionText, [&] { return lists.sections.Contains(sectionText); })) {
        return;
    }
    if (MessageBlacklisted(lists, message)) return;
    const LogSection section = (kind & kHasSection) ? LogSection(sectionText) : std::nullopt;
    switch (kind & kLevelMask) {
        case kPlain: FanOut(state, [&](LogHandler& h) { h.Log(section, message, referenceObject); }); break;
        case kWarning: FanOut(state, [&](LogHandler& h) { h.LogWarning(section, message, referenceObject); }); break;
        default: FanOut(state, [&](LogHandler& h) { h.LogError(section, message, referenceObject); }); break;
    }
}
void QZLogUtil::LogException(const LoggedException& e) { Instance().LogExceptionMessage(e); }
void QZLogUtil::LogException(std::string_view logSection, const LoggedException& e) {
    Instance().LogExceptionMessage(logSection, e);
}

void QZLogUtil::LogMessageReceived(const std::string& condition, const std::string& stackTrace, kiln::LogType type) {
    if (type == kiln::LogType::Exception) {
        LogError("EXCEPTION", condition + " -> " + stackTrace);
    }
}

std::vector<std::string> QZLogUtil::GetBlacklistedMessages() { return Instance().BlacklistedMessages(); }

namespace {

// The standard handlers that drop plain records: the engine log, the console and the plain
// remote log. Any other handler writes them (the verbose remote log, a test's recorder).
bool WritesPlainRecords(const LogHandler& handler) {
    const std::type_info& type = typeid(handler);
    return type != typeid(LogHandler_Kiln) && type != typeid(LogHandler_DotNet) && type != typeid(LogHandler_LogEntries);
}

// The answer of LogTakesPlainRecords, kept per thread: it reads only the hub's published state
// (its handlers and blacklists) and the watch, and each change of them moves a generation. The
// REST client asks for every reply it reads, on the game's frame.
struct PlainRecordsAnswer {
    uint64_t generation = 0;
    uint64_t watchGeneration = 0;
    bool known = false;
    bool taken = false;
    std::string section;
};
thread_local PlainRecordsAnswer t_plainRecords;

}  // namespace

bool LogTakesPlainRecords(std::string_view section) {
    // The generations are read before the answer is worked out: a change made meanwhile moves
    // them past what is kept, so the next call works it out again.
    const uint64_t generation = g_generation.load(std::memory_order_acquire);
    const uint64_t watchGeneration = g_watchGeneration.load(std::memory_order_acquire);
    PlainRecordsAnswer& kept = t_plainRecords;
    if (kept.known && kept.generation == generation && kept.watchGeneration == watchGeneration && kept.section == section) {
        return kept.taken;
    }
    QZLogUtil& hub = Instance();
    const std::vector<std::shared_ptr<LogHandler>> handlers = hub.Handlers();
    bool written = std::any_of(handlers.begin(), handlers.end(),
                               [](const std::shared_ptr<LogHandler>& handler) { return WritesPlainRecords(*handler); });
    if (!written && g_watching.load(std::memory_order_relaxed)) {
        std::lock_guard lock(g_watchMutex);
        written = g_watch && WritesPlainRecords(*g_watch);
    }
    const bool taken = written && !hub.IsSectionBlacklisted(section);
    kept.generation = generation;
    kept.watchGeneration = watchGeneration;
    kept.section.assign(section);
    kept.taken = taken;
    kept.known = true;
    return taken;
}

// ---- filters ----

bool QZLogUtil::SectionBlacklisted(const Blacklists& lists, LogSection section) {
    if (!section || lists.sections.Empty()) {
        return false;
    }
    return t_sectionVerdicts.Judge(lists.version, *section, [&] { return lists.sections.Contains(*section); });
}

bool QZLogUtil::MessageBlacklisted(const Blacklists& lists, std::string_view message) {
    if (message.empty()) {
        return true;
    }
    if (lists.messages.Empty()) {
        return false;
    }
    return t_messageVerdicts.Judge(lists.version, message, [&] { return lists.messages.FoundIn(message); });
}

bool QZLogUtil::StackTraceBlacklisted(const Blacklists& lists, std::string_view stacktrace) {
    if (lists.stackTraces.empty()) {
        return false;
    }
    thread_local std::string folded;
    FoldInto(folded, stacktrace);
    for (const std::string& entry : lists.stackTraces) {
        if (folded.starts_with(entry)) {
            return true;
        }
    }
    return false;
}

bool QZLogUtil::IsSectionOrMessageBlacklisted(LogSection section, std::string_view message) const {
    const auto state = Snapshot();
    return SectionBlacklisted(*state->blacklists, section) || MessageBlacklisted(*state->blacklists, message);
}
bool QZLogUtil::IsSectionBlacklisted(LogSection section) const {
    return SectionBlacklisted(*Snapshot()->blacklists, section);
}
bool QZLogUtil::IsMessageBlacklisted(std::string_view message) const {
    return MessageBlacklisted(*Snapshot()->blacklists, message);
}
bool QZLogUtil::IsStackTraceBlacklisted(std::string_view stacktrace) const {
    return StackTraceBlacklisted(*Snapshot()->blacklists, stacktrace);
}

// ---- fan-out ----

template <typename Call>
void QZLogUtil::FanOut(const State& state, Call&& call) {
    DepthScope depth;
    LogHandler* cached[kCachedHandlers];
    std::size_t count = 0;
    const bool fromCache = t_cache.handlersCached && t_cache.state.get() == &state;
    if (fromCache) {
        count = t_cache.handlerCount;
        std::copy_n(t_cache.handlers, count, cached);
    } else {
        count = state.handlers.size();
    }
    for (std::size_t i = 0; i < count; ++i) {
        LogHandler* const handler = fromCache ? cached[i] : state.handlers[i].get();
        try {
            call(*handler);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "QZLogUtil: the %s log handler failed: %s\n",
                         std::string(LoggerTypeName(handler->GetLoggerType())).c_str(), e.what());
        } catch (...) {
            std::fprintf(stderr, "QZLogUtil: the %s log handler failed\n",
                         std::string(LoggerTypeName(handler->GetLoggerType())).c_str());
        }
    }
    if (g_watching.load(std::memory_order_relaxed)) {
        std::shared_ptr<LogHandler> watch;
        {
            std::lock_guard lock(g_watchMutex);
            watch = g_watch;
        }
        try {
            if (watch) call(*watch);
        } catch (...) {
            std::fprintf(stderr, "QZLogUtil: the log watch failed\n");
        }
    }
}

void QZLogUtil::LogMessage(LogSection logSection, std::string_view logMessage, LogContext referenceObject) {
    if (t_depth >= kMaxDepth) return;
    const auto state = Snapshot();
    RecordOn(*state, kPlain | (logSection ? kHasSection : 0u), logSection.value_or(std::string_view()), logMessage,
             referenceObject);
}

void QZLogUtil::LogWarningMessage(LogSection logSection, std::string_view logMessage, LogContext referenceObject) {
    if (t_depth >= kMaxDepth) return;
    const auto state = Snapshot();
    RecordOn(*state, kWarning | (logSection ? kHasSection : 0u), logSection.value_or(std::string_view()), logMessage,
             referenceObject);
}

void QZLogUtil::LogErrorMessage(LogSection logSection, std::string_view logMessage, LogContext referenceObject) {
    if (t_depth >= kMaxDepth) return;
    const auto state = Snapshot();
    RecordOn(*state, kError | (logSection ? kHasSection : 0u), logSection.value_or(std::string_view()), logMessage,
             referenceObject);
}

void QZLogUtil::LogExceptionMessage(const LoggedException& e) {
    if (t_depth >= kMaxDepth) return;
    const auto state = Snapshot();
    if (MessageBlacklisted(*state->blacklists, e.message)) return;
    FanOut(*state, [&](LogHandler& h) { h.LogException(e); });
}

void QZLogUtil::LogExceptionMessage(std::string_view logSection, const LoggedException& e) {
    if (t_depth >= kMaxDepth) return;
    const auto state = Snapshot();
    const Blacklists& lists = *state->blacklists;
    if (SectionBlacklisted(lists, logSection) || MessageBlacklisted(lists, e.message) ||
        StackTraceBlacklisted(lists, e.stackTrace)) {
        return;
    }
    FanOut(*state, [&](LogHandler& h) { h.LogException(logSection, e); });
}

// ---- handlers ----

void QZLogUtil::SetRemoteLogSettings(RemoteLogSettings settings, LogHandler_LogEntries::UtcClock clock) {
    std::lock_guard lock(m_writeMutex);
    m_remoteSettings = std::move(settings);
    m_remoteClock = std::move(clock);
}

void QZLogUtil::SetHandlerFactory(HandlerFactory factory) {
    std::lock_guard lock(m_writeMutex);
    m_factory = std::move(factory);
}

std::shared_ptr<LogHandler> QZLogUtil::MakeHandler(LoggerType loggerType) {
    if (loggerType == LoggerType::None || static_cast<int32_t>(loggerType) > 4) {
        return nullptr;
    }
    if (m_factory) {
        return m_factory(loggerType);
    }
    switch (loggerType) {
        case LoggerType::DotNetLogs: return std::make_shared<LogHandler_DotNet>();
        case LoggerType::KilnLogs: return std::make_shared<LogHandler_Kiln>();
        case LoggerType::LogEntries: return std::make_shared<LogHandler_LogEntries>(m_remoteSettings, m_remoteClock);
        case LoggerType::VerboseLogEntries:
            return std::make_shared<LogHandler_VerboseLogEntries>(m_remoteSettings, m_remoteClock);
        case LoggerType::None: break;
    }
    return nullptr;
}

void QZLogUtil::SetLoggerEnabled(LoggerType loggerType, bool enabled) {
    if (enabled) {
        EnableLogger(loggerType);
    } else {
        DisableLogger(loggerType);
    }
}

void QZLogUtil::EnableLogger(LoggerType loggerType) {
    std::lock_guard lock(m_writeMutex);
    EnableLoggerLocked(loggerType);
}

void QZLogUtil::DisableLogger(LoggerType loggerType) {
    std::lock_guard lock(m_writeMutex);
    DisableLoggerLocked(loggerType);
}

void QZLogUtil::EnableLoggerLocked(LoggerType loggerType) {
    const auto state = Snapshot();
    for (const auto& handler : state->handlers) {
        if (handler->GetLoggerType() == loggerType) return;
    }
    std::shared_ptr<LogHandler> handler = MakeHandler(loggerType);
    if (!handler) return;
    if (m_serverEnvironment) handler->SetServerEnvironment(*m_serverEnvironment);
    if (m_appVersion) handler->SetAppVersion(*m_appVersion);
    if (m_platform) handler->SetPlatform(*m_platform);
    if (m_uid) handler->SetUID(*m_uid);
    auto handlers = state->handlers;
    handlers.push_back(std::move(handler));
    Publish(std::move(handlers), state->blacklists);
}

void QZLogUtil::DisableLoggerLocked(LoggerType loggerType) {
    const auto state = Snapshot();
    std::vector<std::shared_ptr<LogHandler>> kept;
    for (const auto& handler : state->handlers) {
        if (handler->GetLoggerType() != loggerType) kept.push_back(handler);
    }
    if (kept.size() != state->handlers.size()) {
        Publish(std::move(kept), state->blacklists);
    }
}

std::vector<std::shared_ptr<LogHandler>> QZLogUtil::Handlers() const { return Snapshot()->handlers; }

// ---- context ----

void QZLogUtil::SetUserID(const std::string& uid) {
    std::lock_guard lock(m_writeMutex);
    m_uid = uid;
    for (const auto& handler : Snapshot()->handlers) handler->SetUID(uid);
}

void QZLogUtil::SetPlatform(const std::string& platform) {
    std::lock_guard lock(m_writeMutex);
    m_platform = platform;
    for (const auto& handler : Snapshot()->handlers) handler->SetPlatform(platform);
}

void QZLogUtil::SetAppVersion(const std::string& appVersion) {
    std::lock_guard lock(m_writeMutex);
    m_appVersion = appVersion;
    for (const auto& handler : Snapshot()->handlers) handler->SetAppVersion(appVersion);
}

void QZLogUtil::SetServerEnvironment(const std::string& serverEnvironment) {
    std::lock_guard lock(m_writeMutex);
    m_serverEnvironment = serverEnvironment;
    for (const auto& handler : Snapshot()->handlers) handler->SetServerEnvironment(serverEnvironment);
}

// ---- settings ----

void QZLogUtil::ApplyLogSettings(std::optional<std::string_view> quarnId, const RemoteConfigLogSettings& logSettings) {
    bool verbose = logSettings.VerboseLoggingEnabled;
    if (!verbose && quarnId && !quarnId->empty() && logSettings.VerboseLoggingQuarnIDWhitelist) {
        for (const std::string& id : *logSettings.VerboseLoggingQuarnIDWhitelist) {
            verbose = verbose || id == *quarnId;
        }
    }
    std::lock_guard lock(m_writeMutex);
    if (verbose) {
        EnableLoggerLocked(LoggerType::VerboseLogEntries);
        DisableLoggerLocked(LoggerType::LogEntries);
    } else {
        DisableLoggerLocked(LoggerType::VerboseLogEntries);
        EnableLoggerLocked(LoggerType::LogEntries);
    }
    const auto state = Snapshot();
    auto lists = std::make_shared<Blacklists>(*state->blacklists);
    lists->version = g_lastBlacklistVersion.fetch_add(1, std::memory_order_relaxed) + 1;
    if (logSettings.BlacklistedLogSections) {
        lists->sections = FoldedTextSet(*logSettings.BlacklistedLogSections);
    }
    // A set: entries equal but for case count once.
    const auto fill = [](std::vector<std::string>& target, const std::vector<std::string>& entries) {
        target.clear();
        for (const std::string& entry : entries) {
            if (std::find(target.begin(), target.end(), Folded(entry)) == target.end()) target.push_back(Folded(entry));
        }
    };
    if (logSettings.BlacklistedLogMessages) {
        lists->messages = SubstringSet(*logSettings.BlacklistedLogMessages);
        lists->messageEntries.clear();
        for (const std::string& entry : *logSettings.BlacklistedLogMessages) {
            const bool seen = std::any_of(lists->messageEntries.begin(), lists->messageEntries.end(),
                                          [&](const std::string& held) { return Folded(held) == Folded(entry); });
            if (!seen) lists->messageEntries.push_back(entry);
        }
    }
    if (logSettings.BlacklistedExceptionStackTraces) fill(lists->stackTraces, *logSettings.BlacklistedExceptionStackTraces);
    Publish(state->handlers, std::move(lists));
}

std::vector<std::string> QZLogUtil::BlacklistedMessages() const { return Snapshot()->blacklists->messageEntries; }

void QZLogUtil::Cleanup() {
    for (const auto& handler : Snapshot()->handlers) handler->Cleanup();
}

}  // namespace pitlune

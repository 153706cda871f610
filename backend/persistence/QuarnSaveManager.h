#pragma once
// The save manager: keeps the game's one save object (`Current`) and moves it between memory
// and a JSON file in the persistent data folder. One component per root type T (a class
// derived from QuarnSaveRoot with a member table, see QuarnSave.h); the game uses
// SaveManager over Save under the save name "save".
//
// Files, for a save name N (all directly in the persistent data folder):
//   N.dat       the save: one compact JSON object of the root's fields, then its read-only values
//   N_temp.dat  the next save while it is written (flushed, then renamed over N.dat)
//   N_prev.dat  the save before the last one, kept at every swap
//   N_prev.dat.tmp  for a moment at each swap, a second name of N.dat that is renamed over
//               N_prev.dat (one left by a crash is replaced at the next swap)
//   N.bad       a main file that neither reader accepted, kept for recovery by hand
// Loading takes N.dat; when it is missing or empty, a complete N_temp.dat left by an
// interrupted swap; when N.dat is rejected (by the JSON reader and by the legacy two-line
// reader alike), it is kept as N.bad and N_prev.dat is tried, so a damaged file never makes
// the game start a new save over the player's progress.
//
// The main thread never waits on the disk during a frame. Every save, the synchronous one
// included, is turned into bytes on the main thread (so the disk thread never reads what the
// main thread may change) and queued for the disk thread, which writes the jobs in order;
// a save queued while an earlier one of the same name still waits replaces it, so the latest
// state wins and nothing older is written after it. An asynchronous load is a job of the same
// queue (it reads after every save queued before it) and hands its object to the main thread,
// which makes it current and runs PostLoad once. Completion is reported through a queue that
// the main thread drains at the end of every frame (MainThreadExecutor): an action that throws
// is logged and the rest still run, none twice. The queued writes are waited for (bounded)
// only where nothing is drawn: a synchronous load, the pause and the component's end.

#include "app/MainThreadExecutor.h"
#include "backend/persistence/QuarnSave.h"
#include "backend/persistence/SaveCipher.h"
#include "base/Event.h"
#include "base/Exceptions.h"
#include "base/JsonDocument.h"
#include "base/JsonReader.h"
#include "base/JsonWriter.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pitlune {

class QuarnSaveManagerBase : public kiln::Component {
public:
    using Action = std::function<void()>;

    // Raised on the main thread when an asynchronous load or save has finished (its result).
    base::Event<bool> AsyncLoadComplete;
    base::Event<bool> AsyncSaveComplete;
    // Listeners may be added; nothing raises them (there is no cloud save).
    base::Event<bool, bool> CloudLoadComplete;
    base::Event<bool> CloudSaveComplete;

    // Resets the manager: no save object, no save name; the folder is the engine's
    // persistent data folder.
    void Init();

    const std::filesystem::path& LocalSavePath() const { return m_localSavePath; }
    // The current save name: set by every load, reset and named save.
    const std::string& LocalName() const { return m_localName; }
    bool IsAsyncInProgress() const { return m_asyncInProgress.load(std::memory_order_acquire); }
    SerializerType SerializerFormat() const { return m_serializerType; }
    // Json (the default) or EncryptedBinary (the JSON document encrypted, SaveCipher.h, under
    // EncryptionKey); Binary has no writer, and saving in it fails. Set before loading.
    void SetSerializerFormat(SerializerType type) { m_serializerType = type; }
    const SaveKeyMaterial& EncryptionKey() const { return m_encKey; }
    // Takes the first 32 bytes (an ArgumentException for fewer), from the game's settings.
    void SetEncryptionKey(std::span<const uint8_t> key);

    // Any thread: runs the action on the main thread at the end of the frame.
    void ExecuteOnMainThread(Action action) { m_actions.Append(std::move(action)); }

    static void Log(std::string_view message);

    // The identifier every save stamps into `_deviceId`; the platform core sets it.
    static void SetVendorIdentifier(std::string identifier);
    static std::string VendorIdentifier();

    static std::string MainFileName(std::string_view name) { return std::string(name) + ".dat"; }
    static std::string TempFileName(std::string_view name) { return std::string(name) + "_temp.dat"; }
    static std::string PreviousFileName(std::string_view name) { return std::string(name) + "_prev.dat"; }
    static std::string BadFileName(std::string_view name) { return std::string(name) + ".bad"; }

    // Main thread: waits, at most `limit`, until every disk job queued so far has finished.
    // True when they all did and every write among them succeeded (a failed write is logged).
    bool FlushWrites(std::chrono::milliseconds limit = kFlushLimit);
    // Runs on the disk thread before each write, with the save name (tests hold the disk).
    void SetDiskHookForTesting(std::function<void(const std::string&)> hook);

    static constexpr std::chrono::milliseconds kFlushLimit{10000};
    // The app leaves the foreground: its save should be on the disk before it may be stopped.
    static constexpr std::chrono::milliseconds kPauseFlushLimit{3000};

protected:
    QuarnSaveManagerBase() = default;
    ~QuarnSaveManagerBase() override;

    // What the typed manager supplies; the parsers and the default maker touch no state.
    virtual std::unique_ptr<QuarnSaveRoot> MakeDefault() const = 0;
    virtual std::unique_ptr<QuarnSaveRoot> ParseJson(std::string_view text, std::string_view name) const = 0;
    virtual void ApplyLegacy(QuarnSaveRoot& root, base::JsonValue object, std::string_view name) const = 0;
    // The save's text into the buffer (cleared first).
    virtual void Serialize(const QuarnSaveRoot& root, std::string& out) const = 0;

    QuarnSaveRoot* CurrentRoot() const { return m_current.get(); }
    bool LoadNamed(std::string_view name);
    bool LoadNamedAsync(std::string_view name);
    bool SaveNamed(std::optional<std::string_view> name);
    bool SaveNamedAsync(std::optional<std::string_view> name);
    void ResetNamed(std::string_view name);
    void ClearCurrent() { m_current.reset(); }
    bool Exists(std::string_view name) const;

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    // What a disk job needs of the manager's settings, copied as it is queued.
    struct DiskContext {
        std::filesystem::path folder;
        SerializerType type = SerializerType::Json;
        SaveKeyMaterial key{};
    };
    struct DiskJob {
        bool load = false;
        std::string name;
        std::string bytes;    // a write: the whole file
        bool report = false;  // a write: raise AsyncSaveComplete when it has finished
        DiskContext context;
    };

    DiskContext Context() const { return {m_localSavePath, m_serializerType, m_encKey}; }
    // Reads the best file of the name (see the header comment); the disk thread runs it too.
    std::unique_ptr<QuarnSaveRoot> ReadFromDisk(const DiskContext& context, const std::string& name) const;
    std::unique_ptr<QuarnSaveRoot> ParseFile(const DiskContext& context, const std::filesystem::path& path,
                                             const std::string& name) const;
    std::unique_ptr<QuarnSaveRoot> ParseText(std::string_view text, const std::string& name) const;
    // PreSave and the device stamp, on the main thread.
    void StampForSave();
    // The same, then the bytes, into m_saveBuffer (main thread).
    void PrepareBytes();
    // Queues m_saveBuffer as the next write of the name (main thread; never waits on the disk).
    void QueueWrite(const std::string& name, bool report);
    void QueueJob(DiskJob job);
    // m_diskLock held: appends the job and starts the disk thread when none runs; returns the
    // thread that ended before, for the caller to join once the lock is let go.
    std::thread QueueJobLocked(DiskJob job);
    // The disk thread: runs the jobs until the queue is empty, then ends.
    void RunDiskJobs();
    // Writes the file; false (logged) when the file routine fails.
    static bool WriteBytes(const std::filesystem::path& folder, const std::string& name, const std::string& bytes);
    void FinishAsyncLoad(std::unique_ptr<QuarnSaveRoot> root, const std::string& name);

    std::unique_ptr<QuarnSaveRoot> m_current;
    std::string m_localName;
    std::filesystem::path m_localSavePath;
    SerializerType m_serializerType = SerializerType::Json;
    SaveKeyMaterial m_encKey{};
    MainThreadExecutor m_actions;
    std::atomic<bool> m_asyncInProgress{false};
    std::string m_saveBuffer;  // main thread: the next save's bytes, in a buffer used before

    mutable std::mutex m_diskLock;  // guards what follows; never held while the disk is used
    std::condition_variable m_diskIdle;
    std::deque<DiskJob> m_diskJobs;
    std::optional<std::string> m_writingName;  // the write in progress
    bool m_diskThreadRunning = false;
    int m_failedWrites = 0;  // since the last flush
    std::vector<std::string> m_spareBuffers;
    std::function<void(const std::string&)> m_diskHook;
    std::thread m_worker;
};

template <typename T>
class QuarnSaveManager : public QuarnSaveManagerBase {
public:
    // Makes the persistent scene object "SaveManager" with a component U (this manager or a
    // type derived from it), which initialises itself as it wakes.
    template <typename U = QuarnSaveManager<T>>
    static U& Create() {
        kiln::Engine& engine = kiln::Engine::Current();
        kiln::GameObject& object = engine.CreateGameObject("SaveManager");
        engine.DontDestroyOnLoad(&object);
        return object.AddComponent<U>();
    }

    static bool HasInstance() { return ms_instance != nullptr; }
    // The save object, or none.
    static T* Current() { return ms_instance ? static_cast<T*>(ms_instance->CurrentRoot()) : nullptr; }
    static QuarnSaveManager& Instance() {
        if (ms_instance == nullptr) throw base::InvalidOperationException("There is no save manager.");
        return *ms_instance;
    }

    static bool LoadLocal(std::string_view name) { return Instance().LoadNamed(name); }
    static bool LoadLocalAsync(std::string_view name) { return Instance().LoadNamedAsync(name); }
    static bool SaveLocal(std::optional<std::string_view> name = std::nullopt) { return Instance().SaveNamed(name); }
    static bool SaveLocalAsync(std::optional<std::string_view> name = std::nullopt) {
        return Instance().SaveNamedAsync(name);
    }
    static void ResetLocal(std::string_view name) { Instance().ResetNamed(name); }
    static void ClearLocal() { Instance().ClearCurrent(); }
    static bool SaveExists(std::string_view name) { return Instance().Exists(name); }

    // The JSON document of a save object, as the main file holds it.
    static std::string SerializeSave(const T& save) {
        std::string out;
        SerializeSaveInto(save, out);
        return out;
    }
    // The same text into a buffer the caller keeps between saves: its capacity is reused, so a
    // save of the usual size allocates nothing and touches no fresh memory pages.
    static void SerializeSaveInto(const T& save, std::string& out) {
        out.clear();
        base::json_detail::Sink sink(out);
        WriteSave(sink, save);
    }

    // Reads a save object from the JSON layout (fails with a FormatException).
    static std::unique_ptr<T> ParseSave(std::string_view text, std::string_view documentName) {
        auto save = std::make_unique<T>();
        base::json_detail::ReadRoot(*save, text, documentName);
        return save;
    }

    // Applies a legacy member map (name to value) through the root type's own fields; an
    // entry that names no field goes to the extras when the object keeps them.
    static void ApplyLegacyMembers(T& save, base::JsonValue object, std::string_view documentName) {
        base::json_detail::Reader reader(documentName);
        base::json_detail::ExpectKind(reader, object, base::JsonKind::Object);
        constexpr auto fields = T::OwnFields();
        for (base::JsonValue member : object) {
            bool found = false;
            fields.ForEach([&](const auto& field) {
                if (found || field.name != member.Key()) return;
                found = true;
                base::json_detail::Reader::Scope scope(reader, member.Key());
                base::json_detail::Read(reader, member, field.Of(save));
            });
            if (!found && save.m_extras) save.m_extras->insert_or_assign(std::string(member.Key()), base::JsonText::FromValue(member));
        }
    }

protected:
    void Awake() override {
        if (ms_instance == nullptr) ms_instance = this;
        QuarnSaveManagerBase::Awake();
    }
    void OnDestroy() override {
        QuarnSaveManagerBase::OnDestroy();
        if (ms_instance == this) ms_instance = nullptr;
    }

    std::unique_ptr<QuarnSaveRoot> MakeDefault() const override { return std::make_unique<T>(); }
    std::unique_ptr<QuarnSaveRoot> ParseJson(std::string_view text, std::string_view name) const override {
        return ParseSave(text, name);
    }
    void ApplyLegacy(QuarnSaveRoot& root, base::JsonValue object, std::string_view name) const override {
        ApplyLegacyMembers(static_cast<T&>(root), object, name);
    }
    void Serialize(const QuarnSaveRoot& root, std::string& out) const override {
        SerializeSaveInto(static_cast<const T&>(root), out);
    }

private:
    static void WriteSave(base::json_detail::Sink& sink, const T& save) {
        base::json_detail::Write(sink, save);
        if constexpr (requires { save.ForEachReadOnlyProperty([](std::string_view, const auto&) {}); }) {
            sink.Back(1);  // the closing brace (just written): the read-only values follow the fields
            save.ForEachReadOnlyProperty([&](std::string_view key, const auto& value) {
                base::json_detail::AppendString(sink, key, ',', ':');
                base::json_detail::Write(sink, value);
            });
            sink.Put('}');
        }
    }

    static inline QuarnSaveManager* ms_instance = nullptr;
};

}  // namespace pitlune

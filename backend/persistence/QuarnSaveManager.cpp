/*
 * Turns the current save object into bytes on the main thread and lets a short-lived disk thread
 * write them, so the game does not wait for the disk. A save passes through StampForSave,
 * Serialize and optional encryption into m_saveBuffer, then into the job queue that RunDiskJobs
 * empties in order. Loads run the same way or directly, trying the main, temporary and previous
 * files. m_diskLock guards the queue, the thread's state, the spare buffers and the failure count,
 * while m_current is replaced on the main thread. FlushWrites is the point where callers wait and
 * learn of failed writes.
 */
#include "backend/persistence/QuarnSaveManager.h"

#include "base/DurableFile.h"
#include "engine/Log.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>

namespace pitlune {
namespace {

// Guards g_vendorIdentifier, which is handed out as a copy so that no reference outlives the lock.
std::mutex g_vendorLock;
std::string g_vendorIdentifier;

// The second line of a text (without its line end), or nothing when it has fewer lines.
std::optional<std::string_view> SecondLine(std::string_view text) {
    // "1\r\n{}\r\n" gives "{}", "1\n" gives an empty line, and "1" gives nothing.
    const auto firstEnd = text.find('\n');
    if (firstEnd == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(firstEnd + 1);
    std::string_view line = rest.substr(0, rest.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

QuarnSaveManagerBase::~QuarnSaveManagerBase() {
    if (!FlushWrites(kFlushLimit)) {
        std::lock_guard lock(m_diskLock);
        // FlushWrites also returns false for a failed write with the thread already ended, so the
        // running flag decides whether the disk is really slow.
        if (m_diskThreadRunning) kiln::Debug::LogError("QuarnSave: the disk is slow; waiting for the save to be written");
    }
    // The disk thread works on this object: it is let finish, however long the disk takes.
    std::unique_lock lock(m_diskLock);
    m_diskIdle.wait(lock, [this] { return !m_diskThreadRunning; });
    std::thread finished = std::move(m_worker);
    lock.unlock();
    if (finished.joinable()) finished.join();
}

void QuarnSaveManagerBase::Log(std::string_view message) { kiln::Debug::Log("QuarnSave: " + std::string(message)); }

void QuarnSaveManagerBase::SetVendorIdentifier(std::string identifier) {
    std::lock_guard lock(g_vendorLock);
    g_vendorIdentifier = std::move(identifier);
}

std::string QuarnSaveManagerBase::VendorIdentifier() {
    std::lock_guard lock(g_vendorLock);
    return g_vendorIdentifier;
}

void QuarnSaveManagerBase::Awake() {
    Init();
    StartCoroutine(m_actions.Run());
}

void QuarnSaveManagerBase::Init() {
    m_current.reset();
    m_localName.clear();
    m_localSavePath = GetEngine().GetApplication().GetPersistentDataPath();
}

void QuarnSaveManagerBase::OnApplicationPause(bool paused) {
    if (!paused) return;
    try {
        // No name is given, so the save goes to the name last used. An exception is caught here so
        // that writes queued earlier are still flushed below.
        SaveNamed(std::nullopt);
    } catch (const std::exception& e) {
        kiln::Debug::LogException(e);
    }
    // No frame is drawn while the app is paused, and the system may stop it at any moment.
    FlushWrites(kPauseFlushLimit);
}

void QuarnSaveManagerBase::OnDestroy() {
    try {
        SaveNamed(std::nullopt);
    } catch (const std::exception& e) {
        kiln::Debug::LogException(e);
    }
    FlushWrites(kFlushLimit);
}

void QuarnSaveManagerBase::SetEncryptionKey(std::span<const uint8_t> key) {
    // Checked before the copy, which would otherwise read past a short key. Bytes beyond the 32nd
    // are ignored, so a 40-byte key acts as its first 32.
    if (key.size() < m_encKey.size()) throw base::ArgumentException("The key must hold at least 32 bytes.", "key");
    std::copy_n(key.begin(), m_encKey.size(), m_encKey.begin());
}

bool QuarnSaveManagerBase::Exists(std::string_view name) const {
    {
        // A save queued or being written is there for the game already.
        std::lock_guard lock(m_diskLock);
        // The job being written has already left the queue and its file may not be in place yet,
        // so its name is tracked apart.
        if (m_writingName == name) return true;
        for (const DiskJob& job : m_diskJobs) {
            if (!job.load && job.name == name) return true;
        }
    }
    // Just the main file counts: an empty one gives true, while a lone temporary or previous copy
    // gives false.
    return base::FileSizeIfExists(m_localSavePath / MainFileName(name)).has_value();
}

void QuarnSaveManagerBase::ResetNamed(std::string_view name) {
    // Memory alone changes here; a file of this name stays as it is until the next save.
    m_current = MakeDefault();
    m_localName = name;
}

// ---- Loading ----

bool QuarnSaveManagerBase::LoadNamed(std::string_view name) {
    // A load reads the disk on the main thread anyway; it reads what was queued before it.
    FlushWrites(kFlushLimit);
    std::unique_ptr<QuarnSaveRoot> root = ReadFromDisk(Context(), std::string(name));
    // On failure the current save and its name are left untouched.
    if (!root) return false;
    m_current = std::move(root);
    m_current->PostLoad();
    m_localName = name;
    return true;
}

// A missing or empty main file leads to the temporary file and then the previous copy. An
// unreadable main file is set aside and leads straight to the previous copy, without trying the
// temporary one. Null means that none could be read. Folder, type and key come from the context,
// so a queued load uses the values taken when it was queued.
std::unique_ptr<QuarnSaveRoot> QuarnSaveManagerBase::ReadFromDisk(const DiskContext& context,
                                                                  const std::string& name) const {
    const std::filesystem::path main = context.folder / MainFileName(name);
    const std::filesystem::path temp = context.folder / TempFileName(name);
    const std::optional<std::uintmax_t> mainSize = base::FileSizeIfExists(main);
    if (!mainSize || *mainSize == 0) {
        // No main file, or an empty one: a swap was cut short; the temporary file may hold
        // the whole new save (a torn one is left for the next save to overwrite).
        try {
            // A failed removal is logged and does not stop the recovery below.
            if (mainSize) std::filesystem::remove(main);
        } catch (const std::exception& e) {
            kiln::Debug::LogError("QuarnSave: Exception clearing corrupted save or restoring temp save to location " +
                                  main.string() + ": " + e.what());
        }
        const std::optional<std::uintmax_t> tempSize = base::FileSizeIfExists(temp);
        if (tempSize && *tempSize > 0) {
            // Parsed before the rename, so a torn temporary file cannot become the main file.
            if (auto root = ParseFile(context, temp, name)) {
                std::error_code error;
                // The error_code form does not throw, so a failed rename still returns the save
                // just parsed and leaves the temporary file for the next load.
                std::filesystem::rename(temp, main, error);
                if (error) {
                    kiln::Debug::LogError("QuarnSave: Exception clearing corrupted save or restoring temp save to location " +
                                          main.string() + ": " + error.message());
                }
                return root;
            }
        }
    } else if (auto root = ParseFile(context, main, name)) {
        return root;
    } else {
        const std::filesystem::path bad = context.folder / BadFileName(name);
        if (const auto kept = base::KeepAsBad(main, bad)) {
            // The name logged is the one KeepAsBad reports, not the one asked for.
            Log("the unreadable save '" + name + "' is kept as " + kept->filename().string());
        } else {
            kiln::Debug::LogError("QuarnSave: cannot keep the unreadable save '" + name + "' as " + bad.string());
        }
    }
    const std::filesystem::path previous = context.folder / PreviousFileName(name);
    // A missing and an empty previous copy are treated alike. A recovered copy is not renamed; the
    // main file comes back with the next save.
    if (base::FileSizeIfExists(previous).value_or(0) > 0) {
        if (auto root = ParseFile(context, previous, name)) {
            Log("recovered the save '" + name + "' from its previous copy");
            return root;
        }
    }
    return nullptr;
}

// Every failure to read, decrypt or parse becomes null, which is what lets ReadFromDisk go on to
// its next candidate.
std::unique_ptr<QuarnSaveRoot> QuarnSaveManagerBase::ParseFile(const DiskContext& context,
                                                               const std::filesystem::path& path,
                                                               const std::string& name) const {
    std::optional<std::string> text;
    try {
        text = base::ReadWholeFile(path);
    } catch (const std::exception& e) {
        kiln::Debug::LogError("QuarnSave: exception loading local save '" + name + "': " + e.what());
        return nullptr;
    }
    if (!text) return nullptr;
    if (context.type == SerializerType::EncryptedBinary) {
        try {
            text = DecryptSaveBytes(*text, context.key);
        } catch (const std::exception& e) {
            kiln::Debug::LogError("QuarnSave: exception loading local save '" + name + "': " + e.what());
            return nullptr;
        }
    }
    return ParseText(*text, name);
}

std::unique_ptr<QuarnSaveRoot> QuarnSaveManagerBase::ParseText(std::string_view text, const std::string& name) const {
    try {
        // An exception is the sole sign that the text is not in the current layout; it is logged
        // and the older layout is tried.
        return ParseJson(text, name);
    } catch (const std::exception& e) {
        kiln::Debug::LogException(e);
    }
    // The older layout: any first line, then one JSON object of member names and values.
    try {
        const std::optional<std::string_view> line = SecondLine(text);
        if (!line) throw base::FormatException("The save has no second line.");
        const base::JsonDocument document = base::JsonDocument::Parse(*line, name);
        // Starting from the default object means that members the old text does not set keep their
        // defaults.
        std::unique_ptr<QuarnSaveRoot> root = MakeDefault();
        ApplyLegacy(*root, document.Root(), name);
        return root;
    } catch (const std::exception& e) {
        kiln::Debug::LogError("QuarnSave: exception loading local save '" + name + "': " + e.what());
        kiln::Debug::LogException(e);
        return nullptr;
    }
}

bool QuarnSaveManagerBase::LoadNamedAsync(std::string_view name) {
    // Refused while a save is current, so a late result cannot replace progress made meanwhile.
    // After false no completion event follows.
    if (m_current || IsAsyncInProgress()) return false;
    m_asyncInProgress.store(true, std::memory_order_release);
    DiskJob job;
    job.load = true;
    job.name = name;
    job.context = Context();
    // No flush is needed: jobs run in order, so this load sees the writes queued before it.
    QueueJob(std::move(job));
    return true;
}

void QuarnSaveManagerBase::FinishAsyncLoad(std::unique_ptr<QuarnSaveRoot> root, const std::string& name) {
    // Noted before the move, which leaves root null.
    const bool loaded = root != nullptr;
    if (loaded) {
        m_current = std::move(root);
        m_localName = name;
    }
    // Lowered before PostLoad and the event, so that either may start the next asynchronous call.
    m_asyncInProgress.store(false, std::memory_order_release);
    if (loaded) m_current->PostLoad();
    AsyncLoadComplete.Invoke(loaded);
}

// ---- Saving ----

void QuarnSaveManagerBase::StampForSave() {
    m_current->PreSave();
    std::string vendor = VendorIdentifier();
    // Stamped after PreSave, so the identifier set here is the one written.
    if (m_current->_deviceId != vendor) m_current->_deviceId = std::move(vendor);
}

void QuarnSaveManagerBase::PrepareBytes() {
    // Tested before PreSave runs, so a refused layout leaves the save object unchanged.
    if (m_serializerType == SerializerType::Binary) {
        throw base::InvalidOperationException("The binary layout of the save has no writer.");
    }
    StampForSave();
    Serialize(*m_current, m_saveBuffer);
    if (m_serializerType == SerializerType::EncryptedBinary) m_saveBuffer = EncryptSaveBytes(m_saveBuffer, m_encKey);
}

// True means queued, not written; a failed write shows in the next FlushWrites. A given name
// sticks: after "a", a save without a name goes to "a" again.
bool QuarnSaveManagerBase::SaveNamed(std::optional<std::string_view> name) {
    if (!m_current) return false;
    if (name) m_localName = *name;
    PrepareBytes();
    QueueWrite(m_localName, false);
    return true;
}

bool QuarnSaveManagerBase::SaveNamedAsync(std::optional<std::string_view> name) {
    if (IsAsyncInProgress() || !m_current) return false;
    if (name) m_localName = *name;
    PrepareBytes();
    // Raised after PrepareBytes, which can throw; raised earlier, the flag would stay up and block
    // later asynchronous calls.
    m_asyncInProgress.store(true, std::memory_order_release);
    QueueWrite(m_localName, true);
    return true;
}

void QuarnSaveManagerBase::QueueWrite(const std::string& name, bool report) {
    std::thread ended;
    {
        std::lock_guard lock(m_diskLock);
        // Only the last job may be replaced, so order is kept. With write A, load A waiting, a new
        // write of A is appended, and the load still reads the older bytes.
        if (!m_diskJobs.empty() && !m_diskJobs.back().load && m_diskJobs.back().name == name) {
            // The waiting write of this name is replaced: its older bytes never reach the disk,
            // and its buffer serves the next save.
            DiskJob& waiting = m_diskJobs.back();
            std::swap(waiting.bytes, m_saveBuffer);
            // A request to report survives the replacement: an asynchronous save overtaken by a
            // plain one still raises its event, with the newer write's result.
            waiting.report = waiting.report || report;
            waiting.context.folder = m_localSavePath;
            m_saveBuffer.clear();
            return;
        }
        DiskJob job;
        job.name = name;
        job.bytes = std::move(m_saveBuffer);
        job.report = report;
        job.context.folder = m_localSavePath;
        m_saveBuffer.clear();
        if (!m_spareBuffers.empty()) {
            // Takes over a buffer the disk thread has finished with, so its capacity is used
            // again.
            m_saveBuffer = std::move(m_spareBuffers.back());
            m_spareBuffers.pop_back();
        }
        ended = QueueJobLocked(std::move(job));
    }
    if (ended.joinable()) ended.join();
}

void QuarnSaveManagerBase::QueueJob(DiskJob job) {
    std::thread ended;
    {
        std::lock_guard lock(m_diskLock);
        ended = QueueJobLocked(std::move(job));
    }
    if (ended.joinable()) ended.join();
}

// The caller holds m_diskLock and must join the returned thread after releasing it, since
// destroying a joinable std::thread ends the program.
std::thread QuarnSaveManagerBase::QueueJobLocked(DiskJob job) {
    m_diskJobs.push_back(std::move(job));
    // A running thread checks the queue under this lock before it ends, so it will find the new
    // job.
    if (m_diskThreadRunning) return {};
    // The disk thread ends whenever the queue is empty; the one before has left its loop and
    // is joined by the caller.
    std::thread ended = std::move(m_worker);
    // Set here and not by the new thread, so that a flush made before it gets going already waits
    // for it.
    m_diskThreadRunning = true;
    m_worker = std::thread(&QuarnSaveManagerBase::RunDiskJobs, this);
    return ended;
}

void QuarnSaveManagerBase::RunDiskJobs() {
    std::unique_lock lock(m_diskLock);
    while (!m_diskJobs.empty()) {
        DiskJob job = std::move(m_diskJobs.front());
        m_diskJobs.pop_front();
        // Set under the same lock that took the job from the queue, so Exists has no moment in
        // which it sees neither.
        if (!job.load) m_writingName = job.name;
        const std::function<void(const std::string&)> hook = m_diskHook;
        lock.unlock();
        bool written = false;
        std::unique_ptr<QuarnSaveRoot> loaded;
        // An exception leaving a thread function would end the program, so it is logged and the
        // job counts as failed.
        try {
            if (job.load) {
                loaded = ReadFromDisk(job.context, job.name);
            } else {
                if (hook) hook(job.name);
                written = WriteBytes(job.context.folder, job.name, job.bytes);
            }
        } catch (const std::exception& e) {
            kiln::Debug::LogException(e);
        }
        if (job.load) {
            // The object travels to the main thread, which alone makes it current.
            auto root = std::make_shared<std::unique_ptr<QuarnSaveRoot>>(std::move(loaded));
            // The holder is shared because a lambda capturing the unique_ptr itself could not be
            // copied. A null result is sent too, so that the asynchronous flag is lowered after a
            // failed load.
            ExecuteOnMainThread([this, root, name = job.name] { FinishAsyncLoad(std::move(*root), name); });
        }
        if (job.report) {
            ExecuteOnMainThread([this, written] {
                m_asyncInProgress.store(false, std::memory_order_release);
                AsyncSaveComplete.Invoke(written);
            });
        }
        lock.lock();
        if (!job.load) {
            m_writingName.reset();
            if (!written) ++m_failedWrites;
            job.bytes.clear();
            // At most two emptied buffers are kept, which bounds the memory held between saves.
            if (m_spareBuffers.size() < 2) m_spareBuffers.push_back(std::move(job.bytes));
        }
    }
    // Cleared under the same lock hold that saw the queue empty, so no job can slip in between and
    // be left without a thread.
    m_diskThreadRunning = false;
    m_diskIdle.notify_all();
}

// True when the thread went idle in time and no write failed since the last completed flush. The
// count is then reset: after two failed writes the first flush gives false and the next, with
// nothing new, true.
bool QuarnSaveManagerBase::FlushWrites(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_diskLock);
    const bool idle = m_diskIdle.wait_for(lock, limit, [this] { return !m_diskThreadRunning; });
    if (!idle) {
        kiln::Debug::LogError("QuarnSave: the save is not on the disk yet; it is still being written");
        return false;
    }
    const bool ok = m_failedWrites == 0;
    m_failedWrites = 0;
    // Taken out under the lock, so that no other caller can join the same thread.
    std::thread ended = std::move(m_worker);
    lock.unlock();
    if (ended.joinable()) ended.join();
    return ok;
}

void QuarnSaveManagerBase::SetDiskHookForTesting(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(m_diskLock);
    // Applies from the next job taken, as the disk thread works with its own copy. A hook that
    // throws makes that write fail.
    m_diskHook = std::move(hook);
}

namespace {

// Runs a step of the file routine; a failure is logged. True when it succeeded, or when only
// the folder flush failed (the new save is in place; only its rename may not yet be on the disk).
template <typename Step>
bool RunFileStep(const Step& step, const std::filesystem::path& temp, const std::filesystem::path& main) {
    try {
        step();
        return true;
    } catch (const base::DurableWriteError& e) {
        switch (e.GetStage()) {
            case base::DurableWriteError::Stage::WriteTemp:
                kiln::Debug::Log("[QuarnSaveManager] ERROR unable to open/create JSON file " + temp.string() +
                                 " message=" + e.what());
                return false;
            case base::DurableWriteError::Stage::Replace:
                kiln::Debug::LogError("QuarnSave: Exception deleting or swapping temp save file " + temp.string() +
                                      " and final save file " + main.string() + ": " + e.what());
                return false;
            case base::DurableWriteError::Stage::FlushFolder:
                kiln::Debug::LogError("QuarnSave: cannot flush the save folder: " + std::string(e.what()));
                return true;
        }
    } catch (const std::exception& e) {
        kiln::Debug::Log("[QuarnSaveManager] ERROR unable to open/create JSON file " + temp.string() +
                         " message=" + e.what());
    }
    // Reached after exceptions without a stage, such as a folder that cannot be created.
    return false;
}

}  // namespace

bool QuarnSaveManagerBase::WriteBytes(const std::filesystem::path& folder, const std::string& name,
                                      const std::string& bytes) {
    const std::filesystem::path main = folder / MainFileName(name);
    base::DurableWriteOptions options;
    // These are the names ReadFromDisk falls back to; changing them here alone would cut off
    // recovery.
    options.tempPath = folder / TempFileName(name);
    options.keepPreviousAs = folder / PreviousFileName(name);
    // Left empty when opening fails, which is why the early return must come before Commit.
    std::optional<base::DurableFileWriter> file;
    const bool opened = RunFileStep(
        [&] {
            try {
                file.emplace(main, options);
            } catch (const base::DurableWriteError& e) {
                // The folder is made when it is missing, so that a save looks nothing up first.
                if (e.code() != std::errc::no_such_file_or_directory) throw;
                std::filesystem::create_directories(folder);
                // A second failure is not caught here and goes to RunFileStep, which logs it.
                file.emplace(main, options);
            }
        },
        options.tempPath, main);
    if (!opened) return false;
    return RunFileStep([&] { file->Commit(bytes); }, options.tempPath, main);
}

}  // namespace pitlune

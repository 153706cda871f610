#include "backend/persistence/QuarnSaveManager.h"

#include "base/DurableFile.h"
#include "engine/Log.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>

namespace pitlune {
namespace {

std::mutex g_vendorLock;
std::string g_vendorIdentifier;

// The second line of a text (without its line end), or nothing when it has fewer lines.
std::optional<std::string_view> SecondLine(std::string_view text) {
    const auto firstEnd = text.find('\n');
    if (firstEnd == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(firstEnd + 1);
    std::string_view line = rest.substr(0, rest.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

QuarnSaveManagerBase::~QuarnSaveManagerBase() { JoinWorker(); }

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
        SaveNamed(std::nullopt);
    } catch (const std::exception& e) {
        kiln::Debug::LogException(e);
    }
}

void QuarnSaveManagerBase::OnDestroy() {
    JoinWorker();
    try {
        SaveNamed(std::nullopt);
    } catch (const std::exception& e) {
        kiln::Debug::LogException(e);
    }
}

void QuarnSaveManagerBase::SetEncryptionKey(std::span<const uint8_t> key) {
    if (key.size() < m_encKey.size()) throw base::ArgumentException("The key must hold at least 32 bytes.", "key");
    std::copy_n(key.begin(), m_encKey.size(), m_encKey.begin());
}

void QuarnSaveManagerBase::JoinWorker() {
    if (m_worker.joinable()) m_worker.join();
}

bool QuarnSaveManagerBase::Exists(std::string_view name) const {
    return base::FileSizeIfExists(m_localSavePath / MainFileName(name)).has_value();
}

void QuarnSaveManagerBase::ResetNamed(std::string_view name) {
    m_current = MakeDefault();
    m_localName = name;
}

// ---- Loading ----

bool QuarnSaveManagerBase::LoadNamed(std::string_view name) {
    std::unique_ptr<QuarnSaveRoot> root = ReadFromDisk(std::string(name));
    if (!root) return false;
    m_current = std::move(root);
    m_current->PostLoad();
    m_localName = name;
    return true;
}

std::unique_ptr<QuarnSaveRoot> QuarnSaveManagerBase::ReadFromDisk(const std::string& name) const {
    const std::filesystem::path main = m_localSavePath / MainFileName(name);
    const std::filesystem::path temp = m_localSavePath / TempFileName(name);
    const std::optional<std::uintmax_t> mainSize = base::FileSizeIfExists(main);
    if (!mainSize || *mainSize == 0) {
        // No main file, or an empty one: a swap was cut short; the temporary file may hold
        // the whole new save (a torn one is left for the next save to overwrite).
        try {
            if (mainSize) std::filesystem::remove(main);
        } catch (const std::exception& e) {
            kiln::Debug::LogError("QuarnSave: Exception clearing corrupted save or restoring temp save to location " +
                                  main.string() + ": " + e.what());
        }
        const std::optional<std::uintmax_t> tempSize = base::FileSizeIfExists(temp);
        if (tempSize && *tempSize > 0) {
            if (auto root = ParseFile(temp, name)) {
                std::error_code error;
                std::filesystem::rename(temp, main, error);
                if (error) {
                    kiln::Debug::LogError("QuarnSave: Exception clearing corrupted save or restoring temp save to location " +
                                          main.string() + ": " + error.message());
                }
                return root;
            }
        }
    } else if (auto root = ParseFile(main, name)) {
        return root;
    } else {
        const std::filesystem::path bad = m_localSavePath / BadFileName(name);
        if (base::KeepAsBad(main, bad)) {
            Log("the unreadable save '" + name + "' is kept as " + bad.filename().string());
        } else {
            kiln::Debug::LogError("QuarnSave: cannot keep the unreadable save '" + name + "' as " + bad.string());
        }
    }
    const std::filesystem::path previous = m_localSavePath / PreviousFileName(name);
    if (base::FileSizeIfExists(previous).value_or(0) > 0) {
        if (auto root = ParseFile(previous, name)) {
            Log("recovered the save '" + name + "' from its previous copy");
            return root;
        }
    }
    return nullptr;
}

std::unique_ptr<QuarnSaveRoot> QuarnSaveManagerBase::ParseFile(const std::filesystem::path& path,
                                                               const std::string& name) const {
    std::optional<std::string> text;
    try {
        text = base::ReadWholeFile(path);
    } catch (const std::exception& e) {
        kiln::Debug::LogError("QuarnSave: exception loading local save '" + name + "': " + e.what());
        return nullptr;
    }
    if (!text) return nullptr;
    if (m_serializerType == SerializerType::EncryptedBinary) {
        try {
            text = DecryptSaveBytes(*text, m_encKey);
        } catch (const std::exception& e) {
            kiln::Debug::LogError("QuarnSave: exception loading local save '" + name + "': " + e.what());
            return nullptr;
        }
    }
    return ParseText(*text, name);
}

std::unique_ptr<QuarnSaveRoot> QuarnSaveManagerBase::ParseText(std::string_view text, const std::string& name) const {
    try {
        return ParseJson(text, name);
    } catch (const std::exception& e) {
        kiln::Debug::LogException(e);
    }
    // The older layout: any first line, then one JSON object of member names and values.
    try {
        const std::optional<std::string_view> line = SecondLine(text);
        if (!line) throw base::FormatException("The save has no second line.");
        const base::JsonDocument document = base::JsonDocument::Parse(*line, name);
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
    if (m_current || IsAsyncInProgress()) return false;
    m_asyncInProgress.store(true, std::memory_order_release);
    JoinWorker();
    m_worker = std::thread([this, name = std::string(name)] {
        // The object travels to the main thread, which alone makes it current.
        auto root = std::make_shared<std::unique_ptr<QuarnSaveRoot>>(ReadFromDisk(name));
        ExecuteOnMainThread([this, root, name] { FinishAsyncLoad(std::move(*root), name); });
    });
    return true;
}

void QuarnSaveManagerBase::FinishAsyncLoad(std::unique_ptr<QuarnSaveRoot> root, const std::string& name) {
    const bool loaded = root != nullptr;
    if (loaded) {
        m_current = std::move(root);
        m_localName = name;
    }
    m_asyncInProgress.store(false, std::memory_order_release);
    if (loaded) m_current->PostLoad();
    AsyncLoadComplete.Invoke(loaded);
}

// ---- Saving ----

void QuarnSaveManagerBase::StampForSave() {
    m_current->PreSave();
    std::string vendor = VendorIdentifier();
    if (m_current->_deviceId != vendor) m_current->_deviceId = std::move(vendor);
}

const std::string& QuarnSaveManagerBase::PrepareBytes() {
    if (m_serializerType == SerializerType::Binary) {
        throw base::InvalidOperationException("The binary layout of the save has no writer.");
    }
    StampForSave();
    Serialize(*m_current, m_saveBuffer);
    if (m_serializerType == SerializerType::EncryptedBinary) m_saveBuffer = EncryptSaveBytes(m_saveBuffer, m_encKey);
    return m_saveBuffer;
}

bool QuarnSaveManagerBase::SaveNamed(std::optional<std::string_view> name) {
    if (!m_current) return false;
    if (name) m_localName = *name;
    if (m_serializerType == SerializerType::Json) {
        StampForSave();
        return WriteBytes(m_localName, m_nextGeneration++, nullptr);
    }
    const std::string& bytes = PrepareBytes();
    return WriteBytes(m_localName, m_nextGeneration++, &bytes);
}

bool QuarnSaveManagerBase::SaveNamedAsync(std::optional<std::string_view> name) {
    if (IsAsyncInProgress() || !m_current) return false;
    if (name) m_localName = *name;
    PrepareBytes();
    std::string bytes = std::move(m_saveBuffer);  // the worker owns these; the next save starts a new buffer
    m_saveBuffer.clear();
    m_asyncInProgress.store(true, std::memory_order_release);
    JoinWorker();
    m_worker = std::thread([this, name = m_localName, generation = m_nextGeneration++, bytes = std::move(bytes)] {
        const bool written = WriteBytes(name, generation, &bytes);
        ExecuteOnMainThread([this, written] {
            m_asyncInProgress.store(false, std::memory_order_release);
            AsyncSaveComplete.Invoke(written);
        });
    });
    return true;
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
    return false;
}

// The serialiser hands each piece of the save to the file as soon as it is made. About four
// pieces for a heavy save of a few hundred KB: the disk writes one while the next is made.
constexpr std::size_t kSavePiece = 64 * 1024;

void AppendPiece(void* file, std::string_view piece) { static_cast<base::DurableFileWriter*>(file)->Append(piece); }

}  // namespace

bool QuarnSaveManagerBase::WriteBytes(const std::string& name, uint64_t generation, const std::string* bytes) {
    std::lock_guard lock(m_diskLock);
    if (generation < m_writtenGeneration) return true;  // a later save is on the disk already
    const std::filesystem::path main = m_localSavePath / MainFileName(name);
    base::DurableWriteOptions options;
    options.tempPath = m_localSavePath / TempFileName(name);
    options.keepPreviousAs = m_localSavePath / PreviousFileName(name);
    std::optional<base::DurableFileWriter> file;
    const bool opened = RunFileStep(
        [&] {
            try {
                file.emplace(main, options);
            } catch (const base::DurableWriteError& e) {
                // The folder is made when it is missing, so that a save looks nothing up first.
                if (e.code() != std::errc::no_such_file_or_directory) throw;
                std::filesystem::create_directories(m_localSavePath);
                file.emplace(main, options);
            }
        },
        options.tempPath, main);
    if (!opened) return false;
    std::string_view last;
    if (bytes != nullptr) {
        last = *bytes;
    } else {
        // Outside the file steps: an error here reaches the caller, and the temporary file goes.
        SerializeInPieces(*m_current, m_saveBuffer, kSavePiece, &AppendPiece, &*file);
        last = m_saveBuffer;
    }
    if (!RunFileStep([&] { file->Commit(last); }, options.tempPath, main)) return false;
    m_writtenGeneration = generation;
    return true;
}

}  // namespace pitlune

#include "base/DurableFile.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace base {
namespace {

using Stage = DurableWriteError::Stage;

[[noreturn]] void Fail(int error, const std::string& what, const std::filesystem::path& path,
                       Stage stage = Stage::WriteTemp) {
    throw DurableWriteError(stage, error, what + " " + path.string());
}

// Closes the descriptor on every path out of a scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    // Closes now and reports the error close gives (a delayed write error on some systems).
    int Close() {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// The error of the first write that fails, or 0 when every byte was written.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

void SyncFolder(const std::filesystem::path& folder) {
    Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) Fail(errno, "cannot open the folder", folder, Stage::FlushFolder);
    if (::fsync(dir.Get()) != 0) Fail(errno, "cannot flush the folder", folder, Stage::FlushFolder);
}

// A fresh temporary file with the given permissions. One that an earlier run left (which
// may carry other permissions, or be a link to somewhere else) is removed first.
int CreateTemp(const std::filesystem::path& temp, mode_t mode) {
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    int fd = ::open(temp.c_str(), flags, mode);
    if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0) fd = ::open(temp.c_str(), flags, mode);
    if (fd < 0) Fail(errno, "cannot create", temp);
    return fd;
}

// Best effort: losing the previous copy never stops the new one from being written. The
// target is linked under a second name that is then renamed over the previous copy, so the
// previous copy is replaced in one step too and never missing. With no target yet, link
// fails and an older previous copy stays (it may be all that is left of the player's data).
void KeepPrevious(const std::filesystem::path& path, const std::filesystem::path& previous) {
    const std::filesystem::path link = previous.string() + ".tmp";
    if (::link(path.c_str(), link.c_str()) != 0) {
        if (errno != EEXIST) return;
        // A second name left by a run cut short between the two steps.
        if (::unlink(link.c_str()) != 0 || ::link(path.c_str(), link.c_str()) != 0) return;
    }
    if (::rename(link.c_str(), previous.c_str()) != 0) ::unlink(link.c_str());
}

}  // namespace

DurableFileWriter::DurableFileWriter(const std::filesystem::path& path, const DurableWriteOptions& options)
    : m_path(path),
      m_temp(options.tempPath.empty() ? std::filesystem::path(path.string() + ".tmp") : options.tempPath),
      m_keepPreviousAs(options.keepPreviousAs),
      m_fd(CreateTemp(m_temp, options.mode)),
      m_startWriteBack(options.startWriteBack) {
    if (m_keepPreviousAs.empty()) return;
    // The target stays in place until Commit renames over it, so its copy can be made while
    // the new bytes are written; without a thread it is made in Commit.
    try {
        m_keeper = std::thread([path = m_path, previous = m_keepPreviousAs] { KeepPrevious(path, previous); });
    } catch (const std::system_error&) {
    }
}

DurableFileWriter::~DurableFileWriter() {
    if (m_keeper.joinable()) m_keeper.join();
    if (m_fd >= 0) ::close(m_fd);
    if (!m_committed && !m_published) ::unlink(m_temp.c_str());
}

void DurableFileWriter::Append(std::string_view bytes) noexcept {
    if (m_error != 0 || m_fd < 0 || bytes.empty()) return;
    m_error = WriteAll(m_fd, bytes);
    if (m_error != 0) return;
#ifdef __linux__
    // Start writing these pages now; the flush in Commit waits for them (and fails if they fail).
    if (m_startWriteBack) {
        (void)::sync_file_range(m_fd, static_cast<off_t>(m_written), static_cast<off_t>(bytes.size()), SYNC_FILE_RANGE_WRITE);
    }
#endif
    m_written += static_cast<long long>(bytes.size());
}

void DurableFileWriter::Commit(std::string_view last) {
    if (m_fd < 0 || m_committed) throw std::logic_error("DurableFileWriter::Commit called twice for " + m_path.string());
    const std::filesystem::path& file = m_published ? m_path : m_temp;  // the name the bytes have now
    if (m_error == 0) m_error = WriteAll(m_fd, last);
    if (m_error != 0) Fail(m_error, "cannot write", file);
    if (::fsync(m_fd) != 0) Fail(errno, "cannot flush", file);
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0) Fail(errno, "cannot close", file);
    if (m_published) {
        m_committed = true;
        SyncFolder(m_path.parent_path());
        return;
    }
    if (m_keeper.joinable()) {
        m_keeper.join();
    } else if (!m_keepPreviousAs.empty()) {
        KeepPrevious(m_path, m_keepPreviousAs);
    }
    if (::rename(m_temp.c_str(), m_path.c_str()) != 0) Fail(errno, "cannot rename the new file over", m_path, Stage::Replace);
    m_committed = true;  // the temporary file is the target now
    SyncFolder(m_path.parent_path());
}

void DurableFileWriter::Publish() {
    if (m_fd < 0 || m_committed || m_published || !m_keepPreviousAs.empty()) {
        throw std::logic_error("DurableFileWriter::Publish called out of turn for " + m_path.string());
    }
    if (m_error != 0) Fail(m_error, "cannot write", m_temp);
    if (::rename(m_temp.c_str(), m_path.c_str()) != 0) Fail(errno, "cannot rename the new file over", m_path, Stage::Replace);
    m_published = true;
}

void WriteFileDurably(const std::filesystem::path& path, std::string_view bytes, const DurableWriteOptions& options) {
    DurableFileWriter(path, options).Commit(bytes);
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw std::system_error(errno, std::generic_category(), "cannot open " + path.string());
    }
    // Read straight into the text, sized from the file's length (a file that grows meanwhile
    // is read to its end all the same; one that shrinks is cut to what was read).
    struct stat info {};
    std::size_t expected = 0;
    if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) expected = static_cast<std::size_t>(info.st_size);
    std::string content(expected + 1, '\0');
    std::size_t used = 0;
    while (true) {
        if (used == content.size()) content.resize(content.size() * 2);
        const ssize_t got = ::read(file.Get(), content.data() + used, content.size() - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "cannot read " + path.string());
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    content.resize(used);
    return content;
}

std::optional<std::uintmax_t> FileSizeIfExists(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::uintmax_t>(info.st_size);
}

std::optional<std::filesystem::path> KeepAsBad(const std::filesystem::path& path,
                                               const std::filesystem::path& badPath) noexcept {
    try {
        std::filesystem::path target = badPath;
        if (::access(target.c_str(), F_OK) == 0) {
            const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
            std::tm utc {};
            ::gmtime_r(&now, &utc);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
            const std::filesystem::path folder = badPath.parent_path();
            const std::string stem = badPath.stem().string();
            const std::string extension = badPath.extension().string();
            for (int copy = 1;; ++copy) {
                std::string name = stem + "." + stamp + (copy > 1 ? "-" + std::to_string(copy) : "") + extension;
                target = folder / name;
                if (::access(target.c_str(), F_OK) != 0) break;
                if (copy == 1000) return std::nullopt;
            }
        }
        if (::rename(path.c_str(), target.c_str()) != 0) return std::nullopt;
        try {
            SyncFolder(path.parent_path());
        } catch (...) {
            // The rename itself succeeded; a later flush of the folder takes it to the disk.
        }
        return target;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace base

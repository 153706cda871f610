#include "base/DurableFile.h"

#include <cerrno>
#include <fcntl.h>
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

void WriteAll(int fd, std::string_view bytes, const std::filesystem::path& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail(errno, "cannot write", path);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void SyncFolder(const std::filesystem::path& folder) {
    Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) Fail(errno, "cannot open the folder", folder, Stage::FlushFolder);
    if (::fsync(dir.Get()) != 0) Fail(errno, "cannot flush the folder", folder, Stage::FlushFolder);
}

void WriteTemp(const std::filesystem::path& temp, std::string_view bytes, mode_t mode) {
    Descriptor file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
    if (file.Get() < 0) Fail(errno, "cannot create", temp);
    // A temporary file left by an earlier run may carry other permissions.
    if (::fchmod(file.Get(), mode) != 0) Fail(errno, "cannot set the permissions of", temp);
    WriteAll(file.Get(), bytes, temp);
    if (::fsync(file.Get()) != 0) Fail(errno, "cannot flush", temp);
    if (const int error = file.Close(); error != 0) Fail(error, "cannot close", temp);
}

// Best effort: losing the previous copy never stops the new one from being written. With no
// target yet, an older previous copy stays (it may be all that is left of the player's data).
void KeepPrevious(const std::filesystem::path& path, const std::filesystem::path& previous) {
    if (::access(path.c_str(), F_OK) != 0) return;
    if (::unlink(previous.c_str()) != 0 && errno != ENOENT) return;
    (void)::link(path.c_str(), previous.c_str());
}

}  // namespace

void WriteFileDurably(const std::filesystem::path& path, std::string_view bytes, const DurableWriteOptions& options) {
    const std::filesystem::path temp = options.tempPath.empty() ? std::filesystem::path(path.string() + ".tmp")
                                                                : options.tempPath;
    try {
        WriteTemp(temp, bytes, options.mode);
        if (!options.keepPreviousAs.empty()) KeepPrevious(path, options.keepPreviousAs);
        if (::rename(temp.c_str(), path.c_str()) != 0) Fail(errno, "cannot rename the new file over", path, Stage::Replace);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    SyncFolder(path.parent_path());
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

bool KeepAsBad(const std::filesystem::path& path, const std::filesystem::path& badPath) noexcept {
    if (::rename(path.c_str(), badPath.c_str()) != 0) return false;
    try {
        SyncFolder(path.parent_path());
    } catch (...) {
        // The rename itself succeeded; a later flush of the folder takes it to the disk.
    }
    return true;
}

}  // namespace base

#pragma once
// Files that must never be found half written (the save, the preference stores, the content
// caches, imported sheets, the device identity) are replaced in one step that a crash or a power cut cannot tear: the new bytes go to a
// temporary file beside the target, which is flushed to the disk, renamed over the target,
// and then the folder itself is flushed so that the rename is on the disk too. At every
// moment the target holds either the whole old content or the whole new content.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>
#include <thread>

namespace base {

struct DurableWriteOptions {
    // Where the new bytes are written first; the target's name + ".tmp" when empty.
    std::filesystem::path tempPath;
    // When set, the old target is kept under this name before the new one replaces it: a hard
    // link made under this name + ".tmp" and renamed over it, so neither the target nor the
    // previous copy is ever missing.
    std::filesystem::path keepPreviousAs;
    // Permissions of a newly written file (before the process's umask).
    mode_t mode = 0644;
    // DurableFileWriter: start each piece's writing to the disk as it is written, so the final
    // flush has less left to wait for. Starting it costs the writing thread time of its own
    // (about as much as the write itself); a writer whose flush nobody waits for goes faster
    // without it.
    bool startWriteBack = true;
};

// A failed durable write, with the step that failed: writing the temporary file (the target
// is unchanged), replacing the target (unchanged too), or flushing the folder (the target
// holds the new content, which a power cut may still undo).
class DurableWriteError : public std::system_error {
public:
    enum class Stage { WriteTemp, Replace, FlushFolder };
    DurableWriteError(Stage stage, int error, const std::string& what)
        : std::system_error(error, std::generic_category(), what), m_stage(stage) {}
    Stage GetStage() const { return m_stage; }

private:
    Stage m_stage;
};

// Replaces `path` with `bytes` as described above. Fails with a DurableWriteError naming
// the file; unless only the folder flush failed, the target is unchanged and the temporary
// file removed.
void WriteFileDurably(const std::filesystem::path& path, std::string_view bytes, const DurableWriteOptions& options = {});

// The same replacement with the new bytes given in pieces while they are being made (the
// save manager serialises straight into it): each piece goes to the temporary file at once
// and its writing to the disk is started, so the disk works while the caller makes the next
// piece and the final flush has less left to wait for. The previous copy, when asked for, is
// kept by a helper thread meanwhile (dropping the older copy waits on the disk). Commit()
// ends it as WriteFileDurably does. A writer destroyed without a successful Commit removes
// its temporary file and leaves the target unchanged (the previous copy may then already
// hold the target's content).
class DurableFileWriter {
public:
    // Creates the temporary file (replacing one an earlier run left); fails with a
    // DurableWriteError of stage WriteTemp.
    explicit DurableFileWriter(const std::filesystem::path& path, const DurableWriteOptions& options = {});
    ~DurableFileWriter();
    DurableFileWriter(const DurableFileWriter&) = delete;
    DurableFileWriter& operator=(const DurableFileWriter&) = delete;

    // Writes a piece. Never throws, so that it can be called from inside a serialiser: the
    // first failure is kept, later pieces are dropped, and Commit reports it.
    void Append(std::string_view bytes) noexcept;
    // Writes `last`, flushes the file, keeps the previous copy when asked, renames the file
    // over the target and flushes the folder. Fails as WriteFileDurably does; may be called once.
    // After Publish it only flushes the file and the folder.
    void Commit(std::string_view last = {});
    // Renames the file over the target now, before its bytes are flushed, so that readers find
    // the new content at once; Commit then flushes. Until Commit has returned, a crash can leave
    // the target short or empty, so this is only for files whose owner keeps a durable mark of
    // its own, written once Commit has returned (the content cache's hash files), and never
    // with keepPreviousAs. Fails with the first failed piece's error (target unchanged) or as
    // the rename does; may be called once, before Commit.
    void Publish();

private:
    std::filesystem::path m_path;
    std::filesystem::path m_temp;
    std::filesystem::path m_keepPreviousAs;
    std::thread m_keeper;  // keeps the previous copy while the new bytes are written
    int m_fd = -1;
    int m_error = 0;  // the first failed write's errno
    long long m_written = 0;
    bool m_committed = false;
    bool m_published = false;  // the temporary file is the target already
    bool m_startWriteBack = true;
};

// The whole content of a file, or nothing when it does not exist. Other errors fail with a
// std::system_error naming the file.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// The size of a file, or nothing when it does not exist (or cannot be examined).
std::optional<std::uintmax_t> FileSizeIfExists(const std::filesystem::path& path);

// Renames a file that failed to load aside, so the next write cannot destroy what may still be
// recovered by hand: to `badPath` when no file has that name, else to `badPath`'s name with the
// time of keeping before its extension ("save.20270103T161800Z.bad", then "-2", "-3" within one
// second), so a second bad file never replaces the first. The name used, or nothing when the
// rename fails.
std::optional<std::filesystem::path> KeepAsBad(const std::filesystem::path& path,
                                               const std::filesystem::path& badPath) noexcept;

}  // namespace base

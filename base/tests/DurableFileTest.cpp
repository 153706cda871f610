#include "base/DurableFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::filesystem::path Folder() {
    const auto folder = std::filesystem::temp_directory_path() / ("pitlune-durable-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131u + 7u) & 0xFF);
    return bytes;
}

// Whole files of every size class come back byte for byte (the read is sized from the file's
// length, so the sizes around a read's end matter), and a missing file is nothing.
TEST(DurableFileTest, ReadWholeFileGivesEveryByteOrNothing) {
    const auto folder = Folder();
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{16383}, std::size_t{16384},
                                   std::size_t{16385}, std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        const auto path = folder / "file.bin";
        const std::string bytes = Pattern(size);
        base::WriteFileDurably(path, bytes);
        const std::optional<std::string> read = base::ReadWholeFile(path);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->size(), size);
        EXPECT_TRUE(*read == bytes);
    }
    EXPECT_FALSE(base::ReadWholeFile(folder / "absent.bin").has_value());
    std::filesystem::remove_all(folder);
}

// Three files rejected one after another are all kept: the first under the plain ".bad" name,
// the next ones under names with their time, none replacing another, each with its own bytes.
TEST(DurableFileTest, KeepAsBadNeverReplacesAnEarlierKeptFile) {
    const auto folder = Folder() / "bad";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto path = folder / "save.dat";
    std::vector<std::filesystem::path> kept;
    for (const char* bytes : {"first", "second", "third"}) {
        base::WriteFileDurably(path, bytes);
        const auto name = base::KeepAsBad(path, folder / "save.bad");
        ASSERT_TRUE(name.has_value());
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(base::ReadWholeFile(*name).value_or(""), bytes);
        EXPECT_EQ(name->extension(), ".bad");
        kept.push_back(*name);
    }
    EXPECT_EQ(kept[0], folder / "save.bad");
    EXPECT_NE(kept[1], kept[0]);
    EXPECT_NE(kept[2], kept[1]);
    EXPECT_EQ(base::ReadWholeFile(kept[0]).value_or(""), "first");
    // A file that is not there cannot be kept.
    EXPECT_FALSE(base::KeepAsBad(path, folder / "save.bad").has_value());
    std::filesystem::remove_all(folder);
}

// A file whose length the system reports as 0 while it has content (the kernel's own files)
// is still read to its end.
TEST(DurableFileTest, ReadWholeFileReadsPastAReportedLengthOfZero) {
    const std::optional<std::string> status = base::ReadWholeFile("/proc/self/status");
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(status->find("Name:"), std::string::npos);
}

std::string DurableFileText(const std::filesystem::path& path) { return base::ReadWholeFile(path).value_or("<missing>"); }

mode_t Permissions(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Pieces of every size (none, empty, across the 3 MB class) make the target byte for byte;
// the previous copy is the old target; no temporary name is left behind.
TEST(DurableFileTest, WriterInPiecesReplacesTheTargetAndKeepsThePrevious) {
    const auto folder = Folder();
    const auto path = folder / "save.dat";
    base::DurableWriteOptions options;
    options.tempPath = folder / "save_temp.dat";
    options.keepPreviousAs = folder / "save_prev.dat";
    const std::vector<std::vector<std::size_t>> cases = {{}, {0}, {1}, {0, 5, 0}, {65536, 65536, 1}, {std::size_t{3} << 20, 17}};
    std::string before = "first";
    base::WriteFileDurably(path, before, options);
    EXPECT_FALSE(std::filesystem::exists(options.keepPreviousAs));  // nothing to keep yet
    const std::string bytes = Pattern(std::size_t{1} << 22);
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        std::string expected;
        base::DurableFileWriter writer(path, options);
        std::size_t at = 0;
        for (const std::size_t size : cases[c]) {
            writer.Append(std::string_view(bytes).substr(at, size));
            expected.append(bytes, at, size);
            at += size;
        }
        EXPECT_EQ(DurableFileText(path), before);  // untouched until the commit
        writer.Commit("end");
        expected += "end";
        EXPECT_TRUE(DurableFileText(path) == expected);
        EXPECT_TRUE(DurableFileText(options.keepPreviousAs) == before);
        EXPECT_FALSE(std::filesystem::exists(options.tempPath));
        EXPECT_FALSE(std::filesystem::exists(folder / "save_prev.dat.tmp"));
        EXPECT_THROW(writer.Commit(), std::logic_error);
        before = expected;
    }
    std::filesystem::remove_all(folder);
}

// What a run cut short leaves: a temporary file with other permissions, or a link there to
// another file, is replaced (neither the permissions nor the other file carry over); a second
// name of the previous copy is replaced too; with the target gone the older previous copy stays.
TEST(DurableFileTest, LeftoversOfAnEarlierRunAreReplaced) {
    const auto folder = Folder();
    const auto path = folder / "prefs";
    const auto temp = folder / "prefs.tmp";
    const auto elsewhere = folder / "elsewhere";
    base::DurableWriteOptions options;
    options.mode = 0600;
    options.keepPreviousAs = folder / "prefs_prev";
    const mode_t oldMask = ::umask(022);

    base::WriteFileDurably(elsewhere, "other file", {});
    base::WriteFileDurably(path, "old", options);
    std::filesystem::create_symlink(elsewhere, temp);
    base::WriteFileDurably(path, "new", options);
    EXPECT_EQ(DurableFileText(path), "new");
    EXPECT_EQ(Permissions(path), 0600u);
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(DurableFileText(elsewhere), "other file");

    base::WriteFileDurably(temp, "torn", {});
    ::chmod(temp.c_str(), 0666);
    std::filesystem::create_hard_link(elsewhere, folder / "prefs_prev.tmp");
    base::WriteFileDurably(path, "newer", options);
    EXPECT_EQ(DurableFileText(path), "newer");
    EXPECT_EQ(Permissions(path), 0600u);
    EXPECT_EQ(DurableFileText(options.keepPreviousAs), "new");
    EXPECT_EQ(DurableFileText(elsewhere), "other file");
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs_prev.tmp"));

    std::filesystem::remove(path);
    base::WriteFileDurably(path, "after a loss", options);
    EXPECT_EQ(DurableFileText(options.keepPreviousAs), "new");
    ::umask(oldMask);
    std::filesystem::remove_all(folder);
}

// A piece that cannot be written (the file size limit here) fails the commit as a failed
// write of the temporary file: the target keeps its old content and the temporary file goes.
// A writer dropped without its commit leaves the same.
TEST(DurableFileTest, AFailedPieceOrNoCommitLeavesTheTarget) {
    const auto folder = Folder();
    const auto path = folder / "save.dat";
    base::DurableWriteOptions options;
    options.tempPath = folder / "save_temp.dat";
    base::WriteFileDurably(path, "old", options);
    {
        base::DurableFileWriter writer(path, options);
        writer.Append("never committed");
    }
    EXPECT_EQ(DurableFileText(path), "old");
    EXPECT_FALSE(std::filesystem::exists(options.tempPath));

    // Ended by Commit, or by Publish (rename first, flush after).
    for (const bool publish : {false, true}) {
        SCOPED_TRACE(publish ? "Publish" : "Commit");
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit oldLimit{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
        rlimit limit = oldLimit;
        limit.rlim_cur = 100'000;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        std::optional<base::DurableWriteError> failure;
        try {
            base::DurableFileWriter writer(path, options);
            const std::string piece = Pattern(60'000);
            writer.Append(piece);
            writer.Append(piece);  // past the limit
            writer.Append(piece);  // dropped
            // Nothing more to write: the failure must still be reported.
            if (publish) {
                writer.Publish();
            } else {
                writer.Commit();
            }
        } catch (const base::DurableWriteError& e) {
            failure = e;
        }
        ::setrlimit(RLIMIT_FSIZE, &oldLimit);
        std::signal(SIGXFSZ, oldHandler);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->GetStage(), base::DurableWriteError::Stage::WriteTemp);
        EXPECT_EQ(failure->code(), std::errc::file_too_large);
        EXPECT_NE(std::string(failure->what()).find("save_temp.dat"), std::string::npos);
        EXPECT_EQ(DurableFileText(path), "old");
        EXPECT_FALSE(std::filesystem::exists(options.tempPath));
    }
    std::filesystem::remove_all(folder);
}

// Published, the new content is the target's at once, before any flush; the writer then goes
// with or without its Commit and leaves the target as published (the content cache keeps its
// own mark of what has reached the disk).
TEST(DurableFileTest, APublishedFileIsTheTargetBeforeItsFlush) {
    const auto folder = Folder();
    const auto path = folder / "Crates.bundle";
    base::DurableWriteOptions options;
    options.tempPath = folder / "Crates.bundle.1.part";
    options.startWriteBack = false;
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "dropped");
        base::WriteFileDurably(path, "old", options);
        const std::string bytes = Pattern(200'000);
        {
            base::DurableFileWriter writer(path, options);
            writer.Append(std::string_view(bytes).substr(0, 150'000));
            writer.Append(std::string_view(bytes).substr(150'000));
            writer.Publish();
            EXPECT_EQ(DurableFileText(path), bytes);
            EXPECT_FALSE(std::filesystem::exists(options.tempPath));
            EXPECT_THROW(writer.Publish(), std::logic_error);
            if (commit) writer.Commit();
        }
        EXPECT_EQ(DurableFileText(path), bytes);
    }
    options.keepPreviousAs = folder / "Crates.bundle.previous";
    {
        base::DurableFileWriter keeping(path, options);
        EXPECT_THROW(keeping.Publish(), std::logic_error);  // the previous copy would not be kept
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

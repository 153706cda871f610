#include "base/DurableFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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

// A file whose length the system reports as 0 while it has content (the kernel's own files)
// is still read to its end.
TEST(DurableFileTest, ReadWholeFileReadsPastAReportedLengthOfZero) {
    const std::optional<std::string> status = base::ReadWholeFile("/proc/self/status");
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(status->find("Name:"), std::string::npos);
}

}  // namespace

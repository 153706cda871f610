/*
 * Reads zip bundles from memory or, for one entry, straight from a file, and writes them to
 * memory. The read functions open a libarchive reader and pass it to VisitEntries, which owns it
 * from then on, walks the headers and calls a visitor for regular files; the visitor pulls the
 * bytes through ReadData or moves on. Failures met while reading surface as BundleError, and no
 * state is kept between calls. WriteBundle goes the other way, and Crc32 gives the checksum the
 * catalogue stores for its result.
 */
#include "engine/content/BundleArchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <functional>
#include <memory>

#include "engine/content/ContentCatalogue.h"

namespace kiln::content {

namespace {

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

// Calls `visit(path, reader)` for each regular entry of the opened archive; the visitor
// returns false to stop.
void VisitEntries(archive* opened, const std::function<bool(const std::string&, archive*)>& visit) {
    // Ownership is taken first, so the reader is freed at the end of the archive, on an early stop
    // and when the visitor throws.
    ArchivePtr reader(opened, archive_read_free);
    archive_entry* entry = nullptr;
    while (true) {
        const int result = archive_read_next_header(reader.get(), &entry);
        if (result == ARCHIVE_EOF) return;
        // ARCHIVE_WARN still delivers a usable header, so the walk goes on; other codes end it.
        if (result != ARCHIVE_OK && result != ARCHIVE_WARN) {
            const char* error = archive_error_string(reader.get());
            throw BundleError(std::string("bundle: ") + (error != nullptr ? error : "damaged"));
        }
        // Must come before the path check: a zip's folder entries end in "/", which
        // IsSafeRelativePath refuses as an empty last part, so swapping the two would reject
        // archives that list their folders.
        if (archive_entry_filetype(entry) != AE_IFREG) continue;
        const char* name = archive_entry_pathname(entry);
        if (name == nullptr || !IsSafeRelativePath(name)) throw BundleError("bundle: unsafe entry path");
        if (!visit(name, reader.get())) return;
    }
}

// The reader works on the caller's memory without a copy, so `bytes` must stay valid until this
// returns.
void ForEachEntry(std::string_view bytes, const std::function<bool(const std::string&, archive*)>& visit) {
    archive* reader = archive_read_new();
    archive_read_support_format_zip(reader);
    if (archive_read_open_memory(reader, bytes.data(), bytes.size()) != ARCHIVE_OK) {
        const std::string error = std::string("bundle: ") + archive_error_string(reader);
        archive_read_free(reader);
        throw BundleError(error);
    }
    VisitEntries(reader, visit);
}

std::string ReadData(archive* reader) {
    std::string data;
    char buffer[65536];
    while (true) {
        const la_ssize_t got = archive_read_data(reader, buffer, sizeof buffer);
        if (got < 0) {
            const char* error = archive_error_string(reader);
            throw BundleError(std::string("bundle: ") + (error != nullptr ? error : "damaged entry"));
        }
        if (got == 0) return data;
        // Counts the inflated bytes as they arrive, before they are appended, so memory stays
        // bounded whatever size the entry declares. Exactly 268435456 bytes pass; one more throws.
        if (data.size() + static_cast<size_t>(got) > kMaxBundleEntryBytes) throw BundleError("bundle: entry too large");
        data.append(buffer, static_cast<size_t>(got));
    }
}

}  // namespace

std::optional<std::string> ReadBundleEntry(std::string_view archive, std::string_view path) {
    std::optional<std::string> found;
    // The parameter `archive` hides the libarchive type of that name, hence `struct archive`. The
    // first entry with exactly this name wins and later ones are not looked at; an unacceptable
    // path met before it still throws.
    ForEachEntry(archive, [&](const std::string& name, struct archive* reader) {
        if (name != path) return true;
        found = ReadData(reader);
        return false;
    });
    return found;
}

std::optional<std::string> ReadBundleFileEntry(const std::filesystem::path& archiveFile, std::string_view path) {
    archive* reader = archive_read_new();
    // From the archive's central directory, seeking to each entry: the entries before the one
    // asked for are neither read nor inflated.
    archive_read_support_format_zip_seekable(reader);
    if (archive_read_open_filename(reader, archiveFile.c_str(), 65536) != ARCHIVE_OK) {
        const char* error = archive_error_string(reader);
        // The text belongs to the reader, so it is copied before the reader is freed. VisitEntries
        // has not taken over yet, which is why this path frees by hand.
        const std::string text = std::string("bundle: ") + (error != nullptr ? error : "cannot open");
        archive_read_free(reader);
        throw BundleError(text);
    }
    std::optional<std::string> found;
    VisitEntries(reader, [&](const std::string& name, struct archive* entry) {
        if (name != path) return true;
        found = ReadData(entry);
        return false;
    });
    return found;
}

std::map<std::string, std::string> ReadBundleEntries(std::string_view archive) {
    std::map<std::string, std::string> entries;
    ForEachEntry(archive, [&](const std::string& name, struct archive* reader) {
        // A name that occurs twice keeps its last data here, whereas ReadBundleEntry returns the
        // first.
        entries[name] = ReadData(reader);
        return true;
    });
    return entries;
}

std::string WriteBundle(const std::vector<std::pair<std::string, std::string>>& entries) {
    // Declared before the writer so that it outlives it: when an exception unwinds, freeing the
    // writer may still flush through onWrite into this string.
    std::string out;
    ArchivePtr writer(archive_write_new(), archive_write_free);
    archive_write_set_format_zip(writer.get());
    // A last block size of 1 means no padding after the end of the archive.
    archive_write_set_bytes_in_last_block(writer.get(), 1);
    const auto onWrite = [](struct archive*, void* self, const void* data, size_t size) -> la_ssize_t {
        static_cast<std::string*>(self)->append(static_cast<const char*>(data), size);
        return static_cast<la_ssize_t>(size);
    };
    if (archive_write_open(writer.get(), &out, nullptr, onWrite, nullptr) != ARCHIVE_OK) {
        throw BundleError(std::string("bundle: ") + archive_error_string(writer.get()));
    }
    for (const auto& [path, data] : entries) {
        std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname(entry.get(), path.c_str());
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(data.size()));
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        archive_entry_set_mtime(entry.get(), 0, 0);  // the same input gives the same bytes
        // Stricter than reading: even a warning fails the bundle, as does a short write. An empty
        // entry passes, with 0 bytes written for 0 asked.
        if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK ||
            archive_write_data(writer.get(), data.data(), data.size()) != static_cast<la_ssize_t>(data.size())) {
            throw BundleError(std::string("bundle: ") + archive_error_string(writer.get()));
        }
    }
    // Closing writes the zip's central directory through onWrite; until then `out` is not a
    // complete archive.
    archive_write_close(writer.get());
    return out;
}

uint32_t Crc32(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    size_t offset = 0;
    while (offset < bytes.size()) {
        // zlib takes a 32-bit length, so large input goes in pieces of at most 1 GiB, each
        // continuing the running value: 2.5 GiB takes three calls. Empty input skips the loop and
        // gives 0.
        const size_t chunk = std::min<size_t>(bytes.size() - offset, 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + offset), static_cast<uInt>(chunk));
        offset += chunk;
    }
    return static_cast<uint32_t>(crc);
}

}  // namespace kiln::content

#pragma once
// A small file store for records kept whole in the persistent data folder (the content
// cache, the feature-flag cache). A record is written through a serializer as bytes to
// "<name>.tmp", flushed and renamed over "<name>" (DurableFile.h), so the old file stays
// until the new one is complete. A file that cannot be read back is kept as "<name>.bad".
//
// A serializer is a type with
//     template <typename T> static std::string Serialize(const T& value);
//     template <typename T> static std::shared_ptr<T> Deserialize(std::string_view bytes);  // none for null
// whose errors are exceptions.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pitlune {

class FileSystemContentPersistentStorage {
public:
    // Files live in `folder`, or in the current engine's persistent data folder when it is empty.
    explicit FileSystemContentPersistentStorage(std::filesystem::path folder = {}) : m_folder(std::move(folder)) {}

    template <typename Serializer, typename T>
    bool TrySave(const T& data, std::string_view fileName) {
        return TrySaveBytes(fileName, [&] { return Serializer::template Serialize<T>(data); });
    }

    // The record, or none (logged) when the file is missing, unreadable or holds null.
    template <typename Serializer, typename T>
    bool TryLoad(std::string_view fileName, std::shared_ptr<T>& result) {
        result = nullptr;
        return TryLoadBytes(fileName, [&](std::string_view bytes) {
            result = Serializer::template Deserialize<T>(bytes);
            return result != nullptr;
        });
    }

    std::filesystem::path PathOf(std::string_view fileName) const;

private:
    bool TrySaveBytes(std::string_view fileName, const std::function<std::string()>& serialize);
    bool TryLoadBytes(std::string_view fileName, const std::function<bool(std::string_view)>& deserialize);

    std::filesystem::path m_folder;
};

}  // namespace pitlune

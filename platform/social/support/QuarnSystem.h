#pragma once
// File helpers of the platform core (image size limits, the device identity file) and
// type-information helpers over a registry of our own. File errors of the reads and writes
// reach the caller as I/O exceptions.

#include "base/Exceptions.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pitlune::support {

class TypeLoadException : public base::Exception {
public:
    explicit TypeLoadException(const std::string& name) : base::Exception("Unable to find type " + name + ".") {}
};

// What the registry knows of a type: its full name, four traits and its bases.
struct TypeInfo {
    std::string fullName;
    bool isEnum = false, isClass = false, isValueType = false, isPrimitive = false;
    std::vector<std::string> bases;
};

class TypeRegistry {
public:
    void Register(TypeInfo info) { m_types.push_back(std::move(info)); }
    const TypeInfo* Find(const std::string& fullName) const;

private:
    std::vector<TypeInfo> m_types;
};

class QuarnSystem {
public:
    static bool FileExists(const std::string& sFilename);
    // True when a file was deleted; false when there was none or it could not be.
    static bool FileDelete(const std::string& sFilename);
    // Length in bytes; -1 when the file does not exist.
    static int64_t FileGetSize(const std::string& sFilename);
    static std::vector<uint8_t> FileReadAllBytes(const std::string& sFilename);
    static std::string FileReadAllText(const std::string& sFilename);
    static void FileWriteAllBytes(const std::string& sFilename, const std::vector<uint8_t>& bytes);
    static void FileWriteAllText(const std::string& sFilename, const std::string& sContents);
    static std::unique_ptr<std::ifstream> FileOpenStreamRead(const std::string& sFilename);
    static std::unique_ptr<std::ofstream> FileOpenStreamWrite(const std::string& sFilename);

    // The process's registry (the type table FindType searches first) and the extra modules.
    static TypeRegistry& Types();
    static std::vector<TypeRegistry*>& GetLoadedAssemblies();
    // The registry's answer for a name, the version, culture and key qualifiers stripped;
    // none for an empty name; TypeLoadException for a name no registry knows.
    static const TypeInfo* FindType(const std::string& fullName);
    // The name FindType looks up (exposed for its table of cases).
    static std::string StripQualifiers(const std::string& fullName);
    static bool IsAssignableFrom(const TypeInfo& first, const TypeInfo& second);

    // The thread that runs the main-thread executor's task; the platform core records it.
    static void SetMainThread(std::thread::id id);
    static bool IsMainThread();
};

}  // namespace pitlune::support

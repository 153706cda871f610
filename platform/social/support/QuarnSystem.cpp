/*
 * Reads and writes whole files through standard streams and answers type names from registries of
 * TypeInfo. The reads and writes go through OpenRead and OpenWrite, which turn a failed open into
 * an exception, while the exists, size and delete calls report failure in their result. A type
 * lookup strips the qualifiers, then asks the process's registry and after it the extra modules.
 * The registries and the recorded main thread are process-wide state.
 */
#include "platform/social/support/QuarnSystem.h"

#include <atomic>
#include <filesystem>
#include <iterator>
#include <mutex>

namespace pitlune::support {

namespace fs = std::filesystem;

namespace {
std::mutex g_mainThreadLock;
// Empty until SetMainThread runs; until then IsMainThread answers false on every thread.
std::optional<std::thread::id> g_mainThread;

std::ifstream OpenRead(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) throw base::FileNotFoundException(name);
    return in;
}
std::ofstream OpenWrite(const std::string& name) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    if (!out) throw base::IOException("Could not write file '" + name + "'.");
    return out;
}
}  // namespace

// Searches in registration order, so the first of two equal names wins. The result points into
// m_types: a later Register can move the elements and leave it dangling.
const TypeInfo* TypeRegistry::Find(const std::string& fullName) const {
    for (const TypeInfo& t : m_types) {
        if (t.fullName == fullName) return &t;
    }
    return nullptr;
}

bool QuarnSystem::FileExists(const std::string& sFilename) {
    std::error_code error;
    return fs::is_regular_file(sFilename, error);
}

bool QuarnSystem::FileDelete(const std::string& sFilename) {
    std::error_code error;
    return fs::remove(sFilename, error) && !error;
}

int64_t QuarnSystem::FileGetSize(const std::string& sFilename) {
    std::error_code error;
    const auto size = fs::file_size(sFilename, error);
    return error ? -1 : static_cast<int64_t>(size);
}

std::vector<uint8_t> QuarnSystem::FileReadAllBytes(const std::string& sFilename) {
    std::ifstream in = OpenRead(sFilename);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string QuarnSystem::FileReadAllText(const std::string& sFilename) {
    std::ifstream in = OpenRead(sFilename);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void QuarnSystem::FileWriteAllBytes(const std::string& sFilename, const std::vector<uint8_t>& bytes) {
    std::ofstream out = OpenWrite(sFilename);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushed here because a failed write may show only now; the destructor would close the stream
    // without reporting it.
    if (!out.flush()) throw base::IOException("Could not write file '" + sFilename + "'.");
}

void QuarnSystem::FileWriteAllText(const std::string& sFilename, const std::string& sContents) {
    FileWriteAllBytes(sFilename, std::vector<uint8_t>(sContents.begin(), sContents.end()));
}

std::unique_ptr<std::ifstream> QuarnSystem::FileOpenStreamRead(const std::string& sFilename) {
    return std::make_unique<std::ifstream>(OpenRead(sFilename));
}

std::unique_ptr<std::ofstream> QuarnSystem::FileOpenStreamWrite(const std::string& sFilename) {
    return std::make_unique<std::ofstream>(OpenWrite(sFilename));
}

TypeRegistry& QuarnSystem::Types() {
    static TypeRegistry registry;
    return registry;
}

// The modules are raw pointers and not owned, so each has to stay alive while it is listed.
std::vector<TypeRegistry*>& QuarnSystem::GetLoadedAssemblies() {
    static std::vector<TypeRegistry*> modules;
    return modules;
}

// Cuts from two characters before "Version" up to the next ']', or to the end when there is none;
// the bracket itself stays. In "A[[B, C, Version=1]], D" v is 9 and close is 18, so 11 characters
// go from index 7, leaving "A[[B, C]], D".
std::string QuarnSystem::StripQualifiers(const std::string& fullName) {
    const std::size_t v = fullName.find("Version");
    // A "Version" without the ", " of a qualifier before it is part of the name.
    if (v == std::string::npos || v < 2) return fullName;
    const std::size_t close = fullName.find(']', v);
    std::string name = fullName;
    name.erase(v - 2, close == std::string::npos ? std::string::npos : close - (v - 2));
    return name;
}

const TypeInfo* QuarnSystem::FindType(const std::string& fullName) {
    if (fullName.empty()) return nullptr;
    const std::string name = StripQualifiers(fullName);
    if (const TypeInfo* found = Types().Find(name)) return found;
    for (const TypeRegistry* module : GetLoadedAssemblies()) {
        if (const TypeInfo* found = module->Find(name)) return found;
    }
    throw TypeLoadException(name);
}

// Walks from second up through its bases, depth first, until first turns up by name. A direct base
// matches even when unregistered; to climb past it, Types() has to know it.
bool QuarnSystem::IsAssignableFrom(const TypeInfo& first, const TypeInfo& second) {
    if (first.fullName == second.fullName) return true;
    for (const std::string& base : second.bases) {
        const TypeInfo* info = Types().Find(base);
        if (base == first.fullName || (info && IsAssignableFrom(first, *info))) return true;
    }
    return false;
}

void QuarnSystem::SetMainThread(std::thread::id id) {
    std::lock_guard lock(g_mainThreadLock);
    g_mainThread = id;
}

bool QuarnSystem::IsMainThread() {
    std::lock_guard lock(g_mainThreadLock);
    return g_mainThread && *g_mainThread == std::this_thread::get_id();
}

}  // namespace pitlune::support

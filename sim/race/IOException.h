#pragma once
// The file system's failures as the design data service reports them: a document or a folder
// that is not there. Messages name the full path, as the platform's own errors do.

#include "base/Exceptions.h"

#include <string>

namespace pitlune {

class IOException : public base::Exception {
public:
    explicit IOException(const std::string& message = "I/O error occurred.") : base::Exception(message) {}
};

class FileNotFoundException : public IOException {
public:
    explicit FileNotFoundException(const std::string& path)
        : IOException("Could not find file '" + path + "'."), m_path(path) {}
    const std::string& FileName() const { return m_path; }

private:
    std::string m_path;
};

class DirectoryNotFoundException : public IOException {
public:
    explicit DirectoryNotFoundException(const std::string& path)
        : IOException("Could not find a part of the path '" + path + "'."), m_path(path) {}
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace pitlune

#pragma once
// A configuration asset whose data the designers export as a design-data file:
// "JSON/<class name>/<asset name>.json" below the export root (the working folder by default),
// written indented; GetJson gives the same value compact.

#include <string>

#include "base/JsonWriter.h"

namespace pitlune {

namespace export_detail {
// Writes the compact JSON indented, to a temporary file renamed into place, making the folder.
void WriteIndented(const std::string& path, const std::string& compactJson);
}  // namespace export_detail

template <typename T>
class ExportableScriptableObject {
public:
    virtual ~ExportableScriptableObject() = default;

    // The asset's own (most derived) class name.
    virtual std::string ClassName() const = 0;

    std::string name;
    T Data{};

    void Export(const std::string& root = ".") const {
        export_detail::WriteIndented(root + "/JSON/" + ClassName() + "/" + name + ".json", base::WriteJson(Data));
    }
    std::string GetJson(std::string& fileName) const {
        fileName = name;
        return base::WriteJson(Data);
    }
};

}  // namespace pitlune

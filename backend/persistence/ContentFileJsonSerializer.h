#pragma once
// The serializer of the content file store (ContentPersistentStorage.h): records as the wire
// formatter writes and reads them (base/JsonWire.h), so the cache files hold the same JSON
// the backend sends.

#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

#include <memory>
#include <string>
#include <string_view>

namespace pitlune {

struct ContentFileJsonSerializer {
    template <typename T>
    static std::string Serialize(const T& value) {
        return base::WriteWire(value);
    }
    // None for a document that holds null; malformed bytes fail with a FormatException.
    template <typename T>
    static std::shared_ptr<T> Deserialize(std::string_view bytes) {
        return base::ReadWire<T>(bytes, "content file");
    }
};

}  // namespace pitlune

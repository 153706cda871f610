#pragma once
// One array wrapped in a record that configuration assets can store, so that an asset can
// hold a table as an array of such records, one per row; and the conversion of such a
// table into plain rows for use at run time.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/Exceptions.h"
#include "base/Record.h"

namespace pitlune {

template <typename T>
class SerializableArray {
public:
    // The elements; absent in a new record, filled by the owner of the asset. Stored in the
    // asset under the name "Array".
    std::optional<std::vector<T>> Array;
    BASE_RECORD(SerializableArray, Array)

    SerializableArray() = default;

    int32_t Length() const { return Array ? static_cast<int32_t>(Array->size()) : 0; }

    T& operator[](int32_t index) { return At(*this, index); }
    const T& operator[](int32_t index) const { return At(*this, index); }

    // Whether the index addresses an element; a record without an array fails with a
    // missing-object error.
    bool IsValidIndex(int32_t index) const {
        if (!Array) {
            throw base::NullReferenceException("Array is null");
        }
        return index >= 0 && static_cast<std::size_t>(index) < Array->size();
    }

private:
    template <typename Self>
    static auto& At(Self& self, int32_t index) {
        if (!self.Array) {
            throw base::NullReferenceException();
        }
        if (index < 0 || static_cast<std::size_t>(index) >= self.Array->size()) {
            throw base::IndexOutOfRangeException();
        }
        return (*self.Array)[static_cast<std::size_t>(index)];
    }
};

namespace SerializableArrayExtensions {

// The table as a jagged array of fresh rows; a row record without an array gives an empty row.
template <typename T>
std::vector<std::vector<T>> ToSerialisedArrayToTwoDimensionalArray(
    const SerializableArray<SerializableArray<T>>& serializableArray) {
    std::vector<std::vector<T>> rows;
    rows.reserve(static_cast<std::size_t>(serializableArray.Length()));
    for (int32_t i = 0; i < serializableArray.Length(); ++i) {
        const SerializableArray<T>& row = serializableArray[i];
        rows.push_back(row.Array ? *row.Array : std::vector<T>{});
    }
    return rows;
}

}  // namespace SerializableArrayExtensions

}  // namespace pitlune

#pragma once
// General extension helpers of the client: dictionary merging and printing, array and list
// conversion, shuffling, permutations and matrix rows, deep copies, and the member-by-member
// comparisons that the design-data tools use to report what changed between two versions
// of a record.
//
// Copies and comparisons walk the compile-time member tables of records (base/Record.h):
// the table's entries stand for the record's public properties (in declaration order) and
// for its fields. For CompareObjectFields a record may also say how its fields are labelled
// in reports, through a table of FieldLabel found next to the record:
//
//     struct CarData {
//         int32_t m_speed = 0;
//         std::string m_cacheKey;
//         BASE_RECORD(CarData, m_speed, m_cacheKey)
//         friend constexpr auto RecordFieldLabels(base::RecordTag<CarData>) {
//             return std::array{ExtensionMethods::FieldLabel{"m_speed", "Top Speed"},   // sheet column
//                               ExtensionMethods::FieldLabel{"m_cacheKey", {}, false}};  // not stored
//         }
//     };
//
// A member without an entry counts as a stored field of the engine, labelled by its name.
// Everything here is stateless and may run on any thread while its arguments stay unchanged.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/DeepCopy.h"
#include "base/Exceptions.h"
#include "base/JsonTypes.h"
#include "base/Record.h"
#include "foundation/ValueText.h"

namespace ExtensionMethods {

// How a field is named in CompareObjectFields reports: the spreadsheet column it comes from,
// or else its own name when the engine stores it; a field with neither is left out.
struct FieldLabel {
    std::string_view member;
    std::string_view sheetColumn;
    bool serialised = true;
};

// A row-major two-dimensional array.
template <typename T>
class Array2D {
public:
    Array2D() = default;
    Array2D(std::size_t rows, std::size_t columns) : m_rows(rows), m_columns(columns), m_items(rows * columns) {}

    std::size_t Rows() const { return m_rows; }
    std::size_t Columns() const { return m_columns; }

    T& operator()(std::size_t row, std::size_t column) { return m_items[Index(row, column)]; }
    const T& operator()(std::size_t row, std::size_t column) const { return m_items[Index(row, column)]; }

private:
    std::size_t Index(std::size_t row, std::size_t column) const {
        if (row >= m_rows || column >= m_columns) {
            throw base::IndexOutOfRangeException();
        }
        return row * m_columns + column;
    }

    std::size_t m_rows = 0;
    std::size_t m_columns = 0;
    std::vector<T> m_items;
};

namespace Extensions {

// ---- Members shared with the non-generic helpers --------------------------------------

// 2 * 3 * ... * x in 32-bit arithmetic that wraps on overflow; x itself below 2.
int32_t Factorial(int32_t x);

// "{prefix} {label} {before} -> {after}\n" when the two values differ.
template <typename T>
void CompareValueFields(const T& prevValueField, const T& currValueField, std::string_view fieldNamePrefix,
                        std::string_view fieldName, std::string& differencesStringbuilder);

// The difference line of two values held by reference (texts, objects, collections); see
// the rules in the definition.
template <typename T>
void CompareReferenceFields(const T& prevReferenceField, const T& currReferenceField,
                            std::string_view fieldNamePrefix, std::string_view fieldName,
                            std::string& differencesStringbuilder);

// The value's text, or none for an absent value.
template <typename T>
std::optional<std::string> NullToString(const T& a) {
    if (pitlune::IsNull(a)) {
        return std::nullopt;
    }
    return pitlune::ValueText(a);
}

// ---- Dictionaries ----------------------------------------------------------------------

// Stores every entry of the source in the target, in the source's order: new keys are
// added, existing keys take the source's value.
template <typename Target, typename Source>
void AddRangeOverridingExisting(Target& target, const Source& source) {
    for (const auto& [key, value] : source) {
        target.insert_or_assign(key, value);
    }
}

// "key = value" for each entry in the dictionary's own order, joined by line breaks.
template <typename Dictionary>
std::string ToStringKeyValue(const Dictionary& dict) {
    std::string text;
    bool first = true;
    for (const auto& [key, value] : dict) {
        if (!first) {
            text += '\n';
        }
        first = false;
        text += pitlune::ValueText(key);
        text += " = ";
        text += pitlune::ValueText(value);
    }
    return text;
}

// ---- Arrays and lists -----------------------------------------------------------------

template <typename T>
std::vector<T> ToList(std::span<const T> x) {
    return std::vector<T>(x.begin(), x.end());
}

// Shuffles the list in place with a generator seeded afresh from the clock, and returns it.
template <typename T>
std::vector<T>& Shuffle(std::vector<T>& list) {
    std::mt19937 random(static_cast<std::mt19937::result_type>(std::random_device{}()));
    std::size_t n = list.size();
    while (n > 1) {
        std::uniform_int_distribution<std::size_t> draw(0, n - 1);
        const std::size_t k = draw(random);
        T value = std::move(list[k]);
        --n;
        list[k] = std::move(list[n]);
        list[n] = std::move(value);
    }
    return list;
}

// A shuffled copy; the array itself is left as it is.
template <typename T>
std::vector<T> Shuffle(std::span<const T> array) {
    std::vector<T> list(array.begin(), array.end());
    Shuffle(list);
    return list;
}

template <typename T, std::size_t N>
std::array<T, N> Shuffle(const std::array<T, N>& array) {
    std::vector<T> list(array.begin(), array.end());
    Shuffle(list);
    std::array<T, N> shuffled;
    std::move(list.begin(), list.end(), shuffled.begin());
    return shuffled;
}

// The elements of one row of a two-dimensional array.
template <typename T>
std::vector<T> Row(const Array2D<T>& x, std::size_t rowNumber) {
    std::vector<T> row;
    row.reserve(x.Columns());
    for (std::size_t column = 0; column < x.Columns(); ++column) {
        row.push_back(x(rowNumber, column));
    }
    return row;
}

// The most elements whose orderings still fit a 32-bit count of rows (12! < 2^31 < 13!).
inline constexpr std::size_t kMaxPermutedElements = 12;

namespace detail {
template <typename T>
void GetPermutation(std::vector<T>& x, std::size_t k, std::size_t m, Array2D<T>& result, std::size_t& index) {
    if (k == m) {
        for (std::size_t column = 0; column < x.size(); ++column) {
            result(index, column) = x[column];
        }
        ++index;
        return;
    }
    for (std::size_t i = k; i <= m; ++i) {
        std::swap(x[k], x[i]);
        GetPermutation(x, k + 1, m, result, index);
        std::swap(x[k], x[i]);
    }
}
}  // namespace detail

// Every ordering of the elements, one per row, in the order of the swapping scheme: for
// a, b, c the rows are abc, acb, bac, bca, cba, cab. More than 12 elements fail with an
// ArgumentOutOfRangeException, since the count of rows would overflow.
template <typename T>
Array2D<T> GetPermutations(std::span<const T> x) {
    if (x.size() > kMaxPermutedElements) {
        throw base::ArgumentOutOfRangeException(
            "x", "Permutations of " + std::to_string(x.size()) +
                     " elements cannot be listed: the count of rows exceeds a 32-bit integer above 12 elements.");
    }
    const auto n = static_cast<int32_t>(x.size());
    Array2D<T> result(static_cast<std::size_t>(Factorial(n)), x.size());
    if (x.empty()) {
        return result;
    }
    std::vector<T> work(x.begin(), x.end());
    std::size_t index = 0;
    detail::GetPermutation(work, 0, work.size() - 1, result, index);
    return result;
}

// ---- Deep copies ------------------------------------------------------------------------

// A deep copy of a record (base/DeepCopy.h): every object it shares, however deep, is copied
// too (objects shared within it stay shared within the copy). Null for a null object or for a
// type without a member table, which cannot be stored. A record sharing an object of a
// polymorphic type does not compile: its copy would slice derived objects.
template <typename T>
std::shared_ptr<T> CloneByBytes(const std::shared_ptr<T>& obj) {
    if constexpr (base::Record<std::remove_const_t<T>>) {
        return base::DeepCopyShared(obj);
    } else {
        return nullptr;
    }
}

template <typename T>
std::optional<T> CloneByBytes(const T& obj) {
    if constexpr (base::Record<T>) {
        return base::DeepCopy(obj);
    } else {
        return std::nullopt;
    }
}

// ---- Member-by-member comparisons ------------------------------------------------------

namespace detail {

// Writes to the engine log (warnings and errors of the comparisons).
void LogWarning(const std::string& message);
void LogError(const std::string& message);

// The text in upper case (letters of the Latin alphabet).
std::string UpperText(std::string_view text);
// The text without any "m_", in upper case, as field labels are written.
std::string RemoveFieldPrefixesUpper(std::string_view text);

// The type's short name (no namespace), as log lines and property diffs show it.
template <typename T>
std::string ShortTypeName() {
    std::string_view name = pitlune::TypeName<T>();
    std::size_t templateStart = name.find('<');
    std::string_view head = name.substr(0, templateStart);
    std::size_t lastScope = head.rfind("::");
    return std::string(lastScope == std::string_view::npos ? name : name.substr(lastScope + 2));
}

template <typename T>
const T* Deref(const T& value) {
    return &value;
}
template <typename T>
const T* Deref(const std::shared_ptr<T>& value) {
    return value.get();
}
template <typename T>
const T* Deref(const std::unique_ptr<T>& value) {
    return value.get();
}

template <typename T>
std::string PropertyText(const T& member) {
    std::optional<std::string> text = NullToString(member);
    return text ? *text : std::string();
}

}  // namespace detail

// "name = value\n" for every member of the record, in declaration order; an absent value
// prints as nothing.
template <base::Record T>
std::string PropertiesToString(const T& data) {
    std::string text;
    base::ForEachMember(data, [&](std::string_view name, const auto& member) {
        text += name;
        text += " = ";
        text += detail::PropertyText(member);
        text += '\n';
    });
    return text;
}

// "name: before => after" for each member whose texts differ (an empty text counts as
// absent), joined by the delimiter. A member whose text cannot be made is reported to the
// engine log as a warning and left out.
template <base::Record T>
std::string CompareProperties(const T& original, const T& other, std::string_view delimiter = "\n") {
    std::string text;
    bool found = false;
    base::ForEachMember(original, other, [&](std::string_view name, const auto& a, const auto& b) {
        try {
            std::optional<std::string> first = NullToString(a);
            std::optional<std::string> second = NullToString(b);
            if (first && first->empty()) first.reset();
            if (second && second->empty()) second.reset();
            if (first == second) {
                return;
            }
            if (found) {
                text += delimiter;
            }
            found = true;
            text += name;
            text += ": ";
            text += first.value_or("");
            text += " => ";
            text += second.value_or("");
        } catch (const std::exception& e) {
            detail::LogWarning(std::string("Error when comparing field! ") + e.what());
        }
    });
    return text;
}

// The text of the member named exactly fieldName; nothing when it is absent, and nothing
// (with an error in the engine log) when the record has no such member.
template <base::Record T>
std::string PropertyToString(const T& obj, std::string_view fieldName) {
    std::string text;
    bool present = false;
    base::ForEachMember(obj, [&](std::string_view name, const auto& member) {
        if (!present && name == fieldName) {
            present = true;
            text = detail::PropertyText(member);
        }
    });
    if (!present) {
        detail::LogError("Parameter name not found! " + std::string(fieldName) + " in class " +
                         detail::ShortTypeName<T>());
    }
    return text;
}

// The differences of two arrays of records row by row, rows beyond the shorter array left
// out. Each differing row is titled "ROW n" (from 1), or with its member rowTitleProperty
// of the second array when one is named.
template <typename Element>
std::string ComparePropertiesArray(const std::vector<Element>& data, const std::vector<Element>& other,
                                   std::string_view rowTitleProperty = {}) {
    std::string text;
    bool found = false;
    const std::size_t rows = std::min(data.size(), other.size());
    for (std::size_t i = 0; i < rows; ++i) {
        const auto* a = detail::Deref(data[i]);
        const auto* b = detail::Deref(other[i]);
        if (a == nullptr || b == nullptr) {
            continue;
        }
        std::string difference = CompareProperties(*a, *b, ", ");
        if (difference.empty()) {
            continue;
        }
        if (found) {
            text += '\n';
        }
        found = true;
        text += rowTitleProperty.empty() ? "ROW " + std::to_string(i + 1) : PropertyToString(*b, rowTitleProperty);
        text += ": ";
        text += difference;
    }
    return text;
}

namespace detail {

template <typename T>
struct IsArrayField : base::json_detail::IsVector<T> {};
template <typename T, std::size_t N>
struct IsArrayField<std::array<T, N>> : std::true_type {};

// Texts, absent-able values and collections are compared as reference fields (see
// CompareReferenceFields); everything else as a value.
template <typename T>
inline constexpr bool kIsReferenceField = std::is_same_v<T, std::string> || pitlune::kIsNullable<T> ||
                                          base::json_detail::IsMap<T>::value;

template <typename T>
void CompareLeaf(const T& before, const T& after, std::string_view prefix, std::string_view label, std::string& sb) {
    if constexpr (kIsReferenceField<T>) {
        CompareReferenceFields(before, after, prefix, label, sb);
    } else {
        CompareValueFields(before, after, prefix, label, sb);
    }
}

template <typename T>
constexpr std::optional<FieldLabel> DeclaredLabel(std::string_view member) {
    if constexpr (requires { RecordFieldLabels(base::RecordTag<T>{}); }) {
        for (const FieldLabel& label : RecordFieldLabels(base::RecordTag<T>{})) {
            if (label.member == member) {
                return label;
            }
        }
    }
    return std::nullopt;
}

// The report label of a field, or none when it has neither a sheet column nor the mark of
// a stored field.
template <typename T>
std::optional<std::string> LabelOf(std::string_view member) {
    std::optional<FieldLabel> declared = DeclaredLabel<T>(member);
    if (declared && !declared->sheetColumn.empty()) {
        return UpperText(declared->sheetColumn);
    }
    if (declared && !declared->serialised) {
        return std::nullopt;
    }
    return RemoveFieldPrefixesUpper(member);
}

// The third level: every field of an element of an inner array gets the label of its
// element, without its own name; arrays found there are not compared.
template <typename Element>
void CompareInnerArrayElement(const Element& before, const Element& after, std::string_view prefix,
                              const std::string& label, std::string& sb) {
    if constexpr (base::Record<Element>) {
        base::ForEachMember(before, after, [&](std::string_view, const auto& a, const auto& b) {
            using Member = std::remove_cvref_t<decltype(a)>;
            if constexpr (!IsArrayField<Member>::value) {
                CompareLeaf(a, b, prefix, label, sb);
            }
        });
    } else {
        CompareLeaf(before, after, prefix, label, sb);
    }
}

template <typename Array>
void CompareArrayLengths(const Array& before, const Array& after, std::string_view prefix, std::string_view label,
                         std::string& sb) {
    if (before.size() != after.size()) {
        sb += std::string(prefix) + " " + std::string(label) + " " + std::to_string(before.size()) + " elements -> " +
              std::to_string(after.size()) + " elements\n";
    }
}

// An inner field that is itself an array: its length, then the fields of each element pair.
template <typename Array>
void CompareInnerArray(const Array& before, const Array& after, std::string_view prefix, const std::string& label,
                       std::string& sb) {
    CompareArrayLengths(before, after, prefix, label, sb);
    const std::size_t shorter = std::min(before.size(), after.size());
    for (std::size_t j = 0; j < shorter; ++j) {
        const auto* a = Deref(before[j]);
        const auto* b = Deref(after[j]);
        if (a != nullptr && b != nullptr) {
            CompareInnerArrayElement(*a, *b, prefix, RemoveFieldPrefixesUpper(label + "[" + std::to_string(j) + "]"),
                                     sb);
        }
    }
}

// The second level: each field of an element pair, labelled with the array field's label,
// the index and the inner field's name.
template <typename Element>
void CompareArrayElement(const Element& before, const Element& after, std::string_view prefix,
                         std::string_view label, std::size_t index, std::string& sb) {
    const std::string elementLabel = std::string(label) + "[" + std::to_string(index) + "]";
    if constexpr (base::Record<Element>) {
        base::ForEachMember(before, after, [&](std::string_view name, const auto& a, const auto& b) {
            using Member = std::remove_cvref_t<decltype(a)>;
            const std::string innerLabel = RemoveFieldPrefixesUpper(elementLabel + "+" + std::string(name));
            if constexpr (IsArrayField<Member>::value) {
                CompareInnerArray(a, b, prefix, innerLabel, sb);
            } else {
                CompareLeaf(a, b, prefix, innerLabel, sb);
            }
        });
    } else {
        // Elements without fields of their own (numbers, texts) are compared whole.
        CompareLeaf(before, after, prefix, RemoveFieldPrefixesUpper(elementLabel), sb);
    }
}

template <typename Array>
void CompareArrayField(const Array& before, const Array& after, std::string_view prefix, std::string_view label,
                       std::string& sb) {
    CompareArrayLengths(before, after, prefix, label, sb);
    const std::size_t shorter = std::min(before.size(), after.size());
    for (std::size_t i = 0; i < shorter; ++i) {
        const auto* a = Deref(before[i]);
        const auto* b = Deref(after[i]);
        if (a != nullptr && b != nullptr) {
            CompareArrayElement(*a, *b, prefix, label, i, sb);
        }
    }
}

}  // namespace detail

// Writes the field-level differences of two records into the builder, which it empties
// first: one line per difference, labelled by sheet column or stored name. Array fields
// report a change of length and compare their elements two levels deep.
template <base::Record T>
void CompareObjectFields(const T& prevObject, const T& currObject, std::string_view fieldNamePrefix,
                         std::string& differencesStringbuilder) {
    differencesStringbuilder.clear();
    base::ForEachMember(prevObject, currObject, [&](std::string_view name, const auto& before, const auto& after) {
        std::optional<std::string> label = detail::LabelOf<T>(name);
        if (!label) {
            return;
        }
        using Member = std::remove_cvref_t<decltype(before)>;
        if constexpr (detail::IsArrayField<Member>::value) {
            detail::CompareArrayField(before, after, fieldNamePrefix, *label, differencesStringbuilder);
        } else {
            detail::CompareLeaf(before, after, fieldNamePrefix, *label, differencesStringbuilder);
        }
    });
}

template <typename T>
void CompareValueFields(const T& prevValueField, const T& currValueField, std::string_view fieldNamePrefix,
                        std::string_view fieldName, std::string& differencesStringbuilder) {
    bool equal;
    if constexpr (std::equality_comparable<T>) {
        equal = prevValueField == currValueField;
    } else {
        equal = pitlune::ValueText(prevValueField) == pitlune::ValueText(currValueField);
    }
    if (!equal) {
        differencesStringbuilder += std::string(fieldNamePrefix) + " " + std::string(fieldName) + " " +
                                    pitlune::ValueText(prevValueField) + " -> " + pitlune::ValueText(currValueField) +
                                    "\n";
    }
}

namespace detail {
template <typename T>
struct ReferenceKind {
    static constexpr bool kText = std::is_same_v<T, std::string>;
    static constexpr bool kCollection = base::json_detail::IsMap<T>::value || IsArrayField<T>::value;
};
template <typename T>
struct ReferenceKind<std::optional<T>> : ReferenceKind<T> {};
template <typename T>
struct ReferenceKind<std::shared_ptr<T>> : ReferenceKind<std::remove_const_t<T>> {};
template <typename T>
struct ReferenceKind<std::unique_ptr<T>> : ReferenceKind<std::remove_const_t<T>> {};
}  // namespace detail

// Both absent: nothing. Both present: two texts give a line unless equal (an empty one
// written "Empty string"); two collections give nothing; any other pair gives a line, also
// when equal, since other objects compare by identity and two copies are never the same. One side
// absent: an empty text gives nothing; another text "Empty string" on the absent side; any
// other value "null" there.
template <typename T>
void CompareReferenceFields(const T& prevReferenceField, const T& currReferenceField,
                            std::string_view fieldNamePrefix, std::string_view fieldName,
                            std::string& differencesStringbuilder) {
    using Kind = detail::ReferenceKind<T>;
    const std::string head = std::string(fieldNamePrefix) + " " + std::string(fieldName) + " ";
    const bool prevNull = pitlune::IsNull(prevReferenceField);
    const bool currNull = pitlune::IsNull(currReferenceField);
    const auto textOf = [](const T& value) {
        std::string text = pitlune::ValueText(value);
        if constexpr (Kind::kText) {
            if (text.empty()) {
                return std::string("Empty string");
            }
        }
        return text;
    };
    if (prevNull && currNull) {
        return;
    }
    if (!prevNull && !currNull) {
        if constexpr (Kind::kCollection) {
            return;
        } else {
            if constexpr (Kind::kText) {
                if (pitlune::ValueText(prevReferenceField) == pitlune::ValueText(currReferenceField)) {
                    return;
                }
            }
            differencesStringbuilder += head + textOf(prevReferenceField) + " -> " + textOf(currReferenceField) + "\n";
            return;
        }
    }
    const T& present = prevNull ? currReferenceField : prevReferenceField;
    std::string absentText = "null";
    if constexpr (Kind::kText) {
        if (pitlune::ValueText(present).empty()) {
            return;
        }
        absentText = "Empty string";
    }
    if (prevNull) {
        differencesStringbuilder += head + absentText + " -> " + pitlune::ValueText(present) + "\n";
    } else {
        differencesStringbuilder += head + pitlune::ValueText(present) + " -> " + absentText + "\n";
    }
}

}  // namespace Extensions
}  // namespace ExtensionMethods

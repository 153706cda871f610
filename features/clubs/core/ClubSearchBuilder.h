/*
 * Defines the filters and the builder that together describe a club search. Callers fill a match,
 * range, term or wildcard filter through AddFilterParam, hand it to one of the builder's three
 * lists, and read the finished document with JsonDictionary. The filter kinds share field storage
 * in their base class and differ in the name they report and in the value they store per field.
 * The adding and setting calls return the object itself, so they can be chained.
 */
#pragma once
// The club search document: three lists of filters (must, should, must not include) with
// paging, locale and the recommended flag, sent as the body of the club search request.
// The builder keeps its filters and makes the document afresh at each read, so a filter
// changed after it was added shows in the next document.

#include "backend/request/Payload.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quarn::Clubs {

// The enumerators carry the field names of the document, but the text sent comes from FieldName,
// so a new field needs a case there too.
enum class ClubSearchFilterField : int32_t { description, lastActive, locale, name, numMembers, ownerId, region };
std::string_view FieldName(ClubSearchFilterField field);

}  // namespace Quarn::Clubs

namespace QZ::Clubs {

enum class QZClubSearchFilterField : int32_t { minWeeklyLeagueDivision, clubDivision, joinType, location, shortcode };
std::string_view FieldName(QZClubSearchFilterField field);

}  // namespace QZ::Clubs

namespace Quarn::Clubs {

using pitlune::Payload;

class ClubSearchFilter {
public:
    virtual ~ClubSearchFilter() = default;
    // Becomes the single key around FilterObject: a match on name for "owls" gives {"match":
    // {"name": {"query": "owls"}}}.
    virtual std::string FilterName() const = 0;
    virtual Payload FilterObject() const = 0;
    // {FilterName: FilterObject}.
    Payload JsonDictionary() const;

protected:
    // The filter object: field names in the order first set.
    std::vector<std::pair<std::string, Payload>> m_fields;
    // Finds or creates the field's object. Use the reference at once: adding another field can
    // make the vector reallocate and leave it dangling.
    Payload& Field(std::string_view name);
    Payload FieldsObject() const;
};

// Admits just the two field enums, so a plain number or string can't be passed as a field.
// FieldName is called unqualified in the templates, and argument-dependent lookup picks the
// overload from the enum's own namespace.
template <typename F>
concept SearchField = std::is_same_v<F, ClubSearchFilterField> || std::is_same_v<F, QZ::Clubs::QZClubSearchFilterField>;

class ClubSearchFilterMatch : public ClubSearchFilter {
public:
    std::string FilterName() const override { return "match"; }
    Payload FilterObject() const override { return FieldsObject(); }
    template <SearchField F>
    ClubSearchFilterMatch& AddFilterParam(F field, const std::string& term) {
        // Assigns the whole object, so a second term for the same field replaces the first instead
        // of joining it.
        Field(FieldName(field)) = Payload{{"query", term}};
        return *this;
    }
};

class ClubSearchFilterRange : public ClubSearchFilter {
public:
    enum class Operator : int32_t { gt = 0, gte = 1, lt = 2, lte = 3 };
    static std::string_view OperatorName(Operator op);

    std::string FilterName() const override { return "range"; }
    Payload FilterObject() const override { return FieldsObject(); }
    // Unlike the other filters, sets one bound inside the field's object, so a lower and an upper
    // limit on one field need two calls on the same filter.
    template <SearchField F>
    ClubSearchFilterRange& AddFilterParam(F field, Operator filterOperator, int32_t value) {
        Bound(FieldName(field), filterOperator) = value;
        return *this;
    }
    // Keeps the value a JSON string, where the overload above writes a number; the argument's type
    // decides which is sent.
    template <SearchField F>
    ClubSearchFilterRange& AddFilterParam(F field, Operator filterOperator, const std::string& value) {
        Bound(FieldName(field), filterOperator) = value;
        return *this;
    }

private:
    Payload& Bound(std::string_view field, Operator op);
};

class ClubSearchFilterTerm : public ClubSearchFilter {
public:
    std::string FilterName() const override { return "term"; }
    Payload FilterObject() const override { return FieldsObject(); }
    // The number 5 is sent as {"value": 5}, while the text "5" goes through the other overload as
    // {"value": "5"}.
    template <SearchField F>
    ClubSearchFilterTerm& AddFilterParam(F field, int32_t term) {
        Field(FieldName(field)) = Payload{{"value", term}};
        return *this;
    }
    template <SearchField F>
    ClubSearchFilterTerm& AddFilterParam(F field, const std::string& term) {
        Field(FieldName(field)) = Payload{{"value", term}};
        return *this;
    }
};

class ClubSearchFilterWildcard : public ClubSearchFilter {
public:
    std::string FilterName() const override { return "wildcard"; }
    Payload FilterObject() const override { return FieldsObject(); }
    template <SearchField F>
    ClubSearchFilterWildcard& AddFilterParam(F field, const std::string& term) {
        // The star is added here, making the term a prefix pattern: "owl" is sent as "owl*".
        // Callers should pass the bare prefix, and an empty term becomes "*" alone.
        Field(FieldName(field)) = Payload{{"value", term + "*"}};
        return *this;
    }
};

class ClubSearchBuilder {
public:
    static constexpr const char* kLocaleFieldName = "locale";
    static constexpr const char* kFromIndexFieldName = "fromIndex";
    static constexpr const char* kMaxResultsFieldName = "maxResults";
    static constexpr const char* kMustIncludeFieldName = "mustInclude";
    static constexpr const char* kMustNotIncludeFieldName = "mustNotInclude";
    static constexpr const char* kShouldIncludeFieldName = "shouldInclude";
    static constexpr const char* kShouldShowRecommended = "recommend";

    ClubSearchBuilder(std::optional<std::string> locale, int32_t fromIndex, int32_t maxResults, bool showRecommended);

    // The document as it stands now: the seven members in their fixed order.
    Payload JsonDictionary() const;

    // The builder shares ownership, so a filter may go out of the caller's scope before the
    // document is made. Filters are kept in the order added, and the same one added twice appears
    // twice.
    ClubSearchBuilder& AddMustIncludeFilter(std::shared_ptr<const ClubSearchFilter> filter);
    ClubSearchBuilder& AddShouldIncludeFilter(std::shared_ptr<const ClubSearchFilter> filter);
    ClubSearchBuilder& AddMustNotIncludeFilter(std::shared_ptr<const ClubSearchFilter> filter);
    // Null or empty changes nothing; a region part ("-...") is cut off.
    ClubSearchBuilder& SetLocale(const std::optional<std::string>& locale);
    // Lets a caller page onwards with the same builder: read the index, add the page size and pass
    // the sum to SetFromIndex. Neither index nor maximum is range-checked here.
    int32_t GetFromIndex() const { return m_fromIndex; }
    ClubSearchBuilder& SetFromIndex(int32_t index);
    ClubSearchBuilder& SetMaxResults(int32_t index);

private:
    std::optional<std::string> m_locale;
    int32_t m_fromIndex;
    int32_t m_maxResults;
    bool m_showRecommended;
    std::vector<std::shared_ptr<const ClubSearchFilter>> m_mustIncludeList;
    std::vector<std::shared_ptr<const ClubSearchFilter>> m_mustNotIncludeList;
    std::vector<std::shared_ptr<const ClubSearchFilter>> m_shouldIncludeList;
};

}  // namespace Quarn::Clubs

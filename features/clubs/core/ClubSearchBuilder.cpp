/*
 * Builds the JSON for a club search from the filters and paging values collected by the header's
 * classes. Filters gather one object per field in m_fields, and JsonDictionary wraps these under
 * the filter's name. The builder then places the wrapped filters in its three lists and adds
 * locale, paging and the recommended flag. Nothing is cached, so each call walks the filters
 * again.
 */
#include "features/clubs/core/ClubSearchBuilder.h"

namespace Quarn::Clubs {

// The switch has no default, which lets a compiler warn when a new enumerator lacks a name. A
// value cast from outside the enum ends at the empty string. The views point at literals and stay
// valid for the whole run.
std::string_view FieldName(ClubSearchFilterField field) {
    switch (field) {
        case ClubSearchFilterField::description: return "description";
        case ClubSearchFilterField::lastActive: return "lastActive";
        case ClubSearchFilterField::locale: return "locale";
        case ClubSearchFilterField::name: return "name";
        case ClubSearchFilterField::numMembers: return "numMembers";
        case ClubSearchFilterField::ownerId: return "ownerId";
        case ClubSearchFilterField::region: return "region";
    }
    return "";
}

Payload ClubSearchFilter::JsonDictionary() const {
    Payload entry = Payload::object();
    entry[FilterName()] = FilterObject();
    return entry;
}

Payload& ClubSearchFilter::Field(std::string_view name) {
    // A repeated name returns the object already stored, which is how two range bounds come to
    // share one field. A linear scan is enough for the handful of fields and keeps their order.
    for (auto& [key, value] : m_fields) {
        if (key == name) return value;
    }
    m_fields.emplace_back(std::string(name), Payload::object());
    return m_fields.back().second;
}

Payload ClubSearchFilter::FieldsObject() const {
    Payload object = Payload::object();
    for (const auto& [key, value] : m_fields) object[key] = value;
    return object;
}

std::string_view ClubSearchFilterRange::OperatorName(Operator op) {
    switch (op) {
        case Operator::gt: return "gt";
        case Operator::gte: return "gte";
        case Operator::lt: return "lt";
        case Operator::lte: return "lte";
    }
    return "";
}

// Creates the field if needed, then the operator's slot in it. numMembers with gte 10 and then lte
// 50 gives {"numMembers": {"gte": 10, "lte": 50}}; a second gte overwrites the first.
Payload& ClubSearchFilterRange::Bound(std::string_view field, Operator op) {
    return Field(field)[std::string(OperatorName(op))];
}

// Takes the locale as given; the cut at the hyphen is done in SetLocale only.
ClubSearchBuilder::ClubSearchBuilder(std::optional<std::string> locale, int32_t fromIndex, int32_t maxResults,
                                     bool showRecommended)
    : m_locale(std::move(locale)), m_fromIndex(fromIndex), m_maxResults(maxResults), m_showRecommended(showRecommended) {}

Payload ClubSearchBuilder::JsonDictionary() const {
    auto list = [](const std::vector<std::shared_ptr<const ClubSearchFilter>>& filters) {
        Payload entries = Payload::array();
        // A null filter is written as a JSON null, so the array has as many entries as filters
        // were added.
        for (const auto& filter : filters) entries.push_back(filter ? filter->JsonDictionary() : Payload());
        return entries;
    };
    Payload document = Payload::object();
    // Without a locale the key is still present, with a null value.
    document[kLocaleFieldName] = m_locale ? Payload(*m_locale) : Payload();
    document[kFromIndexFieldName] = m_fromIndex;
    document[kMaxResultsFieldName] = m_maxResults;
    document[kMustIncludeFieldName] = list(m_mustIncludeList);
    document[kMustNotIncludeFieldName] = list(m_mustNotIncludeList);
    document[kShouldIncludeFieldName] = list(m_shouldIncludeList);
    document[kShouldShowRecommended] = m_showRecommended;
    return document;
}

ClubSearchBuilder& ClubSearchBuilder::AddMustIncludeFilter(std::shared_ptr<const ClubSearchFilter> filter) {
    m_mustIncludeList.push_back(std::move(filter));
    return *this;
}
ClubSearchBuilder& ClubSearchBuilder::AddShouldIncludeFilter(std::shared_ptr<const ClubSearchFilter> filter) {
    m_shouldIncludeList.push_back(std::move(filter));
    return *this;
}
ClubSearchBuilder& ClubSearchBuilder::AddMustNotIncludeFilter(std::shared_ptr<const ClubSearchFilter> filter) {
    m_mustNotIncludeList.push_back(std::move(filter));
    return *this;
}

ClubSearchBuilder& ClubSearchBuilder::SetLocale(const std::optional<std::string>& locale) {
    if (!locale || locale->empty()) return *this;
    // "pt-BR" is stored as "pt". With no hyphen find returns npos, and substr then keeps the whole
    // string.
    m_locale = locale->substr(0, locale->find('-'));
    return *this;
}
ClubSearchBuilder& ClubSearchBuilder::SetFromIndex(int32_t index) {
    m_fromIndex = index;
    return *this;
}
ClubSearchBuilder& ClubSearchBuilder::SetMaxResults(int32_t index) {
    m_maxResults = index;
    return *this;
}

}  // namespace Quarn::Clubs

namespace QZ::Clubs {

std::string_view FieldName(QZClubSearchFilterField field) {
    switch (field) {
        case QZClubSearchFilterField::minWeeklyLeagueDivision: return "minWeeklyLeagueDivision";
        case QZClubSearchFilterField::clubDivision: return "clubDivision";
        case QZClubSearchFilterField::joinType: return "joinType";
        case QZClubSearchFilterField::location: return "location";
        case QZClubSearchFilterField::shortcode: return "shortcode";
    }
    return "";
}

}  // namespace QZ::Clubs

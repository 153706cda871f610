#include "platform/data/marketing/CampaignDetails.h"

#include "base/AsciiCase.h"
#include "base/JsonDepth.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <limits>

namespace pitlune::marketing {
namespace {

// The reply is read straight from simdjson's tree into `CampaignDetails`, by the rules of base's
// member-table reader (base/JsonReader.h) that the campaigns client has always relied on:
//   - a key takes the member of exactly its name, else the first whose name differs only in
//     ASCII letter case; other keys are skipped; a key given twice is read twice (the last
//     value stands);
//   - null for any member leaves its default (none for texts and the locales);
//   - integers must be whole JSON numbers within the member's range, booleans booleans,
//     texts strings; anything else fails the whole reply;
//   - the locales are an object of texts or nulls (the last of equal keys wins).
// A reply of two hundred campaigns with ninety texts each is read about as often as the inbox
// opens; the general reader built a copy of the whole tree and a record of optionals first, which
// cost some twenty times simdjson's own parse.
struct ReplyFailed {};

enum class Member : uint8_t {
    id, appId, name, campaignVersion, assetUrl, thumbnailUrl, intent, isTestCampaign, allowReadMore, maxTitleLength,
    maxMessageLength, maxInterstitialTitleLength, maxInterstitialMessageLength, ctaType, androidStoreUrl, appleStoreUrl,
    androidDeeplinkUrl, iOsDeeplinkUrl, externalUrl, helpshiftID, scheduleType, timeActivated, deactivationTime,
    durationHours, timeCreated, customData, messageActive, messageLocales, count
};

// In the order the service writes them, so that the next key is usually the next name.
constexpr std::array<std::string_view, static_cast<std::size_t>(Member::count)> k_memberNames{
    "id", "appId", "name", "campaignVersion", "assetUrl", "thumbnailUrl", "intent", "isTestCampaign", "allowReadMore",
    "maxTitleLength", "maxMessageLength", "maxInterstitialTitleLength", "maxInterstitialMessageLength", "ctaType",
    "androidStoreUrl", "appleStoreUrl", "androidDeeplinkUrl", "iOsDeeplinkUrl", "externalUrl", "helpshiftID",
    "scheduleType", "timeActivated", "deactivationTime", "durationHours", "timeCreated", "customData", "messageActive",
    "messageLocales"};

// The member a key selects, or Member::count. The names are distinct, so starting the exact
// search at `next` (the member after the previous key's) finds the same member sooner.
Member MatchMember(std::string_view key, std::size_t& next) {
    constexpr std::size_t count = k_memberNames.size();
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t i = (next + step) % count;
        if (k_memberNames[i] == key) {
            next = i + 1;
            return static_cast<Member>(i);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (base::EqualsIgnoreAsciiCase(k_memberNames[i], key)) return static_cast<Member>(i);
    }
    return Member::count;
}

using simdjson::dom::element;
using simdjson::dom::element_type;

void ReadText(element value, std::optional<std::string>& out) {
    const element_type type = value.type();
    if (type == element_type::NULL_VALUE) {
        out.reset();
    } else if (type == element_type::STRING) {
        out.emplace(value.get_string().value_unsafe());
    } else {
        throw ReplyFailed{};
    }
}

// A whole number within [min, max]; null leaves the default.
int64_t ReadInteger(element value, int64_t min, int64_t max) {
    const element_type type = value.type();
    if (type == element_type::NULL_VALUE) return 0;
    if (type != element_type::INT64) throw ReplyFailed{};  // a decimal, a number above INT64_MAX, or no number
    const int64_t number = value.get_int64().value_unsafe();
    if (number < min || number > max) throw ReplyFailed{};
    return number;
}

int32_t ReadInt32(element value) {
    return static_cast<int32_t>(ReadInteger(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int64_t ReadInt64(element value) {
    return ReadInteger(value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

bool ReadBool(element value) {
    const element_type type = value.type();
    if (type == element_type::NULL_VALUE) return false;
    if (type != element_type::BOOL) throw ReplyFailed{};
    return value.get_bool().value_unsafe();
}

void ReadLocales(element value, std::optional<MessageLocales>& out) {
    const element_type type = value.type();
    if (type == element_type::NULL_VALUE) {
        out.reset();
        return;
    }
    if (type != element_type::OBJECT) throw ReplyFailed{};
    const simdjson::dom::object texts = value.get_object().value_unsafe();
    // Sized first, so the texts go into one buffer of the right size.
    std::size_t keys = 0, bytes = 0;
    for (simdjson::dom::key_value_pair field : texts) {
        const element_type textType = field.value.type();
        if (textType == element_type::STRING) bytes += field.value.get_string().value_unsafe().size();
        else if (textType != element_type::NULL_VALUE) throw ReplyFailed{};
        bytes += field.key.size();
        ++keys;
    }
    MessageLocales locales;
    locales.Reserve(keys, bytes);
    for (simdjson::dom::key_value_pair field : texts) {
        if (field.value.type() == element_type::STRING) locales.Add(field.key, field.value.get_string().value_unsafe());
        else locales.Add(field.key, std::nullopt);
    }
    out = std::move(locales);
}

CampaignDetails ReadRecord(simdjson::dom::object record) {
    CampaignDetails d;
    std::size_t next = 0;
    for (simdjson::dom::key_value_pair field : record) {
        const element v = field.value;
        switch (MatchMember(field.key, next)) {
            case Member::id: ReadText(v, d.id); break;
            case Member::appId: ReadText(v, d.appId); break;
            case Member::name: ReadText(v, d.name); break;
            case Member::campaignVersion: d.campaignVersion = ReadInt32(v); break;
            case Member::assetUrl: ReadText(v, d.assetUrl); break;
            case Member::thumbnailUrl: ReadText(v, d.thumbnailUrl); break;
            case Member::intent: ReadText(v, d.intent); break;
            case Member::isTestCampaign: d.isTestCampaign = ReadBool(v); break;
            case Member::allowReadMore: d.allowReadMore = ReadBool(v); break;
            case Member::maxTitleLength: d.maxTitleLength = ReadInt32(v); break;
            case Member::maxMessageLength: d.maxMessageLength = ReadInt32(v); break;
            case Member::maxInterstitialTitleLength: d.maxInterstitialTitleLength = ReadInt32(v); break;
            case Member::maxInterstitialMessageLength: d.maxInterstitialMessageLength = ReadInt32(v); break;
            case Member::ctaType: ReadText(v, d.ctaType); break;
            case Member::androidStoreUrl: ReadText(v, d.androidStoreUrl); break;
            case Member::appleStoreUrl: ReadText(v, d.appleStoreUrl); break;
            case Member::androidDeeplinkUrl: ReadText(v, d.androidDeeplinkUrl); break;
            case Member::iOsDeeplinkUrl: ReadText(v, d.iOsDeeplinkUrl); break;
            case Member::externalUrl: ReadText(v, d.externalUrl); break;
            case Member::helpshiftID: ReadText(v, d.helpshiftID); break;
            case Member::scheduleType: ReadText(v, d.scheduleType); break;
            case Member::timeActivated: d.timeActivated = ReadInt64(v); break;
            case Member::deactivationTime: d.deactivationTime = ReadInt64(v); break;
            case Member::durationHours: d.durationHours = ReadInt32(v); break;
            case Member::timeCreated: d.timeCreated = ReadInt64(v); break;
            case Member::customData: ReadText(v, d.customData); break;
            case Member::messageActive: d.messageActive = ReadBool(v); break;
            case Member::messageLocales: ReadLocales(v, d.messageLocales); break;
            case Member::count: break;  // not a member: skipped
        }
    }
    return d;
}

// One parser per thread, kept between replies: a fresh one allocated and faulted in buffers of
// some ten times the reply's size on every read. It holds what the largest reply needed.
simdjson::dom::parser& ReplyParser() {
    thread_local simdjson::dom::parser parser;
    return parser;
}

}  // namespace

void MessageLocales::Add(std::string_view key, std::optional<std::string_view> text) {
    Entry entry;
    entry.keyAt = static_cast<uint32_t>(m_bytes.size());
    entry.keySize = static_cast<uint32_t>(key.size());
    m_bytes.append(key);
    if (text) {
        entry.textAt = static_cast<uint32_t>(m_bytes.size());
        entry.textSize = static_cast<uint32_t>(text->size());
        entry.hasText = true;
        m_bytes.append(*text);
    }
    m_entries.push_back(entry);
}

void MessageLocales::Reserve(std::size_t keys, std::size_t bytes) {
    m_entries.reserve(keys);
    m_bytes.reserve(bytes);
}

std::optional<std::string> MessageLocales::Get(std::string_view key) const {
    // The last entry of a key is the one that stands.
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
        if (KeyOf(*entry) != key) continue;
        if (!entry->hasText) return std::nullopt;  // sent as null
        return std::string(TextOf(*entry));
    }
    return std::nullopt;
}

std::map<std::string, std::optional<std::string>> MessageLocales::Texts() const {
    std::map<std::string, std::optional<std::string>> texts;
    for (const Entry& entry : m_entries) {
        texts.insert_or_assign(std::string(KeyOf(entry)),
                               entry.hasText ? std::optional<std::string>(std::string(TextOf(entry))) : std::nullopt);
    }
    return texts;
}

const std::vector<std::string>& LocaleSuffixes() {
    static const std::vector<std::string> k{"en", "fr", "de", "es", "esmx", "it", "ptbr", "ru", "ko",
                                            "ja", "zntw", "zncn", "hu", "nl", "fi", "pl", "sv", "tr"};
    return k;
}

std::optional<std::vector<std::optional<CampaignDetails>>> ReadCampaignList(std::string_view body) {
    // Only an array is a reply (null would read as an empty list).
    const size_t first = body.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || body[first] != '[') return std::nullopt;
    simdjson::dom::parser& parser = ReplyParser();
    // The same nesting limit as every reader of outside text (base/JsonDepth.h); the parser
    // keeps it when it grows for a longer reply.
    if (parser.max_depth() != base::kJsonMaxDepth &&
        parser.allocate(std::max<std::size_t>(body.size(), 1), base::kJsonMaxDepth) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    simdjson::dom::element root;
    if (parser.parse(body.data(), body.size()).get(root) != simdjson::SUCCESS) return std::nullopt;
    if (root.type() != element_type::ARRAY) return std::nullopt;
    try {
        const simdjson::dom::array entries = root.get_array().value_unsafe();
        std::vector<std::optional<CampaignDetails>> list;
        list.reserve(entries.size());
        for (element entry : entries) {
            const element_type type = entry.type();
            if (type == element_type::NULL_VALUE) list.emplace_back(std::nullopt);
            else if (type == element_type::OBJECT) list.emplace_back(ReadRecord(entry.get_object().value_unsafe()));
            else return std::nullopt;
        }
        return list;
    } catch (const ReplyFailed&) {
        return std::nullopt;
    }
}

}  // namespace pitlune::marketing

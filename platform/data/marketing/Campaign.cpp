/*
 * Turns a campaign's raw texts into kinds, localised strings and an opened link. UpdateLocales
 * must run before the text getters have anything to return, and AttachImages before IsViewable can
 * be true. Kinds are not cached: each query parses the stored text again. Opening a call to action
 * resolves its target by platform, fills in the player id for listed web hosts only, and hands the
 * result to the caller's actions.
 */
#include "platform/data/marketing/Campaign.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <utility>

namespace pitlune::marketing {
namespace {

// Works byte by byte and keeps the length, so an offset found in the lowered copy also fits the
// original. The unsigned char parameter matters, since tolower is undefined for negative values.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Member name or decimal value of a name table; nullopt when neither matches.
template <typename E, size_t N>
std::optional<E> ParseKind(const std::optional<std::string>& text, const std::array<const char*, N>& names) {
    if (!text) return std::nullopt;
    for (size_t i = 0; i < N; ++i)
        if (*text == names[i]) return static_cast<E>(i);
    const std::string& t = *text;
    // Nine digits at most keep stoi within int (999999999 fits), and digits only means signs and
    // spaces are refused. "1" selects the second name; with three names, "3" is refused below.
    if (t.empty() || t.size() > 9 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = std::stoi(t);
    if (value >= static_cast<int>(N)) return std::nullopt;
    return static_cast<E>(value);
}

// An absent text warns just like an unknown one. As kinds are parsed on every query, one bad
// record can log the same line many times.
template <typename E, size_t N>
E ParseOrWarn(const std::optional<std::string>& text, const std::array<const char*, N>& names, E fallback,
              const char* what, const CampaignLog& log) {
    if (auto kind = ParseKind<E>(text, names)) return *kind;
    if (log) log(k_logWarning, std::string(what) + text.value_or("") + " Exception not a member name");
    return fallback;
}

// The bytes are read as unsigned so that c >> 4 stays within 0 to 15 as an index. "a b" becomes
// "a%20b", and a two-byte UTF-8 letter becomes two escapes.
std::string UrlEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The lower-case host of an absolute http(s) URL ("//" and "www." starts get "https:").
std::optional<std::string> ExtractWebHost(std::string url) {
    url = Trim(url);
    if (url.rfind("//", 0) == 0) url = "https:" + url;
    else if (Lower(url).rfind("www.", 0) == 0) url = "https://" + url;
    std::string lower = Lower(url);
    size_t start;
    if (lower.rfind("https://", 0) == 0) start = 8;
    else if (lower.rfind("http://", 0) == 0) start = 7;
    else return std::nullopt;
    size_t end = lower.find_first_of("/?#", start);
    std::string authority = lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Drops user info first, then the port, so an authority of "me@Host:8080" in the URL yields
    // "host". In the other order, a colon inside the user info would cut off the host.
    if (auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    if (auto colon = authority.find(':'); colon != std::string::npos) authority = authority.substr(0, colon);
    if (authority.empty()) return std::nullopt;
    return authority;
}

constexpr const char* k_placeholder = "[quarnid_value]";

}  // namespace

// The array index is cast to the enum, so the names here and in the two parsers below must stay in
// the order of the enum values. The text "Unknown" is a name of its own and logs nothing.
IntentType ParseIntent(const std::optional<std::string>& text, const CampaignLog& log) {
    static constexpr std::array<const char*, 3> names{"InboxMessage", "Interstitial", "Unknown"};
    return ParseOrWarn(text, names, IntentType::Unknown, "Unknown intent type ", log);
}
ScheduleType ParseSchedule(const std::optional<std::string>& text, const CampaignLog& log) {
    static constexpr std::array<const char*, 3> names{"Broadcast", "Continuous", "Schedule"};
    return ParseOrWarn(text, names, ScheduleType::Continuous, "Unknown schedule type ", log);
}
CtaType ParseCta(const std::optional<std::string>& text, const CampaignLog& log) {
    static constexpr std::array<const char*, 5> names{"None", "Platform", "Deeplink", "External", "Helpshift"};
    return ParseOrWarn(text, names, CtaType::None, "Unknown cta type ", log);
}

// The lookup is exact and case-sensitive, so "hu" gives "en". The suffixes form keys into the
// message locales and must keep the spelling LocaleSuffixes uses.
std::string LocaleSuffixFor(const std::string& languageCode) {
    static const std::map<std::string, std::string> table{
        {"DE", "de"}, {"ES", "es"}, {"ES_MX", "esmx"}, {"FI", "fi"}, {"FR", "fr"}, {"HU", "hu"},
        {"IT", "it"}, {"JA", "ja"}, {"KO", "ko"}, {"NL", "nl"}, {"PL", "pl"}, {"PT_BR", "ptbr"},
        {"RU", "ru"}, {"SV", "sv"}, {"TR", "tr"}, {"ZH_CN", "zncn"}, {"ZH_TW", "zntw"}};
    auto it = table.find(languageCode);
    return it == table.end() ? "en" : it->second;
}

bool IsQuarnIdInjectionRequiredForUrl(const std::string& url, const std::vector<std::string>& hosts) {
    if (Trim(url).empty() || Lower(url).find(k_placeholder) == std::string::npos) return false;
    auto host = ExtractWebHost(url);
    if (!host) return false;
    return std::any_of(hosts.begin(), hosts.end(), [&](const std::string& listed) {
        std::string l = Lower(listed);
        // The added dot accepts subdomains but not lookalike endings: for a listed "ab.cd",
        // "x.ab.cd" matches and "xab.cd" does not. The size test keeps the subtraction from
        // wrapping below zero.
        return *host == l || (host->size() > l.size() && host->compare(host->size() - l.size() - 1, std::string::npos, "." + l) == 0);
    });
}

// Finds the placeholder in any letter case but copies the rest from the original URL. With id " a
// b ", "u=[QuarnId_Value]&v=1" has its hit at 2, resumes at 17 and gives "u=a%20b&v=1". A blank id
// returns the URL with the placeholder still in it.
std::string ReplaceQuarnIdPlaceholder(const std::string& url, const std::string& quarnId) {
    std::string id = Trim(quarnId);
    if (id.empty()) return url;
    std::string encoded = UrlEncode(id), out, lower = Lower(url);
    size_t pos = 0, hit;
    const size_t n = std::char_traits<char>::length(k_placeholder);
    while ((hit = lower.find(k_placeholder, pos)) != std::string::npos) {
        out += url.substr(pos, hit - pos) + encoded;
        pos = hit + n;
    }
    return out + url.substr(pos);
}

Campaign::Campaign(CampaignDetails details, CampaignLog log) : m_details(std::move(details)), m_log(std::move(log)) {}

void Campaign::Log(int level, const std::string& message) const {
    if (m_log) m_log(level, "[" + Name() + "] " + message);
}

// Without locales the earlier texts stay as they were.
void Campaign::UpdateLocales(const std::string& languageCode) {
    if (!m_details.messageLocales) return;
    const MessageLocales& loc = *m_details.messageLocales;
    const std::string l = LocaleSuffixFor(languageCode);
    // For "HU" the title key is "titlehu", the message key plain "hu" and the link key
    // "readmorehulink". Only a text sent as "" switches to the English key; null or a missing key
    // does not.
    auto pick = [&](const std::string& prefix, const std::string& suffix) {
        auto own = loc.Get(prefix + l + suffix);
        if (l != "en" && own && own->empty()) return loc.Get(prefix + "en" + suffix);
        return own;
    };
    m_title = pick("title", "");
    m_message = pick("", "");
    m_button = pick("button", "");
    m_readMore = pick("readmore", "");
    m_readMoreLink = pick("readmore", "link");
}

std::string Campaign::GetButtonText() const {
    return CtaTarget() == CtaType::None ? "" : m_button.value_or("");
}
std::string Campaign::GetReadMoreText() const { return m_details.allowReadMore ? m_readMore.value_or("") : ""; }
std::string Campaign::GetReadMoreLink() const { return m_details.allowReadMore ? m_readMoreLink.value_or("") : ""; }

// Every platform but Android gets the Apple links, Other included. For Helpshift the result is a
// question id, not a URL.
std::string Campaign::GetCtaTarget(DevicePlatform platform) const {
    const bool android = platform == DevicePlatform::Android;
    switch (CtaTarget()) {
        case CtaType::Platform: return (android ? m_details.androidStoreUrl : m_details.appleStoreUrl).value_or("");
        case CtaType::Deeplink: return (android ? m_details.androidDeeplinkUrl : m_details.iOsDeeplinkUrl).value_or("");
        case CtaType::External: return m_details.externalUrl.value_or("");
        case CtaType::Helpshift: return m_details.helpshiftID.value_or("");
        default: return "";
    }
}

void Campaign::OpenUrl(const std::string& url, const CampaignActions& actions) const {
    if (url.empty()) {
        Log(k_logError, "Error opening Url ");
        return;
    }
    if (actions.openUrl) actions.openUrl(url);
}

// Helpshift leaves before OpenUrl because its target is no URL. The host check must see the target
// before replacement, as it looks for the placeholder itself.
void Campaign::OpenCtaTarget(const CampaignLinkSettings& settings, const CampaignActions& actions) const {
    const CtaType kind = CtaTarget();
    if (kind == CtaType::None) return;
    if (kind == CtaType::Helpshift) {
        if (actions.showFaqQuestion) actions.showFaqQuestion(m_details.helpshiftID.value_or(""));
        return;
    }
    std::string target = GetCtaTarget(settings.platform);
    if (kind == CtaType::External && IsQuarnIdInjectionRequiredForUrl(target, settings.hostsForQuarnIdInjection))
        target = ReplaceQuarnIdPlaceholder(target, settings.quarnId);
    OpenUrl(target, actions);
}

// Calling this again replaces both slots. The log callback captures this, so the campaign must
// stay at its address while a slot may still call it.
void Campaign::AttachImages(const ImageDownload& download, const CampaignImageLimits& limits) {
    auto log = [this](const std::string& m) { Log(k_logError, m); };
    m_mainImage = std::make_unique<CampaignImageSlot>("CampaignImage_" + Id(), m_details.assetUrl, download, limits, log);
    m_thumbnail = std::make_unique<CampaignImageSlot>("CampaignThumb_" + Id(), m_details.thumbnailUrl, download, limits, log);
}

// A thumbnail slot exists even without a thumbnail URL, so the URL, not the pointer, decides
// whether to wait for it.
bool Campaign::IsViewable() const {
    if (!m_mainImage || !m_mainImage->IsLoaded()) return false;
    return !HasCreativeTextureThumbnail() || (m_thumbnail && m_thumbnail->IsLoaded());
}

}  // namespace pitlune::marketing

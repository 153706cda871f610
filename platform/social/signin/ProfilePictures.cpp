/*
 * Downloads profile pictures over https and hands them on as textures. FetchFacebookProfilePic
 * builds an address and passes it to FetchUrl, which starts the exchange and adds it to the
 * pending list. Update, called each frame, moves the transport on, settles what has finished, run
 * over time or grown too long, and then calls back with a picture or null. Without calls to
 * Update, a started download is not answered.
 */
#include "platform/social/signin/ProfilePictures.h"

#include "engine/Engine.h"
#include "engine/QualitySettings.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/social/signin/ProfilePictureDecoder.h"
#include "platform/social/signin/SocialFormats.h"

#include <cctype>
#include <string_view>

namespace pitlune::QuarnSocial {
namespace {

constexpr std::string_view k_logSection = "QuarnSocial";

bool IsHttps(const std::string& url) {
    static constexpr std::string_view k_scheme = "https://";
    if (url.size() <= k_scheme.size()) return false;
    for (size_t i = 0; i < k_scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != k_scheme[i]) return false;
    return true;
}

// An address as the log shows it: without its query, which a picture host may sign.
std::string WithoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

}  // namespace

ProfilePictureFetcher::ProfilePictureFetcher(kiln::Engine& engine, std::shared_ptr<platform::HttpTransport> transport,
                                             ProfilePictureSettings settings)
    : m_engine(engine), m_transport(std::move(transport)), m_settings(std::move(settings)) {}

// Cancels what still runs. The waiting callbacks are dropped without an answer.
ProfilePictureFetcher::~ProfilePictureFetcher() {
    for (const Pending& pending : m_pending)
        if (m_transport && !pending.exchange->IsDone()) m_transport->Cancel(pending.exchange);
}

// Unscaled time, so a paused or slowed game does not stretch the timeout.
double ProfilePictureFetcher::Now() const { return m_engine.GetTime().GetUnscaledTimeAsDouble(); }

void ProfilePictureFetcher::FetchFacebookProfilePic(const std::string& facebookId, Done done) {
    // Quality levels 0 and 1 ask for 64 pixels a side, level 2 and above for 128.
    const int32_t side = kiln::QualitySettings::Of(m_engine).GetQualityLevel() < 2 ? 64 : 128;
    if (onSizeChosen) onSizeChosen(side);
    const std::string id = facebookId.empty() ? m_settings.testUserId : facebookId;
    // The id is one path segment, whatever it holds.
    FetchUrl(m_settings.graphOrigin + "/v4.0/" + EncodePathSegment(id) + "/picture?type=square&height=" + std::to_string(side) +
                 "&width=" + std::to_string(side),
             std::move(done));
}

// A refused address is answered with null before this returns; an accepted one is answered later,
// from Update. Callers must cope with both.
void ProfilePictureFetcher::FetchUrl(const std::string& url, Done done) {
    if (!m_transport || !IsHttps(url)) {
        QZLogUtil::LogWarning(k_logSection, m_transport ? "no profile picture from " + WithoutQuery(url) + ": not an https address"
                                                        : std::string("no profile picture: no picture service"));
        if (done) done(nullptr);
        return;
    }
    platform::HttpRequestSpec spec;
    spec.url = url;
    // A real-time bound as well, should the frames stop.
    spec.timeoutMs = static_cast<int64_t>(m_settings.timeoutSeconds * 1000.0) + 1000;
    // The transport stops receiving past the decoder's bound.
    spec.maxBodyBytes = ProfilePictureLimits::k_maxBytes;
    m_pending.push_back({m_transport->Start(spec), Now(), std::move(done), WithoutQuery(url)});
}

void ProfilePictureFetcher::Update() {
    if (m_pending.empty()) return;
    // The transport is not null here, as FetchUrl adds nothing to the list without one.
    m_transport->Step();
    const double now = Now();
    std::vector<std::pair<Done, std::shared_ptr<kiln::Texture2D>>> answers;
    // The index moves on only past a download that keeps running. After an erase the next entry
    // has slid into place i, and stepping on would skip it.
    for (size_t i = 0; i < m_pending.size();) {
        Pending& pending = m_pending[i];
        const auto& exchange = *pending.exchange;
        const bool overdue = now - pending.startedAt > m_settings.timeoutSeconds;
        const bool oversize = exchange.BytesReceived() > ProfilePictureLimits::k_maxBytes;
        if (!exchange.IsDone() && !overdue && !oversize) {
            ++i;
            continue;
        }
        std::shared_ptr<kiln::Texture2D> picture;
        std::string failure;
        // Still running but over a limit, so it is cancelled here. When both limits are passed in
        // the same frame, the size is the reason logged.
        if (!exchange.IsDone()) {
            m_transport->Cancel(pending.exchange);
            failure = oversize ? "the reply is longer than " + std::to_string(ProfilePictureLimits::k_maxBytes) + " bytes"
                               : "no reply within " + std::to_string(static_cast<int64_t>(m_settings.timeoutSeconds)) + " s";
        } else if (exchange.BodyTooLong()) {
            // Asked before Failed, so that an overlong reply is logged as such and not under a
            // general transport error.
            failure = "the reply is longer than " + std::to_string(ProfilePictureLimits::k_maxBytes) + " bytes";
        } else if (exchange.Failed()) {
            failure = exchange.ErrorText();
        } else if (exchange.CurlStatus() != 200) {
            failure = "status " + std::to_string(exchange.CurlStatus());
        } else if (!(picture = DecodeProfilePicture(exchange.Body()))) {
            failure = "not a PNG or JPEG of at most " + std::to_string(ProfilePictureLimits::k_maxSide) + " pixels a side";
        }
        if (!failure.empty()) QZLogUtil::LogWarning(k_logSection, "no profile picture from " + pending.url + ": " + failure);
        // The picture is null after a failure. The callback is moved out before the erase below
        // destroys its entry, and `pending` and `exchange` must not be used after that.
        answers.emplace_back(std::move(pending.done), std::move(picture));
        m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Called once the list is settled: a callback may start another download.
    for (auto& [done, picture] : answers)
        if (done) done(std::move(picture));
}

}  // namespace pitlune::QuarnSocial

#include "platform/social/signin/ProfilePictures.h"

#include "engine/Engine.h"
#include "engine/QualitySettings.h"
#include "platform/social/signin/ProfilePictureDecoder.h"
#include "platform/social/signin/SocialFormats.h"

#include <cctype>
#include <string_view>

namespace pitlune::QuarnSocial {
namespace {

bool IsHttps(const std::string& url) {
    static constexpr std::string_view k_scheme = "https://";
    if (url.size() <= k_scheme.size()) return false;
    for (size_t i = 0; i < k_scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != k_scheme[i]) return false;
    return true;
}

}  // namespace

ProfilePictureFetcher::ProfilePictureFetcher(kiln::Engine& engine, std::shared_ptr<platform::HttpTransport> transport,
                                             ProfilePictureSettings settings)
    : m_engine(engine), m_transport(std::move(transport)), m_settings(std::move(settings)) {}

ProfilePictureFetcher::~ProfilePictureFetcher() {
    for (const Pending& pending : m_pending)
        if (m_transport && !pending.exchange->IsDone()) m_transport->Cancel(pending.exchange);
}

double ProfilePictureFetcher::Now() const { return m_engine.GetTime().GetUnscaledTimeAsDouble(); }

void ProfilePictureFetcher::FetchFacebookProfilePic(const std::string& facebookId, Done done) {
    const int32_t side = kiln::QualitySettings::Of(m_engine).GetQualityLevel() < 2 ? 64 : 128;
    if (onSizeChosen) onSizeChosen(side);
    const std::string id = facebookId.empty() ? m_settings.testUserId : facebookId;
    // The id is one path segment, whatever it holds.
    FetchUrl(m_settings.graphOrigin + "/v4.0/" + EncodePathSegment(id) + "/picture?type=square&height=" + std::to_string(side) +
                 "&width=" + std::to_string(side),
             std::move(done));
}

void ProfilePictureFetcher::FetchUrl(const std::string& url, Done done) {
    if (!m_transport || !IsHttps(url)) {
        if (done) done(nullptr);
        return;
    }
    platform::HttpRequestSpec spec;
    spec.url = url;
    // A real-time bound as well, should the frames stop.
    spec.timeoutMs = static_cast<int64_t>(m_settings.timeoutSeconds * 1000.0) + 1000;
    m_pending.push_back({m_transport->Start(spec), Now(), std::move(done)});
}

void ProfilePictureFetcher::Update() {
    if (m_pending.empty()) return;
    m_transport->Step();
    const double now = Now();
    std::vector<std::pair<Done, std::shared_ptr<kiln::Texture2D>>> answers;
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
        if (!exchange.IsDone()) {
            m_transport->Cancel(pending.exchange);
        } else if (!exchange.Failed() && exchange.CurlStatus() == 200) {
            picture = DecodeProfilePicture(exchange.Body());
        }
        answers.emplace_back(std::move(pending.done), std::move(picture));
        m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Called once the list is settled: a callback may start another download.
    for (auto& [done, picture] : answers)
        if (done) done(std::move(picture));
}

}  // namespace pitlune::QuarnSocial

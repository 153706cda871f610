/*
 * Turns a campaign's image URL into one shared decoded image. Get queues its callback and starts a
 * download when the slot has neither an image nor a running download; Finished decodes the body,
 * keeps the result and empties the queue. m_abort doubles as the downloading state, so it is set
 * before the transport is called and cleared before the callbacks run. A failure stores no image,
 * so the next Get downloads again.
 */
#include "platform/data/marketing/CampaignImages.h"

#include "engine/ui/Png.h"

namespace pitlune::marketing {

std::optional<CampaignImage> DecodeCampaignImage(std::string_view bytes, const CampaignImageLimits& limits,
                                                 std::string* error) {
    kiln::PngLimits png;
    png.maxBytes = limits.maxBytes;
    png.maxPixels = limits.maxPixels;
    std::optional<kiln::CaptureImage> decoded = kiln::DecodePng(bytes, png, error);
    if (!decoded) return std::nullopt;
    CampaignImage out;
    out.width = static_cast<uint32_t>(decoded->width);
    out.height = static_cast<uint32_t>(decoded->height);
    out.rgba = std::move(decoded->rgba);
    return out;
}

CampaignImageSlot::CampaignImageSlot(std::string name, std::optional<std::string> url, ImageDownload download,
                                     CampaignImageLimits limits, std::function<void(const std::string&)> logError)
    : m_name(std::move(name)), m_url(std::move(url)), m_download(std::move(download)), m_limits(limits),
      m_logError(std::move(logError)) {}

CampaignImageSlot::~CampaignImageSlot() {
    *m_alive = false;
    if (m_abort) m_abort();
}

void CampaignImageSlot::Get(Callback onComplete) {
    if (!m_url || m_url->empty()) {
        if (onComplete) onComplete(nullptr);
        return;
    }
    m_waiting.push_back(std::move(onComplete));
    if (m_abort) return;
    // With m_image set, Finished skips decoding and logging and just empties the queue, so a kept
    // image is delivered without a body.
    if (m_image) return Finished(std::nullopt, "");
    std::weak_ptr<bool> alive = m_alive;
    auto request = std::make_shared<bool>(false);  // set once this download has finished
    // This placeholder marks the slot as downloading during the call, so a Get made from inside it
    // joins the queue instead of starting a second download.
    m_abort = [] {};
    auto abort = m_download(*m_url, m_limits.maxBytes,
                            [this, alive, request](std::optional<std::string> body, const std::string& error) {
                                *request = true;
                                if (auto a = alive.lock(); a && *a) Finished(std::move(body), error);
                            });
    // A download that answered at once has already finished; its abort is of no use.
    if (!*request && abort) m_abort = std::move(abort);
}

void CampaignImageSlot::Finished(std::optional<std::string> body, const std::string& error) {
    m_abort = nullptr;
    if (!m_image) {
        std::string why = error;
        std::optional<CampaignImage> decoded;
        if (body) decoded = DecodeCampaignImage(*body, m_limits, &why);
        if (decoded) {
            decoded->name = m_name;
            m_image = std::make_shared<const CampaignImage>(std::move(*decoded));
        } else if (m_logError) {
            m_logError("Error getting image " + m_name + "! Error message: " + why);
        }
    }
    // The queue is taken out first, so a callback that calls Get again adds to a fresh queue, not
    // to the vector being iterated.
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (auto& callback : waiting)
        if (callback) callback(m_image);
}

void CampaignImageSlot::Unload() {
    if (m_abort) {
        auto abort = std::move(m_abort);
        m_abort = nullptr;
        abort();
    }
    m_image.reset();
}

}  // namespace pitlune::marketing

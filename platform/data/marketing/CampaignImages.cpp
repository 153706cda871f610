#include "platform/data/marketing/CampaignImages.h"

#include <png.h>

namespace pitlune::marketing {

std::optional<CampaignImage> DecodeCampaignImage(std::string_view bytes, const CampaignImageLimits& limits,
                                                 std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<CampaignImage> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.size() > limits.maxBytes) return fail("image over the byte limit");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return fail("not a PNG image");
    if (image.width == 0 || image.height == 0 ||
        static_cast<uint64_t>(image.width) * image.height > limits.maxPixels) {
        png_image_free(&image);
        return fail("image over the pixel limit");
    }
    image.format = PNG_FORMAT_RGBA;
    CampaignImage out;
    out.width = image.width;
    out.height = image.height;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        return fail("broken PNG image: " + why);
    }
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
    if (m_image) return Finished(std::nullopt, "");
    std::weak_ptr<bool> alive = m_alive;
    auto request = std::make_shared<bool>(false);  // set once this download has finished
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

#pragma once
// A campaign's main image and thumbnail: downloaded on demand (callers waiting at the same
// time share one download), decoded from PNG into RGBA, and bounded by a byte and a pixel
// limit (settings) so that a reply cannot make the phone fetch or decode without end. A
// download that fails, is too large or does not decode gives the callbacks none.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune::marketing {

struct CampaignImageLimits {
    size_t maxBytes = 4u << 20;
    uint64_t maxPixels = 2048ull * 2048ull;
};

struct CampaignImage {
    std::string name;  // "CampaignImage_" or "CampaignThumb_" + campaign id
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
using CampaignImagePtr = std::shared_ptr<const CampaignImage>;

// PNG bytes to an RGBA image; none (with the reason) for other formats, broken files or
// pictures over the pixel limit (checked before the pixels are decoded).
std::optional<CampaignImage> DecodeCampaignImage(std::string_view bytes, const CampaignImageLimits& limits,
                                                 std::string* error = nullptr);

// The transport's image download: the callback runs once on the main thread with the body, or
// with none and the error text. A body past `maxBytes` is cut by the transport and fails.
// The returned function aborts the download (its callback then never runs).
using ImageDownload = std::function<std::function<void()>(
    const std::string& url, size_t maxBytes,
    std::function<void(std::optional<std::string> body, const std::string& error)> done)>;

// One image of a campaign: absent, downloading or present.
class CampaignImageSlot {
public:
    using Callback = std::function<void(const CampaignImagePtr&)>;
    CampaignImageSlot(std::string name, std::optional<std::string> url, ImageDownload download,
                      CampaignImageLimits limits, std::function<void(const std::string&)> logError);
    ~CampaignImageSlot();

    // Delivers the image, downloading it when needed; a slot without URL answers none at once.
    void Get(Callback onComplete);
    // Cancels a running download (waiting callbacks stay for the next one) and releases the image.
    void Unload();
    bool IsLoaded() const { return static_cast<bool>(m_image); }
    bool IsDownloading() const { return static_cast<bool>(m_abort); }
    const CampaignImagePtr& Image() const { return m_image; }

private:
    void Finished(std::optional<std::string> body, const std::string& error);

    std::string m_name;
    std::optional<std::string> m_url;
    ImageDownload m_download;
    CampaignImageLimits m_limits;
    std::function<void(const std::string&)> m_logError;
    std::vector<Callback> m_waiting;
    std::function<void()> m_abort;
    CampaignImagePtr m_image;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune::marketing

#pragma once
// The campaigns service as the client's tests see it, over HTTPS on loopback:
// POST "campaigns/v1/getCampaignsById" checks the Basic credential (401 otherwise) and answers
// the records of each asked id from testing/data/campaigns (a file "<id>.json" holds one record
// or an array of them; ids without a file give nothing), in the order asked. "{images}" in a
// record stands for the fixture's image folder URL. GET "images/<name>" serves the PNGs made at
// start: "main.png" (64 x 32), "thumb.png" (16 x 16), "corrupt.png" (a PNG signature over
// noise), "large.png" (a valid PNG of 320 x 320 noise, over 256 KiB), "huge.png" (2100 x 2100
// pixels, over the default pixel limit, small in bytes) and "slow.png" (main.png after 0.3 s).
// POST "messages/v1/getInAppMessages" (the same credential) answers the in-app messages of
// testing/data/campaigns/in-app/messages.json, a list of message objects, whoever asks.
// Failures are scripted per path; every request is recorded.

#include "testing/marketing/LoopbackTlsServer.h"

#include <map>
#include <string>

namespace pitlune::testing {

class CampaignsFixture {
public:
    static constexpr const char* kCampaignsPath = "campaigns/v1/getCampaignsById";
    static constexpr const char* kInAppMessagesPath = "messages/v1/getInAppMessages";

    explicit CampaignsFixture(std::string credential, const TestCertificates* shared = nullptr);

    // The service's origin, without a trailing slash (what the client's settings hold).
    std::string Origin() const { return m_server.Origin(); }
    const std::string& CaFile() const { return m_server.CaFile(); }
    LoopbackTlsServer& Server() { return m_server; }
    // The made images' bytes by name.
    const std::string& Image(const std::string& name) const { return m_images.at(name); }
    // GETs of one image received so far.
    int ImageRequests(const std::string& name) const;

private:
    ScriptedReply Answer(const RecordedRequest& request);

    std::string m_expectedAuthorization;
    std::map<std::string, std::string> m_images;
    std::map<std::string, std::string> m_records;  // id -> the file's text
    std::string m_inAppMessages;
    LoopbackTlsServer m_server;
};

// PNG bytes of a picture of that size; noise makes a file large in bytes (it does not compress).
std::string MakePng(uint32_t width, uint32_t height, bool noise = false);

}  // namespace pitlune::testing

/*
 * Plays the campaign service from record files and pictures held in memory. The constructor loads
 * the records and makes the pictures, and the server hands each request to Answer. Pictures are
 * served without credentials, while the two POST routes compare the Authorization header first.
 * Campaign records are looked up by id and get the fixture's own address written in for their
 * pictures.
 */
#include "testing/marketing/CampaignsFixture.h"

#include <nlohmann/json.hpp>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pitlune::testing {
namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The key is the file name without its extension, so "spring.json" answers to the id "spring".
// Subfolders are not entered, and a missing folder throws.
std::map<std::string, std::string> ReadRecords() {
    std::map<std::string, std::string> records;
    for (const auto& entry : std::filesystem::directory_iterator(PITLUNE_CAMPAIGN_RECORDS)) {
        if (entry.path().extension() != ".json") continue;
        records[entry.path().stem().string()] = ReadText(entry.path());
    }
    return records;
}

// The search resumes after the inserted text, so a replacement that contains the searched text
// cannot loop forever.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

std::string TrimmedLeft(std::string text) {
    // For a text of blanks only, the position found is npos and the erase empties the string.
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

}  // namespace

std::string MakePng(uint32_t width, uint32_t height, bool noise) {
    // Grey for the large pictures (many pixels, few bytes); RGBA otherwise.
    const bool grey = static_cast<uint64_t>(width) * height > 1'000'000;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    // 2100 by 2100 is 4,410,000 pixels and becomes grey at one byte each; 320 by 320 is 102,400
    // and stays RGBA at four.
    image.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // The fixed seed gives the same noise on every run. Noise hardly compresses, so such a picture
    // is large in bytes as well. The top byte is taken because the low bits of this kind of
    // generator repeat after short cycles.
    uint32_t seed = 12345;
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = noise ? static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24) : static_cast<uint8_t>(grey ? 0 : i * 7);
    // The first call has no buffer and only reports the size needed; the second writes, and the
    // string is then cut to the size really used.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("marketing fixture: PNG not sized");
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("marketing fixture: PNG not made");
    out.resize(size);
    return out;
}

// The expected header is trimmed just as Answer trims the received one, so a leading blank on
// either side makes no difference.
CampaignsFixture::CampaignsFixture(std::string credential, const TestCertificates* shared)
    : m_expectedAuthorization(TrimmedLeft(BasicAuthorization(credential))),
      m_images{{"main.png", MakePng(64, 32)},
               {"thumb.png", MakePng(16, 16)},
               {"large.png", MakePng(320, 320, true)},
               {"huge.png", MakePng(2100, 2100)}},
      m_records(ReadRecords()),
      m_inAppMessages(ReadText(std::filesystem::path(PITLUNE_CAMPAIGN_RECORDS) / "in-app" / "messages.json")),
      m_server(shared, [this](const RecordedRequest& request) { return Answer(request); }) {
    // A proper PNG signature followed by bytes that form no valid chunk: it passes for a PNG by
    // its start but fails to decode.
    m_images["corrupt.png"] = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, '\x5a');
    m_images["slow.png"] = m_images["main.png"];
}

int CampaignsFixture::ImageRequests(const std::string& name) const {
    return static_cast<int>(const_cast<LoopbackTlsServer&>(m_server).RequestsTo("images/" + name).size());
}

ScriptedReply CampaignsFixture::Answer(const RecordedRequest& request) {
    if (request.method == "GET" && request.path.rfind("images/", 0) == 0) {
        const std::string name = request.path.substr(7);
        auto found = m_images.find(name);
        if (found == m_images.end()) return Replying(404, "not found", "text/plain");
        ScriptedReply reply = Replying(200, found->second, "image/png");
        if (name == "slow.png") reply.delayMs = 300;
        return reply;
    }
    const bool messages = request.path == kInAppMessagesPath;
    // The path is judged before the credential, so an unknown path gets 404 even without
    // authorization.
    if (request.method != "POST" || (request.path != kCampaignsPath && !messages)) return Replying(404, "{}");
    // The server may drop the value's leading blank while reading the header.
    if (TrimmedLeft(request.Header("Authorization")) != m_expectedAuthorization)
        return Replying(401, R"({"error":"unauthorized"})");
    if (messages) return Replying(200, m_inAppMessages);
    // With exceptions turned off, malformed JSON yields a discarded value, which is not an object
    // and so ends in the 400 below.
    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("campaignIds") || !body["campaignIds"].is_array() ||
        !body.contains("userAdId") || !body["userAdId"].is_string())
        return Replying(400, R"({"error":"bad request"})");
    // The ordered type keeps each record's keys in the order of its file.
    nlohmann::ordered_json reply = nlohmann::ordered_json::array();
    for (const auto& id : body["campaignIds"]) {
        // Ids that are not strings or have no record are skipped, so the reply may be shorter than
        // the request, down to an empty array with status 200.
        if (!id.is_string()) continue;
        auto found = m_records.find(id.get<std::string>());
        if (found == m_records.end()) continue;
        // Works on a copy, so the stored record keeps its placeholder for the next request.
        std::string text = found->second;
        ReplaceAll(text, "{images}", Origin() + "/images");
        const auto parsed = nlohmann::ordered_json::parse(text);
        // A file may hold one record or an array of them, and arrays are flattened: one id with
        // two records and another with one give three entries.
        if (parsed.is_array()) {
            for (const auto& record : parsed) reply.push_back(record);
        } else {
            reply.push_back(parsed);
        }
    }
    return Replying(200, reply.dump());
}

}  // namespace pitlune::testing

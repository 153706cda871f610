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

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

std::map<std::string, std::string> ReadRecords() {
    std::map<std::string, std::string> records;
    for (const auto& entry : std::filesystem::directory_iterator(PITLUNE_CAMPAIGN_RECORDS)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        records[entry.path().stem().string()] = text.str();
    }
    return records;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

std::string TrimmedLeft(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

}  // namespace

std::string MakePng(uint32_t width, uint32_t height, size_t padding) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::string out;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("marketing fixture: PNG not made");
    }
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    // Large pictures are grey at one bit a pixel: many pixels, few bytes.
    const bool large = static_cast<uint64_t>(width) * height > 1'000'000;
    png_set_IHDR(png, info, width, height, large ? 1 : 8, large ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::string noise(padding, '\0');
    uint32_t seed = 12345;
    for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    png_unknown_chunk chunk{};
    if (padding > 0) {
        std::memcpy(chunk.name, "paDd", 5);
        chunk.data = reinterpret_cast<png_bytep>(noise.data());
        chunk.size = noise.size();
        chunk.location = PNG_HAVE_IHDR;
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
        png_set_unknown_chunks(png, info, &chunk, 1);
    }
    png_write_info(png, info);
    std::vector<png_byte> row(large ? (width + 7) / 8 : width * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < row.size(); ++x) row[x] = static_cast<png_byte>(large ? 0 : (x * 7 + y * 3));
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

CampaignsFixture::CampaignsFixture(std::string credential, const TestCertificates* shared)
    : m_expectedAuthorization(TrimmedLeft(BasicAuthorization(credential))),
      m_images{{"main.png", MakePng(64, 32)},
               {"thumb.png", MakePng(16, 16)},
               {"large.png", MakePng(16, 16, 300 * 1024)},
               {"huge.png", MakePng(5000, 5000)}},
      m_records(ReadRecords()),
      m_server(shared, [this](const RecordedRequest& request) { return Answer(request); }) {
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
        if (name == "slow.png") reply.delayMs = 1500;
        return reply;
    }
    if (request.method != "POST" || request.path != kCampaignsPath) return Replying(404, "{}");
    // The server may drop the value's leading blank while reading the header.
    if (TrimmedLeft(request.Header("Authorization")) != m_expectedAuthorization)
        return Replying(401, R"({"error":"unauthorized"})");
    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("campaignIds") || !body["campaignIds"].is_array() ||
        !body.contains("userAdId") || !body["userAdId"].is_string())
        return Replying(400, R"({"error":"bad request"})");
    nlohmann::ordered_json reply = nlohmann::ordered_json::array();
    for (const auto& id : body["campaignIds"]) {
        if (!id.is_string()) continue;
        auto found = m_records.find(id.get<std::string>());
        if (found == m_records.end()) continue;
        std::string text = found->second;
        ReplaceAll(text, "{images}", Origin() + "/images");
        const auto parsed = nlohmann::ordered_json::parse(text);
        if (parsed.is_array()) {
            for (const auto& record : parsed) reply.push_back(record);
        } else {
            reply.push_back(parsed);
        }
    }
    return Replying(200, reply.dump());
}

}  // namespace pitlune::testing

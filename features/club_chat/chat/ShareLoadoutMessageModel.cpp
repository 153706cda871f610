/*
 * Turns eight card identifiers into one compact text and back, and compares models card by card.
 * Writing takes each card to its compact form, then through JSON, gzip and Base64; reading undoes
 * these steps in reverse and gives null at the first one that fails. Nothing in the text names a
 * slot: only the position in the array tells a driver from a gearbox, so constructor, writer and
 * reader have to keep the same order.
 */
#include "features/club_chat/chat/ShareLoadoutMessageModel.h"

#include "base/Guid.h"
#include "base/JsonDepth.h"
#include "foundation/utilities/Base64.h"
#include "foundation/utilities/Extensions.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <vector>

namespace Quarn::Clubs::Chat {
namespace {

std::span<const uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Writes to out only after both fields have passed, so a refused element leaves it untouched. A
// Level of 3.0 or a quoted number is refused, since the parser does not hold either as an integer.
bool ReadCompact(const nlohmann::json& element, ShareLoadoutMessageModel::CompactSerialisableCardIdentifier& out) {
    if (!element.is_object()) return false;
    const auto guid = element.find("Guid");
    const auto level = element.find("Level");
    if (guid == element.end() || !guid->is_string() || level == element.end() || !level->is_number_integer()) {
        return false;
    }
    const int64_t value = level->get<int64_t>();
    // The range is checked in 64 bits before the narrowing cast: 2147483648 is refused here
    // instead of turning into a negative level.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return false;
    out.Guid = guid->get<std::string>();
    out.Level = static_cast<int32_t>(value);
    return true;
}

}  // namespace

ShareLoadoutMessageModel::ShareLoadoutMessageModel(CardIdentifier driver1, CardIdentifier driver2,
                                                   CardIdentifier frontWing, CardIdentifier rearWing,
                                                   CardIdentifier suspension, CardIdentifier brakes,
                                                   CardIdentifier engine, CardIdentifier gearbox)
    : m_cards{std::move(driver1), std::move(driver2), std::move(frontWing), std::move(rearWing),
              std::move(suspension), std::move(brakes),  std::move(engine),    std::move(gearbox)} {}

std::shared_ptr<ShareLoadoutMessageModel> ShareLoadoutMessageModel::MakeModel(const pitlune::TeamLoadoutData& l) {
    auto model = std::make_shared<ShareLoadoutMessageModel>(
        l.m_driver1Component, l.m_driver2Component, l.m_frontWingComponent, l.m_rearWingComponent,
        l.m_suspensionComponent, l.m_brakesComponent, l.m_engineComponent, l.m_gearboxComponent);
    // The constructor takes any cards, so this loop is what keeps a loadout with an empty GUID
    // from becoming a model.
    for (const CardIdentifier& card : model->m_cards) {
        if (card.Guid.empty()) return nullptr;
    }
    return model;
}

std::string ShareLoadoutMessageModel::SerialiseCompressedGuid(std::string_view guidText) {
    const auto bytes = base::Guid::Parse(guidText).ToByteArray();
    return pitlune::Base64::Encode(bytes);
}

std::optional<std::string> ShareLoadoutMessageModel::DeserialiseCompressedGuid(std::string_view text) {
    const auto bytes = pitlune::Base64::DecodeStrict(text);
    // Valid Base64 is not enough: 24 characters without padding decode to 18 bytes, which are not
    // a GUID.
    if (!bytes || bytes->size() != 16) return std::nullopt;
    return base::Guid::FromByteArray(*bytes).ToString('D');
}

ShareLoadoutMessageModel::CompactSerialisableCardIdentifier ShareLoadoutMessageModel::MakeSerialisableCard(
    const CardIdentifier& card) {
    return {SerialiseCompressedGuid(card.Guid), card.Level};
}

std::optional<CardIdentifier> ShareLoadoutMessageModel::MakeCardIdentifier(const CompactSerialisableCardIdentifier& c) {
    auto guid = DeserialiseCompressedGuid(c.Guid);
    if (!guid) return std::nullopt;
    return CardIdentifier(std::move(*guid), c.Level);
}

std::string ShareLoadoutMessageModel::CompressString(std::string_view text) {
    return pitlune::Base64::Encode(ExtensionMethods::Extensions::GZip(BytesOf(text)));
}

std::optional<std::string> ShareLoadoutMessageModel::DecompressString(std::string_view text) {
    // Checked before decoding, so the decoder works on at most 65536 characters, which is 49152
    // bytes. The unpacked size needs its own bound below, because gzip can expand far beyond its
    // input.
    if (text.size() > kMaxTextBytes) return std::nullopt;
    const auto packed = pitlune::Base64::DecodeStrict(text);
    if (!packed) return std::nullopt;
    const auto bytes = ExtensionMethods::Extensions::GunZipBytesBounded(*packed, kMaxUnpackedBytes);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::string ShareLoadoutMessageModel::SerialiseCompressed(const ShareLoadoutMessageModel& model) {
    std::string json = "[";
    for (std::size_t i = 0; i < kCards; ++i) {
        const CompactSerialisableCardIdentifier card = MakeSerialisableCard(model.m_cards[i]);
        if (i > 0) json += ',';
        // The GUID goes in without escaping because Base64 has no quotes or backslashes. With
        // one-digit levels an object is 45 characters, so the whole array is 8 * 45 + 7 commas + 2
        // brackets = 369 before gzip.
        json += "{\"Guid\":\"" + card.Guid + "\",\"Level\":" + std::to_string(card.Level) + "}";
    }
    json += ']';
    return CompressString(json);
}

std::shared_ptr<ShareLoadoutMessageModel> ShareLoadoutMessageModel::DeserialiseCompressedModel(std::string_view text) {
    const auto json = DecompressString(text);
    // Nesting is checked on the raw text, ahead of the parser.
    if (!json || base::JsonNestsDeeper(*json)) return nullptr;
    const nlohmann::json root = nlohmann::json::parse(*json, nullptr, false);
    // The parser was told not to throw, so malformed JSON shows up as a discarded value. Entries
    // after the eighth are ignored.
    if (root.is_discarded() || !root.is_array() || root.size() < kCards) return nullptr;
    std::vector<CardIdentifier> cards;
    for (std::size_t i = 0; i < kCards; ++i) {
        CompactSerialisableCardIdentifier compact;
        if (!ReadCompact(root[i], compact)) return nullptr;
        auto card = MakeCardIdentifier(compact);
        if (!card) return nullptr;
        cards.push_back(std::move(*card));
    }
    return std::make_shared<ShareLoadoutMessageModel>(cards[0], cards[1], cards[2], cards[3], cards[4], cards[5],
                                                      cards[6], cards[7]);
}

bool ShareLoadoutMessageModel::Equals(const ShareLoadoutMessageModel* other) const {
    if (other == nullptr) return false;
    if (other == this) return true;
    return m_cards == other->m_cards;
}

int32_t ShareLoadoutMessageModel::GetHashCode() const {
    // Folds the upper half of a 64-bit hash into the lower: 0x0000000100000002 gives 1 ^ 2 = 3.
    auto hashOf = [](const CardIdentifier& card) {
        const std::size_t h = card.Hash();
        return static_cast<uint32_t>(h ^ (h >> 32));
    };
    uint32_t hash = 0x1734F5Eu;
    // Multiplying after each of the first seven cards makes the result depend on slot order; the
    // last card is only mixed in. The arithmetic stays unsigned because it is meant to wrap.
    for (std::size_t i = 0; i + 1 < kCards; ++i) hash = (hash ^ hashOf(m_cards[i])) * 17u;
    return static_cast<int32_t>(hash ^ hashOf(m_cards[kCards - 1]));
}

// Makes == on two shared pointers compare the cards instead of the addresses; two null pointers
// are equal.
bool operator==(const std::shared_ptr<ShareLoadoutMessageModel>& a, const std::shared_ptr<ShareLoadoutMessageModel>& b) {
    if (!a && !b) return true;
    if (!a || !b) return false;
    return a->Equals(b.get());
}

}  // namespace Quarn::Clubs::Chat

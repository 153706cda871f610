// Reads arbitrary bytes as the texts a chat client takes from outside: the reason of a 1008
// close ({"Blocked": date}), a shared loadout's Content (Base64 of gzip of JSON, bounded) and a
// message to censor with flagged words. Nothing may crash, leak or allocate without bound.
#include "features/club_chat/chat/ClubChatSocketManager.h"
#include "features/club_chat/chat/ClubChatTextFilters.h"
#include "features/club_chat/chat/ShareLoadoutMessageModel.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Quarn::Clubs::Chat;
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)ParseBlockedReason(text);
    if (auto model = ShareLoadoutMessageModel::DeserialiseCompressedModel(text)) {
        (void)ShareLoadoutMessageModel::SerialiseCompressed(*model);
    }
    if (auto unpacked = ShareLoadoutMessageModel::DecompressString(text)) {
        (void)ShareLoadoutMessageModel::DeserialiseCompressedModel(ShareLoadoutMessageModel::CompressString(*unpacked));
    }
    const std::size_t cut = text.find('|');
    if (cut != std::string::npos) {
        auto words = std::make_shared<std::vector<ProfanityResult>>();
        words->push_back(ProfanityResult{text.substr(cut + 1), 0, 0, 0, {}});
        (void)ClubChatServerProfanityHandler().Censor(text.substr(0, cut), words);
    }
    return 0;
}

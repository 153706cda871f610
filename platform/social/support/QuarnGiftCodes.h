#pragma once
// Promotional gift codes defined remotely by the A/B configuration (ten slots), each redeemable
// once per device; a redemption raises GiftCodeRedeemed and is remembered in the player's
// preferences ("GiftCodeUsed_" + code = 1), so it survives restarts.

#include "base/Event.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace pitlune::support {

class QuarnGiftCodes {
public:
    static constexpr int m_nMaxGiftCodes = 10;
    static constexpr const char* m_sCodeUsedKey = "GiftCodeUsed_";

    struct GiftCode {
        std::string m_sCode;
        std::string m_sGift;
        bool m_bActive = true;
        bool m_bUsed = false;
    };

    // The analytics facade's A/B attribute queries, the player preferences and the debug log;
    // the composition root fills them.
    struct Services {
        std::function<std::optional<std::string>(const std::string&)> getABTestAttributeString;
        std::function<bool(const std::string&, bool)> getABTestAttributeBool;
        std::function<int32_t(const std::string&, int32_t)> getInt;
        std::function<void(const std::string&, int32_t)> setInt;
        std::function<void(const std::string&)> debugLog;
    };

    // Process-wide: code, gift.
    static inline base::Event<const std::string&, const std::string&> GiftCodeRedeemed;

    explicit QuarnGiftCodes(Services services);

    // Reads the ten slots; the composition root also calls it when new A/B data arrives.
    void SetupGiftCodes();
    const GiftCode* GetGiftCode(const std::string& code) const;
    bool IsGiftCodeRedeemable(const std::string& code) const;
    bool RedeemGiftCode(const std::string& code);
    bool AddGiftCode(const std::optional<std::string>& code, const std::optional<std::string>& gift, bool active);

    // RFC 1321 digest of the text's bytes, 32 lower-case hex digits.
    static std::string CalculateMD5Hash(const std::string& text);

private:
    void Log(const std::string& line) const {
        if (m_services.debugLog) m_services.debugLog(line);
    }
    Services m_services;
    std::map<std::string, GiftCode> m_giftCodes;
};

}  // namespace pitlune::support

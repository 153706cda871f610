/*
 * Keeps a table of gift codes, filled from configuration slots and keyed by the code text. Setup
 * passes each slot to AddGiftCode, which also restores the used mark from the preferences;
 * RedeemGiftCode then checks the record, raises the event and stores the mark.
 */
#include "platform/social/support/QuarnGiftCodes.h"

#include "app/core/Md5.h"

#include <memory>
#include <stdexcept>

namespace pitlune::support {

// Slots are read during construction, so the callbacks must already be set in services.
QuarnGiftCodes::QuarnGiftCodes(Services services) : m_services(std::move(services)) { SetupGiftCodes(); }

void QuarnGiftCodes::SetupGiftCodes() {
    if (!m_services.getABTestAttributeString) return;
    // Slots count from 0, so the names run from "GiftCode0_Code" to "GiftCode9_Code". An empty
    // slot is skipped without ending the scan.
    for (int n = 0; n < m_nMaxGiftCodes; ++n) {
        const std::string slot = "GiftCode" + std::to_string(n);
        const std::optional<std::string> code = m_services.getABTestAttributeString(slot + "_Code");
        if (!code) continue;
        const std::optional<std::string> gift = m_services.getABTestAttributeString(slot + "_Gift");
        const bool active = m_services.getABTestAttributeBool ? m_services.getABTestAttributeBool(slot + "_Active", true) : true;
        AddGiftCode(code, gift, active);
    }
}

const QuarnGiftCodes::GiftCode* QuarnGiftCodes::GetGiftCode(const std::string& code) const {
    const auto found = m_giftCodes.find(code);
    return found == m_giftCodes.end() ? nullptr : &found->second;
}

bool QuarnGiftCodes::IsGiftCodeRedeemable(const std::string& code) const {
    const GiftCode* record = GetGiftCode(code);
    return record && record->m_bActive && !record->m_bUsed;
}

bool QuarnGiftCodes::AddGiftCode(const std::optional<std::string>& code, const std::optional<std::string>& gift, bool active) {
    if (!code || !gift) return false;
    // A known code reuses its record: gift and active state are overwritten, so the last slot wins
    // on duplicates, while m_bUsed is only ever raised here. Codes gone from the configuration
    // stay in the table.
    GiftCode& record = m_giftCodes[*code];
    record.m_sCode = *code;
    record.m_sGift = *gift;
    record.m_bActive = active;
    if (m_services.getInt && m_services.getInt(m_sCodeUsedKey + *code, 0) == 1) record.m_bUsed = true;
    Log("QuarnGiftCodes: gift code added: " + *code + " => " + *gift + (active ? " [active]" : " [inactive]") +
        (record.m_bUsed ? " [used]" : " [unused]"));
    return true;
}

bool QuarnGiftCodes::RedeemGiftCode(const std::string& code) {
    const auto found = m_giftCodes.find(code);
    if (found == m_giftCodes.end() || !found->second.m_bActive || found->second.m_bUsed) return false;
    GiftCode& record = found->second;
    // Handlers run before the mark is set, so IsGiftCodeRedeemable still answers true inside them.
    if (GiftCodeRedeemed.HasHandlers()) GiftCodeRedeemed.Invoke(record.m_sCode, record.m_sGift);
    record.m_bUsed = true;
    if (m_services.setInt) m_services.setInt(m_sCodeUsedKey + code, 1);
    Log("QuarnGiftCodes: gift code redeemed: " + code + " => " + record.m_sGift);
    return true;
}

std::string QuarnGiftCodes::CalculateMD5Hash(const std::string& text) { return core::Md5Hex(text); }

}  // namespace pitlune::support

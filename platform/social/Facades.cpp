#include "platform/social/Facades.h"

namespace pitlune {

SupportDesk::SupportDesk(support::QuarnSupport::Settings settings, support::QuarnSupport::Services services)
    : m_desk(std::move(settings), std::move(services)) {
    m_forward = m_desk.UpdateMetadata().Subscribe([this](support::SupportConfig& metadata, std::vector<std::string>& tags) {
        if (!m_updateMetadata.HasHandlers()) return;
        Metadata table;
        m_updateMetadata.Invoke(table, tags);
        for (const auto& [key, value] : table) metadata[key] = value;
    });
}

}  // namespace pitlune

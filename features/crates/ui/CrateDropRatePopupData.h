#pragma once
// What CrateDropRatePopup is opened with, whoever opens it (the crate info popup's drop-rate
// button, the home screen's race crate): the crate, its published drop rates and the series the
// rates are shown for (-1: the crate's own).

#include "features/crates/Crate.h"
#include "features/crates/CrateDropRates.h"
#include "ui/core/ScreenPayloads.h"

#include <cstdint>
#include <memory>

namespace pitlune {

class UICrateDropRatePopupData final : public QuarnPopupData {
public:
    UICrateDropRatePopupData(std::shared_ptr<Crate> crate, std::shared_ptr<CrateDropRates> rates, int32_t series = -1)
        : m_crate(std::move(crate)), m_dropRates(std::move(rates)), m_series(series) {}
    int32_t Series() const { return m_series >= 0 || !m_crate ? m_series : m_crate->Series(); }

    const std::shared_ptr<Crate> m_crate;
    const std::shared_ptr<CrateDropRates> m_dropRates;

private:
    int32_t m_series = -1;
};

}  // namespace pitlune

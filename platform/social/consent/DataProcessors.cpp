/*
 * Builds the list of services that consent answers are matched to, pairing each service name with
 * its template id.
 */
#include "platform/social/consent/DataProcessors.h"

namespace pitlune {

std::vector<std::shared_ptr<IDataProcessor>> DataProcessors::GetDataProcessingServices() const {
    // Template ids as configured on the consent platform for each service.
    static constexpr std::array<const char*, 9> k_adTemplates = {"fHczTMzX8", "ax0Nljnj2szF_r", "ROCBK21nx",      "9dchbL797",   "E6AgqirYV",
                                                                 "hpb62D82I", "S1_9Vsuj-Q",     "xLgL2b0bmU-RT_", "H17alcVo_iZ7"};
    std::vector<std::shared_ptr<IDataProcessor>> list;
    // Names and ids are paired by index, so both arrays must keep the same length and order;
    // moving one entry alone would attach a service's consent to another name.
    for (size_t i = 0; i < k_adTemplates.size(); ++i)
        list.push_back(std::make_shared<UserCentricsDataProcessor>(AdsDataProcessors::k_names[i], k_adTemplates[i]));
    // The two analytics services follow the nine ad services, which makes eleven.
    list.push_back(std::make_shared<UserCentricsDataProcessor>(IncludedDataProcessors::k_productAnalytics, "Sk9kb5VoOi-7"));
    list.push_back(std::make_shared<UserCentricsDataProcessor>(IncludedDataProcessors::k_installAttribution, "Gx9iMF__f"));
    return list;
}

}  // namespace pitlune

/*
 * Copies wire records into new club and member models field by field, and fills a club's missing
 * locale with the device default when it is read.
 */
#include "features/clubs/core/UserClub.h"

#include "foundation/logging/HDebug.h"

namespace Quarn::Clubs {

std::string IClubModel::Locale() {
    // A missing and an empty locale count alike. An empty default is stored too, but the next read
    // finds it empty and asks again.
    if (!m_locale || m_locale->empty()) m_locale = ClubModel::GetDefaultLocale();
    return *m_locale;
}

std::string ClubModel::GetDefaultLocale() {
    // The club records' device language source: installed while the platform core exists.
    DTOs::Club probe;
    return probe.locale.value_or(std::string());
}

std::shared_ptr<ClubModel> MakeClubModel(const DTOs::Club& dto) {
    auto model = std::make_shared<ClubModel>();
    model->ClubId = dto.clubId;
    model->OwnerId = dto.ownerId;
    model->Description = dto.description;
    model->JoinType = dto.joinType;
    // Set through the setter because the field is protected; the text isn't normalised, so "EN-gb"
    // stays "EN-gb".
    model->SetLocale(dto.locale);
    model->Name = dto.name;
    model->NumMembers = dto.numMembers;
    return model;
}

std::shared_ptr<ClubMemberModel> MakeClubMemberModel(const DTOs::ClubMember& dto) {
    auto model = std::make_shared<ClubMemberModel>();
    model->QuarnId = dto.quarnId;
    model->DisplayName = dto.displayName;
    model->OnlineState = dto.onlineState;
    model->Points = dto.clubPoints;
    model->Region = dto.region;
    model->Role = dto.role;
    model->SocialId = dto.socialId;
    return model;
}

void Utils::LogCastFailure(const char* typeName) {
    pitlune::HDebug::LogError(std::string("Provided message type ") + typeName + " could not be cast to int.");
}

}  // namespace Quarn::Clubs

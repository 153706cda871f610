#include "features/clubs/ui/ClubUiServices.h"

namespace pitlune::clubs_ui {

const char* ClubNoticeName(ClubNotice notice) {
    switch (notice) {
        case ClubNotice::ClubJoinFailClubIsFull: return "ClubJoinFailClubIsFull";
        case ClubNotice::YouAreAlreadyInAnotherClub: return "YouAreAlreadyInAnotherClub";
        case ClubNotice::ClubIneligibleToJoin: return "ClubIneligibleToJoin";
        case ClubNotice::ClubJoinFailClubNoLongerExists: return "ClubJoinFailClubNoLongerExists";
        case ClubNotice::ClubJoinFailClubIsInviteOnly: return "ClubJoinFailClubIsInviteOnly";
        case ClubNotice::ClubJoinRequestErrorClosedClub: return "ClubJoinRequestErrorClosedClub";
        case ClubNotice::ClubGenericRequestError: return "ClubGenericRequestError";
        case ClubNotice::ClubAlreadySentJoinRequest: return "ClubAlreadySentJoinRequest";
        case ClubNotice::ClubJoinRequestFailed: return "ClubJoinRequestFailed";
        case ClubNotice::ClubJoinRequestSuccess: return "ClubJoinRequestSuccess";
        case ClubNotice::ClubDivisionNotMet: return "ClubDivisionNotMet";
        case ClubNotice::ClubInsufficientRights: return "ClubInsufficientRights";
        case ClubNotice::ClubMemberAlreadyKicked: return "ClubMemberAlreadyKicked";
        case ClubNotice::PurchasingUnavailable: return "PurchasingUnavailable";
    }
    return "?";
}

}  // namespace pitlune::clubs_ui

/*
 * Gives the club screens two text helpers, one naming a notice and one writing whole numbers with
 * comma separators.
 */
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
    // Reached when the value matches no enumerator listed above, for example after a cast from a
    // number. A new notice needs its own case or it ends up here.
    return "?";
}

std::string FormatN0(int64_t value) {
    // Negating in unsigned arithmetic keeps the lowest int64_t valid, whose magnitude does not fit
    // in the signed type.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three: 1234567 gets one
        // before the 2 and one before the 5. The test on i keeps 123 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

}  // namespace pitlune::clubs_ui

/*
 * Turns member records from the wire into the game's member model and supplies the factories
 * through which the shared club code creates the game's own types. Each factory is a thin
 * override: the club and member ones hand the record to the model's MakeFromDTO, and the user club
 * one returns an empty club. Every call makes a new object held by a shared pointer, and the
 * factories keep no state.
 */
#pragma once
// The game's member model, the game's user club and the factories the game's club manager is
// built with.

#include "features/clubs/core/ClubManagerParts.h"
#include "features/clubs/core/UserClub.h"
#include "features/clubs/game/QZClubModel.h"
#include "wire/clubs/ClubMemberRecords.h"

#include <memory>
#include <optional>
#include <string>

class QZClubMemberModel : public Quarn::Clubs::ClubMemberModel {
public:
    std::optional<std::string> ProfileFrame;
    std::optional<std::string> PitPassProId;

    // Reads the role number held by the base class as the game's enum. It is a plain cast without
    // a range check, so a switch over the result should allow for other values.
    QZ::Clubs::QZClubRole ClubRole() const { return static_cast<QZ::Clubs::QZClubRole>(Role); }

    // Copies the record field by field, so a field added to the record reaches the model only once
    // it is added here as well.
    static std::shared_ptr<QZClubMemberModel> MakeFromDTO(const QZ::Clubs::QZClubMember& record) {
        auto model = std::make_shared<QZClubMemberModel>();
        model->QuarnId = record.quarnId;
        model->DisplayName = record.displayName;
        model->SocialId = record.socialId;
        model->Region = record.region;
        model->Role = record.role;
        // The manager's reputation cache and series-win message both read this value as the
        // member's current total.
        model->Points = record.clubPoints;
        model->OnlineState = record.onlineState;
        model->ProfileFrame = record.profileFrame;
        model->PitPassProId = record.pitPassProId;
        return model;
    }
};

// Binds the shared user club template to the game's club and member models and adds nothing of its
// own.
class QZUserClub : public Quarn::Clubs::UserClub<QZClubModel, QZClubMemberModel> {};

class QZUserClubFactory final : public Quarn::Clubs::IUserClubFactory<QZUserClub, QZClubModel, QZClubMemberModel> {
public:
    std::shared_ptr<QZUserClub> Make() override { return std::make_shared<QZUserClub>(); }
};

class QZClubModelFactory final : public Quarn::Clubs::IClubModelFactory<QZClubModel, QZ::Clubs::QZClub> {
public:
    std::shared_ptr<QZClubModel> Make(const QZ::Clubs::QZClub& dto) override { return QZClubModel::MakeFromDTO(dto); }
};

class QZClubMemberModelFactory final : public Quarn::Clubs::IClubMemberModelFactory<QZClubMemberModel, QZ::Clubs::QZClubMember> {
public:
    std::shared_ptr<QZClubMemberModel> Make(const QZ::Clubs::QZClubMember& dto) override {
        return QZClubMemberModel::MakeFromDTO(dto);
    }
};

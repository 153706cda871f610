#pragma once
// What the club manager is built from: the reasons a player leaves a club, the three model
// factories, and the request handler through which it reaches the backend (type-erased, so a
// recording handler in tests can answer with any reply it builds).

#include "backend/request/Payload.h"
#include "backend/request/Request.h"
#include "features/clubs/core/UserClub.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Quarn::Clubs {

enum class ClubLeaveReason : int32_t { None = -1, Kicked = 0, Disbanded = 1 };

template <typename TUserClub, typename TClubModel, typename TClubMemberModel>
class IUserClubFactory {
public:
    virtual ~IUserClubFactory() = default;
    virtual std::shared_ptr<TUserClub> Make() = 0;
};

template <typename TClubModel, typename TClub>
class IClubModelFactory {
public:
    virtual ~IClubModelFactory() = default;
    virtual std::shared_ptr<TClubModel> Make(const TClub& dto) = 0;
};

template <typename TClubMemberModel, typename TClubMember>
class IClubMemberModelFactory {
public:
    virtual ~IClubMemberModelFactory() = default;
    virtual std::shared_ptr<TClubMemberModel> Make(const TClubMember& dto) = 0;
};

template <typename TClubModel, typename TClubMemberModel>
class UserClubFactory final : public IUserClubFactory<UserClub<TClubModel, TClubMemberModel>, TClubModel, TClubMemberModel> {
public:
    std::shared_ptr<UserClub<TClubModel, TClubMemberModel>> Make() override {
        return std::make_shared<UserClub<TClubModel, TClubMemberModel>>();
    }
};

class ClubModelFactory final : public IClubModelFactory<ClubModel, DTOs::Club> {
public:
    std::shared_ptr<ClubModel> Make(const DTOs::Club& dto) override { return MakeClubModel(dto); }
};

class ClubMemberModelFactory final : public IClubMemberModelFactory<ClubMemberModel, DTOs::ClubMember> {
public:
    std::shared_ptr<ClubMemberModel> Make(const DTOs::ClubMember& dto) override { return MakeClubMemberModel(dto); }
};

// Why the currencies of a reply change; none of the club operations sets it but the gift claim.
struct ClubRequestReasons {
    std::string currencyChangeReason;
    std::string rewardSource;
};

// The manager's only road to the backend. A request without payload goes to the path as it
// stands, one with payload carries it as its JSON body. Send answers whether the request was
// handed on; when it was not, none of its callbacks runs.
class INetworkRequestHandler {
public:
    virtual ~INetworkRequestHandler() = default;

    template <typename T>
    bool NetworkRequest(const std::string& endPoint, std::optional<pitlune::Payload> payload,
                        std::function<void(const std::shared_ptr<T>&)> successAction,
                        pitlune::FailureCallbackFn failureAction, bool isQuietRequest) {
        return NetworkRequest<T>(endPoint, std::move(payload), std::nullopt, std::move(successAction),
                                 std::move(failureAction), isQuietRequest);
    }

    template <typename T>
    bool NetworkRequest(const std::string& endPoint, std::optional<pitlune::Payload> payload,
                        std::optional<ClubRequestReasons> reasons,
                        std::function<void(const std::shared_ptr<T>&)> successAction,
                        pitlune::FailureCallbackFn failureAction, bool isQuietRequest) {
        auto request = std::make_shared<pitlune::Request<T>>();
        request->Url = endPoint;
        request->Payload = std::move(payload);
        request->SuccessCallback = std::move(successAction);
        request->FailureCallback = std::move(failureAction);
        request->IsQuietRequest = isQuietRequest;
        return Send(request->MakeCall(), reasons);
    }

    // Sends a request built elsewhere (the clubs inbox's, the club league's) on this road, so
    // that every club request reaches the backend the same way.
    bool SendCall(pitlune::RequestCall call) { return Send(std::move(call), std::nullopt); }

protected:
    virtual bool Send(pitlune::RequestCall call, const std::optional<ClubRequestReasons>& reasons) = 0;
};

}  // namespace Quarn::Clubs

#pragma once
// A race participant's profile as the session holds it (the player's or the rival's).
// The display data of `UserData` plus the profile picture: a social id starts a picture load whose
// continuation holds the profile weakly and is dropped by `ClearCallbacks`, so a picture that
// arrives after a restart changes nothing. Header-only: the composition root makes the profiles.
// The neighbours (the social facade, the backend token, the series' flag total, the picture
// cache, the palette, the pit pass) are process-wide hooks the composition fills; each may
// stay empty.

#include "backend/sync/UserData.h"
#include "engine/Texture2D.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

class PlayerProfile : public UserData, public std::enable_shared_from_this<PlayerProfile> {
public:
    using Picture = std::shared_ptr<kiln::Texture2D>;
    using SpritePtr = std::shared_ptr<kiln::Sprite>;

    struct Neighbours {
        // QuarnSocial.User.SocialId (every provider): the signed-in user's id, none when signed out.
        std::function<std::optional<std::string>()> signedInSocialId;
        // QuarnBackend.GetAssociatedSocialID(k_eFacebook): the id stored in the backend token.
        std::function<std::optional<std::string>()> associatedSocialId;
        // SeriesList.GetMaxFlags: the sum of every series' maximum flags.
        std::function<int32_t()> maxFlags;
        // Game.GetFacebookProfilePic: reports once, with a picture or none.
        std::function<void(const std::string& socialId, std::function<void(Picture)> done)> fetchPicture;
        // The palette: the default picture and a frame's large or small sprite (none without an entry).
        std::function<SpritePtr()> defaultImage;
        std::function<SpritePtr(const std::string& frameId, bool large)> frame;
        // PitPassManager.HasCurrentPitPass.
        std::function<bool(const std::string& pitPassId)> hasCurrentPitPass;
        std::function<void(const std::string&)> logWarning;
    };
    static Neighbours& Hooks() {
        static Neighbours hooks;
        return hooks;
    }

    explicit PlayerProfile(bool isPlayer, EventRouter* router = nullptr) : UserData(isPlayer, router) {}

    bool IsPlayerProfile() const { return IsPlayer; }
    const std::string& FrameId() const { return FrameID; }

    // The player's id is read again from the signed-in user on every call (and kept); the rival's
    // is the stored one.
    const std::string& SocialID() const override {
        if (IsPlayer && Hooks().signedInSocialId) m_readSocialId = Hooks().signedInSocialId().value_or(std::string());
        return IsPlayer && Hooks().signedInSocialId ? m_readSocialId : m_socialID;
    }
    int32_t GetMaxFlags() const override { return Hooks().maxFlags ? Hooks().maxFlags() : UserData::GetMaxFlags(); }

    void SetUser(const std::string& username, int32_t flagCount, int32_t highestFlagCount, const std::string& frameId,
                 bool hasCurrentPitPass) override {
        if (IsPlayer) RefreshSocialID();
        UserData::SetUser(username, flagCount, highestFlagCount, frameId, hasCurrentPitPass);
    }

    // The rival from matchmaking data; the highest flags are raised to the series' requirement
    // when one is given (none for a track-testing match, 0 during a race weekend).
    void SetUser(const PlayerMatchmakingData& player, std::optional<int32_t> minimumValidHighestFlags) {
        const int32_t highest = minimumValidHighestFlags ? std::max(player.HighestFlagCount, *minimumValidHighestFlags)
                                                         : player.HighestFlagCount;
        const bool pitPass = Hooks().hasCurrentPitPass && Hooks().hasCurrentPitPass(player.ActivatedPitPassId);
        SetUser(player.Name, player.FlagCount, highest, player.FrameId, pitPass);
        SetClub(player.Club);
        if (player.SocialID != 0) {
            SetSocialID(std::to_string(player.SocialID));
        } else {
            SetProfilePicToDefault();
        }
    }

    void RefreshSocialID() {
        SetSocialID(Hooks().associatedSocialId ? Hooks().associatedSocialId().value_or(std::string()) : std::string());
    }
    // The id the caller read from the backend token (none when not linked).
    void RefreshSocialID(std::optional<std::string> associatedSocialId) { SetSocialID(associatedSocialId.value_or(std::string())); }

    // An empty id changes nothing; another starts the picture load for it.
    void SetSocialID(const std::string& socialId) override {
        if (socialId.empty()) return;
        UserData::SetSocialID(socialId);
        m_profilePic = DefaultImage();
        m_profilePicSuccessAction = [this](const Picture& texture) {
            if (!texture) {
                if (Hooks().logWarning) Hooks().logWarning("No Facebook profile picture found...");
                TriggerProfileChangedEvent();
            } else {
                SetProfilePicFromTexture(texture);
            }
        };
        if (!Hooks().fetchPicture) return;
        std::weak_ptr<PlayerProfile> weak = weak_from_this();
        Hooks().fetchPicture(SocialID(), [weak](Picture texture) {
            const std::shared_ptr<PlayerProfile> self = weak.lock();
            if (self && self->m_profilePicSuccessAction) self->m_profilePicSuccessAction(texture);
        });
    }

    void SetProfilePicFromTexture(const Picture& texture) {
        const float width = static_cast<float>(texture ? texture->width() : 0);
        const float height = static_cast<float>(texture ? texture->height() : 0);
        m_profilePic = kiln::Sprite::Create(texture, kiln::Rect{0.0f, 0.0f, width, height}, {0.5f, 0.5f});
        TriggerProfileChangedEvent();
    }
    void SetProfilePicFromSprite(SpritePtr sprite) {
        m_profilePic = std::move(sprite);
        TriggerProfileChangedEvent();
    }
    void SetProfilePicToDefault() {
        m_profilePic = DefaultImage();
        TriggerProfileChangedEvent();
    }

    SpritePtr ProfilePic() const { return m_profilePic ? m_profilePic : DefaultImage(); }
    bool HasProfilePicture() const { return m_profilePic != nullptr; }
    SpritePtr LargeFrame() const { return Hooks().frame ? Hooks().frame(FrameID, true) : nullptr; }
    SpritePtr SmallFrame() const { return Hooks().frame ? Hooks().frame(FrameID, false) : nullptr; }
    const std::string& GetFormattedRaceName() const { return UserName(); }

    // A bot rival's believable flags: drawn from f - f/2 to f + f/2 (exclusive; 5 either side
    // when f is 0) around the player's flags in the current series, clamped to 0..max.
    void FakeRivalFlags(int32_t playerSeriesFlags, const std::function<int32_t(int32_t from, int32_t to)>& draw) {
        const int32_t spread = playerSeriesFlags == 0 ? 5 : playerSeriesFlags / 2;
        const int32_t drawn = draw ? draw(playerSeriesFlags - spread, playerSeriesFlags + spread) : playerSeriesFlags;
        FlagCount = std::clamp(drawn, 0, std::max(0, GetMaxFlags()));
    }

    // The picture load in flight changes nothing after this.
    bool HasCallbacks() const { return static_cast<bool>(m_profilePicSuccessAction); }
    void ClearCallbacks() { m_profilePicSuccessAction = nullptr; }

private:
    SpritePtr DefaultImage() const { return Hooks().defaultImage ? Hooks().defaultImage() : nullptr; }

    SpritePtr m_profilePic;
    std::function<void(const Picture&)> m_profilePicSuccessAction;
    mutable std::string m_readSocialId;
};

}  // namespace pitlune

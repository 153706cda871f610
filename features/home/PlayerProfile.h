#pragma once
// Interface header: a race participant's profile as the session holds it (the player's or the rival's).
// Plain data the home feature widens when it is built.

#include <functional>
#include <optional>
#include <string>

namespace pitlune {

class PlayerProfile {
public:
    explicit PlayerProfile(bool isPlayer) : m_isPlayer(isPlayer) {}

    bool IsPlayer() const { return m_isPlayer; }

    const std::string& FrameId() const { return m_frameId; }
    void SetFrameID(std::string frameId) { m_frameId = std::move(frameId); }

    const std::optional<std::string>& SocialId() const { return m_socialId; }
    // Sets the social id from the account's linked social network id (none when not linked).
    void RefreshSocialID(std::optional<std::string> associatedSocialId) { m_socialId = std::move(associatedSocialId); }

    // The action waiting for the profile picture; a restart drops it.
    void SetProfilePictureCallback(std::function<void()> callback) { m_onProfilePicture = std::move(callback); }
    bool HasCallbacks() const { return static_cast<bool>(m_onProfilePicture); }
    void ClearCallbacks() { m_onProfilePicture = nullptr; }

private:
    bool m_isPlayer;
    std::string m_frameId;
    std::optional<std::string> m_socialId;
    std::function<void()> m_onProfilePicture;
};

}  // namespace pitlune

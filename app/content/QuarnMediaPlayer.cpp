/*
 * Starts playback in a fixed order: buffer texture onto the target's raw image, target to the back
 * end, then the path, so the picture has somewhere to go.
 */
#include "app/content/QuarnMediaPlayer.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

namespace pitlune {

void QuarnMediaPlayer::Play(const std::string& path, bool loop, bool muteAudio) {
    kiln::GameObject* target = renderTarget.Get();
    if (target == nullptr || !mediaPlayer) return;
    if (auto* raw = target->GetComponent<kiln::RawImage>()) raw->SetTexture(bufferImage);
    mediaPlayer->SetRenderTarget(target);
    mediaPlayer->Play(path, loop, muteAudio);
}

}  // namespace pitlune

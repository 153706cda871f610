// The program's audio on a headless engine: its loopback device opens on the audio's worker while
// the frames go on, and what the manager was told before the device was open (a level, a sound
// to play) reaches the device once it is.
#include "apps/pitlune-client/ClientAudio.h"

#include "engine/HeadlessHost.h"
#include "media/audio/AudioEventParams.h"
#include "platform/data/ClientFolders.h"

#include <gtest/gtest.h>

#include <chrono>

namespace pitlune::client {
namespace {

TEST(ClientAudioTest, ALevelAndASoundAskedForBeforeTheDeviceOpensReachIt) {
    kiln::HeadlessHost host;
    std::string error;
    std::unique_ptr<ClientAudio> audio = ClientAudio::Compose(host.GetEngine(), {clientfolders::InSource("/data/client/audio")}, &error);
    ASSERT_NE(audio, nullptr) << error;
    // No frame has run: the device the worker opens is not the manager's yet.
    ASSERT_FALSE(audio->DeviceOpen());
    EXPECT_NE(audio->Describe().find("the device still opening"), std::string::npos) << audio->Describe();
    audio->Manager().SetMusicPitch(0.5f);
    audio->Manager().PlayOneShotSound({.m_id = "DefaultButtonPress"});
    // The frames go on while the device opens; the clip is decoded after it and plays.
    float peak = 0.0f;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until && peak < 0.05f) {
        host.RunFrames(1, 30);
        peak = std::max(peak, audio->TakePeak());
    }
    ASSERT_TRUE(audio->DeviceOpen());
    EXPECT_GE(peak, 0.05f) << "the click asked for before the device opened is heard";
    EXPECT_FLOAT_EQ(audio->Manager().MusicPitch(), 0.5f) << "the device's mixer has the level set before it opened";
    EXPECT_NE(audio->Describe().find("audio: loopback at 48000 Hz, 4 clips, "), std::string::npos) << audio->Describe();
}

}  // namespace
}  // namespace pitlune::client

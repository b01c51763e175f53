/*
 * Drives an AudioSource through playing, pausing, stopping, seeking and looping by stepping the
 * runtime, and reads back its position and whether it plays. The position moves only while the
 * source plays, and it follows the unscaled clock. Pausing keeps it, whereas stopping, reaching
 * the end, changing the clip or disabling the source sets it back to zero.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/time.h"

using Engine::GameObject;
using Engine::Runtime;
using Engine::Audio::AudioClip;
using Engine::Audio::AudioSource;

namespace {

// A source on its own object holding a 2 s clip, not started by itself.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        object = GameObject::Create("Speaker");
        // A new source has playOnAwake set, but without a clip there is nothing to start yet. The
        // flag is cleared before the clip is set.
        source = object->AddComponent<AudioSource>();
        source->playOnAwake = false;
        // 16000 samples at 8000 Hz last 2 s; the times expected below rest on this.
        source->SetClip(AudioClip::Create("two", 16000, 1, 8000, false));
    }
    // Frames of 0.25 s, exact in binary.
    static void Advance(double seconds) { Runtime::Run(seconds, 0.25); }

    GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayingAdvancesWithTheUnscaledClockAndStopsAtTheEnd) {
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);

    Advance(0.5);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    Engine::Time::SetTimeScale(0.0f);  // a paused game does not hold the sound
    Advance(1.0);
    EXPECT_FLOAT_EQ(source->time(), 1.5f);
    // The time scale is global, so it is put back for whatever runs next.
    Engine::Time::SetTimeScale(1.0f);

    // 1.5 + 0.5 reaches the length of 2 s exactly. That already counts as the end: the source
    // stops and rewinds without needing a further frame.
    Advance(0.5);  // exactly at the end
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    Advance(1.0);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndPlayResumesIt) {
    source->Play();
    Advance(0.75);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // Longer than the whole clip, so a position that still moved would show.
    Advance(5.0);
    EXPECT_FLOAT_EQ(source->time(), 0.75f);
    source->Play();
    Advance(0.5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 1.25f);
}

TEST_F(AudioSourceTest, StopRewindsAndPlayWhilePlayingStartsOver) {
    source->Play();
    Advance(1.0);
    // Play resumes after a pause but starts from zero when the source is already playing.
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    Advance(0.5);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    Advance(0.5);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, SetTimeIsClampedToTheClipAndPlayingGoesOnFromIt) {
    // A position set while stopped is kept, and the next Play starts from it.
    source->SetTime(1.5f);
    EXPECT_FLOAT_EQ(source->time(), 1.5f);
    source->Play();
    Advance(0.25);
    EXPECT_FLOAT_EQ(source->time(), 1.75f);
    source->SetTime(0.5f);
    Advance(0.25);
    EXPECT_FLOAT_EQ(source->time(), 0.75f);

    source->Stop();
    source->SetTime(9.0f);
    // Seeking past the end stays at the end, 2 s; it does not rewind as playing up to the end
    // does.
    EXPECT_FLOAT_EQ(source->time(), 2.0f);
    source->SetTime(-1.0f);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, LoopingWrapsInsteadOfStopping) {
    source->loop = true;
    source->Play();
    // 2.5 s is one full pass of 2 s and 0.5 s of the next.
    Advance(2.5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlays) {
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    // With no clip there is no length to seek in, so the position stays at zero.
    source->SetTime(1.0f);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, ANewClipStopsWhatWasPlaying) {
    source->Play();
    Advance(1.0);
    // The old position of 1 s must not carry over to the new clip, and the new clip does not start
    // by itself.
    source->SetClip(AudioClip::Create("other", 8000, 1, 8000, false));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, ADisabledSourceStopsAndDoesNotStart) {
    source->Play();
    Advance(0.5);
    // Disabling acts like Stop, not like Pause, so the position is lost.
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    // Ignored while disabled, and not remembered either: enabling the source below does not start
    // it.
    source->Play();
    EXPECT_FALSE(source->isPlaying());

    source->SetEnabled(true);  // play on awake is off
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    // Deactivating the object stops the source just as disabling the component does.
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipWhenTheSourceIsEnabled) {
    // Enabling is what starts the clip, so the source has to be disabled first and the flag set
    // before it is enabled again.
    source->SetEnabled(false);
    source->playOnAwake = true;
    source->SetEnabled(true);
    EXPECT_TRUE(source->isPlaying());

    // Added without a clip, it has nothing to start.
    auto* fresh = GameObject::Create("Other")->AddComponent<AudioSource>();
    EXPECT_TRUE(fresh->playOnAwake);
    EXPECT_FALSE(fresh->isPlaying());
}

}  // namespace

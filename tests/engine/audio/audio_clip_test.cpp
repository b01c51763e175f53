/*
 * Checks that AudioClip::Create keeps the format it is given, derives the length in seconds, and
 * returns null for values that can't describe a sound.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

using Engine::Audio::AudioClip;

namespace {

TEST(AudioClipTest, CreateKeepsFormatAndGivesLengthInSeconds) {
    auto clip = AudioClip::Create("Silence_45s", 360000, 1, 8000, false);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "Silence_45s");
    EXPECT_EQ(clip->samples(), 360000);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_FALSE(clip->stream());
    EXPECT_FLOAT_EQ(clip->length(), 45.0f);

    auto streamed = AudioClip::Create("s", 11025, 2, 44100, true);
    ASSERT_NE(streamed, nullptr);
    EXPECT_TRUE(streamed->stream());
    // Samples are counted per channel, so the two channels don't shorten the clip: 11025 / 44100 =
    // 0.25 s.
    EXPECT_FLOAT_EQ(streamed->length(), 0.25f);
}

TEST(AudioClipTest, CreateRefusesNonPositiveLengthChannelsOrFrequency) {
    struct Case {
        int samples, channels, frequency;
    };
    // Each case spoils one value and leaves the other two good, once with zero and once with a
    // negative number.
    for (auto c : {Case{0, 1, 8000}, Case{-1, 1, 8000}, Case{8000, 0, 8000}, Case{8000, -2, 8000},
                   Case{8000, 1, 0}, Case{8000, 1, -8000}}) {
        SCOPED_TRACE(testing::Message() << c.samples << " " << c.channels << " " << c.frequency);
        EXPECT_EQ(AudioClip::Create("x", c.samples, c.channels, c.frequency, false), nullptr);
    }
}

}  // namespace

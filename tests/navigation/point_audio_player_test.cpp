/*
 * Drives AudioGuidePlayer through loading, playing, pausing, stopping and reaching the end of a
 * clip, and counts how often it raises StateChanged. The fixture sets the resource root, creates
 * the player and subscribes a counter; tests then call Prepare, Toggle or Stop, advance time in
 * fixed frames and read the counter. Reading resets it, so a check covers only the events since
 * the previous read. Points without a loadable clip get a silent one, which lets tests choose a
 * clip length without a sound file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/resources.h"
#include "src/navigation/audio_guide_player.h"

using Engine::GameObject;
using Engine::Runtime;
using Engine::Audio::AudioSource;
using Pexor::Data::RoutePointDefinition;
using Pexor::Features::UI::AudioGuidePlayer;

namespace {

RoutePointDefinition Point(std::string id, std::string clipAddress, float expectedSeconds) {
    RoutePointDefinition p;
    p.id = std::move(id);
    p.name = "Point " + p.id;
    p.audio.clipAddress = std::move(clipAddress);
    p.audio.expectedDurationSeconds = expectedSeconds;
    return p;
}

class PointAudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Resources::SetRoot(std::string(PEXOR_FIXTURES_DIR) + "/audio");
        object = GameObject::Create("Guide");
        player = object->AddComponent<AudioGuidePlayer>();
        // The handler is added after the component is created, so the counter covers only what the
        // test itself causes.
        player->StateChanged.Subscribe([this] { ++events; });
    }
    // The root is shared by the process, so it is put back for tests that run later.
    void TearDown() override { Engine::Resources::SetRoot({}); }

    // Looked up on each call, because a source can be destroyed and replaced during a test and a
    // kept pointer would then dangle.
    AudioSource* Source() const { return object->GetComponent<AudioSource>(); }
    // Frames of 0.25 s, exact in binary.
    static void Advance(double seconds) { Runtime::Run(seconds, 0.25); }
    // Returns the count and sets it to 0 in one step. Tests also call it just to discard events
    // from their preparation.
    int TakeEvents() { return std::exchange(events, 0); }

    GameObject* object = nullptr;
    AudioGuidePlayer* player = nullptr;
    int events = 0;
};

TEST_F(PointAudioPlayerTest, TheSourceIsPreparedForPlainSoundAtCreation) {
    auto* source = Source();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_FALSE(source->loop);
    EXPECT_EQ(source->spatialBlend, 0.0f);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->DurationSeconds(), 0.0f);
    // Without a clip the duration is 0, so progress has to be given as 0 instead of being divided
    // out to NaN.
    EXPECT_EQ(player->Progress01(), 0.0f);

    // A source already on the object is taken, not doubled.
    auto* other = GameObject::Create("Other");
    auto* existing = other->AddComponent<AudioSource>();
    other->AddComponent<AudioGuidePlayer>();
    EXPECT_EQ(other->GetComponents<AudioSource>().size(), 1u);
    // A source that was there before gets the same settings as one the player adds.
    EXPECT_FALSE(existing->playOnAwake);
}

TEST_F(PointAudioPlayerTest, WithoutALoadableClipASilentClipOfTheExpectedLengthIsMade) {
    struct Case {
        const char* what;
        std::string address;
        float expected;
        int seconds;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Lengths are rounded up to whole seconds, so 12.2 gives 13. Zero, negative and non-finite
    // lengths give 3. The last row is bounded by a 32-bit sample count: 2147483647 / 8000 is
    // 268435.4, so 268435 whole seconds fit and one more would overflow.
    Case cases[] = {
        {"blank address, nothing expected", "", 0.0f, 3},
        {"rounded up to whole seconds", "", 12.2f, 13},
        {"whole seconds", "", 45.0f, 45},
        {"negative", "", -5.0f, 3},
        {"not a number", "", std::nanf(""), 3},
        {"infinite", "", inf, 3},
        {"white space address", "  \t", 7.0f, 7},
        {"address naming no resource", "Pexor/Audio/missing", 20.0f, 20},
        {"resource that is no sound", "Pexor/Audio/not-a-sound", 5.0f, 5},
        {"longer than a clip can hold", "", 1.0e9f, 268435},
    };
    // Collects log output during the loop; the check at the end shows that falling back to a
    // silent clip logs nothing, even for a missing resource.
    Engine::LogCapture log;
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own id, since several share an empty address and a point with the same
        // id and address would count as loaded already.
        auto point = Point("p" + std::to_string(n++), c.address, c.expected);
        player->Prepare(&point);
        auto clip = Source()->clip();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, "Pexor_SilentAudio_" + std::to_string(c.seconds) + "s");
        EXPECT_EQ(clip->samples(), c.seconds * AudioGuidePlayer::SilentSampleRate);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), 8000);
        EXPECT_FALSE(clip->stream());
        EXPECT_FLOAT_EQ(player->DurationSeconds(), static_cast<float>(c.seconds));
    }
    EXPECT_TRUE(log.Lines().empty()) << log.Joined();
}

TEST_F(PointAudioPlayerTest, APackagedClipIsPlayedWhenTheAddressNamesOne) {
    auto point = Point("bell", "Pexor/Audio/bell", 60.0f);
    player->Prepare(&point);
    ASSERT_NE(Source()->clip(), nullptr);
    EXPECT_EQ(Source()->clip()->name, "bell");
    // The length comes from the clip itself, not from the 60 s the point expects.
    EXPECT_FLOAT_EQ(player->DurationSeconds(), 1.5f);
}

TEST_F(PointAudioPlayerTest, PointsOfTheSameWholeLengthShareOneSilentClip) {
    // 9.5 rounds up to 10, and the missing resource of b also falls back to 10 s, so both get the
    // same clip object. The 11 s of c need another one.
    auto a = Point("a", "", 9.5f);
    auto b = Point("b", "Pexor/Audio/missing", 10.0f);
    auto c = Point("c", "", 11.0f);
    player->Prepare(&a);
    auto first = Source()->clip();
    player->Prepare(&b);
    EXPECT_EQ(Source()->clip(), first);
    player->Prepare(&c);
    EXPECT_NE(Source()->clip(), first);
}

TEST_F(PointAudioPlayerTest, PrepareRaisesOnlyWhenWhatIsLoadedChanges) {
    auto a = Point("a", "", 10.0f);
    player->Prepare(&a);
    EXPECT_EQ(TakeEvents(), 1);
    player->Prepare(&a);
    EXPECT_EQ(TakeEvents(), 0);

    // A loaded point is known by id and address together, so the same id with a new address loads
    // again.
    auto sameIdOtherAddress = Point("a", "Pexor/Audio/bell", 10.0f);
    player->Prepare(&sameIdOtherAddress);
    EXPECT_EQ(TakeEvents(), 1);
    EXPECT_EQ(Source()->clip()->name, "bell");

    auto b = Point("b", "", 10.0f);
    player->Toggle(&b);  // loads (one event) and plays (another)
    EXPECT_EQ(TakeEvents(), 2);
    EXPECT_TRUE(player->IsPlaying());
    player->Prepare(&b);
    EXPECT_TRUE(player->IsPlaying());  // the loaded point goes on playing
    EXPECT_EQ(TakeEvents(), 0);

    // Another point stops the playing one: one event for the stop, one for the load.
    player->Prepare(&a);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(TakeEvents(), 2);

    // No point: stops and forgets, so the same point loads afresh afterwards.
    player->Prepare(nullptr);
    EXPECT_EQ(TakeEvents(), 0);  // nothing was playing or advanced
    player->Prepare(&a);
    EXPECT_EQ(TakeEvents(), 1);
}

TEST_F(PointAudioPlayerTest, APointWithoutIdOrAddressStillLoadsItsClip) {
    // Its id and address equal the empty ones held before anything is loaded.
    auto anonymous = Point("", "", 4.0f);
    // Comparing id and address alone would take this point as loaded already and leave the source
    // without a clip, so the player must also notice that nothing is loaded.
    player->Prepare(&anonymous);
    EXPECT_EQ(TakeEvents(), 1);
    ASSERT_NE(Source()->clip(), nullptr);
    EXPECT_FLOAT_EQ(player->DurationSeconds(), 4.0f);
}

TEST_F(PointAudioPlayerTest, ToggleMovesBetweenPlayingAndPausedAndResumesWhereItWas) {
    auto point = Point("a", "", 10.0f);
    player->Toggle(&point);
    EXPECT_TRUE(player->IsPlaying());
    // Ten frames bring the clip to 2.5 s of 10, which is the progress of 0.25 checked after the
    // pause.
    Advance(2.5);
    TakeEvents();

    player->Toggle(&point);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(TakeEvents(), 1);
    EXPECT_FLOAT_EQ(player->CurrentTimeSeconds(), 2.5f);
    EXPECT_FLOAT_EQ(player->Progress01(), 0.25f);
    Advance(3.0);
    EXPECT_EQ(TakeEvents(), 0);  // paused: no progress events
    EXPECT_FLOAT_EQ(player->CurrentTimeSeconds(), 2.5f);

    player->Toggle(&point);
    Advance(1.0);
    EXPECT_TRUE(player->IsPlaying());
    // One more second after the pause gives 2.5 + 1.0; a restart from the beginning would give
    // 1.0.
    EXPECT_FLOAT_EQ(player->CurrentTimeSeconds(), 3.5f);
}

TEST_F(PointAudioPlayerTest, PlayingRaisesEveryHalfSecondAndOnceMoreAtTheEnd) {
    auto point = Point("a", "", 3.0f);
    player->Toggle(&point);
    TakeEvents();

    // The first frame ends at 0.25 s, before the first half-second mark; the second reaches 0.5 s
    // and raises once.
    Advance(0.25);
    EXPECT_EQ(TakeEvents(), 0);
    Advance(0.25);
    EXPECT_EQ(TakeEvents(), 1);
    Advance(2.25);  // to 2.75: progress at 1.0, 1.5, 2.0, 2.5
    EXPECT_EQ(TakeEvents(), 4);
    Advance(0.25);  // the clip ends at 3.0
    // 3.0 s is both a half-second mark and the end of the clip, yet only one event is raised.
    EXPECT_EQ(TakeEvents(), 1);
    EXPECT_FALSE(player->IsPlaying());
    // Progress falls back to 0 at the end and does not stay at 1, so a listener reading it in
    // response to the event sees a rewound clip.
    EXPECT_FLOAT_EQ(player->Progress01(), 0.0f);
    Advance(2.0);
    EXPECT_EQ(TakeEvents(), 0);

    // Loaded and not playing: play starts it again.
    player->Toggle(&point);
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(PointAudioPlayerTest, StopRaisesOnlyWhenSomethingWasPlayingOrAdvanced) {
    player->Stop();  // nothing loaded
    EXPECT_EQ(TakeEvents(), 0);

    auto point = Point("a", "", 10.0f);
    player->Prepare(&point);
    TakeEvents();
    player->Stop();  // at 0, not playing
    EXPECT_EQ(TakeEvents(), 0);

    player->Toggle(&point);
    Advance(5.0);
    TakeEvents();
    player->Stop();
    // Stopping also rewinds, and both changes are covered by a single event.
    EXPECT_EQ(TakeEvents(), 1);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ(player->CurrentTimeSeconds(), 0.0f);

    // Paused past the start counts as active too.
    player->Toggle(&point);
    Advance(1.0);
    // Pauses at 1 s, so the player is not playing but its position is above 0; that alone makes
    // the next Stop raise an event.
    player->Toggle(&point);
    TakeEvents();
    player->Stop();
    EXPECT_EQ(TakeEvents(), 1);
    Advance(1.0);
    EXPECT_EQ(TakeEvents(), 0);  // no end event after a stop
}

TEST_F(PointAudioPlayerTest, ADestroyedSourceCountsAsMissingAndIsReplacedByTheNextPrepare) {
    auto point = Point("a", "", 10.0f);
    player->Toggle(&point);
    Engine::Destroy(Source());
    // One frame passes after the Destroy call, so the checks see the player without its source.
    Runtime::Step(0.25);
    EXPECT_EQ(Source(), nullptr);
    // With the source gone, the state queries answer false or 0 instead of reading from the
    // destroyed object.
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->CurrentTimeSeconds(), 0.0f);
    EXPECT_EQ(player->DurationSeconds(), 0.0f);
    TakeEvents();
    player->Stop();
    EXPECT_EQ(TakeEvents(), 0);

    // Normally the same id and address would skip loading. Here Prepare has to add a new source
    // and load the clip again, which raises one event.
    player->Prepare(&point);  // same point, but no source holds its clip
    ASSERT_NE(Source(), nullptr);
    EXPECT_EQ(TakeEvents(), 1);
    EXPECT_FLOAT_EQ(player->DurationSeconds(), 10.0f);
}

}  // namespace

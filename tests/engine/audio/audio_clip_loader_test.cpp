/*
 * Builds wave files in memory and checks which of them AudioClipLoader turns into clips, with what
 * format, and which it refuses by returning null. Decode works on bytes alone and gives the clip
 * the name it is passed; Load finds a file below the resource root by its address and names the
 * clip after the last part. The decoding tests run through tables of named cases, and the name is
 * traced so that a failure tells which row broke.
 */
#include "engine/audio/audio_clip_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/io/resources.h"
#include "support/scratch_dir.h"
#include "wav_bytes.h"

using AudioTest::WavBytes;
using Engine::Audio::AudioClipLoader;

namespace {

// Format tags as they stand in a wave file's fmt chunk.
constexpr std::uint16_t Pcm = 1;
constexpr std::uint16_t Float = 3;

TEST(AudioClipLoaderTest, DecodesTheFormatsItReads) {
    struct Case {
        const char* what;
        WavBytes wav;
        int samples, channels, frequency;
    };
    // The expected samples count frames, not bytes or single values: 44100 bytes of 8-bit stereo
    // are 22050 frames, and 6 * 441 bytes of 24-bit stereo are 441. A chunk of odd size is
    // followed by a padding byte, so LIST declares 3 bytes and takes up 4. In the cut file the
    // header promises 16000 bytes but 8001 are there: 4000 whole 16-bit frames, and the odd byte
    // is dropped.
    Case cases[] = {
        {"mono 16-bit", WavBytes().Riff().Fmt(Pcm, 1, 8000, 16).Data(16000), 8000, 1, 8000},
        {"stereo 8-bit", WavBytes().Riff().Fmt(Pcm, 2, 22050, 8).Data(44100), 22050, 2, 22050},
        {"mono float", WavBytes().Riff().Fmt(Float, 1, 48000, 32).Data(4 * 4800), 4800, 1, 48000},
        {"extensible 24-bit stereo", WavBytes().Riff().FmtExtensible(Pcm, 2, 44100, 24).Data(6 * 441), 441, 2,
         44100},
        {"padded odd chunk before data", WavBytes().Riff().Fmt(Pcm, 1, 8000, 8).Chunk("LIST", 3, 4).Data(800),
         800, 1, 8000},
        {"data before fmt", WavBytes().Riff().Data(400).Fmt(Pcm, 1, 8000, 16), 200, 1, 8000},
        {"data cut short by the end of the file",
         WavBytes().Riff().Fmt(Pcm, 1, 8000, 16).Chunk("data", 16000, 8001), 4000, 1, 8000},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto clip = AudioClipLoader::Decode("voice", c.wav.bytes());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, "voice");
        EXPECT_EQ(clip->samples(), c.samples);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.frequency);
        EXPECT_FALSE(clip->stream());
    }
}

TEST(AudioClipLoaderTest, RefusesWhatIsNotAReadableWaveFile) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string wrongRiff = WavBytes().Riff().Fmt(Pcm, 1, 8000, 16).Data(100).str();
    // Starts from a readable file and spoils one letter, so nothing else can be the reason for the
    // refusal. Byte 3 ends the RIFF mark, and byte 8 begins the WAVE mark.
    wrongRiff[3] = 'X';
    std::string wrongWave = WavBytes().Riff().Fmt(Pcm, 1, 8000, 16).Data(100).str();
    wrongWave[8] = 'A';
    // A wrong block size is refused even if the rest fits: 16-bit stereo needs 4 bytes a frame,
    // and that row declares 2. One byte of 16-bit data holds no whole frame and counts as no
    // sound.
    Case cases[] = {
        {"empty", ""},
        {"text", "hello, this is not audio"},
        {"RIFX", wrongRiff},
        {"not WAVE", wrongWave},
        {"no fmt", WavBytes().Riff().Data(100).str()},
        {"no data", WavBytes().Riff().Fmt(Pcm, 1, 8000, 16).str()},
        {"no whole frame", WavBytes().Riff().Fmt(Pcm, 1, 8000, 16).Data(1).str()},
        {"empty data", WavBytes().Riff().Fmt(Pcm, 1, 8000, 16).Data(0).str()},
        {"ADPCM", WavBytes().Riff().Fmt(2, 1, 8000, 4, 256).Data(1024).str()},
        {"12-bit PCM", WavBytes().Riff().Fmt(Pcm, 1, 8000, 12, 2).Data(100).str()},
        {"16-bit float", WavBytes().Riff().Fmt(Float, 1, 8000, 16).Data(100).str()},
        {"block size not the frame size", WavBytes().Riff().Fmt(Pcm, 2, 8000, 16, 2).Data(100).str()},
        {"no channels", WavBytes().Riff().Fmt(Pcm, 0, 8000, 16, 2).Data(100).str()},
        {"zero rate", WavBytes().Riff().Fmt(Pcm, 1, 0, 16).Data(100).str()},
        {"fmt cut short", WavBytes().Riff().Chunk("fmt ", 16, 10).str()},
        {"fmt too small", WavBytes().Riff().Chunk("fmt ", 8, 8).Data(100).str()},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(AudioClipLoader::Decode("x", bytes), nullptr);
    }
}

// A scratch folder as the resource root for as long as the object lives.
class ResourceRoot : public Pexor::Tests::ScratchDir {
public:
    // The base is constructed first, so the folder's path is known here.
    ResourceRoot() : ScratchDir("pexor-audio-test") { Engine::Resources::SetRoot(path()); }
    // Runs before the base's destructor, so the root no longer points at the folder when the base
    // is torn down.
    ~ResourceRoot() { Engine::Resources::SetRoot({}); }
};

TEST(AudioClipLoaderTest, LoadsPackagedResourcesByAddress) {
    ResourceRoot root;
    root.Write("Pexor/Audio/bell.wav", WavBytes().Riff().Fmt(Pcm, 1, 8000, 16).Data(8000).str());
    root.Write("Pexor/Audio/notes.txt", "not a sound");

    auto bell = AudioClipLoader::Load("Pexor/Audio/bell");
    ASSERT_NE(bell, nullptr);
    EXPECT_EQ(bell->name, "bell");
    // 8000 bytes are 4000 16-bit samples, which last 0.5 s at 8000 Hz.
    EXPECT_FLOAT_EQ(bell->length(), 0.5f);

    // The address has no extension. A text file of that name exists, but it must not be taken for
    // a sound.
    EXPECT_EQ(AudioClipLoader::Load("Pexor/Audio/notes"), nullptr);
    EXPECT_EQ(AudioClipLoader::Load("Pexor/Audio/missing"), nullptr);
    EXPECT_EQ(AudioClipLoader::Load(""), nullptr);
    EXPECT_EQ(AudioClipLoader::Load("../Audio/bell"), nullptr);
}

}  // namespace

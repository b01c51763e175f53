// The preferences file. Whatever the file holds, the store starts (empty when
// the file is damaged), and what it saves loads back as it was saved: the same
// file, and the values set before the save.
//
// Input: the file's bytes, then optionally a NUL byte and the values to set
// (a key, an int, a float's bits and a string). Keys and strings come from
// the app's own text (ids, JSON), so they are made UTF-8.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/io/preferences.h"
#include "fuzz/support/fuzz_support.h"

namespace {
namespace fs = std::filesystem;

fs::path Folder() { return Pexor::Fuzz::Scratch() / "Preferences"; }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Pexor::Fuzz::SetUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [file, values] = Pexor::Fuzz::SplitAtNul(Pexor::Fuzz::AsText(data, size));

    std::error_code ec;
    fs::remove_all(Folder(), ec);
    fs::create_directories(Folder());
    {
        std::ofstream out(Folder() / Engine::Preferences::FileName, std::ios::binary);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    Engine::Preferences::UseFile(Folder());
    Engine::Preferences::HasKey("");  // loads the file

    struct Set {
        std::string key;
        int i = 0;
        float f = 0.0f;
        std::string s;
    };
    std::optional<Set> set;
    if (values) {
        FuzzedDataProvider input(reinterpret_cast<const std::uint8_t*>(values->data()), values->size());
        set.emplace();
        set->key = Pexor::Fuzz::Utf8(input.ConsumeRandomLengthString(64));
        set->i = input.ConsumeIntegral<int>();
        set->f = std::bit_cast<float>(input.ConsumeIntegral<std::uint32_t>());
        set->s = Pexor::Fuzz::Utf8(input.ConsumeRemainingBytesAsString());
        Engine::Preferences::SetInt(set->key + ".int", set->i);
        Engine::Preferences::SetFloat(set->key + ".float", set->f);
        Engine::Preferences::SetString(set->key + ".string", set->s);
    }

    FUZZ_CHECK(Engine::Preferences::Save(), "the store could not be saved");
    const std::string saved = ReadFile(Engine::Preferences::FilePath());

    Engine::Preferences::Reset();
    if (set) {
        FUZZ_CHECK(Engine::Preferences::GetInt(set->key + ".int", ~set->i) == set->i, "an int did not load back");
        const float f = Engine::Preferences::GetFloat(set->key + ".float", -set->f);
        FUZZ_CHECK(std::isnan(set->f) ? std::isnan(f) : std::bit_cast<std::uint32_t>(f) == std::bit_cast<std::uint32_t>(set->f),
                   "a float did not load back");
        FUZZ_CHECK(Engine::Preferences::GetString(set->key + ".string", set->s + "?") == set->s,
                   "a string did not load back");
    }
    FUZZ_CHECK(Engine::Preferences::Save(), "the loaded store could not be saved");
    FUZZ_CHECK(ReadFile(Engine::Preferences::FilePath()) == saved, "a saved file loads back to another file");
    return 0;
}

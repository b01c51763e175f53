/*
 * Checks lookup of resources by name without extension, and the choice of the program's root
 * folders, using real files and real environment variables. The resource fixture writes a small
 * tree into a scratch folder and points the static resource root at it, so its tests pass names
 * relative to that tree. The root tests do without the fixture: a scoped guard swaps environment
 * variables while they compare a path set in code, the variable and the built-in default. The root
 * and the environment belong to the whole process, so the fixture and the guard each undo their
 * change when they end.
 */
#include "engine/io/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/io/app_paths.h"
#include "support/scratch_dir.h"

namespace {

using Engine::Resources;

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file name has two dots, and just the last part counts as its extension, so its
        // resource name is "Pexor/routes.demo".
        _dir.Write("Resources/Pexor/routes.demo.json", R"({"routes":[]})");
        _dir.Write("Resources/Pexor/empty.txt", "");
        // The explicit length keeps all four bytes; built from the literal alone, the string would
        // end at the leading zero and be empty.
        _dir.Write("Resources/Pexor/data.bytes", std::string("\x00\x01\xFF\x7F", 4));
        _dir.Write("Resources/Pexor/bom.txt", "\xEF\xBB\xBFtext");
        _dir.Write("Resources/Pexor/Fonts/Manrope.ttf", "font");
        _dir.Write("Resources/Pexor/README", "plain");
        // A folder with a dot in its name: cut at the dot it would match "Pexor/folder", which the
        // lookup must still not find.
        _dir.Write("Resources/Pexor/folder.d/inside.txt", "x");
        // Lies one level above the root, as the target for names that try to climb out of it.
        _dir.Write("secret.json", "outside");
        Resources::SetRoot(_dir / "Resources");
    }
    // The root is static, so without this the next test would start with the path of this test's
    // scratch folder.
    void TearDown() override { Resources::SetRoot({}); }

    Pexor::Tests::ScratchDir _dir;
};

TEST_F(ResourcesTest, FindsFilesByNameWithoutExtension) {
    EXPECT_EQ(Resources::LoadText("Pexor/routes.demo"), std::optional<std::string>(R"({"routes":[]})"));
    EXPECT_EQ(Resources::Find("Pexor/Fonts/Manrope"), _dir / "Resources/Pexor/Fonts/Manrope.ttf");
    EXPECT_EQ(Resources::LoadText("Pexor/README"), std::optional<std::string>("plain"));

    auto bytes = Resources::LoadBytes("Pexor/data");
    // Stops the test here on a miss, because the next line dereferences the optional.
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{0x00, 0x01, 0xFF, 0x7F}));

    // The text drops a byte-order mark; the bytes keep it.
    EXPECT_EQ(Resources::LoadText("Pexor/bom"), std::optional<std::string>("text"));
    // Three bytes of mark and four of "text" make 7.
    EXPECT_EQ(Resources::LoadBytes("Pexor/bom")->size(), 7u);
}

TEST_F(ResourcesTest, VariantSuffixNeverFindsThePlainFile) {
    EXPECT_TRUE(Resources::Exists("Pexor/routes.demo"));
    EXPECT_FALSE(Resources::Exists("Pexor/routes.demo.tt"));
    EXPECT_EQ(Resources::LoadText("Pexor/routes.demo.tt"), std::nullopt);
    EXPECT_FALSE(
        Resources::Exists("Pexor/routes"));  // "routes.demo.json" less its extension is "routes.demo"

    // The variant is written after its name was looked up in vain, so the next check also shows
    // that an earlier miss does not hide a file that appears later.
    _dir.Write("Resources/Pexor/routes.demo.tt.json", "tt");
    EXPECT_EQ(Resources::LoadText("Pexor/routes.demo.tt"), std::optional<std::string>("tt"));
    EXPECT_EQ(Resources::LoadText("Pexor/routes.demo"), std::optional<std::string>(R"({"routes":[]})"));
}

// A file of no bytes gives an optional that holds an empty value, while a missing file gives
// nullopt; callers can tell the two apart by has_value().
TEST_F(ResourcesTest, AbsentAndEmptyAreTwoThings) {
    auto empty = Resources::LoadText("Pexor/empty");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, "");
    ASSERT_TRUE(Resources::LoadBytes("Pexor/empty").has_value());
    EXPECT_TRUE(Resources::LoadBytes("Pexor/empty")->empty());

    EXPECT_EQ(Resources::LoadText("Pexor/missing"), std::nullopt);
    EXPECT_EQ(Resources::LoadBytes("Pexor/missing"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("Nowhere/routes.demo"), std::nullopt);
}

TEST_F(ResourcesTest, PathsThatMustFindNothing) {
    // Joining a folder with an absolute path in std::filesystem yields the absolute path alone, so
    // a plain join would reach secret.json from this name.
    const std::string outside = (_dir / "secret").string();
    // Several entries lead to an existing file once normalised, and are still refused: names must
    // match as written. The entry of length 19 is the 17 characters of "Pexor/routes.demo", a zero
    // byte and an "x"; a C call would stop at the zero and find the real file.
    const std::vector<std::string> paths = {
        "",
        "/",
        outside,  // absolute
        "../secret",
        "Pexor/../../secret",
        "Pexor/../Pexor/routes.demo",
        "./Pexor/routes.demo",
        "Pexor/./routes.demo",
        "Pexor\\routes.demo",
        "Pexor//routes.demo",
        "Pexor/routes.demo/",
        "Pexor/",
        std::string("Pexor/routes.demo\0x", 19),
        "pexor/routes.demo",       // names are case-sensitive
        "Pexor/routes.demo.json",  // the name is given without its extension
        "Pexor/folder",            // a folder is no resource
        "Pexor",
    };
    for (const auto& path : paths) {
        EXPECT_FALSE(Resources::Exists(path)) << path;
        EXPECT_EQ(Resources::LoadText(path), std::nullopt) << path;
        EXPECT_EQ(Resources::LoadBytes(path), std::nullopt) << path;
    }
}

// Sets or clears an environment variable for one test and restores it after.
class EnvironmentVariable {
public:
    // A null value removes the variable. The old value is copied, since the pointer from getenv
    // may become invalid once the environment changes.
    EnvironmentVariable(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentVariable() {
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }

private:
    // Kept as a pointer without a copy, so the name must outlive the guard; the tests pass
    // literals.
    const char* _name;
    // Empty means the variable was not set, which differs from set to an empty string and is
    // restored by unsetting.
    std::optional<std::string> _old;
};

TEST(AppRootsTest, DefaultsEnvironmentAndOverrides) {
    {
        // Unset first, so that the defaults are tested whatever the environment of the test run
        // holds.
        EnvironmentVariable resources("PEXOR_RESOURCES_DIR", nullptr);
        EnvironmentVariable streaming("PEXOR_STREAMING_ASSETS_DIR", nullptr);
        EXPECT_EQ(Resources::Root(), std::filesystem::path("assets/Resources"));
        EXPECT_EQ(Engine::AppPaths::StreamingAssetsRoot(), std::filesystem::path("assets/StreamingAssets"));
    }
    {
        EnvironmentVariable resources("PEXOR_RESOURCES_DIR", "/opt/res");
        EnvironmentVariable streaming("PEXOR_STREAMING_ASSETS_DIR", "/opt/streaming");
        EXPECT_EQ(Resources::Root(), std::filesystem::path("/opt/res"));
        EXPECT_EQ(Engine::AppPaths::StreamingAssetsRoot(), std::filesystem::path("/opt/streaming"));

        // A root set in code wins over the environment; an empty one returns to it.
        Resources::SetRoot("/elsewhere");
        Engine::AppPaths::SetStreamingAssetsRoot("/elsewhere-streaming");
        EXPECT_EQ(Resources::Root(), std::filesystem::path("/elsewhere"));
        EXPECT_EQ(Engine::AppPaths::StreamingAssetsRoot(), std::filesystem::path("/elsewhere-streaming"));
        // Both roots are cleared while the guards still hold, so the check below sees the
        // variable's value again and not the default.
        Resources::SetRoot({});
        Engine::AppPaths::SetStreamingAssetsRoot({});
        EXPECT_EQ(Resources::Root(), std::filesystem::path("/opt/res"));
    }
}

TEST(AppRootsTest, PersistentDataPath) {
    // Stays unset through the first two blocks, so that XDG_DATA_HOME and then HOME decide the
    // path; both get a folder for the program appended.
    EnvironmentVariable data("PEXOR_DATA_DIR", nullptr);
    {
        EnvironmentVariable xdg("XDG_DATA_HOME", "/xdg/data");
        EXPECT_EQ(Engine::AppPaths::PersistentDataPath(), std::filesystem::path("/xdg/data/pexor"));
    }
    {
        EnvironmentVariable xdg("XDG_DATA_HOME", nullptr);
        EnvironmentVariable home("HOME", "/home/visitor");
        EXPECT_EQ(Engine::AppPaths::PersistentDataPath(),
                  std::filesystem::path("/home/visitor/.local/share/pexor"));
    }
    {
        // This value is used as it stands, with nothing appended. The inner guard ends before the
        // outer one, so each restores the state it found.
        EnvironmentVariable override("PEXOR_DATA_DIR", "/data/pexor-test");
        EXPECT_EQ(Engine::AppPaths::PersistentDataPath(), std::filesystem::path("/data/pexor-test"));
        Engine::AppPaths::SetPersistentDataPath("/set/in/code");
        EXPECT_EQ(Engine::AppPaths::PersistentDataPath(), std::filesystem::path("/set/in/code"));
        Engine::AppPaths::SetPersistentDataPath({});
        EXPECT_EQ(Engine::AppPaths::PersistentDataPath(), std::filesystem::path("/data/pexor-test"));
    }
}

}  // namespace

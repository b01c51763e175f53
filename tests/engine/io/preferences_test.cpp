/*
 * Tests a process-wide store of typed key-value settings that lives either in memory or in a JSON
 * file in a chosen folder. Setters change the loaded values and mark them dirty; Save or Flush
 * then writes them through a temporary file named after the process id. Restart drops the loaded
 * values so that the next access reads the file, which is how the tests see what was really
 * stored. Damaged files, failed writes and leftover temporaries must cost neither the last good
 * data nor the ability to go on.
 */
#include "engine/io/preferences.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "support/ended_process.h"
#include "support/scratch_dir.h"

namespace {

using Engine::LogCapture;
using Engine::LogType;
using Engine::Preferences;

std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    // Directory order is unspecified, so the names are sorted before they are compared with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

class PreferencesFileTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences::UseFile(_dir.path()); }
    // Runs before the scratch folder member is destroyed, so the static store does not go on
    // pointing at a deleted folder or carry values into the next test.
    void TearDown() override { Preferences::UseMemory(); }

    // Forgets what is loaded, so the next call reads the file again, as after
    // a restart.
    static void Restart() { Preferences::Reset(); }

    Pexor::Tests::ScratchDir _dir;
};

TEST(PreferencesMemoryTest, KeysHoldOneTypeEach) {
    // Chosen explicitly because the backend is shared by the whole process.
    Preferences::UseMemory();
    EXPECT_EQ(Preferences::FilePath(), std::filesystem::path());
    EXPECT_EQ(Preferences::GetInt("missing", 7), 7);
    EXPECT_EQ(Preferences::GetString("missing", "dflt"), "dflt");
    EXPECT_EQ(Preferences::GetFloat("missing", 1.5f), 1.5f);
    EXPECT_FALSE(Preferences::HasKey("missing"));

    Preferences::SetString("pexor.settings.language", "tt-RU");
    Preferences::SetInt("pexor.settings.notifications", 0);
    Preferences::SetFloat("volume", 0.25f);
    EXPECT_EQ(Preferences::GetString("pexor.settings.language"), "tt-RU");
    // The default of 1 differs from the stored 0, so a zero counts as a value and not as missing.
    EXPECT_EQ(Preferences::GetInt("pexor.settings.notifications", 1), 0);
    EXPECT_EQ(Preferences::GetFloat("volume"), 0.25f);

    // Read as another type: the default.
    EXPECT_EQ(Preferences::GetInt("pexor.settings.language", 9), 9);
    EXPECT_EQ(Preferences::GetString("pexor.settings.notifications", "x"), "x");
    // Not even an int is widened to a float: the type is part of the entry.
    EXPECT_EQ(Preferences::GetFloat("pexor.settings.notifications", 2.0f), 2.0f);
    // Set as another type: replaced.
    Preferences::SetInt("pexor.settings.language", 3);
    EXPECT_EQ(Preferences::GetInt("pexor.settings.language"), 3);
    // Setting the int removed the earlier text under the same key; the two do not live side by
    // side.
    EXPECT_EQ(Preferences::GetString("pexor.settings.language", "gone"), "gone");

    Preferences::DeleteKey("volume");
    EXPECT_FALSE(Preferences::HasKey("volume"));
    // Without a file there is nothing to write, and that counts as success.
    EXPECT_TRUE(Preferences::Save());
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("pexor.settings.language"));

    Preferences::SetString("x", "y");
    Preferences::Reset();
    EXPECT_FALSE(Preferences::HasKey("x"));
}

TEST_F(PreferencesFileTest, RoundTripThroughTheFile) {
    EXPECT_EQ(Preferences::FilePath(), _dir / "preferences.json");
    const std::string visited =
        R"({"routeId":"kazan-20-kremlin","visitedPointIds":["a"],"visitedPoints":[{"pointId":"a","visitedAtUnixSeconds":1700000000}]})";
    Preferences::SetString("pexor.settings.language", "tt-RU");
    // JSON stored as text inside the JSON file, so its quotes have to be escaped and come back
    // unchanged.
    Preferences::SetString("pexor.nav.visited.kazan-20-kremlin", visited);
    Preferences::SetString("empty", "");
    Preferences::SetString("Ключ \"с\" кавычками", "Сөембикә\n\\");
    Preferences::SetInt("pexor.settings.notifications", -2147483647 - 1);
    Preferences::SetFloat("f", 0.1f);
    // JSON has no number for NaN or infinity, so these two need a form of their own in the file.
    Preferences::SetFloat("nan", std::nanf(""));
    Preferences::SetFloat("inf", -INFINITY);
    EXPECT_TRUE(Preferences::IsDirty());
    ASSERT_TRUE(Preferences::Save());
    EXPECT_FALSE(Preferences::IsDirty());
    EXPECT_EQ(FilesIn(_dir.path()), std::vector<std::string>{"preferences.json"});  // no temporary left
    using std::filesystem::perms;
    // Masks out the owner's bits; what is left must be empty, so neither group nor others have any
    // access.
    EXPECT_EQ(std::filesystem::status(_dir / "preferences.json").permissions() &
                  (perms::group_all | perms::others_all),
              perms::none)
        << "only the user may read the preferences";

    Restart();
    EXPECT_EQ(Preferences::GetString("pexor.settings.language"), "tt-RU");
    EXPECT_EQ(Preferences::GetString("pexor.nav.visited.kazan-20-kremlin"), visited);
    EXPECT_TRUE(Preferences::HasKey("empty"));
    // The default would appear here if an empty text were treated as missing.
    EXPECT_EQ(Preferences::GetString("empty", "dflt"), "");
    EXPECT_EQ(Preferences::GetString("Ключ \"с\" кавычками"), "Сөембикә\n\\");
    EXPECT_EQ(Preferences::GetInt("pexor.settings.notifications"), -2147483647 - 1);
    EXPECT_EQ(Preferences::GetFloat("f"), 0.1f);
    EXPECT_TRUE(std::isnan(Preferences::GetFloat("nan")));
    EXPECT_EQ(Preferences::GetFloat("inf"), -INFINITY);
    // Types survive the file: an int stays an int, a float a float.
    EXPECT_EQ(Preferences::GetFloat("pexor.settings.notifications", 5.0f), 5.0f);

    Preferences::DeleteKey("pexor.settings.language");
    // Deleting a key also counts as a change, otherwise this Flush would skip the write and the
    // key would return after the restart.
    ASSERT_TRUE(Preferences::Flush());
    Restart();
    EXPECT_FALSE(Preferences::HasKey("pexor.settings.language"));
    EXPECT_TRUE(Preferences::HasKey("f"));
}

TEST_F(PreferencesFileTest, ChangesReachTheFileOnlyWhenSaved) {
    Preferences::SetInt("a", 1);
    ASSERT_TRUE(Preferences::Save());
    Preferences::SetInt("a", 2);
    Preferences::SetInt("b", 3);
    Restart();  // a crash before saving
    EXPECT_EQ(Preferences::GetInt("a"), 1);
    EXPECT_FALSE(Preferences::HasKey("b"));

    // Flush writes only when something changed.
    EXPECT_FALSE(Preferences::IsDirty());
    // The missing file serves as a probe: if the clean store were written anyway, the file would
    // be back.
    std::filesystem::remove(_dir / "preferences.json");
    EXPECT_TRUE(Preferences::Flush());
    EXPECT_FALSE(std::filesystem::exists(_dir / "preferences.json"));
    Preferences::SetInt("a", 1);  // the same value changes nothing
    EXPECT_FALSE(Preferences::IsDirty());
    Preferences::SetInt("a", 4);
    // Now there is a change, so the file is created again with the value 4.
    EXPECT_TRUE(Preferences::Flush());
    Restart();
    EXPECT_EQ(Preferences::GetInt("a"), 4);
}

TEST_F(PreferencesFileTest, LoadsLazilyAndSaveKeepsWhatWasThere) {
    Preferences::SetString("k", "v");
    ASSERT_TRUE(Preferences::Save());

    // A new backend reads nothing until used; a Save before any read still
    // keeps the stored values.
    Preferences::UseFile(_dir.path());
    // Writing the still unread, empty store at this point would wipe out the saved key.
    ASSERT_TRUE(Preferences::Save());
    Restart();
    EXPECT_EQ(Preferences::GetString("k"), "v");

    // The file is read at first use, not when the backend is chosen.
    Pexor::Tests::ScratchDir other;
    Preferences::UseFile(other.path());
    // Written after the backend was chosen, so the value can be found only if loading waits for
    // the first read.
    other.Write("preferences.json", R"({"string":{"late":"yes"}})");
    EXPECT_EQ(Preferences::GetString("late"), "yes");
}

TEST_F(PreferencesFileTest, LeftoverTemporaryFilesNeverCorruptTheStore) {
    Preferences::SetString("k", "good");
    ASSERT_TRUE(Preferences::Save());

    // A crash during an earlier save left a half-written temporary behind;
    // another process (the init process never ends) is writing its own.
    const std::string stale = "preferences.json.tmp-" + std::to_string(Pexor::Tests::EndedProcessId());
    // A temporary is swept or kept according to whether the process id at the end of its name
    // still belongs to a running process.
    _dir.Write(stale, R"({"string":{"k":"hal)");
    _dir.Write("preferences.json.tmp-1", R"({"string":{"k":"hal)");
    // Our own id belongs to a living process, yet the next save has to reuse this very name.
    _dir.Write("preferences.json.tmp-" + std::to_string(::getpid()), "garbage");
    // Started before the restart so that it also catches what loading the store would log.
    LogCapture log;
    Restart();
    EXPECT_EQ(Preferences::GetString("k"), "good");
    EXPECT_TRUE(log.Entries().empty()) << log.Joined();
    EXPECT_FALSE(std::filesystem::exists(_dir / stale)) << "opening the store sweeps the dead one's";

    // The next save replaces our own stale temporary and leaves others alone.
    Preferences::SetString("k", "better");
    ASSERT_TRUE(Preferences::Save());
    // Our own temporary is gone because the save wrote it afresh and renamed it over the target.
    // The one of process 1 stays, since that process is still running and may be using it.
    EXPECT_EQ(FilesIn(_dir.path()), (std::vector<std::string>{"preferences.json", "preferences.json.tmp-1"}));
    Restart();
    EXPECT_EQ(Preferences::GetString("k"), "better");
}

TEST_F(PreferencesFileTest, AFailedSaveLeavesTheOldFileWhole) {
    Preferences::SetString("k", "old");
    ASSERT_TRUE(Preferences::Save());
    // Kept as raw bytes so the comparison after the failed save covers the whole file and not just
    // one key.
    const std::string before = _dir.Read("preferences.json");

    // The temporary cannot be created: a folder stands in its place.
    std::filesystem::create_directory(_dir / ("preferences.json.tmp-" + std::to_string(::getpid())));
    Preferences::SetString("k", "new");
    LogCapture log;
    // Failure is reported by the return value and one warning, not by an exception.
    EXPECT_FALSE(Preferences::Save());
    EXPECT_EQ(_dir.Read("preferences.json"), before);
    ASSERT_EQ(log.Lines(LogType::Warning).size(), 1u) << log.Joined();
    EXPECT_TRUE(log.Contains((_dir / "preferences.json").string() + "': Is a directory.")) << log.Joined();
    EXPECT_TRUE(Preferences::IsDirty());  // still to be saved

    std::filesystem::remove(_dir / ("preferences.json.tmp-" + std::to_string(::getpid())));
    // Flush writes only a dirty store, so this also proves that the failed save did not clear the
    // mark.
    EXPECT_TRUE(Preferences::Flush());
    Restart();
    EXPECT_EQ(Preferences::GetString("k"), "new");
}

TEST_F(PreferencesFileTest, CorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    const std::vector<std::string> damaged = {
        "",                       // truncated to nothing
        R"({"string":{"k":"v")",  // cut short
        "[1,2]",                  // not an object
        R"({"string":"k"})",      // a section of the wrong shape
        std::string("\x00\xFF\xFE", 3),
    };
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        _dir.Write("preferences.json", damaged[i]);
        // Forgets the result of the previous round, so the next access meets the damaged file just
        // written.
        Restart();
        LogCapture log;
        // This first access loads the file, finds it damaged, warns and moves it away; the read
        // after it must not warn again.
        EXPECT_FALSE(Preferences::HasKey("k"));
        EXPECT_EQ(Preferences::GetString("k", "dflt"), "dflt");
        auto warnings = log.Lines(LogType::Warning);
        ASSERT_EQ(warnings.size(), 1u) << log.Joined();
        EXPECT_NE(warnings[0].find((_dir / "preferences.json").string()), std::string::npos) << warnings[0];
        EXPECT_EQ(log.Entries().size(), 1u);

        // Kept aside under the next free name, byte for byte.
        const std::string aside = "preferences.json.corrupt-" + std::to_string(i + 1);
        // Files from earlier rounds stay in the folder, so the first round gets number 1, the
        // second number 2 and so on.
        EXPECT_EQ(_dir.Read(aside), damaged[i]);
        EXPECT_NE(warnings[0].find(aside), std::string::npos) << warnings[0];
        // Moved rather than copied, so a later start does not find the same damage again.
        EXPECT_FALSE(std::filesystem::exists(_dir / "preferences.json"));
    }

    // The store works on: a save writes a fresh, valid file.
    Preferences::SetString("k", "v");
    ASSERT_TRUE(Preferences::Save());
    Restart();
    EXPECT_EQ(Preferences::GetString("k"), "v");
    // The first damaged file was empty, and neither the later rounds nor the save have overwritten
    // it.
    EXPECT_EQ(_dir.Read("preferences.json.corrupt-1"), "");
}

TEST_F(PreferencesFileTest, EntriesOfTheWrongTypeAreDroppedOneByOne) {
    _dir.Write(
        "preferences.json",
        R"({"int":{"i":5,"bad":"x","big":3000000000},"float":{"f":1.5,"bad":[]},"string":{"s":"t","bad":1},"extra":true})");
    // A single bad entry is dropped silently, unlike a whole section of the wrong shape, which
    // makes the file count as corrupt.
    LogCapture log;
    EXPECT_EQ(Preferences::GetInt("i"), 5);
    EXPECT_EQ(Preferences::GetFloat("f"), 1.5f);
    EXPECT_EQ(Preferences::GetString("s"), "t");
    // The key stands in all three sections with a wrong type each time, so one answer covers the
    // three.
    EXPECT_FALSE(Preferences::HasKey("bad"));
    // 3000000000 is above the int maximum of 2147483647; it is dropped, not wrapped or clamped.
    EXPECT_FALSE(Preferences::HasKey("big"));
    EXPECT_TRUE(log.Entries().empty()) << log.Joined();
}

}  // namespace

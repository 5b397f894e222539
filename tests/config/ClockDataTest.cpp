/*
 * Tests LoadSettings and SaveSettings, which move a TsettingsRec to and from a KeyStore file of
 * quoted names with dword:, hex: and quoted text values. Each test writes text into the fixture's
 * settings file, loads it for a work area 1920 wide, then checks the record's fields and the
 * fixture's log. Saves are checked by reading the file back through a fresh KeyStore. Several
 * tests save and then call LoadFrom with no text, which leaves the saved file in place, so the
 * second load reads exactly what the first save wrote.
 */
#include "config/KeyStore.h"
#include "config/clock_data.h"
#include "tests/config/SettingsTestDir.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace hx {
namespace {
    namespace fs = std::filesystem;

    // Passed to every load; the default left edge comes from it as WorkAreaWidth - 280 = 1640.
    constexpr int WorkAreaWidth = 1920;

    class ClockDataTest : public test::SettingsTestDir {
    protected:
        // Loads a fresh record from a file holding the given lines.
        TsettingsRec LoadFrom(const std::string& lines)
        {
            // Empty text writes nothing, so a file left by an earlier write or save in the same
            // test is what gets loaded.
            if (!lines.empty())
                WriteText(file, lines);
            KeyStore store(file);
            TsettingsRec rec;
            LoadSettings(rec, store, WorkAreaWidth);
            return rec;
        }

        KeyStore Stored()
        {
            // Reloads the file into a new KeyStore and marks a failed parse as a test failure, so
            // save checks see only what reached disk.
            KeyStore store(file);
            EXPECT_TRUE(store.Load());
            return store;
        }
    };

    // With no file at all, every field takes its default and nothing is logged.
    TEST_F(ClockDataTest, AnEmptyStoreGivesTheDefaults)
    {
        const TsettingsRec rec = LoadFrom("");
        EXPECT_EQ(rec.Font, "宋体");
        EXPECT_EQ(rec.FontSize, 60);
        EXPECT_EQ(rec.StartColor, 0x66666666u);
        EXPECT_EQ(rec.EndColor, 0xF0F8F8F8u);
        EXPECT_EQ(rec.City, "北京");
        EXPECT_EQ(rec.Astro, "白羊座");
        EXPECT_FALSE(rec.CheckTime);
        EXPECT_EQ(rec.ShowIndex, -1);
        EXPECT_EQ(rec.Alpha, 10);
        EXPECT_EQ(rec.FrmTop, 30);
        EXPECT_EQ(rec.FrmLeft, WorkAreaWidth - 280);
        EXPECT_FALSE(rec.TaskEvery);
        EXPECT_FALSE(rec.TaskArmed);
        EXPECT_EQ(rec.TaskTime, 0);
        EXPECT_EQ(rec.TaskAction, 0);
        EXPECT_TRUE(fs::is_directory(file.parent_path())); // the "key" is created
        EXPECT_TRUE(log.empty());
    }

    TEST_F(ClockDataTest, StoredValuesFollowTheirRules)
    {
        struct Case {
            const char* line;
            std::function<bool(const TsettingsRec&)> holds;
            bool logs = false;
        };
        // Each line is loaded alone. FontSize is kept only from 20 to 90 inclusive, so 19, 91 and
        // a negative value give 60. Zero colours and empty strings take their defaults, while
        // Alpha 0 and an unknown Astro are kept. ffffffff and fffffff6 are read as signed, giving
        // -1 and -10. A stored FrmLeft is ignored: 100 still loads as 1640.
        const Case cases[] = {
            { "\"FontSize\"=dword:13", [](auto& r) { return r.FontSize == 60; } }, // 19
            { "\"FontSize\"=dword:14", [](auto& r) { return r.FontSize == 20; } },
            { "\"FontSize\"=dword:5a", [](auto& r) { return r.FontSize == 90; } },
            { "\"FontSize\"=dword:5b", [](auto& r) { return r.FontSize == 60; } }, // 91
            { "\"FontSize\"=dword:ffffffec", [](auto& r) { return r.FontSize == 60; } }, // -20
            { "\"StartColor\"=dword:0", [](auto& r) { return r.StartColor == 0x66666666u; } },
            { "\"EndColor\"=dword:0", [](auto& r) { return r.EndColor == 0xF0F8F8F8u; } },
            { "\"StartColor\"=dword:00ff0000", [](auto& r) { return r.StartColor == 0x00FF0000u; } },
            { "\"Font\"=\"\"", [](auto& r) { return r.Font == "宋体"; } },
            { "\"City\"=\"\"", [](auto& r) { return r.City == "北京"; } },
            { "\"Astro\"=\"\"", [](auto& r) { return r.Astro == "白羊座"; } },
            { "\"Font\"=\"黑体\"", [](auto& r) { return r.Font == "黑体"; } },
            { "\"Astro\"=\"Leo\"", [](auto& r) { return r.Astro == "Leo"; } }, // not checked against the table
            { "\"CheckTime\"=dword:2", [](auto& r) { return r.CheckTime; } },
            { "\"CheckTime\"=dword:0", [](auto& r) { return !r.CheckTime; } },
            { "\"Alpha\"=dword:0", [](auto& r) { return r.Alpha == 0; } }, // taken as stored
            { "\"Alpha\"=dword:63", [](auto& r) { return r.Alpha == 99; } },
            { "\"ShowIndex\"=dword:5", [](auto& r) { return r.ShowIndex == 5; } },
            { "\"ShowIndex\"=dword:ffffffff", [](auto& r) { return r.ShowIndex == -1; } },
            { "\"Frmtop\"=dword:c8", [](auto& r) { return r.FrmTop == 200; } }, // the written spelling
            { "\"FrmTop\"=dword:fffffff6", [](auto& r) { return r.FrmTop == -10; } },
            { "\"FrmLeft\"=dword:64", [](auto& r) { return r.FrmLeft == WorkAreaWidth - 280; } },
            // A value of the wrong type is absent: the default, and a line in the log.
            { "\"FontSize\"=\"70\"", [](auto& r) { return r.FontSize == 60; }, true },
            { "\"Font\"=dword:1", [](auto& r) { return r.Font == "宋体"; }, true },
            { "\"StartColor\"=hex:01,00,00,00", [](auto& r) { return r.StartColor == 0x66666666u; }, true },
            { "\"CheckTime\"=\"1\"", [](auto& r) { return !r.CheckTime; }, true },
            { "\"TaskEvery\"=\"1\"", [](auto& r) { return !r.TaskEvery && !r.TaskArmed; }, true },
        };
        for (const Case& c : cases) {
            // Clearing the log first means the flag checks only this line's messages.
            log.clear();
            EXPECT_TRUE(c.holds(LoadFrom(std::string(c.line) + "\n"))) << c.line;
            EXPECT_EQ(!log.empty(), c.logs) << c.line;
        }
    }

    TEST_F(ClockDataTest, TheTopEdgeIsWrittenAsFrmtopAndReadAsFrmTop)
    {
        WriteText(file, "\"FrmTop\"=dword:00000032\n");
        KeyStore store(file);
        TsettingsRec rec;
        LoadSettings(rec, store, WorkAreaWidth);
        ASSERT_EQ(rec.FrmTop, 50);

        // The third and fourth arguments are the left and top edges: 100 goes to FrmLeft and 200
        // to Frmtop.
        ASSERT_TRUE(SaveSettings(rec, store, 100, 200)); // the window was dragged to (100, 200)
        KeyStore stored = Stored();
        EXPECT_EQ(stored.ReadDword("Frmtop"), 200u);
        EXPECT_EQ(stored.ReadDword("FrmLeft"), 100u);
        // Only one entry under either spelling remains, so the save does not leave the old FrmTop
        // beside the new Frmtop.
        EXPECT_EQ(std::count_if(stored.Entries().begin(), stored.Entries().end(),
                      [](auto& e) { return e.name == "Frmtop" || e.name == "FrmTop"; }),
            1);

        const TsettingsRec next = LoadFrom("");
        EXPECT_EQ(next.FrmTop, 200);
        // The left edge is not read back: the saved 100 loads as WorkAreaWidth - 280.
        EXPECT_EQ(next.FrmLeft, WorkAreaWidth - 280);
    }

    TEST_F(ClockDataTest, ARecordComesBackAndOnlyItsValuesAreWritten)
    {
        TsettingsRec rec;
        rec.Font = "微软雅黑";
        rec.FontSize = 72;
        rec.StartColor = 0x11223344;
        rec.EndColor = 0xFFFFFFFF;
        rec.City = "上海";
        rec.Astro = "天蝎座";
        rec.CheckTime = true;
        rec.Alpha = 7;
        rec.ShowIndex = 2;
        rec.TaskEvery = rec.TaskArmed = true;
        rec.TaskTime = 0.75;
        rec.TaskAction = 3;
        rec.TaskBaseDay = 46000;
        KeyStore store(file);
        ASSERT_TRUE(SaveSettings(rec, store, -40, 120));

        const KeyStore stored = Stored();
        std::vector<std::string> names;
        for (const auto& e : stored.Entries())
            names.push_back(e.name);
        // Entries appear in write order. TaskArmed and TaskBaseDay get no entry of their own.
        EXPECT_EQ(names,
            (std::vector<std::string> { "Font", "FontSize", "StartColor", "EndColor", "City", "Astro", "CheckTime",
                "Alpha", "ShowIndex", "Frmtop", "FrmLeft", "TaskEvery", "TaskTime", "TaskAction" }));
        // 0.75 is 0x3FE8000000000000, stored little-endian.
        EXPECT_NE(ReadText(file).find("\"TaskTime\"=hex:00,00,00,00,00,00,e8,3f\n"), std::string::npos);
        // A negative edge is stored in two's complement: 0x100000000 - 40 = 0xFFFFFFD8.
        EXPECT_EQ(stored.ReadDword("FrmLeft"), 0xFFFFFFD8u); // -40 as a DWORD

        const TsettingsRec next = LoadFrom("");
        EXPECT_EQ(next.Font, rec.Font);
        EXPECT_EQ(next.FontSize, rec.FontSize);
        EXPECT_EQ(next.StartColor, rec.StartColor);
        EXPECT_EQ(next.EndColor, rec.EndColor);
        EXPECT_EQ(next.City, rec.City);
        EXPECT_EQ(next.Astro, rec.Astro);
        EXPECT_TRUE(next.CheckTime);
        EXPECT_EQ(next.Alpha, 7);
        EXPECT_EQ(next.ShowIndex, 2);
        EXPECT_EQ(next.FrmTop, 120);
        EXPECT_TRUE(next.TaskEvery && next.TaskArmed);
        EXPECT_EQ(next.TaskTime, 0.75);
        EXPECT_EQ(next.TaskAction, 3);
        EXPECT_EQ(next.TaskBaseDay, 0); // run-time only
    }

    // Each case starts from a file holding TaskTime 0.1 and an unrelated "Other" value, then saves
    // a record with the case's task fields.
    TEST_F(ClockDataTest, OnlyAnArmedDailyTaskIsRestored)
    {
        struct Case {
            const char* what;
            bool every, armed;
            double time;
            int action;
            uint32_t storedEvery;
            double storedTime; // the earlier run's 0.1 stays when TaskTime is not rewritten
            bool restored;
        };
        // TaskEvery is written as 1 only for a daily, armed task. TaskTime is rewritten whenever
        // the task is daily, so the one-off and empty cases keep the earlier 0.1. A later load
        // restores the task only when the stored TaskEvery is 1; a time of 1.25 comes back
        // unchanged.
        const Case cases[] = {
            { "daily, armed", true, true, 0.75, 3, 1, 0.75, true },
            { "daily, armed for tomorrow", true, true, 1.25, 2, 1, 1.25, true },
            { "daily, not armed", true, false, 0.5, 1, 0, 0.5, false },
            { "one-off, armed", false, true, 0.5, 1, 0, 0.1, false },
            { "none", false, false, 0.5, 0, 0, 0.1, false },
        };
        for (const Case& c : cases) {
            WriteText(file, "\"TaskTime\"=hex:9a,99,99,99,99,99,b9,3f\n\"Other\"=\"kept\"\n"); // 0.1
            KeyStore store(file);
            TsettingsRec rec;
            LoadSettings(rec, store, WorkAreaWidth);
            rec.TaskEvery = c.every;
            rec.TaskArmed = c.armed;
            rec.TaskTime = c.time;
            rec.TaskAction = c.action;
            ASSERT_TRUE(SaveSettings(rec, store, 0, 0)) << c.what;

            KeyStore stored = Stored();
            EXPECT_EQ(stored.ReadDword("TaskEvery"), c.storedEvery) << c.what;
            auto bytes = stored.ReadBinary("TaskTime");
            ASSERT_TRUE(bytes && bytes->size() == 8) << c.what;
            double t;
            std::memcpy(&t, bytes->data(), 8);
            EXPECT_EQ(t, c.storedTime) << c.what;
            // A value the record does not own survives the save.
            EXPECT_EQ(stored.ReadString("Other"), "kept") << c.what;

            const TsettingsRec next = LoadFrom("");
            EXPECT_EQ(next.TaskEvery, c.restored) << c.what;
            EXPECT_EQ(next.TaskArmed, c.restored) << c.what;
            // A task that is not restored loads with time and action both 0.
            EXPECT_EQ(next.TaskTime, c.restored ? c.time : 0) << c.what;
            EXPECT_EQ(next.TaskAction, c.restored ? c.action : 0) << c.what;
        }
    }

    TEST_F(ClockDataTest, ARestoredDailyTaskWithoutStoredActionShutsDown)
    {
        // TaskEvery 1 with a TaskTime of 0.5 and no TaskAction arms the task with action 0.
        const TsettingsRec rec = LoadFrom("\"TaskEvery\"=dword:1\n\"TaskTime\"=hex:00,00,00,00,00,00,e0,3f\n");
        EXPECT_TRUE(rec.TaskArmed);
        EXPECT_EQ(rec.TaskTime, 0.5);
        EXPECT_EQ(rec.TaskAction, 0);

        // The action is read only with a restored task.
        EXPECT_EQ(LoadFrom("\"TaskEvery\"=dword:0\n\"TaskAction\"=dword:3\n").TaskAction, 0);
    }

    TEST_F(ClockDataTest, ADailyTaskWithoutAUsableTargetIsNotRestored)
    {
        // With TaskEvery 1, each of these TaskTime values, a missing one included, leaves the task
        // off and puts a log line that names TaskTime.
        const char* times[] = {
            "", // missing
            "\"TaskTime\"=hex:00,00,00,00,00,00,e0\n", // 7 bytes
            "\"TaskTime\"=dword:0\n",
            "\"TaskTime\"=hex:00,00,00,00,00,00,f8,7f\n", // NaN
            "\"TaskTime\"=hex:00,00,00,00,00,00,e0,bf\n", // -0.5
            "\"TaskTime\"=hex:00,00,00,00,00,00,00,40\n", // 2.0
        };
        for (const char* t : times) {
            log.clear();
            const TsettingsRec rec = LoadFrom(std::string("\"TaskEvery\"=dword:1\n") + t);
            EXPECT_FALSE(rec.TaskEvery) << t;
            EXPECT_FALSE(rec.TaskArmed) << t;
            EXPECT_EQ(rec.TaskTime, 0) << t;
            EXPECT_TRUE(LogMentions("TaskTime")) << t;
        }
    }

    // A hand-edited file with one bad line: that value takes its default, every other value
    // loads, the log says which line and what was wanted, and the first save keeps the user's
    // text aside.
    TEST_F(ClockDataTest, OneBadLineCostsOnlyItsValue)
    {
        const std::string good = "\"Font\"=\"黑体\"\n\"FontSize\"=dword:00000048\n\"City\"=\"上海\"\n"
                                 "\"Alpha\"=dword:00000005\n";
        struct Case {
            std::string bad;
            std::function<void(const TsettingsRec&)> check; // the value that fell back
            const char* logged;
        };
        // Each case pairs a bad line with the field that must fall back and a phrase the log must
        // contain. The TaskEvery case's bad text is two lines, and its fault is on the second.
        const Case cases[] = {
            { "\"StartColor\"=ff00ff00", [](const TsettingsRec& r) { EXPECT_EQ(r.StartColor, 0x66666666u); },
                "a number written dword:" },
            { "\"EndColor\"=dword:1ff00ff00", [](const TsettingsRec& r) { EXPECT_EQ(r.EndColor, 0xF0F8F8F8u); },
                "1 to 8 hex digits" },
            { "\"Astro\"=\"双鱼座", [](const TsettingsRec& r) { EXPECT_EQ(r.Astro, "白羊座"); },
                "closing double quote" },
            { "\"Astro\"=\"双\\y鱼座\"", [](const TsettingsRec& r) { EXPECT_EQ(r.Astro, "白羊座"); },
                "backslash starts only" },
            { "\"ShowIndex\" dword:00000001", [](const TsettingsRec& r) { EXPECT_EQ(r.ShowIndex, -1); },
                "expected = after the name" },
            { "ShowIndex=dword:00000001", [](const TsettingsRec& r) { EXPECT_EQ(r.ShowIndex, -1); },
                "name in double quotes" },
            { "\"CheckTime\"=dword:1 yes", [](const TsettingsRec& r) { EXPECT_FALSE(r.CheckTime); },
                "unexpected text after the value" },
            { "\"TaskEvery\"=dword:1\n\"TaskTime\"=hex:00,00,00,00,00,00,e8,3",
                [](const TsettingsRec& r) { EXPECT_FALSE(r.TaskEvery); }, "two hex digits each" },
        };
        for (const Case& c : cases) {
            log.clear();
            // Removing the whole folder clears copies kept aside by earlier cases, so the count of
            // one below belongs to this case.
            fs::remove_all(file.parent_path());
            const std::string text = good + c.bad + "\n\"Frmtop\"=dword:00000064\n";
            const size_t badLine = 5 + static_cast<size_t>(std::count(c.bad.begin(), c.bad.end(), '\n'));
            // With no newline, rfind gives npos, and npos + 1 wraps to 0, so the whole bad text is
            // what the log must quote.
            std::string wanted = c.bad.substr(c.bad.rfind('\n') + 1);
            TsettingsRec rec = LoadFrom(text);
            c.check(rec);
            EXPECT_EQ(rec.Font, "黑体") << c.bad;
            EXPECT_EQ(rec.FontSize, 72) << c.bad;
            EXPECT_EQ(rec.City, "上海") << c.bad;
            EXPECT_EQ(rec.Alpha, 5) << c.bad;
            EXPECT_EQ(rec.FrmTop, 100) << c.bad; // the line after the bad one still counts
            // The TaskEvery case logs twice: once for the malformed TaskTime line, and once for
            // the daily task left without a usable TaskTime.
            ASSERT_EQ(log.size(), c.bad.find("TaskEvery") != std::string::npos ? 2u : 1u) << c.bad;
            EXPECT_NE(log[0].find("line " + std::to_string(badLine) + " of "), std::string::npos) << log[0];
            EXPECT_NE(log[0].find(wanted), std::string::npos) << log[0];
            EXPECT_NE(log[0].find(c.logged), std::string::npos) << log[0];

            KeyStore store(file);
            // Loading into a store that read the bad file and then saving is the first save.
            // Afterwards the folder holds settings.conf plus exactly one other file, whose text is
            // the original input.
            LoadSettings(rec, store, WorkAreaWidth);
            ASSERT_TRUE(SaveSettings(rec, store, 10, 100)) << c.bad;
            std::vector<fs::path> kept;
            for (const auto& e : fs::directory_iterator(file.parent_path()))
                if (e.path().filename() != "settings.conf")
                    kept.push_back(e.path());
            ASSERT_EQ(kept.size(), 1u) << c.bad;
            EXPECT_EQ(ReadText(kept[0]), text) << c.bad;
            KeyStore saved(file);
            // The rewritten file parses without error and still holds the good values.
            EXPECT_TRUE(saved.Load()) << ReadText(file);
            EXPECT_EQ(saved.ReadString("City"), "上海");
        }
    }

    TEST_F(ClockDataTest, AValueOfTheWrongTypeSaysWhatWasExpected)
    {
        const TsettingsRec rec = LoadFrom("\"FontSize\"=\"80\"\n\"City\"=dword:00000001\n");
        EXPECT_EQ(rec.FontSize, 60);
        EXPECT_EQ(rec.City, "北京");
        // Each wrong-typed value gives one message, in file order, saying what the file held and
        // what was expected.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_NE(log[0].find("\"FontSize\" holds text where a number (dword:) is expected"), std::string::npos)
            << log[0];
        EXPECT_NE(log[1].find("\"City\" holds a number where text in double quotes is expected"), std::string::npos)
            << log[1];
    }

    TEST_F(ClockDataTest, ASaveThatFailsReportsIt)
    {
        // A plain file named Brightfen in the test folder is expected to make the save fail;
        // SaveSettings must return false and log "not saved".
        WriteText(dir / "Brightfen", "not a folder");
        KeyStore store(file);
        TsettingsRec rec;
        LoadSettings(rec, store, WorkAreaWidth);
        EXPECT_FALSE(SaveSettings(rec, store, 0, 0));
        EXPECT_TRUE(LogMentions("not saved"));
    }

    TEST(AstroIndexOf, FindsExactNamesAndFallsBackToAries)
    {
        // Only a whole, exact name matches. Empty, partial, trailing-space and English names all
        // give 0, the index of the first sign.
        const std::pair<std::string, int> cases[] = {
            { "白羊座", 0 },
            { "天蝎座", 7 },
            { "双鱼座", 11 },
            { "", 0 },
            { "天蝎", 0 },
            { "天蝎座 ", 0 },
            { "Scorpio", 0 },
        };
        for (const auto& [name, index] : cases)
            EXPECT_EQ(AstroIndexOf(name), index) << name;
        // Every one of the 12 entries of AstroSigns must map back to its own index.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(AstroIndexOf(AstroSigns[i]), i);
    }

} // namespace
} // namespace hx

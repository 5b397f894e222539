/*
 * Tests the settings store from the outside: names that match without regard to case, one type per
 * value, round trips through the text file, tolerant reading of hand edits with one report per bad
 * line, and how Load and Save treat broken, oversized, unreadable or unwritable files. Most tests
 * use the SettingsTestDir fixture, which gives each test a fresh folder, a settings path nested
 * below it that does not exist yet, and a captured log. Tests of the parser and of the log text
 * call the static Parse and DescribeProblem directly and touch no files. The last test checks
 * where DefaultSettingsPath points under several environments and then restores the caller's
 * environment.
 */
#include "config/KeyStore.h"

#include "tests/config/SettingsTestDir.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hx {
namespace {
    namespace fs = std::filesystem;
    using test::SettingsTestDir;

    using KeyStoreTest = SettingsTestDir;

    // Returns the bare file names in dir, sorted, so a test can compare a folder against a fixed
    // list whatever order the directory yields; directory_iterator throws if dir does not exist.
    std::vector<fs::path> FilesIn(const fs::path& dir)
    {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }

    // A write under a differently cased name updates the existing entry rather than adding one, so
    // Entries still holds a single entry, spelled as first written; a name with one extra letter
    // does not match.
    TEST_F(KeyStoreTest, NamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling)
    {
        KeyStore store(file);
        store.WriteDword("Frmtop", 200);
        EXPECT_EQ(store.ReadDword("FrmTop"), 200u);
        EXPECT_EQ(store.ReadDword("FRMTOP"), 200u);

        store.WriteDword("FrmTop", 300);
        ASSERT_EQ(store.Entries().size(), 1u);
        EXPECT_EQ(store.Entries()[0].name, "Frmtop");
        EXPECT_EQ(store.ReadDword("frmtop"), 300u);
        EXPECT_FALSE(store.Exists("Frmtops"));
    }

    // A read of another type yields an empty result, never a converted value: the string "60" does
    // not read as the number 60. TypeOf reports the stored type under any case of the name, and
    // nothing for an unknown name.
    TEST_F(KeyStoreTest, AValueOfAnotherTypeReadsAsAbsent)
    {
        KeyStore store(file);
        store.WriteString("FontSize", "60");
        store.WriteDword("Font", 5);
        store.WriteBinary("TaskTime", { 1, 2 });

        EXPECT_EQ(store.ReadString("FontSize"), "60");
        EXPECT_FALSE(store.ReadDword("FontSize"));
        EXPECT_FALSE(store.ReadBinary("FontSize"));
        EXPECT_FALSE(store.ReadString("Font"));
        EXPECT_FALSE(store.ReadString("TaskTime"));
        EXPECT_FALSE(store.ReadDword("TaskTime"));
        EXPECT_EQ(store.TypeOf("font"), KeyStore::Type::Dword);
        EXPECT_FALSE(store.TypeOf("Missing"));

        // A later write of another type replaces the value and its type.
        store.WriteDword("FontSize", 61);
        EXPECT_FALSE(store.ReadString("FontSize"));
        EXPECT_EQ(store.ReadDword("FontSize"), 61u);
    }

    // Writes values chosen to strain the file format (quotes and backslashes, control bytes, an
    // embedded NUL, invalid UTF-8, = and ; in a name, an empty name), every byte value, an empty
    // binary and both dword extremes. A second store must load each one back unchanged with the
    // same entry count, and nothing may be logged.
    TEST_F(KeyStoreTest, EveryStringAndBinaryValueRoundTripsThroughTheFile)
    {
        const std::vector<std::pair<std::string, std::string>> strings = {
            { "Font", "宋体" },
            { "City", "北京" },
            { "Astro", "双鱼座" },
            { "Empty", "" },
            { "Quotes", "say \"hi\" \\ back\\" },
            { "Controls", std::string("a\nb\r\tc\x01\x7f", 9) },
            { "Nul", std::string("x\0y", 3) },
            { "Not UTF-8", "\xff\xfe\xc0\xaf\xed\xa0\x80" }, // stray, overlong, surrogate
            { "Cut UTF-8", "\xe5\xae" },
            { "name with = and ;", "=;#" },
            { "名字", "Ünïcödé 😀" },
            { "", "the unnamed value" },
        };
        // Bytes 0 through 255 in order, so every possible byte passes through the binary encoding
        // once.
        KeyStore::Bytes all;
        for (int i = 0; i < 256; ++i)
            all.push_back(static_cast<uint8_t>(i));

        KeyStore store(file);
        for (const auto& [name, value] : strings)
            store.WriteString(name, value);
        store.WriteBinary("All", all);
        store.WriteBinary("None", {});
        store.WriteDword("Zero", 0);
        store.WriteDword("Max", 0xFFFFFFFF);
        ASSERT_TRUE(store.Save());

        KeyStore again(file);
        ASSERT_TRUE(again.Load());
        for (const auto& [name, value] : strings)
            EXPECT_EQ(again.ReadString(name), value) << name;
        EXPECT_EQ(again.ReadBinary("All"), all);
        EXPECT_EQ(again.ReadBinary("None"), KeyStore::Bytes {});
        EXPECT_EQ(again.ReadDword("Zero"), 0u);
        EXPECT_EQ(again.ReadDword("Max"), 0xFFFFFFFFu);
        // Equal counts show that no entry was dropped or merged on the way through the file.
        EXPECT_EQ(again.Entries().size(), store.Entries().size());

        // Chinese text is stored as itself, so that the file stays readable.
        const std::string text = ReadText(file);
        // The exact lines fix the form on disk: name and value in double quotes joined by = with
        // no spaces, and a dword as eight lowercase hex digits.
        EXPECT_NE(text.find("\"Font\"=\"宋体\"\n"), std::string::npos);
        EXPECT_NE(text.find("\"Max\"=dword:ffffffff\n"), std::string::npos);
        EXPECT_TRUE(log.empty());
    }

    // A hand-edited file may carry a byte order mark, CRLF endings, ; and # comments, blank lines,
    // spaces around =, uppercase prefixes and hex digits, spaces around hex commas, an empty hex
    // list and no final newline, and all of it must load. Six value lines give five entries
    // because "a" and "A" are one name.
    TEST_F(KeyStoreTest, AcceptsHandEditedVariants)
    {
        WriteText(file,
            "\xEF\xBB\xBF; comment\r\n"
            "# another\n"
            "\n"
            "  \"A\" = \"x\"  \r\n"
            "\"B\"=DWORD:3C\n"
            "\"C\"=HEX: 0A , ff,00\n"
            "\"D\"=hex:\n"
            "\"a\"=\"again\"\n"
            "\"E\"=dword:0"); // no final newline
        KeyStore store(file);
        ASSERT_TRUE(store.Load()) << (log.empty() ? "" : log[0]);
        EXPECT_EQ(store.Entries().size(), 5u);
        EXPECT_EQ(store.ReadString("A"), "again"); // a repeated name: the later line wins
        // DWORD:3C is read as hex, so 0x3C gives 60.
        EXPECT_EQ(store.ReadDword("B"), 60u);
        EXPECT_EQ(store.ReadBinary("C"), (KeyStore::Bytes { 0x0a, 0xff, 0x00 }));
        EXPECT_EQ(store.ReadBinary("D"), KeyStore::Bytes {});
        EXPECT_EQ(store.ReadDword("E"), 0u);
    }

    TEST(KeyStoreFormat, AMalformedLineCostsOnlyItself)
    {
        struct Case {
            const char* line;
            const char* name; // readable name, "" when even the name is not
            const char* expected; // a piece of the plain-words explanation
        };
        // dword:123456789 has nine digits, one more than a 32-bit value holds; dword:12g and
        // hex:0102 fail only after a valid value has been read, so they are reported as trailing
        // text.
        const Case cases[] = {
            { "Font=\"x\"", "", "name in double quotes" },
            { "\"Unterminated name=\"x\"", "Unterminated name=", "expected = after the name" },
            { "\"Font\"", "Font", "expected = after the name" },
            { "\"Font\"=", "Font", "text in double quotes" },
            { "\"FontSize\"=80", "FontSize", "text in double quotes (\"宋体\"), a number written dword:" },
            { "\"Font\"=\"unterminated", "Font", "closing double quote" },
            { "\"Font\"=\"x\" trailing", "Font", "unexpected text after the value" },
            { "\"Font\"=\"bad \\q escape\"", "Font", "backslash starts only" },
            { "\"Font\"=\"bad \\x4 escape\"", "Font", "two hex digits, like \\x0a" },
            { "\"Font\"=\"cut \\", "Font", "closing double quote" },
            { "\"N\"=dword:", "N", "1 to 8 hex digits" },
            { "\"N\"=dword:123456789", "N", "1 to 8 hex digits" }, // more than 32 bits
            { "\"N\"=dword:12g", "N", "unexpected text after the value" },
            { "\"N\"=dword:-1", "N", "1 to 8 hex digits" },
            { "\"B\"=hex:1", "B", "two hex digits each" },
            { "\"B\"=hex:01,", "B", "two hex digits each" },
            { "\"B\"=hex:0102", "B", "unexpected text after the value" },
            { "\"B\"=hex:zz", "B", "two hex digits each" },
            { "\"X\"=qword:1", "X", "a number written dword:" },
        };
        for (const Case& c : cases) {
            std::vector<KeyStore::LineProblem> problems;
            const auto entries
                = KeyStore::Parse(std::string("; ok\n\"Ok\"=\"fine\"\n") + c.line + "\n\"After\"=dword:7\n", &problems);
            ASSERT_EQ(entries.size(), 2u) << c.line;
            EXPECT_EQ(entries[0].name, "Ok");
            EXPECT_EQ(entries[1].name, "After");
            ASSERT_EQ(problems.size(), 1u) << c.line;
            EXPECT_EQ(problems[0].line, 3u) << c.line;
            EXPECT_EQ(problems[0].text, c.line);
            EXPECT_EQ(problems[0].name, c.name) << c.line;
            EXPECT_NE(problems[0].expected.find(c.expected), std::string::npos)
                << c.line << " -> " << problems[0].expected;
        }
    }

    // DescribeProblem builds one log line from the path and the problem. The control byte ESC is
    // shown as ?, and the reason and the effect on the named value follow; without a name the line
    // is reported as skipped.
    TEST(KeyStoreFormat, TheLogLineShowsTheLineSafelyAndShort)
    {
        KeyStore::LineProblem problem { 4, "\"FontSize\"=80\x1b[2J", "FontSize", "why" };
        std::string line = KeyStore::DescribeProblem("/x/settings.conf", problem);
        EXPECT_EQ(line,
            "settings: line 4 of /x/settings.conf cannot be read: \"FontSize\"=80?[2J (why); \"FontSize\" is not taken "
            "from it and keeps its default");

        // 79 ASCII bytes followed by a multi-byte character: the expected text keeps the 79 bytes
        // and puts the ellipsis right after them, so the character the cut would split is dropped
        // whole.
        problem.text = std::string(79, 'a') + "宋体"; // the cut falls inside a character
        problem.name.clear();
        line = KeyStore::DescribeProblem("/x/settings.conf", problem);
        EXPECT_NE(line.find(std::string(79, 'a') + "... (why); the line is skipped"), std::string::npos) << line;
    }

    // A file with one line that is no settings line at all and one value in no known form still
    // yields its good values. Each bad line is reported once, and the file stays as it was until
    // the next Save, which first keeps a copy under a settings.conf.corrupt- name and then writes
    // a file that loads without problems.
    TEST_F(KeyStoreTest, UnreadableLinesAreReportedOnceAndTheFileIsKeptAsideBeforeTheNextSave)
    {
        const std::string original
            = "\"Font\"=\"宋体\"\nthis is not a settings line\n\"FontSize\"=80\n\"City\"=\"上海\"\n";
        WriteText(file, original);

        KeyStore store(file);
        // Load returns false when any line was unreadable, yet the readable values are in the
        // store.
        EXPECT_FALSE(store.Load());
        EXPECT_EQ(store.ReadString("Font"), "宋体");
        EXPECT_EQ(store.ReadString("City"), "上海");
        EXPECT_FALSE(store.Exists("FontSize"));
        EXPECT_EQ(ReadText(file), original); // nothing moves at load
        ASSERT_EQ(log.size(), 2u);
        EXPECT_NE(log[0].find("line 2 of " + file.string()), std::string::npos) << log[0];
        EXPECT_NE(log[1].find("line 3"), std::string::npos) << log[1];
        EXPECT_NE(log[1].find("\"FontSize\"=80"), std::string::npos) << log[1];

        // Loading again, as every save does first, says nothing new.
        EXPECT_FALSE(store.Load());
        EXPECT_EQ(log.size(), 2u);

        store.WriteDword("FontSize", 60);
        ASSERT_TRUE(store.Save());
        auto files = FilesIn(file.parent_path());
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[0], "settings.conf");
        // rfind from position 0 checks only the prefix; the rest of the kept copy's name is not
        // fixed by the test.
        EXPECT_EQ(files[1].string().rfind("settings.conf.corrupt-", 0), 0u) << files[1];
        EXPECT_EQ(ReadText(file.parent_path() / files[1]), original);
        EXPECT_TRUE(LogMentions(files[1].string()));

        // The saved file is clean: it loads without a word and is not kept aside again.
        log.clear();
        KeyStore again(file);
        ASSERT_TRUE(again.Load());
        EXPECT_EQ(again.ReadDword("FontSize"), 60u);
        EXPECT_EQ(again.ReadString("City"), "上海");
        ASSERT_TRUE(again.Save());
        EXPECT_EQ(FilesIn(file.parent_path()).size(), 2u);
        EXPECT_TRUE(log.empty());

        // Another hand edit gone wrong, saved within the same second: kept beside the first.
        WriteText(file, "broken again\n");
        EXPECT_FALSE(again.Load());
        ASSERT_TRUE(again.Save());
        files = FilesIn(file.parent_path());
        // Three files: the two kept copies sort after the settings file, the earlier copy first,
        // and each holds the text it had when it was set aside.
        ASSERT_EQ(files.size(), 3u);
        EXPECT_EQ(ReadText(file.parent_path() / files[1]), original);
        EXPECT_EQ(ReadText(file.parent_path() / files[2]), "broken again\n");
    }

    // Leftover temp files of this settings file, named settings.conf.tmp- plus six letters or
    // digits, are removed; other suffixes, another base name, a folder and a symlink matching the
    // pattern all stay. While another process holds an exclusive flock on the folder, nothing is
    // removed and the count is 0.
    TEST_F(KeyStoreTest, StaleTempFilesOfOurOwnSavesAreRemovedUnlessASaveIsRunning)
    {
        const fs::path folder = file.parent_path();
        WriteText(file, "\"A\"=dword:1\n");
        for (const char* name : { "settings.conf.tmp-a1B2c3", "settings.conf.tmp-ZZZZZZ" })
            WriteText(folder / name, "half a save");
        // Not ours, or not of that pattern: left alone.
        const std::vector<fs::path> others = { "settings.conf.tmp-abc", "settings.conf.tmp-abcdefg",
            "other.conf.tmp-a1B2c3", "settings.conf.tmp-a1B2c!" };
        for (const fs::path& name : others)
            WriteText(folder / name, "someone else's");
        fs::create_directory(folder / "settings.conf.tmp-DIR123");
        fs::create_symlink(file, folder / "settings.conf.tmp-LINK12");

        {
            // A save in another process holds the folder's lock: nothing may go.
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            ASSERT_GE(fd, 0);
            // The child takes the lock through its own descriptor of the folder and holds it for
            // five seconds; it is killed once the check is done.
            const pid_t child = fork();
            if (child == 0) {
                const int own = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
                ::flock(own, LOCK_EX);
                ::sleep(5);
                std::_Exit(0);
            }
            // Polls until a non-blocking try on the parent's descriptor fails, meaning the child
            // holds the lock, giving up after 200 tries 10 ms apart; each successful try is
            // released at once so the child can still take the lock.
            for (int i = 0; i < 200 && ::flock(fd, LOCK_EX | LOCK_NB) == 0; ++i) {
                ::flock(fd, LOCK_UN);
                ::usleep(10000);
            }
            KeyStore store(file);
            EXPECT_EQ(store.RemoveStaleTempFiles(), 0);
            EXPECT_TRUE(fs::exists(folder / "settings.conf.tmp-a1B2c3"));
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            ::close(fd);
        }

        KeyStore store(file);
        // Returns 2, one for each stale file with a valid six-character suffix.
        EXPECT_EQ(store.RemoveStaleTempFiles(), 2);
        std::vector<fs::path> left = { "settings.conf", "settings.conf.tmp-DIR123", "settings.conf.tmp-LINK12" };
        left.insert(left.end(), others.begin(), others.end());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(FilesIn(folder), left);
        EXPECT_TRUE(LogMentions("removed 2 temporary file(s)"));
        // The cleanup leaves the settings file itself readable and unchanged.
        ASSERT_TRUE(store.Load());
        EXPECT_EQ(store.ReadDword("A"), 1u);
    }

    // A file one byte over MaxFileSize, made only of comment characters, still fails Load. Unlike
    // a file with bad lines, it is set aside at load time, so the settings path no longer exists
    // afterwards.
    TEST_F(KeyStoreTest, AnOversizedFileIsTreatedAsCorrupt)
    {
        WriteText(file, std::string(KeyStore::MaxFileSize + 1, ';'));
        KeyStore store(file);
        EXPECT_FALSE(store.Load());
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(LogMentions("larger than"));
        auto files = FilesIn(file.parent_path());
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].string().rfind("settings.conf.corrupt-", 0), 0u) << files[0];

        // The next save writes a fresh file next to the kept one.
        store.WriteDword("FontSize", 60);
        ASSERT_TRUE(store.Save());
        KeyStore again(file);
        ASSERT_TRUE(again.Load());
        EXPECT_EQ(again.ReadDword("FontSize"), 60u);
    }

    // With no folder present, Load succeeds with no entries and creates the folder; after the tree
    // is removed again, Save recreates it, leaves no temp file behind and gives the file owner
    // read and write permission only.
    TEST_F(KeyStoreTest, LoadAndSaveCreateTheFolder)
    {
        KeyStore store(file);
        EXPECT_TRUE(store.Load()); // a missing file is an empty store
        EXPECT_TRUE(fs::is_directory(file.parent_path()));
        EXPECT_TRUE(store.Entries().empty());

        // Removes the top folder Load created, so Save has to create the whole chain again.
        fs::remove_all(dir / "Brightfen");
        store.WriteString("City", "北京");
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(FilesIn(file.parent_path()), std::vector<fs::path> { "settings.conf" }); // no temp file left
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(log.empty());
    }

    // Save writes through the symlink: the link stays a link, and its target ends up with both the
    // old and the new value.
    TEST_F(KeyStoreTest, SavingThroughASymlinkReplacesItsTarget)
    {
        const fs::path real = dir / "dotfiles" / "horalux.conf";
        WriteText(real, "\"Old\"=dword:1\n");
        fs::create_directories(file.parent_path());
        fs::create_symlink(real, file);

        KeyStore store(file);
        ASSERT_TRUE(store.Load());
        store.WriteDword("New", 2);
        ASSERT_TRUE(store.Save());
        EXPECT_TRUE(fs::is_symlink(file));
        EXPECT_NE(ReadText(real).find("\"New\"=dword:00000002"), std::string::npos);
        EXPECT_NE(ReadText(real).find("\"Old\"=dword:00000001"), std::string::npos);
    }

    // The hook receives the temp file's descriptor during Save; dup2 puts /dev/full in its place,
    // so writes fail with ENOSPC. Save must then fail, keep the old file, leave no temp file, log
    // the system's error text and keep the change in memory.
    TEST_F(KeyStoreTest, AFullDiskLeavesTheOldFileIntact)
    {
        const std::string old = "\"Font\"=\"宋体\"\n\"FontSize\"=dword:0000003c\n";
        WriteText(file, old);
        KeyStore store(file);
        ASSERT_TRUE(store.Load());
        store.WriteString("Font", "黑体");

        KeyStore::SetTempFileHookForTesting([](int fd) {
            int full = ::open("/dev/full", O_WRONLY);
            ASSERT_GE(full, 0);
            ::dup2(full, fd);
            ::close(full);
        });
        const bool saved = store.Save();
        // Cleared right after the failing save so that the retry below writes normally.
        KeyStore::SetTempFileHookForTesting({});

        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadText(file), old);
        EXPECT_EQ(FilesIn(file.parent_path()), std::vector<fs::path> { "settings.conf" });
        EXPECT_TRUE(LogMentions("No space left on device")) << (log.empty() ? "" : log[0]);

        // The store still holds the change, so a later save can succeed.
        ASSERT_TRUE(store.Save());
        KeyStore again(file);
        ASSERT_TRUE(again.Load());
        EXPECT_EQ(again.ReadString("Font"), "黑体");
    }

    // A regular file where the top folder belongs makes folder creation fail: Load still succeeds,
    // as it does for a missing file, while Save fails, logs the reason and leaves that file as it
    // was.
    TEST_F(KeyStoreTest, AFolderThatCannotBeCreatedFailsWithoutACrash)
    {
        // Root writes anywhere, but not below a regular file.
        WriteText(dir / "Brightfen", "a file where the folder should be");
        KeyStore store(file);
        EXPECT_TRUE(store.Load());
        store.WriteDword("FontSize", 60);
        EXPECT_FALSE(store.Save());
        EXPECT_TRUE(LogMentions("cannot create the folder"));
        EXPECT_EQ(ReadText(dir / "Brightfen"), "a file where the folder should be");
    }

    TEST_F(KeyStoreTest, AReadOnlyFolderLeavesTheOldFileIntact)
    {
        const std::string old = "\"FontSize\"=dword:0000003c\n";
        WriteText(file, old);
        // Each folder from the settings folder up to dir is opened to 0755 so that a process
        // without root can reach the file; the settings folder itself is then set to 0555, which
        // forbids creating a temp file in it.
        for (fs::path p = file.parent_path(); p != dir.parent_path(); p = p.parent_path())
            ::chmod(p.c_str(), 0755); // so that the unprivileged child can reach it
        ::chmod(file.parent_path().c_str(), 0555);

        // Root ignores folder permissions, so the save runs in a child without root's rights.
        EXPECT_EXIT(
            {
                if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                    std::_Exit(3);
                SetLogSink([](std::string_view line) {
                    // In the child, log lines go to stderr, where EXPECT_EXIT matches them against
                    // the expected text.
                    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
                });
                KeyStore store(file);
                if (!store.Load())
                    std::_Exit(4);
                store.WriteDword("FontSize", 70);
                std::_Exit(store.Save() ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "cannot create a temporary file");
        // The child exits with 0 only when Save returned false; 1 means the save succeeded, 3 that
        // root could not be dropped, 4 that Load failed. The old content must remain.
        EXPECT_EQ(ReadText(file), old);
        ::chmod(file.parent_path().c_str(), 0755);
    }

    // A folder at the file's path makes Load fail, and Save then refuses to replace it and logs
    // that it is not saving over it.
    TEST_F(KeyStoreTest, AnUnreadableFileIsNeitherUsedNorOverwritten)
    {
        fs::create_directories(file); // a folder where the file should be
        KeyStore store(file);
        EXPECT_FALSE(store.Load());
        store.WriteDword("FontSize", 60);
        EXPECT_FALSE(store.Save());
        EXPECT_TRUE(fs::is_directory(file));
        EXPECT_TRUE(LogMentions("not saving over"));
    }

    // DefaultSettingsPath uses XDG_CONFIG_HOME only when it is set, nonempty and absolute;
    // otherwise it falls back to .config under HOME. The caller's HOME and XDG_CONFIG_HOME are
    // saved first and put back after the cases.
    TEST(DefaultSettingsPath, FollowsXdgConfigHomeElseHome)
    {
        struct Case {
            const char* xdg;
            const char* home;
            const char* expected;
        };
        const Case cases[] = {
            { "/xdg", "/home/u", "/xdg/Brightfen/Horalux/settings.conf" },
            { nullptr, "/home/u", "/home/u/.config/Brightfen/Horalux/settings.conf" },
            { "", "/home/u", "/home/u/.config/Brightfen/Horalux/settings.conf" },
            { "relative/dir", "/home/u", "/home/u/.config/Brightfen/Horalux/settings.conf" },
        };
        const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        const char* savedXdgRaw = std::getenv("XDG_CONFIG_HOME");
        // The optional keeps an unset variable apart from an empty one, so the restore below can
        // unset it again.
        const std::optional<std::string> savedXdg
            = savedXdgRaw ? std::optional<std::string>(savedXdgRaw) : std::nullopt;
        for (const Case& c : cases) {
            ::setenv("HOME", c.home, 1);
            if (c.xdg)
                ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
            else
                ::unsetenv("XDG_CONFIG_HOME");
            EXPECT_EQ(DefaultSettingsPath(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
        }
        ::setenv("HOME", savedHome.c_str(), 1);
        if (savedXdg)
            ::setenv("XDG_CONFIG_HOME", savedXdg->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

} // namespace
} // namespace hx

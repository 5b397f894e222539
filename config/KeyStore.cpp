/*
 * Keeps named values (text, a 32-bit number or bytes) in memory and saves them to a line-based
 * text file. Names are matched ignoring ASCII case. Load follows a symbolic link to the real file,
 * parses each line with LineParser and logs every unreadable line once through Report. Save
 * formats the entries, writes them to a temp file in the same folder while holding an flock on
 * that folder, syncs the file, then renames it over the target. Load sets two flags that change
 * the next Save: m_keepExistingFile refuses to write at all, and m_keepAsideBeforeSave first keeps
 * the old file under a timestamped name, so Load should run before Save.
 */
#include "config/KeyStore.h"

#include "platform/Log.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace hx {
namespace fs = std::filesystem;

namespace {

    // Format starts every file with this line; Parse skips it because it begins with ';'.
    constexpr std::string_view Header
        = "; Horalux settings. One value a line: \"Name\"=\"text\", \"Name\"=dword:0000003c or \"Name\"=hex:01,ff\n";

    // A function-local static, so the hook exists on first use and is shared by every KeyStore; it
    // is empty unless a test sets it, and Save calls it only when it is set.
    std::function<void(int)>& TempFileHook()
    {
        static std::function<void(int)> hook;
        return hook;
    }

    std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

    // Only A to Z are folded, so bytes of multi-byte UTF-8 characters must match exactly.
    char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

    // Used by Find and AcceptWord: "FontSize" matches "fontsize", but names of different byte
    // lengths never match.
    bool SameName(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (FoldAscii(a[i]) != FoldAscii(b[i]))
                return false;
        return true;
    }

    // Gives -1 for a non-hex character, and callers stop or fail on a negative result.
    int HexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Output is always lowercase hex, while HexDigit accepts either case on input.
    constexpr char HexChars[] = "0123456789abcdef";

    // Length of the well-formed UTF-8 sequence at s[i] (no overlongs, no surrogates, at most
    // U+10FFFF), or 0 when the bytes there are not one.
    size_t Utf8SequenceLength(std::string_view s, size_t i)
    {
        // Reads bytes as unsigned so the comparisons with 0x80 to 0xF4 work where char is signed.
        auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
        unsigned char b0 = byte(i);
        if (b0 < 0x80)
            return 1;
        size_t len;
        // These bounds limit the second byte. E0 needs A0 or more (no overlongs), ED needs 9F or
        // less (no surrogates), F0 needs 90 or more, and F4 needs 8F or less (nothing past
        // U+10FFFF). For example, ED A0 80 would encode U+D800 and is rejected because A0 is above
        // 9F.
        unsigned char lo = 0x80, hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF)
            len = 2;
        else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3;
            if (b0 == 0xE0)
                lo = 0xA0;
            if (b0 == 0xED)
                hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4;
            if (b0 == 0xF0)
                lo = 0x90;
            if (b0 == 0xF4)
                hi = 0x8F;
        } else
            return 0;
        // A sequence cut off by the end of the string counts as invalid, so its lead byte gets
        // escaped.
        if (i + len > s.size())
            return 0;
        if (byte(i + 1) < lo || byte(i + 1) > hi)
            return 0;
        for (size_t k = 2; k < len; ++k)
            if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
                return 0;
        return len;
    }

    // Quotes text so that any byte string comes back unchanged: well-formed UTF-8 stays
    // readable, controls and stray bytes become escapes.
    void AppendQuoted(std::string& out, std::string_view s)
    {
        out += '"';
        for (size_t i = 0; i < s.size();) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            switch (c) {
            case '"':
                out += "\\\"";
                ++i;
                continue;
            case '\\':
                out += "\\\\";
                ++i;
                continue;
            case '\n':
                out += "\\n";
                ++i;
                continue;
            case '\r':
                out += "\\r";
                ++i;
                continue;
            case '\t':
                out += "\\t";
                ++i;
                continue;
            default:
                break;
            }
            // Controls and DEL are escaped before any UTF-8 check. A stray 0xFF becomes \xff, and
            // é (C3 A9) is copied unchanged. Quoted turns each \xHH back into one byte, so the
            // string round-trips.
            size_t len = (c < 0x20 || c == 0x7F) ? 0 : Utf8SequenceLength(s, i);
            if (len == 0) {
                out += "\\x";
                out += HexChars[c >> 4];
                out += HexChars[c & 15];
                ++i;
            } else {
                out.append(s.substr(i, len));
                i += len;
            }
        }
        out += '"';
    }

    // Walks a cursor m_i over one line, and m_i never passes the end. Accept and AcceptWord
    // advance only on a match. Quoted, Dword and Hex set the error text that becomes the problem's
    // explanation and return nullopt.
    class LineParser {
    public:
        explicit LineParser(std::string_view line)
            : m_s(line)
        {
        }

        void SkipBlanks()
        {
            while (m_i < m_s.size() && (m_s[m_i] == ' ' || m_s[m_i] == '\t'))
                ++m_i;
        }
        bool AtEnd() const { return m_i >= m_s.size(); }
        bool Accept(char c)
        {
            if (m_i < m_s.size() && m_s[m_i] == c) {
                ++m_i;
                return true;
            }
            return false;
        }
        bool Peek(char c) const { return m_i < m_s.size() && m_s[m_i] == c; }

        bool AcceptWord(std::string_view word) // ASCII, any case
        {
            // The size check comes first, so substr never reads past the end; m_i <= size keeps
            // the subtraction from wrapping. Because of SameName, "DWORD:" is accepted as well.
            if (m_s.size() - m_i < word.size() || !SameName(m_s.substr(m_i, word.size()), word))
                return false;
            m_i += word.size();
            return true;
        }

        // Decodes escapes until the first unescaped quote and leaves the cursor just after it, so
        // Parse can still check for text after the value.
        std::optional<std::string> Quoted(std::string& error)
        {
            if (!Accept('"')) {
                error = "a value is text in double quotes (\"宋体\"), a number written dword:0000003c, or bytes "
                        "written hex:01,ff";
                return std::nullopt;
            }
            std::string out;
            while (m_i < m_s.size()) {
                char c = m_s[m_i++];
                if (c == '"')
                    return out;
                if (c != '\\') {
                    out += c;
                    continue;
                }
                // A backslash as the last character ends the loop and is reported as a missing
                // closing quote.
                if (m_i >= m_s.size())
                    break;
                char e = m_s[m_i++];
                switch (e) {
                case '"':
                case '\\':
                    out += e;
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'x': {
                    // Two characters must remain before either is read, and the second is read
                    // only when the first is a hex digit. For example, \x0a gives 0*16+10 = 10.
                    int h = m_i + 2 <= m_s.size() ? HexDigit(m_s[m_i]) : -1;
                    int l = h >= 0 ? HexDigit(m_s[m_i + 1]) : -1;
                    if (l < 0) {
                        error = "\\x inside quotes needs two hex digits, like \\x0a";
                        return std::nullopt;
                    }
                    out += static_cast<char>(h * 16 + l);
                    m_i += 2;
                    break;
                }
                default:
                    error = std::string("inside quotes a backslash starts only \\\\, \\\", \\n, \\r, \\t or \\xHH, "
                                        "not \\")
                        + e;
                    return std::nullopt;
                }
            }
            error = "the closing double quote is missing";
            return std::nullopt;
        }

        // Reads the longest run of hex digits into 64 bits, so even nine digits cannot overflow
        // before the count check. More than 8 digits is rejected rather than truncated: 0000003c
        // gives 60, and 00000003c fails. Text after the digits is caught by Parse's end-of-line
        // check.
        std::optional<uint32_t> Dword(std::string& error)
        {
            uint64_t v = 0;
            size_t digits = 0;
            for (int d; m_i < m_s.size() && (d = HexDigit(m_s[m_i])) >= 0; ++m_i, ++digits)
                v = v * 16 + static_cast<uint64_t>(d);
            if (digits == 0 || digits > 8) {
                error = "a number is written dword: and 1 to 8 hex digits (0-9, a-f), like dword:0000003c";
                return std::nullopt;
            }
            return static_cast<uint32_t>(v);
        }

        // Blanks alone after hex: give an empty byte list, which is what Format writes for one.
        // Each byte needs exactly two digits, so "1,ff" fails. A trailing comma, as in "01,",
        // fails because another byte is expected.
        std::optional<KeyStore::Bytes> Hex(std::string& error)
        {
            KeyStore::Bytes out;
            SkipBlanks();
            if (AtEnd())
                return out;
            for (;;) {
                SkipBlanks();
                int h = m_i + 2 <= m_s.size() ? HexDigit(m_s[m_i]) : -1;
                int l = h >= 0 ? HexDigit(m_s[m_i + 1]) : -1;
                if (l < 0) {
                    error = "bytes are written hex: and two hex digits each, separated by commas, like hex:01,ff";
                    return std::nullopt;
                }
                out.push_back(static_cast<uint8_t>(h * 16 + l));
                m_i += 2;
                SkipBlanks();
                if (!Accept(','))
                    return out;
            }
        }

    private:
        std::string_view m_s;
        size_t m_i = 0;
    };

    // Follows a symbolic link at path (a few levels), so that saving replaces the link's target
    // and keeps the link, as dotfile managers expect.
    fs::path ResolveLink(fs::path path)
    {
        // The limit of 8 ends the loop on a link cycle. A relative target is resolved against the
        // link's own folder, and a read error stops at the path reached so far.
        for (int depth = 0; depth < 8; ++depth) {
            std::error_code ec;
            if (!fs::is_symlink(fs::symlink_status(path, ec)))
                break;
            fs::path target = fs::read_symlink(path, ec);
            if (ec)
                break;
            path = target.is_absolute() ? target : path.parent_path() / target;
        }
        return path;
    }

    // Gives the current UTC time as YYYYMMDDTHHMMSSZ, used in names for kept-aside files.
    std::string UtcStamp()
    {
        std::time_t now = std::time(nullptr);
        std::tm utc {};
        gmtime_r(&now, &utc);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
        return buf;
    }

    // An empty folder means the current directory, so there is nothing to create. Load ignores a
    // false result, and Save stops on one.
    bool EnsureDirectory(const fs::path& dir)
    {
        if (dir.empty())
            return true;
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            Log("settings: cannot create the folder " + dir.string() + ": " + ec.message());
            return false;
        }
        return true;
    }

    // Loops because write may take only part of the data, and retries on EINTR. err receives errno
    // for the caller's message.
    bool WriteAll(int fd, std::string_view data, int& err)
    {
        while (!data.empty()) {
            ssize_t n = ::write(fd, data.data(), data.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                err = errno;
                return false;
            }
            data.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

    // Reads a regular file of at most limit bytes. Gives false with err set when it cannot.
    bool ReadFile(const fs::path& path, std::string& out, std::uintmax_t limit, int& err, bool& tooBig)
    {
        // Reading stops once more than limit bytes have arrived, and it still returns true with
        // tooBig set. This lets Load tell an oversized file from an unreadable one; out then holds
        // only a partial text.
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            err = errno;
            return false;
        }
        out.clear();
        char buf[8192];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                err = errno;
                ::close(fd);
                return false;
            }
            if (n == 0)
                break;
            out.append(buf, static_cast<size_t>(n));
            if (out.size() > limit) {
                tooBig = true;
                break;
            }
        }
        ::close(fd);
        return true;
    }

} // namespace

// Only stores the path; no file is touched until Load, Save or RemoveStaleTempFiles.
KeyStore::KeyStore(fs::path file)
    : m_path(std::move(file))
{
}

// Sets the process-wide hook, which affects every KeyStore's later saves.
void KeyStore::SetTempFileHookForTesting(std::function<void(int fd)> hook) { TempFileHook() = std::move(hook); }

// A linear search returning the first match. Set never adds a name that already matches, so there
// is at most one.
const KeyStore::Entry* KeyStore::Find(std::string_view name) const
{
    for (const Entry& e : m_entries)
        if (SameName(e.name, name))
            return &e;
    return nullptr;
}

KeyStore::Entry* KeyStore::Find(std::string_view name)
{
    return const_cast<Entry*>(static_cast<const KeyStore*>(this)->Find(name));
}

// Replacing keeps the entry's first spelling of the name and its place. New names are appended, so
// Format writes entries in the order they were first set.
void KeyStore::Set(std::string_view name, Value value)
{
    if (Entry* e = Find(name))
        e->value = std::move(value);
    else
        m_entries.push_back(Entry { std::string(name), std::move(value) });
}

bool KeyStore::Exists(std::string_view name) const { return Find(name) != nullptr; }

// Casts the variant index straight to Type, so Type's values must follow the order of Value's
// alternatives.
std::optional<KeyStore::Type> KeyStore::TypeOf(std::string_view name) const
{
    const Entry* e = Find(name);
    if (!e)
        return std::nullopt;
    return static_cast<Type>(e->value.index());
}

// An absent name and a value of another type both give nullopt, as in the two readers below.
std::optional<std::string> KeyStore::ReadString(std::string_view name) const
{
    const Entry* e = Find(name);
    if (e && std::holds_alternative<std::string>(e->value))
        return std::get<std::string>(e->value);
    return std::nullopt;
}

std::optional<uint32_t> KeyStore::ReadDword(std::string_view name) const
{
    const Entry* e = Find(name);
    if (e && std::holds_alternative<uint32_t>(e->value))
        return std::get<uint32_t>(e->value);
    return std::nullopt;
}

std::optional<KeyStore::Bytes> KeyStore::ReadBinary(std::string_view name) const
{
    const Entry* e = Find(name);
    if (e && std::holds_alternative<Bytes>(e->value))
        return std::get<Bytes>(e->value);
    return std::nullopt;
}

// Each writer replaces a value of any type under the same name.
void KeyStore::WriteString(std::string_view name, std::string_view value) { Set(name, std::string(value)); }
void KeyStore::WriteDword(std::string_view name, uint32_t value) { Set(name, value); }
void KeyStore::WriteBinary(std::string_view name, const Bytes& value) { Set(name, value); }

// Numbers are always 8 lowercase digits (60 gives dword:0000003c), and bytes {1, 255} give
// hex:01,ff. Names are quoted like text values, so Parse reads the output back as the same
// entries.
std::string KeyStore::Format(const std::vector<Entry>& entries)
{
    std::string out(Header);
    for (const Entry& e : entries) {
        AppendQuoted(out, e.name);
        out += '=';
        if (const auto* s = std::get_if<std::string>(&e.value)) {
            AppendQuoted(out, *s);
        } else if (const auto* d = std::get_if<uint32_t>(&e.value)) {
            out += "dword:";
            for (int shift = 28; shift >= 0; shift -= 4)
                out += HexChars[(*d >> shift) & 15];
        } else {
            out += "hex:";
            const Bytes& b = std::get<Bytes>(e.value);
            for (size_t i = 0; i < b.size(); ++i) {
                if (i)
                    out += ',';
                out += HexChars[b[i] >> 4];
                out += HexChars[b[i] & 15];
            }
        }
        out += '\n';
    }
    return out;
}

// Strips a UTF-8 byte order mark and splits on \n, dropping a trailing \r. Blank lines and lines
// starting with ; or # are skipped. problems may be null when the caller needs no details.
std::vector<KeyStore::Entry> KeyStore::Parse(std::string_view text, std::vector<LineProblem>* problems)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // A pathless KeyStore is used only so Set merges repeated names.
    KeyStore parsed { fs::path() };
    size_t lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without a newline takes the rest of the text.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        LineParser p(line);
        p.SkipBlanks();
        // A comment marker may follow leading blanks.
        if (p.AtEnd() || p.Accept(';') || p.Accept('#'))
            continue;

        std::string why;
        std::optional<Value> value;
        std::optional<std::string> name;
        if (!p.Peek('"'))
            why = "a line starts with the value's name in double quotes, like \"FontSize\"=dword:0000003c";
        else if (name = p.Quoted(why); name) {
            p.SkipBlanks();
            if (!p.Accept('=')) {
                why = "expected = after the name";
            } else {
                p.SkipBlanks();
                // dword: and hex: are tried before a quoted value; a quoted value starts with '"',
                // so the forms cannot be confused.
                if (p.AcceptWord("dword:")) {
                    if (auto d = p.Dword(why))
                        value = *d;
                } else if (p.AcceptWord("hex:")) {
                    if (auto b = p.Hex(why))
                        value = std::move(*b);
                } else if (auto s = p.Quoted(why)) {
                    value = std::move(*s);
                }
                // Any text after a complete value rejects the whole line, for example "A"=dword:3c
                // x.
                if (value) {
                    p.SkipBlanks();
                    if (!p.AtEnd()) {
                        why = "unexpected text after the value";
                        value.reset();
                    }
                }
            }
        }
        if (!value) {
            // Only this line is lost; the lines around it still count.
            if (problems)
                problems->push_back(LineProblem { lineNo, std::string(line), name.value_or(std::string()), why });
            continue;
        }
        // A name that comes again replaces the earlier value, as a second write would.
        parsed.Set(*name, std::move(*value));
    }
    return std::move(parsed.m_entries);
}

// m_reported is never cleared, so an identical message is logged once for the life of the object.
void KeyStore::Report(const std::string& line)
{
    // Load runs again before every save; what it found once is said once.
    if (m_reported.insert(line).second)
        Log(line);
}

// Shows at most 80 bytes of the line. If the first dropped byte is a UTF-8 continuation byte
// (10xxxxxx), the cut moves back to that character's lead byte so no partial character is printed.
// Control bytes become '?', so the log entry stays on one line.
std::string KeyStore::DescribeProblem(const fs::path& file, const LineProblem& problem)
{
    std::string text = problem.text;
    constexpr size_t MaxShown = 80;
    if (text.size() > MaxShown) {
        size_t cut = MaxShown;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 sequence
        text = text.substr(0, cut) + "...";
    }
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    std::string out = "settings: line " + std::to_string(problem.line) + " of " + file.string()
        + " cannot be read: " + text + " (" + problem.expected + "); ";
    if (problem.name.empty())
        out += "the line is skipped";
    else
        out += "\"" + problem.name + "\" is not taken from it and keeps its default";
    return out;
}

// Clears the entries and both flags on every call. Returns true only when the file is missing or
// every line parsed.
bool KeyStore::Load()
{
    m_entries.clear();
    m_keepExistingFile = false;
    m_keepAsideBeforeSave = false;
    const fs::path target = ResolveLink(m_path);
    // The folder is created even when only reading, and a failure here is left for Save to report.
    EnsureDirectory(target.parent_path());

    std::error_code ec;
    fs::file_status st = fs::status(target, ec);
    // No file yet counts as a clean, empty start.
    if (st.type() == fs::file_type::not_found)
        return true;
    // A folder or other non-regular file, or a status error, sets m_keepExistingFile, which makes
    // every later Save refuse until a Load succeeds.
    if (ec || st.type() != fs::file_type::regular) {
        m_keepExistingFile = true;
        Report("settings: " + target.string() + " is not a readable file" + (ec ? ": " + ec.message() : std::string())
            + "; starting empty and leaving it alone");
        return false;
    }

    std::string text;
    int err = 0;
    bool tooBig = false;
    if (!ReadFile(target, text, MaxFileSize, err, tooBig)) {
        if (err == ENOENT) // removed since the status call
            return true;
        m_keepExistingFile = true;
        Report("settings: cannot read " + target.string() + ": " + ErrnoText(err)
            + "; starting empty and leaving it alone");
        return false;
    }

    if (!tooBig) {
        std::vector<LineProblem> problems;
        m_entries = Parse(text, &problems);
        for (const LineProblem& problem : problems)
            Report(DescribeProblem(target, problem));
        // The next save drops the unreadable lines; the user's text is kept aside first.
        m_keepAsideBeforeSave = !problems.empty();
        // With problems, the entries that did parse are still loaded, but the result is false.
        return problems.empty();
    }

    // Keep the oversized file for whoever wants to look at it; a fresh one is written at save.
    const std::string why = "larger than " + std::to_string(MaxFileSize) + " bytes";
    // m_keepExistingFile stays false after a successful rename, so the next Save writes a fresh
    // file; the result is false in both cases.
    const fs::path aside = AsideName(target);
    if (::rename(target.c_str(), aside.c_str()) != 0) {
        m_keepExistingFile = true;
        Report("settings: " + target.string() + " cannot be read (" + why + ") nor moved aside: " + ErrnoText(errno)
            + "; starting empty and leaving it alone");
        return false;
    }
    Report("settings: " + target.string() + " cannot be read (" + why + "); moved aside to " + aside.string()
        + ", starting empty");
    return false;
}

// Builds name.corrupt-STAMP next to the target, then tries -2, -3 and so on while a name is taken.
// symlink_status makes a dangling link count as taken.
fs::path KeyStore::AsideName(const fs::path& target)
{
    const std::string base = target.filename().string() + ".corrupt-" + UtcStamp();
    fs::path aside = target.parent_path() / base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)) && n < 1000; ++n)
        aside = target.parent_path() / (base + "-" + std::to_string(n));
    return aside;
}

bool KeyStore::KeepAside(const fs::path& target)
{
    const fs::path aside = AsideName(target);
    // A second name for the same file costs nothing and cannot fail half-way; a copy is the
    // fallback where the file system has no hard links.
    if (::link(target.c_str(), aside.c_str()) != 0) {
        // copy_file with default options also fails when the aside name already exists.
        std::error_code ec;
        if (!fs::copy_file(target, aside, ec)) {
            Log("settings: cannot keep " + target.string() + " aside before saving (" + ec.message()
                + "); not saving over the lines that could not be read");
            // Returning false makes Save stop rather than overwrite the lines that could not be
            // read.
            return false;
        }
    }
    Log("settings: the file with lines that could not be read is kept as " + aside.string());
    return true;
}

namespace {
    // Held by every save and by the clean-up of temp files: an flock on the settings folder.
    class FolderLock {
    public:
        // With wait false the flock is non-blocking, and EINTR is retried either way. If the
        // folder cannot be opened, m_fd is negative and Locked stays false. Closing the descriptor
        // in the destructor releases the lock.
        FolderLock(const fs::path& dir, bool wait)
            : m_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
        {
            if (m_fd >= 0) {
                int rc;
                do
                    rc = ::flock(m_fd, LOCK_EX | (wait ? 0 : LOCK_NB));
                while (rc != 0 && errno == EINTR);
                m_locked = rc == 0;
            }
        }
        ~FolderLock()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        FolderLock(const FolderLock&) = delete;
        FolderLock& operator=(const FolderLock&) = delete;
        // Save uses this descriptor to sync the folder after the rename.
        int Fd() const { return m_fd; }
        bool Locked() const { return m_locked; }

    private:
        int m_fd;
        bool m_locked = false;
    };

    // mkstemp's six characters.
    bool IsTempSuffix(std::string_view s)
    {
        // Only names ending in exactly six letters or digits, as mkstemp leaves them, are treated
        // as temp files, so other files that share the prefix are kept.
        if (s.size() != 6)
            return false;
        for (char c : s)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
                return false;
        return true;
    }
} // namespace

// The steps are: resolve the link, refuse when Load said so, lock the folder, keep the old file
// aside if needed, write a temp file, sync, close, rename, then sync the folder. Any failure
// before the rename removes the temp file and leaves the target as it was.
bool KeyStore::Save()
{
    const fs::path target = ResolveLink(m_path);
    if (m_keepExistingFile) {
        Report("settings: not saving over " + target.string() + ", which could not be read at load");
        return false;
    }
    // A bare file name gets "." so mkstemp and the lock use the current folder.
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!EnsureDirectory(dir))
        return false;
    // Waits for any other save; the lock is held until Save returns.
    FolderLock lock(dir, true);

    if (m_keepAsideBeforeSave) {
        std::error_code ec;
        // The flag is cleared only after the old file was kept aside or was already gone, so a
        // failed keep-aside is retried at the next Save.
        if (fs::exists(fs::symlink_status(target, ec)) && !KeepAside(target))
            return false;
        m_keepAsideBeforeSave = false;
    }

    // The temp file sits in the target's folder so the rename stays on one file system, and its
    // name matches RemoveStaleTempFiles's pattern.
    std::string tmp = (dir / (target.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        Log("settings: cannot create a temporary file in " + dir.string() + ": " + ErrnoText(errno));
        return false;
    }
    if (TempFileHook())
        TempFileHook()(fd);

    auto fail = [&](const std::string& what, int err) {
        ::unlink(tmp.c_str());
        Log("settings: cannot save " + target.string() + " (" + what + "): " + ErrnoText(err)
            + "; the old file is unchanged");
        return false;
    };
    int err = 0;
    if (!WriteAll(fd, Format(m_entries), err)) {
        ::close(fd);
        return fail("write", err);
    }
    // Syncing before the rename puts the new contents on disk before the name points at them.
    if (::fsync(fd) != 0) {
        err = errno;
        ::close(fd);
        return fail("fsync", err);
    }
    // close can report a write error that was delayed, so its result is checked before the rename.
    if (::close(fd) != 0)
        return fail("close", errno);
    if (::rename(tmp.c_str(), target.c_str()) != 0)
        return fail("rename", errno);

    // The new file is in place; a failed directory sync only weakens durability after a crash.
    if (lock.Fd() < 0 || ::fsync(lock.Fd()) != 0)
        Log("settings: saved " + target.string() + " but could not sync its folder: " + ErrnoText(errno));
    return true;
}

// Returns the number of files removed. It does not wait for the lock, so a temp file that a save
// is still writing is never deleted.
int KeyStore::RemoveStaleTempFiles()
{
    const fs::path target = ResolveLink(m_path);
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    FolderLock lock(dir, false);
    if (!lock.Locked())
        return 0; // missing folder, or another copy is saving right now: its temp file is live
    const std::string prefix = target.filename().string() + ".tmp-";
    int removed = 0;
    std::error_code ec;
    // Iteration stops at the first directory error, keeping whatever was already removed.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // rfind with position 0 is a starts-with test.
        if (name.rfind(prefix, 0) != 0 || !IsTempSuffix(std::string_view(name).substr(prefix.size())))
            continue;
        std::error_code sec;
        // Symbolic links and folders with a matching name are skipped.
        if (!fs::is_regular_file(fs::symlink_status(it->path(), sec)))
            continue;
        if (::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    if (removed > 0)
        Log("settings: removed " + std::to_string(removed) + " temporary file(s) left by interrupted saves in "
            + dir.string());
    return removed;
}

fs::path DefaultSettingsPath()
{
    fs::path config;
    // XDG_CONFIG_HOME counts only when it is an absolute path. Otherwise the path falls back to
    // $HOME, then the user's passwd entry, then /tmp, each followed by .config.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    else {
        fs::path home;
        if (const char* h = std::getenv("HOME"); h && *h)
            home = h;
        else {
            passwd pw {};
            passwd* found = nullptr;
            std::vector<char> buf(16384);
            if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
                home = found->pw_dir;
            else
                home = "/tmp";
        }
        config = home / ".config";
    }
    return config / "Brightfen" / "Horalux" / "settings.conf";
}

} // namespace hx

/*
 * Converts an object stream between its binary form and an indented text form. ObjectBinaryToText
 * runs TextWriter, which reads the stream through TValueReader and prints each object as a header
 * line, its "name = value" properties, its nested objects and a closing "end". ObjectTextToBinary
 * runs TextReader, a recursive-descent parser fed one token at a time by Lexer, which writes the
 * same layout back through TValueWriter after the filer signature. Both sides bound nesting by
 * TValueReader::kMaxDepth. On an error, both log the reason and return false; the reader's message
 * includes a line number, and the reader also clears its output.
 */
#include "scene/ObjectText.h"

#include "platform/Log.h"
#include "scene/StreamValues.h"
#include "scene/TextUtil.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace hx {

namespace {

    // ---- binary -> text -------------------------------------------------------------

    std::string QuoteText(std::u16string_view s)
    {
        // Printable characters go inside quotes (non-ASCII as UTF-8); control characters and
        // surrogates that are not part of a pair (UTF-8 cannot carry them) as #n.
        std::string out;
        // inQuote tracks whether a quote is open in out. run collects the UTF-16 text of the
        // current quoted stretch, so that it is converted to UTF-8 in one piece and surrogate
        // pairs stay together.
        bool inQuote = false;
        std::u16string run;
        auto flush = [&] {
            if (!run.empty()) {
                out += Utf16ToUtf8(run);
                run.clear();
            }
        };
        auto isHigh = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
        auto isLow = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
        for (size_t i = 0; i < s.size(); ++i) {
            char16_t c = s[i];
            // A surrogate counts as paired when its partner sits on the correct side; e.g. D83D
            // DE00 stays quoted, while a lone DE00 is written as #56832.
            bool paired = (isHigh(c) && i + 1 < s.size() && isLow(s[i + 1])) || (isLow(c) && i > 0 && isHigh(s[i - 1]));
            if (c < 32 || c == 0x7F || ((isHigh(c) || isLow(c)) && !paired)) {
                flush();
                if (inQuote) {
                    out += '\'';
                    inQuote = false;
                }
                // A control code closes any open quote and is written in decimal; e.g. a tab
                // between letters gives 'a'#9'b'.
                out += '#' + std::to_string(static_cast<unsigned>(c));
            } else {
                if (!inQuote) {
                    flush();
                    out += '\'';
                    inQuote = true;
                }
                // A quote inside the text is doubled, which is how Lexer::String reads it back.
                if (c == u'\'')
                    run += u"''";
                else
                    run += c;
            }
        }
        flush();
        if (inQuote)
            out += '\'';
        // An empty string still needs a token, so it is written as two quotes.
        if (out.empty())
            out = "''";
        return out;
    }

    std::string FormatFloat(double v, bool single)
    {
        // NaN and the infinities are spelled as words, which TextReader::Value maps back to Single
        // values.
        if (std::isnan(v))
            return "NaN";
        if (std::isinf(v))
            return v < 0 ? "-Inf" : "Inf";
        char buf[64];
        // to_chars without a format gives the shortest text that reads back to the same value. A
        // Single is formatted as a float, so 0.1f prints as 0.1 rather than as the digits of its
        // widened double.
        auto res = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                          : std::to_chars(buf, buf + sizeof buf, v);
        std::string s(buf, res.ptr);
        // An integral value gets ".0" so the lexer reads it as a float and not an Integer; e.g.
        // 3.0 formats as "3" and becomes "3.0".
        if (s.find_first_of(".e") == std::string::npos)
            s += ".0";
        return s;
    }

    class TextWriter {
    public:
        TextWriter(std::span<const uint8_t> data, std::string& out)
            : in_(data)
            , out_(out)
        {
        }

        bool Run()
        {
            // Checks the signature, then reads the single root object. A reader failure anywhere
            // leaves in_.Ok() false and is reported with the byte position.
            if (!in_.Signature()) {
                Log("scene: text form: not an object stream");
                return false;
            }
            Object(0);
            if (!in_.Ok())
                Log("scene: text form: object stream truncated or corrupt at byte " + std::to_string(in_.Pos()));
            return in_.Ok();
        }

    private:
        void Indent(int level) { out_.append(static_cast<size_t>(level) * 2, ' '); }

        void Object(int level)
        {
            if (level > TValueReader::kMaxDepth) {
                in_.Fail();
                return;
            }
            uint8_t flags;
            int64_t childPos;
            // Prefix gives the flags and child position from the object's optional prefix. The
            // header word is chosen from the flags, with inherited taking precedence over inline.
            in_.Prefix(flags, childPos);
            std::string cls = in_.ShortString();
            std::string name = in_.ShortString();
            if (!in_.Ok())
                return;
            Indent(level);
            out_ += (flags & ffInherited) ? "inherited " : (flags & ffInline) ? "inline " : "object ";
            if (!name.empty())
                out_ += name + ": ";
            out_ += cls;
            if (flags & ffChildPos)
                out_ += " [" + std::to_string(childPos) + "]";
            out_ += '\n';
            // Properties, then children until a zero byte, then that zero is consumed: the order
            // in which TextReader::Object writes them.
            Properties(level + 1);
            while (in_.Ok() && in_.PeekByte() != 0)
                Object(level + 1);
            in_.Byte();
            Indent(level);
            out_ += "end\n";
        }

        void Properties(int level)
        {
            while (in_.Ok() && in_.PeekByte() != 0) {
                std::string name = in_.ShortString();
                Indent(level);
                out_ += name + " = ";
                Value(level, level);
                out_ += '\n';
            }
            // Consumes the zero byte that ends the property list.
            in_.Byte();
        }

        void Value(int level, int depth)
        {
            // Values get two levels beyond the object limit, the same bound that TextReader::Value
            // applies.
            if (depth > TValueReader::kMaxDepth + 2) {
                in_.Fail();
                return;
            }
            auto type = static_cast<TValueType>(in_.Byte());
            if (!in_.Ok())
                return;
            switch (type) {
            // Each list element goes on its own line, one level deeper. The list ends with a
            // vaNull byte, which is consumed after the loop.
            case vaList:
                out_ += '(';
                while (in_.Ok() && in_.PeekByte() != vaNull) {
                    out_ += '\n';
                    Indent(level + 1);
                    Value(level + 1, depth + 1);
                }
                in_.Byte();
                out_ += ')';
                return;
            case vaCollection:
                out_ += '<';
                while (in_.Ok() && in_.PeekByte() != vaNull) {
                    out_ += '\n';
                    Indent(level + 1);
                    out_ += "item";
                    // An item may start with an integer order before its vaList. Only the three
                    // integer types are read as an order, which is why TextReader refuses orders
                    // outside 32 bits.
                    uint8_t t = in_.PeekByte();
                    if (t == vaInt8 || t == vaInt16 || t == vaInt32) {
                        TRawValue order;
                        in_.SimpleValue(static_cast<TValueType>(in_.Byte()), order);
                        out_ += " [" + std::to_string(order.i) + "]";
                    }
                    out_ += '\n';
                    // Each item's properties must sit in a vaList, ended, like an object's
                    // properties, by a zero byte.
                    if (in_.Byte() != vaList) {
                        in_.Fail();
                        return;
                    }
                    Properties(level + 2);
                    Indent(level + 1);
                    out_ += "end";
                }
                in_.Byte();
                out_ += '>';
                return;
            default:
                break;
            }
            TRawValue v;
            if (!in_.SimpleValue(type, v)) {
                in_.Fail();
                return;
            }
            switch (type) {
            case vaInt8:
            case vaInt16:
            case vaInt32:
            case vaInt64:
                out_ += std::to_string(v.i);
                break;
            case vaSingle:
                out_ += FormatFloat(v.f, true);
                break;
            case vaExtended:
            case vaDouble:
                // Double and Extended both get the x suffix, so on the way back both are written
                // as Extended.
                out_ += FormatFloat(v.f, false) + "x";
                break;
            case vaCurrency:
                // Currency is stored as an integer count of 1/10000 units; e.g. 12345 prints as
                // 1.2345c, and TextReader multiplies it by 10000 and rounds.
                out_ += FormatFloat(static_cast<double>(v.i) / 10000.0, false) + "c";
                break;
            case vaDate:
                // The d suffix marks a date; TextReader writes its double back as 8 raw bytes.
                out_ += FormatFloat(v.f, false) + "d";
                break;
            case vaString:
            case vaLString:
            case vaUTF8String:
                // Narrow strings are decoded as UTF-8 and quoted like wide ones; TextReader writes
                // every string token back with WideString.
                out_ += QuoteText(Utf8ToUtf16(v.s));
                break;
            case vaWString:
                out_ += QuoteText(v.w);
                break;
            case vaIdent:
                // An identifier is printed bare; an empty one prints as two quotes.
                out_ += v.s.empty() ? "''" : v.s;
                break;
            case vaFalse:
                out_ += "False";
                break;
            case vaTrue:
                out_ += "True";
                break;
            case vaNil:
                out_ += "nil";
                break;
            case vaNull:
                out_ += "Null";
                break;
            case vaSet: {
                out_ += '[';
                for (size_t i = 0; i < v.set.size(); ++i)
                    out_ += (i ? ", " : "") + v.set[i];
                out_ += ']';
                break;
            }
            case vaBinary: {
                static const char* hex = "0123456789ABCDEF";
                out_ += '{';
                for (size_t i = 0; i < v.bin.size(); ++i) {
                    // Hex digits, 32 bytes per line, each line indented one level below the value;
                    // Lexer::HexBlock skips that white space.
                    if (i % 32 == 0) {
                        out_ += '\n';
                        Indent(level + 1);
                    }
                    out_ += hex[v.bin[i] >> 4];
                    out_ += hex[v.bin[i] & 15];
                }
                out_ += '}';
                break;
            }
            default:
                // Any type not handled above makes the whole conversion fail.
                in_.Fail();
                break;
            }
        }

        TValueReader in_;
        std::string& out_;
    };

    // ---- text -> binary -------------------------------------------------------------

    enum class Tok { End, Ident, Integer, Float, String, Symbol };

    // The parser looks at one token at a time; only the fields that match the token's kind are
    // set.
    struct Token {
        Tok kind = Tok::End;
        std::string text; // identifier, symbol
        int64_t i = 0;
        double f = 0;
        char suffix = 0; // float suffix: 0 (Single), 'x' extended, 'c' currency, 'd' date
        std::u16string s;
        // The line on which the token starts, used in Run's error message.
        int line = 1;
    };

    class Lexer {
    public:
        explicit Lexer(std::string_view text)
            : t_(text)
        {
        }

        bool Ok() const { return ok_; }
        int Line() const { return line_; }
        const std::string& Error() const { return error_; }

        Token Next()
        {
            SkipSpace();
            Token tok;
            tok.line = line_;
            if (!ok_ || p_ >= t_.size())
                return tok;
            char c = t_[p_];
            if (IsIdentStart(c)) {
                size_t b = p_;
                // An identifier continues through digits and dots, so a.b1 is a single Ident
                // token.
                while (p_ < t_.size() && (IsIdentStart(t_[p_]) || IsDigit(t_[p_]) || t_[p_] == '.'))
                    ++p_;
                tok.kind = Tok::Ident;
                tok.text = std::string(t_.substr(b, p_ - b));
                return tok;
            }
            // A sign starts a number only when a digit or $ follows it. Otherwise it becomes a
            // Symbol, which lets Value read '-' before Inf.
            if (IsDigit(c)
                || ((c == '-' || c == '+') && p_ + 1 < t_.size() && (IsDigit(t_[p_ + 1]) || t_[p_ + 1] == '$'))
                || c == '$')
                return Number(tok);
            // A string token starts with a quote or a #; String goes on across adjacent pieces.
            if (c == '\'' || c == '#')
                return String(tok);
            tok.kind = Tok::Symbol;
            tok.text = std::string(1, c);
            ++p_;
            return tok;
        }

        // The bytes of a {...} block up to the closing brace (hex digits, white space ignored).
        bool HexBlock(std::vector<uint8_t>& out)
        {
            // Starts where Next left p_, just after the '{' token. half holds a byte's first digit
            // until its second arrives; e.g. "A 5" gives 0xA5, since white space between the
            // digits is skipped.
            int half = -1;
            while (p_ < t_.size() && t_[p_] != '}') {
                char c = t_[p_++];
                if (c == '\n')
                    ++line_;
                if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                    continue;
                int v = HexValue(c);
                if (v < 0)
                    return Fail("bad hex digit in binary data");
                if (half < 0)
                    half = v;
                else {
                    out.push_back(static_cast<uint8_t>(half * 16 + v));
                    half = -1;
                }
            }
            // Running out of text and an unpaired last digit both fail. Otherwise the closing
            // brace is skipped, and the caller's Advance reads the token after it.
            if (p_ >= t_.size() || half >= 0)
                return Fail("unterminated or odd binary data");
            ++p_;
            return true;
        }

        // Keeps only the first error, so the message describes the original failure. It returns
        // false so that callers can return its result directly.
        bool Fail(std::string what)
        {
            if (ok_) {
                ok_ = false;
                error_ = std::move(what);
            }
            return false;
        }

    private:
        static bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
        static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
        static int HexValue(char c)
        {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        }

        void SkipSpace()
        {
            while (p_ < t_.size()) {
                char c = t_[p_];
                if (c == '\n') {
                    ++line_;
                    ++p_;
                } else if (c == ' ' || c == '\t' || c == '\r') {
                    ++p_;
                } else if (c == '/' && p_ + 1 < t_.size() && t_[p_ + 1] == '/') {
                    while (p_ < t_.size() && t_[p_] != '\n')
                        ++p_;
                } else {
                    break;
                }
            }
        }

        Token Number(Token& tok)
        {
            size_t b = p_;
            bool negative = false;
            if (t_[p_] == '-' || t_[p_] == '+')
                negative = t_[p_++] == '-';
            // $ starts a hex integer of 1 to 16 digits; the loop stops at 17, so overlong input is
            // caught without reading all of it. A minus negates modulo 2^64, so -$1 and
            // $FFFFFFFFFFFFFFFF both give -1.
            if (p_ < t_.size() && t_[p_] == '$') {
                ++p_;
                uint64_t v = 0;
                size_t digits = 0;
                while (p_ < t_.size() && HexValue(t_[p_]) >= 0 && digits < 17) {
                    v = v * 16 + static_cast<uint64_t>(HexValue(t_[p_++]));
                    ++digits;
                }
                if (digits == 0 || digits > 16) {
                    Fail("bad hexadecimal number");
                    return tok;
                }
                tok.kind = Tok::Integer;
                tok.i = static_cast<int64_t>(negative ? uint64_t(0) - v : v);
                return tok;
            }
            // A sign is taken inside the number only right after an exponent letter, so 1.5e-3 is
            // one token.
            while (p_ < t_.size()
                && (IsDigit(t_[p_]) || t_[p_] == '.' || t_[p_] == 'e' || t_[p_] == 'E'
                    || ((t_[p_] == '-' || t_[p_] == '+') && (t_[p_ - 1] == 'e' || t_[p_ - 1] == 'E'))))
                ++p_;
            std::string_view num = t_.substr(b, p_ - b);
            bool isFloat = num.find_first_of(".eE") != std::string_view::npos;
            // A suffix letter makes the number a float even without a point. 's' marks a Single
            // and is stored as 0, so 2s is the Single 2.0 and 5c is the currency 5.
            if (p_ < t_.size() && (t_[p_] == 'x' || t_[p_] == 'c' || t_[p_] == 'd' || t_[p_] == 's')) {
                tok.suffix = t_[p_] == 's' ? 0 : t_[p_];
                isFloat = true;
                ++p_;
            }
            const char* first = num.data();
            // from_chars does not accept a leading plus, so it is skipped here; a minus is left in
            // place and parsed.
            if (*first == '+')
                ++first;
            const char* last = num.data() + num.size();
            if (isFloat) {
                // A Single is parsed as a float directly, so that its shortest text reads back exactly;
                // a currency beyond 9e10 would lose units of 1/10000 on its way through a double.
                double v = 0;
                std::from_chars_result res;
                if (tok.suffix == 0) {
                    float fv = 0;
                    res = std::from_chars(first, last, fv);
                    v = fv;
                } else {
                    res = std::from_chars(first, last, v);
                }
                // The whole text must be consumed, so 1.2.3, which stops at the second dot, fails.
                if (res.ec != std::errc() || res.ptr != last || (tok.suffix == 'c' && !(std::fabs(v) < 9e10))) {
                    Fail("bad number " + std::string(num));
                    return tok;
                }
                tok.kind = Tok::Float;
                tok.f = v;
            } else {
                int64_t v = 0;
                // An integer beyond the int64 range makes from_chars report out of range, and the
                // token fails.
                auto [ptr, ec] = std::from_chars(first, last, v);
                if (ec != std::errc() || ptr != last) {
                    Fail("bad number " + std::string(num));
                    return tok;
                }
                tok.kind = Tok::Integer;
                tok.i = v;
            }
            return tok;
        }

        Token String(Token& tok)
        {
            tok.kind = Tok::String;
            std::string utf8;
            auto flushUtf8 = [&] {
                tok.s += Utf8ToUtf16(utf8);
                utf8.clear();
            };
            // Quoted pieces and #codes may follow one another without spaces; e.g. 'a'#13#10'b' is
            // one string.
            while (p_ < t_.size() && (t_[p_] == '\'' || t_[p_] == '#')) {
                if (t_[p_] == '#') {
                    ++p_;
                    size_t b = p_;
                    while (p_ < t_.size() && IsDigit(t_[p_]))
                        ++p_;
                    unsigned v = 0;
                    auto [ptr, ec] = std::from_chars(t_.data() + b, t_.data() + p_, v);
                    // A code must have at least one digit and fit in one UTF-16 unit.
                    if (ec != std::errc() || p_ == b || v > 0xFFFF) {
                        Fail("bad character code");
                        return tok;
                    }
                    // Pending UTF-8 is converted before the code unit is appended, which keeps the
                    // characters in order.
                    flushUtf8();
                    tok.s += static_cast<char16_t>(v);
                    continue;
                }
                ++p_;
                for (;;) {
                    // A string may not continue past the end of its line.
                    if (p_ >= t_.size() || t_[p_] == '\n') {
                        Fail("unterminated string");
                        return tok;
                    }
                    if (t_[p_] == '\'') {
                        // Two quotes in a row stand for one quote character and do not end the
                        // piece.
                        if (p_ + 1 < t_.size() && t_[p_ + 1] == '\'') {
                            utf8 += '\'';
                            p_ += 2;
                            continue;
                        }
                        ++p_;
                        break;
                    }
                    utf8 += t_[p_++];
                }
            }
            flushUtf8();
            return tok;
        }

        std::string_view t_;
        size_t p_ = 0;
        int line_ = 1;
        bool ok_ = true;
        std::string error_;
    };

    class TextReader {
    public:
        TextReader(std::string_view text, std::vector<uint8_t>& out)
            : lex_(text)
            , out_(out)
            , w_(out)
        {
        }

        bool Run()
        {
            // The signature goes first. On any failure the output is cleared, so the caller never
            // gets a partial stream.
            out_.assign(std::begin(kFilerSignature), std::end(kFilerSignature));
            Advance();
            Object(0);
            // Only one root object is allowed; any token after its end is an error.
            if (lex_.Ok() && tok_.kind != Tok::End)
                lex_.Fail("text after the last end");
            if (!lex_.Ok()) {
                // tok_ is the token at which parsing stopped, so the message points at that
                // token's line.
                Log("scene: text form, line " + std::to_string(tok_.line) + ": " + lex_.Error());
                out_.clear();
                return false;
            }
            return true;
        }

    private:
        void Advance() { tok_ = lex_.Next(); }
        bool IsSymbol(char c) const { return tok_.kind == Tok::Symbol && tok_.text.size() == 1 && tok_.text[0] == c; }
        bool IsWord(const char* w) const { return tok_.kind == Tok::Ident && SameText(tok_.text, w); }
        bool Expect(char c)
        {
            if (!IsSymbol(c))
                return lex_.Fail(std::string("expected '") + c + "'");
            Advance();
            return true;
        }
        std::string ShortIdent(const char* what)
        {
            if (tok_.kind != Tok::Ident) {
                lex_.Fail(std::string("expected ") + what);
                return {};
            }
            std::string s = tok_.text;
            // Short strings carry a one-byte length, hence the 255-character limit.
            if (s.size() > 255) {
                lex_.Fail(std::string(what) + " longer than 255 characters");
                return {};
            }
            Advance();
            return s;
        }

        void Object(int depth)
        {
            if (depth > TValueReader::kMaxDepth) {
                lex_.Fail("objects nested too deeply");
                return;
            }
            uint8_t flags = 0;
            if (IsWord("inherited"))
                flags |= ffInherited;
            else if (IsWord("inline"))
                flags |= ffInline;
            else if (!IsWord("object")) {
                lex_.Fail("expected object");
                return;
            }
            Advance();
            // The first identifier is the class unless a colon follows, in which case it was the
            // name: "object a: B" gives name a and class B.
            std::string first = ShortIdent("a class name");
            std::string name, cls;
            if (IsSymbol(':')) {
                Advance();
                name = first;
                cls = ShortIdent("a class name");
            } else {
                cls = first;
            }
            int64_t childPos = -1;
            if (IsSymbol('[')) {
                Advance();
                if (tok_.kind != Tok::Integer) {
                    lex_.Fail("expected a child position");
                    return;
                }
                childPos = tok_.i;
                flags |= ffChildPos;
                Advance();
                Expect(']');
            }
            // A class name's length byte must stay below the prefix marker 0xF0.
            if (cls.size() >= 0xF0)
                lex_.Fail("class name longer than 239 characters");
            // Nothing is written for this object after an error; Run discards the output in that
            // case anyway.
            if (!lex_.Ok())
                return;
            // The prefix byte, 0xF0 combined with the flags, is written only when some flag is
            // set; a child position follows it as an Integer.
            if (flags)
                w_.Byte(static_cast<uint8_t>(0xF0 | flags));
            if (flags & ffChildPos)
                w_.Integer(childPos);
            w_.ShortString(cls);
            w_.ShortString(name);
            // Properties then a zero byte, children then a zero byte: the layout that
            // TextWriter::Object reads.
            Properties(depth);
            w_.Byte(0);
            while (lex_.Ok() && (IsWord("object") || IsWord("inherited") || IsWord("inline")))
                Object(depth + 1);
            w_.Byte(0);
            if (lex_.Ok() && !IsWord("end"))
                lex_.Fail("expected end");
            Advance();
        }

        void Properties(int depth)
        {
            // A property list ends at a word that starts an object, at end, or at any token that
            // is not an identifier.
            while (lex_.Ok() && tok_.kind == Tok::Ident && !IsWord("object") && !IsWord("inherited")
                && !IsWord("inline") && !IsWord("end") && !(IsWord("item") && inCollection_)) {
                std::string name = ShortIdent("a property name");
                if (!Expect('='))
                    return;
                w_.ShortString(name);
                Value(depth + 1);
            }
        }

        void Value(int depth)
        {
            if (depth > TValueReader::kMaxDepth + 2) {
                lex_.Fail("values nested too deeply");
                return;
            }
            if (!lex_.Ok())
                return;
            switch (tok_.kind) {
            case Tok::Integer:
                w_.Integer(tok_.i);
                Advance();
                return;
            case Tok::Float:
                switch (tok_.suffix) {
                case 'x':
                    w_.Extended(tok_.f);
                    break;
                case 'c':
                    w_.Byte(vaCurrency);
                    // Currency is rounded to the nearest 1/10000 unit; e.g. 1.2345c becomes 12345.
                    // The lexer has already refused magnitudes of 9e10 or more.
                    w_.Int64(static_cast<int64_t>(std::llround(tok_.f * 10000.0)));
                    break;
                case 'd':
                    w_.Byte(vaDate);
                    // The date's double goes out as its 8 raw bytes.
                    w_.Raw(&tok_.f, 8);
                    break;
                default:
                    // No suffix or an 's' suffix: stored as a Single, narrowed from the float that
                    // the lexer parsed.
                    w_.Single(static_cast<float>(tok_.f));
                    break;
                }
                Advance();
                return;
            case Tok::String: {
                std::u16string s = tok_.s;
                Advance();
                // Strings joined with + form one value; e.g. 'ab' + 'cd' writes abcd.
                while (lex_.Ok() && IsSymbol('+')) {
                    Advance();
                    if (tok_.kind != Tok::String) {
                        lex_.Fail("expected a string after +");
                        return;
                    }
                    s += tok_.s;
                    Advance();
                }
                w_.WideString(s);
                return;
            }
            case Tok::Ident:
                if (IsWord("True"))
                    w_.Byte(vaTrue);
                else if (IsWord("False"))
                    w_.Byte(vaFalse);
                else if (IsWord("nil"))
                    w_.Byte(vaNil);
                else if (IsWord("Null"))
                    w_.Byte(vaNull);
                else if (IsWord("NaN") || IsWord("Inf"))
                    w_.Single(IsWord("NaN") ? NAN : INFINITY);
                else {
                    if (tok_.text.size() > 255) {
                        lex_.Fail("identifier longer than 255 characters");
                        return;
                    }
                    w_.Ident(tok_.text);
                }
                Advance();
                return;
            case Tok::Symbol:
                break;
            case Tok::End:
                lex_.Fail("unexpected end of text");
                return;
            }
            // A sign that is not followed by a digit or $ arrives here as a Symbol; only Inf may
            // follow it.
            if (IsSymbol('-') || IsSymbol('+')) {
                // "-Inf"
                bool negative = IsSymbol('-');
                Advance();
                if (IsWord("Inf")) {
                    w_.Single(negative ? -INFINITY : INFINITY);
                    Advance();
                    return;
                }
                lex_.Fail("expected a number");
                return;
            }
            if (IsSymbol('(')) {
                Advance();
                w_.Byte(vaList);
                // Values until ')', then the vaNull byte that ends a list, matching what
                // TextWriter reads.
                while (lex_.Ok() && !IsSymbol(')'))
                    Value(depth + 1);
                Expect(')');
                w_.Byte(vaNull);
                return;
            }
            if (IsSymbol('[')) {
                Advance();
                w_.Byte(vaSet);
                // Set elements are written as short strings, separated by commas in the text and
                // ended in the binary form by a zero byte.
                while (lex_.Ok() && !IsSymbol(']')) {
                    std::string n = ShortIdent("a set element");
                    if (n.empty())
                        return;
                    w_.ShortString(n);
                    if (IsSymbol(','))
                        Advance();
                    else if (!IsSymbol(']'))
                        lex_.Fail("expected , or ]");
                }
                Expect(']');
                w_.Byte(0);
                return;
            }
            if (IsSymbol('{')) {
                std::vector<uint8_t> bin;
                // HexBlock reads the raw text after the '{' token itself, so Advance is called
                // only once it has passed the closing brace.
                if (lex_.HexBlock(bin)) {
                    w_.Binary(bin);
                    Advance();
                }
                return;
            }
            if (IsSymbol('<')) {
                Advance();
                w_.Byte(vaCollection);
                bool outer = inCollection_;
                while (lex_.Ok() && IsWord("item")) {
                    Advance();
                    if (IsSymbol('[')) {
                        Advance();
                        // An item's order is a 32-bit Integer in the binary form; a wider
                        // one would be written as Int64, which no reader takes as an order.
                        if (tok_.kind != Tok::Integer || tok_.i < INT32_MIN || tok_.i > INT32_MAX) {
                            lex_.Fail("expected an item index (a 32-bit integer)");
                            return;
                        }
                        w_.Integer(tok_.i);
                        Advance();
                        Expect(']');
                    }
                    // Each item's properties sit in a vaList ended by a zero byte, followed in the
                    // text by end.
                    w_.Byte(vaList);
                    inCollection_ = false;
                    Properties(depth + 1);
                    inCollection_ = outer;
                    w_.Byte(0);
                    if (!IsWord("end")) {
                        lex_.Fail("expected end of item");
                        return;
                    }
                    Advance();
                }
                Expect('>');
                // The collection ends with a vaNull byte, as TextWriter expects.
                w_.Byte(vaNull);
                return;
            }
            // Any other symbol cannot start a value.
            lex_.Fail("unexpected '" + tok_.text + "'");
        }

        Lexer lex_;
        Token tok_;
        std::vector<uint8_t>& out_;
        TValueWriter w_;
        bool inCollection_ = false;
    };

} // namespace

bool ObjectBinaryToText(std::span<const uint8_t> binary, std::string& text)
{
    // TextWriter only appends to text, so it is cleared first.
    text.clear();
    return TextWriter(binary, text).Run();
}

bool ObjectTextToBinary(std::string_view text, std::vector<uint8_t>& binary)
{
    // TextReader's Run replaces the contents with the signature anyway; clearing here also leaves
    // binary empty if construction fails.
    binary.clear();
    return TextReader(text, binary).Run();
}

} // namespace hx

/*
 * Writes and strictly reads the fetch helper's reply frame. The encoder clamps and cleans whatever
 * HttpReply it is given. The decoder checks each field in turn, bounds-checking every read, and
 * rejects any frame that the encoder could not have produced. The caller's reply is replaced only
 * when the whole frame is valid.
 */
#include "info/fetcher/FetchFrame.h"

#include <cstdint>

namespace hx {
namespace {

    constexpr std::string_view Magic = "HXF1";
    // The outcome's byte on the wire, fixed here rather than taken from the enum's order.
    constexpr unsigned char WireOk = 0, WireUnreachable = 1, WireFailed = 2;

    void PutU32(std::string& out, uint32_t v)
    {
        // Most significant byte first: 200 becomes 00 00 00 C8.
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }

    void PutText(std::string& out, std::string_view text, size_t cap)
    {
        // The text is cut before its length is written, so the length always matches the bytes
        // that follow. Replacing control bytes with spaces keeps that count.
        text = text.substr(0, cap);
        PutU32(out, static_cast<uint32_t>(text.size()));
        for (char c : text)
            out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c);
    }

    // Uses the same test that PutText applies, so any control byte in a decoded text means the
    // frame did not come from EncodeFetchFrame.
    bool HasControl(std::string_view text)
    {
        for (char c : text)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return true;
        return false;
    }

    class Reader {
    public:
        explicit Reader(std::string_view bytes)
            : rest_(bytes)
        {
        }
        bool U32(uint32_t& v)
        {
            // Each read is checked against what is left, so a truncated frame fails instead of
            // reading past its end.
            if (rest_.size() < 4)
                return false;
            v = 0;
            for (int i = 0; i < 4; ++i)
                v = (v << 8) | static_cast<unsigned char>(rest_[i]);
            rest_.remove_prefix(4);
            return true;
        }
        bool Bytes(size_t n, std::string_view& out)
        {
            if (rest_.size() < n)
                return false;
            out = rest_.substr(0, n);
            rest_.remove_prefix(n);
            return true;
        }
        size_t Left() const { return rest_.size(); }

    private:
        std::string_view rest_;
    };

    // One length-prefixed string; `what` names it in the reason.
    bool Text(Reader& in, size_t cap, const char* what, std::string& out, std::string& why)
    {
        uint32_t n = 0;
        std::string_view bytes;
        if (!in.U32(n)) {
            why = std::string("cut short before the ") + what + " length";
            return false;
        }
        // The cap is checked before the bytes are taken, so a corrupt huge length is reported as
        // over the cap rather than cut short.
        if (n > cap) {
            why = std::string(what) + " of " + std::to_string(n) + " bytes, over the cap of " + std::to_string(cap);
            return false;
        }
        if (!in.Bytes(n, bytes)) {
            why = std::string("cut short inside the ") + what;
            return false;
        }
        out.assign(bytes);
        return true;
    }

} // namespace

std::string EncodeFetchFrame(const HttpReply& reply)
{
    std::string out;
    out.reserve(FrameFixedBytes + reply.contentType.size() + reply.error.size() + reply.body.size());
    out += Magic;
    unsigned char outcome = reply.outcome == HttpOutcome::Ok ? WireOk
        : reply.outcome == HttpOutcome::Unreachable          ? WireUnreachable
                                                             : WireFailed;
    out.push_back(static_cast<char>(outcome));
    // A negative status goes out as 0, which the decoder accepts on a failed outcome.
    PutU32(out, static_cast<uint32_t>(reply.status < 0 ? 0 : reply.status));
    PutText(out, reply.contentType, FrameMaxContentType);
    PutText(out, reply.error, FrameMaxError);
    // A failed exchange carries no body, whatever the transfer had read.
    std::string_view body = outcome == WireOk ? std::string_view(reply.body) : std::string_view();
    PutU32(out, static_cast<uint32_t>(body.size()));
    out += body;
    return out;
}

bool DecodeFetchFrame(std::string_view bytes, size_t maxBody, HttpReply& reply, std::string& why)
{
    Reader in(bytes);
    std::string_view magic;
    if (!in.Bytes(Magic.size(), magic) || magic != Magic) {
        // An empty input means the helper wrote nothing, for example because it died before
        // replying.
        why = bytes.empty() ? "no reply at all" : "no frame mark at the start";
        return false;
    }
    std::string_view outcome;
    uint32_t status = 0;
    if (!in.Bytes(1, outcome) || !in.U32(status)) {
        why = "cut short in the header";
        return false;
    }
    HttpReply r;
    switch (static_cast<unsigned char>(outcome[0])) {
    case WireOk:
        r.outcome = HttpOutcome::Ok;
        break;
    case WireUnreachable:
        r.outcome = HttpOutcome::Unreachable;
        break;
    case WireFailed:
        r.outcome = HttpOutcome::Failed;
        break;
    default:
        why = "unknown outcome " + std::to_string(static_cast<unsigned char>(outcome[0]));
        return false;
    }
    // A status up to 999 is allowed on any outcome. Only Ok also needs at least 100, so an
    // Unreachable frame with status 0 passes.
    if (status > 999 || (r.outcome == HttpOutcome::Ok && status < 100)) {
        why = "status " + std::to_string(status) + " out of range";
        return false;
    }
    r.status = static_cast<long>(status);
    if (!Text(in, FrameMaxContentType, "content type", r.contentType, why)
        || !Text(in, FrameMaxError, "error text", r.error, why) || !Text(in, maxBody, "body", r.body, why))
        return false;
    // Bytes left after the body mean the input held more than one frame, or held junk.
    if (in.Left() != 0) {
        why = std::to_string(in.Left()) + " bytes after the frame";
        return false;
    }
    if (HasControl(r.contentType) || HasControl(r.error)) {
        why = "control characters in a text field";
        return false;
    }
    if (r.outcome != HttpOutcome::Ok && !r.body.empty()) {
        why = "a body on a failed exchange";
        return false;
    }
    // The frame is built in r and moved into reply only here, so every rejection leaves the
    // caller's reply untouched.
    reply = std::move(r);
    return true;
}

} // namespace hx

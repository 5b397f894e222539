/*
 * Performs one GET with libcurl inside the fetch helper and sorts the result into an HttpReply
 * outcome. The header and data callbacks share a Transfer. It carries the size cap and, in
 * headers-only mode, ends the exchange on purpose once the final response's headers are in.
 * CurlExchange tells that deliberate stop apart from a real failure and masks secrets in the error
 * text.
 */
#include "info/fetcher/CurlExchange.h"

#include <curl/curl.h>
#include <memory>
#include <string_view>
#include <strings.h>

namespace hx {
namespace {

    struct Transfer {
        std::string* body = nullptr;
        size_t maxBytes = 0;
        bool headersOnly = false;
        bool tooLarge = false;
        CURL* easy = nullptr;
        bool location = false; // the current response names a redirect target
    };

    // In headers-only mode the exchange ends with the final response's headers, so that a
    // server that sends headers and then stalls still counts as reachable.
    size_t OnHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        std::string_view line(data, bytes);
        if (line.starts_with("HTTP/"))
            t->location = false;
        else if (line.size() > 9 && strncasecmp(line.data(), "location:", 9) == 0)
            t->location = true;
        if (!t->headersOnly || (line != "\r\n" && line != "\n"))
            return bytes;
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        bool redirect
            = t->location && (status == 301 || status == 302 || status == 303 || status == 307 || status == 308);
        // The blank line ends a header block. A 1xx interim reply or a redirect that curl will
        // follow lets the transfer go on; a final response aborts it here, and that abort is read
        // as Ok.
        return status >= 200 && !redirect ? CURL_WRITEFUNC_ERROR : bytes;
    }

    size_t OnData(char* data, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        // In headers-only mode the first body byte aborts the transfer, for a server that sends a
        // body with no header block.
        if (t->headersOnly)
            return CURL_WRITEFUNC_ERROR;
        // The check comes before the append, so the body never exceeds the cap: with a cap of
        // 1024, 1000 bytes held and a chunk of 100, the chunk is refused.
        if (t->body->size() + bytes > t->maxBytes) {
            t->tooLarge = true;
            return CURL_WRITEFUNC_ERROR;
        }
        t->body->append(data, bytes);
        return bytes;
    }

    void ReplaceAll(std::string& text, const std::string& secret)
    {
        if (secret.empty())
            return;
        // The search resumes just past the inserted "***", so the replacement is not scanned
        // again.
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
            text.replace(at, secret.size(), "***");
    }

    // libcurl's messages name hosts, not addresses; should one ever quote the address, its user
    // part, password and query (where access values travel) still never leave the helper.
    void MaskSecrets(std::string& text, const std::string& url)
    {
        std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parts(curl_url(), &curl_url_cleanup);
        // CURLU_NON_SUPPORT_SCHEME lets any scheme parse; an address that does not parse leaves
        // the text unmasked.
        if (!parts || curl_url_set(parts.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
            return;
        for (CURLUPart part : { CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_QUERY }) {
            char* value = nullptr;
            if (curl_url_get(parts.get(), part, &value, 0) == CURLUE_OK && value) {
                ReplaceAll(text, value);
                curl_free(value);
            }
        }
    }

    using EasyPtr = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

} // namespace

HttpReply CurlExchange(const std::string& url, const HttpLimits& limits, bool headersOnly)
{
    HttpReply reply;
    EasyPtr easy(curl_easy_init(), &curl_easy_cleanup);
    if (!easy) {
        reply.outcome = HttpOutcome::Failed;
        reply.error = "libcurl could not be set up";
        return reply;
    }
    // The initialiser follows the field order of Transfer.
    Transfer transfer { &reply.body, limits.maxBytes, headersOnly, false, easy.get(), false };
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, HttpAgent);
    // The reply is handed on decompressed, as a browser's HTTP object does; the size cap
    // applies to what comes out of the decoder.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    // NOSIGNAL keeps libcurl from using signals for its time-outs.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
    // A reply whose announced length exceeds the cap fails here with CURLE_FILESIZE_EXCEEDED
    // before any body arrives; OnData catches replies of unknown length.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);

    CURLcode result = curl_easy_perform(e);

    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &reply.status);
    if (const char* type = nullptr; curl_easy_getinfo(e, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        reply.contentType = type;

    // A write error in headers-only mode is OnHeader's deliberate stop, unless it came from the
    // size cap.
    if (result == CURLE_OK || (headersOnly && result == CURLE_WRITE_ERROR && !transfer.tooLarge)) {
        reply.outcome = HttpOutcome::Ok;
    } else {
        // A status of 0 means no response headers arrived, so the address counts as unreachable
        // rather than failed.
        reply.outcome = reply.status == 0 ? HttpOutcome::Unreachable : HttpOutcome::Failed;
        if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
            reply.error = "reply larger than " + std::to_string(limits.maxBytes) + " bytes";
        else
            reply.error = errorText[0] ? errorText : curl_easy_strerror(result);
        MaskSecrets(reply.error, url);
    }
    if (reply.outcome != HttpOutcome::Ok)
        reply.body.clear();
    return reply;
}

} // namespace hx

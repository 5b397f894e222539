// Any text as a settings file: every line is either taken or reported, never both, and what was
// taken comes back unchanged from the written form, which reads without a single problem.
#include "config/KeyStore.h"
#include "platform/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (hx::SetLogSink([](std::string_view) {}), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<hx::KeyStore::LineProblem> problems;
    const auto entries = hx::KeyStore::Parse(text, &problems);
    for (const auto& p : problems)
        if (p.line == 0 || p.expected.empty())
            std::abort();

    std::vector<hx::KeyStore::LineProblem> again;
    const auto back = hx::KeyStore::Parse(hx::KeyStore::Format(entries), &again);
    if (!again.empty() || back.size() != entries.size())
        std::abort();
    for (size_t i = 0; i < back.size(); ++i)
        if (back[i].name != entries[i].name || back[i].value != entries[i].value)
            std::abort();
    return 0;
}

/*
 * Finds lib/horalux beside the executable's bin folder through the /proc/self/exe link, or returns
 * empty.
 */
#include "info/PrivateFiles.h"

namespace hx {

std::filesystem::path PrivateFilesDir()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return exe.parent_path().parent_path() / "lib" / "horalux";
}

} // namespace hx

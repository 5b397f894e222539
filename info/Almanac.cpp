/*
 * Finds and binds the almanac library and calls its one export. The constructor tries candidate
 * paths in order and keeps the handle and function of the first that works. Program builds the
 * process-wide instance once from the environment, the executable's location and the loader's
 * search. AlmanacTextFor calls the bound function for a date.
 */
#include "info/Almanac.h"

#include "info/PrivateFiles.h"
#include "platform/Log.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>

namespace hx {

AlmanacLibrary::AlmanacLibrary(const std::vector<std::string>& candidates)
{
    std::string tried;
    for (const std::string& path : candidates) {
        if (path.empty())
            continue;
        // RTLD_NOW makes a library with unresolved symbols fail here rather than at its first
        // call. RTLD_LOCAL keeps its symbols from serving libraries loaded later.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // Only paths that failed to load are gathered for the final log line; a library
            // without the export is logged separately below.
            tried += " " + path;
            continue;
        }
        auto fn = reinterpret_cast<AlmanacOutPutFn>(dlsym(handle, "AlmanacOutPut"));
        if (!fn) {
            Log("almanac library " + path + " has no AlmanacOutPut");
            // Closed before moving on, so only the bound library stays mapped.
            dlclose(handle);
            continue;
        }
        handle_ = handle;
        fn_ = fn;
        path_ = path;
        return;
    }
    Log("no almanac library found (tried" + tried + "); the almanac text stays empty");
}

AlmanacLibrary::~AlmanacLibrary()
{
    if (handle_)
        dlclose(handle_);
}

AlmanacLibrary& AlmanacLibrary::Program()
{
    // Never destroyed: a worker may still be inside the library while statics are torn down.
    static AlmanacLibrary* library = [] {
        // Candidates go in priority order, because the constructor binds the first one that works.
        std::vector<std::string> candidates;
        if (const char* env = std::getenv("HORALUX_ALMANAC"); env && *env)
            candidates.emplace_back(env);
        std::error_code ec;
        // The executable's real path. When it cannot be read, neither location derived from it is
        // tried.
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            candidates.push_back((exe.parent_path() / "libalmanac.so").string());
            // The installed layout (bin/horalux, lib/horalux/libalmanac.so): before the build
            // tree, so that an installed program never binds a library left in a build folder.
            if (const std::filesystem::path dir = PrivateFilesDir(); !dir.empty())
                candidates.push_back((dir / "libalmanac.so").string());
        }
#ifdef HX_ALMANAC_BUILD_DIR
        candidates.emplace_back(HX_ALMANAC_BUILD_DIR "/libalmanac.so");
#endif
        // A bare name with no slash, so dlopen uses the loader's own search path.
        candidates.emplace_back("libalmanac.so");
        return new AlmanacLibrary(candidates);
    }();
    return *library;
}

std::string AlmanacTextFor(AlmanacOutPutFn fn, int year, int month, int day)
{
    if (!fn)
        return {};
    // The text belongs to the library, so it is copied at once; a null result gives an empty
    // string.
    const char* text = fn(AlmanacIdent, year, month, day);
    return text ? std::string(text) : std::string();
}

} // namespace hx

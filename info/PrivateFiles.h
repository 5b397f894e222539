// Where an installed program keeps the files only it uses: bin/horalux beside lib/horalux/, which
// holds libalmanac.so and the fetch helper (the layout cmake --install lays out).
#pragma once

#include <filesystem>

namespace hx {

// <the executable's folder>/../lib/horalux; empty when the executable's path cannot be read.
std::filesystem::path PrivateFilesDir();

} // namespace hx

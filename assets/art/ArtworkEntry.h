// One embedded picture as the build writes it (EmbedArtwork.cmake) and Artwork.cpp reads it;
// the table itself is generated into the build tree (ArtworkData.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace hx::assets {

struct TArtworkEntry {
    const char* name;
    int scale;
    const uint8_t* data;
    size_t size;
};

extern const TArtworkEntry kArtwork[];
extern const size_t kArtworkCount;

} // namespace hx::assets

/*
 * Finds embedded pictures by scanning the generated table for a matching scale and name; a scale
 * with no entry for the name falls back to the 1x entry.
 */
#include "assets/art/Artwork.h"

#include "assets/art/ArtworkEntry.h"

namespace hx::assets {

namespace {

    std::span<const uint8_t> Find(std::string_view name, int scale)
    {
        for (size_t i = 0; i < kArtworkCount; ++i) {
            const TArtworkEntry& e = kArtwork[i];
            if (e.scale == scale && name == e.name)
                return { e.data, e.size };
        }
        return {};
    }

} // namespace

std::span<const uint8_t> ArtworkPng(std::string_view name, int scale)
{
    // At scale 1 the first search would repeat the fallback, so it is skipped.
    if (scale != 1) {
        if (auto png = Find(name, scale); !png.empty())
            return png;
    }
    return Find(name, 1);
}

std::vector<std::string_view> ArtworkNames()
{
    std::vector<std::string_view> names;
    for (size_t i = 0; i < kArtworkCount; ++i) {
        // Only 1x entries are listed, so a 2x copy of a picture adds no second name.
        if (kArtwork[i].scale == 1)
            names.emplace_back(kArtwork[i].name);
    }
    return names;
}

} // namespace hx::assets

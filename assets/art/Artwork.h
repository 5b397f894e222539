// The skinned windows' pictures (pages and button states), drawn as SVG under assets/art/ and
// rendered to PNG at 1x and 2x when the program is built. docs/artwork.md lists every name.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace hx::assets {

// The PNG bytes of picture `name` at `scale` (1 or 2). A scale that was not rendered falls back
// to 1x, so a 3x window still gets a picture to scale; an unknown name gives an empty span.
std::span<const uint8_t> ArtworkPng(std::string_view name, int scale);

// Every picture name, in the order they were embedded.
std::vector<std::string_view> ArtworkNames();

} // namespace hx::assets

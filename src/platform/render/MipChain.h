#pragma once
// The smaller levels of a texture, made on the CPU with a 2 x 2 box filter
// (the average a GPU's own mipmap generation gives). Software GL drivers
// build mipmaps by running a blit shader they first have to compile, which
// cost a cold start about a tenth of a second; these textures are small, so
// averaging them here is a fraction of a millisecond.

#include <vector>

#include "platform/Image.h"

namespace sy::render {

// Levels 1.. of `base`, each half the size of the one before (rounded down,
// at least 1), down to 1 x 1. Empty for an empty or 1 x 1 picture. An odd
// edge folds its last row or column into the last output texel, so no
// source texel is dropped.
std::vector<Image> mipChain(const Image& base);

// One level down from `src`.
Image halve(const Image& src);

}  // namespace sy::render

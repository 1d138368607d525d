#pragma once
// The background picture that lies beside the dispatch product's database, KXback.gif:
// every page names it as its background. The sample's is a small pale tile, made here.

#include <string>

namespace korvex_sample {

// The bytes of a 64 x 64 GIF89a tile in four pale colours (a light diagonal weave on white),
// light enough for black text on it.
std::string BackgroundGif();

}  // namespace korvex_sample

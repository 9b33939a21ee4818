#pragma once

namespace ledrix {
class GridView;
}

namespace ledrix::test {

// Every shown column of `v` is as wide as Qt needs to draw its header, each of its cells and
// its footer whole: measured by the view's own delegate and header (fractions of a pixel
// included), so that nothing ends in "..." or loses its last pixel.
void expectEveryColumnWhole(const GridView& v);

} // namespace ledrix::test

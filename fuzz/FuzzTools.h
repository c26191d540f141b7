#pragma once

#include <cstddef>
#include <cstdint>

// The files corvane-world reads to make a world, as fuzz targets. Each reads
// its input the way the command does, builds the world, and holds the
// tools' promise: a refusal is an exception with its line, and a world the
// tool would write (within the engine's limits) loads in the engine; one made
// by rooms or sketch also passes check without an error. A broken promise
// aborts with the finding on stderr.

// build: a JSON world description, beside the PNGs of a dumped world.
int fuzzDescription(const uint8_t* data, size_t size);
// rooms: a rooms description (it may name picture.png).
int fuzzRooms(const uint8_t* data, size_t size);
// sketch --legend: a legend over a fixed plan that paints each of its colours.
int fuzzLegend(const uint8_t* data, size_t size);
// sketch: a plan, either a PNG file as it stands or painted from the input
// (byte 0 the cell size, 1 and 2 the width and height, one byte per cell,
// then the legend, if any).
int fuzzSketch(const uint8_t* data, size_t size);
// Any PNG file, read in each of the three ways the tools read pictures: a
// refusal is an exception with its line, a picture has as many pixels as its
// size says.
int fuzzPicture(const uint8_t* data, size_t size);

#pragma once

#include <cstddef>
#include <cstdint>

// Entry points of the fuzz targets. Each takes any bytes and must neither crash
// nor leak; the libFuzzer programs and the corpus tests both call them.
namespace fuzz {
int pcxTarget(const uint8_t* data, size_t size);
int flicTarget(const uint8_t* data, size_t size);
int psfTarget(const uint8_t* data, size_t size);
int midiTarget(const uint8_t* data, size_t size);
// A picture file as the game loads and shows it.
int pictureTarget(const uint8_t* data, size_t size);
int saveTarget(const uint8_t* data, size_t size);
int scoresTarget(const uint8_t* data, size_t size);
int uinfoTarget(const uint8_t* data, size_t size);
}  // namespace fuzz

// Pieces shared by the PNG filter tests: picture content, the Pillow oracle
// and the check that a call left no file open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pdfbytes::testing::png {

using Bytes = std::vector<uint8_t>;

// Rows that mix smooth gradients, repeated rows and noise, so that a
// predictor that reads the wrong neighbour shows and an adaptive encoder
// chooses different filters for different rows.
Bytes pictureRows(int rowLength, int rows, uint32_t seed);

// Pillow's view of scanlines that the test compresses and wraps in PNG
// chunks: the raw samples, big-endian for 16-bit depth. Empty when the
// oracle failed.
Bytes decodeScanlines(const std::string& scanlinePath, int width, int height, int depth,
                      int colourType);

// Pillow's PNG of raw rows; it picks each row's filter itself.
bool encodeWithPillow(const std::string& rawPath, int width, int height, int depth, int colourType,
                      const std::string& pngPath);

// Open descriptors of this process where the system can count them (Linux),
// else -1.
int openFileCount();

// True when a file can be deleted, which on Windows also shows that no one
// holds it open.
bool removeFile(const std::string& path);

}  // namespace pdfbytes::testing::png

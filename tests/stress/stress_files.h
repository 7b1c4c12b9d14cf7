// Small files the stress jobs read and write, made by the program itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stress {

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// A 24-bit bitmap, a run-length bitmap whose skipped pixels make a soft
// mask, and a PNG with an alpha channel (re-encoded by dobmp).
std::string bitmap24(int width, int height);
std::string bitmapRle8WithHoles();
std::string pngWithAlpha(int width, int height);

}  // namespace stress

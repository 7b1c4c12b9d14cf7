// Whether a stream object file has the line that starts its data: the
// exports that take such a file copy it whole, data untouched, without one.
#pragma once

#include <cstddef>
#include <string>

namespace pdfbytes::cli {

// True when the file at path has a line that is exactly "stream" CR LF,
// lines read as the exports read them: in pieces of at most pieceSize
// bytes, each piece counting as a line. False when it cannot be read.
bool hasStreamKeywordLine(const std::string& path, size_t pieceSize);

// True when the file starts with "<<", a dictionary rather than bare data.
bool startsWithDictionary(const std::string& path);

}  // namespace pdfbytes::cli

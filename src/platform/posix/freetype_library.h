// The process-wide FreeType library and owners for what it hands out.
//
// FreeType objects are not safe to use from two threads at once; every use
// in this layer happens under freetypeLock(). The library calls one export at
// a time, so the lock is never contended in practice.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <mutex>
#include <string>

namespace pdfbytes::platform::posix {

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FaceOwner = std::unique_ptr<FT_FaceRec, FaceDeleter>;

std::unique_lock<std::recursive_mutex> freetypeLock();

// Null when FreeType cannot be initialised.
FT_Library freetypeLibrary();

// The face `index` of the file, or null. Call with the lock held.
FaceOwner openFace(const std::string& path, long index);

}  // namespace pdfbytes::platform::posix

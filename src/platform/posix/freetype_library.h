// The process-wide FreeType library and owners for what it hands out.
//
// One FT_Library serves every thread. FreeType lets threads share it so long
// as creating and destroying faces is kept apart, which openFace and the
// face owner do under one lock; everything else is done on a face that one
// thread holds alone (see FontFace), so measuring takes no lock at all.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

namespace pdfbytes::platform::posix {

struct FaceDeleter {
    void operator()(FT_Face face) const;
};
using FaceOwner = std::unique_ptr<FT_FaceRec, FaceDeleter>;

// The face `index` of the file, or null (also when FreeType cannot be set
// up). The face is the caller's alone: it may be used without a lock.
FaceOwner openFace(const std::string& path, long index);

}  // namespace pdfbytes::platform::posix

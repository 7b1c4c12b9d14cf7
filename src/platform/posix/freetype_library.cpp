/*
 * Opens font faces on one FreeType library, created at first use, and closes them under the same
 * mutex, since both change the library's list of faces.
 */
#include "platform/posix/freetype_library.h"

#include <mutex>

namespace pdfbytes::platform::posix {

namespace {

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using LibraryOwner = std::unique_ptr<FT_LibraryRec_, LibraryDeleter>;

LibraryOwner initialise() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return nullptr;
    }
    return LibraryOwner(library);
}

// Held only while a face is made or destroyed, never while one is used.
std::mutex& faceListMutex() {
    static std::mutex mutex;
    return mutex;
}

FT_Library freetypeLibrary() {
    // Runs once even when threads race here; a failed start is kept as null, so every later
    // openFace fails too.
    static LibraryOwner library = initialise();
    return library.get();
}

}  // namespace

void FaceDeleter::operator()(FT_Face face) const {
    // This mutex is not recursive: destroying a FaceOwner while already holding it would deadlock.
    std::lock_guard lock(faceListMutex());
    FT_Done_Face(face);
}

FaceOwner openFace(const std::string& path, long index) {
    FT_Library library = freetypeLibrary();
    if (!library) {
        return nullptr;
    }
    FT_Face face = nullptr;
    std::lock_guard lock(faceListMutex());
    if (FT_New_Face(library, path.c_str(), index, &face) != 0) {
        return nullptr;
    }
    return FaceOwner(face);
}

}  // namespace pdfbytes::platform::posix

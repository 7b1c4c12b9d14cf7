/*
 * Starts FreeType on first use, keeps that one library for the whole process and opens font faces
 * from it. The lock is recursive, so a thread already holding it can call code that takes it
 * again.
 */
#include "platform/posix/freetype_library.h"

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

}  // namespace

std::unique_lock<std::recursive_mutex> freetypeLock() {
    static std::recursive_mutex mutex;
    return std::unique_lock<std::recursive_mutex>(mutex);
}

FT_Library freetypeLibrary() {
    // Initialised once only: if that fails, the null stays and every later openFace returns null.
    static LibraryOwner library = initialise();
    return library.get();
}

FaceOwner openFace(const std::string& path, long index) {
    FT_Library library = freetypeLibrary();
    FT_Face face = nullptr;
    if (!library || FT_New_Face(library, path.c_str(), index, &face) != 0) {
        return nullptr;
    }
    return FaceOwner(face);
}

}  // namespace pdfbytes::platform::posix

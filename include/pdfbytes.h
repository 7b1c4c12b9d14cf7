/*
 * pdfbytes.h - public C interface of the pdfbytes library.
 *
 * pdfbytes does the byte-level work of a PDF writer: content-stream buffers,
 * TrueType subsetting and font parameters, image objects, the standard
 * security handler, Flate streams, text measurement and layout helpers.
 *
 * Conventions shared by every export:
 *  - int32_t results; failures are reported only through results.
 *  - Text is zero-terminated 8-bit text in the process ANSI code page unless a
 *    code page argument says otherwise; wide text is UTF-16LE code units.
 *  - Every output area is owned and sized by the caller; nothing is
 *    zero-terminated unless stated.
 *  - Files are named by the caller, accessed as raw bytes, replaced when they
 *    exist, and closed before the call returns.
 *  - Handles are opaque: content buffers use a pointer-width handle, font
 *    processors and MUS maps use positive 32-bit identifiers. 0 never names
 *    an object.
 *  - Nothing outlives a call except objects reached through handles and the
 *    log folder. Calls must not overlap.
 */
#ifndef PDFBYTES_H
#define PDFBYTES_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(PDFBYTES_BUILDING)
/* The DLL's .def file lists the exports (and renames getPar). */
#define PDFBYTES_API
#else
#define PDFBYTES_API __declspec(dllimport)
#endif
#else
#define PDFBYTES_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Frame ------------------------------------------------------------- */

/* Library version; returns 190. */
PDFBYTES_API int32_t getVersion(void);

/* Stores folder (at most 271 characters) as the process-wide log folder; returns 0. */
PDFBYTES_API int32_t SetLogFolder(const char* folder);

/* ---- Content buffer ---------------------------------------------------- */

/* Creates an empty growable byte buffer that grows in steps of growthQuantum bytes;
 * returns its handle, 0 when no memory. */
PDFBYTES_API intptr_t _zuFSO_setup(int32_t growthQuantum);

/* Appends count bytes; returns old length + 2 * count, 0 when count is 0 or the handle
 * is 0, -1 when no memory. */
PDFBYTES_API int32_t _zuFSO_Append(intptr_t handle, const uint8_t* data, int32_t count);

/* Converts byteCount bytes of text in codePage to UTF-16LE and appends the units (no BOM,
 * no terminator); returns as _zuFSO_Append, 0 when the conversion fails. */
PDFBYTES_API int32_t _zuFSO_AppendAsUnicode(intptr_t handle, const char* text, int32_t byteCount,
                                            int32_t codePage);

/* Empties the buffer (its memory is kept) and appends count bytes; returns as
 * _zuFSO_Append. */
PDFBYTES_API int32_t _zuFSO_Assign(intptr_t handle, const uint8_t* data, int32_t count);

/* Releases the buffer; the handle is dead afterwards. Returns 0. */
PDFBYTES_API int32_t _zuFSO_Deallocate(intptr_t handle);

/* Returns the little-endian 32-bit value at 1-based byte position..position+3; -1 for
 * handle 0. */
PDFBYTES_API int32_t _zuFSO_GetInt(intptr_t handle, int32_t position);

/* Returns the number of bytes in use; -1 for handle 0. */
PDFBYTES_API int32_t _zuFSO_GetLength(intptr_t handle);

/* Returns the address of the first byte (valid until the buffer grows or is released),
 * 0 while nothing was stored, -1 for handle 0. */
PDFBYTES_API intptr_t _zuFSO_GetMemoryPointer(intptr_t handle);

/* Copies count bytes from 1-based position into out (no terminator); returns 0, -1 for
 * handle 0. */
PDFBYTES_API int32_t _zuFSO_Substr(intptr_t handle, int32_t position, int32_t count, uint8_t* out);

/* Appends the operators of a filled and/or bordered box (y is the top edge; border styles
 * 1-4 are dash patterns; colours 0-255, red -1 for the default); returns 0, -1 for handle 0. */
PDFBYTES_API int32_t _zuFSO_PDF_AddBox(intptr_t handle, float x, float y, float width, float height,
                                       float lineWidth, int32_t fill, int32_t fillRed,
                                       int32_t fillGreen, int32_t fillBlue, int32_t borderStyle,
                                       int32_t borderRed, int32_t borderGreen, int32_t borderBlue,
                                       int32_t noRectangle);

/* Appends an RGB colour operator ("S..." stroking RG, otherwise rg; red -1 for the
 * default colour); returns the append result, -1 for handle 0. */
PDFBYTES_API int32_t _zuFSO_SetColor(intptr_t handle, const char* operatorText, int32_t red,
                                     int32_t green, int32_t blue);

/* Formats up to four values with a printf-style floating format (at most 399 characters)
 * and appends the text; returns the append result, -1 for handle 0. */
PDFBYTES_API int32_t _zuFSO_FormatString4Float(intptr_t handle, const char* format, float a,
                                               float b, float c, float d);

/* ---- String encoders --------------------------------------------------- */

/* Escapes length bytes as the body of a PDF literal string, replacing line ends by lineEnd
 * when it is not empty; marks each byte used with '!' in the 256-entry usedTable when its
 * first entry is not 0. out holds 2 * length bytes (length * strlen(lineEnd) when longer).
 * Returns bytes written. */
PDFBYTES_API int32_t mkPDFString(const char* source, int32_t length, const char* lineEnd, char* out,
                                 char* usedTable);

/* Turns a '9'/'#' numeric picture into a '#'/'0' number-format picture of the same length;
 * returns bytes written (length; 0 when length <= 0). */
PDFBYTES_API int32_t convertFormatString(const char* picture, int32_t length, char* out);

/* ---- Security ---------------------------------------------------------- */

/* Writes the 16-byte raw MD5 digest of length bytes; returns 0. */
PDFBYTES_API int32_t MD5String(const uint8_t* data, int32_t length, uint8_t* digest);

/* Writes the 16-byte raw MD5 digest of a file; returns 1, 0 when the file cannot be opened or
 * read (digest untouched). */
PDFBYTES_API int32_t MD5File(const char* path, uint8_t* digest);

/* Computes the RC4 standard security handler values (revision 3, or 2 for any other value):
 * 32 bytes of O, 32 bytes of U and keyLength bytes of file key, from the 16-byte file
 * identifier. An empty owner password is replaced by 32 bytes from the system's secure random
 * source. Nothing is written when that source fails, when a pointer is null or when keyLength
 * is outside 1..16. Returns 0. */
PDFBYTES_API int32_t computeKeys(const char* ownerPassword, const char* userPassword,
                                 int32_t permissions, const uint8_t* fileIdentifier,
                                 uint8_t* ownerEntry, uint8_t* userEntry, uint8_t* fileKey,
                                 int32_t ignored8, int32_t revision, int32_t keyLength);

/* Encrypts (or decrypts) length bytes in place with the key of the object. ignored6 and
 * ignored7 occupy the ignored and revision slots of computeKeys and are not read. Returns 0. */
PDFBYTES_API int32_t encryptPDFContent(uint8_t* data, int32_t length, int32_t objectNumber,
                                       int32_t generation, const uint8_t* fileKey, int32_t ignored6,
                                       int32_t ignored7, int32_t keyLength);

/* Writes an encrypted copy of a stream object file with the key of the object; ignored6 and
 * ignored7 as for encryptPDFContent. Returns 0. */
PDFBYTES_API int32_t encryptFile(const char* inputPath, const char* outputPath,
                                 int32_t objectNumber, int32_t generation, const uint8_t* fileKey,
                                 int32_t ignored6, int32_t ignored7, int32_t keyLength);

/* ---- Compression ------------------------------------------------------- */

/* Copies a stream object's dictionary through "stream\r\n" and deflates the data (or adds
 * "stream\r\n" when there is no dictionary), storing the data length through dataLength;
 * returns 1, 0 when a file cannot be opened, -30 or another negative zlib failure code. */
PDFBYTES_API int32_t zipFile(const char* inputPath, const char* outputPath, const char* filterName,
                             int32_t* dataLength);

/* Inflates a zlib stream file; returns 1, 0 when a file cannot be opened, -30 when the
 * decompressor cannot be set up, -42 for corrupt data. */
PDFBYTES_API int32_t unzipFile(const char* inputPath, const char* outputPath);

/* ---- Encodings --------------------------------------------------------- */

/* Encodes a file as base64 lines; problems go to stderr. Returns 0. */
PDFBYTES_API int32_t base64(const char* inputPath, const char* outputPath);

/* Decodes a base64 text file; problems go to stderr. Returns 0. */
PDFBYTES_API int32_t esab64(const char* inputPath, const char* outputPath);

/* Writes a hexadecimal dump with "\r\n" after every bytesPerLine bytes (one line when
 * bytesPerLine <= 0); returns 1, 0 when a file cannot be opened. */
PDFBYTES_API int32_t HEXFile(const char* inputPath, const char* outputPath, int32_t bytesPerLine);

/* ---- Font processor ---------------------------------------------------- */

/* Creates a font processor; returns its handle, 0 when it cannot be created. */
PDFBYTES_API int32_t _zu_fontProcessor_Init(void);

/* Records the characters of text (in codePage) for the font named by fontKey (face name
 * followed by eight style characters: "B" bold, "I" italic, six more); returns the font's
 * number (1, 2, ... in order of first appearance), 0 for handle 0. */
PDFBYTES_API int32_t _zu_fontProcessor_AddText(int32_t handle, const char* text, int32_t codePage,
                                               const char* fontKey);

/* Returns the number of fonts met so far, 0 for handle 0. */
PDFBYTES_API int32_t _zu_fontProcessor_GetCount(int32_t handle);

/* Writes one subset TrueType file per font as "<folder>font<number>.ttf" (folder ends with
 * a path separator); returns the number of fonts, 0 for handle 0. */
PDFBYTES_API int32_t _zu_fontProcessor_WriteFontFiles(int32_t handle, const char* folder);

/* Releases the font processor; returns 0. */
PDFBYTES_API int32_t _zu_fontProcessor_Destroy(int32_t handle);

/* ---- Font parameters --------------------------------------------------- */

/* PDF font values by mode (low byte of modeWord; 0x200 glyph ids out, 0x400 read the font
 * from fontPath): 1 text metrics, 7 symbolic flag, 8 one-byte subset, 9 whole font,
 * 10 Unicode subset (via the code map mapHandle), 20 descriptor record, 21 fill the glyph
 * map mapHandle, other modes advance widths. Modes 8-10 write fontPath and a Flate stream
 * file at streamPath. Returns 0 or the compressed length (modes 8-10), 4/32 (mode 7),
 * -1, -500, -555, -666 or a zlib code on failure. */
PDFBYTES_API int32_t getFParam(const char* streamPath, const char* faceName, float size,
                               int16_t bold, int16_t italic, int16_t modeWord, int32_t* out,
                               const char* usage, int32_t codePage, const char* fontPath,
                               int32_t mapHandle, uint16_t* widths);

/* ---- Images ------------------------------------------------------------ */

/* Describes a picture from its headers (kind codes 0-10; effectiveKind 1 or 2 for a BMP
 * wrapping JPEG or PNG; pageCount for JBIG2); returns 0, -500 when the file cannot be
 * opened, or a negative probe code (nothing written). */
PDFBYTES_API int32_t GetPicInfo(const char* path, int32_t* kind, int32_t* width, int32_t* height,
                                int32_t* bitsPerPixel, int32_t* effectiveKind, int32_t page,
                                int32_t* pageCount);

/* Probes a picture and writes its bits per component when it is greyscale, else 0;
 * returns as GetPicInfo. */
PDFBYTES_API int32_t GetPicInfoIsGrayscale(const char* path, int32_t* greyBits, int32_t page);

/* Copies the JPEG or PNG file embedded in a BMP out; returns bytes copied, 0 when there is
 * none, -500 when a file cannot be opened, or a negative probe code. */
PDFBYTES_API int32_t ExtractFromBMP(const char* inputPath, const char* outputPath);

/* Writes PNG-filtered scanlines (filter byte + row) from a file of raw rows, filter types
 * taken per row from filterTypes (the last one repeats); returns 1, 0 when a file cannot
 * be opened or memory runs out. */
PDFBYTES_API int32_t CreatePNGDataFromFile(const char* inputPath, const char* outputPath,
                                           const uint8_t* filterTypes, int32_t filterTypeCount,
                                           int32_t ignored5, int32_t rowLength,
                                           int32_t bytesPerPixel, int32_t rowCount,
                                           int32_t ignored9, int32_t ignored10, int32_t ignored11);

/* Interleaves colour and alpha rows pixel by pixel (unfiltering inputs flagged 1) and
 * writes PNG-filtered scanlines; returns 1, 0 when a file cannot be opened or memory
 * runs out. */
PDFBYTES_API int32_t CreatePNGAlphaDataFromFile(
    const char* colourPath, const char* alphaPath, const char* outputPath,
    uint8_t colourRowsFiltered, uint8_t alphaRowsFiltered, const uint8_t* filterTypes,
    int32_t filterTypeCount, int32_t ignored8, int32_t colourRowLength, int32_t colourBytesPerPixel,
    int32_t alphaRowLength, int32_t alphaBytesPerPixel, int32_t rowCount, int32_t pixelsPerRow,
    int32_t ignored15, int32_t ignored16);

/* Writes the body of a PDF image XObject for one picture to outputPath: the dictionary,
 * "stream\r\n" and the stream data (no object header, no endstream). The host writes the
 * object around it and turns the side files into objects of their own.
 *
 * Pictures written: BMP and OS/2 bitmap arrays of 1, 2, 4, 8, 16, 24 or 32 bits
 * (uncompressed, bitfields, RLE8, RLE4, 1-bit modified Huffman copied for CCITTFaxDecode),
 * JPEG with 1, 3 or 4 components (copied for DCTDecode), non-interlaced PNG (image data
 * passed through with a predictor, or re-encoded when it has alpha or, for pdfVersion below
 * 15, 16-bit samples), JPEG 2000 files and codestreams (copied for JPXDecode) and one page
 * of a JBIG2 file (its segments copied for JBIG2Decode as page 1).
 *
 * Arguments:
 *   inputPath            the picture, read as raw bytes (at most 2^31 - 1 bytes).
 *   outputPath           the image object body, created or replaced ("wb+"). It is opened only
 *                        once the picture is known to be writable: a refused picture (-1, -4,
 *                        -100, -500 for the input) leaves an existing file as it was.
 *   lengthObjectNumber   a: the object number the host keeps for the stream's length; the
 *                        dictionary says "/Length a 0 R". An own soft mask is object a + 1 with
 *                        its length object a + 2; a palette or JBIG2 globals object is one more
 *                        than the larger of a and the mask number after the mask step.
 *   width, height        receive the width and the absolute height (low 16 bits), on success
 *                        only. May be null.
 *   ignored6             not used.
 *   invert               not 0: the dictionary gets /Decode [1 0 1 0 1 0 1 0] (a CMYK JPEG
 *                        gets it always).
 *   colourKeyMask        PDF text written as " /Mask <text>" for RGB and CMYK pictures when not
 *                        empty (for example "[0 10 0 10 0 10]"). May be null (empty).
 *   sideFilePath         receives the palette (3 raw bytes red, green, blue per entry) of an
 *                        indexed picture, or the JBIG2 globals segment (its header then its
 *                        data bytes). Written best effort: a file that cannot be created is
 *                        not an error.
 *   sideObjectNumber     receives the palette or globals object number when the dictionary
 *                        refers to one; left alone otherwise. May be null.
 *   softMaskPath         file for an own soft mask: a whole image XObject body (dictionary,
 *                        "stream\r\n", then the samples UNCOMPRESSED although the dictionary
 *                        names FlateDecode: compress it with zipFile before use). Samples are
 *                        rows from the top, 8 or 16 bits per pixel for alpha channels, 1 bit
 *                        (rows padded to bytes, first pixel in the high bit) for the pixels a
 *                        run-length bitmap skips; all bits set is opaque. The literal
 *                        "ITSMASKIMAGE" instead marks a greyscale picture as a mask image (and
 *                        no soft mask is made).
 *   maskNumber           in and out. In: > 0 the object number of a mask the host made (the
 *                        picture's own transparency is ignored); -1 no mask at all; 0 or below
 *                        -1 the picture's own transparency (PNG alpha, BMP alpha channel,
 *                        run-length holes) becomes a soft mask. Out: a + 2 when an own soft
 *                        mask was written; 0 when one turned out fully opaque (its dictionary
 *                        entry is then a "%" comment line and the soft mask file holds its
 *                        dictionary only); the value passed in otherwise. May be null (taken
 *                        as 0, nothing stored).
 *   pdfVersion           target version times ten (14 to 17); below 15 16-bit PNG samples are
 *                        reduced to their high bytes.
 *   maskKind             "SMask": a host's mask is written /SMask, anything else /Mask;
 *                        "Mask" with "ITSMASKIMAGE" adds "/ImageMask true". May be null.
 *   page                 JBIG2 page number, from 1.
 *
 * Temporary file: PNG re-encoding inflates the image data into inputPath + ".idat.raw"
 * (replaced when it exists, removed on every way out).
 *
 * Returns the number of stream data bytes written (the dictionary is not counted), or:
 *   -500  the input cannot be opened or read, or the output cannot be created (also an
 *         empty outputPath)
 *   -1    not a picture dobmp writes: an unknown format, GIF, TIFF, a metafile, an
 *         interlaced PNG or one of an unknown colour type, a BMP wrapping a JPEG or PNG
 *         (compression 4 or 5: extract it with ExtractFromBMP first), a JPEG whose component
 *         count is not 1, 3 or 4, a BMP of another depth, with a width below 1 or a height of
 *         0, whose pixel data lies beyond the end of the file or whose rows do not all fit in
 *         it, whose run-length compression does not match its depth, or a 16-bit BMP whose
 *         compression is neither 0 nor 3; no JBIG2 page of that number; or another probe code
 *   -4    a metafile whose header is damaged
 *   -100  "ITSMASKIMAGE" for a picture that is not greyscale
 *   -51   the soft mask file cannot be created
 *   -30, -31, -32, -33  the compressor could not be set up, ended, fed or finished
 *   -40, -41, -42  PNG re-encoding: the decompressor could not be set up or ended, the
 *         image data is corrupt or inflates to fewer rows than the header promises
 *   -44   PNG re-encoding: the temporary file cannot be created or used, or its name would
 *         exceed 259 characters
 *   -601  the stream data outgrew 2^31 - 1 bytes
 *   -602  writing the output or the soft mask file failed (a full disk)
 *   -603  memory for the picture's buffers could not be had
 * After a failure once the output was opened, the output holds the dictionary and part of
 * the data: discard it. */
PDFBYTES_API int32_t dobmp(const char* inputPath, const char* outputPath,
                           int32_t lengthObjectNumber, int16_t* width, int16_t* height,
                           intptr_t ignored6, int32_t invert, const char* colourKeyMask,
                           const char* sideFilePath, int32_t* sideObjectNumber,
                           const char* softMaskPath, int32_t* maskNumber, int32_t pdfVersion,
                           const char* maskKind, int32_t page);

/* Converts a BMP file into a Windows metafile that draws it at its own size; returns
 * non-zero on success, 0 on failure. */
PDFBYTES_API int32_t bmp2wmf(const char* bitmapPath, const char* metafilePath);

/* ---- Word wrap --------------------------------------------------------- */

/* Breaks text into lines of at most maxWidth (thousandths of an inch at size points):
 * out[0..2] = height, external leading, ascent; then per line first, last (1-based,
 * inclusive) and width. Code pages 65001, 1200 and 1201 go to wwW. Returns the number of
 * lines, -1 when no display context or font. */
PDFBYTES_API int32_t ww(const char* text, const char* faceName, float size, int16_t italic,
                        int16_t bold, float maxWidth, int32_t* out, int16_t rescan,
                        uint16_t codePage, int16_t reserved);

/* As ww, measuring the text converted to UTF-16 (text holds UTF-16 units for code pages
 * 1200 and 1201, bytes in codePage otherwise); positions count UTF-16 units. */
PDFBYTES_API int32_t wwW(const char* text, const char* faceName, float size, int16_t italic,
                         int16_t bold, float maxWidth, int32_t* out, int16_t rescan,
                         uint16_t codePage);

/* ---- Trim -------------------------------------------------------------- */

/* Says how many characters of text fit maxWidth: mode 5 ellipsis in the middle
 * (head * 100000 + tail, -1 all fits, 0 nothing fits), 3/4 ellipsis at the end at a
 * character/word, 2 no ellipsis at a word, other no ellipsis at a character. Code pages
 * 65001, 1200 and 1201 go to _qvTrimW. Returns the count, -1 when no display context or
 * font. */
PDFBYTES_API int32_t _qvTrimA(const char* text, const char* faceName, float size, int16_t italic,
                              int16_t bold, float maxWidth, int16_t reserved7, uint16_t codePage,
                              int16_t mode, int16_t reserved10);

/* As _qvTrimA on the text converted to UTF-16 (text holds UTF-16 units for code pages
 * 1200 and 1201, bytes in codePage otherwise); counts are UTF-16 units. */
PDFBYTES_API int32_t _qvTrimW(const char* text, const char* faceName, float size, int16_t italic,
                              int16_t bold, float maxWidth, int16_t reserved7, uint16_t codePage,
                              int16_t mode);

/* ---- Bidi -------------------------------------------------------------- */

/* Reorders len bytes of Hebrew (1255) or Arabic (1256) text from logical to left-to-right
 * visual order into dst (no terminator); returns len, 0 when len <= 0. */
PDFBYTES_API int32_t formatBIDIString(const char* src, int32_t len, char* dst, int32_t codePage);

/* ---- Arabic ------------------------------------------------------------ */

/* Shapes count UTF-16 units stored in logical order into Presentation Forms-B; dst holds
 * count units; *outCount receives the units written. Returns 0. */
PDFBYTES_API int32_t _arabic_toformsb_ltr(const uint16_t* src, int32_t count, uint16_t* dst,
                                          int32_t* outCount);

/* As _arabic_toformsb_ltr on text stored in reversed order; the result stays reversed.
 * Returns 0. */
PDFBYTES_API int32_t _arabic_toformsb_rtl(const uint16_t* src, int32_t count, uint16_t* dst,
                                          int32_t* outCount);

/* Turns presentation forms back into base letters (lam-alef expands to lam, alef); dst holds
 * 2 * count units; *outCount is dst's size on entry and the units written on return.
 * Returns 0. */
PDFBYTES_API int32_t _arabic_fromformsb_ltr(const uint16_t* src, int32_t count, uint16_t* dst,
                                            int32_t* outCount);

/* As _arabic_fromformsb_ltr, expanding lam-alef as alef, lam. Returns 0. */
PDFBYTES_API int32_t _arabic_fromformsb_rtl(const uint16_t* src, int32_t count, uint16_t* dst,
                                            int32_t* outCount);

/* ---- MUS (Unicode string maps) ----------------------------------------- */

/* Creates a code map when *codeMapHandle is 0 and, when wide is 1, a glyph map when
 * *glyphMapHandle is 0, storing their handles. Returns 0. */
PDFBYTES_API int32_t _mo_MUSInit(int32_t* codeMapHandle, int32_t* glyphMapHandle, int32_t wide);

/* Destroys the code map and, when wide is 1, the glyph map (0 handles are skipped).
 * Returns 0. */
PDFBYTES_API int32_t _mo_MUSRelease(int32_t codeMap, int32_t glyphMap, int32_t wide);

/* Converts byteCount bytes of text (visual order) to UTF-16, shapes Arabic, gives each
 * character a code from *counter (0 starts at 1) and writes the codes as "%02X" digits
 * (wide 0) or the glyph numbers from the glyph map as "%04X" digits (wide != 0); out holds
 * 4 bytes per text byte, no terminator. Returns the number of code bytes (digits / 2). */
PDFBYTES_API int32_t _mo_MakeUnicodeString(const char* text, int32_t byteCount,
                                           int32_t* codeMapHandle, int32_t* counter, char* out,
                                           int32_t reserved6, int32_t codePage, int32_t wide,
                                           int32_t* glyphMapHandle);

/* Converts byteCount bytes of text in codePage to big-endian UTF-16 (no BOM, no terminator);
 * out holds 2 bytes per text byte. Returns the units written, 0 when the conversion fails. */
PDFBYTES_API int32_t _mo_ToUnicode(const char* text, int32_t byteCount, uint8_t* out,
                                   int32_t codePage);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ---- Measurement ------------------------------------------------------- */

/*
 * getPar(type): device metric of the display, or -1 when no display context.
 * 1, 2: physical offset x, y (pixels); 3, 4: physical width - offset x, height -
 * offset y (pixels), minus the horizontal, vertical size in thousandths of an
 * inch; 5: horizontal size in thousandths of an inch; any other type: 0.
 *
 * getPar is exported under the C++ decorated name of int getPar(int), not under
 * a plain C name, so it is declared only for C++. C (and other) callers bind to
 * the decorated symbol, for example through GetProcAddress or dlsym:
 *   MSVC decoration:   ?getPar@@YAHH@Z
 *   Itanium C++ ABI:   _Z6getPari
 */
#ifdef __cplusplus
PDFBYTES_API int32_t getPar(int32_t type);
#endif

#endif /* PDFBYTES_H */

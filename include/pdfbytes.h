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

/* Font processors collect, per font, the UTF-16 units that a report's text uses and then
 * write one subset TrueType file per font. Handles are positive 32-bit ids; every export
 * given 0, a destroyed handle or a handle of another family returns 0 and does nothing.
 *
 * A font key is the face name followed by exactly eight style characters: the first is
 * "B" for bold, the second "I" for italic (anything else: not bold, not italic), the other
 * six are not read; "ArialBI012345" is Arial bold italic. Keys are compared byte for byte. */

/* Creates a font processor; returns its handle, 0 when it cannot be created. */
PDFBYTES_API int32_t _zu_fontProcessor_Init(void);

/* Records the characters of text (zero-terminated, in codePage, converted as
 * MultiByteToWideChar does: 42 symbol, 65001 UTF-8, ...; surrogate halves count as units)
 * for the font named by fontKey. Returns the font's number: 1 for the first key met, then
 * 2, 3, ... in order of first appearance (numbers are never reused); the first text of a
 * key fixes the code page its font is built with. An empty text still creates the font;
 * a text that codePage cannot convert adds nothing. Returns 0 for handle 0. */
PDFBYTES_API int32_t _zu_fontProcessor_AddText(int32_t handle, const char* text, int32_t codePage,
                                               const char* fontKey);

/* Returns the number of fonts (distinct keys) met so far, 0 for handle 0. */
PDFBYTES_API int32_t _zu_fontProcessor_GetCount(int32_t handle);

/* Writes every font met so far to "<folder>font<number>.ttf" (the folder text is used as it
 * stands, so it ends with a path separator; an existing file is replaced): the platform's
 * font for the key's face and style (or the platform's substitute when the face is not
 * installed), with the font's own cmap, hinting tables, hmtx and name, without post,
 * glyph ids unchanged, outlines kept for the recorded characters; a character the font
 * lacks gets the glyph of the font's smallest recorded unit. A font whose path would be
 * longer than 511 characters, whose key is shorter than eight characters or has a face
 * part of 200 characters or more, or whose file cannot be written is skipped. Returns the
 * number of fonts, whether or not each file was written; 0 for handle 0. */
PDFBYTES_API int32_t _zu_fontProcessor_WriteFontFiles(int32_t handle, const char* folder);

/* Releases the font processor (the handle no longer resolves); returns 0. */
PDFBYTES_API int32_t _zu_fontProcessor_Destroy(int32_t handle);

/* ---- Font parameters --------------------------------------------------- */

/* The values of a PDF font dictionary and descriptor, the widths and the embedded font
 * stream of one logical font: faceName (cut to 31 bytes for the platform), size in points
 * (truncated toward zero), bold (non-zero: weight 700, else 100), italic (low byte), the
 * character set of codePage. modeWord: bits 0-7 the mode; 0x200 glyph ids instead of codes
 * (and no cmap in the subset); 0x400 parse the font file at fontPath instead of the
 * platform's font (modes 7, 20, 21; refused with modes 8, 9, 10, whose fontPath is the
 * file written). Units: metrics measured by the platform are thousandths of an inch
 * (value * 1000 / dpi), values from the font's tables thousandths of an em
 * (value * 1000 / unitsPerEm, 0 when unitsPerEm is 0), truncated toward zero.
 *
 *  mode 1   out[0..4]: height, external leading, ascent (1/1000 inch), first and last
 *           character code of the font. Returns 0.
 *  mode 7   returns 4 (Symbolic) for a symbol font, else 32 (Nonsymbolic). A symbol font
 *           has OS/2 code page ranges of exactly 0x80000000 and 0, or a range 1 of 0 or 1
 *           and a (3,0) cmap without a (3,1) one; in both cases a first char index of
 *           0xF000 or above.
 *  mode 8   one-byte subset: usage is a string whose position c holds '!' when byte c
 *           (in codePage; symbol fonts: U+F000 + c) is used. Writes the subset to fontPath,
 *           widths[0..257] = 1, 255, then the width (1/1000 em) of each byte 0..255;
 *           out[0] = M, out[1..M] = the codes without a glyph, ascending, with the bytes
 *           that code pages 1250-1257 leave undefined (0x00 and 0x7F included).
 *  mode 9   the whole font as the platform gives it, copied to fontPath (no copy when
 *           fontPath is empty).
 *  mode 10  Unicode subset of the characters of the code map mapHandle (_mo_MUSInit /
 *           _mo_MakeUnicodeString), with a (1,0) format 6 cmap from the low byte of each
 *           code to its glyph; a character the font lacks (symbol fonts: also at U+F000 +
 *           its value) gets the space's glyph. Writes the subset to fontPath; with n the
 *           number of codes kept (at most 256): widths[0] = 0, widths[1] = n, widths[k + 2]
 *           = the width of code k (k = 1..n), widths[n + 3 + k] = its glyph with 0x200
 *           (2n + 4 entries). out[0] = M, out[1..M] = the Unicode values without a glyph,
 *           out[M + 1] = R (one record per code map entry), then per record its code (its
 *           glyph with 0x200) and its Unicode value.
 *  mode 20  the descriptor record in out (int32 fields, byte offsets): 0 panose[10],
 *           40 ulUnicodeRange1-4, 56 ulCodePageRange1-2, 64 is a collection, 68 fsType,
 *           72 fsSelection, 76 has glyf, 80 has post, 84 usFirstCharIndex, 88
 *           usLastCharIndex, 92 winAscent, 96 winDescent, 100 capHeight, 104 width class,
 *           108 weight class, 112 xHeight, 116-128 head bbox (ascent .. bbox in 1/1000 em),
 *           132 italic angle (16.16), 136 symbol font, 140 has (3,1) cmap, 144 has (3,0)
 *           cmap, 148 full name (200 bytes UTF-16BE), 352 family name (200 bytes); bytes
 *           348-351 and 552-555 are not written; from 556 the platform's face name,
 *           zero-terminated, at most 199 characters (with 0x400: the 200 full-name bytes).
 *           out needs 756 bytes. Returns 0.
 *  mode 21  inserts each (character code -> glyph) of the font's cmap into the glyph map
 *           mapHandle (codes already there keep their glyph); out[0] = mapHandle. Handle 0:
 *           nothing inserted. Returns 0.
 *  others   out[i] = advance width (a + b + c, 1/1000 inch) of character code first + i,
 *           for the font's first to last character (at most 256 entries). Returns 0.
 *
 * Modes 8, 9 and 10 with a non-empty streamPath also write the stream file (replaced):
 * "/Filter /FlateDecode\r\n/Length1 L\r\n>>\r\nstream\r\n" with L the font file's length,
 * then the font file as one zlib stream (default level, 2000-byte chunks, a sync flush
 * after each chunk but the last); the caller writes "<< /Length <result>" before it and
 * "endstream" after it. Their result is the compressed length, 0 without streamPath.
 * out holds 1 + M (+ 1 + 2R) int32 in modes 8 and 10, widths 258 (mode 8) or 2n + 4
 * (mode 10) uint16; a null out or widths receives nothing.
 *
 * Results: -1 no display context, no font, the font file of 0x400 cannot be opened, 0x400
 * with modes 8-10, the stream file or the raw copy cannot be written, or (width modes) the
 * platform gives no widths; -500 the font's licence forbids embedding (modes 8-10; the
 * restricted bit 0x0002 without 0x0004 or 0x0008, as the platform reports them), or
 * mapHandle names no live map (mode 10 always, mode 21 when not 0); -666 no font data
 * (subset not written or empty, or the platform gives no font); -30 the compressor cannot
 * be set up; -555 the last chunk did not end the stream; another zlib code when an earlier
 * chunk or the end of the compressor failed. */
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

/* Writes the dictionary, "stream\r\n" and stream data of a PDF image object, plus any soft
 * mask, palette or JBIG2 globals side file (softMaskPath "ITSMASKIMAGE" makes the picture
 * an image mask; maskNumber is in/out). Returns the stream data length, -500 when a file
 * cannot be opened, -1 for unsupported input, -100, -51 or another negative code. */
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

/*
 * pdfbytes.h - public C interface of the pdfbytes library.
 *
 * pdfbytes does the byte-level work of a PDF writer: content-stream buffers,
 * TrueType subsetting and font parameters, image objects, the standard
 * security handler, Flate streams, text measurement and layout helpers.
 * This header is the whole reference for a caller; docs/API.md groups the
 * exports by job, with worked examples and one table of every result code.
 *
 * Conventions shared by every export:
 *  - Integers are int32_t unless declared otherwise; results are int32_t
 *    (intptr_t for the two content-buffer exports that return a handle or an
 *    address). Failures are reported only through results (and, for the two
 *    base64 exports, messages on the standard error stream); nothing is
 *    shown, logged or thrown to the caller.
 *  - Results: each export lists its own. The same number can mean different
 *    things in different exports (0 is "done" for some, "failed" for others;
 *    -1 is "no such handle", "refused" or "unsupported picture" depending on
 *    the export), so compare a result only with the codes of its export. The codes,
 *    modes and kinds have names, PDFBYTES_<EXPORT>_..., defined just before the export
 *    (or its family) they belong to, with the values the text gives.
 *  - Pointers are the caller's: every input is read and every output area
 *    written only during the call, and nothing is kept afterwards. Output
 *    areas are sized by the caller as each export states; the library never
 *    writes past that size and writes no terminating zero unless stated.
 *    A null pointer where data is needed makes the export refuse the call
 *    with its stated result, reading and writing nothing.
 *  - Text is zero-terminated 8-bit text in the process ANSI code page unless
 *    a code page argument says otherwise; wide text is UTF-16LE code units.
 *    Code pages are Windows code page numbers (0 the ANSI code page, 42
 *    symbol, 874, 932, 936, 949, 950, 1250-1258, 1361, 65001 UTF-8). The DLL
 *    converts with the system; the Linux library knows exactly these code
 *    pages (0 is 1252 there) and gives the UTF-16 units Windows gives.
 *  - Files are named by the caller (paths go unchanged to the C runtime's
 *    file opening) and accessed as raw bytes, without line-end translation.
 *    An output that exists is replaced. Every file is closed before the call
 *    returns. A folder is never taken for a file: as an input it is a file
 *    that cannot be opened. Files of 2 GiB and more are read and written
 *    where an export says so; sizes reported through int32_t are refused
 *    rather than wrapped.
 *  - Handles are opaque and owned by the library from their constructor to
 *    their destructor: content buffers use a pointer-width handle, MUS maps
 *    (and font processors) positive 32-bit identifiers. 0 never names an
 *    object; a released handle never names one again, and a value that names
 *    no live object is treated as 0 by the content-buffer and MUS exports.
 *    A process can have up to 4 194 303 MUS maps and font processors alive at
 *    once and create about 2^31 of them in its life; past that their
 *    constructors fail as for no memory (content buffers: 2^32 - 1 alive, no
 *    practical limit on how many are created).
 *  - Memory follows the work: a size a file declares never makes a buffer larger than
 *    PDFBYTES_CALL_MEMORY_BUDGET (below).
 *  - What outlives a call: objects reached through handles, the log folder,
 *    and caches that change no result (installed faces and their metrics,
 *    code page tables, and the fonts that word wrap and the trims measured
 *    with lately: up to 128, each lent to one call at a time, with the
 *    metrics and the widths of the characters measured in it). No display
 *    context or platform font (in the DLL: HDC, HFONT) outlives a call: a call
 *    that meets a character not yet measured makes them and releases them
 *    before it returns.
 *  - Threads. The library starts no threads. Any number of threads may call
 *    any exports at once, with these rules for the host:
 *      - Calls that name the same handle must not overlap: one call at a time
 *        per content buffer, per font processor and per MUS map (a map is
 *        named by _mo_MakeUnicodeString, _mo_MUSRelease and getFParam modes
 *        10 and 21). This includes the destructor: release a handle only when
 *        no other call is using it. Calls on distinct handles do not wait
 *        for each other's work: the library's own locks are held only to
 *        look up, add or remove a table entry.
 *      - The pointer from _zuFSO_GetMemoryPointer may be read while no call
 *        on that buffer changes it.
 *      - Files are not locked: two calls at once must not write the same file,
 *        nor may one call write a file that another is reading. Many calls may
 *        read the same input at once (dobmp's temporary files have names of
 *        their own).
 *      - SetLogFolder may be called from any thread at any time; calls made
 *        at once leave one of the folders, whole.
 *    Everything else (handle tables, caches, the log folder) is the
 *    library's to guard, and measuring, compressing, subsetting and image
 *    work on different threads run side by side, not one after another, as
 *    far as the system lets them (the DLL's fonts and files go through the
 *    system's own services, which under Wine serve one thread at a time).
 */
#ifndef PDFBYTES_H
#define PDFBYTES_H

/* Version of this header: getVersion() returns PDFBYTES_VERSION, which is
 * PDFBYTES_VERSION_MAJOR * 100 + PDFBYTES_VERSION_MINOR. */
#define PDFBYTES_VERSION_MAJOR 1
#define PDFBYTES_VERSION_MINOR 90
#define PDFBYTES_VERSION 190
#define PDFBYTES_VERSION_STRING "1.90"

/* The memory one call may take for buffers whose size a file declares (decoded bitmaps,
 * rows, font tables): 256 MiB. A file that asks for more is refused with the export's
 * stated result before anything is allocated (the exports that read such files say which).
 * Memory taken in proportion to what a file holds, or to the caller's own arguments, is not
 * counted here. */
#define PDFBYTES_CALL_MEMORY_BUDGET 268435456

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

/* Library version; always returns 190. */
PDFBYTES_API int32_t getVersion(void);

/* Stores folder as the process-wide log folder, replacing the previous one; returns 0.
 * Any thread, at any time (see Threads above).
 *   folder  zero-terminated text; only its first 271 bytes are kept (longer text is cut).
 *           "" or NULL empties the folder. Nothing is checked or created, no separator is
 *           added, and no export reads the folder or writes log files. */
PDFBYTES_API int32_t SetLogFolder(const char* folder);

/* ---- Content buffer ---------------------------------------------------- */
/*
 * A content buffer is a growable block of raw bytes owned by the library
 * from _zuFSO_setup to _zuFSO_Deallocate. Positions are 1-based. Its
 * capacity is always the smallest multiple of the growth quantum that is
 * strictly greater than what was needed (quantum 100: a need of 101 bytes
 * gives 200, a need of exactly 200 gives 300).
 *
 * The appending exports return the "append result":
 *    old length + 2 * bytes appended   the bytes were stored (always > 0)
 *    0                                  nothing to append (count 0), or refused:
 *                                       no such handle, negative count, NULL data
 *   -1                                  no memory, or the result would pass
 *                                       2147483647; the buffer is unchanged
 * The drawing operators and _zuFSO_AppendAsUnicode document their own.
 * A handle that names no live buffer (0, released, never handed out) gives
 * each export the value listed as "no such handle" and nothing is touched.
 */

/* Creates an empty buffer; its block of bytes is allocated by the first append that stores
 * something.
 *   growthQuantum  bytes by which the capacity grows; at least 1.
 * Returns the handle (never 0); 0 when growthQuantum < 1 or no memory. */
/* The append result's refusals (its success is old length + 2 * bytes appended). */
#define PDFBYTES_APPEND_NOTHING 0
#define PDFBYTES_APPEND_NO_MEMORY (-1)
/* The value of the reading exports (_zuFSO_GetInt, _GetLength, _GetMemoryPointer, _Substr)
 * and of the drawing operators for a handle that names no live buffer. */
#define PDFBYTES_CONTENT_NO_SUCH_HANDLE (-1)
PDFBYTES_API intptr_t _zuFSO_setup(int32_t growthQuantum);

/* Appends count bytes of data (the data may lie inside this very buffer).
 *   data   count bytes, read only; NULL only with count 0.
 *   count  0 or more.
 * Returns the append result; 0 for no such handle. */
PDFBYTES_API int32_t _zuFSO_Append(intptr_t handle, const uint8_t* data, int32_t count);

/* Converts byteCount bytes of text in codePage to UTF-16LE and appends the 2 bytes of each
 * unit (no byte-order mark, no terminator).
 *   text       byteCount bytes; a terminator is neither needed nor read.
 *   byteCount  1 or more.
 *   codePage   a code page number (see the conventions); 42 and 65001 convert without
 *              flags, every other with precomposed characters.
 * Returns the append result; 0 for no such handle, byteCount <= 0, NULL text, a failed
 * conversion or no memory for it (nothing appended); -1 when the buffer cannot grow or the
 * result would pass 2147483647 bytes, found before any memory is taken (large texts are
 * counted first for that). The scratch area is at most 2 bytes per text byte. */
PDFBYTES_API int32_t _zuFSO_AppendAsUnicode(intptr_t handle, const char* text, int32_t byteCount,
                                            int32_t codePage);

/* Empties the buffer (its memory is kept) and appends count bytes; count 0 just empties it.
 * Returns the append result; 0 for no such handle or refused data (the buffer is then left
 * as it was, not emptied). */
PDFBYTES_API int32_t _zuFSO_Assign(intptr_t handle, const uint8_t* data, int32_t count);

/* Releases the buffer and its memory; the handle is dead afterwards. Returns 0 (also for no
 * such handle). */
PDFBYTES_API int32_t _zuFSO_Deallocate(intptr_t handle);

/* Returns the little-endian 32-bit value of the bytes at positions position..position+3
 * (no alignment needed); 1 <= position <= length - 3.
 * Returns -1 for no such handle or a position whose four bytes are not all in use; a stored
 * value of -1 cannot be told from these. */
PDFBYTES_API int32_t _zuFSO_GetInt(intptr_t handle, int32_t position);

/* Returns the number of bytes in use (0 or more); -1 for no such handle. */
PDFBYTES_API int32_t _zuFSO_GetLength(intptr_t handle);

/* Returns the address of the first byte in use, for reading the _zuFSO_GetLength bytes in
 * place. The memory stays the library's; the address is valid until the next call that
 * appends to, assigns or releases this buffer. Returns 0 while nothing was ever stored, -1
 * for no such handle. */
PDFBYTES_API intptr_t _zuFSO_GetMemoryPointer(intptr_t handle);

/* Copies count bytes starting at 1-based position into out (no terminator).
 *   position, count  1 <= position, 0 <= count, position + count - 1 <= length.
 *   out              count bytes, the caller's.
 * Returns 0 when copied; -1 for no such handle, a range outside the bytes in use or NULL
 * out with count > 0 (nothing written). */
PDFBYTES_API int32_t _zuFSO_Substr(intptr_t handle, int32_t position, int32_t count, uint8_t* out);

/* ---- Drawing operators (append to a content buffer) -------------------- */
/*
 * Numbers are formatted as C's printf formats a double in the C locale (a
 * point as decimal separator whatever the process locale), after the float
 * argument has been computed in single precision: "%5.2f" pads to five
 * characters, "%3.2f" gives two decimals.
 */

/* Appends the operators of a filled and/or bordered rectangle:
 *   "q" [dash] [fill colour] [border colour] ["x y w h re "] "lw w h " paint "Q "
 *   x, y           left and top edge in PDF units (points); the rectangle extends downwards:
 *                  its "re" operands are x, y - height, width, height.
 *   width, height  in PDF units.
 *   lineWidth      in hundredths of an inch: written as lineWidth * 0.72 points; 0 gives the
 *                  thinnest line, 0.12 points.
 *   fill           0 no fill; any other value fills with fillRed, fillGreen, fillBlue.
 *   fill colour    components 0-255 (written as component / 255, "%3.2f", not clamped);
 *                  fillRed -1 fills white (" 1.0 1.0 1.0 rg ").
 *   borderStyle    0 no border; 1 " [2.2] 0 d " dotted; 2 " [11 4] 0 d " dashed;
 *                  3 " [5 4 2 4] 0 d " dash-dot; 4 " [5 2 2 2 2 2] 0 d " dash-dot-dot; any
 *                  other value (negative included) a solid border.
 *   border colour  as the fill colour, stroking ("RG"); borderRed -1 draws black
 *                  (" 0.0 0.0 0.0 RG ").
 *   noRectangle    0 or less appends the "re" piece; above 0 leaves it out, so the line
 *                  width, close-path and painting operators apply to no path of their own.
 *   paint          "f " fill only, "S " border only, "B " both. With fill 0 and border style
 *                  0 nothing at all is appended.
 * Example: fill 1 colour 255,0,0, border 0, box 10,100,50,20, line width 1, noRectangle 0
 * appends "q 1.00 0.00 0.00 rg 10.00 80.00 50.00 20.00 re  0.72 w h f Q ".
 * Returns 0 (also when memory ran out part way: the pieces stored stay); -1 for no such
 * handle. */
/* Border styles (any value not named here draws a solid border too). */
#define PDFBYTES_BORDER_NONE 0
#define PDFBYTES_BORDER_DOTTED 1
#define PDFBYTES_BORDER_DASHED 2
#define PDFBYTES_BORDER_DASH_DOT 3
#define PDFBYTES_BORDER_DASH_DOT_DOT 4
#define PDFBYTES_BORDER_SOLID 5
PDFBYTES_API int32_t _zuFSO_PDF_AddBox(intptr_t handle, float x, float y, float width, float height,
                                       float lineWidth, int32_t fill, int32_t fillRed,
                                       int32_t fillGreen, int32_t fillBlue, int32_t borderStyle,
                                       int32_t borderRed, int32_t borderGreen, int32_t borderBlue,
                                       int32_t noRectangle);

/* Appends an RGB colour operator, " r g b RG " (stroking) or " r g b rg " (non-stroking).
 *   operatorText  only its first character counts: "S" stroking, anything else non-stroking.
 *   red, green, blue  0-255, each written as component / 255 with "%3.2f" (not clamped:
 *                 510 gives "2.00"). red -1 gives the default colour instead: black
 *                 " 0.0 0.0 0.0 RG " for "S", black " 0.0 0.0 0.0 rg " for "n", white
 *                 " 1.0 1.0 1.0 rg " for any other first character.
 * Returns the append result; -1 for no such handle or NULL operatorText. */
PDFBYTES_API int32_t _zuFSO_SetColor(intptr_t handle, const char* operatorText, int32_t red,
                                     int32_t green, int32_t blue);

/* Formats a, b, c, d (in that order, widened to double) with a printf-style format and
 * appends the text without its terminator.
 *   format  zero-terminated, shorter than 4096 characters. Accepted: plain text, "%%", and at
 *           most four conversions %[flags][width][.precision][l]type with flags from "-+ #0",
 *           decimal width and precision and type one of f F e E g G a A. Values not used by
 *           the format are ignored. Refused: every other conversion (%d %s %n %c %x ...),
 *           '*', "%1$f", 'L' or 'h', more than four conversions, and a text of more than
 *           399 characters.
 * Returns the append result (0 for an empty text); -1 for no such handle, NULL or refused
 * format (nothing appended), or no memory. */
PDFBYTES_API int32_t _zuFSO_FormatString4Float(intptr_t handle, const char* format, float a,
                                               float b, float c, float d);

/* ---- String encoders --------------------------------------------------- */

/* Writes the body of a PDF literal string: the bytes that go between the parentheses, which
 * are not written. Byte by byte: backspace -> \b, tab -> \t, "(" ")" "\" -> backslash and the
 * byte; with lineEnd empty: CR -> \r and LF -> \n; with lineEnd not empty: CR -> the bytes of
 * lineEnd and LF dropped (so CR LF and a lone CR both become one lineEnd, a lone LF
 * vanishes); every other byte (0x80-0xFF, form feed, zero bytes ...) is copied.
 *   source     length bytes; zero bytes allowed.
 *   length     0 or more.
 *   lineEnd    zero-terminated; "" or NULL keeps line ends as escapes.
 *   out        the caller's, at least 2 * length bytes, or length * strlen(lineEnd) when
 *              lineEnd is longer than 2.
 *   usedTable  NULL or 256 bytes, one per byte value. When usedTable[0] is not 0 on entry,
 *              the entry of every byte value in source (dropped line feeds included) is set
 *              to '!' and the others keep what they held; when it is 0 nothing is written.
 *              Filled with spaces beforehand, it becomes the used-character table of a
 *              one-byte subset font (the usage text of getFParam mode 8).
 * Returns the bytes written to out; 0 for length <= 0 or NULL source or out. */
PDFBYTES_API int32_t mkPDFString(const char* source, int32_t length, const char* lineEnd, char* out,
                                 char* usedTable);

/* Turns a numeric picture into a number-format picture of the same length: "9" and "#"
 * become "#" before the first "." and "0" after it; a "." is copied and turns a "#" written
 * just before it into "0"; every other byte is copied ("999,999.99" -> "###,##0.00",
 * "$#,##9.99" -> "$#,##0.00", ".99" -> ".00").
 *   picture  length bytes; out: length bytes, the caller's (no terminator).
 * Returns length; 0 for length <= 0 or NULL picture or out. */
PDFBYTES_API int32_t convertFormatString(const char* picture, int32_t length, char* out);

/* ---- Security ---------------------------------------------------------- */
/*
 * The RC4 standard security handler of PDF, revisions 2 and 3, and MD5
 * (RFC 1321). Digests, entries and keys are raw bytes, not hexadecimal
 * text. Key lengths are in bytes, 1 to 16 (5 for 40-bit keys, 16 for
 * 128-bit). MD5String, computeKeys, encryptPDFContent and encryptFile
 * always return 0; refused arguments (NULL pointers, negative lengths, key
 * lengths outside 1..16) write nothing, so a caller that must know can
 * check its output areas.
 */

/* Writes the 16-byte MD5 digest of length bytes of data (zero bytes included).
 *   length  0 or more; data may be NULL only with length 0; digest: 16 bytes.
 * Returns 0, also when refused (digest NULL, length < 0, data NULL with length > 0: nothing
 * written). */
PDFBYTES_API int32_t MD5String(const uint8_t* data, int32_t length, uint8_t* digest);

/* Writes the 16-byte MD5 digest of the whole file at path (any size).
 * Returns  1  digest written
 *          0  the file cannot be opened (missing, a folder, no access) or a read failed
 *             part way, or path or digest is NULL: the digest area is untouched */
#define PDFBYTES_MD5FILE_DONE 1
#define PDFBYTES_MD5FILE_FAILED 0
PDFBYTES_API int32_t MD5File(const char* path, uint8_t* digest);

/* Computes the values of a standard security handler's encryption dictionary.
 *   ownerPassword, userPassword  zero-terminated; at most the first 32 bytes are used. An
 *                 empty owner password is replaced by 32 bytes from the system's secure
 *                 random source, new on every call (nobody holds the owner password; O, U
 *                 and the key then differ between calls).
 *   permissions   the /P value, as written in the dictionary (signed).
 *   fileIdentifier  16 bytes: the first string of the trailer's /ID array.
 *   ownerEntry    32 bytes out: /O.
 *   userEntry     32 bytes out: /U. For revision 3 only its first 16 bytes are significant.
 *   fileKey       keyLength bytes out: the file encryption key, for encryptPDFContent and
 *                 encryptFile.
 *   ignored8      not read.
 *   revision      3 for revision 3 (/V 2 /R 3, /Length keyLength * 8); any other value gives
 *                 revision 2 (/V 1 /R 2, use keyLength 5).
 *   keyLength     1 to 16 bytes.
 * Returns 0. Nothing is written when a pointer is NULL, keyLength is outside 1..16 or the
 * random source fails. */
PDFBYTES_API int32_t computeKeys(const char* ownerPassword, const char* userPassword,
                                 int32_t permissions, const uint8_t* fileIdentifier,
                                 uint8_t* ownerEntry, uint8_t* userEntry, uint8_t* fileKey,
                                 int32_t ignored8, int32_t revision, int32_t keyLength);

/* Encrypts length bytes in place with the RC4 key of one object (a string's bytes, or stream
 * data held in memory); as RC4 is symmetric the same call decrypts.
 *   data          length bytes, the caller's, changed in place.
 *   objectNumber  the object's number (its low 24 bits are used).
 *   generation    the object's generation (its low 16 bits are used).
 *   fileKey       keyLength bytes from computeKeys.
 *   ignored6, ignored7  occupy the ignored and revision places of computeKeys; not read.
 *   keyLength     1 to 16, as given to computeKeys.
 * Returns 0. Nothing is changed for length <= 0, NULL data or key, keyLength outside 1..16. */
PDFBYTES_API int32_t encryptPDFContent(uint8_t* data, int32_t length, int32_t objectNumber,
                                       int32_t generation, const uint8_t* fileKey, int32_t ignored6,
                                       int32_t ignored7, int32_t keyLength);

/* Writes an encrypted copy of a stream object file (any size) with the key of one object.
 *   inputPath   the stream object file: the dictionary text in lines ended by a line feed,
 *               then a line that is exactly "stream\r\n", then the stream data up to the end
 *               of the file (no "endstream"). Lines are compared in pieces of at most 1999
 *               bytes, and a piece that is exactly "stream\r\n" counts as that line.
 *               zipFile writes this shape.
 *   outputPath  receives the lines up to and including "stream\r\n" unchanged, then the data
 *               encrypted with RC4 (same length). An input with no "stream\r\n" line (a line
 *               "stream\n" does not count) is copied whole, unencrypted.
 *   objectNumber, generation, fileKey, ignored6, ignored7, keyLength  as for
 *               encryptPDFContent.
 * Returns 0 always: whether the files could be opened, read and written is not reported. A
 * caller that must know removes the output first and afterwards checks that it exists and is
 * as long as the input. The output is not created (an existing one stays as it was) when the
 * input cannot be opened, an argument is refused (NULL path or key, keyLength outside 1..16)
 * or the output path names the input's own file (the same path, another spelling of it, or
 * a link to it); a failed write leaves an incomplete output. */
PDFBYTES_API int32_t encryptFile(const char* inputPath, const char* outputPath,
                                 int32_t objectNumber, int32_t generation, const uint8_t* fileKey,
                                 int32_t ignored6, int32_t ignored7, int32_t keyLength);

/* ---- Security: AES ----------------------------------------------------- */
/*
 * The AES standard security handlers of PDF beside the RC4 one:
 *  - revision 4 with AESV2 (AES-128): dictionary /Filter /Standard /V 4 /R 4 /Length 128,
 *    /CF << /StdCF << /CFM /AESV2 /AuthEvent /DocOpen /Length 16 >> >> /StmF /StdCF
 *    /StrF /StdCF, /O and /U of 32 bytes; the document needs an /ID.
 *  - revision 6 with AESV3 (AES-256): /V 5 /R 6 /Length 256, /CF with /CFM /AESV3
 *    /Length 32, /O and /U of 48 bytes, /OE and /UE of 32 bytes, /Perms of 16 bytes.
 * Metadata is always encrypted (/EncryptMetadata true, the default: leave it out).
 * Entries and keys are raw bytes. Every AES export takes the revision, 4 or 6, and reports
 * through its result; a negative result means nothing was written to the caller's memory
 * areas (encryptFileAES states what its failures leave in the output file).
 * Results shared by these exports:
 *     -1  refused: a NULL pointer where data is needed, a negative length or room, or a
 *         revision other than 4 and 6
 *     -2  the output area is too small (nothing written)
 *     -3  the system's secure random source failed
 *     -4  the system's cryptography (CNG on Windows, OpenSSL's libcrypto on Linux) failed
 *     -5  decryption only: the data is damaged or the key is wrong (see decryptPDFContentAES)
 *     -6  no memory
 * Every initialisation vector and the revision 6 file key come from the secure random
 * source, so each call gives different bytes for the same input.
 */

/* revision 4, AESV2 */
#define PDFBYTES_AES_REVISION_128 4
/* revision 6, AESV3 */
#define PDFBYTES_AES_REVISION_256 6
/* computeKeysAES done */
#define PDFBYTES_AES_DONE 0
#define PDFBYTES_AES_REFUSED (-1)
#define PDFBYTES_AES_ROOM_TOO_SMALL (-2)
#define PDFBYTES_AES_RANDOM_FAILED (-3)
#define PDFBYTES_AES_CRYPTO_FAILED (-4)
#define PDFBYTES_AES_DAMAGED (-5)
#define PDFBYTES_AES_NO_MEMORY (-6)
/* Computes the encryption dictionary's entries and the file key for revision 4 or 6.
 *   ownerPassword, userPassword  zero-terminated. Revision 4: at most the first 32 bytes
 *                 are used, as for computeKeys, as given (readers take non-ASCII passwords
 *                 in PDFDocEncoding). Revision 6: UTF-8, at most the first 127
 *                 bytes; the library does not apply SASLprep (the caller normalises non-ASCII
 *                 passwords itself if it must). An empty owner password is replaced by 32
 *                 bytes from the secure random source: nobody holds it, and no empty password
 *                 opens the document with owner rights.
 *   permissions   the /P value, as written in the dictionary (signed).
 *   fileIdentifier  revision 4: 16 bytes, the first string of the trailer's /ID array;
 *                 revision 6: not read (may be NULL).
 *   revision      4 or 6.
 *   ownerEntry, userEntry  48 bytes each out: /O and /U. Revision 4 writes their first 32
 *                 bytes (the same O and U as computeKeys with revision 3 and keyLength 16),
 *                 revision 6 all 48.
 *   ownerKeyEntry, userKeyEntry  revision 6: 32 bytes each out, /OE and /UE; revision 4:
 *                 not written (may be NULL).
 *   permsEntry    revision 6: 16 bytes out, /Perms; revision 4: not written (may be NULL).
 *   fileKey       32 bytes out: revision 4 writes the 16-byte key, revision 6 the 32-byte key
 *                 (drawn from the secure random source). Keep it secret; it is the
 *                 fileKey of the other AES exports.
 * Returns 0 done; -1, -3, -4 or -6 as above (nothing written). */
PDFBYTES_API int32_t computeKeysAES(const char* ownerPassword, const char* userPassword,
                                    int32_t permissions, const uint8_t* fileIdentifier,
                                    int32_t revision, uint8_t* ownerEntry, uint8_t* userEntry,
                                    uint8_t* ownerKeyEntry, uint8_t* userKeyEntry,
                                    uint8_t* permsEntry, uint8_t* fileKey);

/* Encrypts one string or stream held in memory with the AES key of its object, as the PDF
 * stores it: a random 16-byte initialisation vector, then the data with PKCS#7 padding
 * (AES-CBC). The result is 16 + (length / 16 + 1) * 16 bytes: 17 to 32 bytes more than the
 * data.
 *   data          length bytes (0 or more; NULL only with length 0). data and output may be
 *                 the same area, or overlap.
 *   output        room bytes, the caller's.
 *   objectNumber, generation  the object that holds the string or stream (revision 4 uses
 *                 the low 24 and 16 bits; revision 6 does not read them).
 *   fileKey       the key from computeKeysAES: 16 bytes for revision 4, 32 for revision 6.
 *   revision      4 or 6, as given to computeKeysAES.
 * Returns the number of bytes written (at least 32); -1, -2, -3, -4 or -6 as above. */
PDFBYTES_API int32_t encryptPDFContentAES(const uint8_t* data, int32_t length, uint8_t* output,
                                          int32_t room, int32_t objectNumber, int32_t generation,
                                          const uint8_t* fileKey, int32_t revision);

/* Decrypts one string or stream encrypted with AES (by encryptPDFContentAES, encryptFileAES
 * or another writer): the first 16 bytes are the initialisation vector, the rest AES-CBC with
 * PKCS#7 padding. Arguments as for encryptPDFContentAES; output needs room for the plain
 * bytes, at most length - 17 (length - 16 always suffices). The last block is decrypted
 * first: damaged padding (-5) and too little room (-2) are found before anything else is
 * decrypted or written, and the rest is decrypted a small piece at a time, so memory does
 * not grow with length.
 * Returns the number of plain bytes written (0 for length 0: an empty string stays empty);
 *     -5  the data is damaged or the key (or object number, generation, revision) is wrong:
 *         a length that is not 16 plus a whole number (at least 1) of 16-byte blocks, or a
 *         last block whose padding is not PKCS#7. Nothing is written. AES-CBC carries no
 *         checksum: a wrong key passes the padding check by chance about once in 256 tries
 *         and then gives wrong bytes; only the caller's own checks can tell.
 *     -1, -2, -4, -6 as above (nothing written). */
PDFBYTES_API int32_t decryptPDFContentAES(const uint8_t* data, int32_t length, uint8_t* output,
                                          int32_t room, int32_t objectNumber, int32_t generation,
                                          const uint8_t* fileKey, int32_t revision);

/* Writes an encrypted copy of a stream object file (any size, 2 GiB and more included) with
 * the AES key of one object.
 *   inputPath   the stream object file, as for encryptFile: lines up to and including the
 *               first that is exactly "stream\r\n" (compared in pieces of at most 1999 bytes),
 *               then the stream data up to the end of the file.
 *   outputPath  receives the lines up to and including "stream\r\n" unchanged, then a random
 *               16-byte initialisation vector and the data encrypted with AES-CBC and PKCS#7
 *               padding: 16 + (n / 16 + 1) * 16 bytes for n data bytes. Not the input's own
 *               file (the same path, another spelling of it, or a link to it).
 *   objectNumber, generation, fileKey, revision  as for encryptPDFContentAES.
 *   dataLength  NULL or receives the number of bytes written after "stream\r\n" (the value
 *               of /Length); stored only when the result is 1 or 0.
 * Returns     1  done
 *             0  the input has no "stream\r\n" line: it was copied whole, nothing encrypted
 *                (*dataLength 0)
 *          -500  the input cannot be opened: nothing written
 *          -501  the output cannot be created, or names the input's own file: nothing
 *                written (an existing output stays as it was)
 *          -502  reading the input failed part way: the output is incomplete
 *          -503  encrypting or writing (the final flush and close included) failed part way:
 *                the output is incomplete
 *          -1, -3, -4, -6 as above (no output created). */
#define PDFBYTES_AESFILE_DONE 1
#define PDFBYTES_AESFILE_NO_STREAM 0
#define PDFBYTES_AESFILE_INPUT_NOT_OPENED (-500)
#define PDFBYTES_AESFILE_OUTPUT_NOT_OPENED (-501)
#define PDFBYTES_AESFILE_READ_FAILED (-502)
#define PDFBYTES_AESFILE_WRITE_FAILED (-503)
PDFBYTES_API int32_t encryptFileAES(const char* inputPath, const char* outputPath,
                                    int32_t objectNumber, int32_t generation,
                                    const uint8_t* fileKey, int32_t revision, int64_t* dataLength);

/* ---- Compression ------------------------------------------------------- */

/* Writes a stream object file whose data is compressed (or copied) for the host's object.
 *   inputPath   - starting with "<<": a dictionary, in lines ended by a line feed, copied
 *                 unchanged up to and including the first line that is exactly "stream\r\n"
 *                 (lines compared in pieces of at most 4095 bytes, each piece counting as
 *                 a line); everything after it is the data. Without such a line the whole
 *                 input is copied as the header, no data follows and *dataLength is 0.
 *               - anything else (an empty input too): the output starts with "stream\r\n" and
 *                 the whole input is the data.
 *               The dictionary is not changed: the host writes /Filter and /Length in it.
 *   outputPath  the header, then the data; no "endstream" is added.
 *   filterName  "FlateDecode": the data is written as one complete zlib stream (RFC 1950);
 *               "" or NULL: the data is copied unchanged;
 *               any other name: no data is written at all (header only, *dataLength 0).
 *   dataLength  NULL or receives the number of data bytes written after "stream\r\n" (the
 *               value of /Length); stored only when the result is 1.
 * Inputs of 2 GiB and more are handled.
 * Returns     1  done
 *             0  the input or the output cannot be opened (the output is not touched when
 *                the input cannot be opened), or the output path names the input's own
 *                file (the same path, another spelling of it, or a link): nothing written
 *           -30  the compressor cannot be set up
 *      -1 to -6  a zlib error code from an intermediate compression step
 *          -555  the finishing compression step failed
 *          -601  the data is longer than 2147483647 bytes: the output is complete but no
 *                length is stored
 *          -602  reading the input or writing the output (its final flush and close
 *                included) failed part way (a full disk): the output is incomplete
 *          -603  no memory */
#define PDFBYTES_ZIP_DONE 1
#define PDFBYTES_ZIP_NOT_OPENED 0
#define PDFBYTES_ZIP_SETUP_FAILED (-30)
#define PDFBYTES_ZIP_FINISH_FAILED (-555)
#define PDFBYTES_ZIP_TOO_LONG (-601)
#define PDFBYTES_ZIP_FILE_FAILED (-602)
#define PDFBYTES_ZIP_NO_MEMORY (-603)
PDFBYTES_API int32_t zipFile(const char* inputPath, const char* outputPath, const char* filterName,
                             int32_t* dataLength);

/* Inflates a file that holds a bare zlib stream (RFC 1950) from its first byte: the data part
 * of zipFile's output, not zipFile's whole output (its header text is no zlib stream and gives
 * -42). Bytes after the end of the stream are ignored. Any size.
 * Returns     1  done: the output holds the inflated bytes
 *             0  the input or the output cannot be opened, or the output path names the
 *                input's own file: nothing written
 *           -30  the decompressor cannot be set up
 *           -42  the input is not a zlib stream, is corrupt or ends before the stream does:
 *                the output holds what was inflated before that point
 *          -602  reading the input or writing the output (its final flush and close
 *                included) failed part way
 *          -603  no memory */
#define PDFBYTES_UNZIP_DONE 1
#define PDFBYTES_UNZIP_NOT_OPENED 0
#define PDFBYTES_UNZIP_SETUP_FAILED (-30)
#define PDFBYTES_UNZIP_DAMAGED (-42)
#define PDFBYTES_UNZIP_FILE_FAILED (-602)
#define PDFBYTES_UNZIP_NO_MEMORY (-603)
PDFBYTES_API int32_t unzipFile(const char* inputPath, const char* outputPath);

/* ---- Encodings --------------------------------------------------------- */

/* Encodes a file (any bytes, any size) as base64 text (RFC 4648, "+" and "/", "=" padding),
 * in lines of 72 characters separated by "\r\n"; the output always ends with exactly one
 * "\r\n" (an empty input gives "\r\n" alone).
 * Returns 0 always. Problems go to the standard error stream only:
 *   "Cannot open input file <inputPath>"    nothing is written
 *   "Cannot open output file <outputPath>"  also when the output path names the input's own
 *                                          file (nothing is written)
 *   "Cannot read input file <inputPath>"    a read failed part way: the output is incomplete
 *   "Cannot write output file <outputPath>" a write, the final flush or the close failed */
PDFBYTES_API int32_t base64(const char* inputPath, const char* outputPath);

/* Decodes base64 text into bytes. Bytes of value 32 (space) and below are skipped wherever
 * they are, so any line breaks do; "=" is taken as 0 anywhere and, as the third or fourth
 * character of a group of four, shortens that group to 1 or 2 bytes, after which decoding
 * stops and the rest of the input is ignored.
 * Returns 0 always. Problems go to the standard error stream only; the bytes decoded before
 * the problem stay in the output:
 *   "Cannot open input file <inputPath>"    nothing is written
 *   "Cannot open output file <outputPath>"  also for the input's own file (nothing written)
 *   "Cannot read input file <inputPath>"    a read failed part way
 *   "Cannot write output file <outputPath>" a write, the final flush or the close failed
 *   "Illegal character '<byte>' in input file."  a byte outside the alphabet (0xFF too)
 *   "Input file incomplete."               the input ends inside a group of four */
PDFBYTES_API int32_t esab64(const char* inputPath, const char* outputPath);

/* Writes a hexadecimal dump of a file (any size): two capital digits per byte, "\r\n" after
 * every bytesPerLine bytes and no line end after a last, incomplete line (00 7F FF with
 * bytesPerLine 2 gives "007F\r\nFF"). bytesPerLine 0 or less gives one line without line end;
 * an empty input an empty output.
 * Returns  1  done
 *          0  the input or the output cannot be opened (the output is not created when the
 *             input cannot be opened), the output path names the input's own file (nothing
 *             is written), or reading or writing (the final flush and close included)
 *             failed part way */
#define PDFBYTES_HEX_DONE 1
#define PDFBYTES_HEX_FAILED 0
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
 * stands, so it ends with a path separator, "" or NULL the current folder; an existing file
 * is replaced): the platform's font for the key's face and style (or the platform's
 * substitute when the face is not installed), with the font's own cmap, hinting tables,
 * hmtx and name, without post, glyph ids unchanged, outlines kept for the recorded
 * characters; a character the font lacks gets the glyph of the font's smallest recorded
 * unit. A font whose path would be longer than 511 characters, whose key is shorter than
 * eight characters or has a face part of 200 characters or more, or whose file cannot be
 * written is skipped. Returns the number of fonts, whether or not each file was written;
 * 0 for handle 0. Memory: one font at a time is held whole (at most its first 1 GiB)
 * while its file is cut and written. */
PDFBYTES_API int32_t _zu_fontProcessor_WriteFontFiles(int32_t handle, const char* folder);

/* Beside the contract: non-zero compact makes the later WriteFontFiles calls write compact
 * subsets (see PDFBYTES_FPARAM_COMPACT_SUBSET under getFParam: no hinting tables, a cmap of
 * the recorded characters alone, no glyph slots after the last kept glyph); 0 the ordinary
 * ones again. Returns 1, or 0 for handle 0, a destroyed handle or one of another family. */
PDFBYTES_API int32_t _zu_fontProcessor_SetCompact(int32_t handle, int32_t compact);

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
 *           fontPath is empty). A member of a collection (a .ttc face) gives -666 and
 *           writes nothing: the platform delivers its tables at their places in the
 *           collection file, which is no font file of its own; embed its subsets.
 *  mode 10  Unicode subset of the characters of the code map mapHandle (_mo_MUSInit /
 *           _mo_MakeUnicodeString), with a (1,0) format 6 cmap from the low byte of each
 *           code to its glyph; a character the font lacks (symbol fonts: also at U+F000 +
 *           its value) gets the space's glyph. An Arabic presentation form (U+FE80-U+FEFC,
 *           one letter in one joining form) that the font does not map but whose letter it
 *           maps takes the glyph the font's own GSUB gives that letter for the form (its
 *           isol, init, medi or fina feature in the arab script, else DFLT; one-glyph
 *           substitutions only), else the letter's own glyph; its record then holds the
 *           letter's Unicode value. Lam-alef ligatures are not decomposed: a font without
 *           them gets the space for them. Fonts that map the forms are unaffected. A map
 *           of code points (_mo_MUSInit with PDFBYTES_MUS_CODE_POINTS) may hold
 *           characters beyond U+FFFF: their glyph comes from the font's format 12
 *           subtable ((3,10), else (0,4) or (0,6)), lacking one they get the space and are
 *           listed in out, and their record holds the code point.
 *           Writes the subset to fontPath; with n the
 *           number of codes kept (at most 256): widths[0] = 0, widths[1] = n, widths[k + 2]
 *           = the width of code k (k = 1..n), widths[n + 3 + k] = its glyph with 0x200
 *           (2n + 4 entries). out[0] = M, out[1..M] = the Unicode values without a glyph
 *           and, as in mode 8, the bytes that code pages 1250-1257 leave undefined, all
 *           ascending; out[M + 1] = R (one record per code map entry, in no set order),
 *           then per record its code (its glyph with 0x200) and its Unicode value.
 *  mode 20  the descriptor record in out (int32 fields, byte offsets): 0 panose[10],
 *           40 ulUnicodeRange1-4, 56 ulCodePageRange1-2, 64 is a collection, 68 fsType,
 *           72 fsSelection, 76 has glyf, 80 has post, 84 usFirstCharIndex, 88
 *           usLastCharIndex, 92 winAscent, 96 winDescent, 100 capHeight, 104 width class,
 *           108 weight class, 112 xHeight, 116-128 head bbox (ascent .. bbox in 1/1000 em),
 *           132 italic angle (16.16), 136 symbol font, 140 has (3,1) cmap, 144 has (3,0)
 *           cmap, 148 full name (200 bytes UTF-16BE), 352 family name (200 bytes); bytes
 *           348-351 and 552-555 are not written, except with PDFBYTES_FPARAM_FONT_FILE_FORM
 *           (0x800): 348 the font file form, PDFBYTES_FONT_FILE_TRUETYPE (2: glyf outlines,
 *           embed as /FontFile2), PDFBYTES_FONT_FILE_OPENTYPE (3: CFF outlines, embed as
 *           /FontFile3 of /Subtype /OpenType) or PDFBYTES_FONT_FILE_NONE (0: CFF2 outlines,
 *           not embeddable), and 552 the dominant vertical stem (the CFF Private DICT's
 *           StdVW in 1/1000 em; 0 when the font gives none, as TrueType fonts do); from 556
 *           the platform's face name, zero-terminated, at most 199 characters (with 0x400:
 *           the 200 full-name bytes). out needs 756 bytes. Returns 0.
 *  mode 21  inserts each (character code -> glyph) of the font's cmap into the glyph map
 *           mapHandle (codes already there keep their glyph); out[0] = mapHandle. Handle 0:
 *           nothing inserted. Returns 0.
 *  others   out[i] = advance width (a + b + c, 1/1000 inch) of character code first + i,
 *           for the font's first to last character (at most 256 entries: a wider range
 *           gives -1). Returns 0.
 *
 * Modes 8, 9 and 10 with a non-empty streamPath also write the stream file (replaced):
 * "/Filter /FlateDecode\r\n/Length1 L\r\n>>\r\nstream\r\n" with L the font file's length,
 * then the font file as one zlib stream (default level, 2000-byte chunks, a sync flush
 * after each chunk but the last); the caller writes "<< /Length <result>" before it and
 * "endstream" after it. Their result is the compressed length, 0 without streamPath.
 * For an OpenType font with CFF outlines (a 'CFF ' table and no glyf) the second line is
 * "/Subtype /OpenType\r\n" instead: the file is an OpenType font ('OTTO', keeping head,
 * hhea, hmtx, maxp, OS/2, name, post and, as above, cmap), to be referenced as /FontFile3
 * (mode 20 with PDFBYTES_FPARAM_FONT_FILE_FORM says which form a font takes). Its subsets
 * keep glyph ids as the TrueType ones do: every glyph program stays at its place (glyph 0,
 * the used glyphs and the glyphs their accents draw with their own, the others a bare
 * endchar), and a subroutine that no kept glyph calls becomes a bare return, so no
 * subroutine number, bias or FDSelect entry changes. A CFF table that cannot be read gives
 * -666; fonts with CFF2 outlines (variable fonts, which no PDF font file form takes) give
 * PDFBYTES_FPARAM_CFF2_REFUSED (-700) in modes 8, 9 and 10 and write nothing. PDF readers
 * draw such a font's one-byte codes by glyph name (mode 8: /Type1 with /WinAnsiEncoding)
 * and ignore the format 6 cmap of mode 10: embed a mode 10 subset of a CFF font with 0x200
 * as a /Type0 font whose /CIDFontType0 has CID = glyph id and whose embedded CMap takes
 * each one-byte code k to widths[n + 3 + k]. A CID-keyed CFF font (a Top DICT with ROS, as
 * in the CJK collections) has no glyph names: its mode 8 subset cannot be drawn as a /Type1
 * font, so set text in such a face through mode 10 with 0x200 and that /Type0 route.
 * out holds 1 + M (+ 1 + 2R) int32 in modes 8 and 10, widths 258 (mode 8) or 2n + 4
 * (mode 10) uint16; a null out or widths receives nothing.
 *
 * PDFBYTES_FPARAM_COMPACT_SUBSET (0x1000) with mode 8 or 10 asks for a compact subset, for a
 * PDF viewer rather than a font engine: glyph ids stay, but the glyph slots after the last
 * kept glyph are cut (maxp numGlyphs = that glyph + 1; loca, hmtx and hhea follow), the
 * hinting tables (cvt, prep, fpgm) and post are dropped as hdmx, VDMX, LTSH and kern always
 * are, glyph 0 is kept, the slots left empty get advance and side bearing 0 (the PDF's
 * /Widths give the widths), mode 8's cmap becomes one format 4 subtable (3,1), or (3,0) for
 * a font read through its symbol map, holding only the characters collected, and every
 * table checksum and head.checkSumAdjustment are computed for the subset. widths, out,
 * codes and glyph ids are those of the same call without the bit. A font with CFF outlines
 * keeps its post; its CFF table's CharStrings, charset and FDSelect end at the last kept
 * glyph too. Other modes ignore the bit.
 *
 * Results: -1 no display context, no font, the font file of 0x400 cannot be opened or
 * read or holds no font (no TrueType or OpenType offset table whose directory has a whole
 * 'head' table: an empty or text file, a damaged font), 0x400 with modes 8-10, the stream
 * file or the raw copy cannot be written, fontPath or streamPath (modes 8-10) names the file
 * the platform selected the font from (the same path, another spelling or a link: nothing is
 * written; the DLL finds that file through gdi32's record of the realised font where gdi32 has
 * one, else through the registry's list of installed fonts and the fonts folder, and cannot
 * tell it for a font added from memory), or (width modes) the platform gives no widths; -500 the
 * font's licence forbids embedding (modes 8-10; bit 0x0001, or the restricted bit 0x0002 without
 * 0x0004 or 0x0008, as the platform reports them; also a font whose outline metrics cannot be had),
 * or mapHandle names no live map (mode 10 always, mode 21 when not 0); -700 CFF2 outlines (modes
 * 8-10); -666 no font data (subset not written or empty, or the platform gives no font); -30 the
 * compressor cannot be set up; -555 the last chunk did not end the stream; another zlib code when
 * an earlier chunk or the end of the compressor failed.
 *
 * Memory: the call holds the whole font (the platform's, or the file of 0x400; at most its
 * first 1 GiB), the subset it cuts and, for the stream file, the compressed font, which is
 * written only once it is complete. */
/* Modes (the mode word's low byte; any other value asks for widths), its bits, the values
 * of mode 7, the size of the mode 20 record and the results. */
#define PDFBYTES_FPARAM_TEXT_METRICS 1
/* widths: this or any other mode not named here */
#define PDFBYTES_FPARAM_WIDTHS 2
#define PDFBYTES_FPARAM_SYMBOLIC_FLAG 7
#define PDFBYTES_FPARAM_BYTE_SUBSET 8
#define PDFBYTES_FPARAM_WHOLE_FONT 9
#define PDFBYTES_FPARAM_UNICODE_SUBSET 10
#define PDFBYTES_FPARAM_DESCRIPTOR 20
#define PDFBYTES_FPARAM_GLYPH_MAP 21
#define PDFBYTES_FPARAM_GLYPH_IDS 0x200
#define PDFBYTES_FPARAM_FONT_FILE 0x400
/* mode 20: the font file form at bytes 348 and 552 of the record, one of
 * PDFBYTES_FONT_FILE_NONE, _TRUETYPE, _OPENTYPE */
#define PDFBYTES_FPARAM_FONT_FILE_FORM 0x800
#define PDFBYTES_FONT_FILE_NONE 0
#define PDFBYTES_FONT_FILE_TRUETYPE 2
#define PDFBYTES_FONT_FILE_OPENTYPE 3
/* a compact subset (modes 8 and 10; see above) */
#define PDFBYTES_FPARAM_COMPACT_SUBSET 0x1000
#define PDFBYTES_FPARAM_SYMBOLIC 4
#define PDFBYTES_FPARAM_NONSYMBOLIC 32
#define PDFBYTES_FPARAM_DESCRIPTOR_BYTES 756
/* where the platform's face name starts in the mode 20 record */
#define PDFBYTES_FPARAM_DESCRIPTOR_FACE_AT 556
#define PDFBYTES_FPARAM_FAILED (-1)
#define PDFBYTES_FPARAM_NOT_EMBEDDABLE (-500)
#define PDFBYTES_FPARAM_NO_FONT_DATA (-666)
#define PDFBYTES_FPARAM_STREAM_SETUP_FAILED (-30)
#define PDFBYTES_FPARAM_STREAM_NOT_FINISHED (-555)
/* modes 8, 9 and 10: the font's outlines are CFF2 */
#define PDFBYTES_FPARAM_CFF2_REFUSED (-700)
PDFBYTES_API int32_t getFParam(const char* streamPath, const char* faceName, float size,
                               int16_t bold, int16_t italic, int16_t modeWord, int32_t* out,
                               const char* usage, int32_t codePage, const char* fontPath,
                               int32_t mapHandle, uint16_t* widths);

/* ---- Font fallback (beside the 53) ------------------------------------- */
/*
 * Names the installed face to draw the characters of a text with that a face lacks, as
 * font linking would. Both binaries apply one rule to what the installed fonts' character
 * maps say (fontconfig's character sets on Linux, GDI's glyph indices on Windows), so
 * they choose the same face from the same font files:
 *  - the characters looked up are the distinct UTF-16 units of text from U+0020 to
 *    U+FFFF, without U+007F-U+009F and the surrogates (characters beyond U+FFFF, control
 *    characters and lone surrogates are neither missing nor covered); with
 *    PDFBYTES_FALLBACK_CODE_POINTS in italic, also the characters beyond U+FFFF that
 *    surrogate pairs of text spell, each one character;
 *  - the requested face is the one the platform serves for faceName (a face that is not
 *    installed is replaced as the system replaces it), and a character is missing when its
 *    character map has no glyph for it;
 *  - the candidates are the installed TrueType and OpenType families, each taken at the
 *    requested weight and italic, except a family whose name the byte interface cannot
 *    spell (it would hold "?") or that is longer than 31 bytes;
 *  - a character beyond U+FFFF is had when the face's own cmap table (as the platform
 *    gives the selected font's tables) maps it in a format 12 subtable: (3,10), else
 *    (0,4) or (0,6); a cmap larger than 16 MiB counts as mapping none of them;
 *  - the candidate whose face has the most of the missing characters wins; among equals
 *    the family name that comes first in byte order (bytes compared as unsigned); a
 *    candidate with none of them is never chosen.
 * A caller that needs every character calls again with the winner as faceName and the
 * units marked PDFBYTES_FALLBACK_MARK_LACKED as text, until the result is 0 or
 * PDFBYTES_FALLBACK_NONE.
 *   faceName      zero-terminated, at most its first 31 bytes are used.
 *   italic, bold  non-zero: italic, and weight 700 (else 400). Beside that, italic may
 *                 hold PDFBYTES_FALLBACK_CODE_POINTS (0x100), which is not read as italic:
 *                 characters beyond U+FFFF are looked up (see the first rule).
 *   text          length UTF-16 units in the host's byte order (NULL only with length 0).
 *   fallbackFace  room bytes, the caller's: receives the family name, zero-terminated
 *                 (empty for results 0 and PDFBYTES_FALLBACK_NONE). PDFBYTES_FACE_NAME_ROOM
 *                 bytes always suffice.
 *   missing       NULL or receives the number of distinct looked-up characters the face
 *                 lacks (for results of 0 and above and PDFBYTES_FALLBACK_NONE).
 *   marks         NULL or length bytes, the caller's: for each unit of text (written for
 *                 results of 0 and above and PDFBYTES_FALLBACK_NONE) one of
 *                 PDFBYTES_FALLBACK_MARK_HAS (the face has it), _FALLBACK (the face lacks it,
 *                 the named face has it), _LACKED (both lack it, or no face was named),
 *                 _NOT_LOOKED_UP (a control character or a surrogate; with
 *                 PDFBYTES_FALLBACK_CODE_POINTS both units of a pair take the mark of the
 *                 character they spell, and only lone surrogates are not looked up).
 * Returns the number (1 or more) of the missing characters the named face has, or:
 */
#define PDFBYTES_FALLBACK_MARK_HAS 0
#define PDFBYTES_FALLBACK_MARK_FALLBACK 1
#define PDFBYTES_FALLBACK_MARK_LACKED 2
#define PDFBYTES_FALLBACK_MARK_NOT_LOOKED_UP 3
/* in italic: characters beyond U+FFFF are looked up */
#define PDFBYTES_FALLBACK_CODE_POINTS 0x100
#define PDFBYTES_FACE_NAME_ROOM 32
/* the face has every looked-up character (fallbackFace empty) */
#define PDFBYTES_FALLBACK_COMPLETE 0
/* no installed face has any of the missing characters (fallbackFace empty) */
#define PDFBYTES_FALLBACK_NONE (-1)
/* NULL faceName or fallbackFace, room below 1, length below 0, or NULL text with a length;
 * nothing written */
#define PDFBYTES_FALLBACK_REFUSED (-2)
/* the name does not fit into room; nothing written */
#define PDFBYTES_FALLBACK_ROOM_TOO_SMALL (-3)
/* no display context or no font can be had; nothing written */
#define PDFBYTES_FALLBACK_NO_FONT (-4)
/* no memory; nothing written */
#define PDFBYTES_FALLBACK_NO_MEMORY (-5)
PDFBYTES_API int32_t findFallbackFont(const char* faceName, int16_t italic, int16_t bold,
                                      const uint16_t* text, int32_t length, char* fallbackFace,
                                      int32_t room, int32_t* missing, uint8_t* marks);

/* ---- Images ------------------------------------------------------------ */
/*
 * Picture kinds, recognised from the first bytes of the file whatever its
 * name: 0 BMP, 1 JPEG, 2 PNG, 3 GIF, 4 TIFF, 5 enhanced metafile,
 * 6 placeable Windows metafile, 7 OS/2 bitmap array, 8 JPEG 2000 file (JP2),
 * 9 JBIG2 file, 10 JPEG 2000 codestream. Only the headers are read, from the
 * file as the walk over them visits it (a few 64 KiB windows at a time): memory
 * stays small whatever the picture's size. Pictures must be smaller than 2 GiB.
 *
 * Probe results shared by GetPicInfo, GetPicInfoIsGrayscale and
 * ExtractFromBMP:
 *      0  the picture was described
 *   -500  the file cannot be opened or read (missing, a folder, 2 GiB or more)
 *     -1  not a picture of these kinds, or a broken one: a bad GIF, PNG, TIFF,
 *         JP2 or JBIG2 signature, a JPEG or JPEG 2000 marker walk that breaks
 *         off, a JPEG with no baseline, extended or progressive frame header
 *         (arithmetic-coded and hierarchical JPEGs), a JP2 without "ihdr", a
 *         JBIG2 file without the page asked for
 *     -4  a metafile signature that does not go on as it should
 * A BMP, GIF, TIFF or PNG that ends early is described from what it holds
 * (the missing bytes read as zeros), not refused.
 */

/* Picture kinds and probe results (above). */
#define PDFBYTES_PICTURE_BMP 0
#define PDFBYTES_PICTURE_JPEG 1
#define PDFBYTES_PICTURE_PNG 2
#define PDFBYTES_PICTURE_GIF 3
#define PDFBYTES_PICTURE_TIFF 4
#define PDFBYTES_PICTURE_EMF 5
#define PDFBYTES_PICTURE_WMF 6
#define PDFBYTES_PICTURE_OS2_BITMAP_ARRAY 7
#define PDFBYTES_PICTURE_JP2 8
#define PDFBYTES_PICTURE_JBIG2 9
#define PDFBYTES_PICTURE_J2K 10
#define PDFBYTES_PROBE_DONE 0
#define PDFBYTES_PROBE_NOT_OPENED (-500)
#define PDFBYTES_PROBE_NOT_A_PICTURE (-1)
#define PDFBYTES_PROBE_BAD_METAFILE (-4)
/* Describes a picture from its headers. Each output pointer may be NULL (that value is then
 * not stored); nothing is stored unless the result is 0.
 *   kind           the picture kind (above).
 *   width, height  in pixels (height as an absolute value; metafiles: an enhanced
 *                  metafile's bounds right + 1 by bottom + 1, a placeable metafile's size at
 *                  96 pixels per inch; JBIG2: the page's size).
 *   bitsPerPixel   BMP and OS/2: the bit count; JPEG, JPEG 2000 codestream: 24; PNG: the bit
 *                  depth, times 3 for RGB and RGBA; JP2: components * bits per component;
 *                  JBIG2: 1; GIF, TIFF and metafiles: 0.
 *   effectiveKind  the kind, except for a BMP that wraps a JPEG (compression 4: 1, and
 *                  bitsPerPixel 24) or a PNG (compression 5: 2, with the embedded PNG's width,
 *                  height and bitsPerPixel); ExtractFromBMP copies such a file out.
 *   page           the 1-based page of a JBIG2 file to describe; not used for other kinds.
 *   pageCount      JBIG2: the number of pages; 0 for every other kind.
 * Returns a probe result (above). */
PDFBYTES_API int32_t GetPicInfo(const char* path, int32_t* kind, int32_t* width, int32_t* height,
                                int32_t* bitsPerPixel, int32_t* effectiveKind, int32_t page,
                                int32_t* pageCount);

/* Probes a picture as GetPicInfo does and tells whether it is greyscale.
 *   greyBits  NULL or receives, when the result is 0, the bits per component of a greyscale
 *             picture, else 0. Greyscale are: a BMP or OS/2 bitmap with 1, 2, 4 or 8 bits
 *             whose palette runs from black (first entry) to white (last entry) through grey
 *             entries, each one differing from the one before; a one-component JPEG, JP2
 *             or JPEG 2000 codestream; a grey PNG without alpha (grey with alpha gives 0);
 *             JBIG2 (1).
 *   page      as for GetPicInfo.
 * Returns a probe result (above). */
PDFBYTES_API int32_t GetPicInfoIsGrayscale(const char* path, int32_t* greyBits, int32_t page);

/* Copies the JPEG or PNG file that a BMP (or OS/2 bitmap array) with compression 4 or 5
 * carries as its pixel data: every byte from the pixel data offset to the end of the input,
 * unchanged (bytes after the embedded file included), streamed in small pieces. The
 * output is replaced only once the input has been probed: a failure before that
 * leaves an existing output as it was (a missing one is created empty); it stays empty
 * unless bytes are copied.
 * Returns the number of bytes copied (the size of the output); 0 when the input is a picture
 * that wraps no JPEG or PNG; -500 when the input cannot be opened or read, the output path
 * is NULL or empty or names the input's own file, the output cannot be opened, or writing
 * it (its close included) fails; -1 or -4 when the probe fails (above). */
#define PDFBYTES_EXTRACT_NOTHING_WRAPPED 0
#define PDFBYTES_EXTRACT_FILE_FAILED (-500)
PDFBYTES_API int32_t ExtractFromBMP(const char* inputPath, const char* outputPath);

/* PNG filter types, and the results of CreatePNGDataFromFile and CreatePNGAlphaDataFromFile. */
#define PDFBYTES_PNG_FILTER_NONE 0
#define PDFBYTES_PNG_FILTER_SUB 1
#define PDFBYTES_PNG_FILTER_UP 2
#define PDFBYTES_PNG_FILTER_AVERAGE 3
#define PDFBYTES_PNG_FILTER_PAETH 4
#define PDFBYTES_PNG_ROWS_DONE 1
#define PDFBYTES_PNG_ROWS_FAILED 0
/* Writes PNG image data before compression (for each row one filter type byte and the
 * filtered row: rowCount * (rowLength + 1) bytes), for the host to deflate into IDAT chunks
 * or into a stream with a PNG predictor.
 *   inputPath        rowCount rows of rowLength raw bytes each, one after the other; rows a
 *                    short input does not fill read as zeros.
 *   filterTypes      filterTypeCount bytes, at least 1: row i is filtered with entry i, every
 *                    row past the list with the last entry. 0 None, 1 Sub, 2 Up, 3 Average,
 *                    4 Paeth; a type above 4 leaves the row unfiltered and is written as 0.
 *   rowLength        bytes per row, 0 or more.
 *   bytesPerPixel    distance in bytes to a sample's left neighbour, 1 to 255 (only the low
 *                    byte of the argument is used).
 *   rowCount         rows to write; 0 or less writes an empty output.
 *   ignored5, ignored9, ignored10, ignored11  not read.
 * Returns  1  every row was written
 *          0  a file cannot be opened (the output is not created when the input cannot be
 *             opened), the output path names the input's own file, a read of the input
 *             failed (a short input is no failure), a write (the final flush and close
 *             included) failed, no memory, or refused arguments: NULL or empty type list,
 *             rowLength < 0, bytesPerPixel's low byte 0.
 * Memory is three rows; the buffers are had before any file is opened, so a row length they
 * cannot be had for leaves an existing output as it was. */
PDFBYTES_API int32_t CreatePNGDataFromFile(const char* inputPath, const char* outputPath,
                                           const uint8_t* filterTypes, int32_t filterTypeCount,
                                           int32_t ignored5, int32_t rowLength,
                                           int32_t bytesPerPixel, int32_t rowCount,
                                           int32_t ignored9, int32_t ignored10, int32_t ignored11);

/* Interleaves a colour file and an alpha file pixel by pixel and writes the result as PNG
 * image data before compression: for each row one filter type byte and
 * colourRowLength + alphaRowLength filtered bytes, holding pixelsPerRow pixels of
 * colourBytesPerPixel colour bytes followed by alphaBytesPerPixel alpha bytes, then zeros to
 * the end of the row. Rows are filtered with colourBytesPerPixel + alphaBytesPerPixel bytes
 * per pixel.
 *   colourPath, alphaPath  rowCount rows each; a row is colourRowLength (alphaRowLength)
 *                    bytes, preceded by its own filter type byte when colourRowsFiltered
 *                    (alphaRowsFiltered) is not 0, in which case the rows are PNG scanlines
 *                    and are unfiltered first. Rows a short input does not fill read as zeros.
 *   filterTypes      for the output rows, as for CreatePNGDataFromFile.
 *   colourRowLength, alphaRowLength  bytes per input row, 0 or more; must hold pixelsPerRow
 *                    pixels.
 *   colourBytesPerPixel, alphaBytesPerPixel  1 to 255 (low byte used).
 *   rowCount, pixelsPerRow  rows to write; pixels per row, 0 or more.
 *   ignored8, ignored15, ignored16  not read.
 * Returns  1  every row was written
 *          0  a file cannot be opened (files are opened colour, alpha, output: a later one is
 *             not created when an earlier cannot be opened), the output path names one of
 *             the inputs' files, a read failed, a write (the final flush and close included)
 *             failed, no memory, or refused arguments: NULL or empty type list, a negative
 *             length or pixel count, a bytes-per-pixel low byte of 0, pixels that do not fit
 *             an input row.
 * Memory is three rows of each plane and of the output, had before any file is opened. */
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
 *                        -100, -500 for the input) leaves an existing file as it was. Not the
 *                        input's own file (the same path, another spelling of it, or a link
 *                        to it: -500, nothing written); nor is any side or soft mask file.
 *   lengthObjectNumber   a: the object number the host keeps for the stream's length; the
 *                        dictionary says "/Length a 0 R". An own soft mask is object a + 1 with
 *                        its length object a + 2; a palette or JBIG2 globals object is one more
 *                        than the larger of a and the mask number after the mask step.
 *                        a must be 1 or more, and every number the dictionary names must
 *                        stay below 2^31: otherwise -1, nothing written.
 *   width, height        receive the width and the absolute height (low 16 bits), on success
 *                        only. May be null.
 *   ignored6             not used.
 *   invert               not 0: the dictionary gets /Decode [1 0 1 0 1 0 1 0] (a CMYK JPEG
 *                        gets it always).
 *   colourKeyMask        PDF text written as " /Mask <text>" for RGB and CMYK pictures when not
 *                        empty (for example "[0 10 0 10 0 10]"). May be null (empty).
 *   sideFilePath         receives the palette (3 raw bytes red, green, blue per entry) of an
 *                        indexed picture, or the JBIG2 globals segment (its header then its
 *                        data bytes). Written best effort: a file that cannot be created (or
 *                        names the input's own file, which is left alone) is not an error.
 *   sideObjectNumber     receives the palette or globals object number when the dictionary
 *                        refers to one; left alone otherwise. May be null.
 *   softMaskPath         file for an own soft mask: a whole image XObject body (dictionary,
 *                        "stream\r\n", then the samples UNCOMPRESSED although the dictionary
 *                        names FlateDecode: compress it with zipFile before use). Samples are
 *                        rows from the top, 8 or 16 bits per pixel for alpha channels, 1 bit
 *                        (rows padded to bytes, first pixel in the high bit) for the pixels a
 *                        run-length bitmap skips; all bits set is opaque. The literal
 *                        "ITSMASKIMAGE" instead marks a greyscale picture as a mask image (and
 *                        no soft mask is made). NULL or "" (or the input's own file) for a
 *                        picture whose own soft mask is to be made gives -51: pass maskNumber
 *                        -1 to make none.
 *   maskNumber           in and out. In: > 0 the object number of a mask the host made (the
 *                        picture's own transparency is ignored); -1 no mask at all; 0 or below
 *                        -1 the picture's own transparency (PNG alpha, BMP alpha channel,
 *                        run-length holes) becomes a soft mask. Out: a + 2 when the
 *                        dictionary refers to an own soft mask (also when the call then
 *                        fails, -51 included); 0 when one turned out fully opaque (its
 *                        dictionary entry is then a "%" comment line and the soft mask file
 *                        holds its dictionary only); the value passed in otherwise. May be
 *                        null (taken as 0, so a picture with transparency needs a
 *                        softMaskPath; nothing stored).
 *   pdfVersion           target version times ten (14 to 17); below 15 16-bit PNG samples are
 *                        reduced to their high bytes.
 *   maskKind             "SMask": a host's mask is written /SMask, anything else /Mask;
 *                        "Mask" with "ITSMASKIMAGE" adds "/ImageMask true". May be null.
 *   page                 JBIG2 page number, from 1.
 *
 * Temporary file: PNG re-encoding inflates the image data into a new file in outputPath's
 * folder, named "pdfbytes-", 16 random hexadecimal digits and ".idat.raw", created
 * exclusively (never an existing file, and no link is followed), readable and writable by
 * its owner only, and removed on every way out. No other name is touched: the output or
 * the soft mask may be named inputPath + ".idat.raw".
 *
 * Returns the number of stream data bytes written (the dictionary is not counted), or:
 *   -500  the input cannot be opened or read, or the output cannot be created (also an
 *         empty outputPath, or the input's own file)
 *   -1    not a picture dobmp writes: an unknown format, GIF, TIFF, a metafile, an
 *         interlaced PNG or one of an unknown colour type, a BMP wrapping a JPEG or PNG
 *         (compression 4 or 5: extract it with ExtractFromBMP first), a JPEG whose component
 *         count is not 1, 3 or 4, a BMP of another depth, with a width below 1 or a height of
 *         0, whose pixel data lies beyond the end of the file or whose rows do not all fit in
 *         it, whose run-length compression does not match its depth, or a 16-bit BMP whose
 *         compression is neither 0 nor 3; no JBIG2 page of that number; an object number
 *         below 1 or one that would pass 2^31 - 1 (lengthObjectNumber); or another probe code
 *   -4    a metafile whose header is damaged
 *   -100  "ITSMASKIMAGE" for a picture that is not greyscale
 *   -51   the soft mask file cannot be created (or names the input's own file)
 *   -30, -31, -32, -33  the compressor could not be set up, ended, fed or finished
 *   -40, -41, -42  PNG re-encoding: the decompressor could not be set up or ended, the
 *         image data is corrupt or inflates to fewer rows than the header promises
 *   -44   PNG re-encoding: the temporary file cannot be created or used, or its name would
 *         exceed 259 characters (outputPath's folder and 34 characters)
 *   -601  the stream data outgrew 2^31 - 1 bytes
 *   -602  writing the output or the soft mask file failed (a full disk)
 *   -603  memory for the picture's buffers could not be had, or they would pass
 *         PDFBYTES_CALL_MEMORY_BUDGET (a block of rows of the picture's width)
 * Memory: a few rows of the picture, whatever its declared size (run-length bitmaps are
 * decoded a block of rows at a time; a bottom-up one twice, its blocks from the last).
 * After a failure once the output was opened, the output holds the dictionary and part of
 * the data: discard it. */
/* maskNumber: no soft mask; the picture's own transparency */
#define PDFBYTES_DOBMP_NO_MASK (-1)
#define PDFBYTES_DOBMP_OWN_MASK 0
#define PDFBYTES_DOBMP_NOT_OPENED (-500)
#define PDFBYTES_DOBMP_UNSUPPORTED (-1)
#define PDFBYTES_DOBMP_BAD_METAFILE (-4)
#define PDFBYTES_DOBMP_NOT_GREYSCALE (-100)
#define PDFBYTES_DOBMP_MASK_NOT_CREATED (-51)
#define PDFBYTES_DOBMP_DEFLATE_SETUP_FAILED (-30)
#define PDFBYTES_DOBMP_DEFLATE_END_FAILED (-31)
#define PDFBYTES_DOBMP_DEFLATE_FEED_FAILED (-32)
#define PDFBYTES_DOBMP_DEFLATE_FINISH_FAILED (-33)
#define PDFBYTES_DOBMP_INFLATE_SETUP_FAILED (-40)
#define PDFBYTES_DOBMP_INFLATE_END_FAILED (-41)
#define PDFBYTES_DOBMP_INFLATE_DAMAGED (-42)
#define PDFBYTES_DOBMP_TEMPORARY_FAILED (-44)
#define PDFBYTES_DOBMP_TOO_LONG (-601)
#define PDFBYTES_DOBMP_WRITE_FAILED (-602)
#define PDFBYTES_DOBMP_NO_MEMORY (-603)
PDFBYTES_API int32_t dobmp(const char* inputPath, const char* outputPath,
                           int32_t lengthObjectNumber, int16_t* width, int16_t* height,
                           intptr_t ignored6, int32_t invert, const char* colourKeyMask,
                           const char* sideFilePath, int32_t* sideObjectNumber,
                           const char* softMaskPath, int32_t* maskNumber, int32_t pdfVersion,
                           const char* maskKind, int32_t page);

/* Converts a BMP file into a Windows metafile file that draws the bitmap once, at 0, 0 at
 * its own size in pixels (one copy with SRCCOPY).
 * bitmapPath: a BMP file as the platform loads it: core (12-byte), info (40), V4 (108) or
 *   V5 (124) header; 1, 4, 8, 16, 24 or 32 bits a pixel; uncompressed, RLE8, RLE4 or bit
 *   fields; rows bottom-up or (uncompressed) top-down. At most 32767 pixels a side on Linux.
 *   On both platforms a bitmap whose header declares more pixels than fit
 *   PDFBYTES_CALL_MEMORY_BUDGET bytes at 4 bytes a pixel (the one record that holds them) is
 *   one that cannot be loaded, whatever the file holds: result 0, the metafile empty.
 * metafilePath: the metafile to write (replaced when it exists): a standard Windows
 *   metafile without a placeable header, as the platform's metafile recorder writes it (on
 *   Linux: the header record, one META_DIBSTRETCHBLT holding the bitmap as a 32-bit
 *   bottom-up DIB with 8-8-8 bit-field masks, META_EOF).
 * Returns the result of the copy: not 0 when it was recorded; 0 when the bitmap cannot be
 * loaded (a missing file, not a bitmap, a header or palette or pixel data cut short), and
 * then the metafile is still written, complete and empty (header and end record only);
 * 0 when the metafile cannot be created or written (a missing folder, a null path), or names
 * the bitmap's own file (the same path, another spelling of it, or a link to it: the bitmap
 * is left as it was and no metafile written).
 * The bitmap is held in memory whole while it is converted: the metafile holds all its
 * pixels in one record. */
#define PDFBYTES_BMP2WMF_FAILED 0
PDFBYTES_API int32_t bmp2wmf(const char* bitmapPath, const char* metafilePath);

/* ---- Word wrap --------------------------------------------------------- */

/* Breaks text into lines no wider than maxWidth, measured with the installed font faceName
 * (a missing face is replaced as the system replaces it) at size points, italic when the
 * low byte of italic is non-zero, bold (weight 700, else 100) when bold is non-zero, with
 * the character set of codePage.
 *
 * Units: widths and metrics are thousandths of an inch of the text at size points (the
 * font is measured at ten times size, in pixels of the screen, and scaled back).
 * text: zero-terminated bytes in codePage. Code pages 65001, 1200 and 1201 are handed to
 *   wwW (for 1200/1201 text holds zero-terminated UTF-16LE/BE units).
 * out: caller's array of 3 + 3 * (n + 1) integers, n being strlen(text) (for 1200 and 1201
 *   the number of UTF-16 units before the zero unit): a text of n characters never gives
 *   more than n + 1 lines, and nothing is written past that room.
 *   out[0] height, out[1] external leading, out[2] ascent of the font; then for line k
 *   out[3 + 3k] its first and out[4 + 3k] its last byte (counted from 1, inclusive; a
 *   line whose first is last + 1 is empty) and out[5 + 3k] its width, truncated.
 * Lines break at spaces (the spaces begin the next line and count in its width, not in
 *   the width of the line they end; spaces that end the text count in no width), at
 *   carriage returns (which lie in no line; a following line feed begins the next line)
 *   and inside a word wider than maxWidth (the character that does not fit begins the
 *   next line). Two bytes of a double-byte character (code pages 932, 936,
 *   949, 950, 1361) are never split. rescan non-zero: after a break at spaces, the
 *   characters after the first space are measured again, and the first space of a run of
 *   two or more at a break lies in no line.
 * reserved: no effect.
 * Returns the number of lines (0 for an empty or null text, whose metrics are still
 * written); -1 when no display context or font can be had, a measurement fails or out is
 * null (out[0..2] may then be written, the lines are not to be read).
 * Environment: with PDFBYTES_UNCACHED_MEASURE set to a value other than "" and "0" when
 * the process first measures, ww, wwW, _qvTrimA and _qvTrimW keep no measured font: each
 * call makes its font afresh and measures every run whole. The results are the same
 * either way; it is there to show that, and costs the speed of the kept fonts. */
/* ww and wwW: no display context or font, a failed measurement */
#define PDFBYTES_WRAP_FAILED (-1)
PDFBYTES_API int32_t ww(const char* text, const char* faceName, float size, int16_t italic,
                        int16_t bold, float maxWidth, int32_t* out, int16_t rescan,
                        uint16_t codePage, int16_t reserved);

/* As ww on the text converted to UTF-16: text holds zero-terminated UTF-16LE (1200) or
 * UTF-16BE (1201) units, or zero-terminated bytes in codePage (any other code page; one
 * that cannot be converted is read in the process ANSI code page). Positions count UTF-16
 * units of the converted text, whose length n never exceeds the byte length, so an out of
 * 3 + 3 * (strlen(text) + 1) integers is enough for byte text. A surrogate pair is never
 * split. A text that converts to nothing gives 0 lines. */
PDFBYTES_API int32_t wwW(const char* text, const char* faceName, float size, int16_t italic,
                         int16_t bold, float maxWidth, int32_t* out, int16_t rescan,
                         uint16_t codePage);

/* ---- Trim -------------------------------------------------------------- */

/* Says how many characters of text fit into maxWidth, measured as by ww (same font
 * arguments and units; the ellipsis is the byte 0x85 measured in the same font):
 *   mode 5: an ellipsis in the middle; returns head * 100000 + tail, the number of leading
 *     and trailing bytes to show around it (only the text before its first carriage return
 *     counts; the head grows first and the two stay of about equal width), -1 when that
 *     whole text can be shown, 0 when not even the ellipsis fits (the value is computed
 *     in 32 bits: a head of more than 21474 bytes wraps);
 *   mode 3: an ellipsis at the end: the leading bytes that fit together with it;
 *   mode 4: as 3, ending after the last space or carriage return (0 if there is none);
 *   mode 2: no ellipsis, ending after the last space or carriage return (0 if none);
 *   any other mode: no ellipsis, the leading bytes that fit.
 * In the modes other than 5 the count stops at the first carriage return, which is
 * counted in when it fits; when everything fits the count is the whole length. Counts
 * never end inside a double-byte character (code pages 932, 936, 949, 950, 1361).
 * Code pages 65001, 1200 and 1201 are handed to _qvTrimW. A null text is an empty one.
 * reserved7, reserved10: no effect. Returns the count, -1 when no display context or font
 * can be had or a measurement fails (in mode 5 the same value as "all fits"). */
/* Modes (any other value: PDFBYTES_TRIM_BYTES) and the results that are no count. */
#define PDFBYTES_TRIM_BYTES 0
#define PDFBYTES_TRIM_WORDS 2
#define PDFBYTES_TRIM_ELLIPSIS_END 3
#define PDFBYTES_TRIM_ELLIPSIS_END_WORDS 4
#define PDFBYTES_TRIM_ELLIPSIS_MIDDLE 5
#define PDFBYTES_TRIM_FAILED (-1)
/* mode 5 */
#define PDFBYTES_TRIM_ALL_FITS (-1)
/* mode 5: head * PDFBYTES_TRIM_HEAD_FACTOR + tail */
#define PDFBYTES_TRIM_HEAD_FACTOR 100000
PDFBYTES_API int32_t _qvTrimA(const char* text, const char* faceName, float size, int16_t italic,
                              int16_t bold, float maxWidth, int16_t reserved7, uint16_t codePage,
                              int16_t mode, int16_t reserved10);

/* As _qvTrimA on the text converted to UTF-16 (text as for wwW); counts are UTF-16 units
 * of the converted text and never end inside a surrogate pair. */
PDFBYTES_API int32_t _qvTrimW(const char* text, const char* faceName, float size, int16_t italic,
                              int16_t bold, float maxWidth, int16_t reserved7, uint16_t codePage,
                              int16_t mode);

/* ---- Bidi -------------------------------------------------------------- */

/* Reorders one line of Hebrew or Arabic byte text from logical order into left-to-right
 * visual order, for writing into a content stream: runs of right-to-left letters are
 * reversed in place, numbers inside them keep their digit order (a single "." "," ":" and the
 * like between digits joins them into one number), "()" "<>" "[]" inside a reversed run are
 * mirrored, and every other run stays where it is. A single-level scheme on byte tables of
 * its own, not the Unicode bidirectional algorithm.
 *   src       len bytes in logical order; no terminator is needed or read.
 *   len       0 or more.
 *   dst       len bytes, the caller's, not overlapping src; no terminator is written.
 *   codePage  1255 (Hebrew) or 1256 (Arabic); with any other code page the text is copied
 *             unchanged.
 * Returns len; 0 for len <= 0, NULL src or dst, or no memory (nothing written). */
PDFBYTES_API int32_t formatBIDIString(const char* src, int32_t len, char* dst, int32_t codePage);

/* ---- Arabic ------------------------------------------------------------ */
/*
 * Arabic letters (U+0621-U+064A) to the isolated, initial, medial and final
 * forms of Arabic Presentation Forms-B by their neighbours, lam followed by
 * alef (U+0622, U+0623, U+0625, U+0627) to one lam-alef ligature; marks
 * (U+064B-U+0658 and the other Arabic marks) are skipped when neighbours are
 * looked for, and a mark between a lam and its alef follows the ligature.
 * Every other unit is copied. src and dst are the caller's, count and
 * *outCount count UTF-16 units, dst must not overlap src, and nothing is
 * terminated. With outCount NULL nothing is done.
 */

/* Shapes count units stored in logical order (first unit read first).
 *   dst       count units: they are set to 0, then the shaped text is written from the start
 *             (ligatures make it shorter than count).
 *   outCount  receives the units written; 0 for count <= 0 or NULL src or dst.
 * Returns 0. */
PDFBYTES_API int32_t _arabic_toformsb_ltr(const uint16_t* src, int32_t count, uint16_t* dst,
                                          int32_t* outCount);

/* As _arabic_toformsb_ltr on text stored in reversed order (last unit read first, as
 * formatBIDIString leaves it); the result stays reversed and starts at dst[0]. Units of dst
 * past *outCount hold leftovers of the work.
 * Returns 0. */
PDFBYTES_API int32_t _arabic_toformsb_rtl(const uint16_t* src, int32_t count, uint16_t* dst,
                                          int32_t* outCount);

/* Turns presentation forms back into base letters; a lam-alef ligature becomes lam, alef.
 *   dst       2 * count units hold any result (each ligature doubles).
 *   outCount  in: the size of dst in units (its units are set to 0 first; the conversion
 *             stops at the first unit or ligature that does not fit); out: the units written.
 * Returns 0. */
PDFBYTES_API int32_t _arabic_fromformsb_ltr(const uint16_t* src, int32_t count, uint16_t* dst,
                                            int32_t* outCount);

/* As _arabic_fromformsb_ltr for reversed text: a lam-alef ligature becomes alef, lam.
 * Returns 0. */
PDFBYTES_API int32_t _arabic_fromformsb_rtl(const uint16_t* src, int32_t count, uint16_t* dst,
                                            int32_t* outCount);

/* ---- MUS (Unicode string maps) ----------------------------------------- */
/*
 * The codes of text shown with an embedded subset font. A code map gives
 * each UTF-16 unit met a one-byte code (1, 2, ... in order of first
 * appearance, from a counter the host keeps); a glyph map, filled by
 * getFParam mode 21, gives each character its glyph number. Both are owned
 * by the library from _mo_MUSInit to _mo_MUSRelease and named by positive
 * 32-bit handles, which getFParam accepts too.
 */

/* Creates the maps of one font.
 *   codeMapHandle   in/out: when it holds 0, a code map is created and its handle stored
 *                   there; any other value is left as it is. NULL: skipped.
 *   glyphMapHandle  in/out, only when wide is 1: when it holds 0, a glyph map is created
 *                   and its handle stored. NULL: skipped.
 *   wide            1 for a font addressed by glyph numbers; other values create no glyph
 *                   map. Beside the contract, PDFBYTES_MUS_CODE_POINTS (0x100) added to it
 *                   makes the code map created a map of code points: _mo_MakeUnicodeString
 *                   then records a surrogate pair as one character (its code point, one code,
 *                   two digits, and in wide mode the glyph map's entry for the code point),
 *                   and getFParam mode 10 takes such a character's glyph from the font's
 *                   format 12 character map. Without it a surrogate pair is two units, as
 *                   the contract has it. The rest of wide is read as above.
 * Returns 0; a map that cannot be created (no memory) leaves its handle 0. */
#define PDFBYTES_MUS_CODE_POINTS 0x100
PDFBYTES_API int32_t _mo_MUSInit(int32_t* codeMapHandle, int32_t* glyphMapHandle, int32_t wide);

/* Destroys the code map and, only when wide (without PDFBYTES_MUS_CODE_POINTS) is 1, the
 * glyph map; handles that name no live map (0, released) are skipped. Returns 0. */
PDFBYTES_API int32_t _mo_MUSRelease(int32_t codeMap, int32_t glyphMap, int32_t wide);

/* Turns byte text into the hexadecimal digits of a PDF hexadecimal string (without "<" ">")
 * for the font of the maps: the text is converted to UTF-16, Arabic letters are shaped as
 * for _arabic_toformsb_rtl, and each unit is recorded in the code map (a unit met for the
 * first time gets *counter, which then grows by 1).
 *   text            byteCount bytes in codePage, in visual order (as formatBIDIString
 *                   leaves it).
 *   codeMapHandle   in/out: a live code map (left unchanged).
 *   counter         in/out: the next code, low 16 bits used; 0 starts a new font at 1.
 *                   On return the next code after this call.
 *   out             the caller's, 4 bytes per text byte; no terminator.
 *   reserved6       not read.
 *   wide            0: two digits per unit, its code ("%02X"; past FF the code's low byte).
 *                   Other values: four digits per unit, its glyph number from the glyph map
 *                   (its low 16 bits; 0 for a unit not in the map, or without a glyph map:
 *                   wide other than 1, or a handle that is not positive or names no map).
 *   glyphMapHandle  in/out, read when wide is 1; NULL allowed.
 * Returns the code bytes the digits stand for (digits / 2: one per unit with wide 0, two
 * otherwise); 0 for byteCount <= 0, NULL text or out, or a failed conversion (nothing written;
 * a counter of 0 comes back 1); 0 for NULL codeMapHandle or counter, or a code map handle
 * naming no map (nothing written, counter untouched). */
PDFBYTES_API int32_t _mo_MakeUnicodeString(const char* text, int32_t byteCount,
                                           int32_t* codeMapHandle, int32_t* counter, char* out,
                                           int32_t reserved6, int32_t codePage, int32_t wide,
                                           int32_t* glyphMapHandle);

/* Converts byteCount bytes of text in codePage to big-endian UTF-16 (no byte-order mark, no
 * terminator), as a PDF text string's bytes after its FE FF mark.
 *   out  the caller's, 2 bytes per text byte.
 * Returns the units written; 0 for byteCount <= 0, NULL text or out, or a failed conversion
 * (a code page the system does not know). */
PDFBYTES_API int32_t _mo_ToUnicode(const char* text, int32_t byteCount, uint8_t* out,
                                   int32_t codePage);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ---- Measurement ------------------------------------------------------- */

/* getPar's types and its failure. */
#define PDFBYTES_PAR_OFFSET_X 1
#define PDFBYTES_PAR_OFFSET_Y 2
#define PDFBYTES_PAR_PRINTABLE_WIDTH 3
#define PDFBYTES_PAR_PRINTABLE_HEIGHT 4
#define PDFBYTES_PAR_HORIZONTAL_SIZE 5
#define PDFBYTES_PAR_FAILED (-1)
/*
 * getPar(type): a metric of the display device, or -1 when no display context can be had.
 *   1, 2  physical offset x, y, in pixels;
 *   3, 4  physical width - offset x, height - offset y, in pixels, minus the horizontal,
 *         vertical size in thousandths of an inch;
 *   5     horizontal size in thousandths of an inch (millimetres * 10000 / 254);
 *   any other type: 0.
 * A display has no printable area, so 1 to 4 are 0 or negative there; the Linux library's
 * display is a 1024 x 768 screen at 96 pixels per inch (getPar(5) is 10669).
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

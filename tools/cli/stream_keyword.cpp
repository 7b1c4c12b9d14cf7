/*
 * Two checks on the raw bytes of a file, read in binary mode so that CR LF arrives unchanged.
 */
#include "stream_keyword.h"

#include <fstream>

namespace pdfbytes::cli {

bool hasStreamKeywordLine(const std::string& path, size_t pieceSize) {
    static const std::string kKeyword = "stream\r\n";
    std::ifstream file(path, std::ios::binary);
    std::string piece;
    char c;
    while (file.get(c)) {
        piece += c;
        // With pieceSize 10, ten other bytes and then the keyword still match, as the piece
        // restarts after the tenth.
        if (c == '\n' || piece.size() == pieceSize) {
            if (piece == kKeyword) {
                return true;
            }
            piece.clear();
        }
    }
    return false;
}

bool startsWithDictionary(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char start[2] = {};
    return file.read(start, 2) && start[0] == '<' && start[1] == '<';
}

}  // namespace pdfbytes::cli

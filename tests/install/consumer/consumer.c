/* A host in plain C built against an installed pdfbytes: the header's
 * version agrees with the library's, and one export answers correctly. */
#include <pdfbytes.h>
#include <stdio.h>
#include <string.h>

int main(void) {
    /* RFC 1321's digest of "abc". */
    static const unsigned char expected[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                               0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
    unsigned char digest[16];
    int version = getVersion();
    if (version != PDFBYTES_VERSION ||
        version != PDFBYTES_VERSION_MAJOR * 100 + PDFBYTES_VERSION_MINOR) {
        fprintf(stderr, "library version %d, header version %d\n", version, PDFBYTES_VERSION);
        return 1;
    }
    MD5String((const uint8_t*)"abc", 3, digest);
    if (memcmp(digest, expected, sizeof digest) != 0) {
        fprintf(stderr, "MD5String gave a wrong digest\n");
        return 1;
    }
    printf("pdfbytes %s\n", PDFBYTES_VERSION_STRING);
    return 0;
}

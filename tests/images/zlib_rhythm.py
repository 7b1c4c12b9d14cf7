"""Compresses a file as the image stream data is compressed: zlib at the
given level, a sync flush after every 3000 input bytes, the rest finished.
Arguments: input, level, output."""
import sys
import zlib

data = open(sys.argv[1], "rb").read()
compressor = zlib.compressobj(int(sys.argv[2]))
out = bytearray()
full = len(data) // 3000 * 3000
for at in range(0, full, 3000):
    out += compressor.compress(data[at:at + 3000]) + compressor.flush(zlib.Z_SYNC_FLUSH)
out += compressor.compress(data[full:]) + compressor.flush(zlib.Z_FINISH)
open(sys.argv[3], "wb").write(bytes(out))

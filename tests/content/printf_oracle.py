"""glibc's own printf, in the C locale, as the oracle for the float formatter.

Reads lines "<format as hex> <four single-precision values as hex bits>" and
writes, for each, the hex of what snprintf gives for the four values widened
to double, or "long" when that is more than 399 characters.
"""
import ctypes
import struct
import sys

libc = ctypes.CDLL("libc.so.6")
libc.setlocale(6, b"C")  # LC_ALL
buffer = ctypes.create_string_buffer(4096)

with open(sys.argv[1]) as cases, open(sys.argv[2], "w") as out:
    for line in cases:
        fields = line.split()
        fmt = bytes.fromhex(fields[0])
        values = [struct.unpack("<f", bytes.fromhex(v))[0] for v in fields[1:5]]
        n = libc.snprintf(buffer, len(buffer), fmt, *[ctypes.c_double(v) for v in values])
        out.write(("long" if n > 399 else buffer.raw[:n].hex()) + "\n")

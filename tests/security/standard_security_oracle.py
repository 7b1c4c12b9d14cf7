"""An independent computation of the PDF standard security handler
(revisions 2 and 3), written from the published algorithms with hashlib's
MD5 and a plain RC4, for the tests to compare against.

Usage (all byte values in hex, "-" for an empty value):
  keys OWNER USER P ID R N [O]   prints O, U and the file key, one per line;
                                 with O given, the owner step is skipped and
                                 the key and U are derived from that O
  object KEY OBJ GEN DATA        prints DATA encrypted with the object key
  rc4 KEY DATA                   prints DATA encrypted with RC4 under KEY
"""
import hashlib
import struct
import sys

PAD = bytes.fromhex(
    "28bf4e5e4e758a4164004e56fffa01082e2e00b6d0683e802f0ca9fe6453697a")


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) % 256
        s[i], s[j] = s[j], s[i]
    i = j = 0
    out = bytearray()
    for byte in data:
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) % 256])
    return bytes(out)


def md5(data):
    return hashlib.md5(data).digest()


def pad_password(password):
    return (password[:32] + PAD)[:32]


def owner_entry(owner, user, revision, n):
    """Algorithm 3."""
    digest = md5(pad_password(owner))
    if revision >= 3:
        for _ in range(50):
            digest = md5(digest)
    key = digest[:n]
    result = rc4(key, pad_password(user))
    if revision >= 3:
        for i in range(1, 20):
            result = rc4(bytes(b ^ i for b in key), result)
    return result


def file_key(user, o_entry, permissions, identifier, revision, n):
    """Algorithm 2."""
    digest = md5(pad_password(user) + o_entry +
                 struct.pack("<i", permissions) + identifier)
    if revision >= 3:
        for _ in range(50):
            digest = md5(digest[:n])
    return digest[:n]


def user_entry(key, identifier, revision):
    """Algorithm 4 for revision 2, Algorithm 5 for revision 3 (whose last
    16 bytes the handler takes from the revision 2 computation)."""
    r2 = rc4(key, PAD)
    if revision < 3:
        return r2
    result = rc4(key, md5(PAD + identifier))
    for i in range(1, 20):
        result = rc4(bytes(b ^ i for b in key), result)
    return result + r2[16:]


def object_key(key, number, generation):
    """Algorithm 1."""
    digest = md5(key + struct.pack("<I", number & 0xffffffff)[:3] +
                 struct.pack("<I", generation & 0xffffffff)[:2])
    return digest[:min(len(key) + 5, 16)]


def unhex(text):
    return b"" if text == "-" else bytes.fromhex(text)


def main(argv):
    mode = argv[0]
    if mode == "keys":
        owner, user = unhex(argv[1]), unhex(argv[2])
        permissions, identifier = int(argv[3]), unhex(argv[4])
        revision, n = int(argv[5]), int(argv[6])
        if len(argv) > 7:
            o_entry = unhex(argv[7])
        else:
            o_entry = owner_entry(owner, user, revision, n)
        key = file_key(user, o_entry, permissions, identifier, revision, n)
        print(o_entry.hex())
        print(user_entry(key, identifier, revision).hex())
        print(key.hex())
    elif mode == "object":
        key = object_key(unhex(argv[1]), int(argv[2]), int(argv[3]))
        print(rc4(key, unhex(argv[4])).hex())
    elif mode == "rc4":
        print(rc4(unhex(argv[1]), unhex(argv[2])).hex())
    else:
        raise SystemExit("unknown mode " + mode)


if __name__ == "__main__":
    main(sys.argv[1:])

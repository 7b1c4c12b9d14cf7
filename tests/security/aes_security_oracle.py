"""An independent computation of the AES standard security handlers
(revisions 4 and 6), written from the published algorithms with hashlib and
the cryptography package's AES, for the tests to compare against.

Usage (byte values in hex, "-" for an empty value):
  hash PASSWORD SALT UDATA          prints the revision 6 password hash
  r6 USER OWNER P U UE O OE PERMS   checks the revision 6 entries with both
                                    passwords; prints the file key they unwrap
                                    ("wrong" lines for a failed check)
  objkey4 KEY OBJ GEN               prints the revision 4 object key
  decrypt KEY DATA                  prints DATA (vector first) decrypted and
                                    unpadded, or "damaged"
"""
import hashlib
import struct
import sys

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes


def aes_cbc(key, iv, data, decrypt=False):
    cipher = Cipher(algorithms.AES(key), modes.CBC(iv))
    worker = cipher.decryptor() if decrypt else cipher.encryptor()
    return worker.update(data) + worker.finalize()


def aes_ecb_decrypt(key, block):
    worker = Cipher(algorithms.AES(key), modes.ECB()).decryptor()
    return worker.update(block) + worker.finalize()


def password_hash(password, salt, udata):
    """Algorithm 2.B."""
    k = hashlib.sha256(password + salt + udata).digest()
    rounds = 0
    while True:
        k1 = (password + k + udata) * 64
        e = aes_cbc(k[:16], k[16:32], k1)
        selector = int.from_bytes(e[:16], "big") % 3
        k = [hashlib.sha256, hashlib.sha384, hashlib.sha512][selector](e).digest()
        rounds += 1
        if rounds >= 64 and e[-1] <= rounds - 32:
            return k[:32]


def unwrap(password, entry, key_entry, udata):
    """Algorithms 11 and 12 with the file key step of Algorithm 2.A."""
    if password_hash(password, entry[32:40], udata) != entry[:32]:
        return None
    intermediate = password_hash(password, entry[40:48], udata)
    return aes_cbc(intermediate, bytes(16), key_entry, decrypt=True)


def check_r6(argv):
    user, owner = unhex(argv[0]), unhex(argv[1])
    permissions = int(argv[2])
    u, ue, o, oe, perms = (unhex(a) for a in argv[3:8])
    user_key = unwrap(user[:127], u, ue, b"")
    owner_key = unwrap(owner[:127], o, oe, u)
    print(user_key.hex() if user_key else "wrong user")
    print(owner_key.hex() if owner_key else "wrong owner")
    key = user_key or owner_key
    if key:
        block = aes_ecb_decrypt(key, perms)
        ok = (block[9:12] == b"adb" and block[8:9] == b"T" and
              block[:4] == struct.pack("<i", permissions) and
              block[4:8] == b"\xff\xff\xff\xff")
        print("perms ok" if ok else "perms wrong")


def object_key4(key, number, generation):
    return hashlib.md5(key + struct.pack("<I", number & 0xffffffff)[:3] +
                       struct.pack("<I", generation & 0xffffffff)[:2] +
                       b"sAlT").digest()


def decrypt(key, data):
    if len(data) < 32 or len(data) % 16:
        return None
    plain = aes_cbc(key, data[:16], data[16:], decrypt=True)
    unpadder = padding.PKCS7(128).unpadder()
    try:
        return unpadder.update(plain) + unpadder.finalize()
    except ValueError:
        return None


def unhex(text):
    return b"" if text == "-" else bytes.fromhex(text)


def main(argv):
    mode = argv[0]
    if mode == "hash":
        print(password_hash(unhex(argv[1]), unhex(argv[2]), unhex(argv[3])).hex())
    elif mode == "r6":
        check_r6(argv[1:])
    elif mode == "objkey4":
        print(object_key4(unhex(argv[1]), int(argv[2]), int(argv[3])).hex())
    elif mode == "decrypt":
        plain = decrypt(unhex(argv[1]), unhex(argv[2]))
        print("damaged" if plain is None else (plain.hex() or "-"))
    else:
        raise SystemExit("unknown mode " + mode)


if __name__ == "__main__":
    main(sys.argv[1:])

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Independent second computation of the zlt key schedule, for known answers.

Python floats are IEEE 754 doubles with one rounding per operation, so every
step below is computed exactly as the C++ core must compute it. The output,
known_answers.txt, is read by the core's tests.
"""
import math

BLOCK = 16384


def rnd_next(x):
    y = x * 9821.0
    y = y + 0.211327
    return y - math.floor(y)


def upper(b):
    if 97 <= b <= 122 or (0xE0 <= b <= 0xFE and b != 0xF7):
        return b - 0x20
    return {0x9A: 0x8A, 0x9C: 0x8C, 0x9E: 0x8E, 0xFF: 0x9F}.get(b, b)


def keygen(letters, key_text):
    c = [ord(ch) for ch in letters]
    s = c[0] / 100.0
    s = s * c[1]
    s = s * c[2]
    s = s / 100.0
    s = s * c[3]
    s = s * c[4]
    s = s / 100.0
    s = s * c[5]
    x = s / 1000.0
    ks = []
    for _ in range(BLOCK):
        x = rnd_next(x)
        ks.append(int(math.floor(x * 255.0)))
    if key_text:
        k = [upper(b) for b in key_text]
        ks = [b ^ k[i % len(k)] for i, b in enumerate(ks)]
    return ks


def rotor_seed(letters, digits):
    c = [ord(ch) for ch in letters]
    s = float(100 * c[0] + 10 * c[1] + c[2])
    s = s + c[3] * 0.1
    s = s + c[4] * 0.01
    s = s + c[5] * 0.001
    s = s + digits[0] * 100.0
    s = s + digits[1] * 10.0
    s = s + float(digits[2])
    s = s + digits[3] * 0.1
    s = s + digits[4] * 0.01
    s = s + digits[5] * 0.001
    return s / 750.0


def key_text(seed, depth):
    x = seed
    out = []
    while len(out) < depth:
        x = rnd_next(x)
        code = int(math.floor(x * 100.0 + 23.0))
        if 65 <= code <= 89 or 97 <= code <= 122:
            out.append(chr(code))
    return "".join(out)


def rotor_letters(seconds):
    x = seconds / 86400.0
    out = []
    while len(out) < 6:
        x = rnd_next(x)
        code = int(math.floor(x * 100.0))
        if 65 <= code <= 90:
            out.append(chr(code))
    return "".join(out)


def check_value(letters, digits, key_text):
    s = float(sum(ord(ch) for ch in letters))
    for d, m in zip(digits, (100000, 10000, 1000, 100, 10, 1)):
        s = s + d * float(m)
    return int(s) + sum(key_text) + 1000000000


def encrypt(source_name, payload, letters, digits, key):
    ks = [upper(b) for b in keygen(letters, key)]
    header = source_name[-3:].encode("latin-1") + b"%010d" % check_value(letters, digits, key)
    return header + bytes(b ^ ks[i % BLOCK] for i, b in enumerate(payload))


def main():
    lines = []
    cases = [("RAVOLK", "000000"), ("ABCDEF", "123456"), ("ZZZZZZ", "999999"), ("RAVOLK", "907150")]
    for letters, digit_text in cases:
        digits = [int(d) for d in digit_text]
        for depth in (16, 32, 64, 128):
            lines.append(f"keytext {letters} {digit_text} {depth} {key_text(rotor_seed(letters, digits), depth)}")
    for seconds in (0, 1, 43200, 86399):
        lines.append(f"timetext {seconds} 64 {key_text(seconds / 86400.0, 64)}")
        lines.append(f"rotorletters {seconds} {rotor_letters(seconds)}")
    default_key = key_text(rotor_seed("RAVOLK", [0] * 6), 64).encode()
    for letters, key in (("RAVOLK", b""), ("RAVOLK", default_key), ("ABCDEF", b"geheim")):
        ks = keygen(letters, key)
        name = key.decode() if key else "-"
        lines.append(f"keystream {letters} {name} {bytes(ks[:32]).hex()} {bytes(ks[-32:]).hex()} {sum(ks)}")
    lines.append(f"check RAVOLK 000000 {default_key.decode()} {check_value('RAVOLK', [0] * 6, default_key)}")
    lines.append(f"check ABCDEF 123456 geheim {check_value('ABCDEF', [1, 2, 3, 4, 5, 6], b'geheim')}")
    payload = b"Hallo Welt, dies ist ein Test.\n"
    lines.append(f"file brief.txt RAVOLK 000000 {default_key.decode()} {payload.hex()} "
                 f"{encrypt('brief.txt', payload, 'RAVOLK', [0] * 6, default_key).hex()}")
    with open("known_answers.txt", "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

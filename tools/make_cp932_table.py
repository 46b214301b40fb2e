#!/usr/bin/env python3
"""Writes storage/Cp932Table.inc: the CP932 code page as the C library's
iconv converts it, for decoding and encoding by table.

Run from the top of the repository: tools/make_cp932_table.py
The table is committed; run this again only if the code page's definition in
the C library is to be taken over anew.
"""
import ctypes
import ctypes.util
import os
import struct
import sys

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                       ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
FAILED = ctypes.c_size_t(-1).value


class Converter:
    def __init__(self, to, source):
        self.cd = libc.iconv_open(to.encode(), source.encode())
        if self.cd in (None, FAILED):
            sys.exit(f"iconv cannot convert from {source} to {to}")

    def convert(self, data):
        """The bytes made and the number of input bytes taken; None unless
        the whole input converts."""
        libc.iconv(self.cd, None, None, None, None)
        source = ctypes.create_string_buffer(data, len(data))
        target = ctypes.create_string_buffer(64)
        src = ctypes.c_char_p(ctypes.addressof(source))
        dst = ctypes.c_char_p(ctypes.addressof(target))
        src_left = ctypes.c_size_t(len(data))
        dst_left = ctypes.c_size_t(64)
        if libc.iconv(self.cd, ctypes.byref(src), ctypes.byref(src_left), ctypes.byref(dst),
                      ctypes.byref(dst_left)) == FAILED or src_left.value:
            return None
        return target.raw[:64 - dst_left.value]


def decode_one(decoder, data):
    """The one character the bytes stand for, or None."""
    made = decoder.convert(data)
    if made is None or len(made) != 4:
        return None
    return struct.unpack("<I", made)[0]


def main():
    decoder = Converter("UTF-32LE", "CP932")
    encoder = Converter("CP932", "UTF-32LE")

    single = [decode_one(decoder, bytes([b])) for b in range(256)]
    leads = [b for b in range(256) if single[b] is None
             and any(decode_one(decoder, bytes([b, t])) is not None for t in range(256))]
    trail_low = min(t for b in leads for t in range(256) if decode_one(decoder, bytes([b, t])) is not None)
    trail_high = max(t for b in leads for t in range(256) if decode_one(decoder, bytes([b, t])) is not None)
    double = {}
    for lead in leads:
        for trail in range(trail_low, trail_high + 1):
            c = decode_one(decoder, bytes([lead, trail]))
            if c is not None:
                if c > 0xFFFF or c == 0:
                    sys.exit(f"unexpected character U+{c:04X} for {lead:02X}{trail:02X}")
                double[(lead, trail)] = c

    encoded = []
    for c in range(0x80, 0x110000):
        if 0xD800 <= c <= 0xDFFF:
            continue
        made = encoder.convert(struct.pack("<I", c))
        if made is not None:
            # A few characters (the tags from U+E0000) are taken and give no byte.
            if len(made) > 2 or made == b"\0":
                sys.exit(f"unexpected encoding of U+{c:04X}")
            encoded.append((c, int.from_bytes(made, "big")))

    out = []
    out.append("// Made by tools/make_cp932_table.py from the C library's iconv; do not edit.")
    out.append("// clang-format off")
    out.append(f"constexpr unsigned kCp932TrailLow = 0x{trail_low:02X}, kCp932TrailHigh = 0x{trail_high:02X};")
    out.append("// Each byte alone: its character, kNotSingle for a lead byte, kInvalid.")
    out.append("constexpr char32_t kCp932Single[256] = {")
    for row in range(0, 256, 8):
        cells = []
        for b in range(row, row + 8):
            if single[b] is not None:
                cells.append(f"0x{single[b]:04X}")
            elif b in leads:
                cells.append("kNotSingle")
            else:
                cells.append("kInvalid")
        out.append("    " + ", ".join(cells) + ",")
    out.append("};")
    out.append("// Lead bytes in order, and for each the characters of its trail bytes")
    out.append("// kCp932TrailLow..kCp932TrailHigh (0: no character).")
    out.append(f"constexpr unsigned char kCp932Leads[{len(leads)}] = {{")
    for row in range(0, len(leads), 12):
        out.append("    " + ", ".join(f"0x{b:02X}" for b in leads[row:row + 12]) + ",")
    out.append("};")
    width = trail_high - trail_low + 1
    out.append(f"constexpr char16_t kCp932Double[{len(leads)}][{width}] = {{")
    for lead in leads:
        out.append(f"    {{  // 0x{lead:02X}")
        cells = [f"0x{double.get((lead, t), 0):04X}" for t in range(trail_low, trail_high + 1)]
        for row in range(0, width, 10):
            out.append("        " + ", ".join(cells[row:row + 10]) + ",")
        out.append("    },")
    out.append("};")
    out.append("// Characters from U+0080 up that the code page takes, in order, with their")
    out.append("// bytes (one byte below 0x100, two above, none for 0).")
    out.append(f"constexpr Cp932Code kCp932Encoded[{len(encoded)}] = {{")
    for row in range(0, len(encoded), 6):
        out.append("    " + " ".join(f"{{0x{c:04X}, 0x{b:X}}}," for c, b in encoded[row:row + 6]))
    out.append("};")
    out.append("// clang-format on")

    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(root, "storage", "Cp932Table.inc"), "w") as f:
        f.write("\n".join(out) + "\n")
    print(f"{len(leads)} lead bytes, {len(double)} double-byte and {len(encoded)} encodable characters")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the program icon (ledrix-export.ico): a rounded teal square with a white "L" and an
arrow leaving it, at 16, 24, 32, 48 and 256 pixels. Standard library only; run it again after
changing the drawing and commit the .ico."""
import struct
import sys
import zlib

TEAL = (0x1F, 0x6F, 0x8B)
WHITE = (0xFF, 0xFF, 0xFF)


def inside_rounded(x, y, r):
    # Unit square [0,1]^2 with corners of radius r.
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def white_at(x, y):
    # The "L": a vertical and a horizontal bar.
    if 0.22 <= x <= 0.36 and 0.18 <= y <= 0.80:
        return True
    if 0.22 <= x <= 0.58 and 0.66 <= y <= 0.80:
        return True
    # The arrow: a shaft and a head pointing right.
    if 0.50 <= x <= 0.70 and 0.36 <= y <= 0.46:
        return True
    if 0.68 <= x <= 0.84 and abs(y - 0.41) <= (0.84 - x) * 0.9:
        return True
    return False


def pixels(size):
    """RGBA rows, top to bottom, 4x4 supersampled."""
    rows = []
    n = 4
    for py in range(size):
        row = []
        for px in range(size):
            cover = 0
            white = 0
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) / size
                    y = (py + (sy + 0.5) / n) / size
                    if inside_rounded(x, y, 0.18):
                        cover += 1
                        white += white_at(x, y)
            if cover == 0:
                row.append((0, 0, 0, 0))
                continue
            t = white / cover
            rgb = tuple(round(TEAL[i] * (1 - t) + WHITE[i] * t) for i in range(3))
            row.append(rgb + (round(255 * cover / (n * n)),))
        rows.append(row)
    return rows


def png(size):
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels(size))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(size):
    # 32-bit BGRA bitmap, bottom-up, height doubled for the (empty) AND mask.
    rows = pixels(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    body = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
    mask_row = ((size + 31) // 32) * 4
    return header + body + b"\0" * (mask_row * size)


def main(out):
    images = [(s, dib(s)) for s in (16, 24, 32, 48)] + [(256, png(256))]
    offset = 6 + 16 * len(images)
    head = struct.pack("<HHH", 0, 1, len(images))
    entries = b""
    for size, data in images:
        dim = 0 if size == 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out, "wb") as f:
        f.write(head + entries + b"".join(d for _, d in images))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "ledrix-export.ico")

#!/usr/bin/env python3
"""Draws the desktop's copies of the program icon from the pixel rows in src/res/ProgramIcon.h:
PNGs for the hicolor theme and one SVG of the same pixels. Run it after changing the icon and
commit what it writes under data/icons/."""
import pathlib
import re
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
NAME = "org.tessaro.Tessaro"
SIZES = (16, 24, 32, 48, 64, 128, 256)


def read_icon():
    text = (ROOT / "src/res/ProgramIcon.h").read_text()
    rows = re.findall(r'^\s*"([^"]*)",\s*$', text, re.M)
    palette = {key: int(value, 16) for key, value in re.findall(r"\{'(.)', 0x([0-9A-Fa-f]{8})u\}", text)}
    return rows, palette


def rgba(palette, key):
    if key not in palette:
        return (0, 0, 0, 0)
    value = palette[key]
    return ((value >> 16) & 255, (value >> 8) & 255, value & 255, (value >> 24) & 255)


def scaled(rows, palette, size):
    source = len(rows)
    pixels = []
    for y in range(size):
        line = []
        for x in range(size):
            # Average every source pixel the target pixel covers, weighted by alpha.
            x0, x1 = x * source / size, (x + 1) * source / size
            y0, y1 = y * source / size, (y + 1) * source / size
            total = [0.0, 0.0, 0.0, 0.0]
            area = 0.0
            for sy in range(int(y0), min(source, int(y1 + 0.999))):
                for sx in range(int(x0), min(source, int(x1 + 0.999))):
                    w = (min(x1, sx + 1) - max(x0, sx)) * (min(y1, sy + 1) - max(y0, sy))
                    if w <= 0:
                        continue
                    r, g, b, a = rgba(palette, rows[sy][sx])
                    total[0] += r * a * w
                    total[1] += g * a * w
                    total[2] += b * a * w
                    total[3] += a * w
                    area += w
            alpha = total[3] / area if area else 0
            if total[3]:
                line.append((round(total[0] / total[3]), round(total[1] / total[3]), round(total[2] / total[3]),
                             round(alpha)))
            else:
                line.append((0, 0, 0, 0))
        pixels.append(line)
    return pixels


def png(pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(channel for pixel in line for channel in pixel) for line in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg(rows, palette):
    size = len(rows)
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}" '
             'shape-rendering="crispEdges">']
    for y, row in enumerate(rows):
        x = 0
        while x < len(row):
            key = row[x]
            run = 1
            while x + run < len(row) and row[x + run] == key:
                run += 1
            if key in palette:
                r, g, b, _ = rgba(palette, key)
                parts.append(f'<rect x="{x}" y="{y}" width="{run}" height="1" fill="#{r:02x}{g:02x}{b:02x}"/>')
            x += run
    parts.append("</svg>\n")
    return "\n".join(parts)


def main():
    rows, palette = read_icon()
    base = ROOT / "data/icons/hicolor"
    for size in SIZES:
        folder = base / f"{size}x{size}/apps"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / f"{NAME}.png").write_bytes(png(scaled(rows, palette, size)))
    folder = base / "scalable/apps"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / f"{NAME}.svg").write_text(svg(rows, palette))


if __name__ == "__main__":
    main()

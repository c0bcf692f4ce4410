"""Screens and frames as RGB images (8 bits a channel, rows top to bottom): read from xwd and
PNG, written as PNG, compared pixel by pixel, and placed on the X screen as the real host places
them. Python 3 standard library only; ImageMagick, where installed, decodes PNGs faster."""

import shutil
import struct
import subprocess
import zlib

from outcome import Failure


class Image:
    def __init__(self, width, height, rgb):
        if len(rgb) != width * height * 3:
            raise ValueError(f"image {width}x{height} needs {width * height * 3} bytes, got {len(rgb)}")
        self.width, self.height, self.rgb = width, height, bytes(rgb)

    def __eq__(self, other):
        if not isinstance(other, Image):
            return False
        return (self.width, self.height, self.rgb) == (other.width, other.height, other.rgb)

    def __hash__(self):
        return hash((self.width, self.height, self.rgb))

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def with_pixel(self, x, y, rgb):
        data = bytearray(self.rgb)
        i = (y * self.width + x) * 3
        data[i:i + 3] = bytes(rgb)
        return Image(self.width, self.height, data)

    def with_rows_of(self, other, top, bottom):
        """This image with rows `top` to `bottom` (inclusive) taken from `other`, of one size."""
        row = self.width * 3
        return Image(self.width, self.height,
                     self.rgb[:top * row] + other.rgb[top * row:(bottom + 1) * row]
                     + self.rgb[(bottom + 1) * row:])

    def centred_on(self, screen):
        """The screen of `screen` (width, height) as the real host must show this frame: centred
        1:1 on black."""
        if (self.width, self.height) == screen:
            return self
        ox, oy = frame_origin(screen, self.width, self.height)
        row_bytes = screen[0] * 3
        out = bytearray(row_bytes * screen[1])
        for y in range(self.height):
            src = y * self.width * 3
            dst = (oy + y) * row_bytes + ox * 3
            out[dst:dst + self.width * 3] = self.rgb[src:src + self.width * 3]
        return Image(screen[0], screen[1], out)



def frame_origin(screen, width, height):
    """Where a frame of `width` x `height` stands on a screen of `screen` (width, height)."""
    return (screen[0] - width) // 2, (screen[1] - height) // 2


def differences(actual, expected, limit=12):
    """(count, bounding box, first `limit` differing pixels) of two same-sized images."""
    if (actual.width, actual.height) != (expected.width, expected.height):
        raise Failure(f"size {actual.width}x{actual.height} differs from "
                      f"{expected.width}x{expected.height}")
    count, samples, box = 0, [], None
    row = actual.width * 3
    for y in range(actual.height):
        a = actual.rgb[y * row:(y + 1) * row]
        e = expected.rgb[y * row:(y + 1) * row]
        if a == e:
            continue
        for x in range(actual.width):
            if a[x * 3:x * 3 + 3] != e[x * 3:x * 3 + 3]:
                count += 1
                if len(samples) < limit:
                    samples.append((x, y, tuple(a[x * 3:x * 3 + 3]), tuple(e[x * 3:x * 3 + 3])))
                box = (x, y, x, y) if box is None else (
                    min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    return count, box, samples


def describe_differences(actual, expected, origin=(0, 0)):
    count, box, samples = differences(actual, expected)
    ox, oy = origin
    lines = [f"{count} pixels differ, screen box {box}; frame = screen - ({ox},{oy})"]
    for x, y, a, e in samples:
        lines.append(f"  screen ({x},{y}) frame ({x - ox},{y - oy}): window {a}, rastex-shot {e}")
    return "\n".join(lines)


def read_xwd(data):
    """A ZPixmap XWD dump of a TrueColor screen with 8-bit channels (24 or 32 bits a pixel), as
    xwd writes it."""
    header = struct.unpack(">25I", data[:100])
    (header_size, _version, pixmap_format, depth, width, height, _xoff, byte_order, _unit,
     _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask,
     blue_mask, _bits_rgb, _entries, ncolors) = header[:20]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32) or depth < 24:
        raise Failure(f"xwd: unsupported format {pixmap_format}, {bits_per_pixel} bpp, depth {depth}")
    if (red_mask, green_mask, blue_mask) != (0xFF0000, 0xFF00, 0xFF):
        raise Failure(f"xwd: unexpected masks {red_mask:x} {green_mask:x} {blue_mask:x}")
    step = bits_per_pixel // 8
    start = header_size + ncolors * 12
    pixels = data[start:start + bytes_per_line * height]
    if bytes_per_line != width * step:
        pixels = b"".join(pixels[y * bytes_per_line:y * bytes_per_line + width * step]
                          for y in range(height))
    rgb = bytearray(width * height * 3)
    # LSB first: B G R (X) in memory; MSB first: (X) R G B.
    r, g, b = (2, 1, 0) if byte_order == 0 else (step - 3, step - 2, step - 1)
    rgb[0::3], rgb[1::3], rgb[2::3] = pixels[r::step], pixels[g::step], pixels[b::step]
    return Image(width, height, rgb)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """8-bit grey, RGB, palette or RGBA PNG (non-interlaced) to an Image."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(f"{path}: not a PNG")
    pos, idat, palette, width = 8, [], None, None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, bit_depth, colour, _c, _f, interlace = struct.unpack(">IIBBBBB", body)
            if bit_depth != 8 or interlace != 0 or colour not in (0, 2, 3, 6):
                raise Failure(f"{path}: unsupported PNG (depth {bit_depth}, colour {colour})")
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    channels = {0: 1, 2: 3, 3: 1, 6: 4}[colour]
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytes(stride)
    for y in range(height):
        base = y * (stride + 1)
        kind, line = raw[base], bytearray(raw[base + 1:base + 1 + stride])
        if kind == 2:
            line = bytearray((v + p) & 255 for v, p in zip(line, prev))
        elif kind in (1, 3, 4):
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                up = prev[i]
                if kind == 1:
                    line[i] = (line[i] + left) & 255
                elif kind == 3:
                    line[i] = (line[i] + (left + up) // 2) & 255
                else:
                    upleft = prev[i - channels] if i >= channels else 0
                    line[i] = (line[i] + _paeth(left, up, upleft)) & 255
        elif kind != 0:
            raise Failure(f"{path}: bad filter {kind} in row {y}")
        rows.append(bytes(line))
        prev = line
    pixels = b"".join(rows)
    if colour == 2:
        return Image(width, height, pixels)
    if colour == 6:
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = pixels[0::4], pixels[1::4], pixels[2::4]
        return Image(width, height, rgb)
    if colour == 0:
        return Image(width, height, bytes(v for v in pixels for _ in range(3)))
    table = [palette[i * 3:i * 3 + 3] for i in range(len(palette) // 3)]
    table += [b"\0\0\0"] * (256 - len(table))
    return Image(width, height, b"".join(table[v] for v in pixels))


def write_pair(window, shot, stem):
    """The window's screen and rastex-shot's for it, side by side as STEM-window.png and
    STEM-shot.png, for a person to compare."""
    write_png(window, stem + "-window.png")
    write_png(shot, stem + "-shot.png")


def write_png(image, path):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    row = image.width * 3
    raw = b"".join(b"\0" + image.rgb[y * row:(y + 1) * row] for y in range(image.height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def decode_png(path):
    """ImageMagick decodes far faster than the pure-Python reader; both give the same bytes."""
    if shutil.which("convert") is None:
        return read_png(path)
    with open(path, "rb") as f:
        width, height = struct.unpack(">II", f.read(24)[16:24])
    rgb = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                         check=True).stdout
    return Image(width, height, rgb)


def has_black(image, x1, x2, y):
    """Whether row y has a black pixel between x1 and x2 (exclusive)."""
    start = (y * image.width + x1) * 3
    part = image.rgb[start:start + (x2 - x1) * 3]
    r, g, b = (int.from_bytes(part[c::3], "big") for c in range(3))
    return b"\0" in (r | g | b).to_bytes(x2 - x1, "big")


def text_bands(image, x1, x2, y1, y2):
    """Row ranges (inclusive) between y1 and y2 with black pixels between x1 and x2."""
    bands, start = [], None
    for y in range(y1, y2 + 1):
        inked = has_black(image, x1, x2, y)
        if inked and start is None:
            start = y
        elif not inked and start is not None:
            bands.append((start, y - 1))
            start = None
    if start is not None:
        bands.append((start, y2))
    return bands

#!/usr/bin/env python3
"""xwd_pixels.py FILE X,Y ...: prints "R G B" for each point of an xwd
picture (the X server's own screenshot format, ZPixmap of 24 or 32 bits per
pixel, as xwd -root writes it), one line per point."""
import struct
import sys


def read_xwd(path):
    return parse_xwd(open(path, "rb").read())


def parse_xwd(data):
    """The pixels of an xwd picture and how to read them: (pixels, width,
    height, bytes per line, bytes per pixel, byte order, colour masks).
    window_test.py reads Xvfb's frame buffer with it too."""
    header = struct.unpack(">25I", data[:100])
    header_size, _version, pixmap_format, depth, width, height = header[:6]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    red_mask, green_mask, blue_mask = header[14], header[15], header[16]
    ncolors = header[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise SystemExit("xwd_pixels: nur ZPixmap mit 24 oder 32 Bit je Pixel")
    offset = header_size + 12 * ncolors
    return data[offset:], width, height, bytes_per_line, bits_per_pixel // 8, byte_order, (red_mask, green_mask, blue_mask)


def channel(value, mask):
    shift = (mask & -mask).bit_length() - 1
    return (value & mask) >> shift


def main():
    pixels, width, height, stride, size, byte_order, masks = read_xwd(sys.argv[1])
    order = "big" if byte_order == 1 else "little"
    for point in sys.argv[2:]:
        x, y = (int(v) for v in point.split(","))
        if not (0 <= x < width and 0 <= y < height):
            raise SystemExit(f"xwd_pixels: {x},{y} liegt außerhalb von {width}x{height}")
        at = y * stride + x * size
        value = int.from_bytes(pixels[at:at + size], order)
        print(*(channel(value, m) for m in masks))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Renders every picture in res/ enlarged, cut to its window's shape, into one PNG.

    /usr/bin/python3 tools/assets/contact_sheet.py [output.png]

Reads the generated files back (BMP and PNG through PIL, the icon and cursor
through the small reader below), applies each window's shape from
court/Outlines.cpp (net holes subtracted, the ball's ellipse) and shows what
lies outside as a checkerboard. A panel puts the hoop together as it stands on
a desktop. Then each picture at 200 %: the 100 % picture doubled pixel for
pixel beside the one drawn for 200 %, both at their true size, and the 32-bit
icons and cursors at their true sizes. Default output: docs/contact-sheet.png.
"""

import io
import struct
import sys
from pathlib import Path

import numpy as np
from PIL import Image, ImageDraw

sys.path.insert(0, str(Path(__file__).resolve().parent))

import fonts  # noqa: E402
import outlines  # noqa: E402
import scale as scaling  # noqa: E402

RES = outlines.REPO / "res"
SCALE = 3
BACKGROUND = (46, 50, 58)
LABEL = (230, 232, 236)
DESKTOP = (58, 110, 165)
LABEL_FONT = fonts.bold(12)


def checkerboard(width, height, cell=6):
    ys, xs = np.mgrid[0:height, 0:width]
    light = ((xs // cell + ys // cell) % 2).astype(bool)
    board = np.empty((height, width, 3), np.uint8)
    board[light] = (120, 124, 130)
    board[~light] = (96, 100, 106)
    return board


def load_bmp(name):
    return np.asarray(Image.open(RES / name).convert("RGB"))


def _rgb_and_transparency(rgba):
    return rgba[..., :3].copy(), rgba[..., 3] == 0


def read_icon_file(name):
    """Images of an ICO or CUR file as (rgb, transparent, hotspot or None, alpha or None).

    The alpha is there for 32-bit images, stored as DIB or as PNG."""
    data = (RES / name).read_bytes()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    images = []
    for k in range(count):
        width, height, _, _, field1, field2, size, offset = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * k)
        width, height = width or 256, height or 256
        hotspot = (field1, field2) if kind == 2 else None
        if data[offset:offset + 8] == b"\x89PNG\r\n\x1a\n":
            rgba = np.asarray(Image.open(io.BytesIO(data[offset:offset + size])).convert("RGBA"))
            images.append((*_rgb_and_transparency(rgba), hotspot, rgba[..., 3]))
            continue
        header = struct.unpack_from("<IiiHHIIiiII", data, offset)
        bits = header[4]
        if bits == 32:
            rows = np.frombuffer(data, np.uint8, width * height * 4, offset + header[0])
            rgba = rows.reshape(height, width, 4)[::-1][..., [2, 1, 0, 3]]
            images.append((*_rgb_and_transparency(rgba), hotspot, rgba[..., 3]))
            continue
        colours = 1 << bits
        palette_at = offset + header[0]
        palette = [data[palette_at + 4 * i:palette_at + 4 * i + 3][::-1] for i in range(colours)]
        xor_at = palette_at + 4 * colours
        xor_stride = (width * bits + 31) // 32 * 4
        and_at = xor_at + xor_stride * height
        and_stride = (width + 31) // 32 * 4
        rgb = np.zeros((height, width, 3), np.uint8)
        transparent = np.zeros((height, width), bool)
        for row in range(height):
            y = height - 1 - row
            line = data[xor_at + row * xor_stride:xor_at + (row + 1) * xor_stride]
            mask = data[and_at + row * and_stride:and_at + (row + 1) * and_stride]
            for x in range(width):
                if bits == 4:
                    index = (line[x // 2] >> (4 if x % 2 == 0 else 0)) & 15
                else:
                    index = (line[x // 8] >> (7 - x % 8)) & 1
                rgb[y, x] = tuple(palette[index])
                transparent[y, x] = bool((mask[x // 8] >> (7 - x % 8)) & 1)
        images.append((rgb, transparent, hotspot, None))
    return images


def cut(rgb, mask, scale=SCALE, outside=None):
    height, width, _ = rgb.shape
    base = checkerboard(width * scale, height * scale) if outside is None else np.full(
        (height * scale, width * scale, 3), outside, np.uint8)
    big = rgb.repeat(scale, 0).repeat(scale, 1)
    big_mask = mask.repeat(scale, 0).repeat(scale, 1)
    base[big_mask] = big[big_mask]
    return Image.fromarray(base)


def assembled(masks, backboard, net, scoreboard, ball_frame):
    """The hoop as it stands on a desktop, the ball dropping behind the net."""
    width, height = 187 + 40, 40 + 134 + 80
    desk = np.full((height, width, 3), DESKTOP, np.uint8)
    ox, oy = 20, 45  # backboard's top-left; scoreboard at (69, -40), net at (50, 102)

    def place(rgb, mask, x, y):
        h, w = mask.shape
        area = desk[y:y + h, x:x + w]
        area[mask] = rgb[mask]

    place(backboard, masks["backboard"], ox, oy)
    place(scoreboard, masks["scoreboard"], ox + 69, oy - 40)
    place(ball_frame, masks["ball"], ox + 67, oy + 104)
    place(net, masks["net"], ox + 50, oy + 102)
    big = desk.repeat(SCALE, 0).repeat(SCALE, 1)
    image = Image.fromarray(big)
    draw = ImageDraw.Draw(image)
    # Sample score, drawn the way the scoreboard draws its digits.
    font = fonts.bold(20 * SCALE)
    for text, (left, right) in (("2", (12, 24)), ("4", (24, 40))):
        x0 = (ox + 69 + left) * SCALE
        w = draw.textlength(text, font=font)
        draw.text((x0 + ((right - left) * SCALE - w) / 2, (oy - 40 + 6) * SCALE), text,
                  font=font, fill=(0, 255, 0))
    return image


def _at_200_percent(tiles, y, masks, originals):
    """Each picture's 100 % bitmap doubled pixel for pixel beside the one drawn at 200 %."""
    step = scaling.Scale(200)
    drawn_masks = outlines.masks(step)
    names = ("backboard", "net", "scoreboard", "ball", "splash")
    rows = (names[:4], names[4:])
    for row in rows:
        x, tallest = 16, 0
        for name in row:
            original = originals[names.index(name)]
            drawn = np.asarray(Image.open(RES / "scaled" / ("%s-200.png" % name)).convert("RGB"))
            if name == "ball":
                drawn = drawn[:step.px(50)]
            mask = masks.get(name, np.ones(original.shape[:2], bool))
            drawn_mask = drawn_masks.get(name, np.ones(drawn.shape[:2], bool))
            for label, image in (("%s 100 %% doubled" % name, cut(original, mask, 2)),
                                 ("%s drawn at 200 %%" % name, cut(drawn, drawn_mask, 1))):
                tiles.append((label, image, x, y + 18))
                x += max(image.width, round(LABEL_FONT.getlength(label))) + 16
                tallest = max(tallest, image.height)
            x += 16
        y += 18 + tallest + 24
    return y


def _on_desktop(rgb, alpha):
    weight = alpha[..., None] / 255
    return Image.fromarray(np.round(rgb * weight + np.asarray(DESKTOP) * (1 - weight)).astype(
        np.uint8))


def _true_colour_row(tiles, y, icon_images, cursors):
    """The 32-bit icons and cursors at their true sizes on a desktop, hot spots marked."""
    x, tallest = 16, 0
    for rgb, _, _, alpha in [image for image in icon_images if image[3] is not None]:
        tiles.append(("%d" % rgb.shape[0], _on_desktop(rgb, alpha), x, y + 18))
        x += max(rgb.shape[1], 24) + 12
        tallest = max(tallest, rgb.shape[0])
    x += 12
    for rgb, _, (hx, hy), alpha in cursors:
        image = _on_desktop(rgb, alpha)
        image.putpixel((hx, hy), (230, 30, 30))
        label = "%d, hot spot %d,%d" % (rgb.shape[0], hx, hy)
        tiles.append((label, image, x, y + 18))
        x += max(image.width, round(LABEL_FONT.getlength(label))) + 16
        tallest = max(tallest, rgb.shape[0])
    return y + 18 + tallest + 16


def render():
    masks = outlines.masks()
    backboard = load_bmp("backboard.bmp")
    net = load_bmp("net.bmp")
    scoreboard = load_bmp("scoreboard.bmp")
    strip = load_bmp("ball.bmp")
    splash = load_bmp("splash.bmp")
    frames = [strip[50 * k:50 * (k + 1)] for k in range(7)]
    icon_images = read_icon_file("app.ico")
    cursors = read_icon_file("hand.cur")
    cursor_rgb, cursor_transparent, hotspot, _ = cursors[0]

    tiles = []  # (label, image, x, y)
    y = 16
    row = [("backboard 187 x 134", cut(backboard, masks["backboard"])),
           ("net 83 x 76 (holes cut)", cut(net, masks["net"])),
           ("scoreboard 49 x 35", cut(scoreboard, masks["scoreboard"]))]
    x = 16
    for label, image in row:
        tiles.append((label, image, x, y + 18))
        x += image.width + 24
    y += 18 + max(image.height for _, image in row) + 24
    x = 16
    for k, frame in enumerate(frames):
        tiles.append(("ball frame %d" % k, cut(frame, masks["ball"]), x, y + 18))
        x += 150 + 14
    y += 18 + 150 + 24
    splash_image = Image.fromarray(splash.repeat(2, 0).repeat(2, 1))
    tiles.append(("splash 401 x 300 (2x)", splash_image, 16, y + 18))
    hoop = assembled(masks, backboard, net, scoreboard, frames[2])
    tiles.append(("assembled on a desktop", hoop, 16 + splash_image.width + 24, y + 18))
    y += 18 + max(splash_image.height, hoop.height) + 24
    x = 16
    for rgb, transparent, _, _ in [image for image in icon_images if image[3] is None]:
        scale = 256 // rgb.shape[0]
        tiles.append(("icon %d x %d (%dx)" % (rgb.shape[1], rgb.shape[0], scale),
                      cut(rgb, ~transparent, scale), x, y + 18))
        tiles.append(("2x", cut(rgb, ~transparent, 2, DESKTOP), x + 256 + 12,
                      y + 18))
        x += 256 + 12 + rgb.shape[1] * 2 + 24
    cursor = cut(cursor_rgb, ~cursor_transparent, 8)
    draw = ImageDraw.Draw(cursor)
    hx, hy = hotspot
    draw.rectangle([hx * 8 + 2, hy * 8 + 2, hx * 8 + 5, hy * 8 + 5], fill=(230, 30, 30))
    tiles.append(("cursor 32 x 32 (8x), hot spot %d,%d" % hotspot, cursor, x, y + 18))
    y += 18 + 256 + 24
    y = _at_200_percent(tiles, y, masks, [backboard, net, scoreboard, frames[0], splash])
    y = _true_colour_row(tiles, y, icon_images, cursors[1:])

    width = max(tx + image.width for _, image, tx, _ in tiles) + 16
    sheet = Image.new("RGB", (width, y), BACKGROUND)
    draw = ImageDraw.Draw(sheet)
    for label, image, tx, ty in tiles:
        sheet.paste(image, (tx, ty))
        draw.text((tx, ty - 17), label, font=LABEL_FONT, fill=LABEL)
    return sheet


def main():
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else outlines.REPO / "docs" / "contact-sheet.png"
    output.parent.mkdir(exist_ok=True)
    sheet = render()
    sheet.save(output, optimize=True)
    print("%s: %d x %d" % (output, sheet.width, sheet.height))


if __name__ == "__main__":
    main()

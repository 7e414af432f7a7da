#!/usr/bin/env python3
"""Library pictures of each book, composed from its own backgrounds and characters (so run after
backgrounds.py and characters.py): the card picture ("info_icon", its "_gray" and "_small"
forms), the banner ("banner" and "banner_large"), the chapter-loading picture ("preloader") and
its icon ("preloader_icon"). No words are drawn: titles come from the library texts."""

import math
import os
import sys
import tempfile

from art import cli, Canvas, Layer, convert, render
from preview_preset import dress


def emblem(out, size, ring, field, mark, draw_mark):
    c = Canvas(size, size)
    r = size / 2
    c.circle(r, r, r - 4, ring)
    c.circle(r, r, r - size * 0.07, field)
    draw_mark(c, r, size, mark)
    render(out, size, size, [Layer(c)])


def lighthouse_mark(c, r, size, mark):
    s = size / 320
    c.polygon([(r - 34 * s, r + 100 * s), (r + 34 * s, r + 100 * s), (r + 22 * s, r - 40 * s), (r - 22 * s, r - 40 * s)], mark)
    c.rect(r - 18 * s, r - 80 * s, r + 18 * s, r - 40 * s, "#FFE3A0")
    c.polygon([(r - 26 * s, r - 80 * s), (r + 26 * s, r - 80 * s), (r, r - 106 * s)], mark)
    for side in (-1, 1):
        c.polygon([(r + side * 20 * s, r - 60 * s), (r + side * 120 * s, r - 96 * s), (r + side * 120 * s, r - 26 * s)], "#FFE3A0", 0.7)
    c.path(f"M {r - 110 * s},{r + 110 * s} q {27 * s},{-14 * s} {55 * s},0 t {55 * s},0 t {55 * s},0 t {55 * s},0", stroke="#9FC3D8", width=6 * s)


def bus_mark(c, r, size, mark):
    s = size / 320
    c.roundrect(r - 100 * s, r - 60 * s, r + 100 * s, r + 50 * s, 24 * s, mark)
    for k in range(4):
        x = r - 84 * s + k * 44 * s
        c.rect(x, r - 44 * s, x + 34 * s, r - 4 * s, "#FFE9B0")
    c.circle(r - 56 * s, r + 56 * s, 18 * s, "#1A1A1A")
    c.circle(r + 56 * s, r + 56 * s, 18 * s, "#1A1A1A")
    c.circle(r + 96 * s, r + 14 * s, 8 * s, "#FFE9B0")


def scene_with_figures(out, width, height, background, crop, figures, darken=None):
    """The background cut to CROP (x, y, w, h) and scaled to width x height, with figures stood
    on it: each (preset folder, outfit, head, emotion, x centre, figure height)."""
    x, y, w, h = crop
    with tempfile.TemporaryDirectory() as tmp:
        args = [background, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-resize", f"{width}x{height}!"]
        if darken:
            args += ["-fill", "#000000", "-colorize", str(darken)]
        for i, (folder, outfit, head, emotion, cx, fig_h) in enumerate(figures):
            fig = os.path.join(tmp, f"fig{i}.png")
            dress(folder, fig, outfit, head, emotion)
            fig_w = int(fig_h * 800 / 1400)
            args += ["(", fig, "-resize", f"{fig_w}x{fig_h}", ")", "-geometry", f"+{int(cx - fig_w / 2)}+{height - fig_h + int(fig_h * 0.12)}", "-composite"]
        # a soft vignette to seat the figures
        vignette = os.path.join(tmp, "vignette.png")
        render(vignette, width, height, [Layer(Canvas(width, height).rect(0, height * 0.78, width, height, "#000000"), blur=height * 0.08, opacity=0.45)])
        args += [vignette, "-composite"]
        convert(args, out)


def book_pictures(content, book, spec):
    icons = os.path.join(content, "books", book, "icons")
    chars = os.path.join(content, "books", book, "characters")
    bgs = os.path.join(content, "books", book, "backgrounds")
    os.makedirs(icons, exist_ok=True)

    def figures(items, scale):
        return [(os.path.join(chars, p), o, h, e, x * scale, int(fh * scale)) for p, o, h, e, x, fh in items]

    info = os.path.join(icons, "info_icon.png")
    scene_with_figures(info, 540, 540, os.path.join(bgs, spec["card_bg"] + ".png"), spec["card_crop"], figures(spec["card_figures"], 1))
    convert([info, "-colorspace", "Gray", "-fill", "#FFFFFF", "-colorize", "20", "-colorspace", "sRGB"], os.path.join(icons, "info_icon_gray.png"))
    convert([info, "-resize", "432x432"], os.path.join(icons, "info_icon_small.png"))
    scene_with_figures(os.path.join(icons, "banner.png"), 1000, 560, os.path.join(bgs, spec["banner_bg"] + ".png"), spec["banner_crop"],
                       figures(spec["banner_figures"], 1))
    scene_with_figures(os.path.join(icons, "banner_large.png"), 1080, 1350, os.path.join(bgs, spec["banner_bg"] + ".png"), spec["large_crop"],
                       figures(spec["large_figures"], 1))
    convert([os.path.join(bgs, spec["preloader_bg"] + ".png"), "-gravity", "center", "-crop", "1080x1920+0+0", "+repage",
             "-modulate", "80,85,100", "-dither", "None", "-colors", "160"], os.path.join(icons, "preloader.png"))
    emblem(os.path.join(icons, "preloader_icon.png"), 320, *spec["emblem"])
    print(f"  icons {book}")


SPECS = {
    "demo": {
        "card_bg": "harbour_dusk", "card_crop": (640, 700, 640, 640),
        "card_figures": [("hero_fair", "demo_outfit_oilskin", "demo_head_souwester", "happy", 300, 600)],
        "banner_bg": "harbour_festival", "banner_crop": (0, 560, 1280, 717), "large_crop": (100, 300, 1080, 1350),
        "banner_figures": [("hero_fair", "demo_outfit_velvet", "demo_head_updo", "happy", 330, 620),
                           ("teo", None, None, "flirty", 620, 660)],
        "large_figures": [("hero_fair", "demo_outfit_velvet", "demo_head_updo", "happy", 380, 1050),
                          ("teo", None, None, "flirty", 760, 1110)],
        "preloader_bg": "ferry_deck",
        "emblem": ("#C9A14A", "#1E2A4A", "#E9E2D0", lighthouse_mark),
    },
    "nightbus": {
        "card_bg": "bus_stop_night", "card_crop": (300, 760, 640, 640),
        "card_figures": [("vera", None, None, "happy", 330, 600)],
        "banner_bg": "bus_stop_night", "banner_crop": (0, 700, 1280, 717), "large_crop": (100, 300, 1080, 1350),
        "banner_figures": [("hero", "nightbus_outfit_raincoat", "nightbus_head_pixie", "surprised", 330, 620),
                           ("vera", None, None, "flirty", 640, 640)],
        "large_figures": [("hero", "nightbus_outfit_raincoat", "nightbus_head_pixie", "surprised", 360, 1050),
                          ("vera", None, None, "flirty", 740, 1080)],
        "preloader_bg": "bus_interior",
        "emblem": ("#E3C05A", "#2E5E6E", "#F28C28", bus_mark),
    },
}


def main(argv):
    content, only = cli(argv, __doc__, list(SPECS))
    for book, spec in SPECS.items():
        if not only or book in only:
            book_pictures(content, book, spec)


if __name__ == "__main__":
    main(sys.argv)

"""Shared drawing helpers for the content pictures.

Pictures are drawn as ImageMagick vector drawings (MVG): a `Canvas` collects drawing commands,
`render` turns a stack of canvases into one PNG with `convert`. Output is deterministic: no time
stamps or other chunks that change between runs, fixed seeds wherever noise is used.
"""

import os
import random
import shutil
import subprocess
import tempfile

CONVERT = shutil.which("magick") or shutil.which("convert")
# PNG options that keep the files byte-identical from run to run.
PNG_OPTIONS = ["-depth", "8", "-strip", "-define", "png:exclude-chunks=date,time,tIME", "-define", "png:compression-level=9"]


def hex_rgb(color):
    color = color.lstrip("#")
    return tuple(int(color[i:i + 2], 16) for i in (0, 2, 4))


def rgb_hex(rgb):
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(round(v)))) for v in rgb)


def mix(c1, c2, t):
    a, b = hex_rgb(c1), hex_rgb(c2)
    return rgb_hex([a[i] + (b[i] - a[i]) * t for i in range(3)])


def shade(color, factor):
    """Darker below 1, lighter above 1 (toward white)."""
    if factor <= 1:
        return mix("#000000", color, factor)
    return mix(color, "#FFFFFF", factor - 1)


class Canvas:
    """A list of MVG drawing commands for one layer of a picture."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.commands = []

    def raw(self, text):
        self.commands.append(text)
        return self

    def style(self, fill="none", stroke="none", width=1, opacity=1.0, stroke_opacity=None, linecap="round", linejoin="round"):
        # ImageMagick 6 quirks, found by probing pixels: "none" is transparent black, and a
        # fill-opacity above 0 fills it black; a stroke "none" with a stroke-opacity below 1, or
        # a stroke-width of 0, draws a black hairline round the shape.
        fill_opacity = 0.0 if fill == "none" else opacity
        if stroke == "none":
            stroke_opacity, width = 1.0, 1
        elif stroke_opacity is None:
            stroke_opacity = opacity
        self.commands.append(f"fill '{fill}'")
        self.commands.append(f"fill-opacity {fill_opacity:.3f}")
        self.commands.append(f"stroke '{stroke}'")
        self.commands.append(f"stroke-opacity {stroke_opacity:.3f}")
        self.commands.append(f"stroke-width {width}")
        self.commands.append(f"stroke-linecap {linecap}")
        self.commands.append(f"stroke-linejoin {linejoin}")
        return self

    def rect(self, x0, y0, x1, y1, fill, opacity=1.0, stroke="none", width=1):
        self.style(fill, stroke, width, opacity)
        self.commands.append(f"rectangle {x0:.1f},{y0:.1f} {x1:.1f},{y1:.1f}")
        return self

    def roundrect(self, x0, y0, x1, y1, r, fill, opacity=1.0, stroke="none", width=1):
        self.style(fill, stroke, width, opacity)
        self.commands.append(f"roundrectangle {x0:.1f},{y0:.1f} {x1:.1f},{y1:.1f} {r},{r}")
        return self

    def ellipse(self, cx, cy, rx, ry, fill, opacity=1.0, stroke="none", width=1, a0=0, a1=360):
        self.style(fill, stroke, width, opacity)
        self.commands.append(f"ellipse {cx:.1f},{cy:.1f} {rx:.1f},{ry:.1f} {a0},{a1}")
        return self

    def circle(self, cx, cy, r, fill, opacity=1.0, stroke="none", width=1):
        return self.ellipse(cx, cy, r, r, fill, opacity, stroke, width)

    def polygon(self, points, fill, opacity=1.0, stroke="none", width=1):
        self.style(fill, stroke, width, opacity)
        self.commands.append("polygon " + " ".join(f"{x:.1f},{y:.1f}" for x, y in points))
        return self

    def polyline(self, points, stroke, width=2, opacity=1.0):
        self.style("none", stroke, width, opacity)
        self.commands.append("polyline " + " ".join(f"{x:.1f},{y:.1f}" for x, y in points))
        return self

    def line(self, x0, y0, x1, y1, stroke, width=2, opacity=1.0):
        self.style("none", stroke, width, opacity)
        self.commands.append(f"line {x0:.1f},{y0:.1f} {x1:.1f},{y1:.1f}")
        return self

    def path(self, d, fill="none", stroke="none", width=1, opacity=1.0):
        self.style(fill, stroke, width, opacity)
        self.commands.append(f"path '{d}'")
        return self

    def bands(self, x0, y0, x1, y1, colors, count):
        """Horizontal colour bands from top to bottom through the given colours (a flat gradient)."""
        stops = len(colors) - 1
        height = (y1 - y0) / count
        for i in range(count):
            t = i / max(1, count - 1) * stops
            k = min(int(t), stops - 1)
            color = mix(colors[k], colors[k + 1], t - k)
            # whole pixels, overlapping by one, so no seam shows between two bands
            self.rect(x0, round(y0 + i * height), x1, round(y0 + (i + 1) * height) + 1, color)
        return self

    def rings(self, cx, cy, radius, colors, count, squash=1.0):
        """Concentric flat discs from the outside in (a radial glow in steps)."""
        stops = len(colors) - 1
        for i in range(count):
            t = i / max(1, count - 1) * stops
            k = min(int(t), stops - 1)
            color = mix(colors[k], colors[k + 1], t - k)
            r = radius * (1 - i / count)
            self.ellipse(cx, cy, r, r * squash, color)
        return self

    def mvg(self):
        return "\n".join([f"viewbox 0 0 {self.width} {self.height}"] + self.commands) + "\n"


class Layer:
    """One canvas of a picture with how it is laid on the ones below."""

    def __init__(self, canvas, blur=0.0, opacity=1.0, compose="over", background="none"):
        self.canvas = canvas
        self.blur = blur
        self.opacity = opacity
        self.compose = compose
        self.background = background


def run(args):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(args[:3])}...: {result.stderr.strip()}")


def render(out, width, height, layers, background="none", post=None, colors=None):
    """Draws the layers bottom-up onto one picture and writes it as PNG.

    post: extra convert options applied to the flattened picture (before writing).
    colors: quantize to at most this many colours (smaller files for flat pictures).
    """
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        files = []
        for i, layer in enumerate(layers):
            mvg = os.path.join(tmp, f"layer{i}.mvg")
            with open(mvg, "w", encoding="utf-8") as f:
                f.write(layer.canvas.mvg())
            png = os.path.join(tmp, f"layer{i}.png")
            # The MVG reader (not "-draw @file", which the usual security policy refuses).
            args = [CONVERT, "-background", layer.background, f"mvg:{mvg}", "-extent", f"{width}x{height}"]
            if layer.blur > 0:
                args += ["-channel", "RGBA", "-blur", f"0x{layer.blur}", "+channel"]
            if layer.opacity < 1:
                args += ["-channel", "A", "-evaluate", "multiply", f"{layer.opacity}", "+channel"]
            args += [png]
            run(args)
            files.append((png, layer.compose))
        args = [CONVERT, "-size", f"{width}x{height}", f"xc:{background}"]
        for png, compose in files:
            args += [png, "-compose", compose, "-composite"]
        args += ["-compose", "over"]
        if post:
            args += post
        if colors:
            args += ["-dither", "None", "-colors", str(colors)]
        args += PNG_OPTIONS + [out]
        run(args)


def convert(args, out):
    """Runs convert with the given arguments and writes a deterministic PNG."""
    os.makedirs(os.path.dirname(out), exist_ok=True)
    run([CONVERT] + args + PNG_OPTIONS + [out])


def rng(seed):
    return random.Random(seed)


def stars(canvas, rnd, count, x0, y0, x1, y1, color="#FFFFFF", size=(1.5, 3.5), opacity=(0.35, 0.95)):
    for _ in range(count):
        r = rnd.uniform(*size)
        canvas.circle(rnd.uniform(x0, x1), rnd.uniform(y0, y1), r, color, rnd.uniform(*opacity))


def rain(canvas, rnd, count, width, height, color="#C9D6E8", slant=0.35, length=(40, 90), opacity=(0.15, 0.45), stroke=2):
    for _ in range(count):
        x = rnd.uniform(-200, width + 100)
        y = rnd.uniform(-100, height)
        length_px = rnd.uniform(*length)
        canvas.line(x, y, x + length_px * slant, y + length_px, color, stroke, rnd.uniform(*opacity))


def waves(canvas, rnd, y0, y1, width, colors, rows, amplitude=10, wavelength=160):
    """Rows of flat wave crests between y0 and y1, darker toward the bottom."""
    for i in range(rows):
        t = i / max(1, rows - 1)
        y = y0 + (y1 - y0) * t
        color = mix(colors[0], colors[1], t)
        phase = rnd.uniform(0, wavelength)
        amp = amplitude * (0.6 + t)
        d = f"M -20,{y1 + 40} L -20,{y:.1f} "
        x = -20 - phase
        while x < width + wavelength:
            d += f"Q {x + wavelength / 4:.1f},{y - amp:.1f} {x + wavelength / 2:.1f},{y:.1f} "
            d += f"T {x + wavelength:.1f},{y:.1f} "
            x += wavelength
        d += f"L {width + 20},{y1 + 40} Z"
        canvas.path(d, fill=color)


def cli(argv, doc, names):
    """Reads "SCRIPT CONTENT_DIR [NAME...]": the content folder and the names to make (all when
    none are given). Answers --help with the script's description; refuses unknown names."""
    usage = f"Usage: {os.path.basename(argv[0])} CONTENT_DIR [NAME...]\n\n{doc.strip()}\n\nNames: {', '.join(names)}"
    if len(argv) < 2 or argv[1] in ("-h", "--help"):
        print(usage)
        raise SystemExit(0 if len(argv) >= 2 else 2)
    content = argv[1]
    if not os.path.isdir(content):
        raise SystemExit(f"{os.path.basename(argv[0])}: {content} is not a folder")
    unknown = [n for n in argv[2:] if n not in names]
    if unknown:
        raise SystemExit(f"{os.path.basename(argv[0])}: unknown name(s) {', '.join(unknown)}; known: {', '.join(names)}")
    return content, set(argv[2:])

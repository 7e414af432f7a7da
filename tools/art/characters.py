#!/usr/bin/env python3
"""Character presets of the demo books (docs/character_preset.md): a body, outfits, heads and a
face for every emotion, each a layer of an 800 x 1400 figure, plus the preset.json manifest."""

import json
import os
import sys

from art import cli, Canvas, Layer, mix, render, shade

CW, CH = 800, 1400
CX = 400
EMOTIONS = ["neutral", "sad", "happy", "shocked", "angry", "horny", "suspicious", "flirty", "surprised"]

# Where each kind of layer sits on the canvas: (x, y, width, height).
FACE_BOX = (280, 240, 240, 230)
HEAD_BOX = (150, 60, 500, 880)
CLOTH_BOX = (60, 470, 680, 930)

HEAD_PATH = "M 282,322 C 282,178 518,178 518,322 C 518,424 462,480 400,484 C 338,480 282,424 282,322 Z"
# The part of the face that hair must leave uncovered (below the hairline, inside the oval).
FACE_WINDOW = "M 292,292 C 330,280 470,280 508,292 C 514,330 512,360 512,370 C 506,440 458,476 400,480 C 342,476 294,440 288,370 C 288,340 288,310 292,292 Z"


class Build:
    def __init__(self, shoulders=215, waist=128, hips=160, arm=70):
        self.shoulders = shoulders
        self.waist = waist
        self.hips = hips
        self.arm = arm

    def torso(self):
        s, w, h = self.shoulders, self.waist, self.hips
        a = self.arm
        return (f"M {CX - 46},520 C {CX - 90},548 {CX - s + 40},560 {CX - s + a - 10},600 "
                f"C {CX - s + a + 10},700 {CX - w - 10},850 {CX - w},1000 C {CX - w},1150 {CX - h},1250 {CX - h},1400 "
                f"L {CX + h},1400 C {CX + h},1250 {CX + w},1150 {CX + w},1000 C {CX + w + 10},850 {CX + s - a - 10},700 {CX + s - a + 10},600 "
                f"C {CX + s - 40},560 {CX + 90},548 {CX + 46},520 Z")

    def arm_path(self, side):
        s, a = self.shoulders, self.arm
        x_out = CX + side * s
        x_in = CX + side * (s - a)
        return (f"M {x_in + side * 20},590 C {x_out - side * 20},585 {x_out},620 {x_out},680 "
                f"L {x_out - side * 14},1230 L {x_in + side * 6},1230 L {x_in + side * 6},720 Z")

    def hand(self, side):
        s, a = self.shoulders, self.arm
        return (CX + side * (s - a / 2 - 4), 1272)


def body(out, skin, build, neck_shadow=None):
    c = Canvas(CW, CH)
    shadow = neck_shadow or shade(skin, 0.85)
    for side in (-1, 1):
        c.path(build.arm_path(side), fill=skin)
        hx, hy = build.hand(side)
        c.ellipse(hx, hy, 36, 52, skin)
        c.path(f"M {hx - 30},{hy - 10} L {hx + 30},{hy - 10}", stroke=shadow, width=3)
    c.path(build.torso(), fill=skin)
    c.path(f"M {CX - 48},420 L {CX + 48},420 L {CX + 56},560 C {CX + 20},585 {CX - 20},585 {CX - 56},560 Z", fill=skin)
    c.path(f"M {CX - 50},450 C {CX - 20},500 {CX + 20},500 {CX + 50},450 L {CX + 52},480 C {CX + 20},520 {CX - 20},520 {CX - 52},480 Z", fill=shadow)
    for side in (-1, 1):
        c.ellipse(CX + side * 116, 350, 17, 32, skin)
        c.ellipse(CX + side * 116, 352, 8, 18, shadow)
    c.path(HEAD_PATH, fill=skin)
    c.path(f"M {CX - 60},{556} C {CX - 20},600 {CX + 20},600 {CX + 60},556", stroke=shadow, width=4)
    render(out, CW, CH, [Layer(c)])


# -- faces ----------------------------------------------------------------------------------------

class Look:
    def __init__(self, skin, iris, brow, lips, lashes=True, age=0, blush="#E8707A"):
        self.skin = skin
        self.iris = iris
        self.brow = brow
        self.lips = lips
        self.lashes = lashes
        self.age = age
        self.blush = blush


def eye(c, look, x, y, open_=1.0, wide=1.0, iris_r=13, look_x=0, lid=0.0, closed=None):
    """One eye. closed: 'happy' (an arc up), 'wink' (an arc down) or None."""
    line = shade(look.brow, 0.8)
    if closed == "happy":
        c.path(f"M {x - 24},{y + 4} Q {x},{y - 18} {x + 24},{y + 4}", stroke=line, width=6)
        return
    if closed == "wink":
        c.path(f"M {x - 24},{y - 2} Q {x},{y + 14} {x + 24},{y - 2}", stroke=line, width=6)
        if look.lashes:
            c.line(x + 22, y - 2, x + 30, y - 8, line, 4)
        return
    rx, ry = 25 * wide, 17 * open_ * wide
    c.ellipse(x, y, rx, ry, "#FBFAF7")
    c.circle(x + look_x, y + 1, iris_r, look.iris)
    c.circle(x + look_x, y + 1, iris_r * 0.5, "#1A1414")
    c.circle(x + look_x + 4, y - 4, 3.5, "#FFFFFF")
    if lid > 0:
        # the upper lid comes down over part of the eye (skin-coloured)
        top = y - ry - 4
        c.path(f"M {x - rx - 4},{y} L {x - rx - 4},{top} L {x + rx + 4},{top} L {x + rx + 4},{y} "
               f"Q {x},{y - ry * (1 - lid) * 2 + ry} {x - rx - 4},{y} Z", fill=look.skin)
        c.path(f"M {x - rx},{y - ry * (1 - lid) + 2} Q {x},{y - ry * (1 - lid) - 4} {x + rx},{y - ry * (1 - lid) + 2}", stroke=line, width=5)
    else:
        c.path(f"M {x - rx - 2},{y} Q {x},{y - ry * 2 - 2} {x + rx + 2},{y}", stroke=line, width=5 if look.lashes else 3)
    if look.lashes:
        c.line(x + rx - 2, y - ry * 0.5, x + rx + 9, y - ry * 0.5 - 8, line, 4)


def brows(c, look, left, right, width=8):
    for (x0, y0, x1, y1) in (left, right):
        c.path(f"M {x0},{y0} Q {(x0 + x1) / 2},{min(y0, y1) - 5} {x1},{y1}", stroke=look.brow, width=width)


def blush(c, look, strength):
    for x in (336, 464):
        c.ellipse(x, 402, 24, 11, look.blush, strength)


def nose(c, look):
    c.path("M 402,372 Q 410,392 398,398", stroke=shade(look.skin, 0.75), width=4)


def wrinkles(c, look):
    line = shade(look.skin, 0.78)
    for side in (-1, 1):
        c.path(f"M {CX + side * 78},342 L {CX + side * 88},336 M {CX + side * 78},352 L {CX + side * 90},354", stroke=line, width=3)
        c.path(f"M {CX + side * 30},398 Q {CX + side * 40},420 {CX + side * 34},436", stroke=line, width=3)
    c.path("M 372,290 Q 400,284 428,290", stroke=line, width=3)


def face(out, look, emotion):
    c = Canvas(CW, CH)
    L, R = 352, 448
    y = 350
    bw = 9 if not look.lashes else 7
    if emotion == "neutral":
        brows(c, look, (326, 306, 376, 302), (424, 302, 474, 306), bw)
        eye(c, look, L, y)
        eye(c, look, R, y)
        mouth = ("smile", 0.4)
    elif emotion == "happy":
        brows(c, look, (326, 298, 376, 292), (424, 292, 474, 298), bw)
        eye(c, look, L, y, closed="happy")
        eye(c, look, R, y, closed="happy")
        blush(c, look, 0.45)
        mouth = ("open_smile", 1.0)
    elif emotion == "sad":
        brows(c, look, (326, 312, 378, 294), (422, 294, 474, 312), bw)
        eye(c, look, L, y + 2, lid=0.45, look_x=-2)
        eye(c, look, R, y + 2, lid=0.45, look_x=-2)
        c.path(f"M {L - 6},{y + 22} Q {L - 14},{y + 40} {L - 6},{y + 46} Q {L + 2},{y + 40} {L - 6},{y + 22} Z", fill="#8FC8F0", opacity=0.9)
        mouth = ("frown", 0.6)
    elif emotion == "shocked":
        brows(c, look, (322, 290, 374, 282), (426, 282, 478, 290), bw)
        eye(c, look, L, y - 2, wide=1.12, open_=1.25, iris_r=8)
        eye(c, look, R, y - 2, wide=1.12, open_=1.25, iris_r=8)
        mouth = ("o", 1.0)
    elif emotion == "angry":
        brows(c, look, (324, 294, 380, 314), (420, 314, 476, 294), bw + 2)
        eye(c, look, L, y + 2, lid=0.4)
        eye(c, look, R, y + 2, lid=0.4)
        mouth = ("grit", 1.0)
    elif emotion == "horny":
        brows(c, look, (326, 300, 376, 300), (424, 300, 474, 300), bw)
        eye(c, look, L, y + 2, lid=0.55, look_x=3)
        eye(c, look, R, y + 2, lid=0.55, look_x=3)
        blush(c, look, 0.8)
        for x in (330, 342, 456, 468):
            c.line(x, 396, x - 5, 408, shade(look.blush, 0.8), 3, 0.8)
        mouth = ("bite", 1.0)
    elif emotion == "suspicious":
        brows(c, look, (326, 298, 376, 288), (424, 312, 474, 306), bw)
        eye(c, look, L, y, lid=0.35, look_x=7)
        eye(c, look, R, y + 2, lid=0.5, look_x=7)
        mouth = ("side", 1.0)
    elif emotion == "flirty":
        brows(c, look, (326, 304, 376, 302), (424, 294, 474, 298), bw)
        eye(c, look, L, y, closed="wink")
        eye(c, look, R, y, lid=0.2, look_x=-3)
        blush(c, look, 0.35)
        mouth = ("smirk", 1.0)
    elif emotion == "surprised":
        brows(c, look, (324, 292, 376, 286), (424, 286, 476, 292), bw)
        eye(c, look, L, y - 1, wide=1.05, open_=1.15)
        eye(c, look, R, y - 1, wide=1.05, open_=1.15)
        mouth = ("small_o", 1.0)
    else:
        raise ValueError(emotion)
    nose(c, look)
    if look.age:
        wrinkles(c, look)
    draw_mouth(c, look, *mouth)
    x, y0, w, h = FACE_BOX
    render(out, CW, CH, [Layer(c)], post=["-crop", f"{w}x{h}+{x}+{y0}", "+repage"])


def draw_mouth(c, look, kind, amount):
    lips = look.lips
    dark = "#5A1E24"
    m = 428
    if kind == "smile":
        c.path(f"M 378,{m - 2} Q 400,{m + 10} 422,{m - 2}", stroke=lips, width=6)
    elif kind == "open_smile":
        c.path(f"M 370,{m - 8} Q 400,{m - 2} 430,{m - 8} Q 424,{m + 30} 400,{m + 32} Q 376,{m + 30} 370,{m - 8} Z", fill=dark, stroke=lips, width=4)
        c.path(f"M 376,{m - 5} Q 400,{m + 1} 424,{m - 5} L 422,{m + 4} Q 400,{m + 9} 378,{m + 4} Z", fill="#FFFFFF")
        c.ellipse(400, m + 22, 14, 7, "#E06C7A")
    elif kind == "frown":
        c.path(f"M 380,{m + 6} Q 400,{m - 8} 420,{m + 6}", stroke=lips, width=6)
    elif kind == "o":
        c.ellipse(400, m + 6, 15, 21, dark, stroke=lips, width=4)
    elif kind == "small_o":
        c.ellipse(400, m + 2, 9, 11, dark, stroke=lips, width=4)
    elif kind == "grit":
        c.path(f"M 374,{m} Q 400,{m - 10} 426,{m} L 424,{m + 14} Q 400,{m + 6} 376,{m + 14} Z", fill="#FFFFFF", stroke=lips, width=5)
        c.line(388, m - 4, 388, m + 10, "#C8C0C0", 2)
        c.line(400, m - 6, 400, m + 8, "#C8C0C0", 2)
        c.line(412, m - 4, 412, m + 10, "#C8C0C0", 2)
    elif kind == "bite":
        c.path(f"M 380,{m - 4} Q 400,{m + 16} 420,{m - 4} Q 400,{m + 4} 380,{m - 4} Z", fill=dark, stroke=lips, width=4)
        c.rect(392, m - 2, 408, m + 4, "#FFFFFF")
    elif kind == "side":
        c.path(f"M 382,{m + 2} Q 404,{m + 4} 424,{m - 6}", stroke=lips, width=6)
    elif kind == "smirk":
        c.path(f"M 380,{m - 2} Q 406,{m + 12} 426,{m - 10}", stroke=lips, width=6)
        c.line(424, m - 12, 430, m - 6, lips, 4)


# -- heads (hair and hats) -----------------------------------------------------------------------

def head(out, back, front=None, cutout=True):
    """Hair: the back shapes with the face window cut out, then the front shapes over it."""
    layers = [Layer(back)]
    if cutout:
        window = Canvas(CW, CH).path(FACE_WINDOW, fill="#000000")
        layers.append(Layer(window, compose="dst-out"))
    if front is not None:
        layers.append(Layer(front))
    x, y, w, h = HEAD_BOX
    render(out, CW, CH, layers, post=["-crop", f"{w}x{h}+{x}+{y}", "+repage"])


def strands(c, color, paths, width=4):
    for d in paths:
        c.path(d, stroke=color, width=width, opacity=0.6)


def hair_bob(color):
    back = Canvas(CW, CH)
    back.path("M 262,330 C 240,170 340,150 400,150 C 470,150 560,170 538,330 C 545,400 548,460 530,500 L 470,500 L 470,420 L 330,420 L 330,500 L 270,500 C 252,460 255,400 262,330 Z", fill=color)
    front = Canvas(CW, CH)
    front.path("M 282,290 C 285,200 340,176 400,176 C 460,176 515,200 518,290 C 480,270 440,262 400,268 C 360,262 320,270 282,290 Z", fill=color)
    strands(front, shade(color, 0.75), ["M 330,200 Q 340,250 320,285", "M 400,180 Q 395,230 400,266", "M 470,200 Q 462,250 480,285"])
    strands(back, shade(color, 0.75), ["M 270,360 Q 276,440 280,495", "M 530,360 Q 524,440 520,495"])
    return back, front


def hair_braid(color):
    back = Canvas(CW, CH)
    back.path("M 266,320 C 250,180 340,150 400,150 C 465,150 552,180 534,320 C 540,360 530,400 520,420 L 280,420 C 270,400 262,360 266,320 Z", fill=color)
    # one thick braid falling over the right shoulder
    for k in range(9):
        y = 420 + k * 58
        x = 520 + (k % 2) * 14 - k * 4
        back.ellipse(x, y, 34 - k * 1.5, 36, color)
        back.path(f"M {x - 30},{y - 10} Q {x},{y + 20} {x + 30},{y - 10}", stroke=shade(color, 0.7), width=4)
    back.ellipse(486, 945, 20, 16, "#C9A15A")
    back.path("M 470,955 L 460,1010 L 500,1010 L 492,955 Z", fill=color)
    front = Canvas(CW, CH)
    front.path("M 282,300 C 282,196 350,170 404,174 C 470,178 520,210 518,300 C 500,250 460,226 420,222 C 380,240 330,262 282,300 Z", fill=color)
    strands(front, shade(color, 0.7), ["M 420,180 Q 380,220 320,270", "M 450,190 Q 480,230 505,280"])
    return back, front


def souwester(color="#E8B52A", hair="#6B3E26"):
    back = Canvas(CW, CH)
    back.path("M 268,330 C 262,380 262,420 276,460 L 310,460 L 300,330 Z", fill=hair)
    back.path("M 532,330 C 538,380 538,420 524,460 L 490,460 L 500,330 Z", fill=hair)
    front = Canvas(CW, CH)
    # brim sloping down at the back, crown, a cord under the chin
    front.path("M 196,318 C 230,280 330,268 400,268 C 470,268 570,280 604,318 C 610,350 560,356 520,330 C 470,305 330,305 280,330 C 240,356 190,350 196,318 Z", fill=color)
    front.path("M 290,300 C 286,200 340,160 400,160 C 460,160 514,200 510,300 C 470,288 330,288 290,300 Z", fill=color)
    front.path("M 300,270 C 340,258 460,258 500,270", stroke=shade(color, 0.75), width=6)
    front.path("M 290,300 C 330,288 470,288 510,300", stroke=shade(color, 0.7), width=5)
    front.path("M 300,330 C 296,420 330,470 380,486", stroke="#5A4A2A", width=4)
    front.path("M 500,330 C 504,420 470,470 420,486", stroke="#5A4A2A", width=4)
    return back, front


def hair_curls(color):
    back = Canvas(CW, CH)
    curls = [(400, 170, 70), (320, 190, 62), (480, 190, 62), (270, 250, 58), (530, 250, 58), (250, 330, 56), (550, 330, 56),
             (250, 410, 54), (550, 410, 54), (262, 480, 50), (538, 480, 50), (290, 540, 44), (510, 540, 44), (360, 150, 50), (440, 150, 50)]
    for x, y, r in curls:
        back.circle(x, y, r, color)
        back.path(f"M {x - r * 0.5},{y} Q {x},{y - r * 0.6} {x + r * 0.5},{y}", stroke=shade(color, 1.25), width=5, opacity=0.8)
    front = Canvas(CW, CH)
    for x, y, r in [(330, 262, 36), (380, 250, 36), (430, 250, 36), (476, 262, 34), (296, 288, 30), (506, 290, 28)]:
        front.circle(x, y, r, color)
        front.path(f"M {x - r * 0.5},{y + 4} Q {x},{y - r * 0.5} {x + r * 0.5},{y + 4}", stroke=shade(color, 1.25), width=5, opacity=0.8)
    return back, front


def hair_updo(color, pin="#D9B45A"):
    back = Canvas(CW, CH)
    back.circle(400, 120, 76, color)
    back.ellipse(400, 120, 60, 20, shade(color, 1.3), 0.5)
    back.path("M 272,330 C 256,190 340,162 400,162 C 460,162 544,190 528,330 C 520,360 510,380 500,390 L 300,390 C 290,380 280,360 272,330 Z", fill=color)
    front = Canvas(CW, CH)
    front.path("M 284,296 C 290,214 340,184 400,184 C 460,184 510,214 516,296 C 490,262 450,240 400,240 C 350,240 310,262 284,296 Z", fill=color)
    strands(front, shade(color, 1.4), ["M 300,290 Q 330,220 400,200", "M 500,290 Q 470,220 400,200"], width=4)
    # a brass star pin and a loose lock at each temple
    star = []
    import math
    for k in range(10):
        r = 26 if k % 2 == 0 else 11
        a = math.pi / 2 + k * math.pi / 5
        star.append((470 + r * math.cos(a), 140 - r * math.sin(a)))
    front.polygon(star, pin)
    front.path("M 290,300 Q 276,360 292,420", stroke=color, width=10)
    front.path("M 510,300 Q 524,360 508,420", stroke=color, width=10)
    return back, front


def hair_grey_bun_cap(hair="#C4C8CC", cap="#1F2A44", badge="#D9B45A"):
    back = Canvas(CW, CH)
    back.path("M 270,330 C 262,240 320,200 400,200 C 480,200 538,240 530,330 C 528,380 520,400 510,410 L 290,410 C 280,400 272,380 270,330 Z", fill=hair)
    back.circle(400, 470, 0, hair)
    back.ellipse(400, 240, 60, 30, hair)
    front = Canvas(CW, CH)
    front.path("M 286,300 C 300,262 350,250 400,254 C 450,250 500,262 514,300 C 480,286 440,280 400,282 C 360,280 320,286 286,300 Z", fill=hair)
    strands(front, shade(hair, 0.8), ["M 300,296 Q 340,268 396,272", "M 500,296 Q 460,268 404,272"])
    # a harbour master's peaked cap, worn high so the brim clears the brows
    front.raw("push graphic-context").raw("translate 0,-40")
    front.path("M 262,250 C 270,170 330,140 400,140 C 470,140 530,170 538,250 Z", fill=cap)
    front.rect(262, 236, 538, 262, shade(cap, 0.7))
    front.path("M 280,262 C 330,292 470,292 520,262 L 520,270 C 470,304 330,304 280,270 Z", fill="#11172A")
    front.ellipse(400, 214, 26, 18, badge)
    front.ellipse(400, 214, 12, 8, shade(badge, 0.7))
    front.line(276, 262, 524, 262, badge, 4)
    front.raw("pop graphic-context")
    return back, front


def hair_short_curly(color):
    back = Canvas(CW, CH)
    back.path("M 276,330 C 262,200 330,160 400,160 C 470,160 538,200 524,330 C 520,350 516,360 510,370 L 290,370 C 284,360 280,350 276,330 Z", fill=color)
    front = Canvas(CW, CH)
    for x, y, r in [(300, 250, 34), (340, 205, 38), (395, 190, 40), (450, 200, 38), (494, 240, 34), (315, 290, 26), (488, 286, 24),
                    (365, 240, 30), (430, 236, 30)]:
        front.circle(x, y, r, color)
        front.path(f"M {x - r * 0.5},{y + 6} Q {x},{y - r * 0.5} {x + r * 0.5},{y + 6}", stroke=shade(color, 1.6), width=4, opacity=0.7)
    # sideburns
    front.path("M 284,296 L 302,296 L 298,360 Q 292,368 286,360 Z", fill=color)
    front.path("M 516,296 L 498,296 L 502,360 Q 508,368 514,360 Z", fill=color)
    return back, front


def hair_pixie(color):
    back = Canvas(CW, CH)
    back.path("M 272,340 C 258,190 330,158 400,158 C 470,158 542,190 528,340 C 526,370 520,390 512,400 L 288,400 C 280,390 274,370 272,340 Z", fill=color)
    front = Canvas(CW, CH)
    front.path("M 282,300 C 280,200 340,172 410,176 C 470,180 520,214 518,296 C 470,290 430,270 400,244 C 370,276 330,292 282,300 Z", fill=color)
    front.path("M 400,244 C 380,272 350,296 300,306", stroke=shade(color, 1.4), width=4, opacity=0.7)
    front.path("M 420,190 Q 470,230 506,280", stroke=shade(color, 1.4), width=4, opacity=0.7)
    return back, front


def hair_cap_curls(hair="#D8D8D8", cap="#2E5E6E", badge="#E3C05A"):
    back = Canvas(CW, CH)
    for x, y, r in [(284, 320, 34), (290, 380, 30), (516, 320, 34), (510, 380, 30), (300, 270, 30), (500, 270, 30)]:
        back.circle(x, y, r, hair)
    front = Canvas(CW, CH)
    front.raw("push graphic-context").raw("translate 0,-34")
    front.path("M 266,262 C 270,176 330,146 400,146 C 470,146 530,176 534,262 Z", fill=cap)
    front.path("M 270,262 C 340,300 460,300 530,262 L 536,276 C 460,330 340,330 264,276 Z", fill=shade(cap, 0.6))
    front.rect(352, 196, 448, 230, badge)
    front.rect(362, 204, 438, 222, shade(cap, 0.8))
    front.raw("pop graphic-context")
    for x, y, r in [(290, 286, 22), (510, 286, 22)]:
        front.circle(x, y, r, hair)
    return back, front


# -- outfits ---------------------------------------------------------------------------------------

def cloth(out, c):
    x, y, w, h = CLOTH_BOX
    render(out, CW, CH, [Layer(c)], post=["-crop", f"{w}x{h}+{x}+{y}", "+repage"])


def torso_cover(c, build, color, neckline="M 354,528 C 380,580 420,580 446,528", sleeves=True, sleeve_end=1200, outline=None):
    c.path(build.torso(), fill=color)
    if sleeves:
        for side in (-1, 1):
            s, a = build.shoulders, build.arm
            x_out = CX + side * (s + 6)
            x_in = CX + side * (s - a - 6)
            c.path(f"M {x_in + side * 26},582 C {x_out - side * 20},576 {x_out + side * 4},616 {x_out + side * 4},680 "
                   f"L {x_out - side * 10},{sleeve_end} L {x_in + side * 2},{sleeve_end} L {x_in},720 Z", fill=color)
            c.path(f"M {x_in + side * 6},740 L {x_in + side * 4},{sleeve_end - 10}", stroke=shade(color, 0.78), width=4)
    if outline:
        c.path(build.torso(), stroke=outline, width=3)


def outfit_travel(build):
    c = Canvas(CW, CH)
    shirt, jacket = "#EFE6D2", "#8A6A45"
    c.path(build.torso(), fill=shirt)
    for side in (-1, 1):
        s, w, h = build.shoulders, build.waist, build.hips
        panel = (f"M {CX + side * 30},540 C {CX + side * 60},700 {CX + side * 56},900 {CX + side * 60},1400 "
                 f"L {CX + side * (h + 2)},1400 C {CX + side * (h + 2)},1250 {CX + side * (w + 4)},1150 {CX + side * (w + 4)},1000 "
                 f"C {CX + side * (w + 12)},850 {CX + side * (s - build.arm - 8)},700 {CX + side * (s - build.arm + 12)},600 "
                 f"C {CX + side * (s - 38)},558 {CX + side * 92},546 {CX + side * 48},518 Z")
        c.path(panel, fill=jacket)
        c.path(f"M {CX + side * 48},520 L {CX + side * 90},640 L {CX + side * 56},700", fill=shade(jacket, 0.82))
        c.roundrect(CX + side * 110 - 36, 1080, CX + side * 110 + 36, 1150, 8, shade(jacket, 0.85))
    for side in (-1, 1):
        s, a = build.shoulders, build.arm
        x_out = CX + side * (s + 6)
        x_in = CX + side * (s - a - 6)
        c.path(f"M {x_in + side * 26},582 C {x_out - side * 20},576 {x_out + side * 4},616 {x_out + side * 4},680 "
               f"L {x_out - side * 10},1190 L {x_in + side * 2},1190 L {x_in},720 Z", fill=jacket)
        c.rect(min(x_out - side * 10, x_in) - 2, 1160, max(x_out - side * 10, x_in) + 2, 1190, shade(jacket, 0.8))
    for k in range(4):
        c.circle(CX + 12, 640 + k * 110, 7, "#B9A888")
    # rust scarf
    c.path("M 344,520 C 370,560 430,560 456,520 L 470,548 C 430,600 370,600 330,548 Z", fill="#B5542E")
    c.path("M 420,560 L 470,760 L 430,770 L 396,575 Z", fill="#B5542E")
    c.path("M 430,690 L 470,700", stroke="#8F3F22", width=4)
    return c


def outfit_knit(build, color="#2F7F7A"):
    c = Canvas(CW, CH)
    torso_cover(c, build, color, sleeve_end=1210)
    dark = shade(color, 0.75)
    for x in (CX - 90, CX - 30, CX + 30, CX + 90):
        pts = []
        for k in range(30):
            y = 600 + k * 28
            pts.append((x + (8 if k % 2 else -8), y))
        c.polyline(pts, dark, 6)
    c.path("M 346,524 C 380,566 420,566 454,524 L 462,548 C 420,596 380,596 338,548 Z", fill=dark)
    for side in (-1, 1):
        s, a = build.shoulders, build.arm
        x_out = CX + side * (s - 4)
        x_in = CX + side * (s - a - 6)
        c.rect(min(x_out, x_in), 1170, max(x_out, x_in), 1210, dark)
    c.rect(CX - build.hips, 1340, CX + build.hips, 1400, dark)
    return c


def outfit_oilskin(build, color="#F0C02F"):
    c = Canvas(CW, CH)
    torso_cover(c, build, color, sleeve_end=1215)
    seam = shade(color, 0.78)
    c.path("M 340,500 C 380,540 420,540 460,500 L 476,600 C 430,620 370,620 324,600 Z", fill=shade(color, 0.9))
    c.line(CX, 600, CX, 1400, seam, 5)
    for k in range(4):
        y = 680 + k * 150
        c.roundrect(CX + 8, y, CX + 58, y + 18, 8, "#3A3128")
        c.line(CX + 2, y + 9, CX + 16, y + 9, "#3A3128", 4)
    for side in (-1, 1):
        c.rect(CX + side * 150 - 50, 1040, CX + side * 150 + 50, 1062, seam)
    return c


def outfit_silk(build, color="#243E8C", trim="#D9B45A"):
    c = Canvas(CW, CH)
    s, w, h = build.shoulders, build.waist, build.hips
    # sleeveless: straps from the shoulders, a gold neckline, a sash, a skirt that flares
    dress = (f"M {CX - 120},600 C {CX - 110},640 {CX - 80},700 {CX - 40},720 L {CX + 40},720 C {CX + 80},700 {CX + 110},640 {CX + 120},600 "
             f"C {CX + w + 20},700 {CX + w + 6},850 {CX + w},1000 C {CX + w + 40},1150 {CX + h + 60},1300 {CX + h + 80},1400 "
             f"L {CX - h - 80},1400 C {CX - h - 60},1300 {CX - w - 40},1150 {CX - w},1000 C {CX - w - 6},850 {CX - w - 20},700 {CX - 120},600 Z")
    c.path(dress, fill=color)
    c.path(f"M {CX - 120},600 C {CX - 110},640 {CX - 80},700 {CX - 40},720 L {CX + 40},720 C {CX + 80},700 {CX + 110},640 {CX + 120},600", stroke=trim, width=10)
    for side in (-1, 1):
        c.line(CX + side * 120, 600, CX + side * 150, 565, trim, 10)
    c.rect(CX - w - 4, 960, CX + w + 4, 1000, trim)
    for x in (-80, 0, 80):
        c.path(f"M {CX + x},1000 Q {CX + x * 1.6},1200 {CX + x * 2.2},1400", stroke=shade(color, 1.3), width=5, opacity=0.5)
    return c


def outfit_velvet(build, color="#6E1F35", fur="#EDE3D1", gold="#D9B45A"):
    c = Canvas(CW, CH)
    torso_cover(c, build, color, sleeve_end=1205)
    c.path("M 320,520 C 340,470 370,470 400,500 C 430,470 460,470 480,520 C 500,560 470,620 400,640 C 330,620 300,560 320,520 Z", fill=fur)
    for k in range(8):
        c.circle(330 + k * 20, 520 + (k % 2) * 20, 14, shade(fur, 0.93))
    for k in range(4):
        for side in (-1, 1):
            c.circle(CX + side * 50, 720 + k * 120, 10, gold)
    c.path(f"M {CX},640 L {CX - 20},1400", stroke=shade(color, 0.7), width=5)
    for side in (-1, 1):
        s, a = build.shoulders, build.arm
        x_out = CX + side * (s + 4)
        x_in = CX + side * (s - a - 4)
        c.rect(min(x_out, x_in), 1150, max(x_out, x_in), 1205, fur)
    return c


def outfit_harbour_coat(build, color="#1F2A44", brass="#D9B45A"):
    c = Canvas(CW, CH)
    torso_cover(c, build, color, sleeve_end=1205)
    c.path("M 350,526 L 400,600 L 450,526 Z", fill="#F1EEE6")
    c.path("M 330,520 L 400,610 L 380,660 L 320,560 Z", fill=shade(color, 1.25))
    c.path("M 470,520 L 400,610 L 420,660 L 480,560 Z", fill=shade(color, 1.25))
    for k in range(3):
        for side in (-1, 1):
            c.circle(CX + side * 56, 720 + k * 140, 11, brass)
    for side in (-1, 1):
        s, a = build.shoulders, build.arm
        x_out = CX + side * (s + 4)
        x_in = CX + side * (s - a - 4)
        for k in range(2):
            c.line(min(x_out, x_in), 1140 + k * 22, max(x_out, x_in), 1140 + k * 22, brass, 5)
        c.rect(CX + side * (s - a / 2) - 40, 600, CX + side * (s - a / 2) + 40, 618, brass)
    return c


def outfit_apron(build, shirt="#A8552F", apron="#6B4A2E", scarf="#D9A03A", skin="#C99470"):
    c = Canvas(CW, CH)
    torso_cover(c, build, shirt, sleeve_end=900)
    # rolled sleeves: forearms stay bare
    for side in (-1, 1):
        s, a = build.shoulders, build.arm
        x_out = CX + side * (s + 4)
        x_in = CX + side * (s - a - 4)
        c.rect(min(x_out, x_in), 870, max(x_out, x_in), 920, shade(shirt, 0.85))
    c.path(f"M {CX - 120},640 L {CX + 120},640 L {CX + 150},1400 L {CX - 150},1400 Z", fill=apron)
    c.line(CX - 120, 640, CX - 60, 540, apron, 10)
    c.line(CX + 120, 640, CX + 60, 540, apron, 10)
    c.rect(CX - 70, 900, CX + 70, 1000, shade(apron, 0.85))
    c.line(CX - 40, 890, CX - 46, 960, "#C0C0C0", 8)
    c.line(CX + 10, 890, CX + 14, 970, "#8A8A8A", 10)
    c.path("M 340,520 C 370,562 430,562 460,520 L 472,548 C 430,604 370,604 328,548 Z", fill=scarf)
    c.path("M 360,560 L 330,700 L 368,712 L 388,576 Z", fill=scarf)
    return c


def outfit_raincoat(build, color="#7D8590"):
    c = Canvas(CW, CH)
    torso_cover(c, build, color, sleeve_end=1210)
    c.path("M 340,510 L 400,620 L 460,510 L 480,560 L 400,660 L 320,560 Z", fill=shade(color, 1.2))
    c.rect(CX - build.waist - 6, 980, CX + build.waist + 6, 1010, shade(color, 0.7))
    c.rect(CX - 20, 975, CX + 20, 1015, "#C9C2A8")
    for k in range(4):
        c.circle(CX + 26, 700 + k * 90, 8, "#2E3138")
    return c


def outfit_driver(build, color="#2E5E6E", badge="#E3C05A"):
    c = Canvas(CW, CH)
    torso_cover(c, build, color, sleeve_end=1200)
    c.path("M 350,526 L 400,600 L 450,526 Z", fill="#F1EEE6")
    c.path("M 388,560 L 412,560 L 420,700 L 400,720 L 380,700 Z", fill="#B8423E")
    c.rect(CX + 70, 680, CX + 150, 720, badge)
    c.line(CX, 740, CX, 1400, shade(color, 0.7), 4)
    for k in range(4):
        c.circle(CX + 18, 780 + k * 120, 8, badge)
    return c


# -- presets ---------------------------------------------------------------------------------------

def write_preset(folder, name, is_actor, body_name, cloth=None, head_name=None, clothes=(), heads=()):
    manifest = {
        "name": name,
        "is_actor": is_actor,
        "canvas": [CW, CH],
        "anchor": [CW // 2, CH],
        "order": ["body", "cloth", "head", "face"],
        "body": {"image": body_name, "offset": [0, 0]},
    }
    if is_actor:
        manifest["cloth"] = {"image": cloth, "offset": [CLOTH_BOX[0], CLOTH_BOX[1]]}
        manifest["head"] = {"image": head_name, "offset": [HEAD_BOX[0], HEAD_BOX[1]]}
    manifest["clothes"] = [{"id": i, "image": img, "offset": [CLOTH_BOX[0], CLOTH_BOX[1]]} for i, img in clothes]
    manifest["heads"] = [{"id": i, "image": img, "offset": [HEAD_BOX[0], HEAD_BOX[1]]} for i, img in heads]
    manifest["emotions"] = [{"emotion": e, "image": f"face_{e}", "offset": [FACE_BOX[0], FACE_BOX[1]]} for e in EMOTIONS]
    with open(os.path.join(folder, "preset.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=2, ensure_ascii=False)
        f.write("\n")


def make_faces(folder, look):
    for emotion in EMOTIONS:
        face(os.path.join(folder, f"face_{emotion}.png"), look, emotion)


FEMALE = Build(shoulders=212, waist=124, hips=158, arm=68)
MALE = Build(shoulders=240, waist=160, hips=166, arm=76)


def demo_hero(content, preset, skin, iris, brow, lips):
    folder = os.path.join(content, "books", "demo", "characters", preset)
    os.makedirs(folder, exist_ok=True)
    body(os.path.join(folder, "body.png"), skin, FEMALE)
    make_faces(folder, Look(skin, iris, brow, lips))
    heads = [
        ("demo_head_bob", "head_bob", hair_bob(brow)),
        ("demo_head_braid", "head_braid", hair_braid("#3B2416" if brow != "#3B2416" else "#5A3A24")),
        ("demo_head_souwester", "head_souwester", souwester(hair=brow)),
        ("demo_head_curls", "head_curls", hair_curls("#B5562B")),
        ("demo_head_updo", "head_updo", hair_updo("#1E1A1A")),
    ]
    for _, image, (back, front) in heads:
        head(os.path.join(folder, image + ".png"), back, front)
    clothes = [
        ("demo_outfit_travel", "outfit_travel", outfit_travel(FEMALE)),
        ("demo_outfit_knit", "outfit_knit", outfit_knit(FEMALE)),
        ("demo_outfit_oilskin", "outfit_oilskin", outfit_oilskin(FEMALE)),
        ("demo_outfit_silk", "outfit_silk", outfit_silk(FEMALE)),
        ("demo_outfit_velvet", "outfit_velvet", outfit_velvet(FEMALE)),
    ]
    for _, image, canvas in clothes:
        cloth(os.path.join(folder, image + ".png"), canvas)
    write_preset(folder, preset, False, "body", clothes=[(i, img) for i, img, _ in clothes], heads=[(i, img) for i, img, _ in heads])


def actor(content, book, preset, skin, look, build, outfit, hair):
    folder = os.path.join(content, "books", book, "characters", preset)
    os.makedirs(folder, exist_ok=True)
    body(os.path.join(folder, "body.png"), skin, build)
    make_faces(folder, look)
    back, front = hair
    head(os.path.join(folder, "head.png"), back, front)
    cloth(os.path.join(folder, "cloth.png"), outfit)
    write_preset(folder, preset, True, "body", cloth="cloth", head_name="head")


def main(argv):
    content, only = cli(argv, __doc__, ["hero_fair", "hero_tan", "odile", "teo", "nightbus_hero", "vera"])

    def wanted(name):
        return not only or name in only

    if wanted("hero_fair"):
        demo_hero(content, "hero_fair", "#F2D3BC", "#4A7FA8", "#6B3E26", "#C4606A")
        print("  character demo/hero_fair")
    if wanted("hero_tan"):
        demo_hero(content, "hero_tan", "#B07A52", "#5A3A1E", "#2A1A12", "#8E3F3F")
        print("  character demo/hero_tan")
    if wanted("odile"):
        skin = "#E9C6AC"
        actor(content, "demo", "odile", skin, Look(skin, "#5C7A8A", "#A8ADB2", "#B8686A", age=1), FEMALE,
              outfit_harbour_coat(FEMALE), hair_grey_bun_cap())
        print("  character demo/odile")
    if wanted("teo"):
        skin = "#C99470"
        actor(content, "demo", "teo", skin, Look(skin, "#3E6B3A", "#2A1B12", "#9C5A50", lashes=False), MALE,
              outfit_apron(MALE, skin=skin), hair_short_curly("#2A1B12"))
        print("  character demo/teo")
    if wanted("nightbus_hero"):
        folder = os.path.join(content, "books", "nightbus", "characters", "hero")
        os.makedirs(folder, exist_ok=True)
        skin = "#E3B796"
        body(os.path.join(folder, "body.png"), skin, FEMALE)
        make_faces(folder, Look(skin, "#6A5A9A", "#1C2233", "#B5566A"))
        back, front = hair_pixie("#1C2233")
        head(os.path.join(folder, "head_pixie.png"), back, front)
        cloth(os.path.join(folder, "outfit_raincoat.png"), outfit_raincoat(FEMALE))
        write_preset(folder, "hero", False, "body", clothes=[("nightbus_outfit_raincoat", "outfit_raincoat")],
                     heads=[("nightbus_head_pixie", "head_pixie")])
        print("  character nightbus/hero")
    if wanted("vera"):
        skin = "#8A5A3C"
        actor(content, "nightbus", "vera", skin, Look(skin, "#3A2618", "#D8D8D8", "#7A3A3A", age=1, blush="#C0505A"), FEMALE,
              outfit_driver(FEMALE), hair_cap_curls())
        print("  character nightbus/vera")


if __name__ == "__main__":
    main(sys.argv)

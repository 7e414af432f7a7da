#!/usr/bin/env python3
"""Backgrounds of the demo books: flat-colour scenes, 1280 x 1920 (wider than the 1080 x 1920
screen, so the reading screen can pan toward the speaker)."""

import math
import os
import sys

from art import cli, Canvas, Layer, mix, rain, render, rng, shade, stars, waves

W, H = 1280, 1920
COLORS = 160  # quantize: flat pictures need few colours and pack small


def lighthouse(c, x, base_y, height, body="#1A1B2E", lit=False, stripe=None, scale=1.0):
    """A lighthouse silhouette standing on base_y, centred on x."""
    bw, tw = 70 * scale, 46 * scale
    top = base_y - height
    c.polygon([(x - bw, base_y), (x + bw, base_y), (x + tw, top), (x - tw, top)], body)
    if stripe:
        for k in (0.25, 0.6):
            y0 = base_y - height * k
            y1 = y0 - height * 0.12
            w0 = bw + (tw - bw) * k
            w1 = bw + (tw - bw) * (k + 0.12)
            c.polygon([(x - w0, y0), (x + w0, y0), (x + w1, y1), (x - w1, y1)], stripe)
    c.rect(x - tw - 14 * scale, top - 10 * scale, x + tw + 14 * scale, top, body)
    c.rect(x - 30 * scale, top - 70 * scale, x + 30 * scale, top - 10 * scale, "#F6D27A" if lit else shade(body, 1.25))
    c.polygon([(x - 40 * scale, top - 70 * scale), (x + 40 * scale, top - 70 * scale), (x, top - 110 * scale)], body)


def houses(c, rnd, x0, x1, base_y, colors, window="#F2C46B", lit=0.5, tall=(160, 300)):
    x = x0
    while x < x1:
        w = rnd.uniform(110, 190)
        h = rnd.uniform(*tall)
        lean = rnd.uniform(-14, 14)
        color = rnd.choice(colors)
        top = base_y - h
        c.polygon([(x, base_y), (x + w, base_y), (x + w + lean, top), (x + lean, top)], color)
        c.polygon([(x + lean - 12, top), (x + w + lean + 12, top), (x + w / 2 + lean, top - w * 0.45)], shade(color, 0.8))
        for row in range(int(h // 90)):
            for col in range(int(w // 70)):
                if rnd.random() < lit:
                    wx = x + 26 + col * 66 + lean * 0.5
                    wy = top + 40 + row * 88
                    if wy + 44 < base_y - 10:
                        c.rect(wx, wy, wx + 30, wy + 42, window)
        if rnd.random() < 0.5:
            cx = x + w * 0.7 + lean
            c.rect(cx, top - w * 0.35, cx + 24, top - w * 0.1, shade(color, 0.7))
        x += w + rnd.uniform(-8, 12)


def clouds(c, rnd, count, y0, y1, colors, opacity=1.0):
    for _ in range(count):
        cx, cy = rnd.uniform(-100, W + 100), rnd.uniform(y0, y1)
        color = rnd.choice(colors)
        for k in range(rnd.randint(3, 6)):
            c.ellipse(cx + rnd.uniform(-160, 160), cy + rnd.uniform(-20, 20), rnd.uniform(90, 200), rnd.uniform(28, 55), color, opacity)


def ferry_deck(out):
    rnd = rng(11)
    c = Canvas(W, H)
    c.bands(0, 0, W, 940, ["#27294F", "#5B3F6E", "#B4607A", "#EE9A6B", "#F7C98A"], 28)
    glow = Canvas(W, H).rings(930, 880, 320, ["#F7C98A", "#FFE7B0"], 24)
    c2 = Canvas(W, H)
    c2.circle(930, 880, 70, "#FFF1CF")
    clouds(c2, rnd, 9, 250, 760, ["#6E4A78", "#8C5479", "#A65D78"])
    c2.polygon([(0, 930), (140, 900), (330, 892), (470, 910), (560, 930)], "#2D2440")
    lighthouse(c2, 300, 900, 130, body="#231D36", scale=0.55)
    c2.bands(0, 930, W, H, ["#8E6A8C", "#4D4774", "#23264A"], 22)
    for k in range(14):
        y = 945 + k * 26
        c2.rect(930 - 90 + k * 4 - rnd.uniform(0, 40), y, 930 + 90 - k * 4 + rnd.uniform(0, 40), y + 7, "#F7C98A", 0.55 - k * 0.03)
    waves(c2, rnd, 980, 1420, W, ["#5E5683", "#2C2D55"], 9, amplitude=8, wavelength=190)
    # the ferry: deck, rail, lifebuoy
    c2.polygon([(0, 1560), (W, 1500), (W, H), (0, H)], "#4A3B36")
    for k in range(9):
        x = -200 + k * 210
        c2.line(x, H, x + 240 + k * 12, 1510, "#3A2E2B", 6)
    c2.rect(0, 1250, W, 1270, "#E8E2D4")
    c2.rect(0, 1390, W, 1404, "#D9D1C0")
    for x in range(30, W, 180):
        c2.rect(x, 1250, x + 16, 1560, "#CFC6B3")
    c2.circle(1060, 1330, 62, "#D8463B")
    c2.circle(1060, 1330, 30, "#4A3B36")
    for a in (45, 135, 225, 315):
        r = math.radians(a)
        c2.polygon([(1060 + 32 * math.cos(r - 0.3), 1330 + 32 * math.sin(r - 0.3)),
                    (1060 + 62 * math.cos(r - 0.3), 1330 + 62 * math.sin(r - 0.3)),
                    (1060 + 62 * math.cos(r + 0.3), 1330 + 62 * math.sin(r + 0.3)),
                    (1060 + 32 * math.cos(r + 0.3), 1330 + 32 * math.sin(r + 0.3))], "#F4EEE2")
    c2.circle(1060, 1330, 30, "#000000", 0.0)
    drizzle = Canvas(W, H)
    rain(drizzle, rnd, 260, W, H, "#F2DCE6", slant=0.2, length=(25, 55), opacity=(0.12, 0.3))
    render(out, W, H, [Layer(c), Layer(glow, blur=70, opacity=0.7), Layer(c2), Layer(drizzle)], colors=COLORS)


def harbour_dusk(out):
    rnd = rng(23)
    c = Canvas(W, H)
    c.bands(0, 0, W, 1150, ["#1E2142", "#3C3563", "#6F4C77", "#C27479", "#E8A27A"], 26)
    stars(c, rnd, 60, 0, 0, W, 420)
    clouds(c, rnd, 6, 300, 700, ["#4A3D6A", "#5C4572"])
    # the point and its dark lighthouse
    c.path("M 700,1150 C 820,930 980,900 1120,880 C 1200,870 1260,880 1300,890 L 1300,1150 Z", fill="#2A2140")
    lighthouse(c, 1080, 890, 300, body="#1C1730", stripe="#2E2547", scale=1.0)
    c.bands(0, 1150, W, H, ["#5E4A6E", "#3A3458", "#1F2140"], 18)
    waves(c, rnd, 1180, 1500, W, ["#4E4470", "#252748"], 7, amplitude=6, wavelength=170)
    houses(c, rnd, -40, 760, 1360, ["#3B2F4D", "#443455", "#32293F", "#4B3A52"], lit=0.45)
    # quay, bollards, a moored boat
    c.rect(0, 1360, W, 1420, "#2A2236")
    c.polygon([(0, 1420), (W, 1420), (W, H), (0, H)], "#3A3040")
    for y in range(1440, H, 70):
        c.line(0, y, W, y + 20, "#30283A", 4)
    for x in (180, 620, 1040):
        c.roundrect(x, 1330, x + 50, 1400, 12, "#1B1624")
    c.path("M 820,1300 L 1240,1300 C 1220,1350 1180,1368 1120,1372 L 900,1372 C 860,1360 835,1335 820,1300 Z", fill="#6B3B3B")
    c.rect(960, 1210, 970, 1300, "#2B2030")
    c.polygon([(970, 1215), (1080, 1290), (970, 1290)], "#D9CBB8")
    # crates, a coil of rope and a net drying on the quay
    c.rect(60, 1520, 260, 1680, "#5A4334")
    c.rect(60, 1520, 260, 1540, "#6E5442")
    c.line(60, 1520, 260, 1680, "#4A372A", 8)
    c.rect(200, 1600, 360, 1720, "#664C3B")
    c.ellipse(1080, 1620, 110, 36, "#8C7A5C")
    c.ellipse(1080, 1612, 76, 22, "#3A3040")
    c.ellipse(1080, 1606, 40, 10, "#8C7A5C")
    for k in range(7):
        c.line(460 + k * 40, 1470, 430 + k * 50, 1760, "#5C5470", 3)
        c.line(430, 1500 + k * 40, 760, 1490 + k * 42, "#5C5470", 3)
    lamps = Canvas(W, H)
    for x in (120, 470, 860):
        lamps.circle(x, 1200, 46, "#F2C46B")
        lamps.rect(x - 30, 1440, x + 30, 1900, "#F2C46B", 0.35)
    posts = Canvas(W, H)
    for x in (120, 470, 860):
        posts.rect(x - 5, 1200, x + 5, 1360, "#1B1624")
        posts.circle(x, 1200, 14, "#FFE3A1")
    render(out, W, H, [Layer(c), Layer(lamps, blur=24, opacity=0.7), Layer(posts)], colors=COLORS)


def interior_planks(c, x0, y0, x1, y1, colors, width=90):
    x, k = x0, 0
    while x < x1:
        c.rect(x, y0, x + width, y1, colors[k % len(colors)])
        c.line(x, y0, x, y1, shade(colors[0], 0.7), 3)
        x += width
        k += 1


def harbour_office(out):
    rnd = rng(31)
    c = Canvas(W, H)
    interior_planks(c, 0, 0, W, 1500, ["#6B4A35", "#74513A", "#664530"], 96)
    c.rect(0, 0, W, 90, "#4A3324")
    # window onto a grey sea
    c.rect(180, 330, 700, 860, "#3E2B20")
    c.bands(200, 350, 680, 640, ["#8797A8", "#B5BCC2"], 8)
    c.bands(200, 640, 680, 840, ["#5D6F80", "#3F4E5E"], 6)
    c.rect(432, 350, 448, 840, "#3E2B20")
    c.rect(200, 587, 680, 603, "#3E2B20")
    # shelf, charts, bottle
    c.rect(820, 420, 1180, 440, "#4A3324")
    for k, color in enumerate(["#B84A3A", "#D9A441", "#3F6E7E", "#7E5A9B", "#C9C2A8"]):
        c.rect(840 + k * 58, 300 + (k % 2) * 20, 888 + k * 58, 420, color)
    c.roundrect(1130, 320, 1165, 420, 10, "#4F7F6A")
    c.path("M 860,520 L 1140,520 L 1150,760 L 850,760 Z", fill="#E6D9B8")
    for k in range(6):
        c.line(880, 560 + k * 32, 1120 - (k % 3) * 40, 560 + k * 32, "#9C8C6E", 4)
    c.circle(1020, 680, 40, "none", 1, "#B84A3A", 5)
    # stove with a glow
    c.rect(60, 1000, 300, 1500, "#26201E")
    c.rect(40, 980, 320, 1010, "#332A27")
    c.rect(150, 400, 190, 980, "#26201E")
    c.rect(95, 1180, 265, 1320, "#F08A3C")
    glow = Canvas(W, H).circle(180, 1250, 200, "#F7A552")
    # floor, table, the trunk of clothes
    c.polygon([(0, 1500), (W, 1500), (W, H), (0, H)], "#4B3325")
    for k in range(8):
        c.line(-300 + k * 260, H, 200 + k * 150, 1500, "#3E2A1F", 5)
    c.rect(620, 1240, 1240, 1280, "#5A3C2A")
    c.rect(650, 1280, 680, 1560, "#4A3122")
    c.rect(1180, 1280, 1210, 1560, "#4A3122")
    c.rect(700, 1170, 900, 1240, "#E8E0CB")
    c.ellipse(1050, 1225, 46, 16, "#F2F0EA")
    c.rect(1010, 1160, 1090, 1225, "#F2F0EA")
    c.roundrect(380, 1560, 900, 1820, 24, "#7A4B2C", stroke="#C9A15A", width=10)
    c.rect(380, 1620, 900, 1650, "#C9A15A")
    c.roundrect(430, 1500, 560, 1590, 16, "#2F7F7A")
    c.roundrect(560, 1510, 720, 1590, 16, "#C8A24A")
    # lamp hanging from the ceiling
    c.line(900, 90, 900, 230, "#2A1E16", 5)
    c.polygon([(850, 230), (950, 230), (980, 300), (820, 300)], "#2A1E16")
    lamp = Canvas(W, H).ellipse(900, 330, 320, 260, "#F5C46A")
    bulb = Canvas(W, H).ellipse(900, 305, 60, 22, "#FFE7A8")
    render(out, W, H, [Layer(c), Layer(glow, blur=70, opacity=0.55, compose="screen"),
                       Layer(lamp, blur=90, opacity=0.35, compose="screen"), Layer(bulb)], colors=COLORS)


def lighthouse_stairs(out):
    c = Canvas(W, H)
    c.bands(0, 0, W, H, ["#0E1424", "#1B2438", "#141A2B"], 20)
    # curved wall with stone courses
    for row, y in enumerate(range(0, H, 110)):
        for k in range(7):
            x = k * 230 + (row % 2) * 115 - 115
            c.roundrect(x + 6, y + 6, x + 224, y + 104, 12, "#1F283C" if (k + row) % 3 else "#232D43")
    # moonlit slit window
    c.roundrect(880, 300, 1020, 660, 60, "#2B3550")
    c.roundrect(905, 325, 995, 640, 44, "#A8BCD8")
    moon = Canvas(W, H).polygon([(905, 640), (995, 640), (1280, 1500), (560, 1500)], "#9DB2D4")
    # a spiral stair round a central column, climbing into the dark
    behind, front = Canvas(W, H), Canvas(W, H)
    rail_points = []
    for k in range(17):
        t = k / 16
        angle = 0.2 + k * 0.72
        y = 1880 - k * 112
        scale = 1 - t * 0.5
        reach = math.cos(angle) * 520 * scale
        depth = math.sin(angle)
        x_in = 640 + (60 if reach > 0 else -60) * scale
        x_out = 640 + reach
        color = mix("#5A6073", "#141927", t)
        if depth < 0:
            color = shade(color, 0.7)
        target = behind if depth < 0 else front
        rise = 34 * scale
        target.polygon([(x_in, y - rise), (x_out, y - rise - 18 * scale), (x_out, y - 18 * scale), (x_in, y)], shade(color, 0.75))
        target.polygon([(x_in, y - rise - 40 * scale), (x_out, y - rise - 58 * scale), (x_out, y - rise - 18 * scale), (x_in, y - rise)], color)
        rail_points.append((x_out, y - rise - 58 * scale - 150 * scale))
    column = Canvas(W, H)
    column.rect(580, 0, 700, H, "#262D3F")
    column.rect(600, 0, 630, H, "#2F374B")
    rail = Canvas(W, H)
    rail.polyline(rail_points, "#6A7182", 8)
    for x, y in rail_points:
        rail.line(x, y, x, y + 140, "#4E5566", 5)
    dark = Canvas(W, H)
    for k in range(24):
        dark.rect(0, k * 30, W, k * 30 + 31, "#05070D", 0.8 * (1 - k / 24))
    render(out, W, H, [Layer(c), Layer(moon, blur=50, opacity=0.18, compose="screen"), Layer(behind), Layer(column),
                       Layer(front), Layer(rail), Layer(dark)], colors=COLORS)


def lamp_room(out, dark=False):
    rnd = rng(47)
    c = Canvas(W, H)
    c.bands(0, 0, W, H, ["#101933", "#1C2A4F", "#24355E"], 18)
    stars(c, rnd, 90, 0, 0, W, 1100)
    # window frames all around the lamp room
    for x in range(0, W + 1, 320):
        c.rect(x - 14, 0, x + 14, 1300, "#2B2B36")
    c.rect(0, 1250, W, 1330, "#34323D")
    c.rect(0, 80, W, 110, "#2B2B36")
    # the great lens: rings and prism ribs
    lens = Canvas(W, H)
    lens.ellipse(640, 760, 300, 420, "#7F94A8")
    for k in range(9):
        lens.ellipse(640, 760, 300 - k * 30, 420 - k * 42, mix("#B8CCD9", "#6C8398", (k % 2) * 0.6 + k * 0.03))
    for k in range(7):
        y = 420 + k * 110
        lens.line(360, y, 920, y, "#DCE8EF", 6, 0.7)
    lens.rect(500, 1180, 780, 1260, "#8A6B3A")
    lens.rect(470, 1260, 810, 1330, "#6E5430")
    floor = Canvas(W, H)
    floor.polygon([(0, 1330), (W, 1330), (W, H), (0, H)], "#3B3542")
    floor.ellipse(640, 1500, 620, 120, "#46404D")
    floor.rect(80, 1500, 420, 1540, "#5A3E2C")
    floor.rect(100, 1540, 130, 1760, "#4A3224")
    floor.rect(370, 1540, 400, 1760, "#4A3224")
    floor.roundrect(150, 1450, 250, 1500, 10, "#E9DDC0")
    floor.ellipse(330, 1490, 40, 14, "#D8C7A6")
    layers = [Layer(c), Layer(lens), Layer(floor)]
    if not dark:
        glow = Canvas(W, H).ellipse(640, 760, 420, 560, "#FFD98A")
        core = Canvas(W, H).ellipse(640, 800, 120, 170, "#FFF3CF")
        layers += [Layer(glow, blur=80, opacity=0.55, compose="screen"), Layer(core, blur=30, opacity=0.9, compose="screen")]
        render(out, W, H, layers, colors=COLORS)
    else:
        render(out, W, H, layers, post=["-modulate", "42,60,100", "-fill", "#0A1230", "-colorize", "35"], colors=COLORS)


def storm_pier(out):
    rnd = rng(59)
    c = Canvas(W, H)
    c.bands(0, 0, W, 1050, ["#1B2130", "#2E3B4E", "#47566A", "#5F6E80"], 20)
    clouds(c, rnd, 14, 60, 700, ["#242B3B", "#2E3749", "#3A4456"])
    bolt = Canvas(W, H)
    bolt.polyline([(980, 0), (940, 180), (1010, 240), (930, 470), (990, 520), (900, 760)], "#F3F6FF", 10)
    bolt_glow = Canvas(W, H).polyline([(980, 0), (940, 180), (1010, 240), (930, 470), (990, 520), (900, 760)], "#BFD3FF", 60)
    sea = Canvas(W, H)
    sea.bands(0, 1000, W, H, ["#3C4A5C", "#25303F", "#161D28"], 16)
    waves(sea, rnd, 1020, 1750, W, ["#4F5F72", "#1E2733"], 11, amplitude=26, wavelength=150)
    for _ in range(40):
        x, y = rnd.uniform(0, W), rnd.uniform(1040, 1700)
        sea.ellipse(x, y, rnd.uniform(20, 60), rnd.uniform(4, 9), "#C9D3DC", 0.5)
    # the pier running out to Gull Point
    sea.path("M 980,1010 C 1060,930 1160,900 1300,905 L 1300,1010 Z", fill="#1A212C")
    sea.polygon([(420, H), (860, H), (690, 1030), (640, 1030)], "#4D4038")
    for k in range(24):
        t = (k / 23) ** 1.8
        y = 1030 + (H - 1030) * t
        half_w = 25 + 195 * t
        sea.line(665 - half_w, y, 665 + half_w, y, "#3A302A", 2 + 5 * t)
    for k in range(9):
        t = (k / 8) ** 1.8
        y = 1030 + (H - 1030) * t
        half_w = 25 + 215 * t
        for side in (-1, 1):
            x = 665 + side * half_w
            sea.rect(x - 4 - 10 * t, y - 40 - 260 * t, x + 4 + 10 * t, y, "#2E2622")
    sea.polyline([(665 - 25, 1000), (665 - 240, H - 300)], "#2E2622", 10)
    sea.polyline([(665 + 25, 1000), (665 + 240, H - 300)], "#2E2622", 10)
    wet = Canvas(W, H)
    rain(wet, rnd, 380, W, H, "#C6D2E0", slant=0.45, length=(70, 140), opacity=(0.25, 0.5), stroke=4)
    render(out, W, H, [Layer(c), Layer(bolt_glow, blur=30, opacity=0.6, compose="screen"), Layer(bolt), Layer(sea), Layer(wet)], colors=64)


def tide_cave(out):
    rnd = rng(71)
    c = Canvas(W, H)
    c.bands(0, 0, W, H, ["#0C1016", "#1A222B", "#0F141A"], 14)
    # the cave mouth with the grey storm light beyond
    c.path("M 330,1300 C 300,900 420,520 640,480 C 880,520 1000,900 960,1300 Z", fill="#56677A")
    c.path("M 330,1300 C 330,1100 420,1000 640,980 C 860,1000 950,1100 960,1300 Z", fill="#3D4B5A")
    rock = Canvas(W, H)
    rock.path("M 0,0 L 1280,0 L 1280,1920 L 0,1920 Z M 330,1300 C 300,900 420,520 640,480 C 880,520 1000,900 960,1300 Z", fill="#1B1F26")
    for _ in range(40):
        x, y = rnd.uniform(0, W), rnd.uniform(0, 1400)
        if not (300 < x < 990 and 460 < y < 1320):
            rock.ellipse(x, y, rnd.uniform(40, 140), rnd.uniform(20, 70), rnd.choice(["#232831", "#2A303A", "#161A20"]))
    # ledge with candle stubs, water pool reflecting
    rock.path("M 0,1080 L 520,1110 L 560,1160 L 0,1170 Z", fill="#2C323C")
    candles = Canvas(W, H)
    flames = Canvas(W, H)
    for k, x in enumerate((70, 150, 230, 320, 410)):
        h = 40 + (k * 17) % 35
        candles.rect(x, 1090 - h, x + 22, 1095, "#E7DCC4")
        flames.ellipse(x + 11, 1080 - h, 9, 18, "#FFD27A")
    glow = Canvas(W, H)
    for x in (70, 150, 230, 320, 410):
        glow.circle(x + 11, 1050, 90, "#F7B04E")
    water = Canvas(W, H)
    water.bands(0, 1300, W, H, ["#22313D", "#101820"], 10)
    for k in range(18):
        y = 1330 + k * 32
        water.line(420 - k * 12, y, 860 + k * 12, y, "#7F93A6", 4, 0.35 - k * 0.015)
    for x in (70, 150, 230, 320, 410):
        water.line(x + 11, 1340, x + 11, 1460, "#F7B04E", 8, 0.35)
    # footprints toward the dark tunnel on the right
    for k in range(6):
        water.ellipse(700 + k * 90, 1800 - k * 95, 18, 9, "#0B1116", 0.9)
    rock.path("M 1120,1280 C 1110,1100 1180,1000 1280,990 L 1280,1280 Z", fill="#07090C")
    render(out, W, H, [Layer(c), Layer(rock), Layer(glow, blur=40, opacity=0.5, compose="screen"), Layer(candles), Layer(flames), Layer(water)], colors=COLORS)


def harbour_festival(out):
    rnd = rng(83)
    c = Canvas(W, H)
    c.bands(0, 0, W, 1150, ["#0B1030", "#182050", "#2A2F66", "#3B3A72"], 22)
    stars(c, rnd, 120, 0, 0, W, 700)
    c.path("M 700,1150 C 820,930 980,900 1120,880 C 1200,870 1260,880 1300,890 L 1300,1150 Z", fill="#1D1A38")
    beam = Canvas(W, H).polygon([(1080, 600), (0, 200), (0, 520)], "#FFE3A0")
    beam2 = Canvas(W, H).polygon([(1080, 600), (1300, 520), (1300, 640)], "#FFE3A0")
    c2 = Canvas(W, H)
    lighthouse(c2, 1080, 890, 300, body="#1A1733", stripe="#B8423E", lit=True)
    c2.bands(0, 1150, W, H, ["#2D2E63", "#1C1E44", "#111330"], 16)
    waves(c2, rnd, 1170, 1440, W, ["#3A3C74", "#1B1D42"], 6, amplitude=6, wavelength=170)
    houses(c2, rnd, -40, 760, 1360, ["#2A2446", "#33294F", "#2D2240"], lit=0.8, window="#FFC56B")
    c2.rect(0, 1360, W, 1420, "#221C33")
    c2.polygon([(0, 1420), (W, 1420), (W, H), (0, H)], "#2C2538")
    # strings of lanterns across the quay
    lights = Canvas(W, H)
    bulbs = Canvas(W, H)
    palette = ["#FF8A5C", "#FFD36B", "#8FE3C4", "#FF6F91", "#A5B8FF"]
    for row, (y0, sag) in enumerate(((980, 160), (1120, 120))):
        pts = []
        for k in range(41):
            t = k / 40
            pts.append((t * W, y0 + sag * 4 * t * (1 - t)))
        c2.polyline(pts, "#151226", 4)
        for k in range(1, 40, 3):
            x, y = pts[k]
            color = palette[(k + row) % len(palette)]
            lights.circle(x, y + 26, 40, color)
            bulbs.roundrect(x - 16, y + 6, x + 16, y + 50, 10, color)
    # lanterns carried by the crowd, and boats coming home
    for k in range(26):
        x = rnd.uniform(0, W)
        y = rnd.uniform(1480, 1880)
        color = rnd.choice(palette)
        lights.circle(x, y, 50, color)
        bulbs.circle(x, y, 12, color)
        c2.rect(x - 2, y + 12, x + 2, y + 70, "#171322")
    for k in range(5):
        x = 120 + k * 230
        c2.path(f"M {x},1250 L {x + 120},1250 C {x + 110},1275 {x + 90},1285 {x + 60},1286 C {x + 30},1285 {x + 10},1275 {x},1250 Z", fill="#16132A")
        lights.circle(x + 60, 1235, 22, "#FFD36B")
        bulbs.circle(x + 60, 1235, 6, "#FFF0C0")
    render(out, W, H, [Layer(c), Layer(beam, blur=30, opacity=0.28, compose="screen"), Layer(beam2, blur=20, opacity=0.28, compose="screen"),
                       Layer(c2), Layer(lights, blur=22, opacity=0.8, compose="screen"), Layer(bulbs)], colors=COLORS)


def wardrobe_cabin(out):
    c = Canvas(W, H)
    interior_planks(c, 0, 0, W, 1550, ["#7B5A48", "#845F4B", "#73523F"], 110)
    c.rect(0, 0, W, 120, "#5B3F30")
    # curtains and a round window
    c.circle(640, 460, 210, "#4E3526")
    c.circle(640, 460, 180, "#9FB6C6")
    c.rect(630, 280, 650, 640, "#4E3526")
    c.rect(460, 450, 820, 470, "#4E3526")
    for side in (-1, 1):
        x = 640 + side * 330
        c.path(f"M {x - 130},120 C {x - 70},400 {x - 150},700 {x - 110},980 L {x + 110},980 C {x + 150},700 {x + 70},400 {x + 130},120 Z", fill="#A8433F")
        c.line(x, 140, x - side * 20, 960, "#8E3532", 6)
    c.rect(280, 110, 1000, 130, "#3B2A20")
    # a tall wardrobe with a mirror, and hooks with coats
    c.rect(60, 600, 380, 1560, "#5A3B2A")
    c.rect(80, 630, 360, 1530, "#6B4734")
    c.roundrect(110, 680, 330, 1320, 20, "#C9D7DF")
    c.line(150, 740, 280, 1250, "#E9F0F3", 10, 0.8)
    c.circle(340, 1400, 12, "#D1A85A")
    for k, color in enumerate(("#F0C02F", "#2F7F7A", "#6E1F35")):
        x = 930 + k * 110
        c.circle(x, 700, 10, "#D1A85A")
        c.path(f"M {x - 60},720 L {x + 60},720 L {x + 80},1120 L {x - 80},1120 Z", fill=color)
        c.path(f"M {x - 24},720 L {x + 24},720 L {x},790 Z", fill=shade(color, 0.75))
    c.polygon([(0, 1550), (W, 1550), (W, H), (0, H)], "#5A3C2C")
    c.ellipse(640, 1760, 520, 110, "#3F6E7E")
    c.ellipse(640, 1760, 440, 84, "#C9A15A")
    c.ellipse(640, 1760, 400, 70, "#3F6E7E")
    warm = Canvas(W, H).ellipse(640, 460, 500, 500, "#FFD9A0")
    render(out, W, H, [Layer(c), Layer(warm, blur=90, opacity=0.25, compose="screen")], colors=COLORS)


# -- The Last Night Bus ------------------------------------------------------------------------

def bus_stop_night(out):
    rnd = rng(101)
    c = Canvas(W, H)
    c.bands(0, 0, W, 1300, ["#0D0F1E", "#1B1E35", "#2C2C48"], 18)
    for k in range(7):
        x = k * 200 - 40
        h = rnd.uniform(500, 900)
        c.rect(x, 1300 - h, x + 180, 1300, rnd.choice(["#16182A", "#1C1E33", "#121424"]))
        for row in range(int(h // 80)):
            for col in range(3):
                if rnd.random() < 0.18:
                    c.rect(x + 20 + col * 55, 1300 - h + 30 + row * 80, x + 50 + col * 55, 1300 - h + 70 + row * 80, "#E9C46A")
    c.rect(0, 1300, W, 1420, "#2B2B35")
    c.polygon([(0, 1420), (W, 1420), (W, H), (0, H)], "#1C1C26")
    for k in range(6):
        c.rect(k * 260 + 40, 1650, k * 260 + 180, 1672, "#D8D2B8", 0.6)
    # reflections on the wet road
    glow = Canvas(W, H)
    glow.circle(300, 700, 260, "#FFB85C")
    glow.rect(240, 1430, 360, H, "#FFB85C", 0.5)
    c2 = Canvas(W, H)
    c2.rect(292, 700, 308, 1420, "#3A3A44")
    c2.path("M 300,700 C 300,640 360,610 420,620", stroke="#3A3A44", width=16)
    c2.ellipse(430, 640, 54, 24, "#FFE0A0")
    # the shelter and the sign
    c2.rect(700, 980, 1220, 1000, "#4A4E5C")
    c2.rect(710, 1000, 730, 1420, "#4A4E5C")
    c2.rect(1190, 1000, 1210, 1420, "#4A4E5C")
    c2.rect(740, 1010, 1180, 1380, "#8FA3B8", 0.25)
    c2.rect(760, 1250, 1160, 1280, "#4A4E5C")
    c2.rect(560, 860, 576, 1420, "#4A4E5C")
    c2.circle(568, 850, 58, "#2E8B57")
    c2.circle(568, 850, 44, "#F2F2F2")
    c2.rect(540, 836, 596, 864, "#2E8B57")
    wet = Canvas(W, H)
    rain(wet, rnd, 380, W, H, "#AFC0D8", slant=0.12, length=(60, 120), opacity=(0.2, 0.45), stroke=3)
    render(out, W, H, [Layer(c), Layer(glow, blur=60, opacity=0.45, compose="screen"), Layer(c2), Layer(wet)], colors=64)


def bus_interior(out):
    c = Canvas(W, H)
    c.rect(0, 0, W, H, "#2A2E3E")
    c.rect(0, 0, W, 160, "#3A3F52")
    for k in range(3):
        x = 60 + k * 420
        c.roundrect(x, 260, x + 360, 900, 40, "#15182A")
        for j in range(4):
            c.ellipse(x + 60 + j * 80, 400 + (j * 97) % 300, 30, 8, ["#FFB85C", "#8FD3FF", "#FF7FA8", "#B6FF8F"][j], 0.8)
    light = Canvas(W, H)
    for k in range(3):
        light.rect(80 + k * 420, 180, 400 + k * 420, 200, "#FFF0D0")
    c2 = Canvas(W, H)
    c2.rect(0, 160, W, 190, "#50566C")
    for k in range(4):
        x = k * 340 - 20
        c2.line(x + 170, 190, x + 170, 1000, "#8D93A6", 12)
    for k in range(4):
        x = k * 330 + 20
        c2.roundrect(x, 1050, x + 280, 1420, 30, "#8C3B4A")
        c2.roundrect(x + 10, 1380, x + 270, 1560, 24, "#7A3341")
        for j in range(5):
            c2.circle(x + 40 + j * 50, 1200, 10, "#A64D5E")
    c2.polygon([(0, 1560), (W, 1560), (W, H), (0, H)], "#1F2230")
    c2.rect(560, 1560, 720, H, "#2D3142")
    c2.roundrect(1040, 860, 1220, 980, 20, "#F28C28")
    c2.rect(1060, 900, 1200, 940, "#FFE0A8")
    render(out, W, H, [Layer(c), Layer(light, blur=40, opacity=0.5, compose="screen"), Layer(c2)], colors=COLORS)


def dawn_coast(out):
    rnd = rng(113)
    c = Canvas(W, H)
    c.bands(0, 0, W, 1050, ["#3B4C8C", "#8A6FA8", "#F29AA0", "#FFC98F", "#FFE6B0"], 30)
    sun = Canvas(W, H).rings(640, 1030, 380, ["#FFD59A", "#FFF3D6"], 24)
    c2 = Canvas(W, H)
    c2.circle(640, 1030, 90, "#FFF6E2")
    clouds(c2, rnd, 7, 250, 700, ["#F3B6B8", "#E9A1AE", "#FFD1B3"])
    c2.bands(0, 1040, W, 1500, ["#F2B59B", "#B38AA5", "#6E6C9A"], 14)
    for k in range(12):
        c2.rect(520 + k * 6, 1060 + k * 34, 760 - k * 6, 1070 + k * 34, "#FFF1D0", 0.7 - k * 0.05)
    # the road curving along the shore
    c2.path("M 0,1500 C 400,1440 900,1450 1280,1480 L 1280,1920 L 0,1920 Z", fill="#6F8A5A")
    c2.path("M 380,1920 C 520,1720 640,1560 700,1470 L 760,1472 C 760,1560 760,1720 900,1920 Z", fill="#3C3F4A")
    c2.path("M 640,1920 C 680,1760 712,1600 730,1472", stroke="#F2E6C8", width=8)
    for k in range(7):
        x = 90 + k * 180
        c2.polygon([(x, 1510 - (k % 3) * 10), (x + 28, 1380), (x + 56, 1510 - (k % 3) * 10)], "#4E6A44")
    render(out, W, H, [Layer(c), Layer(sun, blur=70, opacity=0.75), Layer(c2)], colors=COLORS)


SCENES = {
    "demo": {
        "ferry_deck": ferry_deck,
        "harbour_dusk": harbour_dusk,
        "harbour_office": harbour_office,
        "lighthouse_stairs": lighthouse_stairs,
        "lamp_room": lamp_room,
        "lamp_room_dark": lambda out: lamp_room(out, dark=True),
        "storm_pier": storm_pier,
        "tide_cave": tide_cave,
        "harbour_festival": harbour_festival,
        "wardrobe_cabin": wardrobe_cabin,
    },
    "nightbus": {
        "bus_stop_night": bus_stop_night,
        "bus_interior": bus_interior,
        "dawn_coast": dawn_coast,
    },
}


def main(argv):
    content, only = cli(argv, __doc__, [n for scenes in SCENES.values() for n in scenes])
    for book, scenes in SCENES.items():
        for name, draw in scenes.items():
            if only and name not in only:
                continue
            out = os.path.join(content, "books", book, "backgrounds", name + ".png")
            draw(out)
            print(f"  background {book}/{name}")


if __name__ == "__main__":
    main(sys.argv)

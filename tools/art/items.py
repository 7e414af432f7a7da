#!/usr/bin/env python3
"""Items (shown full screen by show_item, 720 x 720 on transparency) and book photos
(900 x 1200 prints with a white border) of the demo books."""

import math
import os
import sys
import tempfile

from art import cli, Canvas, Layer, convert, render, rng, shade, stars

IW = IH = 720
PW, PH = 900, 1200


def item_letter(out):
    c = Canvas(IW, IH)
    c.polygon([(110, 250), (610, 210), (640, 560), (140, 600)], "#E9DFC6")
    c.polygon([(110, 250), (610, 210), (380, 400)], "#F4ECD8")
    c.polyline([(110, 250), (380, 400), (610, 210)], "#C9BC9C", 4)
    c.polygon([(140, 600), (380, 420), (640, 560)], "#DDD1B4")
    rnd = rng(5)
    paper = Canvas(IW, IH)
    paper.raw("push graphic-context").raw("translate 360,300").raw("rotate -8")
    paper.rect(-210, -230, 210, 120, "#FBF6EA")
    for k in range(7):
        y = -190 + k * 40
        x = -180
        d = f"M {x},{y} "
        while x < 170 - (k == 6) * 160:
            x += rnd.uniform(18, 34)
            d += f"Q {x - 8},{y - rnd.uniform(6, 14)} {x},{y} "
        paper.path(d, stroke="#3B3A5A", width=4)
    paper.raw("pop graphic-context")
    seal = Canvas(IW, IH)
    seal.circle(380, 430, 58, "#A8322E")
    seal.circle(380, 430, 40, "#8E2724")
    seal.polygon([(380, 398), (392, 440), (368, 440)], "#C04A44")
    seal.rect(370, 440, 390, 452, "#C04A44")
    shadow = Canvas(IW, IH).ellipse(370, 640, 280, 40, "#000000")
    render(out, IW, IH, [Layer(shadow, blur=20, opacity=0.35), Layer(c), Layer(paper), Layer(seal)])


def item_brass_lamp(out):
    c = Canvas(IW, IH)
    brass, dark = "#C9A14A", "#8A6A2A"
    c.path("M 280,170 C 280,80 440,80 440,170", stroke=dark, width=14)
    c.polygon([(250, 200), (470, 200), (440, 160), (280, 160)], brass)
    c.rect(250, 200, 470, 220, dark)
    c.rect(270, 220, 450, 520, "#F7E3A8", 0.45)
    for x in (270, 360, 450):
        c.rect(x - 8, 220, x + 8, 520, brass)
    c.rect(230, 520, 490, 560, brass)
    c.polygon([(250, 560), (470, 560), (500, 620), (220, 620)], dark)
    flame = Canvas(IW, IH)
    flame.path("M 360,300 C 330,360 330,420 360,440 C 390,420 390,360 360,300 Z", fill="#FFB347")
    flame.path("M 360,350 C 346,390 346,420 360,430 C 374,420 374,390 360,350 Z", fill="#FFF1C0")
    glow = Canvas(IW, IH).circle(360, 390, 220, "#FFD27A")
    shadow = Canvas(IW, IH).ellipse(360, 640, 220, 30, "#000000")
    render(out, IW, IH, [Layer(glow, blur=60, opacity=0.55), Layer(shadow, blur=16, opacity=0.35), Layer(c), Layer(flame)], colors=200)


def item_logbook(out):
    c = Canvas(IW, IH)
    leather, edge = "#6B3A24", "#E8DDC2"
    c.polygon([(150, 200), (560, 170), (600, 560), (190, 600)], shade(leather, 0.7))
    c.polygon([(160, 180), (570, 150), (590, 530), (180, 570)], edge)
    c.polygon([(140, 170), (560, 140), (580, 520), (160, 560)], leather)
    for x, y in ((140, 170), (560, 140), (580, 520), (160, 560)):
        c.circle(x, y, 24, "#C9A14A")
    c.polyline([(345, 150), (370, 545)], "#2E2A24", 16)
    c.circle(360, 350, 92, "none", stroke="#C9A14A", width=6)
    c.polygon([(340, 430), (380, 430), (370, 300), (350, 300)], "#C9A14A")
    c.polygon([(340, 300), (380, 300), (360, 272)], "#C9A14A")
    shadow = Canvas(IW, IH).ellipse(370, 630, 260, 36, "#000000")
    render(out, IW, IH, [Layer(shadow, blur=18, opacity=0.35), Layer(c)])


def item_cave_map(out):
    c = Canvas(IW, IH)
    c.path("M 90,140 Q 360,100 630,140 L 650,590 Q 360,630 70,590 Z", fill="#E3CFA0")
    c.path("M 90,140 Q 360,100 630,140 L 650,590 Q 360,630 70,590 Z", stroke="#B0925A", width=6)
    c.path("M 90,380 C 200,340 240,430 330,400 C 420,370 430,260 520,250 C 580,245 610,280 640,270", stroke="#5A7A8A", width=8)
    c.path("M 90,380 C 200,340 240,430 330,400 C 420,370 430,260 520,250 C 580,245 610,280 640,270 L 650,590 Q 360,630 70,590 Z", fill="#9FB8C0", opacity=0.6)
    for k in range(5):
        c.path(f"M {140 + k * 90},{470 + (k % 2) * 30} q 15,-12 30,0 t 30,0", stroke="#6E8C98", width=4)
    pts = [(180, 300), (250, 280), (320, 300), (390, 280), (460, 260), (500, 262)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        c.line(x0, y0, x1, y1, "#7A4B2C", 5)
    c.circle(530, 265, 38, "none", stroke="#C0392B", width=7)
    # a compass rose
    for a in range(0, 360, 90):
        r = math.radians(a)
        c.polygon([(170 + 60 * math.cos(r), 200 + 60 * math.sin(r)), (170 + 14 * math.cos(r + 1.2), 200 + 14 * math.sin(r + 1.2)),
                   (170, 200), (170 + 14 * math.cos(r - 1.2), 200 + 14 * math.sin(r - 1.2))], "#7A4B2C")
    c.circle(170, 200, 8, "#E3CFA0")
    shadow = Canvas(IW, IH).ellipse(360, 640, 300, 30, "#000000")
    render(out, IW, IH, [Layer(shadow, blur=18, opacity=0.3), Layer(c)])


def item_shell_key(out):
    c = Canvas(IW, IH)
    shell, inner = "#F1D7C4", "#E0A98E"
    # the bow of the key: a conch spiral
    c.circle(250, 330, 150, shell)
    pts = []
    for k in range(120):
        a = k * 0.16
        r = 140 * math.exp(-a * 0.16)
        pts.append((250 + r * math.cos(a), 330 + r * math.sin(a)))
    c.polyline(pts, inner, 8)
    # the shank and bit
    c.roundrect(380, 305, 640, 355, 20, shell)
    c.rect(560, 355, 590, 430, shell)
    c.rect(610, 355, 640, 410, shell)
    c.line(390, 320, 630, 320, "#FFFFFF", 5, 0.6)
    # tied with lamp wick
    c.path("M 370,300 C 340,240 300,220 270,240 C 250,260 290,300 360,310", stroke="#E8E0CC", width=10)
    c.path("M 372,340 C 350,420 330,480 300,520", stroke="#E8E0CC", width=10)
    shadow = Canvas(IW, IH).ellipse(400, 560, 280, 30, "#000000")
    render(out, IW, IH, [Layer(shadow, blur=18, opacity=0.3), Layer(c)])


def item_lamp_oil(out):
    c = Canvas(IW, IH)
    tin = "#5E7F8E"
    c.roundrect(220, 200, 500, 600, 30, tin)
    c.rect(220, 320, 500, 480, "#E9DFC6")
    c.rect(220, 320, 500, 340, "#B8423E")
    c.rect(220, 460, 500, 480, "#B8423E")
    c.polygon([(320, 440), (400, 440), (385, 360), (335, 360)], "#2E3F4A")
    c.polygon([(325, 360), (395, 360), (360, 345)], "#2E3F4A")
    c.rect(320, 150, 400, 200, shade(tin, 0.7))
    c.rect(310, 140, 410, 160, shade(tin, 0.6))
    c.line(240, 230, 240, 580, "#FFFFFF", 8, 0.35)
    note = Canvas(IW, IH)
    note.raw("push graphic-context").raw("translate 520,480").raw("rotate 12")
    note.rect(-70, -90, 110, 70, "#FBF6EA")
    for k in range(4):
        note.line(-50, -60 + k * 32, 80 - (k == 3) * 60, -60 + k * 32, "#3B3A5A", 4)
    note.raw("pop graphic-context")
    note.path("M 470,400 C 440,360 430,320 420,300", stroke="#C9A14A", width=4)
    shadow = Canvas(IW, IH).ellipse(380, 620, 240, 30, "#000000")
    render(out, IW, IH, [Layer(shadow, blur=18, opacity=0.35), Layer(c), Layer(note)])


def item_ticket(out):
    c = Canvas(IW, IH)
    c.raw("push graphic-context").raw("translate 360,360").raw("rotate -10")
    c.rect(-260, -130, 260, 130, "#F4E6B8")
    for k in range(14):
        c.circle(-260 + k * 40, -130, 9, "#000000", 0.0)
    for y in range(-120, 130, 24):
        c.circle(-262, y, 7, "#C9B98A")
        c.circle(262, y, 7, "#C9B98A")
    c.rect(-230, -100, 230, -60, "#2E5E6E")
    c.rect(-230, 70, 100, 90, "#2E5E6E")
    c.raw("pop graphic-context")
    text = Canvas(IW, IH)
    text.raw("push graphic-context").raw("translate 360,360").raw("rotate -10")
    text.raw("font '/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf'").raw("font-size 110")
    text.style("#2E5E6E").raw("text -120,50 '3:33'")
    text.raw("pop graphic-context")
    shadow = Canvas(IW, IH).ellipse(370, 560, 280, 30, "#000000")
    render(out, IW, IH, [Layer(shadow, blur=18, opacity=0.35), Layer(c), Layer(text)])



def photo_keepers(out):
    """An old sepia print: two young keepers in front of the lighthouse."""
    rnd = rng(7)
    scene = Canvas(PW, PH)
    scene.bands(40, 40, PW - 40, 760, ["#5E4A36", "#A88A66", "#D8C29E"], 14)
    scene.path("M 40,760 C 200,700 500,690 860,720 L 860,1000 L 40,1000 Z", fill="#6E5A44")
    scene.polygon([(600, 740), (700, 740), (680, 300), (620, 300)], "#3E3024")
    scene.rect(605, 260, 695, 300, "#D8C29E")
    scene.polygon([(600, 260), (700, 260), (650, 215)], "#3E3024")
    for k, (x, hair) in enumerate(((300, "#2A2018"), (450, "#4A3828"))):
        scene.circle(x, 560, 46, "#C8B08E")
        scene.path(f"M {x - 50},560 C {x - 56},490 {x + 56},490 {x + 50},560 C {x + 40},530 {x - 40},530 {x - 50},560 Z", fill=hair)
        if k == 0:
            scene.path(f"M {x + 40},570 C {x + 60},640 {x + 50},700 {x + 40},720", stroke=hair, width=22)
        scene.path(f"M {x - 66},1000 L {x - 72},690 C {x - 72},640 {x - 40},618 {x},618 C {x + 40},618 {x + 72},640 {x + 72},690 L {x + 66},1000 Z",
                   fill="#4A3A2C" if k else "#6A5440")
        scene.rect(x - 14, 596, x + 14, 622, "#C8B08E")
    for x in (300, 450):
        scene.circle(x - 15, 562, 4, "#2A2018")
        scene.circle(x + 15, 562, 4, "#2A2018")
        scene.path(f"M {x - 12},584 Q {x},592 {x + 12},584", stroke="#5A4030", width=3)
    scene.path("M 330,640 C 360,620 400,620 420,650", stroke="#6A5440", width=20)
    for _ in range(260):
        scene.circle(rnd.uniform(40, PW - 40), rnd.uniform(40, 1000), rnd.uniform(0.8, 2.2), "#F3E6CC", rnd.uniform(0.1, 0.4))
    # the print is toned, its paper border only yellowed a little, and someone wrote on it in ink
    with tempfile.TemporaryDirectory() as tmp:
        toned = os.path.join(tmp, "scene.png")
        render(toned, PW, PH, [Layer(scene)], post=["-sepia-tone", "82%"])
        frame = Canvas(PW, PH)
        frame.path(f"M 0,0 L {PW},0 L {PW},{PH} L 0,{PH} Z M 40,40 L 40,1000 L {PW - 40},1000 L {PW - 40},40 Z", fill="#EFE6D2")
        frame.path("M 120,1090 C 200,1060 260,1110 330,1080 C 380,1060 420,1100 470,1085", stroke="#3B3A5A", width=5)
        frame.path("M 520,1080 C 560,1060 600,1100 640,1078", stroke="#3B3A5A", width=5)
        frame_png = os.path.join(tmp, "frame.png")
        render(frame_png, PW, PH, [Layer(frame)])
        convert([toned, frame_png, "-composite", "-dither", "None", "-colors", "128"], out)


def photo_lantern(out):
    rnd = rng(9)
    scene = Canvas(PW, PH)
    scene.bands(40, 40, PW - 40, 1000, ["#0B1030", "#1C2458", "#2E3572"], 16)
    stars(scene, rnd, 80, 40, 40, PW - 40, 600)
    beams = Canvas(PW, PH)
    for a in (-2.6, -0.5, 0.3, 2.9):
        beams.polygon([(450, 420), (450 + 900 * math.cos(a - 0.12), 420 + 900 * math.sin(a - 0.12)),
                       (450 + 900 * math.cos(a + 0.12), 420 + 900 * math.sin(a + 0.12))], "#FFE3A0")
    tower = Canvas(PW, PH)
    tower.polygon([(380, 1000), (520, 1000), (490, 470), (410, 470)], "#1A1733")
    tower.rect(395, 380, 505, 470, "#FFE9B0")
    tower.polygon([(385, 380), (515, 380), (450, 330)], "#1A1733")
    tower.bands(40, 900, PW - 40, 1000, ["#2D2E63", "#14163A"], 6)
    for k in range(4):
        x = 120 + k * 200
        tower.path(f"M {x},940 L {x + 90},940 C {x + 80},960 {x + 60},968 {x + 45},968 C {x + 30},968 {x + 10},960 {x},940 Z", fill="#0E0C1E")
        tower.circle(x + 45, 928, 6, "#FFD36B")
    glow = Canvas(PW, PH).circle(450, 425, 160, "#FFE9B0")
    frame = Canvas(PW, PH)
    frame.path(f"M 0,0 L {PW},0 L {PW},{PH} L 0,{PH} Z M 40,40 L 40,1000 L {PW - 40},1000 L {PW - 40},40 Z", fill="#F7F3EA")
    render(out, PW, PH, [Layer(scene), Layer(beams, blur=24, opacity=0.35, compose="screen"), Layer(glow, blur=50, opacity=0.8, compose="screen"),
                         Layer(tower), Layer(frame)], colors=160)


def photo_city(out):
    rnd = rng(13)
    scene = Canvas(PW, PH)
    scene.bands(40, 40, PW - 40, 1000, ["#2A0F3A", "#51207A", "#8A3E9A"], 16)
    stars(scene, rnd, 60, 40, 40, PW - 40, 400)
    palette = ["#FF8A5C", "#FFD36B", "#8FE3C4", "#FF6F91", "#A5B8FF", "#B6FF8F"]
    for k in range(9):
        x = 40 + k * 95
        h = rnd.uniform(300, 620)
        top = 1000 - h
        scene.rect(x, top, x + 85, 1000, rnd.choice(["#1E0E2E", "#2A1440", "#170A24"]))
        scene.polygon([(x - 6, top), (x + 91, top), (x + 42, top - rnd.uniform(40, 120))], "#1E0E2E")
        for row in range(int(h // 60)):
            if rnd.random() < 0.7:
                scene.rect(x + 18, top + 24 + row * 60, x + 40, top + 50 + row * 60, rnd.choice(palette))
            if rnd.random() < 0.7:
                scene.rect(x + 48, top + 24 + row * 60, x + 70, top + 50 + row * 60, rnd.choice(palette))
    lights = Canvas(PW, PH)
    for _ in range(24):
        x, y, color = rnd.uniform(60, PW - 60), rnd.uniform(80, 700), rnd.choice(palette)
        lights.circle(x, y, 34, color)
    lanterns = Canvas(PW, PH)
    rnd2 = rng(13)
    for _ in range(24):
        x, y, color = rnd2.uniform(60, PW - 60), rnd2.uniform(80, 700), rnd2.choice(palette)
        lanterns.roundrect(x - 10, y - 14, x + 10, y + 14, 6, color)
    bus = Canvas(PW, PH)
    bus.roundrect(230, 820, 670, 960, 30, "#F28C28")
    for k in range(5):
        bus.rect(260 + k * 80, 845, 320 + k * 80, 900, "#FFE9B0")
    bus.circle(320, 965, 28, "#1A1A1A")
    bus.circle(580, 965, 28, "#1A1A1A")
    frame = Canvas(PW, PH)
    frame.path(f"M 0,0 L {PW},0 L {PW},{PH} L 0,{PH} Z M 40,40 L 40,1000 L {PW - 40},1000 L {PW - 40},40 Z", fill="#F7F3EA")
    render(out, PW, PH, [Layer(scene), Layer(lights, blur=18, opacity=0.7, compose="screen"), Layer(lanterns), Layer(bus), Layer(frame)], colors=160)


ITEMS = {
    ("demo", "items", "letter"): item_letter,
    ("demo", "items", "brass_lamp"): item_brass_lamp,
    ("demo", "items", "logbook"): item_logbook,
    ("demo", "items", "cave_map"): item_cave_map,
    ("demo", "items", "shell_key"): item_shell_key,
    ("demo", "items", "lamp_oil"): item_lamp_oil,
    ("nightbus", "items", "ticket"): item_ticket,
    ("demo", "photos", "demo_photo_keepers"): photo_keepers,
    ("demo", "photos", "demo_photo_lantern"): photo_lantern,
    ("nightbus", "photos", "nightbus_photo_city"): photo_city,
}


def main(argv):
    content, only = cli(argv, __doc__, [n for _, _, n in ITEMS])
    for (book, folder, name), draw in ITEMS.items():
        if only and name not in only:
            continue
        draw(os.path.join(content, "books", book, folder, name + ".png"))
        print(f"  {folder[:-1]} {book}/{name}")


if __name__ == "__main__":
    main(sys.argv)

import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import *  # noqa: F401,F403
R = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "ui") + os.sep
INK = "#2E2630FF"; MUTED = "#7B6F8AFF"; ACCENT = "#7A4FD0FF"; GOLD = "#F4BE4FFF"

popup = {"popup": fade_set(extra_in=[{"target": "inner/frame/panel", "property": "scale", "keys": [[0, 0.9], [0.3, 1]]}],
                           extra_out=[{"target": "inner/frame/panel", "property": "scale", "keys": [[0, 1], [0.3, 0.94]]}])}

def shade():
    return img("shade", None, anchor="stretch", size=[0, 0], color="#140F26E6")

def panel(h, children, w=920):
    return img("panel", "sprites/library/card", size=[w, h], slice=[40, 40, 40, 40], color="#FFF9F1FF", children=children)

def ttl(name, y, size, color=INK, h=None, font=None):
    return text(name, "", anchor_min=[0, 0], anchor_max=[1, 0], pivot=[0.5, 0], position=[0, y], size=[-100, h or int(size * 1.3)], font_size=font or size,
                align="center", valign="middle", color=color, truncate=True)

def wide(name, y, color, text_color="#FFFFFFFF", w=700, h=126, pic="sprites/library/pill", extra=None, font=40):
    return btn(name, pic, anchor=[0.5, 0], pivot=[0.5, 0], position=[0, y], size=[w, h], slice=[54, 54, 54, 54], color=color, pressed_color="#D0D0D0FF",
               children=[label("", font, text_color)] + (extra or []))

def keys_button(name, y):
    b = wide(name, y, GOLD, "#3A2A5CFF", h=140)
    b["children"] = [
        text("label", "", anchor="stretch", offset_min=[30, 0], offset_max=[-30, -46], font_size=38, align="center", valign="middle", color="#3A2A5CFF", wrap=False, truncate=True),
        img("key", "sprites/library/key", anchor=[0.5, 1], pivot=[1, 1], position=[-4, -10], size=[44, 44], color="#3A2A5CFF", blocks_raycasts=False),
        text("cost", "", anchor=[0.5, 1], pivot=[0, 1], position=[4, -12], size=[200, 40], font_size=30, valign="middle", color="#3A2A5CFF", wrap=False, truncate=True)]
    return b

def badge(pic, color, y=40):
    return img("badge", "sprites/library/pill", anchor=[0.5, 0], pivot=[0.5, 0], position=[0, y], size=[150, 150], slice=[54, 54, 54, 54], color=color, blocks_raycasts=False,
               children=[img("icon", pic, anchor="stretch", size=[-56, -56], blocks_raycasts=False)])

# ---- chapter complete
chapter = V("chapter_complete", anchor="stretch", size=[0, 0], animation="popup", state="hidden_idle", children=[
    V("inner", anchor="stretch", size=[0, 0], children=[
        shade(),
        frame([panel(1300, [
            badge("sprites/library/check", "#2FA58CFF", -60),
            ttl("title", 120, 58),
            ttl("book", 206, 30, MUTED),
            img("picture", anchor=[0.5, 0], pivot=[0.5, 0], position=[0, 270], size=[420, 420], blocks_raycasts=False),
            ttl("chapter", 716, 44, INK, h=120),
            wide("continue", 880, ACCENT, font=44, h=136),
            wide("restart_free", 1050, "#EFE8F8FF", "#5A4B75FF"),
            keys_button("restart_keys", 1040),
        ])]),
    ]),
])
dump(R + "chapter_complete.json", chapter, popup)

# ---- book complete
cell = btn("cell_template", "sprites/library/card", anchor=[0.5, 0], pivot=[0.5, 0], size=[360, 470], slice=[40, 40, 40, 40], color="#FFFFFFFF", pressed_color="#E8E0F0FF", children=[
    img("icon", anchor=[0.5, 0], pivot=[0.5, 0], position=[0, 12], size=[336, 336], blocks_raycasts=False),
    text("title", "", anchor_min=[0, 1], anchor_max=[1, 1], pivot=[0.5, 1], position=[0, -10], size=[-30, 100], font_size=30, align="center", valign="middle", color=INK, truncate=True),
])
must = btn("must_play", "sprites/library/card", anchor=[0.5, 0], pivot=[0.5, 0], position=[0, 380], size=[560, 560], slice=[40, 40, 40, 40], color="#FFFFFFFF", pressed_color="#E8E0F0FF", visible=False, children=[
    img("icon", anchor=[0.5, 0], pivot=[0.5, 0], position=[0, 14], size=[420, 420], blocks_raycasts=False),
    img("badge", "sprites/library/ribbon", anchor=[0, 0], pivot=[0, 0], position=[-12, 40], size=[250, 74], blocks_raycasts=False,
        children=[text("label", "", anchor="stretch", offset_min=[18, 0], offset_max=[-36, -8], font_size=28, valign="middle", color="#3A2A5CFF", wrap=False, truncate=True)]),
    text("title", "", anchor_min=[0, 1], anchor_max=[1, 1], pivot=[0.5, 1], position=[0, -56], size=[-40, 60], font_size=32, align="center", valign="middle", color=INK, truncate=True),
    img("timer", "sprites/library/pill", anchor=[0.5, 1], pivot=[0.5, 0.5], position=[0, -4], size=[220, 64], slice=[54, 54, 54, 54], color="#E5566FFF", blocks_raycasts=False),
    text("time", "", anchor=[0.5, 1], pivot=[0.5, 0.5], position=[0, -4], size=[220, 64], font_size=34, align="center", valign="middle", color="#FFFFFFFF", wrap=False),
])
book = V("book_complete", anchor="stretch", size=[0, 0], animation="popup", state="hidden_idle", children=[
    V("inner", anchor="stretch", size=[0, 0], children=[
        shade(),
        frame([panel(1240, [
            badge("sprites/library/star_on", "#3A2A5CFF", -60),
            ttl("title", 120, 58),
            ttl("desc", 206, 32, MUTED, h=150),
            V("cells", anchor=[0.5, 0], pivot=[0.5, 0], position=[0, 400], size=[0, 0], children=[cell]),
            must,
            wide("start", 1040, ACCENT, font=44, h=136),
            wide("restart", 1040, "#EFE8F8FF", "#5A4B75FF", w=760),
            btn("close", "sprites/library/pill", anchor=[1, 0], pivot=[0.5, 0.5], position=[-30, 30], size=[100, 100], slice=[54, 54, 54, 54], color="#3A2A5CFF", pressed_color="#D0D0D0FF",
                children=[img("icon", "sprites/library/close", anchor="stretch", size=[-44, -44], blocks_raycasts=False)]),
        ])]),
    ]),
])
dump(R + "book_complete.json", book, popup)

# ---- restart view
confirm = V("confirm", anchor="stretch", size=[0, 0], animation="popup_small", state="hidden_idle", children=[
    V("inner", anchor="stretch", size=[0, 0], children=[
        img("shade", None, anchor="stretch", size=[0, 0], color="#140F2699"),
        img("box", "sprites/library/card", size=[860, 640], slice=[40, 40, 40, 40], color="#FFF9F1FF", children=[
            ttl("title", 50, 50),
            ttl("text", 140, 32, MUTED, h=200),
            btn("yes", "sprites/library/pill", anchor=[0.5, 1], pivot=[1, 1], position=[-16, -50], size=[360, 120], slice=[54, 54, 54, 54], color="#E5566FFF", pressed_color="#D0D0D0FF", children=[label("", 40)]),
            btn("no", "sprites/library/pill", anchor=[0.5, 1], pivot=[0, 1], position=[16, -50], size=[360, 120], slice=[54, 54, 54, 54], color="#EFE8F8FF", pressed_color="#D0D0D0FF", children=[label("", 40, "#5A4B75FF")]),
        ]),
    ]),
])
restart = V("restart_chapter", anchor="stretch", size=[0, 0], animation="popup", state="hidden_idle", children=[
    V("inner", anchor="stretch", size=[0, 0], children=[
        shade(),
        frame([panel(900, [
            badge("sprites/library/replay", ACCENT, -60),
            ttl("title", 120, 56),
            ttl("book", 204, 32, MUTED),
            wide("restart_free", 320, ACCENT, h=136),
            keys_button("restart_keys", 320),
            wide("restart_book", 520, "#EFE8F8FF", "#5A4B75FF"),
            btn("close", "sprites/library/pill", anchor=[0.5, 1], pivot=[0.5, 1], position=[0, -60], size=[120, 120], slice=[54, 54, 54, 54], color="#3A2A5CFF", pressed_color="#D0D0D0FF",
                children=[img("icon", "sprites/library/close", anchor="stretch", size=[-50, -50], blocks_raycasts=False)]),
        ]), confirm]),
    ]),
])
anims = dict(popup)
anims["popup_small"] = fade_set(dur=0.2)
dump(R + "restart_chapter.json", restart, anims)

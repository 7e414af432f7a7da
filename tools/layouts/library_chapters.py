import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import *  # noqa: F401,F403
R = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "ui") + os.sep
INK = "#2E2630FF"; MUTED = "#7B6F8AFF"; ACCENT = "#7A4FD0FF"; GOLD = "#F4BE4FFF"

def action(name, color, text_color="#FFFFFFFF", visible=True, is_button=True, extra=None):
    maker = btn if is_button else (lambda n, **kw: img(n, "sprites/library/pill", **kw))
    kw = dict(anchor=[0.5, 0], pivot=[0.5, 0], position=[0, 0], size=[640, 124], slice=[54, 54, 54, 54], color=color, visible=visible,
              children=[label("", 42, text_color)] + (extra or []))
    if is_button: kw["pressed_color"] = "#D0D0D0FF"
    return maker(name, **kw)

card = V("card_template", anchor=[0.5, 0.5], size=[820, 1500], animation="chapter_card", state="idle", children=[
    img("back", "sprites/library/card", anchor="stretch", size=[0, 0], slice=[40, 40, 40, 40], color="#FFF9F1FF", blocks_raycasts=False),
    img("picture", anchor=[0.5, 0], pivot=[0.5, 0], position=[0, 20], size=[780, 700], blocks_raycasts=False),
    img("lock", None, anchor=[0.5, 0], pivot=[0.5, 0], position=[0, 20], size=[780, 700], color="#1B153088", blocks_raycasts=False,
        children=[img("icon", "sprites/library/lock", size=[170, 170], blocks_raycasts=False)]),
    btn("photo_active", "sprites/library/pill", anchor=[1, 0], pivot=[1, 0], position=[-40, 44], size=[120, 120], slice=[54, 54, 54, 54], color=ACCENT, pressed_color="#D0D0D0FF",
        children=[img("icon", "sprites/library/camera", anchor="stretch", size=[-36, -36], blocks_raycasts=False)]),
    btn("photo_inactive", "sprites/library/pill", anchor=[1, 0], pivot=[1, 0], position=[-40, 44], size=[120, 120], slice=[54, 54, 54, 54], color="#3A2A5C99", pressed_color="#D0D0D0FF",
        children=[img("icon", "sprites/library/camera", anchor="stretch", size=[-36, -36], color="#FFFFFF99", blocks_raycasts=False)]),
    text("title", "", anchor_min=[0, 0], anchor_max=[1, 0], pivot=[0.5, 0], position=[0, 744], size=[-80, 44], font_size=30, color=MUTED, wrap=False, truncate=True),
    stars(size=36, gap=42, anchor=[1, 0], pivot=[1, 0], position=[-40, 790]),
    text("count", "", anchor=[0, 0], pivot=[0, 0], position=[40, 792], size=[500, 40], font_size=30, color=ACCENT, wrap=False, truncate=True),
    text("chapter", "", anchor_min=[0, 0], anchor_max=[1, 0], pivot=[0.5, 0], position=[0, 850], size=[-80, 116], font_size=46, color=INK, truncate=True),
    text("description", "", anchor_min=[0, 0], anchor_max=[1, 0], pivot=[0.5, 0], position=[0, 980], size=[-80, 220], font_size=31, color=MUTED, line_spacing=1.1, truncate=True),
    text("author", "", anchor_min=[0, 0], anchor_max=[1, 0], pivot=[0.5, 0], position=[0, 1206], size=[-80, 40], font_size=26, color="#A89CB8FF", wrap=False, truncate=True),
    V("buttons", anchor=[0.5, 1], pivot=[0.5, 1], position=[0, -48], size=[640, 124], children=[
        action("start", ACCENT),
        action("resume", ACCENT),
        action("resume_keys", GOLD, "#3A2A5CFF", extra=[]),
        action("locked", "#CFC6DCFF", "#5A4B75FF", is_button=False),
        action("completed", "#9FD8C4FF", "#1E5E4DFF", is_button=False),
        action("coming_soon", "#CFC6DCFF", "#5A4B75FF", is_button=False),
    ]),
])
# The key-unlock button carries its price above the label.
keys_button = card["children"][-1]["children"][2]
keys_button["children"] = [
    text("label", "", anchor="stretch", offset_min=[20, 0], offset_max=[-20, -40], font_size=40, align="center", valign="middle", color="#3A2A5CFF", wrap=False, truncate=True),
    V("price", anchor=[0.5, 1], pivot=[0.5, 1], position=[0, -10], size=[360, 40], children=[
        img("key", "sprites/library/key", anchor=[0, 0.5], pivot=[0, 0.5], size=[40, 40], blocks_raycasts=False),
        text("cost", "", anchor="stretch", offset_min=[48, 0], offset_max=[0, 0], font_size=28, valign="middle", color="#3A2A5CFF", wrap=False, truncate=True),
    ]),
]
# "cost" is looked up as buttons/resume_keys/cost: keep it a direct child.
keys_button["children"] = [keys_button["children"][0],
    img("key", "sprites/library/key", anchor=[0.5, 1], pivot=[1, 1], position=[-4, -6], size=[44, 44], color="#3A2A5CFF", blocks_raycasts=False),
    text("cost", "", anchor=[0.5, 1], pivot=[0, 1], position=[4, -8], size=[200, 40], font_size=30, valign="middle", color="#3A2A5CFF", wrap=False, truncate=True)]

def arrow(name, pic, anchor, x):
    return btn(name, "sprites/library/pill", anchor=anchor, pivot=anchor, position=[x, 0], size=[110, 110], slice=[54, 54, 54, 54], color="#3A2A5CCC", pressed_color="#D0D0D0FF",
               children=[img("icon", pic, anchor="stretch", size=[-40, -40], blocks_raycasts=False)])

anims = {
    "chapters_catalog": {
        "ChaptersCatalogShow": {"duration": 0.3, "next": "idle", "tracks": [
            {"property": "visible", "keys": [[0, True]]}, {"property": "opacity", "keys": [[0, 0], [0.25, 1]]},
            {"target": "frame/carousel", "property": "position", "keys": [[0, [0, 120]], [0.3, [0, 0]]]}]},
        "idle": {"tracks": [{"property": "visible", "keys": [[0, True]]}, {"property": "opacity", "keys": [[0, 1]]}]},
        "ChaptersCatalogHide": {"duration": 0.25, "next": "hidden_idle", "tracks": [{"property": "opacity", "keys": [[0, 1], [0.25, 0]]}]},
        "hidden_idle": {"tracks": [{"property": "visible", "keys": [[0, False]]}]},
    },
    "chapter_card": {
        "appear": {"duration": 0.35, "next": "idle", "tracks": [{"property": "scale", "keys": [[0, 0.94], [0.35, 1]]}, {"property": "opacity", "keys": [[0, 0.4], [0.3, 1]]}]},
        "idle": {"tracks": [{"property": "scale", "keys": [[0, 1]]}, {"property": "opacity", "keys": [[0, 1]]}]},
    },
    "chapter_arrows": {
        "current": {"tracks": [{"target": "left", "property": "visible", "keys": [[0, False]]}, {"target": "right", "property": "visible", "keys": [[0, False]]}]},
        "to_left": {"duration": 0.2, "tracks": [{"target": "left", "property": "visible", "keys": [[0, True]]}, {"target": "left", "property": "opacity", "keys": [[0, 0], [0.2, 1]]},
                                                 {"target": "right", "property": "visible", "keys": [[0, False]]}]},
        "to_right": {"duration": 0.2, "tracks": [{"target": "right", "property": "visible", "keys": [[0, True]]}, {"target": "right", "property": "opacity", "keys": [[0, 0], [0.2, 1]]},
                                                  {"target": "left", "property": "visible", "keys": [[0, False]]}]},
        "hide_left": {"duration": 0.2, "next": "current", "tracks": [{"target": "left", "property": "opacity", "keys": [[0, 1], [0.2, 0]]}]},
        "hide_right": {"duration": 0.2, "next": "current", "tracks": [{"target": "right", "property": "opacity", "keys": [[0, 1], [0.2, 0]]}]},
    },
}
root = V("chapters_catalog", anchor="stretch", size=[0, 0], animation="chapters_catalog", state="hidden_idle", children=[
    img("shade", "sprites/library/background", anchor="stretch", size=[0, 0]),
    img("glow", "sprites/library/glow", anchor=[0.5, 0], size=[1600, 1000], blocks_raycasts=False),
    frame([btn("back", "sprites/library/pill", anchor=[0, 0], pivot=[0, 0], position=[36, 40], size=[120, 120], slice=[54, 54, 54, 54], color="#FFFFFF22", pressed_color="#D0D0D0FF",
        children=[img("icon", "sprites/library/arrow_left", anchor="stretch", size=[-44, -44], blocks_raycasts=False)]),
    btn("restart", "sprites/library/pill", anchor=[1, 0], pivot=[1, 0], position=[-36, 40], size=[300, 120], slice=[54, 54, 54, 54], color="#FFFFFF22", pressed_color="#D0D0D0FF",
        children=[img("icon", "sprites/library/replay", anchor=[0, 0.5], pivot=[0, 0.5], position=[24, 0], size=[64, 64], blocks_raycasts=False),
                  text("label", "", anchor="stretch", offset_min=[100, 0], offset_max=[-24, 0], font_size=36, valign="middle", color="#FFFFFFFF", wrap=False, truncate=True)]),
    img("carousel", anchor_min=[0, 0], anchor_max=[1, 1], offset_min=[0, 190], offset_max=[0, -30], color="#00000000", children=[
        V("content", anchor=[0.5, 0.5], size=[0, 0]),
    ]),
    V("arrows", anchor_min=[0, 0], anchor_max=[1, 1], offset_min=[0, 190], offset_max=[0, -30], animation="chapter_arrows", state="current", children=[
        arrow("left", "sprites/library/arrow_left", [0, 0.5], 6),
        arrow("right", "sprites/library/arrow_right", [1, 0.5], -6),
    ]),
    dict(card, visible=False)]),
])
dump(R + "chapters_catalog.json", root, anims)

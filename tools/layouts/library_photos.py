import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import *  # noqa: F401,F403
R = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "ui") + os.sep
INK = "#2E2630FF"; MUTED = "#7B6F8AFF"; ACCENT = "#7A4FD0FF"; GOLD = "#F4BE4FFF"

cell = btn("cell_template", "sprites/library/card", anchor=[0.5, 0], pivot=[0.5, 0], size=[250, 300], slice=[40, 40, 40, 40], color="#FFFFFFFF", pressed_color="#E8E0F0FF", children=[
    img("locked", "sprites/library/photo_placeholder", anchor="stretch", size=[-24, -24], blocks_raycasts=False, children=[
        img("lock", "sprites/library/lock", size=[96, 96], color="#B7ABC9FF", blocks_raycasts=False)]),
    img("active", None, anchor="stretch", size=[-24, -24], color="#7A4FD0FF", blocks_raycasts=False, children=[
        img("icon", "sprites/library/camera", size=[120, 120], blocks_raycasts=False),
        img("glow", "sprites/library/glow", size=[300, 300], blocks_raycasts=False)]),
    V("mask", anchor="stretch", size=[-24, -24], clip=True, children=[
        img("photo", anchor="stretch", size=[0, 0], blocks_raycasts=False)]),
])
root = V("photo_library", anchor="stretch", size=[0, 0], animation="album", state="hidden_idle", children=[
    V("inner", anchor="stretch", size=[0, 0], children=[
        img("shade", None, anchor="stretch", size=[0, 0], color="#140F26F0"),
        frame([img("panel", "sprites/library/card", size=[1000, 1640], slice=[40, 40, 40, 40], color="#FFF9F1FF", children=[
            img("badge", "sprites/library/pill", anchor=[0.5, 0], pivot=[0.5, 0], position=[0, -60], size=[150, 150], slice=[54, 54, 54, 54], color=ACCENT, blocks_raycasts=False,
                children=[img("icon", "sprites/library/camera", anchor="stretch", size=[-56, -56], blocks_raycasts=False)]),
            text("title", "", anchor_min=[0, 0], anchor_max=[1, 0], pivot=[0.5, 0], position=[0, 112], size=[-120, 76], font_size=56, align="center", valign="middle", color=INK, wrap=False, truncate=True),
            text("subtitle", "", anchor_min=[0, 0], anchor_max=[1, 0], pivot=[0.5, 0], position=[0, 190], size=[-120, 50], font_size=32, align="center", valign="middle", color=MUTED, wrap=False, truncate=True),
            V("grid", anchor=[0.5, 0], pivot=[0.5, 0], position=[0, 270], size=[0, 0], children=[cell]),
            btn("close", "sprites/library/pill", anchor=[1, 0], pivot=[0.5, 0.5], position=[-30, 30], size=[100, 100], slice=[54, 54, 54, 54], color="#3A2A5CFF", pressed_color="#D0D0D0FF",
                children=[img("icon", "sprites/library/close", anchor="stretch", size=[-44, -44], blocks_raycasts=False)]),
        ])]),
    ]),
    V("viewer", anchor="stretch", size=[0, 0]),
])
anims = {"album": fade_set(extra_in=[{"target": "inner/frame/panel", "property": "position", "keys": [[0, [0, 80]], [0.3, [0, 0]]]}],
                           extra_out=[{"target": "inner/frame/panel", "property": "position", "keys": [[0, [0, 0]], [0.3, [0, 80]]]}], hide_event="OnEndHideAnimation")}
dump(R + "photo_library.json", root, anims)

# ---- first-book chooser
def element(i):
    return btn(f"element_{i}", "sprites/library/card", anchor=[0.5, 0], pivot=[0.5, 0], position=[0, 300 + i * 790], size=[960, 740], slice=[40, 40, 40, 40], color="#FFF9F1FF",
               pressed_color="#E8E0F0FF", animation="start_element", state="hidden_idle", children=[
        img("banner", anchor=[0.5, 0], pivot=[0.5, 0], position=[0, 14], size=[932, 522], blocks_raycasts=False),
        img("banner_shade", "sprites/library/shade_bottom", anchor=[0.5, 0], pivot=[0.5, 1], position=[0, 536], size=[932, 180], blocks_raycasts=False),
        text("title", "", anchor_min=[0, 0], anchor_max=[1, 0], pivot=[0.5, 0], position=[0, 552], size=[-80, 80], font_size=48, color=INK, wrap=False, truncate=True),
        tags(count=3, x=40, y=650, height=56, width=270, font=25, row=880),
    ])
events = [{"time": 0.2 + 0.25 * i, "name": f"WasShown_AnimEvnt_{i}"} for i in range(2)]
start_anims = {
    "start_screen": {
        "StartBookScreenShow": {"duration": 0.8, "next": "idle", "tracks": [{"property": "opacity", "keys": [[0, 0], [0.3, 1]]},
                                                                            {"target": "frame/inner/title", "property": "position", "keys": [[0, [0, -40]], [0.3, [0, 0]]]}], "events": events},
        "idle": {"tracks": [{"property": "opacity", "keys": [[0, 1]]}]},
    },
    "start_element": {
        "StartBookElementShow": {"duration": 0.35, "next": "idle", "tracks": [{"property": "visible", "keys": [[0, True]]}, {"property": "opacity", "keys": [[0, 0], [0.3, 1]]},
                                                                              {"property": "position", "keys": [[0, [0, 80]], [0.35, [0, 0]]]}]},
        "idle": {"tracks": [{"property": "visible", "keys": [[0, True]]}, {"property": "opacity", "keys": [[0, 1]]}]},
        "hidden_idle": {"tracks": [{"property": "opacity", "keys": [[0, 0]]}]},
    },
}
start = V("start_screen", anchor="stretch", size=[0, 0], animation="start_screen", children=[
    img("background", "sprites/library/background", anchor="stretch", size=[0, 0]),
    img("glow", "sprites/library/glow", anchor=[0.5, 0], size=[1600, 1000], blocks_raycasts=False),
    frame([V("inner", anchor="stretch", size=[0, 0], children=[
        text("title", "", anchor_min=[0, 0], anchor_max=[1, 0], pivot=[0.5, 0], position=[0, 90], size=[-100, 90], font_size=62, align="center", valign="middle", color="#FFFFFFFF", truncate=True),
        text("subtitle", "", anchor_min=[0, 0], anchor_max=[1, 0], pivot=[0.5, 0], position=[0, 190], size=[-140, 90], font_size=32, align="center", valign="top", color="#D9CFEAFF", truncate=True),
        V("elements", anchor="stretch", size=[0, 0], children=[element(0), element(1)]),
    ])]),
])
dump(R + "start_screen.json", start, start_anims)

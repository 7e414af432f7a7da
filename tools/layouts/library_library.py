import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import *  # noqa: F401,F403
R = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "ui") + os.sep
INK = "#2E2630FF"; MUTED = "#7B6F8AFF"; ACCENT = "#7A4FD0FF"; GOLD = "#F4BE4FFF"

def book_card(name="card_template"):
    return btn(name, "sprites/library/card", anchor=[0.5, 0], pivot=[0.5, 0], size=[460, 730], slice=[40, 40, 40, 40], color="#FFF9F1FF", pressed_color="#E8E0F0FF", children=[
        img("picture", anchor=[0.5, 0], pivot=[0.5, 0], position=[0, 14], size=[432, 432], blocks_raycasts=False),
        img("picture_shade", "sprites/library/shade_bottom", anchor=[0.5, 0], pivot=[0.5, 1], position=[0, 446], size=[432, 120], blocks_raycasts=False),
        stars(size=34, gap=40, anchor=[0, 0], pivot=[0, 1], position=[30, 432]),
        img("must_play", "sprites/library/ribbon", anchor=[0, 0], pivot=[0, 0], position=[-10, 32], size=[236, 70], blocks_raycasts=False,
            children=[text("label", "", anchor="stretch", offset_min=[18, 0], offset_max=[-36, -8], font_size=26, valign="middle", color="#3A2A5CFF", wrap=False, truncate=True)]),
        text("title", "", anchor_min=[0, 0], anchor_max=[1, 0], pivot=[0.5, 0], position=[0, 464], size=[-48, 92], font_size=36, color=INK, line_spacing=1.0, truncate=True),
        text("chapter", "", anchor_min=[0, 0], anchor_max=[1, 0], pivot=[0.5, 0], position=[0, 560], size=[-48, 70], font_size=27, color=MUTED, truncate=True),
        tags(count=2, x=20, y=648, height=50, width=208, font=21, row=420),
    ])

continue_banner = btn("continue", "sprites/library/card", anchor=[0.5, 0], pivot=[0.5, 0], position=[0, 20], size=[1000, 840], slice=[40, 40, 40, 40], color="#FFF9F1FF", pressed_color="#F2ECF7FF", children=[
    img("picture", anchor=[0.5, 0], pivot=[0.5, 0], position=[0, 14], size=[972, 544], blocks_raycasts=False),
    img("picture_shade", "sprites/library/shade_bottom", anchor=[0.5, 0], pivot=[0.5, 1], position=[0, 558], size=[972, 200], blocks_raycasts=False),
    img("caption_back", "sprites/library/pill", anchor=[0, 0], pivot=[0, 0], position=[34, 40], size=[380, 64], slice=[54, 54, 54, 54], color="#3A2A5CCC", blocks_raycasts=False,
        children=[text("caption", "", anchor="stretch", size=[-36, 0], font_size=28, align="center", valign="middle", color="#FFFFFFFF", wrap=False, truncate=True)]),
    stars(size=40, gap=46, anchor=[0, 0], pivot=[0, 1], position=[34, 540]),
    text("header", "", anchor=[0, 0], pivot=[0, 0], position=[40, 584], size=[590, 112], font_size=38, color=INK, truncate=True),
    text("description", "", anchor=[0, 0], pivot=[0, 0], position=[40, 700], size=[590, 120], font_size=27, color=MUTED, truncate=True),
    btn("resume", anchor=[1, 1], pivot=[1, 1], position=[-30, -40], size=[320, 110], slice=[54, 54, 54, 54], color=ACCENT, pressed_color="#D0D0D0FF", children=[label("", 36, lsize=[-30, 0])]),
    btn("start", anchor=[1, 1], pivot=[1, 1], position=[-30, -40], size=[320, 110], slice=[54, 54, 54, 54], color=ACCENT, pressed_color="#D0D0D0FF", children=[label("", 36, lsize=[-30, 0])]),
    btn("resume_keys", anchor=[1, 1], pivot=[1, 1], position=[-34, -40], size=[300, 110], slice=[54, 54, 54, 54], color=GOLD, pressed_color="#D0D0D0FF", visible=False, children=[label("", 40, "#3A2A5CFF")]),
    img("coming_soon", "sprites/library/pill", anchor=[1, 1], pivot=[1, 1], position=[-34, -40], size=[300, 110], slice=[54, 54, 54, 54], color="#CFC6DCFF", visible=False, children=[label("", 34, "#5A4B75FF")]),
])

def heading(name, y=0):
    return text(name, "", anchor_min=[0, 0], anchor_max=[1, 0], pivot=[0.5, 0], position=[0, y], size=[-100, 70], font_size=46, color="#FFFFFFFF", wrap=False, truncate=True)

old_menu = V("old_menu", anchor_min=[0, 0], anchor_max=[1, 1], offset_min=[0, 190], offset_max=[0, 0], children=[
    img("scroll", anchor_min=[0.5, 0], anchor_max=[0.5, 1], size=[1080, 0], color="#00000000", clip=True, children=[
        V("content", anchor=[0.5, 0], pivot=[0.5, 0], size=[1080, 2400], children=[
            continue_banner,
            V("new_books", anchor=[0.5, 0], pivot=[0.5, 0], position=[0, 10], size=[1080, 860], children=[
                heading("heading"),
                V("row", anchor=[0.5, 0], pivot=[0.5, 0], position=[0, 90], size=[0, 0], children=[book_card()]),
            ]),
            V("old_books_top", anchor=[0.5, 0], position=[0, 900], size=[0, 0]),
            V("old_books_low", anchor=[0.5, 0], position=[0, 900], size=[0, 0]),
            V("old_books", anchor=[0.5, 0], pivot=[0.5, 0], position=[0, 900], size=[1080, 200], children=[
                heading("heading"),
                V("grid", anchor=[0.5, 0], pivot=[0.5, 0], position=[0, 90], size=[0, 0], children=[book_card()]),
            ]),
        ]),
    ]),
])

banner_card = btn("banner_template", "sprites/library/card", anchor=[0.5, 0], pivot=[0.5, 0], size=[1000, 740], slice=[40, 40, 40, 40], color="#FFF9F1FF", pressed_color="#F2ECF7FF", children=[
    img("picture", anchor=[0, 0], pivot=[0, 0], position=[14, 14], size=[568, 710], blocks_raycasts=False),
    img("must_play", "sprites/library/ribbon", anchor=[0, 0], pivot=[0, 0], position=[0, 40], size=[236, 70], blocks_raycasts=False,
        children=[text("label", "", anchor="stretch", offset_min=[18, 0], offset_max=[-36, -8], font_size=26, valign="middle", color="#3A2A5CFF", wrap=False, truncate=True)]),
    text("title", "", anchor=[0, 0], pivot=[0, 0], position=[610, 40], size=[360, 140], font_size=40, color=INK, truncate=True),
    text("chapter", "", anchor=[0, 0], pivot=[0, 0], position=[610, 190], size=[360, 80], font_size=28, color=ACCENT, truncate=True),
    text("description", "", anchor=[0, 0], pivot=[0, 0], position=[610, 280], size=[360, 300], font_size=27, color=MUTED, truncate=True),
    tags(count=2, x=610, y=600, height=50, width=300, font=22, row=370),
    stars(size=40, gap=46, anchor=[0, 0], pivot=[0, 0], position=[610, 670]),
])

new_menu = V("new_menu", anchor_min=[0, 0], anchor_max=[1, 1], offset_min=[0, 190], offset_max=[0, 0], visible=False, children=[
    heading("heading", 10),
    img("scroll", anchor_min=[0.5, 0], anchor_max=[0.5, 1], offset_min=[-540, 100], offset_max=[540, 0], color="#00000000", clip=True, children=[
        V("content", anchor=[0.5, 0], pivot=[0.5, 0], size=[1080, 2400], children=[banner_card]),
    ]),
])

top_bar = V("top_bar", anchor_min=[0, 0], anchor_max=[1, 0], pivot=[0.5, 0], size=[0, 190], children=[
    img("bar", anchor="stretch", size=[0, 0], color="#140F2688", blocks_raycasts=False),
    text("title", "", anchor="stretch", size=[-400, 0], font_size=60, align="center", valign="middle", color="#FFFFFFFF", wrap=False, truncate=True),
    btn("settings", "sprites/library/pill", anchor=[0, 0.5], pivot=[0, 0.5], position=[36, 0], size=[120, 120], slice=[54, 54, 54, 54], color="#FFFFFF22", pressed_color="#D0D0D0FF",
        children=[img("icon", "sprites/library/settings", anchor="stretch", size=[-36, -36], blocks_raycasts=False)]),
    btn("rewards", "sprites/library/pill", anchor=[1, 0.5], pivot=[1, 0.5], position=[-36, 0], size=[120, 120], slice=[54, 54, 54, 54], color="#FFFFFF22", pressed_color="#D0D0D0FF",
        children=[img("icon", "sprites/library/gift", anchor="stretch", size=[-28, -28], blocks_raycasts=False)]),
])

root = V("library", anchor="stretch", size=[0, 0], children=[
    img("background", "sprites/library/background", anchor="stretch", size=[0, 0]),
    frame([old_menu, new_menu, top_bar, V("social_used_slot", anchor="stretch", size=[0, 0])]),
    V("screens", anchor="stretch", size=[0, 0]),
])
dump(R + "library.json", root)

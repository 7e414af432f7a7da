import json
# Writes resources/ui/settings_window.json, language_window.json and notification_banner.json
# (run from the checkout's root: python3 tools/ui/make_settings_layouts.py).
PANEL_ANIM = {
  "appear": {"duration": 0.3, "next": "idle", "tracks": [
      {"property": "visible", "keys": [[0, True]]},
      {"property": "opacity", "keys": [[0, 0], [0.25, 1]]},
      {"target": "box", "property": "position", "keys": [[0, [0, 80]], [0.3, [0, 0]]]}]},
  "idle": {"tracks": [{"property": "visible", "keys": [[0, True]]}, {"property": "opacity", "keys": [[0, 1]]},
                      {"target": "box", "property": "position", "keys": [[0, [0, 0]]]}]},
  "hide": {"duration": 0.3, "next": "hidden_idle", "tracks": [
      {"property": "opacity", "keys": [[0, 1], [0.3, 0]]},
      {"target": "box", "property": "position", "keys": [[0, [0, 0]], [0.3, [0, 80]]]}]},
  "hidden_idle": {"tracks": [{"property": "visible", "keys": [[0, False]]}]}
}
INK = "#2E2630FF"; PURPLE = "#6B4F9EFF"; MUTED = "#7A6E80FF"
def text(name, key, pos, size, fs=40, align="left", color=INK, anchor=(0,0), pivot=(0,0.5), **kw):
    d = {"type": "text", "name": name, "anchor": list(anchor), "pivot": list(pivot), "position": list(pos),
         "size": list(size), "font_size": fs, "align": align, "valign": "middle", "color": color, "text": key}
    d.update(kw); return d
def button(name, pos, size, color, label_key, fs=38, label_color="#FFFFFFFF", anchor=(0,0), pivot=(0,0.5), children=None, picture="sprites/reading/option"):
    d = {"type": "button", "name": name, "anchor": list(anchor), "pivot": list(pivot), "position": list(pos),
         "size": list(size), "picture": picture, "slice": [40, 40, 40, 40], "color": color,
         "pressed_color": "#D0D0D0FF", "children": []}
    if label_key is not None:
        d["children"].append({"type": "text", "name": "label", "anchor": "stretch", "size": [-32, 0], "font_size": fs,
                              "align": "center", "valign": "middle", "color": label_color, "text": label_key})
    if children: d["children"] += children
    return d
def image(name, pos, size, picture=None, color="#FFFFFFFF", anchor=(0,0), pivot=(0,0.5), **kw):
    d = {"type": "image", "name": name, "anchor": list(anchor), "pivot": list(pivot), "position": list(pos), "size": list(size), "color": color}
    if picture: d["picture"] = picture
    d.update(kw); return d
def separator(name, y):
    return image(name, [60, y], [820, 3], None, "#E4D9E8FF")

W = 940
box_children = [
  text("title", "@settings_title", [0, 70], [W-120, 90], 56, "center", PURPLE, anchor=(0.5,0), pivot=(0.5,0.5)),
  # player id
  {"name": "id_row", "anchor": [0, 0], "pivot": [0, 0.5], "position": [0, 190], "size": [W, 110], "children": [
     text("player_id", "", [60, 0], [540, 100], 26, color=MUTED, anchor=(0,0.5), pivot=(0,0.5)),
     button("copy", [-60, 0], [260, 84], "#CFC6DEFF", "@settings_copy", 28, INK, anchor=(1,0.5), pivot=(1,0.5)),
     {"name": "copied", "anchor": [1, 0.5], "pivot": [1, 0.5], "position": [-60, 0], "size": [260, 84],
      "animation": "copied", "state": "hidden_idle", "children": [
        image("bubble", [0, 0], [0, 0], "sprites/reading/option", "#4FA36BFF", anchor=(0,0), pivot=(0,0), slice=[40,40,40,40], anchor_max=[1,1]) ,
        text("label", "@settings_copied", [0, 0], [0, 0], 28, "center", "#FFFFFFFF", anchor=(0,0), pivot=(0,0), anchor_max=[1,1])]}
  ]},
  text("version", "", [60, 262], [820, 40], 24, color=MUTED, visible=False),
  separator("line_1", 262),
  # language cell
  button("language_cell", [60, 340], [820, 110], "#F1EAF5FF", None, children=[
     text("label", "@settings_language", [36, 0], [380, 90], 40, anchor=(0,0.5), pivot=(0,0.5)),
     text("current_language", "", [-130, 0], [300, 90], 38, "right", PURPLE, anchor=(1,0.5), pivot=(1,0.5)),
     image("icon", [-36, 0], [72, 72], "localization/language_icon_en", anchor=(1,0.5), pivot=(1,0.5), preserve_aspect=True, blocks_raycasts=False)]),
  # sound
  text("sound_label", "@settings_sound", [96, 480], [500, 90], 40),
  {"name": "sound_slot", "anchor": [1, 0], "pivot": [1, 0.5], "position": [-96, 480], "size": [196, 104]},
  separator("line_2", 550),
  # social reward
  image("social_reward", [60, 650], [820, 150], "sprites/reading/option", "#FBE9C8FF", slice=[40,40,40,40], children=[
     text("label", "@settings_link_reward", [36, 0], [560, 130], 34, anchor=(0,0.5), pivot=(0,0.5)),
     text("amount", "", [-110, 0], [150, 90], 48, "right", PURPLE, anchor=(1,0.5), pivot=(1,0.5)),
     image("crystal", [-36, 0], [64, 64], "sprites/reading/crystal", anchor=(1,0.5), pivot=(1,0.5), preserve_aspect=True)]),
]
y = 700
for social in ["google", "facebook", "apple"]:
    y += 120
    box_children.append({"name": social, "anchor": [0, 0], "pivot": [0, 0.5], "position": [60, y], "size": [820, 104], "children": [
        image("icon", [0, 0], [80, 80], f"sprites/settings/{social}", anchor=(0,0.5), pivot=(0,0.5), preserve_aspect=True),
        text("name", f"@settings_{social}", [104, -18], [400, 56], 38, anchor=(0,0.5), pivot=(0,0.5)),
        text("mail", "", [104, 26], [440, 44], 26, color=MUTED, anchor=(0,0.5), pivot=(0,0.5)),
        button("link", [0, 0], [240, 84], "#5E4A86FF", "@settings_link", 32, anchor=(1,0.5), pivot=(1,0.5)),
        {"name": "linked", "anchor": [1, 0.5], "pivot": [1, 0.5], "position": [0, 0], "size": [240, 84], "children": [
            image("tick", [0, 0], [56, 56], "sprites/settings/tick", anchor=(0,0.5), pivot=(0,0.5), preserve_aspect=True),
            text("label", "@settings_linked", [68, 0], [172, 84], 32, color="#4FA36BFF", anchor=(0,0.5), pivot=(0,0.5))]}]})
y += 110
box_children.append(separator("line_3", y))
y += 90
box_children += [
  button("help", [60, y], [400, 100], "#CFC6DEFF", "@settings_help", 30, INK),
  button("terms", [-60, y], [400, 100], "#CFC6DEFF", "@settings_terms", 30, INK, anchor=(1,0), pivot=(1,0.5)),
]
y += 130
box_children += [
  button("delete_account", [0, y], [560, 90], "#F3DCDCFF", "@settings_delete_account", 32, "#A0343AFF", anchor=(0.5,0), pivot=(0.5,0.5)),
  {"name": "idfa", "anchor": [0, 0], "pivot": [0, 0.5], "position": [60, y], "size": [820, 90], "visible": False, "children": [
     button("allow", [0, 0], [540, 90], "#CFC6DEFF", "@settings_tracking", 30, INK, anchor=(0,0.5), pivot=(0,0.5)),
     button("about", [0, 0], [240, 90], "#CFC6DEFF", "@settings_tracking_about", 30, INK, anchor=(1,0.5), pivot=(1,0.5))]},
  button("apply", [0, -56], [460, 110], "#5E4A86FF", "@settings_apply", 40, anchor=(0.5,1), pivot=(0.5,1)),
]
H = y + 56 + 110 + 56 + 50
settings = {
  "animations": {"panel": PANEL_ANIM, "copied": {
      "copied_text_appear": {"duration": 1.6, "next": "hidden_idle", "tracks": [
          {"property": "visible", "keys": [[0, True]]},
          {"property": "opacity", "keys": [[0, 0], [0.15, 1], [1.3, 1], [1.6, 0]]},
          {"property": "position", "keys": [[0, [0, 12]], [0.15, [0, 0]]]}]},
      "hidden_idle": {"tracks": [{"property": "visible", "keys": [[0, False]]}]}}},
  "root": {"name": "settings_window", "anchor": "stretch", "size": [0, 0], "visible": False, "children": [
     {"name": "panel", "anchor": "stretch", "size": [0, 0], "animation": "panel", "state": "hidden_idle", "children": [
        {"type": "image", "name": "shade", "anchor": "stretch", "size": [0, 0], "color": "#120C1ACC"},
        {"type": "image", "name": "box", "anchor": [0.5, 0.5], "size": [W, H], "picture": "sprites/reading/message_panel",
         "slice": [44, 44, 44, 44], "color": "#FFF8EEFF", "children": box_children}]}]}
}
json.dump(settings, open("resources/ui/settings_window.json", "w"), indent=1, ensure_ascii=False)

language = {
  "animations": {"panel": PANEL_ANIM},
  "root": {"name": "language_window", "anchor": "stretch", "size": [0, 0], "visible": False, "children": [
     {"name": "panel", "anchor": "stretch", "size": [0, 0], "animation": "panel", "state": "hidden_idle", "children": [
        {"type": "image", "name": "shade", "anchor": "stretch", "size": [0, 0], "color": "#120C1A99"},
        {"type": "image", "name": "box", "anchor": [0.5, 0.5], "size": [860, 900], "picture": "sprites/reading/message_panel",
         "slice": [44, 44, 44, 44], "color": "#FFF8EEFF", "children": [
            text("title", "@language_title", [0, 70], [740, 90], 52, "center", PURPLE, anchor=(0.5,0), pivot=(0.5,0.5)),
            {"name": "cells", "anchor_min": [0, 0], "anchor_max": [1, 1], "offset_min": [60, 150], "offset_max": [-60, -200], "children": [
               button("cell_template", [0, 0], [0, 120], "#F1EAF5FF", None, anchor=(0,0), pivot=(0,0), children=[
                  image("icon", [30, 0], [80, 80], "localization/language_icon_en", anchor=(0,0.5), pivot=(0,0.5), preserve_aspect=True, blocks_raycasts=False),
                  text("title", "", [136, 0], [440, 100], 42, anchor=(0,0.5), pivot=(0,0.5)),
                  image("selected", [-30, 0], [64, 64], "sprites/settings/tick", anchor=(1,0.5), pivot=(1,0.5), preserve_aspect=True, blocks_raycasts=False, visible=False)])]},
            button("apply", [0, -56], [460, 110], "#5E4A86FF", "@language_apply", 40, anchor=(0.5,1), pivot=(0.5,1))]}]}]}
}
# the template stretches over the width of "cells"
tpl = language["root"]["children"][0]["children"][1]["children"][1]["children"][0]
tpl["anchor"] = None; del tpl["anchor"]; tpl["anchor_min"] = [0, 0]; tpl["anchor_max"] = [1, 0]
json.dump(language, open("resources/ui/language_window.json", "w"), indent=1, ensure_ascii=False)

banner = {
  "animations": {"banner": {
     "appear": {"duration": 0.35, "next": "idle", "tracks": [
        {"property": "visible", "keys": [[0, True]]}, {"property": "opacity", "keys": [[0, 0], [0.3, 1]]},
        {"property": "position", "keys": [[0, [0, -120]], [0.35, [0, 0]]]}]},
     "idle": {"tracks": [{"property": "visible", "keys": [[0, True]]}, {"property": "opacity", "keys": [[0, 1]]}]},
     "hide": {"duration": 0.3, "next": "hidden_idle", "tracks": [
        {"property": "opacity", "keys": [[0, 1], [0.3, 0]]}, {"property": "position", "keys": [[0, [0, 0]], [0.3, [0, -120]]]}]},
     "hidden_idle": {"tracks": [{"property": "visible", "keys": [[0, False]]}]}}},
  "root": {"name": "notification_banner", "anchor": "stretch", "size": [0, 0], "children": [
     {"type": "button", "name": "banner", "anchor_min": [0, 0], "anchor_max": [1, 0], "pivot": [0.5, 0], "position": [0, 40],
      "size": [-80, 200], "picture": "sprites/reading/message_panel", "slice": [44, 44, 44, 44], "color": "#FFFFFFF2",
      "pressed_color": "#E0E0E0FF", "animation": "banner", "state": "hidden_idle", "children": [
        image("icon", [36, 0], [110, 110], "sprites/settings/app_icon", anchor=(0,0.5), pivot=(0,0.5), preserve_aspect=True, blocks_raycasts=False),
        text("title", "", [176, 52], [-230, 60], 38, color=PURPLE, anchor=(0,0), pivot=(0,0.5), anchor_max=[1,0], bold=None) ,
        text("text", "", [176, 128], [-230, 90], 30, color=INK, anchor=(0,0), pivot=(0,0.5), anchor_max=[1,0], truncate=True)]}]}
}
for c in banner["root"]["children"][0]["children"]:
    c.pop("bold", None)
json.dump(banner, open("resources/ui/notification_banner.json", "w"), indent=1, ensure_ascii=False)

def fix(d):
    if isinstance(d, dict):
        if "anchor_max" in d and "anchor" in d:
            d["anchor_min"] = d.pop("anchor")
        for v in d.values(): fix(v)
    elif isinstance(d, list):
        for v in d: fix(v)
for f in ["settings_window", "language_window", "notification_banner"]:
    p = f"resources/ui/{f}.json"
    j = json.load(open(p)); fix(j); json.dump(j, open(p, "w"), indent=1, ensure_ascii=False); open(p, "a").write("\n")

# Helpers for the library layout descriptions (tools/layouts/library_*.py): views, texts, buttons,
# star bars, tag rows, the 1080x1920 frame and the common appear/hide states, written as the
# layout format of docs/ui_layout.md.
import json, collections
def V(name, type=None, **kw):
    d = collections.OrderedDict()
    d["name"] = name
    if type: d["type"] = type
    children = kw.pop("children", None)
    for k, v in kw.items(): d[k] = v
    if children: d["children"] = children
    return d
def text(name, t="", **kw):
    kw.setdefault("font_size", 32)
    return V(name, "text", text=t, **kw)
def img(name, pic=None, **kw):
    if pic: kw["picture"] = pic
    return V(name, "image", **kw)
def btn(name, pic="sprites/library/pill", **kw):
    if pic: kw["picture"] = pic
    return V(name, "button", **kw)
def label(t="", size=40, color="#FFFFFFFF", **kw):
    return text("label", t, anchor="stretch", size=kw.pop("lsize", [-40, 0]), font_size=size, align="center", valign="middle", color=color, **kw)
def stars(name="stars", size=40, gap=46, **kw):
    return V(name, anchor=kw.pop("anchor", [0, 1]), pivot=kw.pop("pivot", [0, 1]), size=[gap*5, size], **kw,
             children=[img(f"star_{i}", "sprites/library/star_off", anchor=[0, 0.5], pivot=[0, 0.5], position=[i*gap, 0], size=[size, size], blocks_raycasts=False,
                           children=[img("on", "sprites/library/star_on", anchor="stretch", size=[0, 0], blocks_raycasts=False)]) for i in range(5)])
def tags(name="tags", count=2, x=0, y=0, height=52, width=230, font=24, anchor=[0, 0], pivot=[0, 0], dark=False, row=None):
    items = []
    for i in range(count):
        items.append(img(f"tag_{i}", "sprites/library/pill", slice=[54, 54, 54, 54], anchor=[0, 0], pivot=[0, 0], position=[i*(width+12), 0], size=[width, height],
                         color="#FFFFFF26" if dark else "#EFE8F8FF", blocks_raycasts=False,
                         children=[img("icon", anchor=[0, 0.5], pivot=[0, 0.5], position=[6, 0], size=[height-12, height-12], blocks_raycasts=False),
                                   text("label", "", anchor="stretch", offset_min=[height, 0], offset_max=[-10, 0], font_size=font, valign="middle",
                                        color="#FFFFFFFF" if dark else "#5A4B75FF", wrap=False, truncate=True)]))
    return V(name, anchor=anchor, pivot=pivot, position=[x, y], size=[row or count*(width+12), height], children=items)
def frame(children):
    return V("frame", size=[1080, 1920], children=children)
def dump(path, root, animations=None):
    doc = collections.OrderedDict()
    if animations: doc["animations"] = animations
    doc["root"] = root
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=2)
        f.write("\n")
def fade_set(extra_in=None, extra_out=None, dur=0.3, hide_event=None):
    appear = {"duration": dur, "next": "idle", "tracks": [{"property": "visible", "keys": [[0, True]]}, {"property": "opacity", "keys": [[0, 0], [dur, 1]]}] + (extra_in or [])}
    idle = {"tracks": [{"property": "visible", "keys": [[0, True]]}, {"property": "opacity", "keys": [[0, 1]]}]}
    hide = {"duration": dur, "next": "hidden_idle", "tracks": [{"property": "opacity", "keys": [[0, 1], [dur, 0]]}] + (extra_out or [])}
    if hide_event: hide["events"] = [{"time": dur, "name": hide_event}]
    return collections.OrderedDict([("appear", appear), ("idle", idle), ("hide", hide), ("hidden_idle", {"tracks": [{"property": "visible", "keys": [[0, False]]}]})])

#!/usr/bin/env python3
"""Draws a character preset dressed, for looking at it: preview_preset.py PRESET_DIR OUT.png
[outfit id|-] [head id|-] [emotion]. Layers are stacked the way the manifest says (docs/character_preset.md)."""

import json
import os
import sys

from art import CONVERT, PNG_OPTIONS, run


def dress(folder, out, outfit=None, head=None, emotion="neutral"):
    """Writes the figure of the preset in FOLDER wearing OUTFIT and HEAD with the EMOTION face."""
    with open(os.path.join(folder, "preset.json"), encoding="utf-8") as f:
        m = json.load(f)

    def pick(entries, key, value):
        for e in entries:
            if value is None or e.get(key) == value:
                return e
        raise SystemExit(f"preview_preset: no {key} {value!r} in {folder}")

    layers = {"body": m["body"]}
    if m.get("is_actor"):
        layers["cloth"], layers["head"] = m["cloth"], m["head"]
    else:
        layers["cloth"], layers["head"] = pick(m["clothes"], "id", outfit), pick(m["heads"], "id", head)
    layers["face"] = pick(m["emotions"], "emotion", emotion)
    w, h = m["canvas"]
    args = [CONVERT, "-size", f"{w}x{h}", "xc:none"]
    for name in m.get("order", ["body", "cloth", "head", "face"]):
        layer = layers[name]
        x, y = layer.get("offset", [0, 0])
        args += [os.path.join(folder, layer["image"] + ".png"), "-geometry", f"+{x}+{y}", "-composite"]
    run(args + PNG_OPTIONS + [out])


def main(argv):
    if len(argv) < 3 or argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(argv) > 1 else 2
    outfit = argv[3] if len(argv) > 3 and argv[3] != "-" else None
    head = argv[4] if len(argv) > 4 and argv[4] != "-" else None
    dress(argv[1], argv[2], outfit, head, argv[5] if len(argv) > 5 else "neutral")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

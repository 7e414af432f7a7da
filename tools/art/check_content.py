#!/usr/bin/env python3
"""Checks the content sources before they are packed.

Usage: check_content.py [CONTENT_DIR]

Reads content/ (docs/content_layout.md) and reports, with the file and the JSON path, every
problem an author can make: malformed JSON, a task or configuration id that points at nothing,
a text key missing in a language, an asset path with no file, a character preset that cannot
dress the hero, a part id that breaks the naming rule. Exits 1 when anything is wrong.
"""

import json
import os
import re
import sys

EMOTIONS = ["neutral", "sad", "happy", "shocked", "angry", "horny", "suspicious", "flirty", "surprised"]
EMOTION_NAMES = set(EMOTIONS) | {"none"}
CUSTOMIZE_TYPES = {"none", "character", "head", "outfit"}
TASK_KINDS = [
    "input_your_hero_name", "save", "hero_dialog", "narrator_dialog", "tutorial_dialog",
    "other_hero_dialog", "play_sound", "stop_sounds", "hero_dialog_chose", "play_animation",
    "set_bg", "change_bg", "auto_check_premium", "complete_chapter", "goto_part", "continue_part",
    "force_change_outfit", "force_change_head", "force_change_character", "reward_player",
    "show_item", "show_photo", "customize", "lock_customize", "unlock_customize", "options_check",
    "empty_task", "interrupt", "unforce_change_outfit", "unforce_change_head", "check_idfa",
    "ask_idfa", "rate_app",
]
# Named states of the background view that the books play (play_animation).
BACKGROUND_ANIMATIONS = {"shake", "flash"}
COLOR_RE = re.compile(r"^#([0-9a-fA-F]{3}|[0-9a-fA-F]{4}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$")
PICTURE_NAME_RE = re.compile(r"^[a-z0-9_-]+$")
SIZE_LIMIT = 15 * 1024 * 1024


class Checker:
    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.problems = []
        self.used_kinds = {}

    # -- helpers ---------------------------------------------------------------------------
    def rel(self, path):
        return os.path.relpath(path, os.path.dirname(self.root))

    def fail(self, path, where, message):
        self.problems.append(f"{self.rel(path)}: {where}: {message}")

    def load(self, path):
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except OSError as e:
            self.fail(path, "$", f"cannot read ({e.strerror})")
            return None

        def no_duplicates(pairs):
            keys = [k for k, _ in pairs]
            for k in set(keys):
                if keys.count(k) > 1:
                    self.fail(path, "$", f"key {k!r} appears {keys.count(k)} times")
            return dict(pairs)

        try:
            return json.loads(text, object_pairs_hook=no_duplicates)
        except json.JSONDecodeError as e:
            self.fail(path, f"line {e.lineno}, column {e.colno}", f"malformed JSON: {e.msg}")
            return None

    def asset_file(self, asset_path, endings):
        """The source file of an asset path (docs/content_layout.md), or None."""
        if not asset_path:
            return None
        candidates = []
        parts = asset_path.split("/")
        if parts[0] == "stories" and len(parts) >= 3:
            candidates.append(os.path.join(self.root, "books", *parts[1:]))
        elif parts[0] == "icons" and len(parts) == 3:
            candidates.append(os.path.join(self.root, "books", parts[1], "icons", parts[2]))
        elif len(parts) == 3 and parts[1] == "photos":
            candidates.append(os.path.join(self.root, "books", parts[0], "photos", parts[2]))
        elif parts[0] == "localization" and len(parts) == 2:
            candidates.append(os.path.join(self.root, "localization", parts[1]))
        for base in candidates:
            for ending in endings:
                if os.path.isfile(base + ending):
                    return base + ending
        return None

    def need_asset(self, path, where, asset_path, endings, kind):
        if not isinstance(asset_path, str) or not asset_path:
            self.fail(path, where, f"empty {kind} path")
            return None
        if asset_path != asset_path.lower():
            self.fail(path, where, f"{kind} path {asset_path!r} must be lower case")
        found = self.asset_file(asset_path, endings)
        if found is None:
            self.fail(path, where, f"{kind} {asset_path!r} has no file")
        return found

    # -- the whole tree --------------------------------------------------------------------
    def run(self):
        game = os.path.join(self.root, "game")
        config_path = os.path.join(game, "config.json")
        list_path = os.path.join(game, "stories_list.json")
        config = self.load(config_path)
        stories = self.load(list_path)
        if config is None or stories is None:
            return
        languages = list((config.get("languages") or {}).keys())
        if "en" not in languages:
            self.fail(config_path, "$.languages", "English (\"en\") is the fallback and must be offered")
        self.check_interface_texts(languages)
        for lang, entry in (config.get("languages") or {}).items():
            where = f"$.languages.{lang}"
            for key in ("available_books", "finished_books", "new_books"):
                for i, book in enumerate(entry.get(key) or []):
                    if book not in stories:
                        self.fail(config_path, f"{where}.{key}[{i}]", f"book {book!r} is not in stories_list.json")
            if entry.get("default_book") not in (entry.get("available_books") or []):
                self.fail(config_path, f"{where}.default_book", "the default book must be among the available books")
        for key in ("must_play_books", "promoted_books", "removed_books"):
            for i, book in enumerate(config.get(key) or []):
                if book not in stories:
                    self.fail(config_path, f"$.{key}[{i}]", f"book {book!r} is not in stories_list.json")

        library = {lang: self.load(os.path.join(self.root, "localization", f"library_localization_{lang}.json")) or {}
                   for lang in languages}
        chapter_ids = {}
        for book_id, book in stories.items():
            self.check_book(list_path, book_id, book, languages, library, chapter_ids)
        self.check_size()

    def check_interface_texts(self, languages):
        tables = {}
        for lang in languages:
            path = os.path.join(self.root, "localization", f"ui_localization_{lang}.json")
            tables[lang] = self.load(path) or {}
        en = tables.get("en", {})
        for lang, table in tables.items():
            path = os.path.join(self.root, "localization", f"ui_localization_{lang}.json")
            for key in sorted(set(en) - set(table)):
                self.fail(path, f"$.{key}", "missing (the English table has it)")
            for key in sorted(set(table) - set(en)):
                self.fail(path, f"$.{key}", "not in the English table")
            for lang2 in languages:
                if f"language_name_{lang2}" not in table:
                    self.fail(path, f"$.language_name_{lang2}", "missing: every offered language needs its name")

    # -- one book --------------------------------------------------------------------------
    def check_book(self, list_path, book_id, book, languages, library, chapter_ids):
        base = f"$.{book_id}"
        book_dir = os.path.join(self.root, "books", book_id)
        if not os.path.isdir(book_dir):
            self.fail(list_path, base, f"no folder content/books/{book_id}")
            return
        for key in ("banner", "info_icon", "preloader", "preloader_icon"):
            self.need_asset(list_path, f"{base}.{key}", book.get(key), [".png"], "picture")
        self.need_asset(list_path, f"{base}.info_icon", (book.get("info_icon") or "") + "_gray", [".png"], "picture")
        self.need_asset(list_path, f"{base}.info_icon", (book.get("info_icon") or "") + "_small", [".png"], "picture")
        self.need_asset(list_path, f"{base}.banner", (book.get("banner") or "") + "_large", [".png"], "picture")
        for tag in book.get("tags") or []:
            for lang in languages:
                table = self.load(os.path.join(self.root, "localization", f"ui_localization_{lang}.json")) or {}
                if tag not in table:
                    self.fail(os.path.join(self.root, "localization", f"ui_localization_{lang}.json"), f"$.{tag}",
                              f"tag of book {book_id!r} has no interface text")
        photos = book.get("photos") or {}
        for photo_id, photo in photos.items():
            self.need_asset(list_path, f"{base}.photos.{photo_id}.path", photo.get("path"), [".png"], "photo")
            if photo.get("path") != f"{book_id}/photos/{photo_id}":
                self.fail(list_path, f"{base}.photos.{photo_id}.path", f"expected {book_id}/photos/{photo_id}")
        for lang in languages:
            lib_path = os.path.join(self.root, "localization", f"library_localization_{lang}.json")
            for key in [book_id, book_id + "_soon"]:
                if key not in library[lang]:
                    self.fail(lib_path, f"$.{key}", "missing library text")
        texts = {}
        loc = book.get("localization") or ""
        for lang in languages:
            path = self.need_asset(list_path, f"{base}.localization", f"{loc}/localization_{lang}", [".json"], "text table")
            texts[lang] = (self.load(path) if path else None) or {}
        chapters = book.get("chapters") or {}
        book_config_paths = set()
        for index, (chapter_id, chapter) in enumerate(chapters.items(), start=1):
            where = f"{base}.chapters.{chapter_id}"
            if chapter_id in chapter_ids:
                self.fail(list_path, where, f"chapter id also used by book {chapter_ids[chapter_id]!r}")
            chapter_ids[chapter_id] = book_id
            if chapter.get("index") != index:
                self.fail(list_path, f"{where}.index", f"expected {index} (the chapter's place in the book)")
            nxt = chapter.get("next_chapter")
            if nxt not in chapters:
                self.fail(list_path, f"{where}.next_chapter", f"chapter {nxt!r} is not in the book")
            for lang in languages:
                if lang not in (chapter.get("available_localizations") or []):
                    self.fail(list_path, f"{where}.available_localizations", f"{lang!r} is offered but missing")
                lib_path = os.path.join(self.root, "localization", f"library_localization_{lang}.json")
                for suffix in ("_title", "_descr", "_author"):
                    if chapter_id + suffix not in library[lang]:
                        self.fail(lib_path, f"$.{chapter_id}{suffix}", "missing library text")
            for key in ("config", "scenario"):
                expected = f"stories/{book_id}/{chapter_id}/{key}"
                if chapter.get(key) != expected:
                    self.fail(list_path, f"{where}.{key}", f"expected {expected!r}")
            book_config_paths.add(chapter.get("book_config"))
            book_config_file = self.need_asset(list_path, f"{where}.book_config", chapter.get("book_config"), [".json"], "book configuration")
            config_file = self.need_asset(list_path, f"{where}.config", chapter.get("config"), [".json"], "chapter configuration")
            scenario_file = self.need_asset(list_path, f"{where}.scenario", chapter.get("scenario"), [".json"], "scenario")
            if not (book_config_file and config_file and scenario_file):
                continue
            book_config = self.load(book_config_file)
            chapter_config = self.load(config_file)
            scenario = self.load(scenario_file)
            if book_config is None or chapter_config is None or scenario is None:
                continue
            if chapter.get("default_bg_image") not in (book_config.get("backgrounds") or {}):
                self.fail(list_path, f"{where}.default_bg_image", "not a background of the book configuration")
            if chapter.get("default_sound") not in (book_config.get("sounds") or {}):
                self.fail(list_path, f"{where}.default_sound", "not a sound of the book configuration")
            self.check_chapter_config(config_file, chapter_config, book_config, list(chapters)[0])
            self.check_scenario(scenario_file, scenario, book_config, texts, photos, chapter.get("index"), book_id)
        for path in book_config_paths:
            found = self.asset_file(path or "", [".json"])
            if found:
                book_config = self.load(found)
                if book_config is not None:
                    self.check_book_config(found, book_config, texts, book_id)
        self.check_text_tables(book_id, texts)

    def check_text_tables(self, book_id, texts):
        en = texts.get("en", {})
        for lang, table in texts.items():
            path = os.path.join(self.root, "books", book_id, f"localization_{lang}.json")
            for key in sorted(set(en) - set(table)):
                self.fail(path, f"$.{key}", "missing (the English table has it)")
            for key in sorted(set(table) - set(en)):
                self.fail(path, f"$.{key}", "not in the English table")
            for key, value in table.items():
                if not isinstance(value, str) or not value.strip():
                    self.fail(path, f"$.{key}", "empty text")

    def check_chapter_config(self, path, config, book_config, first_chapter):
        default = config.get("default")
        if not isinstance(default, dict):
            self.fail(path, "$.default", "missing save-data defaults")
            return
        if default.get("last_hero_cloth_id") not in (book_config.get("clothes") or {}):
            self.fail(path, "$.default.last_hero_cloth_id", "not an outfit of the book configuration")
        if default.get("last_hero_head_id") not in (book_config.get("heads") or {}):
            self.fail(path, "$.default.last_hero_head_id", "not a head of the book configuration")
        if default.get("last_hero_id") not in (book_config.get("characters") or {}):
            self.fail(path, "$.default.last_hero_id", "not a character of the book configuration")
        if default.get("last_bg_image") not in (book_config.get("backgrounds") or {}):
            self.fail(path, "$.default.last_bg_image", "not a background of the book configuration")
        if default.get("last_part_id") != "__default":
            self.fail(path, "$.default.last_part_id", "a new reader starts at \"__default\"")
        if default.get("last_chapter_id") != first_chapter:
            self.fail(path, "$.default.last_chapter_id", f"a new reader starts at the first chapter {first_chapter!r}")

    # -- book configuration ----------------------------------------------------------------
    def check_book_config(self, path, config, texts, book_id):
        en = texts.get("en", {})

        def text(where, key):
            for lang, table in texts.items():
                if key not in table:
                    self.fail(path, where, f"text key {key!r} is missing in {lang}")

        text("$.narrator_name", config.get("narrator_name"))
        pictures = [("$.wardrobe_background", config.get("wardrobe_background"))]
        pictures += [(f"$.wardrobe_backgrounds_for_parts.{k}", v) for k, v in (config.get("wardrobe_backgrounds_for_parts") or {}).items()]
        pictures += [(f"$.backgrounds.{k}", v) for k, v in (config.get("backgrounds") or {}).items()]
        pictures += [(f"$.images.{k}", v) for k, v in (config.get("images") or {}).items()]
        for where, asset in pictures:
            self.need_asset(path, where, asset, [".png"], "picture")
        for key, asset in (config.get("sounds") or {}).items():
            self.need_asset(path, f"$.sounds.{key}", asset, [".ogg", ".wav"], "sound")
        clothes = config.get("clothes") or {}
        heads = config.get("heads") or {}
        for table_name, table in (("clothes", clothes), ("heads", heads), ("options", config.get("options") or {}), ("rewards", config.get("rewards") or {})):
            for key, value in table.items():
                if not isinstance(value, int) or value < 0:
                    self.fail(path, f"$.{table_name}.{key}", "a price or reward is a whole number of crystals, 0 or more")
                if not key.startswith(book_id + "_"):
                    self.fail(path, f"$.{table_name}.{key}", f"ids are shared by all books on the server: start it with {book_id!r}_")
        for key in list(clothes) + list(heads) + list(config.get("characters") or {}):
            text(f"$.{key}", key)
            text(f"$.{key}", key + "_descr")
        for section, table in (("heads_sets", heads), ("customize_task_heads_sets", heads),
                               ("clothes_sets", clothes), ("customize_task_clothes_sets", clothes)):
            for set_id, ids in (config.get(section) or {}).items():
                if not isinstance(ids, list) or not ids:
                    self.fail(path, f"$.{section}.{set_id}", "a set lists at least one id")
                    continue
                for i, item in enumerate(ids):
                    if item not in table:
                        self.fail(path, f"$.{section}.{set_id}[{i}]", f"{item!r} has no price entry")
                if section in ("heads_sets", "clothes_sets"):
                    text(f"$.{section}.{set_id}", set_id)
        for section, table in (("min_level_availability_hairs_mapping", heads), ("min_level_availability_outfits_mapping", clothes)):
            mapping = config.get(section) or {}
            for item, pos in mapping.items():
                if item not in table:
                    self.fail(path, f"$.{section}.{item}", "no such item")
                if not re.fullmatch(r"\d+_\d+", str(pos)):
                    self.fail(path, f"$.{section}.{item}", f"position {pos!r} is not chapter_part")
            styles = config.get("heads_sets" if table is heads else "clothes_sets") or {}
            for set_id, ids in styles.items():
                for item in ids or []:
                    if item not in mapping:
                        self.fail(path, f"$.{section}", f"{item!r} of style {set_id!r} has no position and never shows")
        for actor_id, actor in (config.get("actors") or {}).items():
            text(f"$.actors.{actor_id}.name", actor.get("name"))
            preset = self.need_asset(path, f"$.actors.{actor_id}.character_preset", (actor.get("character_preset") or "") + "/preset", [".json"], "character preset")
            if preset:
                self.check_preset(preset, True, [], [])
        for char_id, preset_path in (config.get("characters") or {}).items():
            preset = self.need_asset(path, f"$.characters.{char_id}", (preset_path or "") + "/preset", [".json"], "character preset")
            if preset:
                self.check_preset(preset, False, list(clothes), list(heads))
        del en

    def check_preset(self, path, expect_actor, outfits, heads):
        manifest = self.load(path)
        if manifest is None:
            return
        folder = os.path.dirname(path)
        if not isinstance(manifest, dict):
            self.fail(path, "$", "a preset manifest is an object")
            return
        if bool(manifest.get("is_actor")) != expect_actor:
            self.fail(path, "$.is_actor", f"expected {str(expect_actor).lower()} for this preset's use")
        canvas = manifest.get("canvas")
        if not (isinstance(canvas, list) and len(canvas) == 2 and all(isinstance(v, int) and v > 0 for v in canvas)):
            self.fail(path, "$.canvas", "expected [width, height]")

        def layer(where, entry):
            if not isinstance(entry, dict):
                self.fail(path, where, "expected a layer object")
                return
            name = entry.get("image")
            if not isinstance(name, str) or not PICTURE_NAME_RE.match(name):
                self.fail(path, f"{where}.image", f"bad picture name {name!r}")
                return
            if not os.path.isfile(os.path.join(folder, name + ".png")):
                self.fail(path, f"{where}.image", f"picture {name}.png is not in the preset folder")
            offset = entry.get("offset", [0, 0])
            if not (isinstance(offset, list) and len(offset) == 2 and all(isinstance(v, int) for v in offset)):
                self.fail(path, f"{where}.offset", "expected [x, y]")

        layer("$.body", manifest.get("body"))
        if expect_actor:
            layer("$.cloth", manifest.get("cloth"))
            layer("$.head", manifest.get("head"))
        for key, wanted in (("clothes", outfits), ("heads", heads)):
            entries = manifest.get(key) or []
            ids = []
            for i, entry in enumerate(entries):
                layer(f"$.{key}[{i}]", entry)
                ids.append(entry.get("id") if isinstance(entry, dict) else None)
            for item in wanted:
                if item not in ids:
                    self.fail(path, f"$.{key}", f"no picture for {item!r}")
        emotions = []
        for i, entry in enumerate(manifest.get("emotions") or []):
            layer(f"$.emotions[{i}]", entry)
            emotion = entry.get("emotion") if isinstance(entry, dict) else None
            if emotion not in EMOTIONS:
                self.fail(path, f"$.emotions[{i}].emotion", f"{emotion!r} is not a face emotion")
            emotions.append(emotion)
        for emotion in EMOTIONS:
            if emotion not in emotions:
                self.fail(path, "$.emotions", f"no {emotion} face")

    # -- scenario --------------------------------------------------------------------------
    def check_scenario(self, path, scenario, config, texts, photos, chapter_index, book_id):
        if not isinstance(scenario, dict) or not scenario:
            self.fail(path, "$", "a scenario is an object of parts")
            return
        parts = list(scenario)
        for part_id in parts:
            m = re.fullmatch(r"([a-z0-9]+(?:_[a-z0-9]+)*)_(\d+)_(\d+)", part_id)
            if not m:
                self.fail(path, f"$.{part_id}", "part ids are name_<chapter>_<part>")
            elif int(m.group(2)) != chapter_index:
                self.fail(path, f"$.{part_id}", f"the chapter number must be {chapter_index}")
        ctx = {"path": path, "config": config, "texts": texts, "photos": photos, "parts": parts,
               "chapter_index": chapter_index, "book_id": book_id}
        for part_id, tasks in scenario.items():
            if not isinstance(tasks, list):
                self.fail(path, f"$.{part_id}", "a part is an array of tasks")
                continue
            for i, task in enumerate(tasks):
                self.check_task(ctx, f"$.{part_id}[{i}]", task)
            if tasks and not self.ends_part(tasks[-1]):
                self.fail(path, f"$.{part_id}", "a part ends with goto_part, complete_chapter or a choice whose every option does")

    @staticmethod
    def ends_part(task):
        if not isinstance(task, dict):
            return False
        if task.get("task") in ("goto_part", "complete_chapter"):
            return True
        if task.get("task") == "hero_dialog_chose":
            options = task.get("chose") or []
            return bool(options) and all(isinstance(o, dict) and Checker.ends_part(o.get("execute")) for o in options)
        return False

    def check_task(self, ctx, where, task):
        path, config, texts = ctx["path"], ctx["config"], ctx["texts"]
        if not isinstance(task, dict):
            self.fail(path, where, "a task is an object")
            return
        kind = task.get("task")
        if kind not in TASK_KINDS:
            self.fail(path, f"{where}.task", f"unknown task kind {kind!r}")
            return
        self.used_kinds.setdefault(ctx["book_id"], set()).add(kind)

        def text(key_name):
            key = task.get(key_name)
            if not isinstance(key, str) or not key:
                self.fail(path, f"{where}.{key_name}", "missing text key")
                return
            for lang, table in texts.items():
                if key not in table:
                    self.fail(path, f"{where}.{key_name}", f"text key {key!r} is missing in {lang}")

        def ref(key_name, section, label):
            value = task.get(key_name)
            if value not in (config.get(section) or {}):
                self.fail(path, f"{where}.{key_name}", f"{label} {value!r} is not in the book configuration's \"{section}\"")

        def emotion():
            if task.get("emotion") not in EMOTION_NAMES:
                self.fail(path, f"{where}.emotion", f"{task.get('emotion')!r} is not an emotion")

        def nested(key_name):
            if key_name not in task:
                self.fail(path, f"{where}.{key_name}", "missing nested task")
            else:
                self.check_task(ctx, f"{where}.{key_name}", task[key_name])

        if kind in ("hero_dialog", "other_hero_dialog"):
            text("text")
            emotion()
            if kind == "other_hero_dialog":
                ref("hero_id", "actors", "actor")
        elif kind in ("narrator_dialog", "tutorial_dialog", "input_your_hero_name"):
            text("text")
        elif kind == "play_sound":
            ref("sound", "sounds", "sound")
        elif kind == "set_bg":
            ref("image", "backgrounds", "background")
        elif kind == "change_bg":
            ref("image", "backgrounds", "background")
            if "color" in task and not COLOR_RE.match(str(task["color"])):
                self.fail(path, f"{where}.color", "not an HTML colour (#RGB, #RGBA, #RRGGBB, #RRGGBBAA)")
            if task.get("anim_type", "none") not in ("none", "disolve"):
                self.fail(path, f"{where}.anim_type", "none or disolve")
        elif kind == "play_animation":
            if task.get("animation") not in BACKGROUND_ANIMATIONS:
                self.fail(path, f"{where}.animation", f"not a background animation ({', '.join(sorted(BACKGROUND_ANIMATIONS))})")
        elif kind == "goto_part":
            if task.get("goto") not in ctx["parts"]:
                self.fail(path, f"{where}.goto", f"part {task.get('goto')!r} is not in this scenario")
        elif kind == "force_change_outfit":
            ref("id", "clothes", "outfit")
        elif kind == "force_change_head":
            ref("id", "heads", "head")
        elif kind == "force_change_character":
            ref("id", "characters", "character")
        elif kind == "reward_player":
            ref("reward_id", "rewards", "reward")
        elif kind == "show_item":
            text("text")
            ref("image", "images", "item image")
        elif kind == "show_photo":
            if task.get("image") not in ctx["photos"]:
                self.fail(path, f"{where}.image", f"photo {task.get('image')!r} is not in the book's photos")
        elif kind == "customize":
            kind_name = task.get("type")
            if kind_name not in CUSTOMIZE_TYPES:
                self.fail(path, f"{where}.type", f"{kind_name!r} is not a customize type")
            elif kind_name in ("head", "outfit"):
                section = "customize_task_heads_sets" if kind_name == "head" else "customize_task_clothes_sets"
                ids = (config.get(section) or {}).get(task.get("id"))
                if ids is None:
                    self.fail(path, f"{where}.id", f"set {task.get('id')!r} is not in \"{section}\"")
                elif task.get("default_id") not in ids:
                    self.fail(path, f"{where}.default_id", "the first item shown must be in the set")
            elif kind_name == "character" and task.get("default_id") not in (config.get("characters") or {}):
                self.fail(path, f"{where}.default_id", "not a character of the book configuration")
        elif kind == "hero_dialog_chose":
            text("text")
            emotion()
            options = task.get("chose")
            if not isinstance(options, list) or not options:
                self.fail(path, f"{where}.chose", "a choice offers at least one option")
                options = []
            marker = f"_ch{ctx['chapter_index']}_"
            for i, option in enumerate(options):
                ow = f"{where}.chose[{i}]"
                chose_id = option.get("chose_id") if isinstance(option, dict) else None
                if not isinstance(chose_id, str) or marker not in chose_id:
                    self.fail(path, f"{ow}.chose_id", f"option ids carry {marker!r} so a restarted chapter forgets them")
                else:
                    for lang, table in texts.items():
                        if chose_id not in table:
                            self.fail(path, f"{ow}.chose_id", f"label {chose_id!r} is missing in {lang}")
                if isinstance(option, dict):
                    if "execute" not in option:
                        self.fail(path, f"{ow}.execute", "missing nested task")
                    else:
                        self.check_task(ctx, f"{ow}.execute", option["execute"])
        elif kind == "options_check":
            nested("default_task")
            for i, branch in enumerate(task.get("brunches") or []):
                bw = f"{where}.brunches[{i}]"
                for j, option in enumerate(branch.get("required") or []):
                    if option not in self.all_option_ids(ctx):
                        self.fail(path, f"{bw}.required[{j}]", f"option {option!r} is offered by no choice of this book")
                if "execute" not in branch:
                    self.fail(path, f"{bw}.execute", "missing nested task")
                else:
                    self.check_task(ctx, f"{bw}.execute", branch["execute"])
        elif kind in ("auto_check_premium", "check_idfa", "ask_idfa"):
            nested("branch_true")
            nested("branch_false")

    def all_option_ids(self, ctx):
        cache = getattr(self, "_options", {})
        book_id = ctx["book_id"]
        if book_id not in cache:
            ids = set()
            book_dir = os.path.join(self.root, "books", book_id)
            for name in sorted(os.listdir(book_dir)):
                scenario = os.path.join(book_dir, name, "scenario.json")
                if os.path.isfile(scenario):
                    with open(scenario, encoding="utf-8") as f:
                        text = f.read()
                    ids.update(re.findall(r'"chose_id"\s*:\s*"([^"]+)"', text))
            cache[book_id] = ids
            self._options = cache
        return cache[book_id]

    def check_size(self):
        total = 0
        for folder, _, files in os.walk(self.root):
            for name in files:
                total += os.path.getsize(os.path.join(folder, name))
        self.total_size = total
        if total > SIZE_LIMIT:
            self.fail(self.root, "size", f"{total} bytes, over the {SIZE_LIMIT} byte budget")


def main(argv):
    if len(argv) > 1 and argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
    if not os.path.isdir(root):
        print(f"check_content: {root} is not a folder", file=sys.stderr)
        return 2
    checker = Checker(root)
    checker.run()
    demo_missing = [k for k in TASK_KINDS if k not in checker.used_kinds.get("demo", set())]
    if demo_missing:
        checker.problems.append(f"content/books/demo: task kinds never used: {', '.join(demo_missing)}")
    checker.problems = list(dict.fromkeys(checker.problems))  # a file read twice reports once
    for problem in checker.problems:
        print(problem)
    size = getattr(checker, "total_size", 0)
    print(f"check_content: {len(checker.problems)} problem(s); content is {size / 1048576:.2f} MB", file=sys.stderr)
    return 1 if checker.problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

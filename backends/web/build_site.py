#!/usr/bin/env python3
"""Makes the page's files from the assets, after the host files and the
module have been copied into OUT.

  build_site.py ASSETS SOURCE_ROOT FONT_DIR OUT

- content.json: the layouts, and every art's size and the pack it is in.
- art-N.json: the art's SVG texts in packs, one per screen of the root in the
  order a player first meets them (start-up, menu, intro, the six areas, the
  end), each art in the pack of the first screen that shows it.
- fonts/: the two DejaVu faces cut down to the characters the game can show.
- files.json and sw.js: every file with its size and the version of the
  whole set, for the loading bar and the service worker.
- NAME.gz beside every file that compresses, for a server to send as is.

Needs fontTools (Debian's python3-fonttools).
"""
import glob
import gzip
import hashlib
import json
import os
import re
import sys

from fontTools import subset

ROOT_CLASS = "Ads"
# Keys that give a child a look of its own (as the layout loader reads them).
BODY_KEYS = {"art", "frameArt", "frameGlow", "frames", "labels", "children", "text",
             "hitArea", "autoplay", "loop", "motion"}
# Art that only the code names (the snow's backgrounds, the stand-in
# services' overlays, the bar's arrows): the screen it is first seen on.
CODE_ART = [
    (r"^effects/flake$", "playpage"),
    (r"^shell/menu_", "playpage"),
    (r"^ads/banner_", "playpage"),
    (r"^shell/end_", "finalpages"),
    (r"^hud/", "main"),
    (r"^ads/", "main"),
]
GAME_FOLDERS = ["runtime", "state", "shell", "inventory", "world", "closeups", "ads",
                "effects", "standins", "app"]
COMPRESS = (".html", ".js", ".css", ".json", ".wasm", ".ttf", ".svg", ".webmanifest", ".txt")


def svg_size(text):
    tag = re.search(r"<svg\b[^>]*>", text)
    tag = tag.group(0) if tag else ""

    def attr(name):
        m = re.search(r"\s" + name + r"\s*=\s*[\"']([^\"']*)[\"']", tag)
        return m.group(1) if m else ""

    try:
        w, h = float(attr("width") or 0), float(attr("height") or 0)
    except ValueError:
        w = h = 0
    if w > 0 and h > 0:
        return [w, h]
    box = [v for v in re.split(r"[\s,]+", attr("viewBox").strip()) if v]
    if len(box) == 4 and float(box[2]) > 0 and float(box[3]) > 0:
        return [float(box[2]), float(box[3])]
    return None


def read_layouts(assets):
    files = {}
    for path in sorted(glob.glob(os.path.join(assets, "layout", "*.json"))):
        with open(path, encoding="utf-8") as f:
            files[os.path.basename(path)] = f.read()
    classes = {}
    for text in files.values():
        classes.update(json.loads(text))
    return files, classes


def screen_of_art(classes, arts):
    """{art: root frame} for the first screen of the root that can show it."""
    root = classes[ROOT_CLASS]
    labels = root.get("labels", {})

    def frame(v):
        return v if isinstance(v, int) else labels[v]

    def body(child):
        if any(k in child for k in BODY_KEYS) or not child.get("class"):
            return child
        return classes.get(child["class"], {})

    def arts_of(d, seen, out):
        if id(d) in seen:
            return
        seen.add(id(d))
        if isinstance(d.get("art"), str):
            out.append(d["art"])
        out.extend(a for a in d.get("frameArt") or [] if isinstance(a, str) and a)
        for c in d.get("children", []):
            arts_of(body(c), seen, out)

    first = {}
    for f in range(1, root.get("frames", 1) + 1):
        for c in root.get("children", []):
            span = c.get("span")
            if span is None:
                lo, hi = 1, root["frames"]
            elif isinstance(span, list):
                lo, hi = frame(span[0]), frame(span[1])
            else:
                lo = hi = frame(span)
            if lo <= f <= hi:
                out = []
                arts_of(body(c), set(), out)
                for a in out:
                    first.setdefault(a, f)
    last = root.get("frames", 1) + 1
    for a in arts:
        if a not in first:
            rule = next((s for p, s in CODE_ART if re.search(p, a)), None)
            first[a] = frame(rule) if rule else last
    return first


def game_characters(source_root, layout_texts):
    """Printable ASCII and every other character the game's texts hold."""
    chars = {chr(c) for c in range(0x20, 0x7F)}
    texts = list(layout_texts)
    for folder in GAME_FOLDERS:
        for path in glob.glob(os.path.join(source_root, folder, "**", "*.*"), recursive=True):
            if path.endswith((".cpp", ".h")):
                with open(path, encoding="utf-8") as f:
                    texts.append(f.read())
    for t in texts:
        chars.update(ch for ch in t if ord(ch) > 0x7F)
    return "".join(sorted(chars))


def subset_font(source, target, chars):
    options = subset.Options()
    options.layout_features = ["kern", "liga"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = subset.load_font(source, options)
    s = subset.Subsetter(options)
    s.populate(text=chars)
    s.subset(font)
    subset.save_font(font, target, options)


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    assets, source_root, font_dir, out = sys.argv[1:5]
    layout_files, classes = read_layouts(assets)

    art_dir = os.path.join(assets, "art")
    svgs = {}
    for path in sorted(glob.glob(os.path.join(art_dir, "**", "*.svg"), recursive=True)):
        name = os.path.relpath(path, art_dir)[:-4].replace(os.sep, "/")
        with open(path, encoding="utf-8") as f:
            svgs[name] = f.read()
    screens = screen_of_art(classes, svgs)
    # Packs numbered in the order of the screens; empty screens get none.
    order = sorted(set(screens.values()))
    pack_of = {s: i for i, s in enumerate(order)}
    packs = [{} for _ in order]
    index = {}
    for name, text in svgs.items():
        size = svg_size(text)
        if not size:
            print(f"art '{name}' gives no size; left out", file=sys.stderr)
            continue
        n = pack_of[screens[name]]
        packs[n][name] = text
        index[name] = [size[0], size[1], n]
    for old in glob.glob(os.path.join(out, "art-*.json*")):
        os.remove(old)
    pack_files = []
    for n, pack in enumerate(packs):
        pack_files.append(f"art-{n}.json")
        write(os.path.join(out, pack_files[-1]), json.dumps(pack, separators=(",", ":")))
    write(os.path.join(out, "content.json"),
          json.dumps({"layout": layout_files, "art": index, "packs": pack_files},
                     separators=(",", ":")))

    fonts = os.path.join(out, "fonts")
    os.makedirs(fonts, exist_ok=True)
    chars = game_characters(source_root, layout_files.values())
    for face in ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]:
        subset_font(os.path.join(font_dir, face), os.path.join(fonts, face), chars)

    # Every file of the game with its size, and one version for the set.
    files = {}
    digest = hashlib.sha256()
    for path in sorted(glob.glob(os.path.join(out, "**", "*"), recursive=True)):
        rel = os.path.relpath(path, out).replace(os.sep, "/")
        if os.path.isdir(path) or rel.endswith(".gz") or rel in ("files.json", "sw.js"):
            continue
        with open(path, "rb") as f:
            data = f.read()
        files[rel] = len(data)
        digest.update(rel.encode() + b"\0" + data)
    version = digest.hexdigest()[:16]
    write(os.path.join(out, "files.json"),
          json.dumps({"version": version, "files": files}, separators=(",", ":")))
    sw = os.path.join(out, "sw.js")
    with open(sw, encoding="utf-8") as f:
        text = f.read()
    write(sw, text.replace('"@VERSION@"', json.dumps(version))
          .replace("[/*@FILES@*/]", json.dumps(sorted(files) + ["files.json"])))

    for path in glob.glob(os.path.join(out, "**", "*"), recursive=True):
        if path.endswith(COMPRESS) and os.path.isfile(path):
            with open(path, "rb") as f:
                data = f.read()
            # mtime 0: the same input gives the same bytes.
            with open(path + ".gz", "wb") as f:
                f.write(gzip.compress(data, compresslevel=9, mtime=0))


if __name__ == "__main__":
    main()

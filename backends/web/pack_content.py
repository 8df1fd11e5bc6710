#!/usr/bin/env python3
"""Packs the layout documents and the art into one content.json for the page.

A static server cannot list a folder, and one file is one request instead of
hundreds: {"layout": {file name: text}, "art": {art name: SVG text}}.
"""
import json
import os
import sys


def main():
    assets, out = sys.argv[1], sys.argv[2]
    content = {"layout": {}, "art": {}}
    layout_dir = os.path.join(assets, "layout")
    for name in sorted(os.listdir(layout_dir)):
        if name.endswith(".json"):
            with open(os.path.join(layout_dir, name), encoding="utf-8") as f:
                content["layout"][name] = f.read()
    art_dir = os.path.join(assets, "art")
    for root, _, files in sorted(os.walk(art_dir)):
        for name in sorted(files):
            if name.endswith(".svg"):
                path = os.path.join(root, name)
                art = os.path.relpath(path, art_dir)[:-4].replace(os.sep, "/")
                with open(path, encoding="utf-8") as f:
                    content["art"][art] = f.read()
    with open(out, "w", encoding="utf-8") as f:
        json.dump(content, f, separators=(",", ":"))


if __name__ == "__main__":
    main()

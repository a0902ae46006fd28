#!/usr/bin/env python3
"""Writes the browser build's static site: the page, the app and its resources.

  make-site.py --app DIR --resources DIR --page index.html --out SITE

SITE gets index.html (with the list of files written into it), pennyrise.js, pennyrise.wasm
and resources/, and beside each file that compresses well its .gz and .br, for a server that
sends the precompressed file the browser accepts. The list gives each resource its size, its
size class (0 for files every screen needs) and a version from its content, so the page loads
only the classes it needs and the browser may keep every file until it changes.
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

SIZE_CLASSES = (800, 1600, 3200)
# Read by the desktop only: the window icon (a page shows none).
NOT_FOR_THE_PAGE = {"iTunesArtwork.png"}
# Shipped for their licences, never loaded.
NOT_LOADED = re.compile(r"LICENSE|\.txt$")
COMPRESSED_SUFFIXES = {".html", ".js", ".wasm", ".json", ".ttf", ".txt"}


def version_of(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()[:12]


def size_class_of(name):
    match = re.search(r"(800|1600|3200)", name)
    return int(match.group(1)) if match else 0


def compress_beside(path):
    """Writes path.gz and path.br where they are at least a tenth smaller."""
    with open(path, "rb") as f:
        data = f.read()
    packed = gzip.compress(data, compresslevel=9, mtime=0)
    if len(packed) < 0.9 * len(data):
        with open(path + ".gz", "wb") as f:
            f.write(packed)
    if shutil.which("brotli"):
        subprocess.run(["brotli", "-q", "11", "-f", "-o", path + ".br", path], check=True)
        if os.path.getsize(path + ".br") >= 0.9 * len(data):
            os.remove(path + ".br")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True, help="folder with pennyrise.js and .wasm")
    parser.add_argument("--resources", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    out = args.out
    staging = out + ".new"
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)

    site = {"files": []}
    for name in ("pennyrise.js", "pennyrise.wasm"):
        source = os.path.join(args.app, name)
        shutil.copyfile(source, os.path.join(staging, name))
        site[name.split(".")[1]] = {"size": os.path.getsize(source), "version": version_of(source)}

    for folder, _, names in sorted(os.walk(args.resources)):
        for name in sorted(names):
            source = os.path.join(folder, name)
            relative = os.path.relpath(source, args.resources).replace(os.sep, "/")
            if name in NOT_FOR_THE_PAGE or name.startswith("."):
                continue
            target = os.path.join(staging, "resources", relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(source, target)
            if NOT_LOADED.search(name):
                continue
            site["files"].append({
                "path": relative,
                "size": os.path.getsize(source),
                "sizeClass": size_class_of(name),
                "paper": "plainPaper" in name,
                "version": version_of(source),
            })

    with open(args.page, encoding="utf-8") as f:
        page = f.read()
    marker = "/*PENNYRISE_SITE*/null"
    if marker not in page:
        sys.exit("make-site: the page has no " + marker)
    page = page.replace(marker, json.dumps(site, separators=(",", ":")))
    with open(os.path.join(staging, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)

    for folder, _, names in os.walk(staging):
        for name in names:
            if os.path.splitext(name)[1] in COMPRESSED_SUFFIXES:
                compress_beside(os.path.join(folder, name))

    shutil.rmtree(out, ignore_errors=True)
    os.rename(staging, out)


if __name__ == "__main__":
    main()

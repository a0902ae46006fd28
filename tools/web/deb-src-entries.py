#!/usr/bin/env python3
"""Prints deb822 source entries for the machine's own enabled binary entries of one release.

Reads /etc/apt/sources.list and /etc/apt/sources.list.d/*.list / *.sources; keeps the entries
whose suites are the release (CODENAME) or its updates (CODENAME-...), since only those are
the distribution's own archive; writes each as `Types: deb-src` with the same URIs, suites,
components and key.
"""
import glob
import sys


def deb822_stanzas(text):
    stanza = {}
    for line in text.splitlines():
        if line.startswith("#"):
            continue
        if not line.strip():
            if stanza:
                yield stanza
            stanza = {}
            continue
        if line[0].isspace() and stanza:
            last = list(stanza)[-1]
            stanza[last] += "\n" + line
            continue
        key, _, value = line.partition(":")
        stanza[key.strip()] = value.strip()
    if stanza:
        yield stanza


def one_line_entries(text):
    for line in text.splitlines():
        words = line.split("#", 1)[0].split()
        if len(words) < 3 or words[0] != "deb":
            continue
        options = {}
        if words[1].startswith("["):
            while not words[1].endswith("]"):
                words[1:3] = [words[1] + " " + words[2]]
            for option in words[1].strip("[]").split():
                key, _, value = option.partition("=")
                options[key] = value
            words.pop(1)
        entry = {"Types": "deb", "URIs": words[1], "Suites": words[2],
                 "Components": " ".join(words[3:])}
        if "signed-by" in options:
            entry["Signed-By"] = options["signed-by"]
        yield entry


def main():
    codename = sys.argv[1]
    entries = []
    for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
        try:
            entries += one_line_entries(open(path, encoding="utf-8").read())
        except OSError:
            pass
    for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
        entries += deb822_stanzas(open(path, encoding="utf-8").read())
    for entry in entries:
        if "deb" not in entry.get("Types", "").split() or entry.get("Enabled", "yes") == "no":
            continue
        suites = [s for s in entry.get("Suites", "").split()
                  if s == codename or s.startswith(codename + "-")]
        if not suites:
            continue
        print("Types: deb-src")
        print("URIs: " + entry["URIs"])
        print("Suites: " + " ".join(suites))
        print("Components: " + entry.get("Components", "main"))
        if "Signed-By" in entry:
            print("Signed-By: " + entry["Signed-By"])
        print()


if __name__ == "__main__":
    main()

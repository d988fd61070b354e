#!/usr/bin/python3
"""Every attribution that what the linker put into varnikel.exe carries is
among the notices beside it. Worked out apart from the notices' own
tables: the link map names the archive members linked, the static Qt's
objects.txt the sources and headers each was compiled from, and each
qt_attribution.json the files it covers (its Files, its Path, or else its
whole folder). For every attribution a linked object's files fall under,
each licence file it names must be among the notices, as it is in Qt's
source, and so must its folder's qt_attribution.json.

  notices_linked.py <link map> <static Qt> <notices folder>
"""

import json
import re
import sys
from pathlib import Path


def entries(path):
    data = json.loads(path.read_text(), strict=False)
    return data if isinstance(data, list) else [data]


def covers(folder, entry, path):
    if entry.get("Files"):
        return any(path == folder / name for name in re.split(r"[\s,]+", entry["Files"]) if name)
    if entry.get("Path"):
        scope = folder / entry["Path"]
        return path == scope or scope in path.parents
    return folder in path.parents


def main(link_map, qt, notices):
    qt, notices = Path(qt), Path(notices)
    attributions = (qt / "attributions").resolve()
    root = attributions / "src"
    members = set(re.findall(r"[\w.+-]+\.a\([^)\s]+\)", Path(link_map).read_text(errors="replace")))
    if not members:
        sys.exit(f"FAIL (windows notices): no archive members in {link_map}")
    linked = {}
    for line in (attributions / "objects.txt").read_text().splitlines():
        member, path = line.split(" ", 1)
        if member in members:
            linked.setdefault(Path(path), member)

    def text(path):
        return path.read_bytes().replace(b"\r\n", b"\n").decode("utf-8", "replace")

    missing, carried = [], []
    for attribution in sorted(root.rglob("qt_attribution.json")):
        folder = attribution.parent.relative_to(attributions)
        for entry in entries(attribution):
            by = next((member for path, member in linked.items() if covers(folder, entry, path)), None)
            if not by:
                continue
            carried.append(entry["Id"])
            named = entry.get("LicenseFiles") or []
            named = ([named] if isinstance(named, str) else named) + [entry.get("LicenseFile") or ""]
            for kept in [attribution] + [(attribution.parent / n).resolve() for n in named if n]:
                there = notices / "licences/qt" / kept.relative_to(root)
                if not there.is_file() or text(there).strip() != text(kept).strip():
                    missing.append(f"{entry['Id']} ({entry.get('Name')}, carried by {by}): "
                                   f"{there.relative_to(notices)}")
    if missing:
        sys.exit("FAIL (windows notices): linked in but not among the notices:\n  " + "\n  ".join(missing))
    print(f"ok (windows notices): {len(linked)} attributed files linked in, carrying {' '.join(sorted(set(carried)))}")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])

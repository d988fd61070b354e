#!/usr/bin/python3
"""The notices installed beside varnikel.exe: NOTICES.txt and licences/,
for what the linker put into the .exe and nothing else, with Windows'
line ends.

  notices.py <link map> <static Qt> <NOTICES.txt with <third-party> in it>
             <program's licence> <out folder>

What of Qt's bundled code is inside comes from the link map: each of Qt's
third-party folders, and each piece of others' code that Qt's own folders
hold (named by their qt_attribution.json files), is named by the archive
member that carries it. A Qt with a folder or an attribution these tables
do not know stops the build, so that a new one is looked at before it is
shipped or left out.
"""

import json
import re
import shutil
import sys
import textwrap
from pathlib import Path

# Qt's third-party folder: (its name in NOTICES.txt, the link map's member
# that carries it; None where no Windows build of ours can carry it).
THIRD_PARTY = {
    "zlib": ("zlib", r"libQt6BundledZLIB\.a\("),
    "libpng": ("libpng", r"libQt6BundledLibpng\.a\("),
    "pcre2": ("PCRE2", r"libQt6BundledPcre2\.a\("),
    "harfbuzz-ng": ("HarfBuzz", r"libQt6BundledHarfbuzz\.a\("),
    "freetype": ("FreeType", r"libQt6BundledFreetype\.a\("),
    "double-conversion": ("double-conversion", r"libQt6Core\.a\(double-to-string\.cc\.obj\)"),
    "tinycbor": ("TinyCBOR", r"libQt6Core\.a\(qcborstreamreader\.cpp\.obj\)"),
    "easing": ("Robert Penner's easing equations", r"libQt6Core\.a\(qeasingcurve\.cpp\.obj\)"),
    "md4": ("MD4", r"libQt6Core\.a\(qcryptographichash\.cpp\.obj\)"),
    "md5": ("MD5", r"libQt6Core\.a\(qcryptographichash\.cpp\.obj\)"),
    "sha1": ("SHA-1", r"libQt6Core\.a\(qcryptographichash\.cpp\.obj\)"),
    "sha3": ("SHA-3", r"libQt6Core\.a\(qcryptographichash\.cpp\.obj\)"),
    "rfc6234": ("the RFC 6234 SHA code", r"libQt6Core\.a\(qcryptographichash\.cpp\.obj\)"),
    "blake2": ("BLAKE2", r"libQt6Core\.a\(qcryptographichash\.cpp\.obj\)"),
    "md4c": ("MD4C", r"libQt6Gui\.a\(qtextmarkdownimporter\.cpp\.obj\)"),
    # The sRGB profile that Qt's PDF writer embeds, a resource of its own.
    "icc": ("the sRGB ICC profile", r"qrc_qpdf\.cpp\.obj"),
    "libjpeg": ("libjpeg-turbo", r"libqjpeg\.a\("),
    "pixman": ("pixman", r"qdrawhelper_neon"),
    "VulkanMemoryAllocator": ("the Vulkan Memory Allocator", r"qrhivulkan"),
    "libpsl": ("libpsl", r"libQt6Network\.a\("),
    "forkfd": ("forkfd", None),  # Unix processes only
    "android": ("Android's", None),
    "gradle": ("Gradle", None),
    "wasm": ("WebAssembly's", None),
    "xcb": ("xcb", None),
}

# Others' code in Qt's own folders, by its attribution's Name as Qt spells
# it (a name Qt changes is not in the table, and stops the build): (its
# name in NOTICES.txt, the link map's member that carries it; None where
# no Windows build of ours can carry it).
ATTRIBUTIONS = {
    "Unicode Character Database (UCD)":
        ("the Unicode Character Database (UCD; Unicode-DFS-2016)",
         r"libQt6Core\.a\((qchar|qstring|qunicodetools)\.cpp\.obj\)"),
    "Unicode Common Locale Data Repository (CLDR)":
        ("the Unicode Common Locale Data Repository (CLDR; Unicode-DFS-2016)",
         r"libQt6Core\.a\((qlocale|qtimezoneprivate)\.cpp\.obj\)"),
    "SipHash Algorithm": ("the SipHash algorithm (CC0-1.0)", r"libQt6Core\.a\(qhash\.cpp\.obj\)"),
    "Anti-aliasing rasterizer from FreeType 2":
        ("FreeType's anti-aliasing rasterizer (FTL or GPL-2.0-only)", r"libQt6Gui\.a\(qgrayraster\.c\.obj\)"),
    "Smooth Scaling Algorithm":
        ("the smooth scaling algorithm from Imlib2 (BSD-2-Clause and Imlib2)",
         r"libQt6Gui\.a\(qimagescale\.cpp\.obj\)"),
    "X Server helper": ("the X server's region code (X11 and HPND)", r"libQt6Gui\.a\(qregion\.cpp\.obj\)"),
    "Adobe Glyph List For New Fonts":
        ("the Adobe Glyph List For New Fonts (BSD-3-Clause)", r"libQt6Gui\.a\(qfontsubset\.cpp\.obj\)"),
    "OpenGL Headers": ("the OpenGL headers (MIT)", r"libQt6(Gui|OpenGL)\.a\(qopengl"),
    "OpenGL ES 2 Headers": ("the OpenGL ES 2 headers (MIT)", r"libQt6(Gui|OpenGL)\.a\(qopengl"),
    "Vulkan API Registry": ("the Vulkan API Registry", r"libQt6Gui\.a\(qvulkan"),
    "The Public Suffix List": ("the Public Suffix List", r"libQt6Network\.a\("),
    # Qt's own spelling.
    "libdus-1 headers": ("libdbus-1's headers", r"libQt6DBus\.a\("),
    # Qt Test's: in the test programs, never in the program.
    "Cycle": ("the CPU cycle counter code (MIT)", r"libQt6Test\.a\("),
    "Valgrind": ("Valgrind's headers", None),  # Linux only
    "Linux Performance Events": ("Linux's perf event header", None),
    "QEventDispatcher on macOS": ("the macOS event dispatcher", None),
    "Cocoa Platform Plugin": ("the Cocoa platform plugin", None),
}

# What of Debian's copyright files is about code that is not in the .exe:
# the packaging, and the MinGW-w64 tools and libraries it never links.
NOT_LINKED = re.compile(r"Files: (debian/|mingw-w64-tools/|mingw-w64-libraries/(libmangle|pseh|winstorecompat)/|"
                        r"mingw-w64-libraries/winpthreads/tests)")


def windows_text(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(windows_text(text))


def mingw_runtime(copyright_file):
    # Debian's machine-readable copyright: its paragraphs, less those on
    # files that are not linked.
    paragraphs = Path(copyright_file).read_text().split("\n\n")
    return "\n\n".join(p for p in paragraphs if not NOT_LINKED.match(p.lstrip()))


def gcc_exception(copyright_file):
    # The exception's own text, from its heading to where the next
    # library's terms begin.
    text = Path(copyright_file).read_text()
    found = re.search(r"GCC RUNTIME LIBRARY EXCEPTION\n.*?copyleft\nrequirements of the license of GCC\.\n", text,
                      re.S)
    if not found:
        sys.exit(f"notices.py: no GCC Runtime Library Exception in {copyright_file}")
    return ("libgcc and libstdc++ are under the GNU General Public License, version 3\n"
            "(licences/GPL-3.0-or-later.txt), with this exception:\n\n" + found.group(0))


def attributions(folder):
    # Qt's files hold line breaks inside strings, which strict JSON refuses.
    data = json.loads((folder / "qt_attribution.json").read_text(), strict=False)
    return data if isinstance(data, list) else [data]


def licence_files(entry):
    names = entry.get("LicenseFiles") or []
    return ([names] if isinstance(names, str) else names) + ([entry["LicenseFile"]] if entry.get("LicenseFile") else [])


def main(link_map, qt, template, licence, out):
    qt, out = Path(qt), Path(out)
    linked = Path(link_map).read_text(errors="replace")
    sources = (qt / "attributions" / "src").resolve()
    notices = sources / "3rdparty"
    folders = sorted(p.name for p in notices.iterdir() if p.is_dir())
    unknown = [f for f in folders if f not in THIRD_PARTY]
    if unknown:
        sys.exit(f"notices.py: Qt's third-party code {', '.join(unknown)} is not in the table: is it linked?")
    inside = [f for f in folders if THIRD_PARTY[f][1] and re.search(THIRD_PARTY[f][1], linked)]
    own = {}
    for attribution in sorted(sources.rglob("qt_attribution.json")):
        if notices in attribution.parents:
            continue
        for entry in attributions(attribution.parent):
            known = ATTRIBUTIONS.get(entry["Name"])
            if not known:
                sys.exit(f"notices.py: Qt's attribution {entry['Name']!r} ({attribution}) is not in the table: "
                         "is it linked?")
            if known[1] and re.search(known[1], linked):
                own[entry["Id"]] = (attribution.parent, entry)

    if out.exists():
        shutil.rmtree(out)

    def listed(names):
        return textwrap.fill(", ".join(names) + ".", width=76, initial_indent="  ", subsequent_indent="  ",
                             break_on_hyphens=False)

    text = Path(template).read_text().replace("  <third-party>.", listed(THIRD_PARTY[f][0] for f in inside))
    text = text.replace("  <attributed>.", listed(ATTRIBUTIONS[own[i][1]["Name"]][0] for i in sorted(own)))
    write(out / "NOTICES.txt", text)
    write(out / "licences/GPL-3.0-or-later.txt", Path(licence).read_text())
    for name in ("LGPL-3.0-only.txt", "GPL-3.0-only.txt"):
        write(out / "licences/qt" / name, (qt / name).read_text())
    for folder in inside:
        for source in sorted((notices / folder).rglob("*")):
            if source.is_file():
                write(out / "licences/qt/3rdparty" / source.relative_to(notices), source.read_text(errors="replace"))
    # Each beside its folder's attribution, as in Qt's source.
    for folder, entry in own.values():
        for source in [folder / "qt_attribution.json"] + [(folder / name).resolve() for name in licence_files(entry)]:
            write(out / "licences/qt" / source.relative_to(sources), source.read_text(errors="replace"))
    write(out / "licences/mingw-w64-runtime.txt", mingw_runtime("/usr/share/doc/mingw-w64-common/copyright"))
    write(out / "licences/gcc-runtime-library-exception.txt",
          gcc_exception("/usr/share/doc/gcc-mingw-w64-base/copyright"))


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])

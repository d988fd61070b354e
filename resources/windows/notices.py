#!/usr/bin/python3
"""The notices installed beside varnikel.exe: NOTICES.txt and licences/,
for what the linker put into the .exe and nothing else, with Windows'
line ends.

  notices.py <link map> <static Qt> <NOTICES.txt with <third-party> in it>
             <program's licence> <out folder>

What of Qt's bundled code is inside comes from the link map: each of Qt's
third-party folders is named by the archive member that carries it. A Qt
with a folder this table does not know stops the build, so that a new one
is looked at before it is shipped or left out.
"""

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


def main(link_map, qt, template, licence, out):
    qt, out = Path(qt), Path(out)
    linked = Path(link_map).read_text(errors="replace")
    notices = qt / "3rdparty-notices"
    folders = sorted(p.name for p in notices.iterdir() if p.is_dir())
    unknown = [f for f in folders if f not in THIRD_PARTY]
    if unknown:
        sys.exit(f"notices.py: Qt's third-party code {', '.join(unknown)} is not in the table: is it linked?")
    inside = [f for f in folders if THIRD_PARTY[f][1] and re.search(THIRD_PARTY[f][1], linked)]

    if out.exists():
        shutil.rmtree(out)
    names = textwrap.fill(", ".join(THIRD_PARTY[f][0] for f in inside) + ".", width=76, initial_indent="  ",
                          subsequent_indent="  ")
    write(out / "NOTICES.txt", Path(template).read_text().replace("  <third-party>.", names))
    write(out / "licences/GPL-3.0-or-later.txt", Path(licence).read_text())
    for name in ("LGPL-3.0-only.txt", "GPL-3.0-only.txt"):
        write(out / "licences/qt" / name, (qt / name).read_text())
    for folder in inside:
        for source in sorted((notices / folder).rglob("*")):
            if source.is_file():
                write(out / "licences/qt/3rdparty" / source.relative_to(notices), source.read_text(errors="replace"))
    write(out / "licences/mingw-w64-runtime.txt", mingw_runtime("/usr/share/doc/mingw-w64-common/copyright"))
    write(out / "licences/gcc-runtime-library-exception.txt",
          gcc_exception("/usr/share/doc/gcc-mingw-w64-base/copyright"))


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])

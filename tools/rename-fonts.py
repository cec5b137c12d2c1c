#!/usr/bin/env python3
"""Writes the editors' three faces as the family "ZLV UI Sans" from the Montserrat builds.

usage: rename-fonts.py PACKAGE_FOLDER OUT_FOLDER

Every name entry that carries the original family name gets the new one (family, full, unique,
PostScript and typographic names); copyright, licence, licence URL and designer entries stay as
they are. The head table's time stamps are left alone, so every run writes the same bytes.
"""
import sys
from pathlib import Path

from fontTools.ttLib import TTFont

ORIGINAL_FAMILY = "Montserrat"
FAMILY = "ZLV UI Sans"
POSTSCRIPT_FAMILY = "ZLVUISans"

# name ids that keep their text: copyright, licence and licence URL, designer and vendor
KEPT_NAME_IDS = {0, 7, 8, 9, 10, 11, 12, 13, 14}
POSTSCRIPT_NAME_IDS = {3, 6, 25}

FACES = {
    "400Regular/Montserrat_400Regular.ttf": "Montserrat-Regular.ttf",
    "600SemiBold/Montserrat_600SemiBold.ttf": "Montserrat-SemiBold.ttf",
    "700Bold/Montserrat_700Bold.ttf": "Montserrat-Bold.ttf",
}


def rename(font: TTFont) -> None:
    for record in font["name"].names:
        if record.nameID in KEPT_NAME_IDS:
            continue
        text = record.toUnicode()
        if ORIGINAL_FAMILY not in text:
            continue
        postscript = record.nameID in POSTSCRIPT_NAME_IDS or text.startswith(ORIGINAL_FAMILY + "-")
        record.string = text.replace(ORIGINAL_FAMILY, POSTSCRIPT_FAMILY if postscript else FAMILY)


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    package, out = Path(sys.argv[1]), Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for source, target in FACES.items():
        font = TTFont(package / source, recalcTimestamp=False)
        rename(font)
        font.save(out / target)
    return 0


if __name__ == "__main__":
    sys.exit(main())

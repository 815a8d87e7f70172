#!/usr/bin/env python3
"""Builds the character and phrase tables behind the pinyin and wubi short codes.

    wordtable_gen.py UNIHAN_READINGS PINYIN_DICT WUBI_DICT OUTPUT.cpp

UNIHAN_READINGS is Unihan_Readings.txt (plain or .bz2) of Debian's
unicode-data; PINYIN_DICT is pinyin_simp.dict.yaml of Debian's
rime-data-pinyin-simp (characters and phrases with their readings and how
often each is used); WUBI_DICT is wubi86.dict.yaml of Debian's
rime-data-wubi.

The output is a C++ source (layout in wordtable_data.h) with
- three parallel arrays sorted by code point: the characters, the
  upper-case pinyin initial of each ('.' when the character has no reading)
  and its wubi 86 code padded to four places with '.';
- the phrases of two or more characters, grouped by their length in UTF-16
  units and sorted within a group, each with the initials of its most used
  reading (padded with '.' to the group's length).

A character's own initial is that of its most used reading in the pinyin
dictionary; a character the dictionary lacks takes its Unihan reading.
"""

import bz2
import sys
import unicodedata

# Readings in order of trust: the customary mainland reading first; the
# dictionary fields only fill characters that have no kMandarin.
READING_FIELDS = ("kMandarin", "kXHC1983", "kHanyuPinyin", "kTGHZ2013")
WUBI_WIDTH = 4


def open_text(path):
    if path.endswith(".bz2"):
        return bz2.open(path, "rt", encoding="utf-8")
    return open(path, encoding="utf-8")


def first_reading(field, value):
    """The first reading of a Unihan reading field."""
    value = value.strip()
    if field in ("kXHC1983", "kHanyuPinyin", "kTGHZ2013"):
        # "1494.100:zhōng 1501.040:zhòng" / "10028.100:zhōng,zhòng"
        value = value.split(" ")[0]
        value = value.split(":", 1)[-1]
        value = value.split(",")[0]
    return value.split(" ")[0]


def initial_of(reading):
    """Upper-case first letter of a pinyin reading without its tone mark."""
    for ch in unicodedata.normalize("NFD", reading):
        if "a" <= ch.lower() <= "z":
            return ch.upper()
        if unicodedata.category(ch) != "Mn":
            return None
    return None


def is_ideograph(cp):
    if cp == 0x3007:  # 〇, the ideographic zero
        return True
    try:
        name = unicodedata.name(chr(cp))
    except ValueError:
        # Planes newer than this Python's Unicode data: trust the CJK ranges.
        return 0x3400 <= cp <= 0x9FFF or 0x20000 <= cp <= 0x3FFFF
    return name.startswith("CJK UNIFIED IDEOGRAPH") or name.startswith("CJK COMPATIBILITY IDEOGRAPH")


def read_pinyin(path):
    found = {}  # code point -> {field: reading}
    with open_text(path) as f:
        for line in f:
            if not line.startswith("U+"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 3 or parts[1] not in READING_FIELDS:
                continue
            cp = int(parts[0][2:], 16)
            found.setdefault(cp, {})[parts[1]] = first_reading(parts[1], parts[2])
    initials = {}
    for cp, fields in found.items():
        for field in READING_FIELDS:
            if field in fields:
                letter = initial_of(fields[field])
                if letter:
                    initials[cp] = letter
                    break
    return initials


def dict_body(path):
    """The entry lines of a Rime dictionary, split at tabs."""
    in_body = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not in_body:
                in_body = line == "..."
                continue
            if not line or line.startswith("#"):
                continue
            yield line.split("\t")


def weight_of(parts):
    return int(parts[2]) if len(parts) > 2 and parts[2].strip().isdigit() else 0


def read_rime_pinyin(path):
    """Most used reading of each character and of each phrase, as initials.

    Returns ({code point: initial}, {phrase: initials}); of equal weights
    the first listed wins."""
    best_char = {}    # cp -> (weight, initial)
    best_phrase = {}  # text -> (weight, initials)
    for parts in dict_body(path):
        if len(parts) < 2:
            continue
        text = parts[0]
        if not text or not all(is_ideograph(ord(c)) for c in text):
            continue
        syllables = parts[1].split()
        if len(syllables) != len(text):
            continue
        letters = [initial_of(s) for s in syllables]
        if not all(letters):
            continue
        weight = weight_of(parts)
        initials = "".join(letters)
        if len(text) == 1:
            cp = ord(text)
            if cp not in best_char or weight > best_char[cp][0]:
                best_char[cp] = (weight, initials)
        elif text not in best_phrase or weight > best_phrase[text][0]:
            best_phrase[text] = (weight, initials)
    if not best_char or not best_phrase:
        sys.exit("wordtable_gen: no readings read from " + path)
    return ({cp: v[1] for cp, v in best_char.items()}, {t: v[1] for t, v in best_phrase.items()})


def utf16_units(text):
    return len(text.encode("utf-16-be")) // 2


def read_wubi(path):
    best = {}  # code point -> (length, weight, code)
    for parts in dict_body(path):
        if len(parts) < 2 or len(parts[0]) != 1:
            continue
        code = parts[1].strip().lower()
        if not code or not code.isascii() or not code.isalpha() or code.startswith("z") or len(code) > WUBI_WIDTH:
            continue
        cp = ord(parts[0])
        if not is_ideograph(cp):
            continue
        # The full code (the longest) is the character's code; the
        # shorter ones are abbreviations of it.
        key = (len(code), weight_of(parts), code)
        if cp not in best or key > best[cp]:
            best[cp] = key
    if not best:
        sys.exit("wordtable_gen: no wubi entries read from " + path)
    return {cp: key[2].upper() for cp, key in best.items()}


def chunks(seq, n):
    for i in range(0, len(seq), n):
        yield seq[i:i + n]


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    initials = read_pinyin(sys.argv[1])
    if not initials:
        sys.exit("wordtable_gen: no readings read from " + sys.argv[1])
    char_initials, phrases = read_rime_pinyin(sys.argv[2])
    initials.update(char_initials)
    wubi = read_wubi(sys.argv[3])
    chars = sorted(set(initials) | set(wubi))

    groups = {}  # UTF-16 length -> [(text, initials)]
    for text, letters in phrases.items():
        groups.setdefault(utf16_units(text), []).append((text, letters))

    out = []
    out.append("// Generated by wordtable_gen.py from Debian's unicode-data (Unihan),")
    out.append("// rime-data-pinyin-simp (pinyin_simp.dict.yaml) and rime-data-wubi")
    out.append("// (wubi86.dict.yaml). Do not edit.")
    out.append('#include "archive/wordtable_data.h"')
    out.append("namespace zq::archive::wordtable_data {")
    out.append("extern const std::size_t kCount = %d;" % len(chars))
    out.append("extern const char32_t kChars[] = {")
    for part in chunks(chars, 12):
        out.append("  " + ",".join("0x%X" % cp for cp in part) + ",")
    out.append("};")
    out.append("extern const char kInitials[] =")
    for part in chunks(chars, 96):
        out.append('  "' + "".join(initials.get(cp, ".") for cp in part) + '"')
    out.append(";")
    out.append("extern const char kWubi[] =")
    for part in chunks(chars, 24):
        out.append('  "' + "".join(wubi.get(cp, "").ljust(WUBI_WIDTH, ".") for cp in part) + '"')
    out.append(";")

    names = []
    for units in sorted(groups):
        entries = sorted(groups[units], key=lambda e: e[0].encode("utf-16-be"))
        name = "kPhrases%d" % units
        names.append((units, len(entries), name))
        out.append("static const char16_t %sText[] =" % name)
        for part in chunks(entries, 40):
            out.append('  u"' + "".join(t for t, _ in part) + '"')
        out.append(";")
        out.append("static const char %sInitials[] =" % name)
        for part in chunks(entries, 40):
            out.append('  "' + "".join(i.ljust(units, ".") for _, i in part) + '"')
        out.append(";")
    out.append("extern const std::size_t kPhraseGroupCount = %d;" % len(names))
    out.append("extern const PhraseGroup kPhraseGroups[] = {")
    for units, count, name in names:
        out.append("  {%d, %d, %sText, %sInitials}," % (units, count, name, name))
    out.append("};")
    out.append("}  // namespace zq::archive::wordtable_data")

    with open(sys.argv[4], "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the table of expected sequence ratios that tests/compare checks the C++ ratio against.

Each line holds three tab-separated fields: the first string, the second string, and
difflib.SequenceMatcher(None, a, b).ratio() written with repr (shortest exact form).
Strings are escaped: a backslash is written as two backslashes, every code point outside
printable ASCII as \\uXXXX (BMP) or \\UXXXXXXXX (above U+FFFF). The pairs come from a fixed
seed, so running the script again gives the same file.

Usage: python3 tools/ratio/make_ratio_table.py [output]
       (default output: tests/fixtures/compare/ratios.tsv next to this repository's tools/)
"""
import difflib
import os
import random
import sys

SEED = 20260605


def escape(s):
    out = []
    for ch in s:
        cp = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif 0x20 <= cp < 0x7F:
            out.append(ch)
        elif cp <= 0xFFFF:
            out.append("\\u%04X" % cp)
        else:
            out.append("\\U%08X" % cp)
    return "".join(out)


WORDS = [
    "nutze", "den", "ordner", "immer", "utf-8", "ohne", "bom", "schreiben", "regeln", "fuer",
    "agents.md", "--root", "%appdata%", "e:\\codex\\projekt", "pruefen", "datei", "codex",
    "schritt", "eins", "kurz", "version", "3.11", "port", "8080", "backup", "vor", "jedem",
    "speichern", "änderung", "größe", "übersicht", "straße", "café", "naïve", "ja", "nein",
    "code-format-block", "http://example.org/a", "local", "state", "fett", "ganz", "klar",
]

SYMBOLS_BMP = "äöüßéå€—“”→✓中文字"
SYMBOLS_ASTRAL = ["\U0001F600", "\U0001D7CE", "\U00010348", "\U0001F9EA"]


def random_text(rng, alphabet, lo, hi):
    return "".join(rng.choice(alphabet) for _ in range(rng.randint(lo, hi)))


def words_text(rng, lo, hi):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(lo, hi)))


def mutate(rng, s, edits):
    chars = list(s)
    pool = "abcdefghij -.:/" + SYMBOLS_BMP
    for _ in range(edits):
        op = rng.randrange(3)
        pos = rng.randint(0, len(chars))
        if op == 0 or not chars:
            chars.insert(pos, rng.choice(pool))
        elif op == 1:
            del chars[min(pos, len(chars) - 1)]
        else:
            chars[min(pos, len(chars) - 1)] = rng.choice(pool)
    return "".join(chars)


def popular_text(rng, length):
    """A text of the given length in which a few characters occur often enough to be popular."""
    common = rng.sample("e ntaris", 3)
    rare = "bcdfghjklmopquvwxyz0123456789äöü" + "".join(SYMBOLS_ASTRAL)
    out = []
    for _ in range(length):
        out.append(rng.choice(common) if rng.random() < 0.45 else rng.choice(rare))
    return "".join(out)


def boundary_text(rng, length, char, count):
    """`length` characters, `char` exactly `count` times, the rest distinct-ish filler."""
    filler = [c for c in "abcdefghijklmnopqrstuvwxyz0123456789" if c != char]
    out = [rng.choice(filler) for _ in range(length - count)]
    for _ in range(count):
        out.insert(rng.randint(0, len(out)), char)
    return "".join(out)


def pairs():
    rng = random.Random(SEED)
    fixed = [
        ("", ""), ("", "a"), ("a", ""), ("a", "a"), ("abc", "abd"), ("abd", "abc"),
        ("nutze den ordner", "den ordner nutze"), ("den ordner nutze", "nutze den ordner"),
        ("abcd", "bcda"), ("aaaa", "aa"), ("aa", "aaaa"), ("abab", "baba"), ("xyz", "abc"),
        ("ab", "ba"), ("abcabc", "cbacba"), ("qabxcd", "abycdf"), ("private thread", "private volatile thread"),
        ("ä", "a"), ("straße", "strasse"), ("\U0001F600x", "x\U0001F600"), ("\U0001F600\U0001F600", "\U0001F600"),
        ("---", "- -"), ("a" * 250, "a" * 250), ("a" * 250, "a" * 199), ("ab" * 150, "ba" * 150),
    ]
    for p in fixed:
        yield p
    # Short random strings over tiny alphabets: many repeats and ties.
    for _ in range(160):
        alpha = rng.choice(["ab", "abc", "aab", "xy ", "abcd", "a-.", "äöü", "a\U0001F600"])
        yield random_text(rng, alpha, 0, 14), random_text(rng, alpha, 0, 14)
    # Word texts and their edited copies, like semantic keys of a line and its rewrite.
    for _ in range(150):
        a = words_text(rng, 1, 12)
        b = mutate(rng, a, rng.randint(0, 6)) if rng.random() < 0.7 else words_text(rng, 1, 12)
        if rng.random() < 0.5:
            a, b = b, a
        yield a, b
    # Mixed scripts and code points above U+FFFF.
    for _ in range(60):
        alpha = "abc " + SYMBOLS_BMP + "".join(SYMBOLS_ASTRAL)
        a = random_text(rng, alpha, 0, 40)
        yield a, mutate(rng, a, rng.randint(0, 8))
    # Second strings of 200 to 400 characters with popular characters.
    for _ in range(70):
        b = popular_text(rng, rng.randint(200, 400))
        kind = rng.randrange(4)
        if kind == 0:
            a = mutate(rng, b, rng.randint(1, 30))
        elif kind == 1:
            start = rng.randint(0, len(b) - 50)
            a = b[start:start + rng.randint(10, 50)]
        elif kind == 2:
            a = popular_text(rng, rng.randint(5, 300))
        else:
            a = random_text(rng, "e nt", 20, 120)
        yield a, b
    # Long word texts (keys of long lines).
    for _ in range(30):
        b = words_text(rng, 30, 60)
        yield mutate(rng, b, rng.randint(0, 20)), b
    # Popular boundary: length 199/200/299/300/399, a character just below or at the limit.
    for length in (199, 200, 250, 299, 300, 399, 400):
        limit = length // 100 + 1
        for count in (limit, limit + 1):
            b = boundary_text(rng, length, "e", count)
            yield mutate(rng, b, 10), b
            yield "e" * 12 + b[:40], b
    # The first string long, the second short: no popular rule.
    for _ in range(15):
        a = popular_text(rng, rng.randint(200, 300))
        yield a, a[rng.randint(0, 100):][:rng.randint(20, 150)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "tests", "fixtures", "compare", "ratios.tsv")
    target = sys.argv[1] if len(sys.argv) > 1 else default
    lines = []
    for a, b in pairs():
        ratio = difflib.SequenceMatcher(None, a, b).ratio()
        lines.append("%s\t%s\t%r\n" % (escape(a), escape(b), ratio))
    with open(target, "w", encoding="ascii", newline="\n") as f:
        f.writelines(lines)
    print("%d pairs written to %s" % (len(lines), os.path.normpath(target)))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes codes.xls, the barcode import's .xls fixture: the same workbook
the tests write as .xlsx (sheet "条码" with a 13-digit number cell, sheet
"说明"), as a BIFF8 workbook in an OLE2 compound file. No .xls writer is
packaged for the build, so this script writes the few records FreeXL reads.

Run: python3 make_codes_xls.py  (writes codes.xls beside it)
"""
import os
import struct

SHEETS = [
    ("条码", [["货号", "颜色", "尺码", "条码"],
              ["A1", "红", "S", 6901234567890],
              ["A1", "蓝", "M", "6901234567891"],
              ["B2", "", "", "B2-0001"]]),
    ("说明", [["备注"]]),
]


def record(opcode, data=b""):
    return struct.pack("<HH", opcode, len(data)) + data


def bof(kind):
    return record(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 0x06))


def unicode16(text):
    raw = text.encode("utf-16-le")
    return struct.pack("<HB", len(text), 1) + raw


def workbook_stream():
    strings = []
    for _, rows in SHEETS:
        for row in rows:
            for cell in row:
                if isinstance(cell, str) and cell and cell not in strings:
                    strings.append(cell)

    def sheet_records(rows):
        out = bof(0x0010)
        cols = max(len(r) for r in rows)
        out += record(0x0200, struct.pack("<IIHHH", 0, len(rows), 0, cols, 0))
        for r, row in enumerate(rows):
            for c, cell in enumerate(row):
                if isinstance(cell, str):
                    if cell:
                        out += record(0x00FD, struct.pack("<HHHI", r, c, 15, strings.index(cell)))
                else:
                    out += record(0x0203, struct.pack("<HHHd", r, c, 15, float(cell)))
        return out + record(0x000A)

    sst = struct.pack("<II", len(strings), len(strings)) + b"".join(unicode16(s) for s in strings)
    xf = record(0x00E0, struct.pack("<HHHBBBBIIH", 0, 0, 0xFFF5, 0x20, 0, 0, 0, 0, 0, 0x20C0))
    head = bof(0x0005) + record(0x0042, struct.pack("<H", 1200))
    # Keeps the stream above the compound file's small-stream limit (4096).
    head += record(0x005C, b" " * 4200)
    head += xf * 16
    bodies = [sheet_records(rows) for _, rows in SHEETS]
    bound_len = sum(len(record(0x0085, struct.pack("<IBB", 0, 0, 0) + struct.pack("<BB", len(n), 1)
                                + n.encode("utf-16-le"))) for n, _ in SHEETS)
    tail = record(0x00FC, sst) + record(0x000A)
    offset = len(head) + bound_len + len(tail)
    bounds = b""
    for (name, _), body in zip(SHEETS, bodies):
        bounds += record(0x0085, struct.pack("<IBB", offset, 0, 0) + struct.pack("<BB", len(name), 1)
                         + name.encode("utf-16-le"))
        offset += len(body)
    return head + bounds + tail + b"".join(bodies)


def compound_file(stream):
    sector = 512
    end, free, fat_sect = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD
    data = stream + b"\0" * (-len(stream) % sector)
    n = len(data) // sector
    dir_sector = 1 + n
    fat = [fat_sect] + [i + 2 for i in range(n - 1)] + [end] + [end]
    fat += [free] * (128 - len(fat))
    header = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
    header += struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
    header += struct.pack("<IIIIIIIII", 0, 1, dir_sector, 0, 0x1000, end, 0, end, 0)
    header += struct.pack("<I", 0) + struct.pack("<I", free) * 108

    def entry(name, kind, child, start, size):
        raw = name.encode("utf-16-le") + b"\0\0" if name else b""
        return (raw + b"\0" * (64 - len(raw)) + struct.pack("<HBB", len(raw), kind, 1)
                + struct.pack("<III", free, free, child) + b"\0" * 16 + b"\0" * 4 + b"\0" * 16
                + struct.pack("<III", start, size, 0))

    directory = entry("Root Entry", 5, 1, end, 0) + entry("Workbook", 2, free, 1, len(stream))
    empty = b"\0" * 64 + struct.pack("<HBB", 0, 0, 0) + struct.pack("<III", free, free, free) + b"\0" * 48
    directory += empty * 2
    return header + struct.pack("<128I", *fat) + data + directory


if __name__ == "__main__":
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "codes.xls")
    with open(path, "wb") as f:
        f.write(compound_file(workbook_stream()))

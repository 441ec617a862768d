#!/usr/bin/python3
"""What fontTools reads from a font's name table, one record a line, for the name tests:

    name PLATFORM ENCODING LANGUAGE NAMEID BYTES  a record and its string's bytes: their hex
                                                  digits up to 64 bytes (- for none), else
                                                  "LENGTH:CRC" (decimal length, CRC-32 in hex)
    tag INDEX TEXT                                 a language tag of a format 1 table

Numbers are decimal. fontTools reads the records; it does not read language tags, which are
taken from the table's bytes as fontTools hands them over (the tag count after the records,
then a length and an offset into the string storage a tag).

    namedump.py FONT
"""
import struct
import sys
import zlib

from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1], lazy=False)
    table = font["name"]
    for rec in table.names:
        data = rec.toBytes()
        text = data.hex() if len(data) <= 64 else "%d:%08x" % (len(data), zlib.crc32(data))
        print("name %d %d %d %d %s" % (rec.platformID, rec.platEncID, rec.langID, rec.nameID,
                                       text or "-"))
    raw = font.reader["name"]
    fmt, count, strings = struct.unpack(">HHH", raw[:6])
    if fmt == 1:
        at = 6 + 12 * count
        (ntags,) = struct.unpack(">H", raw[at:at + 2])
        for i in range(ntags):
            length, offset = struct.unpack(">HH", raw[at + 2 + 4 * i:at + 6 + 4 * i])
            text = raw[strings + offset:strings + offset + length].decode("utf-16-be")
            print("tag %d %s" % (i, text))


main()

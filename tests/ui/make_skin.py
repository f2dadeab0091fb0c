#!/usr/bin/env python3
"""Writes the skin fixture of the UI tests: skin.zip plus a folder with the plain files.

The archive is written by hand so that it can hold what zipfile cannot write: entries
encrypted with traditional PKWARE encryption, and names with a leading "/" or "../".
Usage: make_skin.py OUT_DIR
"""
import os
import struct
import sys
import zlib

PASSWORD = b"skin-pw"


def png(width, height, pixels):
    """pixels: list of (r, g, b, a) rows, top-down."""
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def bmp(width, height, bgr):
    row = bytes(bgr) * width
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


JPEG = bytes.fromhex("ffd8ffe000104a46494600010100000100010000ffdb0043000302020302020303030304030304050805050404050a070706080c0a0c0c0b0a0b0b0d0e12100d0e110e0b0b1016101113141515150c0f171816141812141514ffdb00430103040405040509050509140d0b0d1414141414141414141414141414141414141414141414141414141414141414141414141414141414141414141414141414ffc00011080003000403011100021101031101ffc40014000100000000000000000000000000000007ffc40014100100000000000000000000000000000000ffc40014010100000000000000000000000000000007ffc40014110100000000000000000000000000000000ffda000c03010002110311003f00222d8bdfffd9")  # 4x3, colour #336699

SVG = (b'<svg xmlns="http://www.w3.org/2000/svg" width="14" height="14" viewBox="0 0 14 14">'
       b'<rect x="0" y="0" width="14" height="14" fill="#FF0000"/></svg>')

FONT_XML = '''<?xml version="1.0" encoding="utf-8"?>
<Window>
  <Font id="0" name="\u5fae\u8f6f\u96c5\u9ed1" size="12" default="true"/>
  <Font id="1" name="Tahoma" size="14" bold="true"/>
  <Font id="17" name="Tahoma" size="12" underline="true"/>
  <Font id="1000" name="Tahoma" size="16" shared="true"/>
  <Font name="NoId" size="9"/>
</Window>
'''.encode("utf-8")

LAYOUT_XML = '''<?xml version="1.0" encoding="utf-8"?>
<Window size="600,460" mininfo="600,460" caption="0,0,0,66" sizebox="0,0,0,0" sizeboxinset="0,0,0,0"
        bktrans="true" showshadow="true" autodpi="true" gdiplustext="true" textrenderinghint="5"
        normaltab="false" KillFocusSendButtonUp="false" tooltipbkcolor="#FFFFFFFF"
        tooltiptextcolor="#FF8B8989" outlinetext="true">
  <Include source="font.xml"/>
  <Default name="Button" value="width=&quot;80&quot; height=&quot;30&quot;"/>
  <Style name="blue" value="bkcolor=&quot;#FF0000FF&quot; textcolor=&quot;#FF0000FF&quot;"/>
  <VerticalLayout name="root" bkimage="Image/BkViewInit.png">
    <HorizontalLayout name="caption" float="true" pos="0,10,600,34">
      <Control/>
      <Button name="close" normalimage="file='Image/Icon.bmp'" tooltip="Close&lt;n&gt;now"/>
    </HorizontalLayout>
    <TabLayout name="pages">
      <VerticalLayout name="page1">
        <Label name="title" text="Install &amp; run &copy;" font="1" textcolor="#FF333333"/>
        <Option name="licence" selected="true" normalimage="file='Image/CheckLicence.svg' source='0,0,14,14' source125='0,0,18,18' dest='0,1,14,15'"/>
        <RichEdit name="folder" textpadding="15,8,0,8" multiline="false" nativebkcolor="#FFFFFFFF"/>
        <Button name="install" style="blue" text="Go"/>
      </VerticalLayout>
      <VerticalLayout name="page2">
        <Progress name="progress" min="0" max="100" value="30" foreimage="Image/Lead.png"/>
      </VerticalLayout>
    </TabLayout>
  </VerticalLayout>
</Window>
'''.encode("utf-8")


class Crypto:
    def __init__(self, password):
        self.keys = [0x12345678, 0x23456789, 0x34567890]
        for c in password:
            self.update(c)

    @staticmethod
    def crc(value, byte):
        return zlib.crc32(bytes([byte]), value ^ 0xFFFFFFFF) ^ 0xFFFFFFFF

    def update(self, plain):
        k = self.keys
        k[0] = self.crc(k[0], plain)
        k[1] = ((k[1] + (k[0] & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
        k[2] = self.crc(k[2], k[1] >> 24)

    def encrypt(self, data):
        out = bytearray()
        for b in data:
            t = (self.keys[2] | 2) & 0xFFFF
            out.append(b ^ (((t * (t ^ 1)) >> 8) & 0xFF))
            self.update(b)
        return bytes(out)


def write_zip(path, entries):
    """entries: (name, data, method 0|8, encrypted)."""
    out = bytearray()
    central = bytearray()
    for name, data, method, encrypted in entries:
        raw_name = name.encode("utf-8")
        crc = zlib.crc32(data) & 0xFFFFFFFF
        if method == 8:
            c = zlib.compressobj(9, zlib.DEFLATED, -15)
            body = c.compress(data) + c.flush()
        else:
            body = data
        flags = 0x800  # UTF-8 names
        dos_time, dos_date = 0x6000, 0x5A21
        if encrypted:
            flags |= 1
            header = bytes((i * 37 + 11) & 0xFF for i in range(11)) + bytes([crc >> 24])
            body = Crypto(PASSWORD).encrypt(header + body)
        offset = len(out)
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, flags, method, dos_time, dos_date, crc, len(body),
                           len(data), len(raw_name), 0) + raw_name + body
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, flags, method, dos_time, dos_date, crc,
                               len(body), len(data), len(raw_name), 0, 0, 0, 0, 0, offset) + raw_name
    out += central
    out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central),
                       len(out) - len(central), 0)
    with open(path, "wb") as f:
        f.write(out)


def main():
    out_dir = sys.argv[1]
    os.makedirs(os.path.join(out_dir, "plain"), exist_ok=True)
    translucent = [[(255, 0, 0, 255), (0, 255, 0, 128)], [(0, 0, 255, 0), (255, 0, 255, 255)]]
    files = [
        # (name in archive, cleaned name, data, method, encrypted)
        ("font.xml", "font.xml", FONT_XML, 8, False),
        ("Layout/Layout.xml", "Layout/Layout.xml", LAYOUT_XML, 8, False),
        ("Image/BkViewInit.png", "Image/BkViewInit.png", png(2, 2, translucent), 8, False),
        ("Image/BkViewInit@125.png", "Image/BkViewInit@125.png", png(3, 3, [[(1, 2, 3, 255)] * 3] * 3), 0, False),
        ("/Image/Lead.png", "Image/Lead.png", png(5, 1, [[(10, 20, 30, 255)] * 5]), 0, False),
        ("Skin/../Image/Icon.bmp", "Image/Icon.bmp", bmp(3, 2, (0x40, 0x80, 0xC0)), 8, False),
        ("../Image/QuickMark.jpg", "Image/QuickMark.jpg", JPEG, 0, False),
        ("Image/CheckLicence.svg", "Image/CheckLicence.svg", SVG, 8, False),
        ("Secret/Stored.png", "Secret/Stored.png", png(1, 1, [[(9, 8, 7, 255)]]), 0, True),
        ("Secret/Deflated.xml", "Secret/Deflated.xml", b"<Window><Label name=\"s\"/></Window>", 8, True),
        ("Empty.xml", "Empty.xml", b"", 0, False),
        ("Huge.xml", "Huge.xml", b"<Window>" + b" " * 0x400000 + b"</Window>", 8, False),
    ]
    write_zip(os.path.join(out_dir, "skin.zip"), [(n, d, m, e) for n, _, d, m, e in files])
    for _, clean, data, _, _ in files:
        if clean == "Huge.xml":
            continue
        path = os.path.join(out_dir, "plain", clean.replace("/", "_"))
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes our own payload into res/: the two firmware images as Intel HEX, the
two device profiles and the two texts that stand for the filter driver.

Everything is made here from seeded generators, so the output is the same on
every run and carries no bytes of anyone else's firmware. The output is
committed; `--check` fails when the committed files differ from what this
script makes (CI runs it).

Usage: gen_payload.py [--check] [RES_DIR]
"""
import pathlib
import sys
import zlib

IMAGE_SIZE = 0x4000
RECORD_SIZE = 0x20
END_RECORD = b":00000001FF"


class XorShift32:
    """Small deterministic generator, independent of Python's own."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x

    def take(self, count):
        return bytes(self.next() >> 24 for _ in range(count))


# Each variant: the seed and the regions of code space that hold code or data;
# everything else is unused code space and stays FF. The boot area below
# 0x0C00 is filled too: the image covers it, the keyboard keeps its own.
VARIANTS = {
    "neutral": {
        "seed": 0x0D5E11A1,
        "used": [(0x0000, 0x0780), (0x0C00, 0x2A48), (0x3C00, 0x3D10)],
        "label": "OW61_Ord_Kbd_V1.4_{tag}",
        "ids": ["0x2F8C ", "0x71A5", "0x0100", "0x2F8C", "0x71A5", "0x0100"],
        "trailer": b"",
    },
    "us": {
        "seed": 0x7A05C3E9,
        "used": [(0x0000, 0x0A20), (0x0C00, 0x3170), (0x3E00, 0x3F80)],
        "label": "OW87_Ordwell_Keys_V2.05_20240611_{tag}",
        "ids": ["0x5A3D", "0x00C6", "0x0100", "0x5A3D", "0x00D4", "0x0100"],
        "trailer": b"\x00",
    },
}

PROFILE_KEYS = ["MYVID:", "MYPID:", "MYPVN:", "MYCOMPATIBLEVID:",
                "MYCOMPATIBLEPID:", "MYCOMPATIBLEPVN:"]

FILTER_TEXT = """VESKLIBUSB filter ({arch} build)

This file stands for the keyboard filter driver of the update. On Linux no
kernel driver is needed: while "VESKLIBUSB" heads the upper-filter list of the
keyboard's first USB interface, that interface is taken off its kernel HID
driver (usbhid), so that the user-space libusb 0.1 path can claim it and send
the keyboard its boot-mode request.
"""


def image(variant):
    gen = XorShift32(variant["seed"])
    data = bytearray(b"\xFF" * IMAGE_SIZE)
    for start, end in variant["used"]:
        data[start:end] = gen.take(end - start)
    return bytes(data)


def record(address, payload):
    body = bytes([len(payload), address >> 8, address & 0xFF, 0x00]) + payload
    checksum = (-sum(body)) & 0xFF
    return b":" + (body + bytes([checksum])).hex().upper().encode()


def hex_text(data, trailer):
    lines = [record(a, data[a:a + RECORD_SIZE])
             for a in range(0, IMAGE_SIZE, RECORD_SIZE)]
    return b"\r\n".join(lines + [END_RECORD]) + trailer


def profile_text(variant, data):
    tag = "%08X" % zlib.crc32(data)
    lines = ["NAME:" + variant["label"].format(tag=tag)]
    lines += [key + value for key, value in zip(PROFILE_KEYS, variant["ids"])]
    return "\r\n".join(lines).encode("ascii") + variant["trailer"]


def outputs():
    files = {}
    for name, variant in VARIANTS.items():
        data = image(variant)
        files["hex/firmware_%s.hex" % name] = hex_text(data, variant["trailer"])
        files["ini/profile_%s.ini" % name] = profile_text(variant, data)
    files["sys/filter_x86.txt"] = FILTER_TEXT.format(arch="32-bit x86").encode()
    files["sys/filter_x64.txt"] = FILTER_TEXT.format(arch="x64").encode()
    return files


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    res = pathlib.Path(args[0] if args else pathlib.Path(__file__).parent.parent / "res")
    stale = []
    for relative, content in outputs().items():
        path = res / relative
        if check:
            if not path.is_file() or path.read_bytes() != content:
                stale.append(relative)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(content)
    if stale:
        print("out of date, run tools/gen_payload.py: " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

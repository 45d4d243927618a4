#!/usr/bin/env python3
"""Small WAV helper for the LV2 host tests (standard library only).

  wavtool.py make OUT.wav CHANNELS SECONDS RATE   a deterministic test signal, 32-bit float
  wavtool.py diff A.wav B.wav                     prints the peak and RMS of the difference
"""
import math
import random
import struct
import sys


def write_float_wav(path, channels, rate, frames):
    data = struct.pack("<%df" % (len(frames)), *frames)
    fmt = struct.pack("<HHIIHH", 3, channels, rate, rate * channels * 4, channels * 4, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def read_wav(path):
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:4] != b"RIFF" or blob[8:12] != b"WAVE":
        raise SystemExit("%s: not a WAV file" % path)
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(blob):
        cid, size = blob[pos:pos + 4], struct.unpack("<I", blob[pos + 4:pos + 8])[0]
        body = blob[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
            if fmt[0] == 0xFFFE:  # extensible: the sub-format's first two bytes
                fmt = (struct.unpack("<H", body[24:26])[0],) + fmt[1:]
        elif cid == b"data":
            data = body
        pos += 8 + size + (size & 1)
    tag, channels, rate, _, _, bits = fmt
    if tag == 3 and bits == 32:
        samples = struct.unpack("<%df" % (len(data) // 4), data)
    elif tag == 3 and bits == 64:
        samples = struct.unpack("<%dd" % (len(data) // 8), data)
    elif tag == 1 and bits == 16:
        samples = [s / 32768.0 for s in struct.unpack("<%dh" % (len(data) // 2), data)]
    elif tag == 1 and bits == 32:
        samples = [s / 2147483648.0 for s in struct.unpack("<%di" % (len(data) // 4), data)]
    else:
        raise SystemExit("%s: unsupported sample format %d/%d" % (path, tag, bits))
    return channels, rate, samples


def make(path, channels, seconds, rate):
    rng = random.Random(210)
    frames = []
    for n in range(int(seconds * rate)):
        t = n / rate
        for c in range(channels):
            tone = 0.25 * math.sin(2 * math.pi * (110 + 330 * c) * t) + 0.1 * math.sin(2 * math.pi * 7000 * t)
            frames.append(tone + 0.05 * (rng.random() * 2 - 1))
    write_float_wav(path, channels, rate, frames)


def diff(a, b):
    ca, ra, sa = read_wav(a)
    cb, rb, sb = read_wav(b)
    if (ca, ra, len(sa)) != (cb, rb, len(sb)):
        raise SystemExit("shapes differ: %s %s" % ((ca, ra, len(sa)), (cb, rb, len(sb))))
    if any(math.isnan(x) or math.isinf(x) for x in sa + sb):
        raise SystemExit("non-finite samples")
    peak = max((abs(x - y) for x, y in zip(sa, sb)), default=0.0)
    rms = math.sqrt(sum((x - y) ** 2 for x, y in zip(sa, sb)) / max(len(sa), 1))
    print("%.3e %.3e" % (peak, rms))


if __name__ == "__main__":
    if len(sys.argv) == 6 and sys.argv[1] == "make":
        make(sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5]))
    elif len(sys.argv) == 4 and sys.argv[1] == "diff":
        diff(sys.argv[2], sys.argv[3])
    else:
        raise SystemExit(__doc__)

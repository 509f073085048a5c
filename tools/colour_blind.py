#!/usr/bin/env python3
"""Shows a screenshot as players with red-green colour blindness see it.

    python3 tools/colour_blind.py SHOT.png [--out SHOT-cvd.png] [--crop X,Y,W,H] [--scale S]

Writes one picture with three panels side by side: the screenshot, then the same through a
deuteranopia and a protanopia simulation (Machado, Oliveira and Fernandes 2009, severity 1.0,
applied in linear RGB). A warning that needs its colour to be seen vanishes in the two right
panels; one that reads by its shape stays. Needs Pillow (python3-pil, scripts/setup.sh).
"""
import argparse
import sys

try:
    from PIL import Image, ImageDraw
except ImportError:
    sys.exit("Pillow is missing: apt-get install python3-pil")

# Full-severity matrices from Machado et al. (2009), on linear RGB.
MATRICES = {
    "deuteranopia": ((0.367322, 0.860646, -0.227968),
                     (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "protanopia": ((0.152286, 1.052583, -0.204868),
                   (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
}


def to_linear(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(c):
    c = min(1.0, max(0.0, c))
    c = c * 12.92 if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055
    return int(round(c * 255))


LINEAR = [to_linear(float(i)) for i in range(256)]


def simulate(img, m):
    """The picture through one matrix; a cache keeps it quick on a screenshot's few colours."""
    out = Image.new("RGB", img.size)
    src = img.load()
    dst = out.load()
    cache = {}
    w, h = img.size
    for y in range(h):
        for x in range(w):
            p = src[x, y][:3]
            q = cache.get(p)
            if q is None:
                r, g, b = LINEAR[p[0]], LINEAR[p[1]], LINEAR[p[2]]
                q = tuple(to_srgb(row[0] * r + row[1] * g + row[2] * b) for row in m)
                cache[p] = q
            dst[x, y] = q
    return out


def main():
    a = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    a.add_argument("shot")
    a.add_argument("--out")
    a.add_argument("--crop", help="X,Y,W,H in the screenshot's pixels")
    a.add_argument("--scale", type=float, default=1.0, help="size of each panel (after the crop)")
    args = a.parse_args()
    img = Image.open(args.shot).convert("RGB")
    if args.crop:
        x, y, w, h = (int(v) for v in args.crop.split(","))
        img = img.crop((x, y, x + w, y + h))
    if args.scale != 1.0:
        img = img.resize((max(1, int(img.width * args.scale)), max(1, int(img.height * args.scale))), Image.LANCZOS)
    panels = [("as shot", img)] + [(name, simulate(img, m)) for name, m in MATRICES.items()]
    label = 22
    sheet = Image.new("RGB", (img.width * len(panels), img.height + label), (255, 255, 255))
    draw = ImageDraw.Draw(sheet)
    for i, (name, p) in enumerate(panels):
        sheet.paste(p, (i * img.width, label))
        draw.text((i * img.width + 6, 4), name, fill=(0, 0, 0))
    out = args.out or args.shot.rsplit(".", 1)[0] + "-cvd.png"
    sheet.save(out)
    print(out)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the program's toolbar and player pictures (qml/images) and the
sources of its PNG pictures (art/*.svg). Every toolbar icon is drawn on the
same 64 x 64 grid: a white rounded tile, strokes 4 wide with round ends in
slate, and one blue or red accent."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = os.path.join(HERE, "..", "qml", "images")
SLATE = "#37474f"
BLUE = "#1e88e5"
RED = "#e53935"

def icon(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n'
            '  <rect x="2" y="2" width="60" height="60" rx="12" fill="#ffffff"/>\n'
            f'  <g fill="none" stroke="{SLATE}" stroke-width="4" stroke-linecap="round" stroke-linejoin="round">\n'
            f'{body}'
            '  </g>\n</svg>\n')

ARROW_UP = lambda x, y0, y1, c=BLUE: (f'    <path d="M{x} {y0} V{y1} M{x-7} {y1+7} L{x} {y1} L{x+7} {y1+7}" stroke="{c}"/>\n')
ARROW_DOWN = lambda x, y0, y1, c=BLUE: (f'    <path d="M{x} {y0} V{y1} M{x-7} {y1-7} L{x} {y1} L{x+7} {y1-7}" stroke="{c}"/>\n')

TOOLBAR = {
    "clear": icon(
        '    <rect x="14" y="14" width="36" height="36" rx="4"/>\n'
        f'    <path d="M23 23 L41 41 M41 23 L23 41" stroke="{RED}"/>\n'),
    "import": icon(
        '    <path d="M12 36 V48 H52 V36"/>\n' + ARROW_DOWN(32, 12, 38)),
    "exportFiles": icon(
        '    <rect x="10" y="30" width="14" height="20" rx="2"/>\n'
        '    <rect x="25" y="30" width="14" height="20" rx="2"/>\n'
        '    <rect x="40" y="30" width="14" height="20" rx="2"/>\n' + ARROW_UP(32, 24, 10)),
    "exportSheet": icon(
        '    <rect x="12" y="26" width="40" height="26" rx="3"/>\n'
        '    <path d="M32 26 V52 M12 39 H52"/>\n' + ARROW_UP(32, 20, 8)),
    "exportMovie": icon(
        '    <rect x="10" y="26" width="44" height="26" rx="3"/>\n'
        '    <path d="M10 32 H54 M10 46 H54 M18 26 V32 M28 26 V32 M38 26 V32 M48 26 V32 '
        'M18 46 V52 M28 46 V52 M38 46 V52 M48 46 V52"/>\n' + ARROW_UP(32, 20, 8)),
    "sliceFrames": icon(
        '    <rect x="12" y="12" width="40" height="40" rx="3"/>\n'
        f'    <path d="M32 12 V52 M12 32 H52" stroke="{BLUE}" stroke-dasharray="4 6"/>\n'),
    "trimAlpha": icon(
        '    <path d="M20 10 V44 H54 M10 20 H44 V54"/>\n'
        f'    <rect x="24" y="24" width="16" height="16" rx="2" stroke="{BLUE}"/>\n'),
    "undo": icon(
        f'    <path d="M22 18 L12 28 L22 38" stroke="{BLUE}"/>\n'
        '    <path d="M12 28 H38 A12 12 0 0 1 38 52 H26"/>\n'),
    "redo": icon(
        f'    <path d="M42 18 L52 28 L42 38" stroke="{BLUE}"/>\n'
        '    <path d="M52 28 H26 A12 12 0 0 0 26 52 H38"/>\n'),
    "zoomIn": icon(
        '    <circle cx="27" cy="27" r="15"/>\n    <path d="M38 38 L52 52"/>\n'
        f'    <path d="M20 27 H34 M27 20 V34" stroke="{BLUE}"/>\n'),
    "zoomOut": icon(
        '    <circle cx="27" cy="27" r="15"/>\n    <path d="M38 38 L52 52"/>\n'
        f'    <path d="M20 27 H34" stroke="{BLUE}"/>\n'),
    "help": icon(
        '    <circle cx="32" cy="32" r="21"/>\n'
        f'    <path d="M25 26 A7 7 0 1 1 35 32 C33 33.5 32 35 32 38" stroke="{BLUE}"/>\n'
        f'    <circle cx="32" cy="45" r="1.5" fill="{BLUE}" stroke="{BLUE}"/>\n'),
}

def player(shape, fill, ring):
    if shape == "play":
        mark = f'  <path d="M14 11 L30 20 L14 29 Z" fill="{fill}" stroke="{fill}" stroke-width="2" stroke-linejoin="round"/>\n'
    else:
        mark = (f'  <rect x="11" y="11" width="6" height="18" rx="1.5" fill="{fill}"/>\n'
                f'  <rect x="22" y="11" width="6" height="18" rx="1.5" fill="{fill}"/>\n')
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">\n'
            f'  <circle cx="20" cy="20" r="18" fill="none" stroke="{ring}" stroke-width="2.5"/>\n'
            f'{mark}</svg>\n')

PLAYER = {
    "playBaseAlt": player("play", BLUE, BLUE),
    "playPressed": player("play", "#1565c0", "#1565c0"),
    "playDeselectAlt": player("play", "#9e9e9e", "#9e9e9e"),
    "pauseBaseAlt": player("pause", BLUE, BLUE),
    "pausePressed": player("pause", "#1565c0", "#1565c0"),
    "pauseDeselectAlt": player("pause", "#9e9e9e", "#9e9e9e"),
    "dark-popout": ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">\n'
                    '  <g fill="none" stroke="#ffffff" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">\n'
                    '    <path d="M10 4 H5 A1 1 0 0 0 4 5 V19 A1 1 0 0 0 5 20 H19 A1 1 0 0 0 20 19 V14"/>\n'
                    '    <path d="M14 4 H20 V10 M20 4 L11 13"/>\n  </g>\n</svg>\n'),
}

PLACEHOLDER = ('<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">\n'
               '  <g fill="none" stroke="#37474f" stroke-width="4" stroke-linecap="round" stroke-linejoin="round">\n'
               '    <rect x="14" y="20" width="72" height="60" rx="6" fill="#ffffff"/>\n'
               '    <path d="M20 72 L42 48 L56 62 L66 52 L80 72 Z" fill="#90caf9"/>\n'
               '    <circle cx="66" cy="36" r="7" fill="#ffca28"/>\n  </g>\n</svg>\n')

APP_ICON = ('<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">\n'
            '  <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">\n'
            '    <stop offset="0" stop-color="#42a5f5"/><stop offset="1" stop-color="#1565c0"/>\n'
            '  </linearGradient></defs>\n'
            '  <rect x="6" y="6" width="116" height="116" rx="26" fill="url(#g)"/>\n'
            '  <g fill="#ffffff">\n'
            '    <rect x="26" y="26" width="34" height="34" rx="5"/>\n'
            '    <rect x="68" y="26" width="34" height="34" rx="5" opacity="0.8"/>\n'
            '    <rect x="26" y="68" width="34" height="34" rx="5" opacity="0.6"/>\n'
            '    <rect x="68" y="68" width="34" height="34" rx="5" opacity="0.4"/>\n'
            '  </g>\n</svg>\n')

def theme_card(dark):
    window = "#383838" if dark else "#ffffff"
    bar = "#3a3a3a" if dark else "#e1e1e1"
    side = "#434445" if dark else "#f6f6f6"
    canvas = "#1f1f1f" if dark else "#d3d3d3"
    button = "#696969" if dark else "#f6f6f6"
    tile = "#dcdcdc"
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="202" height="152" viewBox="0 0 202 152">\n'
            f'  <rect x="1" y="1" width="200" height="150" rx="8" fill="{window}" stroke="#9e9e9e" stroke-width="2"/>\n'
            f'  <rect x="2" y="2" width="198" height="26" rx="7" fill="{bar}"/>\n'
            + "".join(f'  <rect x="{40 + i * 26}" y="7" width="18" height="16" rx="3" fill="{button}"/>\n' for i in range(5))
            + f'  <rect x="8" y="34" width="52" height="110" rx="4" fill="{side}"/>\n'
            f'  <rect x="66" y="34" width="128" height="110" rx="4" fill="{canvas}"/>\n'
            + "".join(f'  <rect x="{78 + c * 36}" y="{46 + r * 44}" width="30" height="36" rx="3" fill="{tile}"/>\n'
                      for r in range(2) for c in range(3))
            + '  <rect x="114" y="46" width="30" height="36" rx="3" fill="#1e88e5" opacity="0.3"/>\n'
            '</svg>\n')

def write(path, text):
    with open(path, "w") as f:
        f.write(text)

os.makedirs(os.path.join(IMAGES, "images"), exist_ok=True)
for name, svg in TOOLBAR.items():
    write(os.path.join(IMAGES, name + ".svg"), svg)
for name, svg in PLAYER.items():
    write(os.path.join(IMAGES, "images", name + ".svg"), svg)
write(os.path.join(IMAGES, "placeHolder.svg"), PLACEHOLDER)
write(os.path.join(HERE, "appIcon_128.svg"), APP_ICON)
write(os.path.join(HERE, "matrial_dark.svg"), theme_card(True))
write(os.path.join(HERE, "matrial_light.svg"), theme_card(False))

#!/usr/bin/env python3
"""Writes the program's artwork: SVG sources of the glyph strips and icons, and their PNG renderings
at 1x and 2x (rsvg-convert, Debian package librsvg2-bin). Run from anywhere; outputs are committed."""
import pathlib
import struct
import subprocess
import zlib

ART = pathlib.Path(__file__).resolve().parent
OUT = ART.parent / "images"

# Glyph symbols drawn in a 16x16 cell. {fill}, {line} and {accent} are replaced by the colours of the
# enabled or the disabled image.
GLYPHS = {
    "start": '<path d="M4.5 2.5 L13.5 8 L4.5 13.5 Z" fill="{fill}" stroke="{line}" stroke-linejoin="round"/>',
    "reset": '<path d="M12.6 9.5 A4.8 4.8 0 1 1 11 4.3" fill="none" stroke="{fill}" stroke-width="2.2"'
             ' stroke-linecap="round"/><path d="M9.2 1.6 L14 3 L10.8 6.8 Z" fill="{fill}"/>',
    "preview": '<path d="M1 8 Q8 1.5 15 8 Q8 14.5 1 8 Z" fill="#ffffff" stroke="{line}"/>'
               '<circle cx="8" cy="8" r="3" fill="{fill}"/><circle cx="8" cy="8" r="1.2" fill="{line}"/>',
    "choose": '<path d="M1.5 4 H6 L7.5 5.5 H14.5 V13.5 H1.5 Z" fill="{accent}" stroke="{line}"'
              ' stroke-linejoin="round"/><path d="M1.5 13.5 L3.5 7.5 H15 L13 13.5 Z" fill="{fill}"'
              ' stroke="{line}" stroke-linejoin="round"/>',
    "clear": '<path d="M4 4 L12 12 M12 4 L4 12" stroke="{line}" stroke-width="3.6" stroke-linecap="round"/>'
             '<path d="M4 4 L12 12 M12 4 L4 12" stroke="{fill}" stroke-width="2" stroke-linecap="round"/>',
}
ENABLED = {
    "start": dict(fill="#2fa84f", line="#17622b", accent="#2fa84f"),
    "reset": dict(fill="#2a62c9", line="#163d80", accent="#2a62c9"),
    "preview": dict(fill="#3c7fd1", line="#1d3557", accent="#3c7fd1"),
    "choose": dict(fill="#f7cf4a", line="#8a6410", accent="#d9a520"),
    "clear": dict(fill="#e03a2f", line="#7a1410", accent="#e03a2f"),
}
DISABLED = dict(fill="#b4b4b4", line="#8c8c8c", accent="#a0a0a0")

# Title bar icons: a dark red disc with a white sign.
DISC = ('<circle cx="8" cy="8" r="7.25" fill="url(#disc)" stroke="#ffffff" stroke-width="1"/>'
        '<defs><linearGradient id="disc" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#e0403a"/><stop offset="1" stop-color="#7a0000"/>'
        '</linearGradient></defs>')
ICONS = {
    "close": '<path d="M5.2 5.2 L10.8 10.8 M10.8 5.2 L5.2 10.8" stroke="#ffffff" stroke-width="1.8"'
             ' stroke-linecap="round"/>',
    "hide": '<path d="M4.8 10.5 H11.2" stroke="#ffffff" stroke-width="2" stroke-linecap="round"/>',
    "about": '<circle cx="8" cy="4.9" r="1.1" fill="#ffffff"/>'
             '<path d="M8 7.4 V11.6" stroke="#ffffff" stroke-width="2" stroke-linecap="round"/>',
    "settings": '<g fill="#ffffff">' + "".join(
        f'<rect x="7.1" y="2.6" width="1.8" height="2.4" transform="rotate({a} 8 8)"/>' for a in range(0, 360, 45))
        + '</g><circle cx="8" cy="8" r="3.2" fill="none" stroke="#ffffff" stroke-width="1.8"/>',
}

# Program icon: a red stopwatch.
PROGRAM = """<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <defs>
    <linearGradient id="case" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#e8453c"/><stop offset="1" stop-color="#8e0a05"/>
    </linearGradient>
  </defs>
  <rect x="13" y="1" width="6" height="3" rx="1" fill="#6b0a06"/>
  <rect x="15" y="3" width="2" height="3" fill="#6b0a06"/>
  <path d="M24.5 6.2 L27.3 9" stroke="#6b0a06" stroke-width="2.4" stroke-linecap="round"/>
  <circle cx="16" cy="18" r="13" fill="url(#case)"/>
  <circle cx="16" cy="18" r="10.2" fill="#fffdfb"/>
  <g stroke="#92020a" stroke-width="1.4" stroke-linecap="round">
    <path d="M16 9.3 V11"/><path d="M24.7 18 H23"/><path d="M16 26.7 V25"/><path d="M7.3 18 H9"/>
  </g>
  <path d="M16 18 L16 8.6 A9.4 9.4 0 0 1 24.1 13.3 Z" fill="#f4c7c7"/>
  <path d="M16 18 L21.5 12.5" stroke="#2b2b2b" stroke-width="1.6" stroke-linecap="round"/>
  <circle cx="16" cy="18" r="1.6" fill="#2b2b2b"/>
</svg>
"""


def svg(width, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="16" '
            f'viewBox="0 0 {width} 16">\n{body}\n</svg>\n')


def render(source, name, width, height):
    for scale, suffix in ((1, ""), (2, "@2x")):
        subprocess.run(["rsvg-convert", "-w", str(width * scale), "-h", str(height * scale), "-o",
                        str(OUT / f"{name}{suffix}.png"), str(source)], check=True)


def png_rgb(path, rows, width=1):
    """A 24-bit PNG with one colour per row."""
    raw = b"".join(b"\x00" + bytes(c) * width for c in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    head = struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9))
                     + chunk(b"IEND", b""))


def title_strip():
    """22 rows: (255,255,252) at the top, (146,2,0) in row 11, (244,231,231) at the bottom, linear between."""
    top, mid, bottom = (255, 255, 252), (146, 2, 0), (244, 231, 231)
    def mix(a, b, t):
        return tuple(round(x + (y - x) * t) for x, y in zip(a, b))
    rows = [mix(top, mid, r / 11) for r in range(12)] + [mix(mid, bottom, r / 10) for r in range(1, 11)]
    png_rgb(OUT / "title-strip.png", rows)
    png_rgb(OUT / "title-strip@2x.png", [c for c in rows for _ in range(2)], width=2)


def main():
    OUT.mkdir(exist_ok=True)
    for name, symbol in GLYPHS.items():
        body = (f'<g>{symbol.format(**ENABLED[name])}</g>\n'
                f'<g transform="translate(16 0)">{symbol.format(**DISABLED)}</g>')
        source = ART / f"glyph-{name}.svg"
        source.write_text(svg(32, body))
        render(source, f"glyph-{name}", 32, 16)
    for name, sign in ICONS.items():
        source = ART / f"icon-{name}.svg"
        source.write_text(svg(16, DISC + sign))
        render(source, f"icon-{name}", 16, 16)
    program = ART.parent / "odliczak.svg"
    program.write_text(PROGRAM)
    render(program, "odliczak", 32, 32)
    title_strip()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws every picture of the program as SVG, renders each with rsvg-convert and writes
the picture collection's source (Pictures.json) beside the PNGs.

    look.py OUTPUT_FOLDER ICON_FOLDER RSVG_CONVERT

Icons are the icon theme's symbolic icons (ICON_FOLDER is its "scalable" folder), taken
as they are and recoloured; nothing here redraws them. The layout numbers that the
scripts collection relies on (sizes of faces, panels and boxes) are the constants below.
"""
import json
import os
import re
import subprocess
import sys

FONT = "DejaVu Sans"
STAGE_W, STAGE_H = 980, 537
PREVIEW_W, PREVIEW_H = 640, 480

# The palette: a neutral grey ground, light text, one accent, red for recording.
GROUND = "#2a2a2a"
PANEL = "#333333"
PANEL_EDGE = "#4c4c4c"
FACE = "#3d3d3d"
FACE_HI = "#4a4a4a"
FACE_PRESSED = "#262626"
FACE_OFF = "#303030"
EDGE = "#575757"
EDGE_HI = "#747474"
TEXT = "#f2f2f2"
TEXT_DIM = "#a6a6a6"
TEXT_OFF = "#696969"
ACCENT = "#3584e4"
ACCENT_HI = "#4a94ee"
ACCENT_PRESSED = "#2866b8"
RED = "#e5433a"
RED_HI = "#f05a50"
RED_PRESSED = "#bf3129"
PREVIEW = "#151515"
FIELD = "#1e1e1e"

ICON_FOLDERS = ["actions", "devices", "status", "places", "emblems", "legacy", "ui",
                "categories", "mimetypes"]


class Icons:
    def __init__(self, folder):
        self.folder = folder

    def path_of(self, name):
        for sub in ICON_FOLDERS:
            path = os.path.join(self.folder, sub, name + "-symbolic.svg")
            if os.path.exists(path):
                return path
        raise SystemExit("look.py: no icon " + name + " under " + self.folder)

    def place(self, name, x, y, size, colour):
        """The icon's own SVG, nested at (x, y), scaled to size and recoloured."""
        with open(self.path_of(name), encoding="utf-8") as f:
            text = f.read()
        text = re.sub(r"<\?xml[^>]*\?>", "", text)
        text = re.sub(r'fill="#[0-9a-fA-F]{3,6}"', 'fill="%s"' % colour, text)
        text = re.sub(r"fill:#[0-9a-fA-F]{3,6}", "fill:" + colour, text)
        text = re.sub(r'(<svg\b[^>]*?)\s(?:width|height)="[^"]*"', r"\1", text, count=1)
        text = re.sub(r'(<svg\b[^>]*?)\s(?:width|height)="[^"]*"', r"\1", text, count=1)
        attributes = 'x="%g" y="%g" width="%g" height="%g"' % (x, y, size, size)
        return re.sub(r"<svg\b", "<svg " + attributes, text, count=1)


def svg(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %d %d" font-family="%s">%s</svg>' % (width, height, width, height,
                                                               FONT, body))


def text(x, y, words, size=12, colour=TEXT, anchor="start", weight="normal"):
    words = words.replace("&", "&amp;").replace("<", "&lt;")
    return ('<text x="%g" y="%g" font-size="%g" fill="%s" text-anchor="%s" '
            'font-weight="%s">%s</text>' % (x, y, size, colour, anchor, weight, words))


def box(x, y, w, h, fill, edge=None, radius=6, width=1):
    stroke = ' stroke="%s" stroke-width="%g"' % (edge, width) if edge else ""
    inset = width / 2 if edge else 0
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"%s/>' % (
        x + inset, y + inset, w - 2 * inset, h - 2 * inset, radius, fill, stroke)


# The four faces of a button, in the order normal, pressed, highlighted, disabled.
FACES = ["normal", "pressed", "highlighted", "disabled"]
PLAIN = {"normal": (FACE, EDGE, TEXT), "pressed": (FACE_PRESSED, ACCENT, TEXT),
         "highlighted": (FACE_HI, EDGE_HI, TEXT), "disabled": (FACE_OFF, FACE_OFF, TEXT_OFF)}
CHOSEN = {"normal": (ACCENT, ACCENT, "#ffffff"), "pressed": (ACCENT_PRESSED, ACCENT, "#ffffff"),
          "highlighted": (ACCENT_HI, ACCENT_HI, "#ffffff"),
          "disabled": (FACE_OFF, ACCENT_PRESSED, TEXT_OFF)}


class Look:
    def __init__(self, icons):
        self.icons = icons
        self.pictures = []  # (name, svg)

    def add(self, name, width, height, body):
        self.pictures.append((name, svg(width, height, body)))

    def button(self, name, w, h, label=None, icon=None, colours=PLAIN, size=12, icon_size=16):
        """A rounded button face with an icon and/or a label, centred together."""
        for face in FACES:
            fill, edge, ink = colours[face]
            body = box(0, 0, w, h, fill, edge)
            label_w = len(label) * size * 0.58 if label else 0
            gap = 6 if label and icon else 0
            total = (icon_size if icon else 0) + gap + label_w
            x = (w - total) / 2 + (1 if face == "pressed" else 0)
            y = 1 if face == "pressed" else 0
            if icon:
                body += self.icons.place(icon, x, (h - icon_size) / 2 + y, icon_size, ink)
                x += icon_size + gap
            if label:
                body += text(x, h / 2 + size * 0.36 + y, label, size, ink)
            self.add("%s-%s" % (name, face), w, h, body)

    def round_button(self, name, d, fill_of, mark):
        """The capture button: a disc with a ring, faces shaded by state."""
        for face in FACES:
            fill, ring, ink = fill_of[face]
            r = d / 2
            body = '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (r, r, r - 1, ring)
            body += '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (r, r, r - 5, fill)
            body += mark(r, ink, face)
            self.add("%s-%s" % (name, face), d, d, body)


def draw_stage(look):
    icons = look.icons
    # Intro: the name and a simple mark, a lens over a slide.
    mark = ('<circle cx="490" cy="214" r="64" fill="none" stroke="%s" stroke-width="10"/>'
            '<circle cx="490" cy="214" r="34" fill="%s"/>'
            '<circle cx="476" cy="200" r="10" fill="#ffffff" opacity="0.55"/>'
            '<rect x="410" y="300" width="160" height="10" rx="5" fill="%s"/>' %
            (TEXT, ACCENT, TEXT_DIM))
    look.add("intro", STAGE_W, STAGE_H, box(0, 0, STAGE_W, STAGE_H, GROUND, radius=0) + mark +
             text(490, 372, "Vistrel ZR", 40, TEXT, "middle", "bold") +
             text(490, 404, "Microscope camera", 16, TEXT_DIM, "middle"))

    # The live screen's ground: the captions of the right column.
    body = box(0, 0, STAGE_W, STAGE_H, GROUND, radius=0)
    body += box(11, 11, PREVIEW_W + 2, PREVIEW_H + 2, "#202020", radius=0)
    body += text(664, 216, "Library", 13, TEXT_DIM, weight="bold")
    body += '<rect x="722" y="211" width="246" height="1" fill="%s"/>' % EDGE
    look.add("live-ground", STAGE_W, STAGE_H, body)

    # The backgrounds behind the camera picture.
    plain = box(0, 0, PREVIEW_W, PREVIEW_H, PREVIEW, radius=0)
    look.add("preview-high", PREVIEW_W, PREVIEW_H, plain)
    look.add("preview-320", PREVIEW_W, PREVIEW_H,
             plain + '<rect x="159.5" y="119.5" width="321" height="241" fill="none" '
             'stroke="%s" stroke-dasharray="4 4"/>' % FACE)
    # Shown behind every picture that does not fill the preview (a 320 by 240 live picture, a
    # still or a movie in the library) also while a camera is connected: the words stay
    # inside the middle 320 by 240, which such a picture covers.
    nofeed = plain + icons.place("camera-disabled", 292, 146, 56, TEXT_OFF)
    nofeed += text(320, 238, "No camera connected", 20, TEXT, "middle", "bold")
    nofeed += text(320, 270, "Plug in a USB microscope camera.", 14, TEXT_DIM, "middle")
    nofeed += text(320, 292, "It is found by itself:", 14, TEXT_DIM, "middle")
    nofeed += text(320, 312, "there is no need to restart.", 14, TEXT_DIM, "middle")
    look.add("preview-nofeed", PREVIEW_W, PREVIEW_H, nofeed)


def draw_live_buttons(look):
    for mode, label, icon in [("still", "Still", "camera-photo"),
                              ("video", "Video", "camera-video"),
                              ("timelapse", "Time lapse", "preferences-system-time")]:
        look.button("mode-%s-on" % mode, 100, 32, label, icon, CHOSEN)
        look.button("mode-%s-off" % mode, 100, 32, label, icon)

    white = {"normal": (ACCENT, TEXT, "#ffffff"), "pressed": (ACCENT_PRESSED, ACCENT, "#ffffff"),
             "highlighted": (ACCENT_HI, "#ffffff", "#ffffff"),
             "disabled": (FACE_OFF, FACE, TEXT_OFF)}
    dark = {"normal": (FACE, TEXT, RED), "pressed": (FACE_PRESSED, RED, RED_PRESSED),
            "highlighted": (FACE_HI, "#ffffff", RED_HI), "disabled": (FACE_OFF, FACE, TEXT_OFF)}
    red = {"normal": (RED, TEXT, "#ffffff"), "pressed": (RED_PRESSED, RED, "#ffffff"),
           "highlighted": (RED_HI, "#ffffff", "#ffffff"), "disabled": (FACE_OFF, FACE, TEXT_OFF)}
    icons = look.icons

    def camera(r, ink, face):
        return icons.place("camera-photo", r - 16, r - 16, 32, ink)

    def dot(r, ink, face):
        return '<circle cx="%g" cy="%g" r="14" fill="%s"/>' % (r, r, ink)

    def square(r, ink, face):
        return icons.place("media-playback-stop", r - 14, r - 14, 28, ink)

    look.round_button("snapshot", 72, white, camera)
    look.round_button("capture-start", 72, dark, dot)
    look.round_button("capture-stop", 72, red, square)

    # Buttons that open a dialog end their label with an ellipsis.
    for name, label, icon in [("camera", "Camera\u2026", "camera-web"),
                              ("adjust", "Image\u2026", "display-brightness"),
                              ("fullscreen", "Full screen", "view-fullscreen"),
                              ("prefs-still", "Still\u2026", "emblem-system"),
                              ("prefs-video", "Video\u2026", "emblem-system"),
                              ("prefs-timelapse", "Time lapse\u2026", "emblem-system")]:
        look.button(name, 100, 30, label, icon, size=11, icon_size=14)

    look.button("scroll-left", 46, 28, icon="go-previous")
    look.button("scroll-right", 46, 28, icon="go-next")
    look.button("file", 100, 28, "File", "folder", size=12)

    # The file popup and its items.
    look.add("popup", 152, 110, box(0, 0, 152, 110, PANEL, PANEL_EDGE, 8))
    for name, label, icon in [("rename", "Rename", "document-edit"),
                              ("delete", "Delete", "edit-delete"),
                              ("saveas", "Save as…", "document-save-as")]:
        for face, fill, ink in [("normal", PANEL, TEXT), ("highlighted", ACCENT, "#ffffff")]:
            body = box(0, 0, 144, 32, fill, radius=5)
            body += look.icons.place(icon, 10, 8, 16, ink)
            body += text(36, 20.5, label, 13, ink)
            look.add("popup-%s-%s" % (name, face), 144, 32, body)

    for name, icon, w in [("movie-start", "media-skip-backward", 40),
                          ("movie-rewind", "media-seek-backward", 40),
                          ("movie-play", "media-playback-start", 48),
                          ("movie-pause", "media-playback-pause", 48),
                          ("movie-forward", "media-seek-forward", 40),
                          ("movie-end", "media-skip-forward", 40)]:
        look.button(name, w, 32, icon=icon)


# The dialogs: a panel with a title over a veil that dims the screen behind a modal one.
def panel(x, y, w, h, title, veil=True):
    body = ""
    if veil:
        body += '<rect width="%d" height="%d" fill="#000000" opacity="0.55"/>' % (STAGE_W,
                                                                              STAGE_H)
    body += box(x + 2, y + 4, w, h, "#000000", radius=10).replace("/>", ' opacity="0.35"/>')
    body += box(x, y, w, h, PANEL, PANEL_EDGE, 10)
    body += text(x + 20, y + 32, title, 16, TEXT, weight="bold")
    body += '<rect x="%g" y="%g" width="%g" height="1" fill="%s"/>' % (x + 20, y + 46, w - 40,
                                                                    PANEL_EDGE)
    return body


def field(x, y, w, h=28):
    return box(x, y, w, h, FIELD, EDGE, 4)


def label(x, y, words, size=13, colour=TEXT):
    return text(x, y, words, size, colour)


def draw_dialog_parts(look):
    look.button("ok", 96, 30, "OK", colours=CHOSEN)
    look.button("cancel", 96, 30, "Cancel")
    look.button("browse", 110, 28, "Choose…", "folder", size=12)
    look.button("defaults", 96, 30, "Defaults")
    look.button("arrow-down", 28, 28, icon="pan-down")
    look.button("step-up", 22, 14, icon="pan-up", icon_size=10)
    look.button("step-down", 22, 14, icon="pan-down", icon_size=10)

    # Dropdown entries: the current-choice slot and the open list share these pictures.
    for name, words in [("res-320", "320 x 240"), ("res-640", "640 x 480"),
                        ("res-1280", "1280 x 1024"), ("res-1600", "1600 x 1200"),
                        ("light-1", "Preset 1"), ("light-2", "Preset 2"),
                        ("light-3", "Preset 3"), ("light-4", "Preset 4"),
                        ("light-5", "Preset 5")]:
        look.add("item-%s-normal" % name, 170, 26,
                 box(0, 0, 170, 26, FIELD, EDGE, radius=0) + text(10, 18, words, 13, TEXT))
        look.add("item-%s-highlighted" % name, 170, 26,
                 box(0, 0, 170, 26, ACCENT, radius=0) + text(10, 18, words, 13, "#ffffff"))
    look.add("dropdown-box", 200, 28, field(0, 0, 200, 28))

    # Camera settings: 420 by 250 over the middle of the preview.
    x, y = 122, 127
    body = panel(x, y, 420, 250, "Camera settings")
    body += label(x + 20, y + 82, "Resolution")
    body += label(x + 20, y + 140, "Light source")
    body += text(x + 20, y + 184, "Changes take effect when you press OK.", 11, TEXT_DIM)
    look.add("dialog-camera", STAGE_W, STAGE_H, body)
    for name, words in [("rate-320", "Fastest picture, least detail"),
                        ("rate-640", "Fast picture, good detail"),
                        ("rate-high", "Most detail, slower picture")]:
        look.add(name, 200, 18, text(0, 13, words, 11, TEXT_DIM))
    cover = box(0, 0, 310, 34, PANEL, radius=0) + text(0, 23, "Light source: not adjustable "
                                                       "on this camera", 12, TEXT_OFF)
    look.add("cover-light", 310, 34, cover)
    look.add("cover-rate", 200, 18, box(0, 0, 200, 18, PANEL, radius=0))

    # The three capture preference dialogs share the prefix box and the folder button;
    # the number boxes are drawn here, their arrows are buttons of their own.
    def mode_dialog(x, y, w, h, title, rows, fields):
        body = panel(x, y, w, h, title)
        body += label(x + 20, y + 82, "File names start with")
        body += field(x + 200, y + 62, 200)
        body += label(x + 20, y + 122, "Save files in")
        for words, baseline in rows:
            body += label(x + 20, y + baseline, words)
        for fx, fy, fw, unit in fields:
            body += field(x + fx, y + fy, fw)
            body += text(x + fx + fw + 30, y + fy + 19, unit, 13, TEXT_DIM) if unit else ""
        return body

    look.add("dialog-still", STAGE_W, STAGE_H,
             mode_dialog(112, 127, 440, 250, "Still picture settings", [("File type", 162)], []))
    look.add("dialog-video", STAGE_W, STAGE_H,
             mode_dialog(112, 127, 440, 250, "Video settings", [("Longest recording", 162)],
                         [(200, 142, 56, "seconds")]))
    look.add("dialog-timelapse", STAGE_W, STAGE_H,
             mode_dialog(82, 87, 500, 330, "Time-lapse settings",
                         [("Number of frames", 162), ("Time between frames", 202),
                          ("The series takes", 242)],
                         [(200, 142, 56, "frames"), (200, 182, 40, "h"), (300, 182, 40, "min"),
                          (400, 182, 40, "s")]))
    look.add("step-gutter", 24, 28, box(0, 0, 24, 28, FACE, EDGE, 4))

    # File types and power-line frequency: radio faces, a dot and a word.
    for name, words in [("jpeg", "JPEG"), ("pict", "PICT"),
                        ("50hz", "50 Hz"), ("60hz", "60 Hz")]:
        for state, ring, dot in [("on", ACCENT, ACCENT), ("off", EDGE, None)]:
            for face in FACES:
                ink = TEXT_OFF if face == "disabled" else TEXT
                edge = EDGE_HI if face == "highlighted" else ring
                if face == "disabled":
                    edge = FACE
                body = '<circle cx="10" cy="12" r="7.5" fill="%s" stroke="%s" ' \
                       'stroke-width="2"/>' % (FIELD if face != "pressed" else FACE_PRESSED,
                                                edge)
                if dot:
                    body += '<circle cx="10" cy="12" r="4" fill="%s"/>' % (
                        TEXT_OFF if face == "disabled" else "#ffffff")
                body += text(24, 16.5, words, 13, ink)
                look.add("radio-%s-%s-%s" % (name, state, face), 80, 24, body)

    # Check boxes of the image adjustments.
    for name, words in [("auto", "Automatic exposure"), ("flip", "Flip"),
                        ("mirror", "Mirror")]:
        for state in ["on", "off"]:
            for face in FACES:
                ink = TEXT_OFF if face == "disabled" else TEXT
                fill = ACCENT if state == "on" else FIELD
                if face == "highlighted":
                    fill = ACCENT_HI if state == "on" else FACE_HI
                if face == "pressed":
                    fill = ACCENT_PRESSED if state == "on" else FACE_PRESSED
                if face == "disabled":
                    fill = FACE_OFF
                edge = EDGE if state == "off" else None
                if face == "disabled":
                    edge = FACE
                body = box(1, 3, 18, 18, fill, edge, 4)
                if state == "on":
                    mark = TEXT_OFF if face == "disabled" else "#ffffff"
                    body += look.icons.place("object-select", 3, 5, 14, mark)
                body += text(26, 17, words, 13, ink)
                w = 60 + int(len(words) * 7.6)
                look.add("check-%s-%s-%s" % (name, state, face), w, 24, body)

    # Sliders: a groove the thumb's left edge travels along, and the thumb.
    groove = ('<rect x="0" y="8" width="152" height="4" rx="2" fill="%s"/>' % FIELD +
              '<rect x="0.5" y="8.5" width="151" height="3" rx="1.5" fill="none" '
              'stroke="%s"/>' % EDGE)
    look.add("slider-track", 152, 20, groove)
    look.add("slider-thumb", 12, 20, box(0, 0, 12, 20, TEXT, EDGE, 4) +
             '<rect x="5" y="5" width="2" height="10" fill="%s"/>' % ACCENT)

    # Image adjustments: a modeless panel over the left of the preview, no veil, so that
    # the picture it changes stays in sight.
    ax, ay, aw, ah = 8, 16, 312, 500

    def adjustments(rows, step, power):
        body = panel(ax, ay, aw, ah, "Image adjustments", veil=False)
        for k, words in enumerate(rows):
            body += label(ax + 16, ay + 62 + step * k + 15, words, 12)
        if power:
            body += label(ax + 16, ay + 392 + 16, "Power line", 12)
        return body

    common = ["Brightness", "Contrast", "Saturation", "Sharpness", "White balance",
              "Red", "Blue", "Exposure"]
    look.add("dialog-adjust", STAGE_W, STAGE_H, adjustments(common, 32, True))
    zr2 = common[:6] + ["Green"] + common[6:] + ["Light"]
    look.add("dialog-adjust2", STAGE_W, STAGE_H, adjustments(zr2, 30, False))


def main():
    out, icon_folder, rsvg = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(out, exist_ok=True)
    look = Look(Icons(icon_folder))
    draw_stage(look)
    draw_live_buttons(look)
    draw_dialog_parts(look)
    items = []
    for name, body in look.pictures:
        svg_path = os.path.join(out, name + ".svg")
        png_path = os.path.join(out, name + ".png")
        with open(svg_path, "w", encoding="utf-8") as f:
            f.write(body)
        subprocess.run([rsvg, "-o", png_path, svg_path], check=True)
        items.append({"name": name, "png": name + ".png", "packed": True})
    source = {"kind": "pictures", "collection": 1, "items": items}
    with open(os.path.join(out, "Pictures.json"), "w", encoding="utf-8") as f:
        json.dump(source, f, indent=1)


if __name__ == "__main__":
    main()

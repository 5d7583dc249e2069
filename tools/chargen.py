#!/usr/bin/env python3
"""Writes the generated models: the 20 character templates (content/templates/characters), the 12
disc skins and the cat (content/templates/skins). Every part is a ProceduralMesh drawn by a
MeshRenderer with a "Lit" material taken from one small palette, so the cast stays coherent.

Figures stand on the origin, about 1.6 units tall, and face -z (towards the thrower's camera).
Their right hand (on +x) holds the disc model at DiscParent. The rig is
    Root (CharacterModel, Animator) / Rig / Body / Head, ArmL, ArmR (/ DiscParent); Rig / LegL, LegR
and the animator's clips move Rig (jumps), Body (breathing, slump), Head and the arms.

Usage: python3 tools/chargen.py [repository root]
"""
import json
import math
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')

# Palette -------------------------------------------------------------------------------------
PALETTE = {
    # skin tones
    "SkinLight": "#ffdcc2", "SkinWarm": "#f1b98d", "SkinTan": "#d39566", "SkinDeep": "#8d5a3c",
    # hair
    "HairBlack": "#2b2630", "HairBrown": "#6b4126", "HairBlond": "#f4cf6a", "HairRed": "#c9502c",
    "HairWhite": "#f2f0ec", "HairPink": "#ff5fa2",
    # cloth and props
    "White": "#f7f5f0", "Cream": "#f3e6c4", "Grey": "#9aa3ad", "Steel": "#c9d1d9", "Charcoal": "#3b3f4a",
    "Black": "#25232b", "Red": "#e8434f", "Crimson": "#b3243a", "Orange": "#ff8a3d", "Yellow": "#ffd23f",
    "Gold": "#f2bf3a", "Lime": "#8ed14f", "Green": "#3fae6a", "Teal": "#27b5a8", "Sky": "#5bc0f2",
    "Blue": "#3a6fe0", "Navy": "#243b73", "Purple": "#7b4fd6", "Violet": "#a86ee8", "Pink": "#ff8fb1",
    "Brown": "#8a5a36", "Tan": "#d8b27a", "Khaki": "#b9a66a", "Olive": "#6f7d3c", "Denim": "#4a6fa8",
    "Straw": "#eacb74", "Glass": "#bfe9ff",
    # face
    "Eye": "#2a2733", "Cheek": "#ff9aa2", "Glow": "#59f0ff", "RedGlow": "#ff4d4d",
}
GLOSS = {"Steel": 0.7, "Gold": 0.7, "Glass": 0.9, "Eye": 0.6, "Black": 0.35, "Charcoal": 0.3}
EMISSION = {"Glow": "#2fb8d0", "RedGlow": "#c02020", "Gold": "#2a1c00"}


def material(colour, texture=None, opacity=None, gloss=None):
    name = f"Char_{colour}" + (f"_{texture}" if texture else "") + ("_Clear" if opacity is not None else "")
    m = {"name": name, "shader": "Lit",
         "floats": [{"name": "_Glossiness", "value": gloss if gloss is not None else GLOSS.get(colour, 0.2)}],
         "colors": [{"name": "_Color", "value": PALETTE[colour]}]}
    if colour in EMISSION:
        m["colors"].append({"name": "_Emission", "value": EMISSION[colour]})
    if opacity is not None:
        m["floats"].append({"name": "_Opacity", "value": opacity})
    if texture:
        m["textures"] = [{"name": "_MainTex", "value": texture}]
    return m


def r3(v):
    return [round(float(x), 4) for x in v]


def part(name, shape, colour, pos=(0, 0, 0), rot=None, scale=None, children=None, texture=None,
         opacity=None, gloss=None, **dims):
    mesh = {"type": "ProceduralMesh", "shape": shape}
    for key, value in dims.items():
        mesh[key] = r3(value) if isinstance(value, (list, tuple)) else round(float(value), 4)
    if shape in ("Sphere", "Capsule", "Torus", "Cone", "Cylinder", "BeveledCylinder"):
        mesh.setdefault("segments", 20)
    o = {"name": name, "position": r3(pos)}
    if rot:
        o["rotation"] = r3(rot)
    if scale:
        o["scale"] = r3(scale)
    o["components"] = [mesh, {"type": "MeshRenderer",
                                "materials": [material(colour, texture, opacity, gloss)]}]
    if children:
        o["children"] = children
    return o


def node(name, pos=(0, 0, 0), rot=None, scale=None, children=None):
    o = {"name": name, "position": r3(pos)}
    if rot:
        o["rotation"] = r3(rot)
    if scale:
        o["scale"] = r3(scale)
    if children:
        o["children"] = children
    return o


# Builds ---------------------------------------------------------------------------------------
# hip: height of the hips; torso: the torso's height and width (and depth); head: radius; arm: length.
BUILDS = {
    "regular": dict(hip=0.6, torso=(0.56, 0.46, 0.36), head=0.25, arm=0.44, leg=0.095),
    "round": dict(hip=0.5, torso=(0.62, 0.62, 0.52), head=0.26, arm=0.4, leg=0.1),
    "tall": dict(hip=0.72, torso=(0.58, 0.38, 0.3), head=0.22, arm=0.5, leg=0.08),
    "stocky": dict(hip=0.48, torso=(0.58, 0.62, 0.42), head=0.27, arm=0.42, leg=0.12),
}


def torso_mesh(build, colour, texture=None):
    b = BUILDS[build]
    h, w, d = b["torso"]
    centre = (0, h / 2 - 0.04, 0)
    if build == "round":
        return part("Torso", "Sphere", colour, centre, scale=(w / h, 1.0, d / h), radius=h / 2,
                    texture=texture)
    if build == "stocky":
        return part("Torso", "RoundedBox", colour, centre, size=(w, h, d), bevel=0.16, segments=18,
                    texture=texture)
    return part("Torso", "Capsule", colour, centre, scale=(1.0, 1.0, d / w), radius=w / 2, height=h + 0.08,
                texture=texture)


def face(r, eyes=True, cheeks=True, mouth=True):
    parts = []
    z = -r * 0.9
    if eyes:
        for side, label in ((-1, "L"), (1, "R")):
            parts.append(part(f"Eye{label}", "Sphere", "Eye", (side * r * 0.36, r * 0.12, z),
                              scale=(1.0, 1.35, 0.6), radius=r * 0.15, segments=12,
                              children=[part("Shine", "Sphere", "White", (r * 0.05, r * 0.06, -r * 0.1),
                                             radius=r * 0.05, segments=8)]))
    if cheeks:
        for side, label in ((-1, "L"), (1, "R")):
            parts.append(part(f"Cheek{label}", "Sphere", "Cheek", (side * r * 0.6, -r * 0.18, -r * 0.76),
                              scale=(1.0, 0.6, 0.4), radius=r * 0.17, segments=12))
    if mouth:
        parts.append(part("Mouth", "Capsule", "Eye", (0, -r * 0.32, -r * 0.93), rot=(0, 0, 90),
                          scale=(1.0, 1.0, 0.5), radius=r * 0.045, height=r * 0.3, segments=8))
    return parts


def hair_cap(r, colour, lift=0.35, back=0.12, squash=0.66):
    return part("Hair", "Sphere", colour, (0, r * lift, r * back), scale=(1.0, squash, 1.0), radius=r * 1.06)


# Accessories: each returns the parts added to the head (h) and to the body (b), in head / body
# coordinates. r is the head radius, t the torso (height, width, depth).
def acc_rookie(r, t):
    cap = [part("Cap", "Sphere", "Blue", (0, r * 0.42, 0.0), scale=(1.0, 0.55, 1.0), radius=r * 1.06),
           part("Visor", "RoundedBox", "Blue", (0, r * 0.5, -r * 1.05), rot=(-8, 0, 0),
                size=(r * 1.3, 0.035, r * 0.9), bevel=0.015, segments=8),
           part("Button", "Sphere", "White", (0, r * 1.05, 0), radius=0.03, segments=10)]
    return dict(head=cap, body=[])


def acc_sprinter(r, t):
    band = [part("Headband", "Torus", "Red", (0, r * 0.32, 0), scale=(1.0, 1.6, 1.0), radius=r * 0.97,
                 tube=0.035)]
    number = [part("Bib", "RoundedBox", "White", (0, t[0] * 0.5, -t[2] / 2 - 0.005),
                   size=(0.22, 0.16, 0.03), bevel=0.01, segments=6,
                   children=[part("Stripe", "Box", "Red", (0, 0, -0.017), size=(0.16, 0.04, 0.005))])]
    wrist = [part("Wristband", "Torus", "Red", (0, 0, 0), radius=0.08, tube=0.03)]
    return dict(head=band, body=number, wrist=wrist)


def acc_skater(r, t):
    beanie = [part("Beanie", "Sphere", "Orange", (0, r * 0.3, 0.02), scale=(1.0, 0.85, 1.0), radius=r * 1.07),
              part("Cuff", "Torus", "Orange", (0, r * 0.28, 0.0), scale=(1.0, 2.2, 1.0), radius=r * 1.0,
                   tube=0.045),
              part("Pompom", "Sphere", "Yellow", (0, r * 1.22, 0.02), radius=r * 0.28)]
    board = [part("Skateboard", "RoundedBox", "Purple", (0, t[0] * 0.45, t[2] / 2 + 0.06), rot=(0, 0, 75),
                  size=(0.95, 0.24, 0.04), bevel=0.02, segments=8,
                  children=[part("Wheel1", "Cylinder", "Yellow", (0.3, 0, 0.05), rot=(90, 0, 0), radius=0.04,
                                 height=0.04),
                            part("Wheel2", "Cylinder", "Yellow", (-0.3, 0, 0.05), rot=(90, 0, 0), radius=0.04,
                                 height=0.04)])]
    return dict(head=beanie, body=board)


def acc_ninja(r, t):
    hood = [part("Hood", "Sphere", "Black", (0, 0.005, 0.005), radius=r * 1.03),
            part("EyeSlit", "Cylinder", "SkinLight", (0, r * 0.12, 0), radius=r * 1.045, height=r * 0.42),
            part("Band", "Torus", "Red", (0, r * 0.5, 0), scale=(1.0, 1.4, 1.0), radius=r * 0.93, tube=0.03),
            part("BandTail1", "Capsule", "Red", (0.05, r * 0.42, r * 1.05), rot=(60, 0, 20), radius=0.03,
                 height=0.28),
            part("BandTail2", "Capsule", "Red", (-0.04, r * 0.36, r * 1.05), rot=(70, 0, -25), radius=0.03,
                 height=0.24)]
    sword = [part("Sword", "Capsule", "Charcoal", (0.05, t[0] * 0.5, t[2] / 2 + 0.05), rot=(0, 0, 40),
                  radius=0.03, height=0.9,
                  children=[part("Guard", "Cylinder", "Red", (0, -0.2, 0), radius=0.06, height=0.03)])]
    return dict(head=hood, body=sword, no_hair=True, face=dict(cheeks=False, mouth=False))


def acc_pirate(r, t):
    head = [part("Bandana", "Sphere", "Red", (0, r * 0.34, 0.03), scale=(1.0, 0.62, 1.0), radius=r * 1.07),
            part("Knot", "Sphere", "Red", (r * 0.35, r * 0.3, r * 0.95), radius=r * 0.18),
            part("KnotTail", "Capsule", "Red", (r * 0.45, r * 0.05, r * 1.0), rot=(20, 0, 20), radius=0.035,
                 height=0.2),
            part("EyePatch", "Cylinder", "Black", (-r * 0.36, r * 0.12, -r * 0.93), rot=(90, 0, 0),
                 radius=r * 0.2, height=0.03),
            part("PatchStrap", "Torus", "Black", (0, r * 0.2, 0), rot=(0, 0, -22), radius=r * 1.0, tube=0.012),
            part("Beard", "Sphere", "HairBlack", (0, -r * 0.55, -r * 0.45), scale=(1.1, 0.7, 0.8),
                 radius=r * 0.5)]
    belt = [part("Sash", "Torus", "Yellow", (0, 0.06, 0), scale=(1.0, 1.0, t[2] / t[1]), radius=t[1] / 2,
                 tube=0.05)]
    return dict(head=head, body=belt, no_hair=True, face=dict(mouth=False), patch_left=True)


def acc_astronaut(r, t):
    head = [part("Dome", "Sphere", "Glass", (0, r * 0.05, 0), radius=r * 1.45, opacity=0.32, gloss=0.95),
            part("Collar", "Torus", "Steel", (0, -r * 0.95, 0), scale=(1.0, 1.5, 1.0), radius=r * 1.1,
                 tube=0.06),
            part("Antenna", "Cylinder", "Steel", (r * 0.9, r * 1.2, 0.05), rot=(0, 0, -20), radius=0.015,
                 height=0.25, children=[part("Tip", "Sphere", "RedGlow", (0, 0.14, 0), radius=0.035)])]
    pack = [part("Backpack", "RoundedBox", "Steel", (0, t[0] * 0.5, t[2] / 2 + 0.1), size=(t[1] * 0.8, t[0] * 0.75, 0.2),
                 bevel=0.06, segments=12),
            part("Badge", "Cylinder", "Blue", (-t[1] * 0.2, t[0] * 0.62, -t[2] / 2), rot=(90, 0, 0),
                 radius=0.055, height=0.03),
            part("Panel", "RoundedBox", "Red", (t[1] * 0.12, t[0] * 0.35, -t[2] / 2 - 0.01),
                 size=(0.12, 0.1, 0.03), bevel=0.01, segments=6)]
    return dict(head=head, body=pack)


def acc_chef(r, t):
    hat = [part("HatBand", "Cylinder", "White", (0, r * 0.72, 0), radius=r * 0.92, height=r * 0.5),
           part("Puff", "Sphere", "White", (0, r * 1.3, 0), scale=(1.0, 0.75, 1.0), radius=r * 0.95),
           part("PuffL", "Sphere", "White", (-r * 0.45, r * 1.22, 0), radius=r * 0.55),
           part("PuffR", "Sphere", "White", (r * 0.45, r * 1.22, 0), radius=r * 0.55),
           part("Moustache", "Capsule", "HairBrown", (0, -r * 0.2, -r * 0.95), rot=(0, 0, 90),
                scale=(1.0, 1.0, 0.6), radius=r * 0.1, height=r * 0.7)]
    body = [part("Scarf", "Torus", "Red", (0, t[0] - 0.04, 0), scale=(1.0, 1.5, 1.0), radius=t[1] * 0.36,
                 tube=0.05),
            part("Button1", "Sphere", "Charcoal", (0.06, t[0] * 0.62, -t[2] / 2 - 0.015), radius=0.025, segments=8),
            part("Button2", "Sphere", "Charcoal", (0.06, t[0] * 0.42, -t[2] / 2 - 0.02), radius=0.025, segments=8),
            part("Spoon", "Capsule", "Brown", (0, t[0] * 0.3, t[2] / 2 + 0.04), rot=(0, 0, -30), radius=0.025,
                 height=0.6)]
    return dict(head=hat, body=body, face=dict(mouth=False))


def acc_knight(r, t):
    helm = [part("Helmet", "Capsule", "Steel", (0, r * 0.15, 0), radius=r * 1.1, height=r * 2.6),
            part("Visor", "RoundedBox", "Black", (0, r * 0.18, -r * 1.04), size=(r * 1.2, r * 0.16, 0.04),
                 bevel=0.015, segments=6),
            part("Ridge", "RoundedBox", "Steel", (0, r * 0.15, -r * 1.05), size=(0.04, r * 1.4, 0.05),
                 bevel=0.015, segments=6),
            part("Plume", "Capsule", "Red", (0, r * 1.55, r * 0.3), rot=(-35, 0, 0), radius=r * 0.22,
                 height=r * 1.5),
            part("PlumeTip", "Capsule", "Red", (0, r * 1.5, r * 0.95), rot=(-70, 0, 0), radius=r * 0.18,
                 height=r * 1.0)]
    body = [part("Shield", "BeveledCylinder", "Blue", (-t[1] / 2 - 0.06, t[0] * 0.45, -0.05), rot=(0, 0, 90),
                 radius=0.22, height=0.06, bevel=0.02,
                 children=[part("Cross", "Box", "Yellow", (0, 0.035, 0), size=(0.3, 0.01, 0.07)),
                           part("Cross2", "Box", "Yellow", (0, 0.035, 0), size=(0.07, 0.01, 0.3))]),
            part("Belt", "Torus", "Brown", (0, 0.05, 0), scale=(1.0, 1.0, t[2] / t[1]), radius=t[1] / 2,
                 tube=0.04)]
    return dict(head=helm, body=body, no_hair=True, face=dict(eyes=False, cheeks=False, mouth=False))


def acc_wizard(r, t):
    hat = [part("Brim", "BeveledCylinder", "Purple", (0, r * 0.62, 0), radius=r * 1.55, height=0.05,
                bevel=0.02, texture="Pattern_Stars"),
           part("Cone", "Cone", "Purple", (0, r * 1.5, 0.03), rot=(-8, 0, 0), radius=r * 1.0, height=r * 2.0,
                texture="Pattern_Stars"),
           part("Star1", "Sphere", "Yellow", (r * 0.3, r * 1.4, -r * 0.62), scale=(1.0, 1.0, 0.4), radius=0.04,
                segments=10),
           part("Star2", "Sphere", "Yellow", (-r * 0.25, r * 1.9, -r * 0.4), scale=(1.0, 1.0, 0.4), radius=0.03,
                segments=10),
           part("Beard", "Cone", "HairWhite", (0, -r * 0.75, -r * 0.55), rot=(190, 0, 0), radius=r * 0.65,
                height=r * 1.4),
           part("Brows", "Capsule", "HairWhite", (0, r * 0.35, -r * 0.9), rot=(0, 0, 90), radius=0.025,
                height=r * 0.95)]
    robe = [part("Robe", "Cone", "Purple", (0, t[0] * 0.15 - 0.1, 0), radius=t[1] * 0.62, height=t[0] + 0.55,
                 texture="Pattern_Stars")]
    return dict(head=hat, body=robe, no_hair=True, face=dict(mouth=False))


def acc_robot(r, t):
    head = [part("BoxHead", "RoundedBox", "Steel", (0, r * 0.1, 0), size=(r * 2.1, r * 1.8, r * 1.9),
                 bevel=0.06, segments=12),
            part("Screen", "RoundedBox", "Charcoal", (0, r * 0.12, -r * 0.96), size=(r * 1.6, r * 1.0, 0.04),
                 bevel=0.03, segments=8),
            part("EyeL", "Sphere", "Glow", (-r * 0.35, r * 0.2, -r * 0.98), scale=(1.0, 1.0, 0.4), radius=r * 0.15,
                 segments=12),
            part("EyeR", "Sphere", "Glow", (r * 0.35, r * 0.2, -r * 0.98), scale=(1.0, 1.0, 0.4), radius=r * 0.15,
                 segments=12),
            part("Grille", "RoundedBox", "Glow", (0, -r * 0.2, -r * 0.98), size=(r * 0.6, 0.03, 0.02),
                 bevel=0.01, segments=4),
            part("Antenna", "Cylinder", "Charcoal", (0, r * 1.2, 0), radius=0.018, height=r * 0.8,
                 children=[part("Bulb", "Sphere", "RedGlow", (0, r * 0.45, 0), radius=0.055)]),
            part("EarL", "Cylinder", "Grey", (-r * 1.08, r * 0.1, 0), rot=(0, 0, 90), radius=r * 0.3, height=0.08),
            part("EarR", "Cylinder", "Grey", (r * 1.08, r * 0.1, 0), rot=(0, 0, 90), radius=r * 0.3, height=0.08)]
    chest = [part("Light", "Cylinder", "Glow", (0, t[0] * 0.55, -t[2] / 2 - 0.005), rot=(90, 0, 0), radius=0.07,
                  height=0.03),
             part("Bolt1", "Sphere", "Grey", (-t[1] * 0.3, t[0] * 0.8, -t[2] / 2), radius=0.025, segments=8),
             part("Bolt2", "Sphere", "Grey", (t[1] * 0.3, t[0] * 0.8, -t[2] / 2), radius=0.025, segments=8)]
    return dict(head=head, body=chest, no_hair=True, face=dict(eyes=False, cheeks=False, mouth=False))


def acc_surfer(r, t):
    head = [part("Hair", "Sphere", "HairBlond", (0, r * 0.38, r * 0.1), scale=(1.05, 0.7, 1.0), radius=r * 1.08),
            part("Fringe", "Capsule", "HairBlond", (r * 0.3, r * 0.62, -r * 0.7), rot=(0, 0, 60), radius=r * 0.2,
                 height=r * 0.9),
            part("Shades", "RoundedBox", "Black", (0, r * 0.15, -r * 0.95), size=(r * 1.5, r * 0.32, 0.04),
                 bevel=0.03, segments=6, gloss=0.8)]
    body = [part("Lei", "Torus", "Pink", (0, t[0] - 0.06, -0.02), rot=(12, 0, 0), radius=t[1] * 0.4, tube=0.045),
            part("Surfboard", "Capsule", "Teal", (0, t[0] * 0.3, t[2] / 2 + 0.08), rot=(0, 0, 12),
                 scale=(1.0, 1.0, 0.18), radius=0.2, height=1.5,
                 children=[part("BoardStripe", "Capsule", "White", (0, 0, -0.1), scale=(0.25, 0.98, 1.0),
                                radius=0.2, height=1.5)])]
    return dict(head=head, body=body, no_hair=True, face=dict(eyes=False))


def acc_explorer(r, t):
    hat = [part("PithHelmet", "Sphere", "Khaki", (0, r * 0.4, 0), scale=(1.0, 0.8, 1.05), radius=r * 1.1),
           part("Brim", "BeveledCylinder", "Khaki", (0, r * 0.35, 0), radius=r * 1.45, height=0.04, bevel=0.015),
           part("HatBand", "Cylinder", "Brown", (0, r * 0.47, 0), radius=r * 1.09, height=0.06)]
    body = [part("Backpack", "RoundedBox", "Olive", (0, t[0] * 0.5, t[2] / 2 + 0.08), size=(t[1] * 0.75, t[0] * 0.7, 0.18),
                 bevel=0.06, segments=10),
            part("Strap", "Box", "Brown", (0, t[0] * 0.5, -t[2] / 2 + 0.02), rot=(0, 0, 35),
                 size=(0.05, t[0] * 1.1, 0.04)),
            part("Binoculars", "Cylinder", "Charcoal", (0, t[0] * 0.4, -t[2] / 2 - 0.04), rot=(0, 0, 90),
                 radius=0.04, height=0.16)]
    return dict(head=hat, body=body)


def acc_rockstar(r, t):
    spikes = []
    for i, (z, h) in enumerate(((-0.65, 0.8), (-0.25, 1.0), (0.15, 1.0), (0.55, 0.85), (0.9, 0.6))):
        spikes.append(part(f"Spike{i}", "Cone", "HairPink", (0, r * 1.05, r * z * 0.9), rot=(z * 40, 0, 0),
                           radius=r * 0.22, height=r * h))
    head = spikes + [part("Shades", "RoundedBox", "Black", (0, r * 0.15, -r * 0.95),
                          size=(r * 1.5, r * 0.3, 0.04), bevel=0.03, segments=6, gloss=0.8),
                     part("Earring", "Torus", "Gold", (r * 0.98, -r * 0.2, 0), rot=(0, 0, 90), radius=0.03,
                          tube=0.01, segments=10)]
    guitar = [part("Guitar", "Sphere", "Red", (0.02, t[0] * 0.28, t[2] / 2 + 0.12), rot=(0, 0, -40),
                   scale=(1.0, 1.25, 0.3), radius=0.2,
                   children=[part("Neck", "Box", "Brown", (0.0, 0.36, 0), size=(0.06, 0.4, 0.05)),
                             part("Hole", "Cylinder", "Black", (0, 0.05, 0.0), rot=(90, 0, 0), radius=0.07,
                                  height=0.05)])]
    return dict(head=head, body=guitar, no_hair=True, face=dict(eyes=False))


def acc_detective(r, t):
    hat = [part("Brim", "BeveledCylinder", "Brown", (0, r * 0.55, 0), rot=(-6, 0, 0), radius=r * 1.45,
                height=0.04, bevel=0.015),
           part("Crown", "Cylinder", "Brown", (0, r * 0.85, 0.01), radius=r * 0.92, height=r * 0.7),
           part("HatBand", "Cylinder", "Black", (0, r * 0.66, 0.01), radius=r * 0.94, height=r * 0.18),
           part("Pipe", "Capsule", "Brown", (r * 0.25, -r * 0.35, -r * 1.05), rot=(90, 0, 0), radius=0.015,
                height=0.16, children=[part("Bowl", "Cylinder", "Brown", (0, 0.08, 0.03), rot=(90, 0, 0),
                                            radius=0.03, height=0.06)])]
    coat = [part("Collar", "Torus", "Tan", (0, t[0] - 0.06, 0), scale=(1.0, 2.0, 1.0), radius=t[1] * 0.38,
                 tube=0.05),
            part("CoatTail", "Cone", "Tan", (0, -0.08, 0), rot=(180, 0, 0), radius=t[1] * 0.6, height=0.32)]
    glass = [part("Magnifier", "Torus", "Gold", (0, 0, 0), radius=0.08, tube=0.015, segments=16)]
    return dict(head=hat, body=coat, left_hand=glass)


def acc_farmer(r, t):
    hat = [part("StrawBrim", "BeveledCylinder", "Straw", (0, r * 0.5, 0), radius=r * 1.75, height=0.04,
                bevel=0.015),
           part("StrawCrown", "Sphere", "Straw", (0, r * 0.62, 0.02), scale=(1.0, 0.75, 1.0), radius=r * 0.98),
           part("HatBand", "Cylinder", "Red", (0, r * 0.6, 0.02), radius=r * 0.99, height=0.05)]
    overalls = [part("Bib", "RoundedBox", "Denim", (0, t[0] * 0.45, -t[2] / 2 + 0.03),
                     size=(t[1] * 0.62, t[0] * 0.5, 0.06), bevel=0.02, segments=6,
                     children=[part("Pocket", "RoundedBox", "Denim", (0, 0, -0.035), size=(0.12, 0.1, 0.02),
                                    bevel=0.008, segments=4)]),
                part("Pants", "Cylinder", "Denim", (0, 0.02, 0), scale=(1.0, 1.0, t[2] / t[1]),
                     radius=t[1] / 2 + 0.01, height=0.2),
                part("Pitchfork", "Cylinder", "Brown", (0, t[0] * 0.3, t[2] / 2 + 0.05), rot=(0, 0, 20),
                     radius=0.022, height=1.2,
                     children=[part("Tine", "Box", "Steel", (0, 0.62, 0), size=(0.18, 0.03, 0.03))])]
    return dict(head=hat, body=overalls, legs_colour="Denim")


def acc_champion(r, t):
    crown = [part("Laurel", "Torus", "Green", (0, r * 0.45, 0), scale=(1.0, 1.5, 1.0), radius=r * 0.98,
                  tube=0.045),
             part("Crown", "Cylinder", "Gold", (0, r * 0.95, 0), radius=r * 0.6, height=r * 0.3)]
    for i in range(5):
        a = i * 2 * math.pi / 5
        crown.append(part(f"Point{i}", "Cone", "Gold", (math.sin(a) * r * 0.5, r * 1.2, -math.cos(a) * r * 0.5),
                          radius=r * 0.12, height=r * 0.3, segments=10))
    medal = [part("Ribbon", "Torus", "Blue", (0, t[0] * 0.78, -0.02), rot=(20, 0, 0), scale=(1.0, 1.0, 1.2),
                  radius=t[1] * 0.3, tube=0.022),
             part("Medal", "BeveledCylinder", "Gold", (0, t[0] * 0.45, -t[2] / 2 - 0.02), rot=(90, 0, 0),
                  radius=0.085, height=0.03, bevel=0.01),
             part("Cape", "RoundedBox", "Red", (0, t[0] * 0.4, t[2] / 2 + 0.03), rot=(-6, 0, 0),
                  size=(t[1] * 1.05, t[0] * 1.1, 0.04), bevel=0.02, segments=6)]
    return dict(head=crown, body=medal)


def acc_rival(r, t):
    hair = []
    for i, (x, z, lean) in enumerate(((-0.5, -0.3, -30), (0.0, -0.5, 0), (0.5, -0.3, 30), (-0.3, 0.4, -20),
                                      (0.3, 0.4, 20), (0.0, 0.1, 0))):
        hair.append(part(f"Spike{i}", "Cone", "HairBlack", (r * x, r * 0.85, r * z), rot=(z * 40, 0, -lean),
                         radius=r * 0.3, height=r * 0.8))
    head = [part("HairBase", "Sphere", "HairBlack", (0, r * 0.35, r * 0.12), scale=(1.0, 0.66, 1.0),
                 radius=r * 1.06)] + hair + [
        part("BrowL", "Box", "HairBlack", (-r * 0.36, r * 0.36, -r * 0.9), rot=(0, 0, -20), size=(r * 0.4, 0.035, 0.03)),
        part("BrowR", "Box", "HairBlack", (r * 0.36, r * 0.36, -r * 0.9), rot=(0, 0, 20), size=(r * 0.4, 0.035, 0.03)),
        part("Scar", "Box", "Crimson", (r * 0.55, -r * 0.05, -r * 0.8), rot=(0, -30, 60), size=(r * 0.3, 0.02, 0.02))]
    jacket = [part("Stripe", "Torus", "Yellow", (0, t[0] * 0.55, 0), scale=(1.0, 1.0, t[2] / t[1]),
                   radius=t[1] / 2 + 0.005, tube=0.03),
              part("Collar", "Torus", "Black", (0, t[0] - 0.05, 0), scale=(1.0, 1.8, 1.0), radius=t[1] * 0.34,
                   tube=0.045)]
    return dict(head=head, body=jacket, no_hair=True, face=dict(cheeks=False))


def acc_legend(r, t):
    head = [part("Halo", "Torus", "Gold", (0, r * 1.45, 0), rot=(-10, 0, 0), radius=r * 0.75, tube=0.03),
            part("Hair", "Sphere", "HairWhite", (0, r * 0.35, r * 0.15), scale=(1.05, 0.7, 1.0), radius=r * 1.07),
            part("Beard", "Sphere", "HairWhite", (0, -r * 0.55, -r * 0.4), scale=(1.0, 1.0, 0.8), radius=r * 0.55),
            part("Moustache", "Capsule", "HairWhite", (0, -r * 0.22, -r * 0.93), rot=(0, 0, 90), radius=r * 0.11,
                 height=r * 0.8)]
    body = [part("Cape", "RoundedBox", "Purple", (0, t[0] * 0.35, t[2] / 2 + 0.04), rot=(-8, 0, 0),
                 size=(t[1] * 1.15, t[0] * 1.3, 0.04), bevel=0.02, segments=6),
            part("Clasp", "Sphere", "Gold", (0, t[0] * 0.85, -t[2] / 2 + 0.02), radius=0.05),
            part("Emblem", "BeveledCylinder", "Gold", (0, t[0] * 0.5, -t[2] / 2 - 0.02), rot=(90, 0, 0),
                 radius=0.1, height=0.03, bevel=0.01,
                 children=[part("Gem", "Sphere", "Violet", (0, 0.02, 0), scale=(1.0, 0.4, 1.0), radius=0.05)])]
    return dict(head=head, body=body, no_hair=True, face=dict(mouth=False))


def acc_viking(r, t):
    head = [part("Helmet", "Sphere", "Steel", (0, r * 0.38, 0.0), scale=(1.0, 0.62, 1.0), radius=r * 1.08),
            part("HelmetBand", "Torus", "Brown", (0, r * 0.36, 0), scale=(1.0, 1.4, 1.0), radius=r * 1.02,
                 tube=0.035),
            part("HornL", "Cone", "Cream", (-r * 1.15, r * 0.95, 0), rot=(0, 0, 32), radius=r * 0.26,
                 height=r * 1.3, segments=14),
            part("HornR", "Cone", "Cream", (r * 1.15, r * 0.95, 0), rot=(0, 0, -32), radius=r * 0.26,
                 height=r * 1.3, segments=14),
            part("Beard", "Sphere", "HairRed", (0, -r * 0.72, -r * 0.42), scale=(1.25, 1.35, 0.85), radius=r * 0.62),
            part("BraidL", "Capsule", "HairRed", (-r * 0.3, -r * 1.2, -r * 0.6), radius=0.035, height=0.2),
            part("BraidR", "Capsule", "HairRed", (r * 0.3, -r * 1.2, -r * 0.6), radius=0.035, height=0.2),
            part("Moustache", "Capsule", "HairRed", (0, -r * 0.22, -r * 0.95), rot=(0, 0, 90), radius=r * 0.12,
                 height=r * 0.85)]
    body = [part("FurCollar", "Torus", "Cream", (0, t[0] - 0.05, 0), scale=(1.0, 1.6, 1.0), radius=t[1] * 0.38,
                 tube=0.075),
            part("Shield", "BeveledCylinder", "Crimson", (0, t[0] * 0.45, t[2] / 2 + 0.04), rot=(90, 0, 0),
                 radius=0.3, height=0.05, bevel=0.015,
                 children=[part("Boss", "Sphere", "Steel", (0, -0.03, 0), scale=(1.0, 0.5, 1.0), radius=0.08),
                           part("Band", "Box", "White", (0, -0.015, 0), size=(0.58, 0.01, 0.07))]),
            part("Belt", "Torus", "Black", (0, 0.05, 0), scale=(1.0, 1.0, t[2] / t[1]), radius=t[1] / 2,
                 tube=0.045,
                 children=[part("Buckle", "RoundedBox", "Gold", (0, 0, -t[2] / 2 - 0.01), size=(0.12, 0.1, 0.03),
                                bevel=0.01, segments=4)])]
    return dict(head=head, body=body, no_hair=True, face=dict(mouth=False))


def acc_clown(r, t):
    head = [part("WigL", "Sphere", "Orange", (-r * 0.95, r * 0.35, r * 0.1), radius=r * 0.55),
            part("WigR", "Sphere", "Orange", (r * 0.95, r * 0.35, r * 0.1), radius=r * 0.55),
            part("WigBack", "Sphere", "Orange", (0, r * 0.25, r * 0.75), radius=r * 0.6),
            part("Nose", "Sphere", "Red", (0, -r * 0.02, -r * 1.02), radius=r * 0.22, gloss=0.6),
            part("Grin", "Capsule", "Red", (0, -r * 0.4, -r * 0.9), rot=(0, 0, 90), scale=(1.0, 1.0, 0.5),
                 radius=r * 0.08, height=r * 0.7, segments=10),
            part("TinyHat", "Cone", "Green", (r * 0.15, r * 1.2, 0), rot=(0, 0, -12), radius=r * 0.35,
                 height=r * 0.8,
                 children=[part("Pompom", "Sphere", "Yellow", (0, r * 0.45, 0), radius=r * 0.14)])]
    body = [part("Ruff", "Torus", "Yellow", (0, t[0] - 0.05, 0), scale=(1.0, 2.4, 1.0), radius=t[1] * 0.4,
                 tube=0.08, segments=12)]
    for i, (y, colour) in enumerate(((0.62, "Blue"), (0.42, "Yellow"), (0.22, "Lime"))):
        body.append(part(f"Button{i}", "Sphere", colour, (0, t[0] * y, -t[2] / 2 - 0.03), radius=0.055,
                         segments=12))
    return dict(head=head, body=body, no_hair=True, face=dict(mouth=False, cheeks=False))


# The cast: build, skin, hair, shirt (or texture), trousers, shoes, accessory.
CAST = {
    "Rookie": dict(build="regular", skin="SkinWarm", hair="HairBrown", shirt="Sky", pants="Navy", shoes="White",
                   acc=acc_rookie),
    "Sprinter": dict(build="tall", skin="SkinDeep", hair="HairBlack", shirt="Yellow", pants="Green", shoes="Red",
                     acc=acc_sprinter),
    "Skater": dict(build="regular", skin="SkinLight", hair="HairRed", shirt="Lime", pants="Charcoal", shoes="Orange",
                   acc=acc_skater),
    "Ninja": dict(build="tall", skin="SkinLight", hair="HairBlack", shirt="Black", pants="Black", shoes="Charcoal",
                  acc=acc_ninja),
    "Pirate": dict(build="stocky", skin="SkinTan", hair="HairBlack", shirt="White", shirt_tex="Pattern_Stripes",
                   pants="Brown", shoes="Black", acc=acc_pirate),
    "Astronaut": dict(build="round", skin="SkinLight", hair="HairBrown", shirt="White", pants="White", shoes="Grey",
                      sleeves="White", acc=acc_astronaut),
    "Chef": dict(build="round", skin="SkinWarm", hair="HairBrown", shirt="White", pants="Charcoal", shoes="Black",
                 acc=acc_chef),
    "Knight": dict(build="stocky", skin="SkinLight", hair="HairBlond", shirt="Steel", pants="Steel", shoes="Grey",
                   sleeves="Steel", acc=acc_knight),
    "Wizard": dict(build="tall", skin="SkinLight", hair="HairWhite", shirt="Purple", shirt_tex="Pattern_Stars",
                   pants="Purple", shoes="Brown", acc=acc_wizard),
    "Robot": dict(build="stocky", skin="Steel", hair="Grey", shirt="Steel", pants="Grey", shoes="Charcoal",
                  sleeves="Grey", hands="Charcoal", acc=acc_robot),
    "Surfer": dict(build="tall", skin="SkinTan", hair="HairBlond", shirt="Orange", pants="Teal", shoes="SkinTan",
                   acc=acc_surfer),
    "Explorer": dict(build="regular", skin="SkinTan", hair="HairBrown", shirt="Khaki", pants="Olive", shoes="Brown",
                     acc=acc_explorer),
    "Rockstar": dict(build="tall", skin="SkinLight", hair="HairPink", shirt="Black", pants="Charcoal", shoes="Red",
                     acc=acc_rockstar),
    "Detective": dict(build="regular", skin="SkinLight", hair="HairBrown", shirt="Tan", pants="Brown",
                      shoes="Black", acc=acc_detective),
    "Farmer": dict(build="round", skin="SkinWarm", hair="HairRed", shirt="Red", pants="Denim", shoes="Brown",
                   acc=acc_farmer),
    "Champion": dict(build="stocky", skin="SkinDeep", hair="HairBlack", shirt="Gold", pants="White", shoes="Gold",
                     acc=acc_champion),
    "Rival": dict(build="regular", skin="SkinWarm", hair="HairBlack", shirt="Crimson", pants="Black", shoes="White",
                  acc=acc_rival),
    "Legend": dict(build="round", skin="SkinDeep", hair="HairWhite", shirt="Violet", pants="Navy", shoes="Gold",
                   acc=acc_legend),
    "Viking": dict(build="stocky", skin="SkinLight", hair="HairRed", shirt="Olive", pants="Charcoal", shoes="Brown",
                   sleeves="Cream", acc=acc_viking),
    "Clown": dict(build="round", skin="White", hair="Orange", shirt="Pink", pants="Blue", shoes="Red",
                  hands="White", acc=acc_clown),
}

HELD_DISC_SCALE = 0.55


def arm(side, b, look, extra_hand=None, holds_disc=False):
    label = "R" if side > 0 else "L"
    h, w, d = b["torso"]
    length = b["arm"]
    sleeve = look.get("sleeves", look.get("shirt"))
    children = [part("Upper", "Capsule", sleeve, (0, -length * 0.25, 0), radius=0.078, height=length * 0.55),
                part("Lower", "Capsule", look.get("hands", look["skin"]) if "sleeves" not in look else sleeve,
                     (0, -length * 0.62, 0), radius=0.068, height=length * 0.5),
                part("Hand", "Sphere", look.get("hands", look["skin"]), (0, -length + 0.04, 0), radius=0.085)]
    if extra_hand:
        children.append(node("HandProps", (0, -length + 0.04, -0.02), rot=(90, 0, 0), children=extra_hand))
    if holds_disc:
        # The hand grips the disc's upper rim; the disc stands upright, facing the camera.
        children.append(node("DiscParent", (0.1, -length - 0.14, -0.08), rot=(90, 0, 0),
                             scale=(HELD_DISC_SCALE,) * 3))
    return node(f"Arm{label}", (side * (w / 2 + 0.04), h - 0.12, 0), rot=(0, 0, side * REST_ARM), children=children)


REST_ARM = 10.0


def character(name, look):
    b = BUILDS[look["build"]]
    h, w, d = b["torso"]
    r = b["head"]
    acc = look["acc"](r, b["torso"])
    face_opts = acc.get("face", {})

    head_children = [part("Skull", "Sphere", look["skin"], (0, 0, 0), radius=r)]
    head_children += face(r, **face_opts)
    if acc.get("patch_left"):
        head_children = [c for c in head_children if c["name"] != "EyeL"]
    if not acc.get("no_hair"):
        head_children.append(hair_cap(r, look["hair"]))
    head_children += acc["head"]
    head = node("Head", (0, h - 0.04, 0), children=[node("HeadPivot", (0, r * 0.92, 0), children=head_children)])

    body_children = [torso_mesh(look["build"], look["shirt"], look.get("shirt_tex"))]
    body_children += acc["body"]
    body_children.append(head)
    left_props = acc.get("left_hand") or acc.get("wrist")
    body_children.append(arm(-1, b, look, extra_hand=left_props))
    body_children.append(arm(1, b, look, holds_disc=True))

    legs = []
    for side, label in ((-1, "L"), (1, "R")):
        x = side * min(w * 0.22, 0.14)
        legs.append(node(f"Leg{label}", (x, 0, 0), children=[
            part("Thigh", "Capsule", acc.get("legs_colour", look["pants"]), (0, b["hip"] * 0.55 + 0.02, 0),
                 radius=b["leg"], height=b["hip"] * 0.95),
            part("Shoe", "RoundedBox", look["shoes"], (0, 0.05, -0.04), size=(b["leg"] * 2 + 0.05, 0.1, 0.28),
                 bevel=0.045, segments=8)]))

    rig = node("Rig", children=legs + [node("Body", (0, b["hip"], 0), children=body_children)])
    template = {
        "name": f"Character_{name}",
        "components": [{"type": "CharacterModel", "m_discParent": "Rig/Body/ArmR/DiscParent",
                        "m_animator": "."},
                       animator(b)],
        "children": [rig],
    }
    return template


# Animation -----------------------------------------------------------------------------------
def track(path, prop, keys, interpolation=None):
    t = {"path": path, "property": prop, "keys": [[round(k, 4), round(v, 4)] for k, v in keys]}
    if interpolation:
        t["interpolation"] = interpolation
    return t


def animator(b):
    hip = b["hip"]
    idle = {"name": "Idle", "length": 2.0, "tracks": [
        track("Rig/Body", "localPosition.y", [(0, hip), (1.0, hip + 0.025), (2.0, hip)]),
        track("Rig/Body", "localScale.y", [(0, 1.0), (1.0, 1.02), (2.0, 1.0)]),
        track("Rig/Body/Head", "localEulerAngles.z", [(0, 0), (1.0, 3.0), (2.0, 0)]),
        track("Rig/Body/ArmL", "localEulerAngles.z", [(0, -REST_ARM), (1.0, -REST_ARM - 4), (2.0, -REST_ARM)]),
        track("Rig/Body/ArmR", "localEulerAngles.z", [(0, REST_ARM), (1.0, REST_ARM + 3), (2.0, REST_ARM)]),
    ]}
    win = {"name": "Win", "length": 0.7, "tracks": [
        track("Rig", "localPosition.y", [(0, 0), (0.3, 0.34), (0.6, 0), (0.7, 0)]),
        track("Rig/Body", "localScale.y", [(0, 0.92), (0.12, 1.06), (0.5, 1.0), (0.62, 0.9), (0.7, 0.92)]),
        track("Rig/Body", "localPosition.y", [(0, hip), (0.7, hip)]),
        track("Rig/Body/Head", "localEulerAngles.x", [(0, 8), (0.3, 14), (0.7, 8)]),
        track("Rig/Body/Head", "localEulerAngles.z", [(0, 0), (0.7, 0)]),
        track("Rig/Body/ArmL", "localEulerAngles.z", [(0, -150), (0.3, -168), (0.7, -150)]),
        track("Rig/Body/ArmR", "localEulerAngles.z", [(0, 150), (0.3, 168), (0.7, 150)]),
    ]}
    lose = {"name": "Lose", "length": 0.8, "tracks": [
        track("Rig/Body", "localPosition.y", [(0, hip), (0.8, hip - 0.05)]),
        track("Rig/Body", "localEulerAngles.x", [(0, 0), (0.8, -14)]),
        track("Rig/Body/Head", "localEulerAngles.x", [(0, 0), (0.8, -26)]),
        track("Rig/Body/Head", "localEulerAngles.z", [(0, 0), (0.8, 0)]),
        track("Rig/Body/ArmL", "localEulerAngles.z", [(0, -REST_ARM), (0.8, -3)]),
        track("Rig/Body/ArmR", "localEulerAngles.z", [(0, REST_ARM), (0.8, 3)]),
        track("Rig/Body/ArmL", "localEulerAngles.x", [(0, 0), (0.8, -14)]),
        track("Rig/Body/ArmR", "localEulerAngles.x", [(0, 0), (0.8, -14)]),
    ]}
    return {"type": "Animator", "controller": {
        "parameters": [{"name": "Win", "type": "Trigger"}, {"name": "Lose", "type": "Trigger"}],
        "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": "Idle", "loop": True, "speed": 1.0},
                   {"name": "Win", "clip": "Win", "loop": True, "speed": 1.0},
                   {"name": "Lose", "clip": "Lose", "loop": False, "speed": 1.0}],
        "transitions": [{"from": "Any", "to": "Win", "conditions": [{"parameter": "Win"}], "duration": 0.15},
                        {"from": "Any", "to": "Lose", "conditions": [{"parameter": "Lose"}], "duration": 0.25}],
        "clips": [idle, win, lose]}}


# Disc skins ----------------------------------------------------------------------------------
# Body: a bevelled cylinder whose faces carry the skin's painted pattern (game/presentation/
# SkinTextures paints "Disc_<skin>" for exactly these numbers); rim: a glossy torus.
DISC_RADIUS, DISC_HEIGHT, DISC_BEVEL = 0.47, 0.1, 0.03
DISC_CENTRE = 0.06  # the shot disc's bottom face is at its origin, 0.12 thick
SKINS = {
    "Classic": dict(rim="#2f5dab", gloss=0.35),
    "Crimson": dict(rim="#ffc94d", gloss=0.4),
    "Galaxy": dict(rim="#a86ee8", gloss=0.5, emission="#1a0f33"),
    "Gold": dict(rim="#ffe08a", gloss=0.8, emission="#3a2a00", rim_tube=0.06),
    "Honeycomb": dict(rim="#7a4a12", gloss=0.3),
    "Lime": dict(rim="#2e7d32", gloss=0.3),
    "Ocean": dict(rim="#e9fbff", gloss=0.5),
    "Rainbow": dict(rim="#ffffff", gloss=0.45, rim_tube=0.045),
    "Sunset": dict(rim="#ff7a45", gloss=0.35),
    "Zebra": dict(rim="#1d1d24", gloss=0.3, rim_tube=0.05),
    "Lava": dict(rim="#3a2622", gloss=0.35, emission="#4a1400", rim_tube=0.06),
    "Watermelon": dict(rim="#2e9e44", gloss=0.4, rim_tube=0.06),
}


def disc_skin(name, look):
    tube = look.get("rim_tube", 0.055)
    body_mat = {"name": f"DiscSkin_{name}_Body", "shader": "Lit",
                "floats": [{"name": "_Glossiness", "value": look["gloss"]}, {"name": "_Grayscale", "value": 0.0}],
                "colors": [{"name": "_Color", "value": "#ffffff"}],
                "textures": [{"name": "_MainTex", "value": f"Disc_{name}"}]}
    if "emission" in look:
        body_mat["colors"].append({"name": "_Emission", "value": look["emission"]})
    rim_mat = {"name": f"DiscSkin_{name}_Rim", "shader": "Lit",
               "floats": [{"name": "_Glossiness", "value": min(look["gloss"] + 0.2, 0.95)},
                          {"name": "_Grayscale", "value": 0.0}],
               "colors": [{"name": "_Color", "value": look["rim"]}]}
    return {
        "name": f"DiscSkin_{name}",
        "children": [
            {"name": "Body", "position": [0, DISC_CENTRE, 0],
             "components": [{"type": "ProceduralMesh", "shape": "BeveledCylinder", "radius": DISC_RADIUS,
                             "height": DISC_HEIGHT, "bevel": DISC_BEVEL, "segments": 40},
                            {"type": "MeshRenderer", "materials": [body_mat]}]},
            {"name": "Rim", "position": [0, DISC_CENTRE, 0],
             "components": [{"type": "ProceduralMesh", "shape": "Torus", "radius": round(0.5 - tube, 4),
                             "tube": tube, "segments": 40},
                            {"type": "MeshRenderer", "materials": [rim_mat]}]},
        ],
    }


# Cat -----------------------------------------------------------------------------------------
CAT_PLAY_LENGTH = 1.9666667  # the settle waits for exactly this clip


def cat():
    fur = {"name": "Cat_Fur", "shader": "Lit", "floats": [{"name": "_Glossiness", "value": 0.15}],
           "colors": [{"name": "_Color", "value": "#ffffff"}],
           "textures": [{"name": "_MainTex", "value": "CatFur_Tabby"}]}

    def fur_part(name, shape, pos, rot=None, scale=None, children=None, **dims):
        p = part(name, shape, "White", pos, rot, scale, children, **dims)
        p["components"][1]["materials"] = [fur]
        return p

    head = node("Head", (0, 0.3, -0.16), children=[
        fur_part("Skull", "Sphere", (0, 0, 0), scale=(1.1, 0.95, 1.0), radius=0.13),
        fur_part("EarL", "Cone", (-0.075, 0.12, 0.0), rot=(0, 0, 18), radius=0.05, height=0.1, segments=10),
        fur_part("EarR", "Cone", (0.075, 0.12, 0.0), rot=(0, 0, -18), radius=0.05, height=0.1, segments=10),
        part("InnerEarL", "Cone", "Pink", (-0.072, 0.115, -0.02), rot=(0, 0, 18), radius=0.03, height=0.07,
             segments=8),
        part("InnerEarR", "Cone", "Pink", (0.072, 0.115, -0.02), rot=(0, 0, -18), radius=0.03, height=0.07,
             segments=8),
        part("EyeL", "Sphere", "Lime", (-0.05, 0.02, -0.115), scale=(1.0, 1.2, 0.5), radius=0.025, segments=10,
             children=[part("Pupil", "Sphere", "Eye", (0, 0, -0.008), scale=(0.45, 1.0, 1.0), radius=0.02,
                            segments=8)]),
        part("EyeR", "Sphere", "Lime", (0.05, 0.02, -0.115), scale=(1.0, 1.2, 0.5), radius=0.025, segments=10,
             children=[part("Pupil", "Sphere", "Eye", (0, 0, -0.008), scale=(0.45, 1.0, 1.0), radius=0.02,
                            segments=8)]),
        part("Nose", "Sphere", "Pink", (0, -0.025, -0.128), scale=(1.2, 0.8, 0.6), radius=0.018, segments=8),
        part("Muzzle", "Sphere", "White", (0, -0.05, -0.1), scale=(1.3, 0.8, 0.8), radius=0.045, segments=10),
    ])
    tail = node("Tail", (0, 0.12, 0.17), rot=(-35, 0, 0), children=[
        fur_part("TailBase", "Capsule", (0, 0.1, 0), radius=0.03, height=0.24, segments=10),
        fur_part("TailTip", "Capsule", (0, 0.24, -0.03), rot=(-30, 0, 0), radius=0.028, height=0.14, segments=10),
    ])
    paws = [fur_part(f"Paw{i}", "Sphere", (x, 0.035, z), scale=(1.0, 0.7, 1.3), radius=0.04, segments=10)
            for i, (x, z) in enumerate(((-0.07, -0.12), (0.07, -0.12), (-0.09, 0.1), (0.09, 0.1)))]
    body = node("Body", (0, 0, 0), children=[
        fur_part("Torso", "Sphere", (0, 0.14, 0.02), scale=(0.9, 0.85, 1.25), radius=0.15),
        head, tail] + paws)
    root = node("Cat", children=[node("Model", children=[body])])
    root["components"] = [
        {"type": "CatModel", "m_renderer": "Model/Body/Torso", "m_animator": ".",
         "m_catTextures": ["CatFur_Tabby", "CatFur_Spots", "CatFur_Plain"]},
        cat_animator()]
    return root


def cat_animator():
    idle = {"name": "Idle", "length": 2.4, "tracks": [
        track("Model/Body/Tail", "localEulerAngles.z", [(0, -12), (1.2, 12), (2.4, -12)]),
        track("Model/Body/Head", "localEulerAngles.z", [(0, 0), (1.2, 4), (2.4, 0)]),
        track("Model/Body", "localScale.y", [(0, 1.0), (1.2, 1.03), (2.4, 1.0)]),
    ]}
    L = CAT_PLAY_LENGTH
    play = {"name": "Play", "length": L, "tracks": [
        track("Model/Body", "localPosition.y", [(0, 0), (0.3, 0.28), (0.6, 0), (0.9, 0.22), (1.2, 0), (L, 0)]),
        track("Model/Body", "localEulerAngles.y", [(0, 0), (0.6, 180), (1.2, 360), (L, 360)], "Linear"),
        track("Model/Body/Tail", "localEulerAngles.x", [(0, -35), (0.5, -80), (1.0, -20), (L, -35)]),
        track("Model/Body/Head", "localEulerAngles.x", [(0, 0), (0.3, 18), (0.9, 18), (L, 0)]),
    ]}
    couch = {"name": "Couch", "length": 3.0, "tracks": [
        track("Model/Body", "localScale.y", [(0, 0.62), (1.5, 0.66), (3.0, 0.62)]),
        track("Model/Body", "localScale.z", [(0, 1.15), (3.0, 1.15)]),
        track("Model/Body/Head", "localEulerAngles.x", [(0, -20), (3.0, -20)]),
        track("Model/Body/Head", "localPosition.y", [(0, 0.3), (3.0, 0.3)]),
        track("Model/Body/Tail", "localEulerAngles.x", [(0, -95), (3.0, -95)]),
        track("Model/Body/Tail", "localEulerAngles.z", [(0, 0), (1.5, 10), (3.0, 0)]),
    ]}
    return {"type": "Animator", "controller": {
        "parameters": [{"name": "Play", "type": "Trigger"}, {"name": "Couch", "type": "Bool"}],
        "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": "Idle", "loop": True, "speed": 1.0},
                   {"name": "Play", "clip": "Play", "loop": False, "speed": 1.0},
                   {"name": "Couch", "clip": "Couch", "loop": True, "speed": 1.0}],
        "transitions": [{"from": "Any", "to": "Play", "conditions": [{"parameter": "Play"}], "duration": 0.1},
                        {"from": "Play", "to": "Idle", "exitTime": 1.0, "duration": 0.2},
                        {"from": "Idle", "to": "Couch", "conditions": [{"parameter": "Couch", "value": True}],
                         "duration": 0.4},
                        {"from": "Couch", "to": "Idle", "conditions": [{"parameter": "Couch", "value": False}],
                         "duration": 0.3}],
        "clips": [idle, play, couch]}}


# Output --------------------------------------------------------------------------------------
def dump(o, ind=0):
    sp = '  ' * ind
    if isinstance(o, dict):
        if not o:
            return '{}'
        return '{\n' + ',\n'.join(f'{sp}  {json.dumps(k)}: {dump(v, ind + 1)}' for k, v in o.items()) + '\n' + sp + '}'
    if isinstance(o, list):
        if not o:
            return '[]'
        if all(not isinstance(x, (dict, list)) for x in o):
            return json.dumps(o)
        if all(isinstance(x, list) and all(not isinstance(y, (dict, list)) for y in x) for x in o):
            return '[' + ', '.join(json.dumps(x) for x in o) + ']'
        return '[\n' + ',\n'.join(sp + '  ' + dump(x, ind + 1) for x in o) + '\n' + sp + ']'
    return json.dumps(o)


def write(path, template):
    with open(path, 'w') as f:
        f.write(dump(template) + '\n')


def main():
    chars = os.path.join(ROOT, 'content/templates/characters')
    skins = os.path.join(ROOT, 'content/templates/skins')
    for name, look in CAST.items():
        write(os.path.join(chars, f'Character_{name}.json'), character(name, look))
    for name, look in SKINS.items():
        write(os.path.join(skins, f'DiscSkin_{name}.json'), disc_skin(name, look))
    write(os.path.join(skins, 'Cat.json'), cat())
    print(f'{len(CAST)} characters, {len(SKINS)} disc skins and the cat written')


if __name__ == '__main__':
    main()

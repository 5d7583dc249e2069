#!/usr/bin/env python3
"""Writes the finisher duel templates (content/templates/finisher): the finisher object with its
duel camera and the EVEN and ODD guess buttons, the two duel figures (a character model turned to
face +z on a pedestal, with the open hand "index_01_r" the marbles go in, and for the opponent the
speech bubble "BubbleText") and the marble.

Usage: python3 tools/finishergen.py (from the repository root)
"""
import json, os
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'content/templates/finisher')

def lit(name, colour, gloss=0.2, emission=None):
    m = {"name": name, "shader": "Lit", "floats": [{"name": "_Glossiness", "value": gloss}],
         "colors": [{"name": "_Color", "value": colour}]}
    if emission:
        m["colors"].append({"name": "_Emission", "value": emission})
    return m

def mesh(name, shape, material, pos=None, rot=None, scale=None, children=None, **dims):
    o = {"name": name}
    if pos: o["position"] = pos
    if rot: o["rotation"] = rot
    if scale: o["scale"] = scale
    o["components"] = [dict({"type": "ProceduralMesh", "shape": shape}, **dims),
                       {"type": "MeshRenderer", "materials": [material]}]
    if children: o["children"] = children
    return o

def rect(anchorMin=None, anchorMax=None, pos=None, size=None, pivot=None):
    r = {"type": "RectTransform"}
    if anchorMin is not None: r["anchorMin"] = anchorMin
    if anchorMax is not None: r["anchorMax"] = anchorMax
    if pivot is not None: r["pivot"] = pivot
    if pos is not None: r["anchoredPosition"] = pos
    if size is not None: r["sizeDelta"] = size
    return r

def image(colour, radius=0.0, raycast=True, outline=None):
    i = {"type": "Image", "color": colour, "cornerRadius": radius}
    if not raycast: i["raycastTarget"] = False
    if outline: i["outlineWidth"], i["outlineColor"] = outline
    return i

def stretch(name, components, children=None, inset=0):
    o = {"name": name, "components": [rect([0, 0], [1, 1], [0, 0], [-2 * inset, -2 * inset])] + components}
    if children: o["children"] = children
    return o

def text(value, size, colour, effect=None):
    t = {"type": "Text", "text": value, "fontSize": size, "color": colour, "alignment": "MiddleCenter",
         "raycastTarget": False}
    if effect: t.update(effect)
    return t

# The podium each figure stands on: the duel stage is raised above the board, so the figures
# stand on round pedestals that reach down to it (heights in the figure's own units, scale 0.45).
PODIUM_HEIGHT = 1.78
def podium(colour, rim):
    return mesh("Podium", "BeveledCylinder", lit("Finisher_Podium", colour, 0.25),
                pos=[0, -PODIUM_HEIGHT / 2, 0], radius=0.62, height=PODIUM_HEIGHT, bevel=0.08, segments=40,
                children=[mesh("Rim", "Torus", lit("Finisher_PodiumRim", rim, 0.5),
                               pos=[0, PODIUM_HEIGHT / 2 - 0.02, 0], radius=0.6, tube=0.045, segments=40)])

# The hand the marbles lie in: an open palm held up beside the figure, at the height of
# its shoulder, showing them. Marbles fill two columns 0.1 apart along x and rows 0.1 apart along z, so the
# bone sits at the palm's near corner.
def hand_bone(side):
    palm = mesh("Palm", "Sphere", lit("Finisher_Palm", "#f1b98d"), pos=[0.05, -0.035, 0.1],
                scale=[0.34, 0.07, 0.42], radius=0.5, segments=24)
    # Tipped towards whoever watches: the duel camera stands behind the player and in front of
    # the opponent.
    tilt = -30 if side > 0 else 40
    return {"name": "index_01_r", "position": [side * 0.46, 1.2, 0.12], "rotation": [tilt, 0, 0],
            "children": [palm]}

def figure(name, character, side, bubble=False):
    children = [
        {"template": character, "name": "Figure", "rotation": [0, 180, 0]},
        podium("#f3e6c4" if side > 0 else "#b3d7f2", "#f2bf3a" if side > 0 else "#3a6fe0"),
        hand_bone(side),
    ]
    if bubble:
        children.append(speech_bubble())
    return {"name": name, "children": children}

def speech_bubble():
    # A world canvas above the head, turned to face the figure's front (+z); 100 canvas units
    # are one unit of the figure.
    W, H = 210, 100
    shadow = stretch("Shadow", [image("#1d2340", 46, raycast=False)])
    shadow["components"][0]["anchoredPosition"] = [5, -7]
    fill = stretch("Fill", [image("#ffffff", 46, raycast=False, outline=(4, "#2b2630"))])
    tail = {"name": "Tail", "components": [rect([0.5, 0], [0.5, 0], [45, -2], [30, 30]),
                                           image("#ffffff", 6, raycast=False, outline=(4, "#2b2630"))],
            "rotation": [0, 0, 45]}
    label = {"name": "BubbleText", "components": [
        rect([0, 0], [1, 1], [0, 2], [-24, -12]),
        text("", 50, "#2b2630")]}
    bubble = {"name": "Bubble", "active": False,
              "components": [rect([0.5, 0.5], [0.5, 0.5], [0, 0], [W, H])],
              "children": [shadow, tail, fill, label]}
    return {"name": "SpeechBubble", "position": [0.3, 2.2, 0], "rotation": [0, 180, 0],
            "scale": [0.01, 0.01, 0.01],
            "components": [{"type": "Canvas", "renderMode": "WorldSpace"}, rect(size=[W, H])],
            "children": [bubble]}

def marble():
    return mesh("FinisherMarble", "Sphere", lit("Finisher_Marble", "#3a9be8", 0.85, "#0b2a4a"),
                radius=0.24, segments=20,
                children=[mesh("Swirl", "Torus", lit("Finisher_MarbleSwirl", "#ffd23f", 0.8),
                               rot=[70, 0, 20], radius=0.16, tube=0.035, segments=16)])

def guess_button(name, label, x, face, shade):
    W, H = 400, 210
    shadow = stretch("Shadow", [image(shade, 70, raycast=False)])
    shadow["components"][0]["anchoredPosition"] = [0, -14]
    facing = stretch("Face", [image(face, 70)], [
        stretch("Shine", [image("#ffffff40", 56, raycast=False)], None, 0)])
    facing["children"][0]["components"][0].update({"anchorMin": [0, 0.55], "anchorMax": [1, 1],
                                                   "sizeDelta": [-40, -24], "anchoredPosition": [0, -8]})
    caption = stretch("Label", [text(label, 92, "#ffffff", {"effect": "Shadow", "effectColor": "#00000060",
                                                          "effectDistance": [3, -5]})])
    return {"name": name, "components": [
        rect([0.5, 0], [0.5, 0], [x, 250], [W, H]),
        {"type": "PushButton", "targetGraphic": "Face", "m_text": "Label"}],
        "children": [shadow, facing, caption]}

def finisher():
    prompt = {"name": "Prompt", "components": [rect([0.5, 0], [0.5, 0], [0, 520], [860, 150]),
                                               image("#141a33b0", 70, raycast=False)],
              "children": [stretch("Label", [text("Even or odd?", 68, "#ffffff")], None, 20)]}
    buttons = {"name": "GuessButtons", "active": False,
               "components": [{"type": "Canvas", "sortingOrder": 30, "matchWidthOrHeight": 0.5}, rect()],
               "children": [prompt,
                            guess_button("EvenButton", "EVEN", -225, "#3fae6a", "#1f6b40"),
                            guess_button("OddButton", "ODD", 225, "#7b4fd6", "#46287f")]}
    camera = {"name": "DuelCamera", "active": False,
              "components": [{"type": "VirtualCamera", "fieldOfView": 40}]}
    return {"name": "Finisher",
            "components": [{"type": "Finisher", "m_finisherCam": "DuelCamera",
                            "m_buttonsParent": "GuessButtons",
                            "m_evenButton": "GuessButtons/EvenButton",
                            "m_oddButton": "GuessButtons/OddButton",
                            "m_enemyTemplate": "FinisherOpponent", "m_playerTemplate": "FinisherPlayer",
                            "m_marbleTemplate": "FinisherMarble"}],
            "children": [camera, buttons]}

def write(name, o):
    open(os.path.join(OUT, name + '.json'), 'w').write(json.dumps(o, indent=2) + '\n')

write("Finisher", finisher())
write("FinisherPlayer", figure("FinisherPlayer", "Character_Rookie", 1))
write("FinisherOpponent", figure("FinisherOpponent", "Character_Rival", -1, bubble=True))
write("FinisherMarble", marble())

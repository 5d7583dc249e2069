#!/usr/bin/env python3
"""Writes the board, walls, kill zone, target zones and props into the level templates.
Keeps every other child of each template (cameras, characters, showcase rig, markers); of those it
only moves the board markers to the board's ends and the end camera to frame the characters."""
import json, glob, os, sys, math

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
GEN = {"Board", "Walls", "Killzone", "HoleKillzones", "Zones", "Props", "Shooter", "Turns", "Scenery", "Markings",
       "Finisher"}

def dump(o, ind=0):
    sp = '  ' * ind
    if isinstance(o, dict):
        if not o: return '{}'
        return '{\n' + ',\n'.join(f'{sp}  {json.dumps(k)}: {dump(v, ind + 1)}' for k, v in o.items()) + '\n' + sp + '}'
    if isinstance(o, list):
        if not o: return '[]'
        if all(not isinstance(x, (dict, list)) for x in o): return json.dumps(o)
        if all(isinstance(x, dict) and len(x) == 1 and isinstance(list(x.values())[0], list) and
               all(not isinstance(y, (dict, list)) for y in list(x.values())[0]) for x in o):
            return '[\n' + ',\n'.join(sp + '  ' + json.dumps(x) for x in o) + '\n' + sp + ']'
        return '[\n' + ',\n'.join(sp + '  ' + dump(x, ind + 1) for x in o) + '\n' + sp + ']'
    return json.dumps(o)

BOARD_FRICTION = None  # filled from the physics tuning

def board(theme, W, L, C, holes, rows):
    lines = [{"holesPosition": holes.get(r, [])} for r in range(rows)]
    return {
        "name": "Board", "tag": "Ground",
        "components": [
            {"type": "MeshFilter"},
            {"type": "MeshRenderer"},
            {"type": "MeshCollider", "material": BOARD_MATERIAL},
            {"type": "BoardGenerator", "m_meshRenderer": ".", "m_meshFilter": ".", "m_meshCollider": ".",
             "mat": f"Board_{theme}", "m_size": [W, L], "m_Xsubdivisions": C, "m_Zsubdivisions": lines},
            {"type": "BoardDressing", "m_board": ".", "m_top": "Top", "m_sides": "Sides", "m_holeWalls": "HoleWalls",
             "m_thickness": 1.0, "m_holeDepth": 1.0, "m_tileSize": THEMES[theme]["tile"], "m_bevel": 0.08},
        ],
        "children": [drawn("Top", f"Board_{theme}"), drawn("Sides", f"BoardEdge_{theme}"),
                     drawn("HoleWalls", f"BoardHole_{theme}")],
    }

def box(name, tag, pos, size, trigger=False, extra=None, rot=None, material=None):
    col = {"type": "BoxCollider", "size": size}
    if trigger: col["isTrigger"] = True
    if material: col["material"] = material
    o = {"name": name, "position": pos}
    if tag: o["tag"] = tag
    if tag in ("Wall", "DeadWall"): o["layer"] = WALL_LAYER
    if rot: o["rotation"] = rot
    o["components"] = [col] + (extra or [])
    return o

WALL = {"dynamicFriction": 0.1, "staticFriction": 0.1, "bounciness": 0.6, "bounceCombine": "Maximum"}

def walls(theme, W, L, sides, deadBack, marbleEnd):
    ws = []
    if sides:
        for s, name in ((-1, "WallLeft"), (1, "WallRight")):
            # The rail reaches down to the board's underside so it reads as fixed to the board, and
            # so does its collider: a box whose bottom edge lay on the board's top would catch a
            # disc sliding along it and press it into the board.
            w = box(name, "Wall", [s * (W / 2 + 0.25), -0.1, L / 2], [0.5, 1.8, L], material=WALL)
            w["children"] = [model("Model", shape("RoundedBox", size=[0.5, 1.8, L], bevel=0.2), f"Wall_{theme}")]
            ws.append(w)
    if deadBack:
        w = box("DeadWall", "DeadWall", [0, -0.1, L + 0.25], [W + 1.0, 1.8, 0.5])
        w["children"] = [model("Model", shape("RoundedBox", size=[W + 1.0, 1.8, 0.5], bevel=0.2), "DeadWall")]
        ws.append(w)
    if marbleEnd:
        w = box("EndWall", "Wall", [0, 0.0, L + 0.25], [W + 1.0, 2.0, 0.5], material=WALL,
                extra=[{"type": "EndWallMarble"}])
        w["children"] = [model("Model", shape("RoundedBox", size=[W + 1.0, 2.0, 0.5], bevel=0.2), f"Wall_{theme}")]
        ws.append(w)
    return {"name": "Walls", "children": ws}

WALL_LAYER = 9  # walls and solid props: the opponent's rays bounce off this layer

def shooter():
    return {"name": "Shooter", "position": [0, 0, 1],
            "components": [{"type": "ControlDragShoot", "m_discTarget": "DiscTarget", "m_aimVisual": "Aim",
                            "m_arrow": "Aim/Arrow", "m_path": "Aim/Path", "m_ropeCenter": "Rope/Center",
                            "m_visualCenter": "Pivot"}],
            "children": [{"name": "DiscTarget"},
                         {"name": "Aim", "active": False, "children": [{"name": "Arrow", "template": "AimArrow"},
                                                                       {"name": "Path", "template": "AimPath"}]},
                         {"name": "Rope", "template": "SlingshotRope"},
                         {"name": "Pivot"}]}

def turns():
    return {"name": "Turns", "components": [{"type": "AI"}, {"type": "TurnManager", "m_opponentAI": "."}]}

def killzone(W, L):
    # Just under the lake's surface: a disc that falls off sinks into it and dies there, instead of
    # drifting down through metres of high drag before its turn can end. It spreads far around the
    # board: a disc flung hard by a prop or an overshooting opponent still lands over it.
    return box("Killzone", "Killzone", [0, WATER_HEIGHT - 2.2, L / 2], [W + 400, 4, L + 400], trigger=True)

def hole_killzones(W, L, C, R, holes):
    """A kill volume in the lower half of every hole: two marbles side by side can jam between the
    walls of a narrow hole, and a disc wedged there must still leave play."""
    cw, rl = W / C, L / R
    return {"name": "HoleKillzones",
            "children": [box(f"Hole_{r}_{c}", "Killzone", [cw * c - W / 2 + cw / 2, -0.75, rl * r + rl / 2],
                             [cw, 0.5, rl], trigger=True)
                         for r, cols in sorted(holes.items()) for c in cols]}

RANKS = ["Excellent", "Great", "Good"]

# The zone's colours come from its rank through the renderer's property block; the hit overlay
# rests invisible (material "TargetFeedback", opacity 0) and its pulses fade from half opacity back to 0.

def zone(rank, x, z, w, d):
    r = RANKS.index(rank)
    return {
        "name": "Target", "position": [x, 0.0, z],
        "components": [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "Target", "targetRank": rank, "m_opacity": 0.85, "size": [w, 0.6, d],
             "m_collider": "Volume", "m_plane": "Plane", "m_feedback": "Plane/Feedback", "m_text": "Number"},
        ],
        "children": [
            {"name": "Volume", "tag": "Target", "position": [0, 0.3, 0],
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1, 1, 1]}]},
            {"name": "Plane", "position": [0, 0.01, 0], "scale": [w, 1, d],
             "components": [shape("Plane", size=[1, 1, 1]), {"type": "MeshRenderer", "materials": ["TargetZone"]}],
             "children": [{"name": "Feedback", "position": [0, 0.005, 0],
                           "components": [shape("Plane", size=[1, 1, 1]),
                                          {"type": "MeshRenderer", "materials": ["TargetFeedback"]}]}]},
            {"name": "Number", "position": [0, 0.02, -d / 2 + 0.3], "rotation": [90, 0, 0],
             "components": [{"type": "TextLabel", "fontSize": 1.2}]},
        ],
    }

THEMES = {
    "Classic": {"board": "#c8925a", "prefix": "Classic", "tile": 3.0},
    "Frost": {"board": "#cfe8f5", "prefix": "Frost", "tile": 5.0},
    "Marble": {"board": "#e9e2d6", "prefix": "Marble", "tile": 4.0},
}
BOARD_MATERIAL = {"dynamicFriction": 0.2, "staticFriction": 0.2}


# Visuals ------------------------------------------------------------------------------------
# Drawn objects only: a generated shape and a renderer with a material of content/materials, on
# their own child objects on the default layer, never with a collider, so gameplay is unchanged.
def shape(kind, **fields):
    c = {"type": "ProceduralMesh", "shape": kind}
    c.update(fields)
    return c

def model(name, mesh, material, pos=None, rot=None, scale=None, extra=None, children=None):
    o = {"name": name}
    if pos: o["position"] = pos
    if rot: o["rotation"] = rot
    if scale: o["scale"] = scale
    o["components"] = [mesh, {"type": "MeshRenderer", "materials": [material]}] + (extra or [])
    if children: o["children"] = children
    return o

def shadow(sx, sz, pos, name="Shadow"):
    """A soft blob laid just above the board under a prop, so it reads as standing on it."""
    return model(name, shape("Plane", size=[sx, 1, sz]), "BlobShadow", pos=pos)

def drawn(name, material):
    """An object whose mesh filter is filled by code (the board dressing)."""
    return {"name": name, "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer", "materials": [material]}]}

# Props ---------------------------------------------------------------------------------------
def bumper(x, z, force=12.0, r=0.6):
    # The model is a unit post scaled to the bumper; its ring and cap pulse with it.
    body = model("Model", shape("BeveledCylinder", radius=0.5, height=1.0, bevel=0.18, segments=32), "Bumper_Body",
                 pos=[0, 0.4, 0], scale=[2 * r, 0.8, 2 * r],
                 children=[model("Ring", shape("Torus", radius=0.5, tube=0.09, segments=32), "Bumper_Ring",
                                 pos=[0, 0.12, 0]),
                           model("Cap", shape("BeveledCylinder", radius=0.3, height=0.14, bevel=0.06, segments=24),
                                 "Bumper_Cap", pos=[0, 0.52, 0]),
                           model("Base", shape("Torus", radius=0.52, tube=0.06, segments=32), "Bumper_Base",
                                 pos=[0, -0.44, 0])])
    return {"name": "Bumper", "position": [x, 0, z], "layer": WALL_LAYER,
            "components": [{"type": "CylinderCollider", "radius": r, "height": 0.8, "center": [0, 0.4, 0],
                            "material": {"bounciness": 0.0, "dynamicFriction": 0.0, "staticFriction": 0.0}},
                           {"type": "Bumper", "m_force": force, "m_model": "Model"}],
            "children": [shadow(3.0 * r, 3.0 * r, [0, 0.006, 0]), body]}

def portal(x, z, w=2.0):
    # An upright ring the width of the gate, glowing inside, on two feet.
    rx, ry = w / 2, 0.6
    ring = {"name": "Ring", "position": [0, ry + 0.02, 0], "rotation": [90, 0, 0], "scale": [rx, 1, ry],
            "children": [model("Frame", shape("Torus", radius=1.0, tube=0.1, segments=40), "Portal_Frame"),
                         model("Halo", shape("Torus", radius=1.0, tube=0.22, segments=40), "Portal_Halo"),
                         model("Glow", shape("Cylinder", radius=0.94, height=0.02, segments=40), "Portal_Glow")]}
    feet = [model(f"Foot{i}", shape("RoundedBox", size=[0.3, 0.16, 0.4], bevel=0.06), "Portal_Frame",
                  pos=[sx * rx, 0.08, 0]) for i, sx in ((0, -1), (1, 1))]
    return {"name": "Portal", "position": [x, 0, z],
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [w, 1.2, 0.4], "center": [0, 0.6, 0]},
                           {"type": "Portal"}],
            "children": [{"name": "Arch", "position": [0, 0.6, 0], "scale": [w, 1.2, 0.1],
                          "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}]}, ring,
                         shadow(w * 1.25, 0.7, [0, 0.006, 0])] + feet}

def rotating_bar(x, z, length=4.0, sweep=90.0, speed=2.5):
    # A striped beam on a hub at its pivot; the children turn with the bar.
    looks = [model("Beam", shape("RoundedBox", size=[length, 0.5, 0.3], bevel=0.1), "Bar_Stripes",
                   pos=[length / 2, 0.25, 0]),
             model("Hub", shape("BeveledCylinder", radius=0.34, height=0.7, bevel=0.08), "Bar_Hub", pos=[0, 0.35, 0]),
             model("HubCap", shape("Sphere", radius=0.18, segments=16), "Bar_Cap", pos=[0, 0.72, 0]),
             model("EndCap", shape("BeveledCylinder", radius=0.2, height=0.56, bevel=0.06), "Bar_Hub",
                   pos=[length, 0.28, 0]),
             shadow(length + 0.6, 0.9, [length / 2, 0.006, 0]), shadow(1.1, 1.1, [0, 0.007, 0], "HubShadow")]
    return {"name": "RotatingBar", "position": [x, 0, z], "layer": WALL_LAYER,
            "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                           {"type": "BoxCollider", "size": [length, 0.5, 0.3], "center": [length / 2, 0.25, 0],
                            "material": {"bounciness": 0.4}},
                           {"type": "RotatingBar", "m_finalPos": [0, sweep, 0], "m_movingSpeed": speed}],
            "children": [{"name": "Looks", "children": looks}]}

def moving_block(x, z, dx, w=1.6, speed=2.0):
    look = model("Model", shape("RoundedBox", size=[w, 0.6, 0.8], bevel=0.14), "Block_Body",
                 children=[model("Band", shape("RoundedBox", size=[w + 0.02, 0.16, 0.82], bevel=0.05), "Block_Band",
                                 pos=[0, 0.1, 0])])
    return {"name": "MovingBlock", "position": [x, 0, z],
            "components": [{"type": "MovingObject", "m_rigidbody": "Block", "m_finalPos": [dx, 0, 0],
                            "m_movingSpeed": speed}],
            "children": [{"name": "Block", "position": [0, 0.3, 0], "layer": WALL_LAYER,
                          "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                                         {"type": "BoxCollider", "size": [w, 0.6, 0.8],
                                          "material": {"bounciness": 0.3}}],
                          "children": [shadow(w * 1.2, 1.2, [0, -0.294, 0]), look]}]}

def deadzone(x, z, w, d):
    # The dead zone's object is scaled to (w, 1, d) when it is created: the pool and its kerb are
    # laid out in that unit square, the kerb's width divided back by the scale.
    t = 0.14
    kerb = [model("KerbNear", shape("Box", size=[1 + 2 * t / w, 0.08, t / d]), "Deadzone_Rim", pos=[0, 0.04, -0.5 - t / d / 2]),
            model("KerbFar", shape("Box", size=[1 + 2 * t / w, 0.08, t / d]), "Deadzone_Rim", pos=[0, 0.04, 0.5 + t / d / 2]),
            model("KerbLeft", shape("Box", size=[t / w, 0.08, 1]), "Deadzone_Rim", pos=[-0.5 - t / w / 2, 0.04, 0]),
            model("KerbRight", shape("Box", size=[t / w, 0.08, 1]), "Deadzone_Rim", pos=[0.5 + t / w / 2, 0.04, 0])]
    return {"name": "Deadzone", "position": [x, 0, z], "tag": "Deadzone",
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1, 0.6, 1], "center": [0, 0.3, 0]},
                           {"type": "Deadzone", "m_size": [w, d], "spriteRenderer": "Picture"}],
            "children": [{"name": "Picture", "position": [0, 0.015, 0],
                          "components": [shape("Plane", size=[1, 1, 1]),
                                         {"type": "MeshRenderer", "materials": ["Deadzone_Water"]}]}] + kerb}

def dust(x, z, sx, sz):
    """A dust layer lying on the board that a sliding disc wipes clean: 500 texture pixels per unit."""
    return {"name": "Dust", "template": "DustLayer", "position": [x, 0.012, z], "scale": [sx, sz, 1]}

def spinner(speed=110.0, bob=0.07):
    return {"type": "Spinner", "m_degreesPerSecond": speed, "m_bobHeight": bob}

def key(x, z):
    # Stood upright (its local z points down): the bow on top, the shaft and teeth below.
    parts = [model("Shaft", shape("RoundedBox", size=[0.08, 0.08, 0.4], bevel=0.03), "Gold", pos=[0, 0, 0.36]),
             model("Tooth1", shape("RoundedBox", size=[0.14, 0.07, 0.06], bevel=0.02), "Gold", pos=[0.09, 0, 0.46]),
             model("Tooth2", shape("RoundedBox", size=[0.1, 0.07, 0.06], bevel=0.02), "Gold", pos=[0.07, 0, 0.54]),
             model("Gem", shape("Sphere", radius=0.06, segments=12), "Key_Gem", pos=[0, 0, 0])]
    m = model("Model", shape("Torus", radius=0.15, tube=0.05, segments=24), "Gold", pos=[0, 0.22, 0],
              rot=[90, 0, 0], extra=[spinner()], children=parts)
    return {"name": "Key", "position": [x, 0.4, z],
            "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 0.5},
                           {"type": "CollectibleKey", "m_renderer": "Model"}],
            "children": [shadow(0.7, 0.7, [0, -0.394, 0]), m]}

def coin(x, z):
    face = model("Face", shape("Cylinder", radius=0.22, height=0.1, segments=24), "Gold_Dark")
    m = model("Model", shape("BeveledCylinder", radius=0.3, height=0.08, bevel=0.03, segments=32), "Gold",
              pos=[0, 0.05, 0], rot=[90, 0, 0], extra=[spinner(150.0, 0.06)], children=[face])
    return {"name": "Coin", "position": [x, 0.4, z],
            "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 0.45},
                           {"type": "CollectibleSoftCurrency", "m_renderer": "Model"}],
            "children": [shadow(0.75, 0.75, [0, -0.394, 0]), m]}

def back_line(W):
    # Behind the thrower: a disc that comes back past the start line after a shot is void.
    return {"name": "BackLine", "position": [0, 0, -1.5],
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [W + 30, 3, 1.0], "center": [0, 0, 0]},
                           {"type": "BackCollider"}]}


# Materials ----------------------------------------------------------------------------------
# One record per file in content/materials; shader names and properties are the renderer's.
def mat(shader, colors=None, floats=None, textures=None, vectors=None):
    m = {"shader": shader}
    m["floats"] = [{"name": k, "value": v} for k, v in (floats or {}).items()]
    m["colors"] = [{"name": k, "value": v} for k, v in (colors or {}).items()]
    m["vectors"] = [{"name": k, "value": v} for k, v in (vectors or {}).items()]
    m["textures"] = [{"name": k, "value": v} for k, v in (textures or {}).items()]
    return m

def lit(color, gloss=0.2, tex=None, tiling=None, emission=None):
    c = {"_Color": color}
    if emission: c["_Emission"] = emission
    return mat("Lit", c, {"_Glossiness": gloss}, {"_MainTex": tex} if tex else None,
               {"_Tiling": tiling + [0, 0]} if tiling else None)

# Palettes: Classic is a warm wooden table on a lake in a green park under a blue sky; Frost an
# ice slab on a frozen lake in snow under a pale misty sky; Marble a polished slab over a teal
# lagoon at sunset.
PALETTES = {
    "Classic": dict(board=("Wood", "#ffffff", 0.25), edge=("WoodEdge", "#ffffff", 0.15), hole="#6e4424",
                    wall=("Wood", "#f0c890", 0.3), ground=("Grass", "#ffffff"), shore="#e7d3a1",
                    water=("#62c6ea", "#2f8fcf"), deck=("Wood", "#d8b48c"), sky=("#3a8ee6", "#d8efff", "#eef8ff", "SkyClouds", [3, 1])),
    "Frost": dict(board=("Ice", "#ffffff", 0.7), edge=("IceEdge", "#ffffff", 0.5), hole="#3f86b5",
                  wall=("Snow", "#f4fbff", 0.4), ground=("Snow", "#ffffff"), shore="#d7ecf7",
                  water=("#9ad6ee", "#4f94bf"), deck=("Wood", "#aebfd0"), sky=("#8fb6d9", "#eef5fa", "#ffffff", "SkySparkle", [4, 2])),
    "Marble": dict(board=("Marble", "#ffffff", 0.6), edge=("MarbleEdge", "#ffffff", 0.5), hole="#5a5550",
                   wall=("MarbleEdge", "#7fb5ad", 0.6), ground=("Lagoon", "#ffffff"), shore="#e6cfa8",
                   water=("#3cc0b2", "#1b7f83"), deck=("MarbleEdge", "#ffffff"), sky=("#413f8c", "#ffb37d", "#ffd8b3", "SkyVeins", [2, 1])),
}

def materials():
    m = {}
    for theme, p in PALETTES.items():
        tile = 1.0
        m[f"Board_{theme}"] = lit(p["board"][1], p["board"][2], p["board"][0], [tile, tile])
        m[f"BoardEdge_{theme}"] = lit(p["edge"][1], p["edge"][2], p["edge"][0], [1, 1])
        m[f"BoardHole_{theme}"] = lit(p["hole"], 0.1, p["edge"][0], [1, 1])
        m[f"Wall_{theme}"] = lit(p["wall"][1], p["wall"][2], p["wall"][0], [0.5, 4])
        m[f"Ground_{theme}"] = lit(p["ground"][1], 0.05, p["ground"][0], [80, 80])
        m[f"Shore_{theme}"] = lit(p["shore"], 0.05)
        m[f"Water_{theme}"] = mat("Water", {"_Color": p["water"][0], "_DeepColor": p["water"][1]},
                                  {"_WaveScale": 0.28, "_Opacity": 0.92}, {"_MainTex": "Ripples"}, {"_Tiling": [12, 12, 0, 0]})
        # The pier the players stand on: planks at their real size over its 4.6-unit depth.
        m[f"Deck_{theme}"] = lit(p["deck"][1], 0.2, p["deck"][0], [4, 1.5])
        top, horizon, bottom, pattern, tiling = p["sky"]
        m[f"Sky_{theme}"] = mat("Sky", {"_TopColor": top, "_HorizonColor": horizon, "_BottomColor": bottom},
                                None, {"_MainTex": pattern},
                                {"_Tiling": tiling + [0, 0], "_Offset": [0, 0, 0, 0], "_PreOffset": [0, 0, 0, 0]})
    m["Paint_Line"] = mat("Transparent", {"_Color": "#ffffff"}, {"_Opacity": 0.7})
    # Cool to warm as the distance score grows.
    for score, color in zip(range(4, 11), ["#7fd3ff", "#7ff0c8", "#b6f07f", "#ffe36e", "#ffc04d", "#ff9a4d", "#ff6a5c"]):
        m[f"Paint_Score{score}"] = mat("Transparent", {"_Color": color}, {"_Opacity": 0.95})
    m["BlobShadow"] = mat("Transparent", {"_Color": "#10141c"}, {"_Opacity": 0.45}, {"_MainTex": "BlobShadow"})
    m["DeadWall"] = lit("#ff5a4f", 0.3, "Stripes", [6, 1])
    m["Bumper_Body"] = lit("#ff4f7b", 0.75)
    m["Bumper_Ring"] = lit("#ffffff", 0.8, emission="#402030")
    m["Bumper_Cap"] = lit("#ffd23f", 0.8, emission="#403000")
    m["Bumper_Base"] = lit("#3b3f58", 0.4)
    m["Portal_Frame"] = lit("#7b55ff", 0.7, emission="#2a1660")
    m["Portal_Halo"] = mat("Additive", {"_Color": "#5f9cff"}, {"_Opacity": 0.35})
    m["Portal_Glow"] = mat("Additive", {"_Color": "#7ff0ff"}, {"_Opacity": 0.45})
    m["Bar_Stripes"] = lit("#ffcf33", 0.5, "Stripes", [2, 1])
    m["Bar_Hub"] = lit("#5b6476", 0.7)
    m["Bar_Cap"] = lit("#ff4f4f", 0.8)
    m["Block_Body"] = lit("#2fa8ff", 0.6)
    m["Block_Band"] = lit("#ffffff", 0.6)
    m["Deadzone_Water"] = mat("Water", {"_Color": "#3fd6ff", "_DeepColor": "#0b4f8a"},
                              {"_WaveScale": 1.2, "_Opacity": 0.95}, {"_MainTex": "Ripples"}, {"_Tiling": [1, 1, 0, 0]})
    m["Deadzone_Rim"] = lit("#f2ede2", 0.3)
    m["Gold"] = lit("#ffc62e", 0.9, emission="#5a3c00")
    m["Gold_Dark"] = lit("#f0a81c", 0.8, emission="#3a2400")
    m["Key_Gem"] = lit("#35d0ff", 0.9, emission="#0a3050")
    m["TargetZone"] = mat("TargetZone", {"_Color": "#ffffff", "_BorderColor": "#ffffff"},
                          {"_Invert": 0, "_Opacity": 0.85}, None, {"_PreThickness": [1, 1, 0, 0]})
    m["TargetFeedback"] = mat("Transparent", {"_Color": "#ffffff"}, {"_Opacity": 0.0})
    for rank, color in (("Excellent", "#ffc83d"), ("Great", "#ff7a59"), ("Good", "#4fc3f7")):
        m[f"TargetFeedback_{rank}"] = mat("Transparent", {"_Color": color}, {"_Opacity": 0.0})
        m[f"TargetText_{rank}"] = mat("Text", {"_Color": "#ffffff"})
    return m

def write_materials():
    folder = os.path.join(ROOT, 'content/materials')
    os.makedirs(folder, exist_ok=True)
    ms = materials()
    for name in os.listdir(folder):
        if name.endswith('.json') and name[:-5] not in ms:
            os.remove(os.path.join(folder, name))
    for name, m in ms.items():
        record = {"name": name}
        record.update(m)
        open(os.path.join(folder, name + '.json'), 'w').write(dump(record) + '\n')

# Markings -----------------------------------------------------------------------------------
# Painted lines on the board: the throwing line behind the start and, on marble boards, a line
# where each extra point of the distance score begins (score = ceil(e^(k t) / e^k * length)).
SCORE_K, SCORE_LENGTH = 1.5, 10.0

def solid_cells(design, z):
    W, L, C, R = design['W'], design['L'], design['C'], design['R']
    r = min(int(z / (L / R)), R - 1)
    holes = design['holes'].get(r, [])
    return [c for c in range(C) if c not in holes]

def painted_line(name, design, z, material, width=0.08, y=0.004):
    W, C = design['W'], design['C']
    cw = W / C
    parts = [model(f"{name}_{c}", shape("Plane", size=[cw, 1, width]), material,
                   pos=[cw * c - W / 2 + cw / 2, y, z]) for c in solid_cells(design, z)]
    return {"name": name, "children": parts}

def markings(design):
    W, L = design['W'], design['L']
    lines = [painted_line("ThrowLine", design, 0.35, "Paint_Line", width=0.1)]
    if design.get('marble'):
        for score in range(4, int(SCORE_LENGTH) + 1):
            t = 1.0 + math.log((score - 1) / SCORE_LENGTH) / SCORE_K
            if t <= 0.0:
                continue
            z = 1.0 + t * (L - 1.0)
            line = painted_line(f"Score{score}", design, z, f"Paint_Score{score}", width=0.18)
            line["children"].append({"name": "Number", "position": [-W / 2 + 0.35, 0.006, z + 0.35],
                                     "rotation": [90, 0, 0],
                                     "components": [{"type": "TextLabel", "text": str(score), "fontSize": 0.8}]})
            lines.append(line)
    return {"name": "Markings", "children": lines}

# Scenery ------------------------------------------------------------------------------------
WATER_HEIGHT = -1.6   # the kill zone's water surface: a disc falling off drops into it
def scenery(theme, W, L):
    """The lake under the board, its shore and the start deck the characters stand on. Drawn only:
    the ground beyond comes from the main scene's plane generator, at the theme's height."""
    lake = model("Water", shape("Plane", size=[W + 46, 1, L + 90]), f"Water_{theme}", pos=[0, WATER_HEIGHT, L / 2 + 22])
    shore = model("Shore", shape("Plane", size=[W + 52, 1, L + 96]), f"Shore_{theme}",
                  pos=[0, WATER_HEIGHT - 0.25, L / 2 + 22])
    deck = model("Deck", shape("RoundedBox", size=[W + 6, 1.0, 5.0], bevel=0.15), f"BoardEdge_{theme}",
                 pos=[0, -0.52, -2.55],
                 children=[model("Planks", shape("Plane", size=[W + 5.6, 1, 4.6]), f"Deck_{theme}", pos=[0, 0.505, 0]),
                           model("PostLeft", shape("Cylinder", radius=0.2, height=2.6), f"BoardEdge_{theme}",
                                 pos=[-(W / 2 + 2.6), -1.3, -2.0]),
                           model("PostRight", shape("Cylinder", radius=0.2, height=2.6), f"BoardEdge_{theme}",
                                 pos=[W / 2 + 2.6, -1.3, -2.0])])
    return {"name": "Scenery", "children": [lake, shore, deck]}

# Level designs -------------------------------------------------------------------------------
# Each design: width, length, columns, rows, holes {row: [cols]}, zones [(rank, x, z, w, d)],
# walls (sides, deadBack), props [...]. Zones keep the best one hardest to reach: smallest and
# furthest, often behind a hole or a prop.
def zones3(L, x=0.0, spread=0.0, scale=1.0, ex=None):
    g = ("Good", x - spread, L * 0.52, 3.6 * scale, 3.0 * scale)
    gr = ("Great", x, L * 0.70, 2.6 * scale, 2.2 * scale)
    e = ("Excellent", ex if ex is not None else x + spread, L * 0.86, 1.6 * scale, 1.4 * scale)
    return [g, gr, e]

def classic_designs():
    d = []
    d.append(dict(W=6, L=18, C=3, R=6, holes={}, zones=zones3(18, scale=1.1), sides=False, dead=False, props=[]))
    d.append(dict(W=6, L=20, C=3, R=8, holes={3: [0]}, zones=zones3(20), sides=False, dead=False, props=[coin(0, 6)]))
    d.append(dict(W=6, L=22, C=4, R=8, holes={4: [3]}, zones=zones3(22, spread=0.8), sides=True, dead=False,
                  props=[key(-1.2, 8)]))
    d.append(dict(W=7, L=24, C=5, R=8, holes={3: [0], 5: [4]}, zones=zones3(24, spread=1.0), sides=True, dead=False,
                  props=[bumper(1.8, 11), coin(-1.5, 7), dust(0, 5.5, 3.0, 2.4)]))
    d.append(dict(W=6, L=24, C=3, R=8, holes={4: [2]}, zones=zones3(24, spread=-0.8), sides=False, dead=True,
                  props=[portal(0, 8), key(1.5, 13)]))
    d.append(dict(W=7, L=26, C=5, R=10, holes={4: [4], 7: [2]}, zones=zones3(26, spread=1.2, ex=1.6),
                  sides=True, dead=False, props=[rotating_bar(-3.0, 11.5, length=3.2), coin(1.2, 9)]))
    d.append(dict(W=6, L=26, C=3, R=10, holes={5: [0]}, zones=zones3(26), sides=True, dead=True,
                  props=[moving_block(-1.6, 14, 3.2), coin(0.5, 6), coin(-0.5, 6)]))
    d.append(dict(W=7, L=28, C=5, R=10, holes={3: [4], 6: [0]}, zones=zones3(28, spread=1.0), sides=False, dead=True,
                  props=[deadzone(0, 21.5, 3.0, 1.6), bumper(-2.0, 15), key(2.0, 10)]))
    d.append(dict(W=5, L=28, C=5, R=10, holes={4: [0, 4], 8: [0, 4]}, zones=zones3(28, scale=0.9), sides=False,
                  dead=False, props=[coin(0, 8), coin(0, 12), key(0, 16)]))
    d.append(dict(W=4, L=30, C=4, R=12, holes={5: [0], 9: [3]}, zones=zones3(30, scale=0.8), sides=True, dead=True,
                  props=[portal(0, 10, w=1.8), coin(0.8, 16)]))
    d.append(dict(W=8, L=34, C=6, R=12, holes={4: [0, 5], 6: [2, 3], 9: [0, 5]}, zones=zones3(34, spread=1.6, ex=2.2),
                  sides=True, dead=True,
                  props=[bumper(-2.4, 20), rotating_bar(3.6, 16, length=3.0, sweep=-90), key(-2.0, 11)]))
    d.append(dict(W=7, L=36, C=7, R=14, holes={5: [3], 8: [0, 6], 11: [3]}, zones=zones3(36, spread=1.4, scale=0.9),
                  sides=True, dead=True,
                  props=[moving_block(-2.5, 24, 5.0, w=1.4, speed=1.6), deadzone(1.8, 28, 2.2, 1.4), portal(0, 12),
                         bumper(2.4, 18), coin(-1.5, 8), key(1.5, 22)]))
    return d

def frost_designs():
    d = []
    d.append(dict(W=7, L=20, C=4, R=6, holes={}, zones=zones3(20, scale=1.1), sides=True, dead=False, props=[]))
    d.append(dict(W=7, L=22, C=4, R=8, holes={4: [3], 6: [0]}, zones=zones3(22, spread=1.2), sides=True, dead=False,
                  props=[coin(-2.2, 9)]))
    d.append(dict(W=6, L=22, C=3, R=8, holes={3: [2]}, zones=zones3(22, spread=-0.8), sides=False, dead=False,
                  props=[bumper(1.6, 12), key(-1.2, 7)]))
    d.append(dict(W=8, L=24, C=6, R=8, holes={3: [0, 5], 5: [2, 3]}, zones=zones3(24, spread=1.8), sides=True,
                  dead=False, props=[coin(0, 6), portal(1.8, 12)]))
    d.append(dict(W=6, L=26, C=3, R=10, holes={6: [1]}, zones=zones3(26, spread=1.4), sides=True, dead=True,
                  props=[rotating_bar(0, 9.5, length=2.6, sweep=180, speed=3.0)]))
    d.append(dict(W=7, L=26, C=5, R=10, holes={4: [4], 7: [0]}, zones=zones3(26, spread=1.0), sides=False, dead=True,
                  props=[moving_block(-2.0, 12, 4.0), key(2.0, 8)]))
    d.append(dict(W=6, L=28, C=3, R=10, holes={4: [0], 7: [2]}, zones=zones3(28), sides=True, dead=True,
                  props=[deadzone(0, 21.8, 2.6, 1.6), coin(-1.2, 9), coin(1.2, 9)]))
    d.append(dict(W=8, L=30, C=8, R=12, holes={5: [0, 1, 6, 7], 8: [3, 4]}, zones=zones3(30, spread=2.0),
                  sides=True, dead=False, props=[bumper(0, 14), bumper(-2.6, 20), key(2.6, 18)]))
    d.append(dict(W=5, L=30, C=5, R=12, holes={3: [2], 6: [0, 4], 9: [2]}, zones=zones3(30, scale=0.85),
                  sides=False, dead=True, props=[portal(0, 15, w=1.6), coin(-1.8, 11)]))
    d.append(dict(W=7, L=32, C=7, R=12, holes={4: [3], 7: [0, 1, 5, 6]}, zones=zones3(32, spread=1.5, ex=-2.0),
                  sides=True, dead=True, props=[rotating_bar(-3.4, 16, length=3.0), moving_block(1.0, 20, -3.0)]))
    d.append(dict(W=8, L=36, C=8, R=14, holes={4: [0, 7], 6: [3, 4], 10: [1, 6]}, zones=zones3(36, spread=2.0),
                  sides=True, dead=True,
                  props=[deadzone(-1.5, 27, 2.0, 1.4), bumper(2.6, 22), portal(-1.0, 13), key(0, 18)]))
    d.append(dict(W=6, L=40, C=6, R=16, holes={4: [0], 6: [5], 9: [2, 3], 12: [0, 5]}, zones=zones3(40, scale=0.85),
                  sides=True, dead=True,
                  props=[moving_block(-2.0, 30, 4.0, speed=1.5), rotating_bar(2.9, 20, length=2.6, sweep=-90),
                         coin(0, 8), coin(0, 14), key(0.9, 26)]))
    return d

def marble_designs():
    d = []
    for i, (W, L, C, R, holes, props) in enumerate([
        (5, 24, 3, 8, {}, []),
        (5, 26, 3, 8, {4: [0]}, [coin(0, 10)]),
        (6, 26, 4, 8, {3: [3], 6: [0]}, [key(0, 12)]),
        (6, 28, 4, 10, {5: [1, 2]}, [bumper(1.8, 16)]),
        (5, 28, 5, 10, {4: [0, 4], 7: [2]}, [portal(0, 9)]),
        (6, 30, 6, 10, {3: [0, 5], 6: [2, 3]}, [rotating_bar(-2.9, 14, length=2.8)]),
        (6, 30, 3, 12, {6: [1]}, [moving_block(-1.8, 18, 3.6), coin(0, 8)]),
        (7, 32, 7, 12, {4: [3], 8: [0, 6]}, [deadzone(0, 28, 3.0, 1.6), key(1.5, 14)]),
        (5, 32, 5, 12, {3: [1], 6: [3], 9: [1]}, [bumper(-1.6, 20), coin(1.0, 12)]),
        (6, 34, 6, 14, {5: [0, 5], 9: [2, 3]}, [portal(0, 16), rotating_bar(2.9, 24, length=2.6, sweep=-90)]),
        (7, 36, 7, 14, {4: [0, 6], 7: [3], 11: [1, 5]}, [moving_block(-2.5, 26, 5.0), deadzone(1.8, 32, 2.0, 1.4)]),
        (6, 40, 6, 16, {4: [2, 3], 8: [0, 5], 12: [2, 3]}, [bumper(-1.8, 18), bumper(1.8, 26), key(0, 30), coin(0, 10)]),
    ]):
        d.append(dict(W=W, L=L, C=C, R=R, holes=holes, zones=[], sides=True, dead=False, marble=True, props=props))
    return d

# Marble aim markers --------------------------------------------------------------------------
# Marbles score by distance, but the opponent aims by sweeping rays for "Target" volumes of each
# rank and plans a marble throw of 2.5 times the distance to the volume it hits. Marble boards
# therefore carry one invisible marker per rank: a bare Target volume at 1 / 2.5 of the way to
# where that rank's throw should stop, on a line over solid board clear of holes and props. The
# marker draws nothing and marbles ignore it (their score is the distance).
MARBLE_AIM_FACTOR = 2.5
MARBLE_SPAWN = (0.0, 1.3)     # the shooter at z = 1, plus the marble's radius
MARKER_HEIGHT = 0.2           # the marker volume's centre; the rays run along the board at height 0
# Narrow, so every ray that finds it heads within about 1 degree of its centre: the planned
# throw then lands within about half a unit of its line.
MARKER_SIZE = [0.4, 0.6, 0.6]
# Where each rank's planned throw should stop, as a share t of the board (distance score
# ceil(10 e^(1.5 (t - 1))): 10, 9, 8), short enough that the opponent's +-5 % spread stays off
# the end wall.
MARBLE_LANDINGS = (("Excellent", 0.925), ("Great", 0.86), ("Good", 0.78))

def marker(rank, x, z):
    return {
        "name": "Target", "position": [x, 0.0, z],
        "components": [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "Target", "targetRank": rank, "m_opacity": 0.0, "size": MARKER_SIZE, "m_collider": "Volume"},
        ],
        "children": [{"name": "Volume", "tag": "Target", "position": [0, MARKER_HEIGHT, 0],
                      "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1, 1, 1]}]}],
    }

def keep_outs(props):
    """Circles (x, z, r) a marble's line must keep off: bumpers, the hubs of rotating bars and the
    pools. A bar's arm and a moving block cross the lane now and then: timing them is the game."""
    out = []
    for p in props:
        name, (x, _, z) = p["name"], p["position"]
        comps = {c["type"]: c for c in p.get("components", [])}
        if name == "Bumper":
            out.append((x, z, 1.0))
        elif name == "RotatingBar":
            out.append((x, z, 0.9))
        elif name == "Deadzone":
            w, d = comps["Deadzone"]["m_size"]
            out.append((x, z, math.hypot(w, d) / 2 + 0.5))
    return out

def cell_at(design, x, z):
    """The (row, column) under a point of the board, or None off the board."""
    W, L, C, R = design['W'], design['L'], design['C'], design['R']
    if abs(x) > W / 2 or z < 0 or z > L:
        return None
    return min(int(z / (L / R)), R - 1), min(int((x + W / 2) / (W / C)), C - 1)

def lane_cells(design, blocked, x0, z0, x1, z1, spread):
    """The cells a marble (radius 0.3) thrown from (x0, z0) to (x1, z1), off its line by up to
    `spread` at the far end, passes over; None when it would touch a prop."""
    length = math.hypot(x1 - x0, z1 - z0)
    ux, uz = (x1 - x0) / length, (z1 - z0) / length
    n = int(length / 0.1) + 1
    cells = set()
    for k in range(n + 1):
        px, pz = x0 + ux * length * k / n, z0 + uz * length * k / n
        lateral = 0.3 + spread * k / n
        for off in (-lateral, 0.0, lateral):
            qx, qz = px - uz * off, pz + ux * off
            if any(math.hypot(qx - bx, qz - bz) < br for bx, bz, br in blocked):
                return None
            cell = cell_at(design, max(-design['W'] / 2, min(design['W'] / 2, qx)), qz)
            if cell:
                cells.add(cell)
    return cells

def marble_markers(design):
    """Chooses the lane the markers lie on (clear of props, dropping the fewest holes, nearest the
    middle), drops the holes on it and returns one marker per rank."""
    W, L = design['W'], design['L']
    sx, sz = MARBLE_SPAWN
    blocked = keep_outs(design['props'])
    spread = MARKER_SIZE[0] / 2 * MARBLE_AIM_FACTOR
    best = None
    for step in range(-int(W / 2 / 0.25), int(W / 2 / 0.25) + 1):
        xe = step * 0.25
        lines, cells = [], set()
        for rank, t in MARBLE_LANDINGS:
            ze = 1.0 + t * (L - 1.0)
            travel = math.hypot(xe - sx, ze - sz)
            ux, uz = (xe - sx) / travel, (ze - sz) / travel
            # The opponent's planned distance varies by 5 % of the board either way.
            reach = min(travel + 0.05 * L, (L - 0.4 - sz) / uz)
            covered = lane_cells(design, blocked, sx, sz, sx + ux * reach, sz + uz * reach, spread)
            if covered is None:
                break
            cells |= covered
            lines.append((rank, ux, uz, travel))
        else:
            holes = {(r, c) for r, cs in design['holes'].items() for c in cs}
            key = (len(cells & holes), abs(xe))
            if best is None or key < best[0]:
                best = (key, lines, cells & holes)
    if best is None:
        raise SystemExit(f"no lane clear of props for the aim markers of a marble board {W} x {L}")
    _, lines, dropped = best
    design['holes'] = {r: [c for c in cs if (r, c) not in dropped] for r, cs in design['holes'].items()}
    design['holes'] = {r: cs for r, cs in design['holes'].items() if cs}
    markers = []
    for rank, ux, uz, travel in lines:
        flat = math.sqrt((travel / MARBLE_AIM_FACTOR) ** 2 - MARKER_HEIGHT ** 2)
        markers.append(marker(rank, round(sx + ux * flat, 3), round(sz + uz * flat, 3)))
    return markers

def clear_paths(design, margin=0.6):
    """Drops the holes that lie on (or within a disc's reach of) a straight line from the start to a
    zone centre, so that every zone can be reached directly; the other holes stay."""
    W, L, C, R = design['W'], design['L'], design['C'], design['R']
    cw, rl = W / C, L / R
    blocked = set()
    for (_, x, z, _, _) in design['zones']:
        n = int(math.hypot(x, z - 1.0) / 0.1) + 1
        for k in range(n + 1):
            px, pz = x * k / n, 1.0 + (z - 1.0) * k / n
            for c in range(C):
                x0 = cw * c - W / 2
                for r in range(R):
                    z0 = rl * r
                    if x0 - margin <= px <= x0 + cw + margin and z0 - margin <= pz <= z0 + rl + margin:
                        blocked.add((r, c))
    holes = {}
    for r, cols in design['holes'].items():
        kept = [c for c in cols if (r, c) not in blocked]
        if kept:
            holes[r] = kept
    if design['holes'] and not holes:
        # Every planned hole was in the way: open the edges of a middle row instead.
        for r in range(R // 3, R):
            edge = [c for c in (0, C - 1) if (r, c) not in blocked]
            if edge:
                holes[r] = edge
                break
    design['holes'] = holes

def build(theme, i, design):
    clear_paths(design)
    markers = marble_markers(design) if design.get('marble') else []
    W, L = design['W'], design['L']
    children = [board(theme, W, L, design['C'], design['holes'], design['R']),
                walls(theme, W, L, design['sides'], design['dead'], design.get('marble', False)),
                killzone(W, L), hole_killzones(W, L, design['C'], design['R'], design['holes']),
                scenery(theme, W, L)]
    if design['zones']:
        children.append({"name": "Zones", "children": [zone(*z) for z in design['zones']]})
    elif markers:
        children.append({"name": "Zones", "children": markers})
    children.append(markings(design))
    props = list(design['props']) + [back_line(W)]
    children.append({"name": "Props", "children": props})
    children.append(shooter())
    children.append(turns())
    if i + 1 in FINISHER_LEVELS:
        children.append(finisher())
    return children

# Finisher ------------------------------------------------------------------------------------
# Every fourth level of a theme ends with the odd-or-even marble duel. The duel camera stands at
# (1.3, 2, 10) looking along -x and the figures stand 1.3 either side of the finisher's x, 10 along
# its z; the finisher is set back along -x and raised so that the camera sees the player's figure
# from behind, its open hand and the opponent facing it, both on pedestals above the board.
FINISHER_LEVELS = (4, 8, 12)
FINISHER_POSITION = [-1.8, 0.3, 0]

def finisher():
    return {"template": "Finisher", "name": "Finisher", "position": FINISHER_POSITION}

# End camera -----------------------------------------------------------------------------------
# The end of a match shows both characters playing their win and lose animations: the kept
# "Cameras/EndCamera" is placed in front of them (they face the player's side, -z), a little
# above their heads and tipped down, far enough back that both fit across a portrait screen.
END_CAMERA_FOV = 60.0            # degrees, vertical: the virtual camera's default
END_CAMERA_ASPECT = 9.0 / 16.0   # the portrait screen the game is laid out for
END_CAMERA_PITCH = 12.0          # degrees, looking down at the characters
END_CAMERA_LOOK_HEIGHT = 0.95    # above the characters' feet: the middle of their bodies
END_CAMERA_SIDE_MARGIN = 0.75    # beyond each character's centre: its arms and a little air

def frame_end_camera(kept):
    by_name = {c.get('name'): c for c in kept}
    cameras = {c.get('name'): c for c in by_name.get('Cameras', {}).get('children', [])}
    end = cameras.get('EndCamera')
    sides = [by_name[n].get('position', [0, 0, 0]) for n in ('Player', 'Opponent') if n in by_name]
    if end is None or len(sides) != 2:
        return
    (px, py, pz), (ox, oy, oz) = sides
    half_width = abs(px - ox) / 2 + END_CAMERA_SIDE_MARGIN
    half_hfov = math.atan(END_CAMERA_ASPECT * math.tan(math.radians(END_CAMERA_FOV / 2)))
    distance = half_width / math.tan(half_hfov)
    pitch = math.radians(END_CAMERA_PITCH)
    look = [(px + ox) / 2, (py + oy) / 2 + END_CAMERA_LOOK_HEIGHT, (pz + oz) / 2]
    end['position'] = [round(look[0], 3), round(look[1] + distance * math.sin(pitch), 3),
                       round(look[2] - distance * math.cos(pitch), 3)]
    end['rotation'] = [END_CAMERA_PITCH, 0, 0]

def main():
    designs = {"Classic": classic_designs(), "Frost": frost_designs(), "Marble": marble_designs()}
    for theme, ds in designs.items():
        folder = os.path.join(ROOT, 'content/templates/levels', theme.lower())
        for i, design in enumerate(ds):
            path = os.path.join(folder, f'{theme}_Level_{i + 1:02d}.json')
            level = json.load(open(path))
            kept = [c for c in level.get('children', []) if c.get('name') not in GEN]
            for c in kept:
                if c.get('name') == 'Start':
                    c['position'] = [0, 0, 1]
                if c.get('name') == 'End':
                    c['position'] = [0, 0, design['L']]
            frame_end_camera(kept)
            level['children'] = kept + build(theme, i, design)
            open(path, 'w').write(dump(level) + '\n')
    write_materials()
    print('levels and materials written')

if __name__ == '__main__':
    main()

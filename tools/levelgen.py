#!/usr/bin/env python3
"""Writes the board, walls, kill zone, target zones and props into the level templates.
Keeps every other child of each template (cameras, characters, showcase rig, markers)."""
import json, glob, os, sys, math

ROOT = sys.argv[1] if len(sys.argv) > 1 else '/work/main'
GEN = {"Board", "Walls", "Killzone", "Zones", "Props", "Shooter", "Turns"}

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
    mat = {"name": f"Board_{theme}", "shader": "Lit", "colors": [{"name": "_Color", "value": THEMES[theme]['board']}]}
    return {
        "name": "Board", "tag": "Ground",
        "components": [
            {"type": "MeshFilter"},
            {"type": "MeshRenderer"},
            {"type": "MeshCollider", "material": BOARD_MATERIAL},
            {"type": "BoardGenerator", "m_meshRenderer": ".", "m_meshFilter": ".", "m_meshCollider": ".",
             "mat": mat, "m_size": [W, L], "m_Xsubdivisions": C, "m_Zsubdivisions": lines},
        ],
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

def walls(W, L, sides, deadBack, marbleEnd):
    ws = []
    if sides:
        for s, name in ((-1, "WallLeft"), (1, "WallRight")):
            ws.append(box(name, "Wall", [s * (W / 2 + 0.25), 0.4, L / 2], [0.5, 0.8, L], material=WALL))
    if deadBack:
        ws.append(box("DeadWall", "DeadWall", [0, 0.4, L + 0.25], [W + 1.0, 0.8, 0.5]))
    if marbleEnd:
        w = box("EndWall", "Wall", [0, 0.5, L + 0.25], [W + 1.0, 1.0, 0.5], material=WALL,
                extra=[{"type": "EndWallMarble"}])
        ws.append(w)
    return {"name": "Walls", "children": ws}

WALL_LAYER = 9  # walls and solid props: the opponent's rays bounce off this layer

def shooter():
    return {"name": "Shooter", "position": [0, 0, 1],
            "components": [{"type": "ControlDragShoot", "m_discTarget": "DiscTarget", "m_aimVisual": "Aim",
                            "m_arrow": "Aim/Arrow", "m_path": "Aim/Path", "m_ropeCenter": "Rope/Center",
                            "m_visualCenter": "Pivot"}],
            "children": [{"name": "DiscTarget"},
                         {"name": "Aim", "active": False, "children": [{"name": "Arrow"}, {"name": "Path"}]},
                         {"name": "Rope", "children": [{"name": "Center"}]},
                         {"name": "Pivot"}]}

def turns():
    return {"name": "Turns", "components": [{"type": "AI"}, {"type": "TurnManager", "m_opponentAI": "."}]}

def killzone(W, L):
    return box("Killzone", "Killzone", [0, -8, L / 2], [W + 60, 4, L + 60], trigger=True)

RANKS = ["Excellent", "Great", "Good"]
# The zone's colours come from its rank through the renderer's property block; the hit overlay
# rests invisible and its pulses fade from half opacity back to 0.
ZONE_MATERIAL = {"name": "TargetZone", "shader": "TargetZone"}
FEEDBACK_MATERIAL = {"name": "TargetFeedback", "shader": "Transparent",
                     "colors": [{"name": "_Color", "value": "#ffffff"}],
                     "floats": [{"name": "_Opacity", "value": 0.0}]}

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
             "components": [{"type": "ProceduralMesh", "shape": "Plane", "size": [1, 1, 1]},
                            {"type": "MeshRenderer", "materials": [ZONE_MATERIAL]}],
             "children": [{"name": "Feedback", "position": [0, 0.005, 0],
                           "components": [{"type": "ProceduralMesh", "shape": "Plane", "size": [1, 1, 1]},
                                          {"type": "MeshRenderer", "materials": [FEEDBACK_MATERIAL]}]}]},
            {"name": "Number", "position": [0, 0.02, -d / 2 + 0.3], "rotation": [90, 0, 0],
             "components": [{"type": "TextLabel", "fontSize": 1.2}]},
        ],
    }

THEMES = {
    "Classic": {"board": "#c8925a", "prefix": "Classic"},
    "Frost": {"board": "#cfe8f5", "prefix": "Frost"},
    "Marble": {"board": "#e9e2d6", "prefix": "Marble"},
}
BOARD_MATERIAL = {"dynamicFriction": 0.2, "staticFriction": 0.2}

# Props ---------------------------------------------------------------------------------------
def bumper(x, z, force=12.0, r=0.6):
    return {"name": "Bumper", "position": [x, 0, z], "layer": WALL_LAYER,
            "components": [{"type": "CylinderCollider", "radius": r, "height": 0.8, "center": [0, 0.4, 0],
                            "material": {"bounciness": 0.0, "dynamicFriction": 0.0, "staticFriction": 0.0}},
                           {"type": "Bumper", "m_force": force, "m_model": "Model"}],
            "children": [{"name": "Model", "position": [0, 0.4, 0], "scale": [2 * r, 0.8, 2 * r],
                          "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}]}]}

def portal(x, z, w=2.0):
    return {"name": "Portal", "position": [x, 0, z],
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [w, 1.2, 0.4], "center": [0, 0.6, 0]},
                           {"type": "Portal"}],
            "children": [{"name": "Arch", "position": [0, 0.6, 0], "scale": [w, 1.2, 0.1],
                          "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}]}]}

def rotating_bar(x, z, length=4.0, sweep=90.0, speed=2.5):
    return {"name": "RotatingBar", "position": [x, 0, z], "layer": WALL_LAYER,
            "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                           {"type": "BoxCollider", "size": [length, 0.5, 0.3], "center": [length / 2, 0.25, 0],
                            "material": {"bounciness": 0.4}},
                           {"type": "RotatingBar", "m_finalPos": [0, sweep, 0], "m_movingSpeed": speed}]}

def moving_block(x, z, dx, w=1.6, speed=2.0):
    return {"name": "MovingBlock", "position": [x, 0, z],
            "components": [{"type": "MovingObject", "m_rigidbody": "Block", "m_finalPos": [dx, 0, 0],
                            "m_movingSpeed": speed}],
            "children": [{"name": "Block", "position": [0, 0.3, 0], "layer": WALL_LAYER,
                          "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                                         {"type": "BoxCollider", "size": [w, 0.6, 0.8],
                                          "material": {"bounciness": 0.3}}]}]}

def deadzone(x, z, w, d):
    return {"name": "Deadzone", "position": [x, 0, z], "tag": "Deadzone",
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1, 0.6, 1], "center": [0, 0.3, 0]},
                           {"type": "Deadzone", "m_size": [w, d], "spriteRenderer": "Picture"}],
            "children": [{"name": "Picture", "position": [0, 0.015, 0],
                          "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}]}]}

def key(x, z):
    return {"name": "Key", "position": [x, 0.4, z],
            "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 0.5},
                           {"type": "CollectibleKey", "m_renderer": "Model"}],
            "children": [{"name": "Model", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}]}]}

def coin(x, z):
    return {"name": "Coin", "position": [x, 0.4, z],
            "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 0.45},
                           {"type": "CollectibleSoftCurrency", "m_renderer": "Model"}],
            "children": [{"name": "Model", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}]}]}

def back_line(W):
    # Behind the thrower: a disc that comes back past the start line after a shot is void.
    return {"name": "BackLine", "position": [0, 0, -1.5],
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [W + 30, 3, 1.0], "center": [0, 0, 0]},
                           {"type": "BackCollider"}]}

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
                  props=[bumper(1.8, 11), coin(-1.5, 7)]))
    d.append(dict(W=6, L=24, C=3, R=8, holes={4: [2]}, zones=zones3(24, spread=-0.8), sides=False, dead=True,
                  props=[portal(0, 8), key(1.5, 13)]))
    d.append(dict(W=7, L=26, C=5, R=10, holes={4: [0, 4], 7: [2]}, zones=zones3(26, spread=1.2, ex=-1.6),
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
    d.append(dict(W=7, L=22, C=4, R=8, holes={4: [1, 2]}, zones=zones3(22, spread=1.2), sides=True, dead=False,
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
    W, L = design['W'], design['L']
    children = [board(theme, W, L, design['C'], design['holes'], design['R']),
                walls(W, L, design['sides'], design['dead'], design.get('marble', False)),
                killzone(W, L)]
    if design['zones']:
        children.append({"name": "Zones", "children": [zone(*z) for z in design['zones']]})
    props = list(design['props']) + [back_line(W)]
    children.append({"name": "Props", "children": props})
    children.append(shooter())
    children.append(turns())
    return children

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
            level['children'] = kept + build(theme, i, design)
            open(path, 'w').write(dump(level) + '\n')
    print('levels written')

if __name__ == '__main__':
    main()

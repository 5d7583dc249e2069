#!/usr/bin/env python3
"""Include check: every #include "engine/<module>/..." must follow the engine's module stack.

The stack is given as a modules file, one module a line: "<module>: <module it uses> ...". The
build writes it from the engine's CMake targets, so the check and the link line say the same. A
module may include its own headers and those of every module it uses, directly or through the
modules those use. Nothing in engine/ includes game/. The check fails, naming the file and line,
on any other edge, and on a modules file whose modules use each other in a circle.

    check_includes.py SOURCE_ROOT MODULES_FILE
"""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".inl"}


def read_modules(path):
    """{module: set of modules it uses directly}, in the order of the file."""
    uses = {}
    for number, line in enumerate(Path(path).read_text().splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        name, sep, rest = line.partition(":")
        if not sep or not name.strip():
            raise SystemExit(f"{path}:{number}: expected '<module>: <modules it uses>'")
        uses[name.strip()] = set(rest.split())
    for name, used in uses.items():
        for other in sorted(used - uses.keys()):
            raise SystemExit(f"{path}: module {name} uses {other}, which is not a module")
    return uses


def find_circle(uses):
    """A list of modules that use each other in a circle, or None."""
    state = {}

    def visit(name, path):
        state[name] = "open"
        for other in sorted(uses[name]):
            if state.get(other) == "open":
                return path[path.index(other):] + [other] if other in path else [name, other]
            if other not in state:
                circle = visit(other, path + [other])
                if circle:
                    return circle
        state[name] = "done"
        return None

    for name in uses:
        if name not in state:
            circle = visit(name, [name])
            if circle:
                return circle
    return None


def reachable(uses):
    """{module: every module it may include, itself included}."""
    result = {}

    def below(name):
        if name not in result:
            result[name] = {name}
            for other in uses[name]:
                result[name] |= below(other)
        return result[name]

    for name in uses:
        below(name)
    return result


def check(root, uses):
    """Lines "file:line: message" for every include that runs against the stack."""
    allowed = reachable(uses)
    engine = Path(root) / "engine"
    faults = []
    for path in sorted(p for p in engine.rglob("*") if p.suffix in SOURCE_SUFFIXES):
        relative = path.relative_to(root)
        parts = relative.parts
        module = parts[1] if len(parts) > 2 else None
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1).split("/")
            where = f"{relative}:{number}"
            if target[0] == "game":
                faults.append(f"{where}: the engine includes the game: {match.group(1)}")
                continue
            if target[0] != "engine" or len(target) < 3:
                continue
            used = target[1]
            if module is None or module not in uses:
                faults.append(f"{where}: {relative.parent} is not an engine module of the modules file")
                break
            if used not in uses:
                faults.append(f"{where}: includes {match.group(1)} of engine/{used}, which is not a module")
            elif used not in allowed[module]:
                faults.append(
                    f"{where}: engine/{module} includes {match.group(1)}, but {module} does not use {used}"
                    f" (it uses: {' '.join(sorted(allowed[module] - {module})) or 'nothing'})"
                )
    return faults


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    root, modules_file = argv[1], argv[2]
    uses = read_modules(modules_file)
    circle = find_circle(uses)
    if circle:
        print(f"{modules_file}: modules use each other in a circle: {' -> '.join(circle)}", file=sys.stderr)
        return 1
    faults = check(root, uses)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"include check: {len(faults)} include(s) against the module stack", file=sys.stderr)
        return 1
    print(f"include check: {len(uses)} modules, every include follows the stack")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

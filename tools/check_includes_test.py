#!/usr/bin/env python3
"""Tests of the include check on small fixture trees."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK = Path(__file__).with_name("check_includes.py")

MODULES = """\
core:
physics: core
render: core
app: physics render   # the top: uses everything below
"""


def run_check(files, modules=MODULES):
    """Writes the fixture tree and runs the check on it; returns (exit code, stderr)."""
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        for name, text in files.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        (root / "modules.txt").write_text(modules)
        done = subprocess.run(
            [sys.executable, str(CHECK), str(root), str(root / "modules.txt")], capture_output=True, text=True
        )
        return done.returncode, done.stderr


class IncludeCheckTest(unittest.TestCase):
    def test_edges_down_the_stack_pass(self):
        code, errors = run_check(
            {
                "engine/core/Math.h": "#pragma once\n",
                "engine/physics/World.h": '#include "engine/core/Math.h"\n#include <vector>\n',
                "engine/render/Mesh.cpp": '#include "engine/render/Mesh.h"\n#include "engine/core/Math.h"\n',
                "engine/render/Mesh.h": "",
                # Reached through physics and render: the top may include the bottom.
                "engine/app/Loop.cpp": '#include "engine/core/Math.h"\n#include "engine/physics/World.h"\n',
            }
        )
        self.assertEqual(code, 0, errors)

    def test_edges_that_run_against_the_stack_fail_naming_the_file_and_line(self):
        cases = [
            # (what, files, the text the report must hold)
            ("up the stack", {"engine/core/Log.cpp": '// log\n#include "engine/app/Loop.h"\n'},
             "engine/core/Log.cpp:2: engine/core includes engine/app/Loop.h, but core does not use app"),
            ("sideways", {"engine/physics/Collider.h": '#include "engine/render/Mesh.h"\n'},
             "engine/physics/Collider.h:1: engine/physics includes engine/render/Mesh.h"),
            ("into the game", {"engine/render/Hud.cpp": '  #  include "game/ui/Hud.h"\n'},
             "engine/render/Hud.cpp:1: the engine includes the game"),
            ("a folder that is no module", {"engine/debug/Overlay.cpp": '#include "engine/core/Math.h"\n'},
             "engine/debug is not an engine module"),
            ("a module that does not exist", {"engine/app/Loop.cpp": '#include "engine/net/Socket.h"\n'},
             "engine/net, which is not a module"),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                code, errors = run_check(files)
                self.assertEqual(code, 1, errors)
                self.assertIn(expected, errors)

    def test_modules_that_use_each_other_in_a_circle_fail(self):
        code, errors = run_check({}, modules="core: render\nrender: physics\nphysics: core\n")
        self.assertEqual(code, 1)
        self.assertIn("in a circle", errors)
        self.assertIn("core", errors)

    def test_a_module_using_an_unknown_module_is_refused(self):
        code, errors = run_check({}, modules="core:\nrender: core gl\n")
        self.assertNotEqual(code, 0)
        self.assertIn("render uses gl, which is not a module", errors)


if __name__ == "__main__":
    unittest.main()

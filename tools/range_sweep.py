#!/usr/bin/env python3
"""Sets each numeric designer value of the content to extreme values, one at a time, and runs the game.

Every number in content/ (records, materials, every template) is found by walking the JSON. Values are
grouped by what they mean: a record field ("config/GameConfig.json game.terrainLength"), a material
property, or a component field ("Rigidbody mass", "ParticleSystem main.startSpeed[1]"); positions in
lists of objects count as one field, positions in plain number lists (vectors, [min, max]) as their own.
For each field, one place that the run plays is changed in a scratch copy of the content to each extreme
(0, -1, 1e9, -1e9, 3e38; whole numbers also 2147483647 and -2147483648), and the game runs on it:
`--check-content`, and when that passes a short headless match. A level's values are played by passing
that level's --theme and --level.

Each run ends in one of these classes:
  refused      --check-content exit 3 (the wanted answer for a harmful value)
  passed       the check and the match ran and ended cleanly
  crash        a signal, or an exit code other than 0/3 (uncaught exception, abort)
  hang         a step ran past its timeout
  no-match     the session played no match (no level became ready)
  endless      a match ran into the session's limit of 900 s of game time
  stuck        the turn engine had to end more stuck turns than the shipped content gives
  nan          NaN or infinity in the output (null scores, "nan"/"inf" in the text)
  sanitizer    an AddressSanitizer/UndefinedBehaviorSanitizer report (runs through the dev build)

Usage (from the worktree root, after `cmake --build --preset release` and `--preset dev`):
  python3 tools/range_sweep.py                       # the whole sweep, sampled to the time budget
  python3 tools/range_sweep.py --only Rigidbody      # fields whose name matches a regular expression
  python3 tools/range_sweep.py --list                # the fields and how many places hold each
Writes a JSON report (--out, default build/range_sweep.json) and prints the figures.
"""

import argparse
import concurrent.futures
import copy
import json
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FLOAT_EXTREMES = [0, -1, 1e9, -1e9, 3e38]
INT_EXTREMES = [2147483647, -2147483648]
RECORD_FOLDERS = ("config", "assets", "themes", "skins")
MATCH_LIMIT_SECONDS = 900.0
SANITIZER_MARKERS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                     "ERROR: UndefinedBehaviorSanitizer")
# Templates the default run (theme 0, a fresh save) builds: they are preferred as the place to change.
PLAYED_TEMPLATES = ("PlayerDisc", "EnemyDisc", "MainScene", "InitScene", "Character_Rookie",
                    "Character_Rival", "DiscSkin_Classic", "DiscSkin_Crimson")


class Leaf:
    """One number in one content file."""

    def __init__(self, file, path, value, group, field):
        self.file = file  # relative to the content folder
        self.path = path  # list of keys and indices from the file's root
        self.value = value
        self.group = group  # record or component type: "GameSettings", "Rigidbody", "material", ...
        self.field = field  # the field inside its group, indices of object lists as []

    @property
    def key(self):
        return self.group + " " + self.field

    def json_path(self):
        text = ""
        for part in self.path:
            if isinstance(part, int):
                text += "[%d]" % part
            else:
                text += ("." if text else "") + part
        return text


def field_name(parts):
    text = ""
    for part in parts:
        if isinstance(part, tuple):  # (index, element is a number)
            text += "[%d]" % part[0] if part[1] else "[]"
        else:
            text += ("." if text else "") + part
    return text


RECORD_TYPES = {"assets": "GameAssets", "themes": "ThemeProfile", "skins": "UnlockableContentInfo",
                "materials": "Material"}


def record_group(file, path):
    folder = file.split("/")[0]
    if file == "config/GameConfig.json" and path:
        return "GameConfig." + str(path[0])
    return RECORD_TYPES.get(folder, Path(file).stem)


def collect_leaves(content):
    leaves = []
    for file in sorted(content.rglob("*.json")):
        rel = file.relative_to(content).as_posix()
        with open(file, encoding="utf-8") as f:
            document = json.load(f)
        is_template = rel.startswith("templates/")

        def walk(node, path, parts, group, field_start):
            if isinstance(node, bool):
                return
            if isinstance(node, (int, float)):
                field = field_name(parts[field_start:])
                leaves.append(Leaf(rel, list(path), node, group, field))
                return
            if isinstance(node, dict):
                here_group, here_start = group, field_start
                if is_template and isinstance(node.get("type"), str) and len(path) >= 2 and \
                        path[-2] == "components":
                    here_group, here_start = node["type"], len(parts)
                elif is_template and group == "object" and len(path) >= 2 and path[-2] == "children":
                    here_start = len(parts)
                for k, v in node.items():
                    walk(v, path + [k], parts + [k], here_group, here_start)
            elif isinstance(node, list):
                for i, v in enumerate(node):
                    is_number = isinstance(v, (int, float)) and not isinstance(v, bool)
                    walk(v, path + [i], parts + [(i, is_number)], group, field_start)

        if is_template:
            walk(document, [], [], "object", 0)
        else:
            walk(document, [], [], None, 0)
            for leaf in leaves:
                if leaf.group is None:
                    leaf.group = record_group(rel, leaf.path)
                    if leaf.group.startswith("GameConfig."):
                        leaf.field = leaf.field.split(".", 1)[1]
    return leaves


def level_places(content):
    """Level template name -> (theme index, level index) as --theme/--level take them."""
    assets = json.loads((content / "assets" / "GameAssets.json").read_text())
    places = {}
    for theme_index, theme in enumerate(assets.get("themes", [])):
        theme_file = content / "themes" / (theme + ".json")
        if not theme_file.exists():
            continue
        for level_index, level in enumerate(json.loads(theme_file.read_text()).get("levels", [])):
            places.setdefault(level, (theme_index, level_index))
    return places


def preference(leaf, levels):
    """Lower is better: places the run plays come first."""
    stem = Path(leaf.file).stem
    if not leaf.file.startswith("templates/"):
        return 0
    if stem in PLAYED_TEMPLATES:
        return 1
    if stem in levels:
        return 2 if levels[stem] == (0, 0) else 3
    return 4


def extremes(leaf):
    values = list(FLOAT_EXTREMES)
    if isinstance(leaf.value, int):
        values += INT_EXTREMES
    return [v for v in values if v != leaf.value]


def set_at(document, path, value):
    node = document
    for part in path[:-1]:
        node = node[part]
    node[path[-1]] = value


class Runner:
    """Runs the game on scratch copies of the content, one per worker thread.

    The scratch copies list one level per theme (the theme's first, or the level whose value is
    changed): the level check then builds three levels instead of every one, which makes a run about
    ten times faster and still builds every theme's templates.
    """

    def __init__(self, args, content, levels, baseline_stuck):
        self.args = args
        self.content = content
        self.levels = levels
        self.baseline_stuck = baseline_stuck
        self.local = threading.local()
        self.scratch_root = Path(tempfile.mkdtemp(prefix="discduel_sweep_"))
        self.documents = {}
        self.lock = threading.Lock()
        assets = json.loads((content / "assets" / "GameAssets.json").read_text())
        self.theme_files = ["themes/%s.json" % name for name in assets.get("themes", [])]

    def base(self, file):
        """The scratch copy's document: the shipped one, with one level per theme unless --all-levels."""
        with self.lock:
            if file not in self.documents:
                with open(self.content / file, encoding="utf-8") as f:
                    document = json.load(f)
                if file in self.theme_files and not self.args.all_levels:
                    document["levels"] = document.get("levels", [])[:1]
                self.documents[file] = document
            return self.documents[file]

    def worker_dirs(self):
        if not hasattr(self.local, "content"):
            base = Path(tempfile.mkdtemp(dir=self.scratch_root))
            shutil.copytree(self.content, base / "content")
            self.local.content = base / "content"
            self.local.data = base / "data"
            for file in self.theme_files:
                (self.local.content / file).write_text(json.dumps(self.base(file), indent=1))
        return self.local.content, self.local.data

    def run(self, leaf, value, game, timeout_scale=1.0):
        """Plays the content with `leaf` set to `value` (the scratch content as it is without a leaf)."""
        content, data = self.worker_dirs()
        writes = {}
        theme = None
        if leaf is not None:
            document = copy.deepcopy(self.base(leaf.file))
            set_at(document, leaf.path, value)
            writes[leaf.file] = document
            stem = Path(leaf.file).stem
            if stem in self.levels:
                theme, _ = self.levels[stem]
                theme_document = copy.deepcopy(self.base(self.theme_files[theme]))
                if not self.args.all_levels:
                    theme_document["levels"] = [stem]
                writes[self.theme_files[theme]] = theme_document
        for file, document in writes.items():
            (content / file).write_text(json.dumps(document, indent=1))
        try:
            return self.run_game(leaf, value, game, content, data, theme, timeout_scale)
        finally:
            for file in writes:
                (content / file).write_text(json.dumps(self.base(file), indent=1))

    def run_game(self, leaf, value, game, content, data, theme, timeout_scale):
        result = {"key": leaf.key if leaf else "", "file": leaf.file if leaf else "",
                  "path": leaf.json_path() if leaf else "", "value": value,
                  "original": leaf.value if leaf else None, "game": game}
        check = execute([game, "--check-content", "--content", str(content)],
                        self.args.check_timeout * timeout_scale)
        result["check_seconds"] = check["seconds"]
        verdict = classify_exit(check, "check")
        if verdict:
            result.update(verdict)
            return result
        if check["rc"] == 3:
            result["class"] = "refused"
            result["detail"] = last_line(check["stderr"])
            # The message should name the file and the JSON path of the value (a vector's path names
            # the field, not the component).
            field_path = re.sub(r"(\[\d+\])+$", "", leaf.json_path()) if leaf is not None else ""
            result["names_place"] = leaf is not None and leaf.file in check["stderr"] and \
                field_path in check["stderr"]
            return result
        shutil.rmtree(data, ignore_errors=True)
        data.mkdir(parents=True)
        command = [game, "--headless", "--autoplay", "--matches", "1", "--seed", "1", "--content",
                   str(content), "--data-dir", str(data), "--log-json"]
        if theme is not None:
            command += ["--theme", str(theme), "--level", "0"]
        match = execute(command, self.args.match_timeout * timeout_scale)
        result["match_seconds"] = match["seconds"]
        verdict = classify_exit(match, "match")
        if verdict:
            result.update(verdict)
            return result
        if match["rc"] != 0:
            result["class"] = "crash"
            result["detail"] = "match exit %d: %s" % (match["rc"], last_line(match["stderr"]))
            return result
        result.update(classify_match(match, self.baseline_stuck))
        return result


def execute(command, timeout):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", LP_NUM_THREADS="0",
               MESA_SHADER_CACHE_DISABLE="true",
               ASAN_OPTIONS="detect_leaks=1:abort_on_error=1",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    start = time.monotonic()
    try:
        done = subprocess.run(command, capture_output=True, timeout=timeout, env=env)
        return {"rc": done.returncode, "stdout": done.stdout.decode(errors="replace"),
                "stderr": done.stderr.decode(errors="replace"), "seconds": time.monotonic() - start,
                "timeout": False}
    except subprocess.TimeoutExpired as expired:
        return {"rc": None, "stdout": (expired.stdout or b"").decode(errors="replace"),
                "stderr": (expired.stderr or b"").decode(errors="replace"),
                "seconds": time.monotonic() - start, "timeout": True}


def last_line(text):
    lines = [line for line in text.splitlines() if line.strip()]
    for line in lines:
        if line.startswith("discduel:"):
            return line[:400]
    return lines[-1][:400] if lines else ""


def sanitizer_report(text):
    for line in text.splitlines():
        if any(marker in line for marker in SANITIZER_MARKERS):
            return line.strip()[:400]
    return None


def classify_exit(run, step):
    report = sanitizer_report(run["stderr"])
    if report:
        return {"class": "sanitizer", "detail": step + ": " + report}
    if run["timeout"]:
        return {"class": "hang", "detail": "%s ran past %.0f s" % (step, run["seconds"])}
    if run["rc"] is not None and run["rc"] < 0:
        return {"class": "crash", "detail": "%s killed by signal %d: %s" % (step, -run["rc"],
                                                                            last_line(run["stderr"]))}
    if step == "check" and run["rc"] not in (0, 3):
        return {"class": "crash", "detail": "check exit %d: %s" % (run["rc"], last_line(run["stderr"]))}
    return None


NAN_WORD = re.compile(r"(?<![A-Za-z_])(-?nan|-?inf|infinity)(?![A-Za-z_])", re.IGNORECASE)


def has_null_number(node):
    if node is None:
        return True
    if isinstance(node, list):
        return any(has_null_number(v) for v in node)
    if isinstance(node, dict):
        return any(has_null_number(v) for v in node.values())
    if isinstance(node, float):
        return math.isnan(node) or math.isinf(node)
    return False


def classify_match(run, baseline_stuck):
    matches = []
    summary = None
    for line in run["stdout"].splitlines():
        if not line.startswith("{"):
            continue
        try:
            record = json.loads(line)
        except json.JSONDecodeError:
            continue
        if record.get("summary"):
            summary = record
        elif "match" in record and "outcome" in record:
            matches.append(record)
    text = run["stdout"] + "\n" + run["stderr"]
    nan = NAN_WORD.search(text)
    if summary is None or summary.get("matches", 0) == 0 or not matches:
        return {"class": "no-match", "detail": last_line(run["stderr"])}
    for record in matches:
        numbers = {k: record[k] for k in ("player_total", "opponent_total", "player_throws",
                                          "opponent_throws", "simulated_seconds")}
        if has_null_number(numbers):
            return {"class": "nan", "detail": json.dumps(numbers)[:400]}
    if nan:
        start = max(0, nan.start() - 120)
        return {"class": "nan", "detail": text[start:nan.end() + 40].replace("\n", " | ")}
    if any(record["simulated_seconds"] >= MATCH_LIMIT_SECONDS for record in matches):
        return {"class": "endless", "detail": "simulated %.0f s" % matches[0]["simulated_seconds"]}
    if summary.get("stuck_turns", 0) > baseline_stuck:
        return {"class": "stuck", "detail": "%d stuck turns (shipped content: %d)" % (
            summary["stuck_turns"], baseline_stuck)}
    return {"class": "passed", "stuck": summary.get("stuck_turns", 0),
            "detail": "%s %s-%s" % (matches[0]["outcome"], matches[0]["player_total"],
                                    matches[0]["opponent_total"])}


def choose(leaves, levels, args, rng):
    by_key = {}
    for leaf in leaves:
        by_key.setdefault(leaf.key, []).append(leaf)
    chosen = []
    for key, places in sorted(by_key.items()):
        places.sort(key=lambda leaf: (preference(leaf, levels), leaf.file))
        best = preference(places[0], levels)
        pool = [leaf for leaf in places if preference(leaf, levels) == best]
        chosen.extend(rng.sample(pool, min(args.per_key, len(pool))))
    return by_key, chosen


def baseline(args, content, levels):
    """The most stuck turns the unchanged scratch content gives, over the levels the sweep plays."""
    runner = Runner(args, content, levels, 10 ** 9)
    stuck = 0
    probes = [None] + [Leaf(file, ["name"], None, "", "") for file in args.played_levels]
    for probe in probes:
        value = Path(probe.file).stem if probe else None
        result = runner.run(probe, value, args.game)
        if result["class"] != "passed":
            shutil.rmtree(runner.scratch_root, ignore_errors=True)
            sys.exit("range_sweep: the unchanged content does not play cleanly (%s): %s" % (
                probe.file if probe else "theme 0", result["detail"]))
        stuck = max(stuck, result.get("stuck", 0))
    shutil.rmtree(runner.scratch_root, ignore_errors=True)
    return stuck


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--game", default=str(ROOT / "build/release/discduel"))
    parser.add_argument("--sanitized-game", default=str(ROOT / "build/dev/discduel"))
    parser.add_argument("--content", default=str(ROOT / "content"))
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--budget-minutes", type=float, default=20.0,
                        help="sample the fields so that the release runs fit about this long")
    parser.add_argument("--per-key", type=int, default=1, help="places changed per field")
    parser.add_argument("--sanitized-sample", type=int, default=24,
                        help="clean runs repeated through the sanitizer build, one per group, besides every finding")
    parser.add_argument("--check-timeout", type=float, default=30.0)
    parser.add_argument("--match-timeout", type=float, default=30.0)
    parser.add_argument("--only", help="regular expression on 'Group field'")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--all-levels", action="store_true",
                        help="keep every level in the themes' lists (the check takes ~15 times longer)")
    parser.add_argument("--out", default=str(ROOT / "build/range_sweep.json"))
    args = parser.parse_args()

    content = Path(args.content).resolve()
    rng = random.Random(args.seed)
    leaves = collect_leaves(content)
    levels = level_places(content)
    if args.only:
        pattern = re.compile(args.only)
        leaves = [leaf for leaf in leaves if pattern.search(leaf.key)]
    by_key, chosen = choose(leaves, levels, args, rng)
    if args.list:
        for key, places in sorted(by_key.items()):
            print("%-70s %5d places, e.g. %s %s" % (key, len(places), places[0].file, places[0].json_path()))
        print("%d values, %d fields, %d groups" % (len(leaves), len(by_key),
                                                    len({leaf.group for leaf in leaves})))
        return 0

    jobs = [(leaf, value) for leaf in chosen for value in extremes(leaf)]
    print("range_sweep: %d numeric values in %s, %d fields in %d groups, %d runs planned" % (
        len(leaves), content, len(by_key), len({leaf.group for leaf in leaves}), len(jobs)), flush=True)

    args.played_levels = sorted({leaf.file for leaf in chosen if Path(leaf.file).stem in levels})
    baseline_stuck = baseline(args, content, levels)
    runner = Runner(args, content, levels, baseline_stuck)

    # Time one run to fit the budget. Every field keeps some of its extremes while there is room for
    # one each; below that, every group keeps at least one field.
    probe = runner.run(chosen[0], extremes(chosen[0])[0], args.game)
    per_run = probe.get("check_seconds", 1) + probe.get("match_seconds", 0)
    capacity = int(args.budget_minutes * 60 * args.jobs / max(per_run, 0.1))
    if len(jobs) > capacity:
        fields = chosen
        if capacity < len(chosen):
            groups = {}
            for leaf in chosen:
                groups.setdefault(leaf.group, []).append(leaf)
            fields = [rng.choice(group) for group in groups.values()]
            rest = [leaf for leaf in chosen if leaf not in fields]
            rng.shuffle(rest)
            fields += rest[:max(0, capacity - len(fields))]
        # Each field's extremes in a random order; take them round by round until the budget is spent.
        orders = [(leaf, rng.sample(extremes(leaf), len(extremes(leaf)))) for leaf in fields]
        jobs = []
        for round_index in range(max(len(order) for _, order in orders)):
            remaining = [(leaf, order[round_index]) for leaf, order in orders if round_index < len(order)]
            if round_index > 0:
                rng.shuffle(remaining)
                remaining = remaining[:max(0, capacity - len(jobs))]
            jobs += remaining
        print("range_sweep: about %.1f s a run: sampled %d runs over %d of %d fields" % (
            per_run, len(jobs), len(fields), len(chosen)), flush=True)

    started = time.monotonic()
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(runner.run, leaf, value, args.game): (leaf, value) for leaf, value in jobs}
        for done, future in enumerate(concurrent.futures.as_completed(futures), 1):
            result = future.result()
            results.append(result)
            if result["class"] not in ("passed", "refused"):
                print("  %-9s %s = %s (%s %s): %s" % (result["class"], result["key"], result["value"],
                                                       result["file"], result["path"], result["detail"]),
                      flush=True)
            if done % 50 == 0:
                print("  ... %d/%d runs, %.0f s" % (done, len(jobs), time.monotonic() - started), flush=True)

    # The sanitizer build: every finding of the release runs, then one clean run per group up to
    # --sanitized-sample (a refused run is not repeated: the check stops before the value is used).
    sanitized = []
    if Path(args.sanitized_game).exists():
        picked = [r for r in results if r["class"] not in ("passed", "refused")]
        seen = set()
        clean = []
        for result in sorted((r for r in results if r["class"] == "passed"), key=lambda r: rng.random()):
            group = result["key"].split(" ")[0]
            if group not in seen:
                seen.add(group)
                clean.append(result)
        picked += clean[:args.sanitized_sample]
        lookup = {(leaf.file, leaf.json_path()): leaf for leaf, _ in jobs}
        print("range_sweep: %d runs through %s" % (len(picked), args.sanitized_game), flush=True)
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = [pool.submit(runner.run, lookup[(r["file"], r["path"])], r["value"],
                                   args.sanitized_game, 6.0) for r in picked]
            for future in concurrent.futures.as_completed(futures):
                result = future.result()
                sanitized.append(result)
                if result["class"] not in ("passed", "refused"):
                    print("  %-9s %s = %s (%s %s): %s [dev]" % (
                        result["class"], result["key"], result["value"], result["file"], result["path"],
                        result["detail"]), flush=True)
    shutil.rmtree(runner.scratch_root, ignore_errors=True)

    classes = {}
    for result in results:
        classes[result["class"]] = classes.get(result["class"], 0) + 1
    sanitized_classes = {}
    for result in sanitized:
        sanitized_classes[result["class"]] = sanitized_classes.get(result["class"], 0) + 1
    tested_fields = {r["key"] for r in results}
    report = {"values": len(leaves), "fields": len(by_key), "groups": len({leaf.group for leaf in leaves}),
              "fields_run": len(tested_fields),
              "groups_run": len({k.split(" ")[0] for k in tested_fields}), "runs": len(results),
              "classes": classes, "sanitized_runs": len(sanitized), "sanitized_classes": sanitized_classes,
              "baseline_stuck_turns": baseline_stuck, "seconds": time.monotonic() - started,
              "findings": sorted([r for r in results + sanitized if r["class"] not in ("passed", "refused")],
                                 key=lambda r: (r["class"], r["key"])),
              "refused": sorted([r for r in results if r["class"] == "refused"], key=lambda r: r["key"])}
    Path(args.out).parent.mkdir(parents=True, exist_ok=True)
    Path(args.out).write_text(json.dumps(report, indent=1))
    print("range_sweep: %d values, %d fields in %d groups; ran %d fields in %d groups: %d runs in %.0f s" % (
        report["values"], report["fields"], report["groups"], report["fields_run"], report["groups_run"],
        report["runs"], report["seconds"]))
    print("  release: " + ", ".join("%s %d" % kv for kv in sorted(classes.items())))
    print("  sanitized (%d runs): %s" % (len(sanitized), ", ".join(
        "%s %d" % kv for kv in sorted(sanitized_classes.items()))))
    print("  findings by field:")
    per_field = {}
    for r in report["findings"]:
        per_field.setdefault((r["key"], r["class"]), []).append(r["value"])
    for (key, cls), values in sorted(per_field.items()):
        print("    %-9s %s: %s" % (cls, key, " ".join(str(v) for v in values)))
    print("  report: " + args.out)
    return 1 if report["findings"] else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# Checks that every #include of the project's own code points the way the
# layers depend on each other: module code -> platform; host -> the module's
# exported entry points + platform + server; platform never includes module
# code; inside platform, rtl at the bottom, ui above it, db above ui, and
# report, textprint, hostform, net and soap beside db. Prints each include
# that points the wrong way (file, line, include) and exits 1 when any does.
# Tests and benchmarks reach every layer and are not checked.
import os
import re
import subprocess
import sys

PLATFORM_BESIDE_DB = ("platform/rtl", "platform/ui")

# Area -> the areas its files may include (an area always includes itself).
MODULE_AREAS = ("common", "forms", "products", "techsheets", "webhooks", "invoiceprint", "bankslip",
                "services", "module")
PLATFORM_LAYERS = ("platform/rtl", "platform/ui", "platform/db", "platform/report", "platform/textprint",
                   "platform/hostform", "platform/net", "platform/soap")
RULES = {
    "platform/rtl": (),
    "platform/ui": ("platform/rtl",),
    "platform/db": ("platform/rtl", "platform/ui"),
    "platform/report": PLATFORM_BESIDE_DB,
    "platform/textprint": PLATFORM_BESIDE_DB,
    "platform/hostform": PLATFORM_BESIDE_DB,
    "platform/net": PLATFORM_BESIDE_DB,
    "platform/soap": PLATFORM_BESIDE_DB,
    # The suite's database side, registered with the engine.
    "server": PLATFORM_LAYERS,
}
for area in MODULE_AREAS:
    RULES[area] = PLATFORM_LAYERS + MODULE_AREAS
# The host reaches the module only through its exported C entry points.
RULES["host"] = PLATFORM_LAYERS + ("server", "module/ModuleExports.h")
# Support tools beside the host reach across the layers.
RULES["tools"] = PLATFORM_LAYERS + ("server", "host") + MODULE_AREAS

# Includes that point the wrong way on purpose: (file, include) -> reason.
# Empty while the tree follows the arrows; an entry names why it must stay.
EXCEPTIONS = {}

# Folders that are not areas: tests and benchmarks (which reach every
# layer), the project's own scripts and build helpers.
NOT_AREAS = {"tests", "bench", "scripts", "cmake"}
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def area_of(path):
    """The area of a root-relative path ("platform/db", "forms", ...), or None."""
    parts = path.split("/")
    if parts[0] == "platform":
        return "/".join(parts[:2]) if len(parts) > 2 else None
    return parts[0] if len(parts) > 1 else None


def allowed(source_area, target):
    """Whether a file of source_area may include the root-relative target."""
    target_area = area_of(target)
    if target_area is None or target_area == source_area:
        return True
    for entry in RULES[source_area]:
        if entry == target_area or (entry.endswith(".h") and entry == target):
            return True
    return False


def project_target(root, source, include, quoted):
    """The root-relative file an include names, or None when it is not the project's."""
    if quoted:
        beside = os.path.normpath(os.path.join(os.path.dirname(source), include))
        if not beside.startswith("..") and os.path.isfile(os.path.join(root, beside)):
            return beside.replace(os.sep, "/")
    first = include.split("/")[0]
    if first in RULES or first == "platform" or first in MODULE_AREAS:
        return os.path.normpath(include).replace(os.sep, "/")
    return None


def source_files(root):
    """Root-relative paths of the C and C++ files of every area: those git
    knows and does not ignore in a checkout, else every file but build trees."""
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard", "--full-name"],
                                capture_output=True, text=True, check=True).stdout.splitlines()
        top_level = subprocess.run(["git", "-C", root, "rev-parse", "--show-toplevel"],
                                   capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        listed = None
    if listed is not None and os.path.samefile(top_level, root):
        for path in sorted(listed):
            if path.split("/")[0] not in NOT_AREAS and path.endswith(SOURCE_SUFFIXES) \
                    and os.path.isfile(os.path.join(root, path)):
                yield path
        return
    for top in sorted(os.listdir(root)):
        full = os.path.join(root, top)
        if top.startswith(".") or top in NOT_AREAS or not os.path.isdir(full):
            continue
        for folder, dirs, files in os.walk(full):
            if os.path.exists(os.path.join(folder, "CMakeCache.txt")):
                dirs[:] = []
                continue
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def described(entries):
    """The areas a rule allows, in short: whole groups by their names."""
    words = []
    rest = list(entries)
    for group, name in ((PLATFORM_LAYERS, "platform"), (MODULE_AREAS, "module code")):
        if all(a in rest for a in group):
            rest = [a for a in rest if a not in group]
            words.append(name)
    return ", ".join(words + rest) or "nothing outside it"


def check(root):
    """The wrong-way includes under root, as lines of text."""
    faults = []
    for source in source_files(root):
        area = area_of(source)
        if area not in RULES:
            faults.append(f"{source}: in {area or source.split('/')[0]}, an area with no rule here")
            continue
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                include = m.group(1) or m.group(2)
                target = project_target(root, source, include, m.group(1) is not None)
                if target is None or allowed(area, target) or (source, include) in EXCEPTIONS:
                    continue
                may = described(RULES[area])
                faults.append(f"{source}:{number}: includes {include} ({area} may include {may})")
    return faults


def main(argv):
    if len(argv) != 2:
        print("usage: include_directions.py SOURCE_ROOT", file=sys.stderr)
        return 2
    faults = check(argv[1])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

"""The files as written: JSON laid out so that diffs of the scenes stay readable, the report of
what the levels hold, and the prefab files no longer written."""

import json
import os


# --- Writing ------------------------------------------------------------------------------------

WIDTH = 100


def dumps(value, indent=0, lead=0):
    """JSON with one object per line where it fits, so that diffs of the scenes stay readable."""
    flat = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    nested = isinstance(value, dict) and ("children" in value or "components" in value)
    if indent + lead + len(flat) + 1 <= WIDTH and not nested:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list) and value and all(isinstance(v, (int, float)) for v in value):
        # Long runs of numbers (the ground's heights) fill whole lines.
        lines, line = [], ""
        for v in value:
            item = json.dumps(v)
            if line and len(pad) + len(line) + len(item) + 2 > WIDTH:
                lines.append(pad + line.rstrip())
                line = ""
            line += item + ", "
        lines.append(pad + line[:-2])
        return "[\n" + "\n".join(lines) + "\n" + " " * indent + "]"
    if isinstance(value, list):
        items = [pad + dumps(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    if isinstance(value, dict):
        items = []
        for k, v in value.items():
            key = json.dumps(k, ensure_ascii=False) + ": "
            items.append(pad + key + dumps(v, indent + 2, len(key)))
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    return flat


def report(summaries):
    for title, lists in summaries.items():
        print(title)
        for list_name, levels in lists.items():
            print("  " + list_name)
            for n, (kind, placed) in enumerate(levels, 1):
                print("    %2d %-13s %s" % (n, kind, ", ".join(placed)))


def write_files(content, files, check):
    """Writes each of `files` (path under `content`: text) that differs and removes the prefab
    files no longer written; with `check`, changes nothing. Returns what was out of date."""
    stale = []
    for path, body in sorted(files.items()):
        full = os.path.normpath(os.path.join(content, path))
        try:
            with open(full, encoding="utf-8") as f:
                same = f.read() == body
        except FileNotFoundError:
            same = False
        if same:
            continue
        if check:
            stale.append(full)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8", newline="\n") as f:
            f.write(body)
        print("wrote " + full)
    for full in stale_prefabs(content, files):
        if check:
            stale.append(full)
            continue
        os.remove(full)
        print("removed " + full)
    return stale


def stale_prefabs(content, files):
    """Prefab files this tool wrote once and writes no more (the prefabs are all its own)."""
    root = os.path.join(content, "prefabs")
    out = []
    for folder, _, names in os.walk(root):
        for n in names:
            full = os.path.normpath(os.path.join(folder, n))
            rel = os.path.relpath(full, content).replace(os.sep, "/")
            if n.endswith(".json") and rel not in files:
                out.append(full)
    return sorted(out)

#!/usr/bin/env python3
"""Writes the two gameplay scenes, the prefabs they place and the menu scene.

    tools/content/make_gameplay_scenes.py [--content DIR] [--check] [--quiet]

Pine Valley (content/scenes/valley.json) and Red Canyon (content/scenes/canyon.json) share one
layout: the ground, the player's rig, the level manager and its wiring, the HUD, the bullet
camera, weather, the jeep and the helicopter, the free-roam herd, the scenery and three lists of
22 levels (jungle and safari, challenge, pro). What each level holds is one table, LEVEL_TABLES
(sniper_content/levels.py):
animals standing, walking, herding and bolting, charging and walking dinosaurs, guards watched,
patrolled and escaping, and the prisoner whose release ends the story. Each scene has its own
seed and its own ground, so the levels differ while the structure stays the same. Every target
of every level stands on the ground in plain sight of where its level puts the player; nothing
stands in a line of fire.

The animals (content/prefabs/<Species>.json) are the targets the rifle kills: a root tagged
"Animals" and hit zones tagged "Animal" below it; content/prefabs/pro/ holds the same animals for
the head-shot-only levels. Deinonychus and Allosaurus there charge once hit; walking/ holds them
as dinosaurs that walk their paths. Guard.json is a guard that falls as a ragdoll, Prisoner.json
the guards' prisoner. PlayerRig.json, Jeep.json and Helicopter.json complete the set. Every
prefab is written here: a prefab file this tool no longer writes is removed.

The output depends on nothing but this script and its package, sniper_content/ (README.md here
tells what each module holds): the random draws come from our own generator, so every run, on
every Python 3, writes the same bytes. Edit the tables there and re-run rather than editing the
JSON by hand. --check writes nothing and fails when a file is out of date.
"""

import argparse
import os
import sys

from sniper_content.prefabs import (SPECIES, VEHICLE_PREFABS, WALKING_DINOSAURS, animal_prefab,
                                    guard_prefab, player_rig, prisoner_prefab, pro_variant,
                                    walking_dinosaur_prefab)
from sniper_content.levels import RECIPES
from sniper_content.menu import menu_scene
from sniper_content.oldmenus import scenes as older_menu_scenes
from sniper_content.scene import build_scene
from sniper_content.writer import dumps, report, write_files


def outputs():
    files = {}
    summaries = {}
    for name, species in SPECIES.items():
        files["prefabs/%s.json" % name] = animal_prefab(species)
        if not species.attacker:
            files["prefabs/pro/%s.json" % name] = pro_variant(species)
    for name, species in WALKING_DINOSAURS.items():
        files["prefabs/walking/%s.json" % name] = walking_dinosaur_prefab(species)
        files["prefabs/pro/walking/%s.json" % name] = pro_variant(species, "walking/" + name)
    files["prefabs/Guard.json"] = guard_prefab()
    files["prefabs/Prisoner.json"] = prisoner_prefab()
    files["prefabs/PlayerRig.json"] = player_rig()
    for name, prefab in VEHICLE_PREFABS.items():
        files["prefabs/%s.json" % name] = prefab
    for scene in RECIPES:
        data, summary = build_scene(scene)
        files["scenes/" + scene.file_name] = data
        summaries[scene.title] = summary
    files["scenes/menu.json"] = menu_scene()
    files.update(older_menu_scenes())
    return {path: dumps(data) + "\n" for path, data in files.items()}, summaries


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=os.path.join(here, "..", "..", "content"),
                        help="the content folder to write into")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail when a file differs from what would be written")
    parser.add_argument("--quiet", action="store_true", help="do not print what the levels hold")
    args = parser.parse_args()

    files, summaries = outputs()
    stale = write_files(args.content, files, args.check)
    if not args.quiet:
        report(summaries)
    if stale:
        for full in stale:
            print("out of date: " + full, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

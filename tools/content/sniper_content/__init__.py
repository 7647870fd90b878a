"""The generator of the gameplay scenes and their prefabs; make_gameplay_scenes.py runs it.

README.md (one folder up) tells what each module holds.
"""

"""The files of a source tree, for the tree's checkers: what git tracks or would track (its
ignore rules leave build output out), else, outside a git checkout, every file but those under
.git and the build folders at the top."""

import os
import subprocess


def tree_files(root):
    """The files relative to `root`, with "/" between folders, sorted."""
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard"],
                                capture_output=True, text=True, check=True).stdout.split("\n")
        files = [f for f in listed if f and os.path.isfile(os.path.join(root, f))]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for folder, subfolders, names in os.walk(root):
            top = os.path.samefile(folder, root)
            subfolders[:] = [s for s in subfolders if s != ".git" and not (top and s.startswith("build"))]
            files += [os.path.relpath(os.path.join(folder, n), root) for n in names]
    return sorted(f.replace(os.sep, "/") for f in files)

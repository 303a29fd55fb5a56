"""Runs one of the source checks on a small tree written for the test."""

import os
import subprocess
import sys
import tempfile


def run_check(check, files, *arguments):
    """Writes `files` (path: text) into a fresh folder and runs `check` with --root on it and
    any further `arguments`; (exit status, output)."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        result = subprocess.run([sys.executable, check, "--root", root, *arguments], capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr

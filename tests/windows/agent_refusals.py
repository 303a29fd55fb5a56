#!/usr/bin/env python3
"""agent_refusals.py <scratch folder> <runner and update agent...>

What the Windows update agent refuses, one row of a table each, run without a display: the
hand-off's checks (argument count, the request's folder and name, the launcher's process id),
the request file's (missing, too large) and the action's. Each sentence ends its line on
standard error, which the agent writes for whoever reads the launcher's output. The agent sees
files as Windows paths on wine's Z: drive."""
import os
import shutil
import subprocess
import sys

ENDED_LAUNCHER = "2147483632"


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main(arguments):
    scratch, command = arguments[0], arguments[1:]
    shutil.rmtree(scratch, ignore_errors=True)
    application, data = os.path.join(scratch, "app"), os.path.join(scratch, "data")
    os.makedirs(application)
    os.makedirs(data)
    request = os.path.join(data, "update-request-1-2.json")

    def hand_off(request_path=request, launcher=ENDED_LAUNCHER):
        return [windows_path(application), windows_path(data), "0.3.3", "remaster", windows_path(request_path),
                launcher]

    def write_request(text):
        with open(request, "w") as file:
            file.write(text)

    rows = [
        ("too few arguments", None, hand_off()[:-1], 1, "Start updates from Velkor's Updates tab"),
        ("request in another folder", None, hand_off(os.path.join(scratch, "update-request-1-2.json")), 1,
         "Invalid update request"),
        ("request named in another letter case", None, hand_off(os.path.join(data, "Update-request-1-2.json")), 1,
         "Invalid update request"),
        ("launcher id not a number", None, hand_off(launcher="launcher"), 1, "invalid stoul argument"),
        ("request missing", None, hand_off(), 1, "Cannot read update file"),
        ("request over 4096 bytes", '{"action":"rollback"}' + " " * 4096, hand_off(), 1, "Cannot read update file"),
        ("action in another letter case", '{"action":"Install","tag":"v0.3.4"}', hand_off(), 1,
         "Unsupported update action"),
    ]
    failures = 0
    for name, request_text, agent_arguments, status, sentence in rows:
        if os.path.exists(request):
            os.remove(request)
        if request_text is not None:
            write_request(request_text)
        environment = {key: value for key, value in os.environ.items() if key != "DISPLAY"}
        done = subprocess.run(command + agent_arguments, capture_output=True, timeout=240, env=environment)
        error = done.stderr.decode("utf-8", "replace").replace("\r\n", "\n")
        if done.returncode != status or sentence not in error or not error.endswith("\n"):
            failures += 1
            print(f"{name}: exit {done.returncode} (expected {status}); standard error {error!r} "
                  f"(expected a line with {sentence!r})")
    print(f"{len(rows) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

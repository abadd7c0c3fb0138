"""foreign_runs.py - runs the build host's agecheck and another host's, the latter through
tests/cross/foreign_agecheck as run_cross has named it, without a terminal (so a report goes to
standard error), for the comparisons in tests/cross."""
import os
import subprocess
from pathlib import Path

FOREIGN_AGECHECK = str(Path(__file__).resolve().parent / "foreign_agecheck")


def answer(command, directory, date=None):
    """The exit code and standard error of `command` run in `directory`, in a new session (no
    controlling terminal). With `date` ("YYYY-MM-DD") a foreign program's clock stands at noon of
    that day; the build host's own program, which nothing preloads here, keeps the real one."""
    environment = dict(os.environ)
    if date is not None:
        environment["FAKETIME"] = f"@{date} 12:00:00"
    run = subprocess.run(command, cwd=directory, env=environment, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         start_new_session=True, timeout=60, check=False)
    return run.returncode, run.stderr.decode("latin-1")

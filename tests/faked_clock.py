"""faked_clock.py - runs a process whose clock starts at noon of a given date, for the suites
in Python. libfaketime is preloaded straight (Debian package faketime): the faketime wrapper
fails a run when the semaphore it names by its process number is left over from an earlier one.

The library itself names a semaphore and a shared memory object after the first process it is
loaded into, which its children share, and removes them only at a normal exit: a program that
ends with _exit, or is killed, leaves them for a later process of the same number to meet. The
process started here keeps its number through every exec, so its pair goes before the library
is loaded and after the process has ended. The suites start no threads, so the step between
fork and exec is safe.

The library is the host's own, from the multiarch directory of the compiler that builds the
Linux program: a machine set up for cross tests or 32-bit wine has others beside it, and the
dynamic loader ignores one of the wrong class with a warning, leaving the real clock."""
import functools
import os
import subprocess
from pathlib import Path

LIBRARY_ROOT = Path("/usr/lib")
PROBE_DATE = "2000-02-29"  # no clock this suite runs on shows it by chance


@functools.cache
def library():
    """The host's libfaketime, once seen to fake a clock; raises OSError saying what is wrong."""
    try:
        multiarch = subprocess.run(["c++", "-print-multiarch"], capture_output=True, text=True,
                                   check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError) as error:
        raise OSError(f"the host's multiarch directory is unknown (c++ -print-multiarch: {error})")
    path = LIBRARY_ROOT / multiarch / "faketime/libfaketime.so.1"
    if not multiarch or not path.is_file():
        raise OSError(f"libfaketime for {multiarch or 'the host'} is needed at {path} "
                      "(Debian package faketime)")
    shown = launch(["date", "+%F"], faked_environment(path, PROBE_DATE), capture_output=True)
    if shown.stdout.decode().strip() != PROBE_DATE:
        raise OSError(f"{path} does not fake the clock: date under it shows "
                      f"{shown.stdout.decode().strip()!r}, not {PROBE_DATE}")
    return path


def faked_environment(path, date):
    """What a process needs in its environment for its clock to run from noon of `date`
    ("YYYY-MM-DD") through the library at `path`. Its monotonic clock stays real: wine waits
    forever on one that stands."""
    return {"LD_PRELOAD": str(path), "FAKETIME": f"@{date} 12:00:00", "FAKETIME_NO_CACHE": "1",
            "FAKETIME_DONT_FAKE_MONOTONIC": "1"}


def remove_pair(pid):
    for name in (f"sem.faketime_sem_{pid}", f"faketime_shm_{pid}"):
        (Path("/dev/shm") / name).unlink(missing_ok=True)


def run(command, date, env=None, **arguments):
    """subprocess.run of `command` with its clock at noon of `date`; `env` (default: ours)
    is the rest of its environment."""
    return launch(command, dict(os.environ if env is None else env,
                                **faked_environment(library(), date)), **arguments)


def launch(command, env, timeout=None, capture_output=False, **arguments):
    """subprocess.run of `command` with libfaketime named in `env`, its pair removed before
    and after."""
    if capture_output:
        arguments.update(stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    with subprocess.Popen(command, env=env, preexec_fn=lambda: remove_pair(os.getpid()),
                          **arguments) as process:
        try:
            output, errors = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            raise
        finally:
            remove_pair(process.pid)
    return subprocess.CompletedProcess(command, process.returncode, output, errors)

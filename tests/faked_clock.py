"""faked_clock.py - runs a process whose clock starts at noon of a given date, for the suites
in Python. libfaketime is preloaded straight (Debian package faketime): the faketime wrapper
fails a run when the semaphore it names by its process number is left over from an earlier one.

The library itself names a semaphore and a shared memory object after the first process it is
loaded into, which its children share, and removes them only at a normal exit: a program that
ends with _exit, or is killed, leaves them for a later process of the same number to meet. The
process started here keeps its number through every exec, so its pair goes before the library
is loaded and after the process has ended. The suites start no threads, so the step between
fork and exec is safe."""
import os
import subprocess
from pathlib import Path

LIBRARIES = sorted(Path("/usr/lib").glob("*/faketime/libfaketime.so.1"))


def environment(date):
    """What a process needs in its environment for its clock to run from noon of `date`
    ("YYYY-MM-DD"). Its monotonic clock stays real: wine waits forever on one that stands."""
    if not LIBRARIES:
        raise OSError("libfaketime (Debian package faketime) is needed")
    return {"LD_PRELOAD": str(LIBRARIES[0]), "FAKETIME": f"@{date} 12:00:00",
            "FAKETIME_NO_CACHE": "1", "FAKETIME_DONT_FAKE_MONOTONIC": "1"}


def remove_pair(pid):
    for name in (f"sem.faketime_sem_{pid}", f"faketime_shm_{pid}"):
        (Path("/dev/shm") / name).unlink(missing_ok=True)


def run(command, date, env=None, timeout=None, capture_output=False, **arguments):
    """subprocess.run of `command` with its clock at noon of `date`; `env` (default: ours)
    is the rest of its environment."""
    if capture_output:
        arguments.update(stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    faked = dict(os.environ if env is None else env, **environment(date))
    with subprocess.Popen(command, env=faked, preexec_fn=lambda: remove_pair(os.getpid()),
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

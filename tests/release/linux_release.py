"""linux_release.py - the release's Linux files as users get them, for check_release: each
package's fields, hardening and answers on the shared case table under qemu-user; each static
program's tar, link, hardening, files opened, answers, and local date in an empty root."""
import concurrent.futures
import datetime
import os
import re
import shutil
import subprocess
import tarfile
import tempfile
from pathlib import Path

import faked_clock

REPOSITORY = Path(__file__).resolve().parents[2]
SECONDS_PER_RUN = 60
# Every architecture with a package: the build host's and one for each toolchain file,
# cmake/cross-ARCH.cmake, as tools/make_release builds them (cross-linux.cmake is what they share).
PACKAGED = ["amd64"] + sorted(path.stem.removeprefix("cross-")
                              for path in (REPOSITORY / "cmake").glob("cross-*.cmake")
                              if path.stem != "cross-linux")
# The Debian architecture of each program for any Linux, as uname -m names the machine.
ANY_LINUX = {"x86_64": "amd64", "aarch64": "arm64"}
# A record of someone of age: its birth date is long past.
ADULT_FILES = "BIRTH.TXT=birth 06/15/85"


# ---------------------------------------------------------------------------------------------
# The machines and their emulators.


def machine(arch):
    """(triple, emulator) of a Debian architecture: the one the build host's cross toolchain file
    names, the emulator the dynamically linked qemu-user, into which libfaketime loads."""
    if arch == "amd64":
        return "x86_64-linux-gnu", "qemu-x86_64"
    text = (REPOSITORY / f"cmake/cross-{arch}.cmake").read_text()
    triple = re.search(r"set\(CROSS_TRIPLE (\S+)\)", text)[1]
    return triple, re.search(r"set\(CROSS_EMULATOR (\S+)\)", text)[1].removesuffix("-static")


def emulated(arch, program, dynamic):
    """The command that runs program on its architecture's own C library, in an environment of
    nothing: qemu-user takes libfaketime for itself and hands the program none of its own."""
    triple, emulator = machine(arch)
    command = [emulator]
    if dynamic:
        command += ["-L", f"/usr/{triple}", "-E", f"LD_LIBRARY_PATH=/usr/{triple}/lib"]
    for name in ("LD_PRELOAD", "FAKETIME", "FAKETIME_NO_CACHE", "FAKETIME_DONT_FAKE_MONOTONIC"):
        command += ["-U", name]
    return command + [str(program)]


# ---------------------------------------------------------------------------------------------
# The shared case table.


def table_problems(label, command, cases, work, make_files):
    """Every case of the table run through command, without a terminal, so that a report comes
    on standard error; the clock at noon of the case's date."""
    problems = []
    for index, case in enumerate(cases):
        folder = work / f"case{index}"
        make_files(folder, case.files)
        arguments = [] if case.argument == "-" else [case.argument]
        run = faked_clock.run(["setsid", "-w"] + command + arguments, case.date, env={},
                              cwd=folder, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=SECONDS_PER_RUN)
        report = run.stderr.decode("latin-1").removesuffix("\n")
        if (run.returncode, report) != (case.exit_code, case.report):
            problems.append(f"{label}: {case.name}: exit {run.returncode} and {report!r}, not "
                            f"{case.exit_code} and {case.report!r}")
        shutil.rmtree(folder)
    if len(problems) == len(cases):
        return [f"{label}: every case failed; the first: {problems[0]}"]
    return problems


# ---------------------------------------------------------------------------------------------
# A program's ELF: position independent, hardened, and linked as it should be.


def readelf(program, option):
    return subprocess.run(["readelf", option, "-W", str(program)], check=True,
                          capture_output=True, text=True).stdout


def disassembly(arch, program, start=None, stop=None):
    triple = machine(arch)[0]
    window = [f"--start-address={start}", f"--stop-address={stop}"] if start is not None else []
    listing = subprocess.run([f"{triple}-objdump", "-d", "--no-show-raw-insn", *window,
                              str(program)], check=True, capture_output=True, text=True).stdout
    return [line.split("\t")[1] for line in listing.splitlines() if line.count("\t") >= 1
            and line.startswith(" ")]


def marked_targets(arch, path):
    return sum(1 for instruction in disassembly(arch, path) if instruction.startswith("endbr"))


def control_flow_problems(arch, program):
    """Control-flow protection where the architecture has it: x86 marks the targets of indirect
    branches (main among them, reached from _start through its address); arm64 signs return
    addresses, which neither its C library nor its start files do."""
    if arch == "amd64":
        headers = readelf(program, "-h")
        entry = int(re.search(r"Entry point address:\s+(0x[0-9a-f]+)", headers)[1], 16)
        start = disassembly(arch, program, entry, entry + 64)
        main = next(filter(None, (re.match(r"lea\s+\S+,%rdi\s+# (?:0x)?([0-9a-f]+)", instruction)
                                  for instruction in start)), None)
        first = main and disassembly(arch, program, int(main[1], 16), int(main[1], 16) + 4)
        if not first or first[0].strip() != "endbr64":
            return ["main does not begin with endbr64: no control-flow protection"]
    elif arch == "i386":
        start_files = [subprocess.run([f"{machine(arch)[0]}-gcc", f"-print-file-name={name}"],
                                      check=True, capture_output=True, text=True).stdout.strip()
                       for name in ("Scrt1.o", "crti.o", "crtbeginS.o", "crtendS.o", "crtn.o")]
        if marked_targets(arch, program) <= sum(marked_targets(arch, f) for f in start_files):
            return ["no more endbr32 than the start files bring: no control-flow protection"]
    elif arch == "arm64":
        if not any(i.startswith("paciasp") for i in disassembly(arch, program)):
            return ["no paciasp: no pointer authentication (-mbranch-protection)"]
    return []


def hardening_problems(arch, program, static):
    """Debian's full hardening (dpkg-buildflags: PIE, the strong stack protector, fortified
    calls, read-only relocations bound at once) and control-flow protection. The stack
    protector and the checked calls show in what a program imports; a static program imports
    nothing, and its C library, guarded and checked itself, holds both whatever the program's
    own code does, so for it they stay with the build's flags, which the dynamic one shows."""
    headers, dynamic = readelf(program, "-hl"), readelf(program, "-d")
    problems = []
    if not (re.search(r"Type:\s+DYN", headers) and re.search(r"FLAGS_1.*\bPIE\b", dynamic)):
        problems.append("not position independent (PIE)")
    if "GNU_RELRO" not in headers:
        problems.append("no read-only relocations (GNU_RELRO)")
    if not re.search(r"\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*\bNOW\b", dynamic):
        problems.append("binds its symbols lazily (no BIND_NOW)")
    if not static:
        imports = readelf(program, "--dyn-syms")
        if "__stack_chk_fail" not in imports:
            problems.append("no stack protector")
        if not re.search(r"\b__\w+_chk\b", imports.replace("__stack_chk_fail", "")):
            problems.append("no checked calls (_FORTIFY_SOURCE)")
    return problems + control_flow_problems(arch, program)


def link_problems(program, static):
    """A packaged program needs the C library alone; a program for any Linux needs nothing."""
    headers, dynamic = readelf(program, "-l"), readelf(program, "-d")
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+)\]", dynamic)
    if static:
        return (["has a program interpreter (INTERP)"] if "INTERP" in headers else []) + \
            ([f"needs shared libraries {needed}"] if needed else [])
    others = [n for n in needed if not re.fullmatch(r"libc\.so\.6|ld.*\.so\.\d", n)]
    return [f"needs {others} beside the C library"] if others else []


# ---------------------------------------------------------------------------------------------
# The Debian packages.


def package_problems(path, arch, cases, work, make_files):
    label = path.name
    field = lambda name: subprocess.run(["dpkg-deb", "-f", str(path), name], check=True,
                                        capture_output=True, text=True).stdout.strip()
    problems = []
    if field("Architecture") != arch:
        problems.append(f"Architecture: {field('Architecture')}, not {arch}")
    if not re.fullmatch(r"libc6 \(>= [0-9.]+\)", field("Depends")):
        problems.append(f"Depends: {field('Depends')!r}, not the C library alone")
    root = work / "root"
    subprocess.run(["dpkg-deb", "-x", str(path), str(root)], check=True)
    program = root / "usr/bin/agecheck"
    problems += link_problems(program, False) + hardening_problems(arch, program, False)
    if arch != "amd64":
        problems += c_library_problems(arch, program, work, make_files)
    problems = [f"{label}: {p}" for p in problems]
    return problems + table_problems(label, emulated(arch, program, True), cases, work,
                                     make_files)


# ---------------------------------------------------------------------------------------------
# The programs for any Linux.


def tar_problems(path, version, epoch):
    """The folder agecheck-VERSION/ and in it the program, its manual page, README.md and
    LICENSE, owned by 0, dated at the commit, in a gzip without name or time."""
    top = f"agecheck-{version}"
    wanted = [(f"{top}", 0o755), (f"{top}/LICENSE", 0o644), (f"{top}/README.md", 0o644),
              (f"{top}/agecheck", 0o755), (f"{top}/agecheck.1", 0o644)]
    header = path.read_bytes()[:10]
    problems = [] if header[3] == 0 and header[4:8] == b"\0\0\0\0" else \
        ["the gzip header holds a name or a time"]
    with tarfile.open(path) as archive:
        members = archive.getmembers()
        found = [(m.name, m.mode) for m in members]
        if found != wanted:
            problems.append(f"holds {found}, not {wanted}")
        problems += [f"{m.name} is owned by {m.uid}:{m.gid} ({m.uname}:{m.gname}), not 0:0"
                     for m in members if (m.uid, m.gid, m.uname, m.gname) != (0, 0, "", "")]
        problems += [f"{m.name} is dated {m.mtime}, not {epoch}"
                     for m in members if m.mtime != epoch]
        for name in ("README.md", "LICENSE"):
            committed = subprocess.run(["git", "-C", str(REPOSITORY), "show", f"HEAD:{name}"],
                                       check=True, capture_output=True).stdout
            if archive.extractfile(f"{top}/{name}").read() != committed:
                problems.append(f"{name} is not the commit's")
        if ".TH AGECHECK 1 " not in archive.extractfile(f"{top}/agecheck.1").read().decode():
            problems.append("agecheck.1 is no manual page")
    return problems


def opened(command, work, make_files, environment):
    """The files that a run of command on an adult's record opens, each with whether it could,
    as qemu-user's -strace shows them."""
    folder = work / "opened"
    make_files(folder, ADULT_FILES)
    run = subprocess.run([command[0], "-strace"] + command[1:] + ["BIRTH.TXT"], cwd=folder,
                         env=environment, stdin=subprocess.DEVNULL, capture_output=True,
                         text=True, timeout=SECONDS_PER_RUN)
    shutil.rmtree(folder)
    return {(path, result != "-1") for path, result in
            re.findall(r"open(?:at)?\((?:[^,]+,)?\"([^\"]*)\".*\) = (-?\d+)", run.stderr)}


def c_library_problems(arch, program, work, make_files):
    """A foreign program runs on the C library of its own architecture, not on one that the
    build host's loader cache names."""
    triple = machine(arch)[0]
    loaded = [path for path, done in opened(emulated(arch, program, True), work, make_files, {})
              if done and re.search(r"/libc\.so\.\d+$", path)]
    if len(loaded) != 1 or not loaded[0].startswith(f"/usr/{triple}/"):
        return [f"loads the C library {loaded}, not one below /usr/{triple}"]
    return []


def opened_problems(arch, program, work, make_files):
    """The files a run opens: the record, its folder, the terminal and the time zone, and no
    part of the C library loaded at run time (no locale, character set, user database or
    shared object)."""
    paths = {path for path, _ in opened(emulated(arch, program, False), work, make_files,
                                        {"TZ": "Asia/Tokyo"})}
    allowed = {"/dev/tty", ".", "BIRTH.TXT", "/usr/share/zoneinfo/Asia/Tokyo"}
    if not paths or paths - allowed:
        return [f"a run opens {sorted(paths - allowed) or 'nothing'}, beside {sorted(allowed)}"]
    return []


def local_date(offset_hours):
    return (datetime.datetime.now(datetime.timezone.utc)
            + datetime.timedelta(hours=offset_hours)).date()


def birth_line(day, wanted):
    """The birth date of someone who turns 18 on day. When that day is a leap day and 18
    years before it none, the record is of one born the day before it for an answer of 0,
    and of one born the day after it for 1."""
    try:
        born = day.replace(year=day.year - 18)
    except ValueError:
        born = datetime.date(day.year - 18, 2, 28) if wanted == 0 else \
            datetime.date(day.year - 18, 3, 1)
    return born.strftime("%m/%d/%y")


def empty_root(machine_name, program, work, make_files):
    """A root holding the program alone (and for another machine the emulator, itself static),
    and the command that runs the program there, entered at its top folder."""
    root = work / "empty-root"
    make_files(root, "-")
    shutil.copy(program, root / "agecheck")
    command = [shutil.which("chroot"), str(root)] if os.geteuid() == 0 else \
        [shutil.which("unshare"), "--map-root-user", f"--root={root}"]
    if ANY_LINUX[machine_name] == "amd64":
        return root, command + ["/agecheck"]
    shutil.copy(shutil.which(machine(ANY_LINUX[machine_name])[1] + "-static"), root / "emulator")
    return root, command + ["/emulator", "/agecheck"]


def answers_in_root(root, command, environment, hours, work, make_files):
    """(exit code, wanted, standard error) of the program in root with nothing but environment
    set, on a record whose 18th birthday is today in the zone `hours` east of UTC (wanted 0)
    and on one whose birthday is tomorrow there (wanted 1); once more when the zone's day
    turned during the runs."""
    for _ in range(2):
        today = local_date(hours)
        answers = []
        for turns_18, wanted in ((today, 0), (today + datetime.timedelta(days=1), 1)):
            make_files(work / "record", f"BIRTH.TXT=birth {birth_line(turns_18, wanted)}")
            (work / "record/BIRTH.TXT").replace(root / "BIRTH.TXT")
            (work / "record").rmdir()
            run = subprocess.run(["env", "-i"] + [f"{k}={v}" for k, v in environment.items()]
                                 + command + ["BIRTH.TXT"], stdin=subprocess.DEVNULL,
                                 capture_output=True, timeout=SECONDS_PER_RUN)
            answers.append((run.returncode, wanted, run.stderr))
        if local_date(hours) == today:
            return answers, today
    return answers, today


def empty_root_problems(machine_name, program, work, make_files):
    """The program in an empty root on the real clock, its local date in each setting that of
    the zone the setting means: none is UTC; TZ in POSIX form needs no file; /etc/localtime
    gives the zone when TZ is not set, and TZ wins over it."""
    root, command = empty_root(machine_name, program, work, make_files)
    localtime = root / "etc/localtime"
    settings = [  # (what is set, the zone's hours east of UTC, a copy of Etc/GMT-14 there)
        ({}, 0, False), ({"TZ": "XYZ-14"}, 14, False), ({"TZ": "XYZ+12"}, -12, False),
        ({}, 14, True), ({"TZ": "XYZ+12"}, -12, True)]
    problems = []
    for environment, hours, with_localtime in settings:
        if with_localtime:
            localtime.parent.mkdir(exist_ok=True)
            shutil.copy("/usr/share/zoneinfo/Etc/GMT-14", localtime)
        answers, today = answers_in_root(root, command, environment, hours, work, make_files)
        shown = f"{environment or 'nothing'}{' and /etc/localtime' if with_localtime else ''}"
        problems += [f"empty root, {shown} set: exit {code} ({said!r}), not {wanted}, on {today}"
                     for code, wanted, said in answers if code != wanted]
        localtime.unlink(missing_ok=True)
    return problems


def any_linux_problems(path, machine_name, version, epoch, cases, work, make_files):
    label = path.name
    arch = ANY_LINUX[machine_name]
    problems = [f"{label}: {p}" for p in tar_problems(path, version, epoch)]
    with tarfile.open(path) as archive:
        archive.extractall(work / "unpacked")
    program = work / "unpacked" / f"agecheck-{version}" / "agecheck"
    problems += [f"{label}: {p}" for p in link_problems(program, True)
                 + hardening_problems(arch, program, True)
                 + opened_problems(arch, program, work, make_files)
                 + empty_root_problems(machine_name, program, work, make_files)]
    return problems + table_problems(label, emulated(arch, program, False), cases, work,
                                     make_files)


# ---------------------------------------------------------------------------------------------


def linux_problems(release, version, epoch, cases, make_files, jobs):
    """Every package and program for any Linux in release, as many at a time as jobs."""
    packages = [release / f"agecheck_{version}_{arch}.deb" for arch in PACKAGED]
    tars = [release / f"agecheck-{version}-linux-{name}.tar.gz" for name in ANY_LINUX]
    missing = [path.name for path in packages + tars if not path.exists()]
    if missing:
        return [f"the release lacks {missing}"]
    checks = [(package_problems, (path, arch)) for path, arch in zip(packages, PACKAGED)]
    checks += [(any_linux_problems, (path, name, version, epoch))
               for path, name in zip(tars, ANY_LINUX)]
    with tempfile.TemporaryDirectory(prefix="linux-release-") as scratch, \
            concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        futures = []
        for index, (check, arguments) in enumerate(checks):
            work = Path(scratch) / str(index)
            work.mkdir()
            futures.append(pool.submit(check, *arguments, cases, work, make_files))
        found = [future.result() for future in futures]
    # One line a file, in the order of the release, for a person to read beside the problems.
    for (_, arguments), problems in zip(checks, found):
        print(f"checked {arguments[0].name}: {len(problems)} problem(s)")
    return [problem for problems in found for problem in problems]

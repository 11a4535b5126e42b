"""What the scripts testing tav-cli share: the program folder given as the first
argument, the failures seen so far, running tav-cli and making a demo database."""
import os
import subprocess
import sys

bin_dir = sys.argv[1]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print('FAILED:', what)


def run(*args, env=None, program=None):
    """Runs tav-cli (or a copy of it at `program`), in the given environment."""
    return subprocess.run([program or os.path.join(bin_dir, 'tav-cli'), *args], capture_output=True, text=True,
                          timeout=600, env=env)


# The usual environment of a scheduled job: no language at all.
plain_c = dict(os.environ, LANG='C', LC_ALL='C')


def demo_database(folder):
    database = os.path.join(folder, 'tav.fdb')
    subprocess.run([os.path.join(bin_dir, 'tav-mkdb'), '--demo', database], check=True, capture_output=True)
    return database


def finish():
    sys.exit(1 if failures else 0)

#!/usr/bin/python3
"""tav-cli backup FILE and tav-cli restore FILE as a scheduled job runs them:
their exit codes and one-line Russian errors, the backup file written whole or
not at all, and a restore that replaces the working database (kept as .bak)
only with a copy restored cleanly, never with a damaged one.
Usage: backupCommands_test.py BIN_DIR"""
import os
import subprocess
import tempfile

from cliScript import bin_dir, check, finish, plain_c, run


def isql(database, sql):
    done = subprocess.run(['isql-fb', '-q', '-user', 'SYSDBA', '-ch', 'UTF8', database], input=sql,
                          capture_output=True, text=True)
    return done.stdout


def names(database):
    return isql(database, "set list on; select cast(list(NAME, '|') as varchar(500)) as N from (select NAME from CATEGORY where ID > 100 order by ID);").split('N', 1)[-1].strip()


def identity(path):
    """The file (not a replacement under its name) and what it holds; the
    bytes change whenever the engine opens it, so they are not compared."""
    return os.stat(path).st_ino, names(path)


def one_russian_line(done, what):
    lines = done.stderr.strip().splitlines()
    check(len(lines) == 1 and any('а' <= c <= 'я' for c in lines[0].lower()), what + ': one Russian line: ' + done.stderr)


with tempfile.TemporaryDirectory() as work:
    database = os.path.join(work, 'tav.fdb')
    subprocess.run([os.path.join(bin_dir, 'tav-mkdb'), database], check=True, capture_output=True)
    isql(database, "insert into CATEGORY values (101, 'Пенсионер \"с\" ''кавычками'''); commit;")
    base = ['--database', database]

    backup = os.path.join(work, 'копия.fbk')
    done = run(*base, 'backup', backup, env=plain_c)
    check(done.returncode == 0, 'backup exits 0: ' + done.stderr)
    check(os.path.getsize(backup) > 0, 'the backup is written')

    for args, code, what in [
        (['backup'], 2, 'backup without a file'),
        (['backup', backup, 'second.fbk'], 2, 'backup with two files'),
        (['backup', '--bogus', backup], 2, 'backup with an unknown option'),
        (['backup', os.path.join(work, 'нет', 'x.fbk')], 1, 'backup into a missing folder'),
        (['restore'], 2, 'restore without a file'),
    ]:
        done = run(*base, *args, env=plain_c)
        check(done.returncode == code, f'{what} exits {code}, not {done.returncode}')
        one_russian_line(done, what)
    check(not os.path.exists(os.path.join(work, 'нет')), 'a failed backup leaves nothing behind')
    check(sorted(os.listdir(work)) == ['tav.fdb', 'копия.fbk'], 'no partial files: ' + str(os.listdir(work)))

    missing = run('--database', os.path.join(work, 'нет.fdb'), 'backup', os.path.join(work, 'x.fbk'), env=plain_c)
    check(missing.returncode == 1, 'backup of a missing database exits 1')
    one_russian_line(missing, 'backup of a missing database')
    check(not os.path.exists(os.path.join(work, 'x.fbk')), 'no backup of a missing database')

    isql(database, "insert into CATEGORY values (102, 'после копии'); commit;")
    working = identity(database)
    with open(backup, 'rb') as f:
        whole = f.read()
    damaged = os.path.join(work, 'damaged.fbk')
    for what, data in [('cut in the middle', whole[:len(whole) // 2]), ('empty', b''), ('text', b'hello\n' * 99)]:
        with open(damaged, 'wb') as f:
            f.write(data)
        done = run(*base, 'restore', damaged, env=plain_c)
        check(done.returncode == 1, f'restore of a backup {what} exits 1, not {done.returncode}')
        one_russian_line(done, 'restore of a damaged backup')
        check(identity(database) == working, f'a backup {what} leaves the working database untouched')
        check(not os.path.exists(database + '.bak') and not os.path.exists(database + '.restored'),
              f'a backup {what} leaves no .bak and no .restored')

    done = run(*base, 'restore', backup, env=plain_c)
    check(done.returncode == 0, 'restore exits 0: ' + done.stderr)
    check(names(database) == 'Пенсионер "с" \'кавычками\'', 'the restored database holds the backup: ' + names(database))
    check(names(database + '.bak') == 'Пенсионер "с" \'кавычками\'|после копии', 'the old database kept as .bak')

    into = os.path.join(work, 'второй.fdb')
    done = run(*base, 'restore', backup, '--into', into, env=plain_c)
    check(done.returncode == 0 and names(into) == 'Пенсионер "с" \'кавычками\'', 'restore --into a new file')
    again = run(*base, 'restore', backup, '--into', into, env=plain_c)
    check(again.returncode == 1, 'restore --into an existing file exits 1')

finish()

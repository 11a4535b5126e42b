#!/usr/bin/python3
"""tav-cli import, run as a script would run it: a dry run writes nothing, the
import writes once and a second run adds nothing, the refused rows go to a file
that Python's own csv module reads, failures are one line and a non-zero exit.
Usage: importCommand_test.py BIN_DIR"""
import csv
import os
import re
import subprocess
import tempfile

from cliScript import bin_dir, check, finish, plain_c, run


def persons_in(database):
    out = subprocess.run(['isql-fb', '-q', '-user', 'SYSDBA', database], input='select count(*) from member;\n',
                         capture_output=True, text=True).stdout
    return int(re.findall(r'\d+', out)[-1])


with tempfile.TemporaryDirectory() as work:
    database = os.path.join(work, 'tav.fdb')
    subprocess.run([os.path.join(bin_dir, 'tav-mkdb'), database], check=True, capture_output=True)
    sheet = os.path.join(work, 'члены.csv')
    with open(sheet, 'w', encoding='cp1251', newline='') as f:
        f.write('Список членов;;\r\nФИО;Дата рождения;Телефон\r\nИванов Иван Иванович;01.02.1960;111\r\n'
                'Петров Пётр;31.02.1970;\r\nСидорова Анна Павловна;;"222; 333"\r\n')
    refused = os.path.join(work, 'отказы.csv')

    dry = run('--database', database, 'import', 'persons', sheet, '--dry-run', '--refused', refused, env=plain_c)
    check(dry.returncode == 0, 'the dry run exits 0: ' + dry.stderr)
    check('добавлено 2' in dry.stdout and 'отказано 1' in dry.stdout, 'the dry run counts: ' + dry.stdout)
    check('Строка 4: «31.02.1970» — нет такой даты' in dry.stdout, 'the refused row is named: ' + dry.stdout)
    check(persons_in(database) == 0, 'the dry run wrote nothing')
    with open(refused, encoding='utf-8-sig', newline='') as f:
        rows = list(csv.reader(f, delimiter=';'))
    check(rows == [['ФИО', 'Дата рождения', 'Телефон', 'Причина'],
                   ['Петров Пётр', '31.02.1970', '', '«31.02.1970» — нет такой даты']], f'the refused file: {rows}')

    done = run('--database', database, 'import', 'persons', sheet)
    check(done.returncode == 0 and 'добавлено 2' in done.stdout, 'the import adds two: ' + done.stdout + done.stderr)
    again = run('--database', database, 'import', 'persons', sheet)
    check('добавлено 0, обновлено 0, без изменений 2' in again.stdout, 'a second run adds nothing: ' + again.stdout)
    check(persons_in(database) == 2, 'two persons stored')

    for args, code in ((['import', 'persons', os.path.join(work, 'нет.xlsx')], 1),
                       (['import', 'payments', sheet], 1),
                       (['import', 'persons', sheet, '--key', 'GOS_NUMBER'], 1),
                       (['import', 'animals', sheet], 2),
                       (['import', 'persons'], 2)):
        failed = run('--database', database, *args)
        check(failed.returncode == code and len(failed.stderr.strip().splitlines()) == 1,
              f'{args[1:]} fails with {code} and one line: {failed.returncode} {failed.stderr!r}')

finish()

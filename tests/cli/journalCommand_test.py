#!/usr/bin/python3
"""tav-cli journal on the demo cooperative: a payment posted and changed by one
cashier and deleted by another (the embedded engine takes each user's name as
given) comes out with both users in XLSX, read back by another program's reader
(openpyxl), and in CSV, read by Python's csv module; the filters pick by
period, table and record; every failure is one Russian line on stderr, a
non-zero exit and no file.
Usage: journalCommand_test.py BIN_DIR"""
import csv
import datetime
import os
import shutil
import subprocess
import tempfile

import openpyxl

from cliScript import bin_dir, check, demo_database, finish, plain_c, run

HEADINGS = ['Дата, время', 'Пользователь', 'Роль', 'Адрес', 'Таблица', 'Запись', 'Персона', 'Действие', 'Поле',
            'Было', 'Стало']
NOTE = '=1+1 "в кавычках", \'апостроф\'\nвторая строка'


def isql(database, user, sql):
    done = subprocess.run(['isql-fb', '-q', '-b', '-ch', 'UTF8', '-user', user, database], input=sql, capture_output=True,
                          text=True)
    check(done.returncode == 0, f'isql as {user}: {done.stderr}')
    return done.stdout


def read_csv(path):
    with open(path, encoding='utf-8', newline='') as f:
        return list(csv.reader(f))


def read_xlsx(path):
    sheet = openpyxl.load_workbook(path).active
    return [['' if v is None else str(v) for v in row] for row in sheet.iter_rows(values_only=True)]


def one_line_failure(result, what, out):
    lines = result.stderr.strip().splitlines()
    check(result.returncode != 0, what + ': a non-zero exit')
    check(len(lines) == 1 and any('а' <= ch.lower() <= 'я' for ch in result.stderr),
          f'{what}: one Russian line, not {result.stderr!r}')
    check(not os.path.exists(out), what + ': no file')


with tempfile.TemporaryDirectory() as work:
    database = demo_database(work)
    payer = int(isql(database, 'SYSDBA', 'select min(id) from member;\n').split()[-1])
    isql(database, 'SYSDBA', 'grant select, insert, update, delete on PAY to PUBLIC;\n'
                             'grant select on MEMBER to PUBLIC;\ngrant select on BOX to PUBLIC;\n'
                             'grant execute on procedure PAY_PREVIOUS_READING to PUBLIC;\n'
                             'grant execute on procedure PAY_RELINK to PUBLIC;\n')
    stamp = "'2031-03-05 10:15:00'"
    where = f' where member_id = {payer} and stamp = {stamp}'
    note = NOTE.replace("'", "''")
    isql(database, 'KASSIR1', f"insert into pay (member_id, stamp, amount, kind) values ({payer}, {stamp}, 1500, 1);\n"
                              f"commit;\nupdate pay set amount = 500, info = '{note}'{where};\ncommit;\n")
    isql(database, 'KASSIR2', f'delete from pay{where};\ncommit;\n')
    key = f'{payer}/2031-03-05 10:15:00.0000'

    xlsx = os.path.join(work, 'журнал.xlsx')
    done = run('--database', database, 'journal', '--table', 'PAY', '--key', str(payer), '--out', xlsx, env=plain_c)
    check(done.returncode == 0 and done.stderr == '', 'the XLSX run succeeds: ' + done.stderr)
    rows = read_xlsx(xlsx)
    check(rows[0] == HEADINGS, f'the headings: {rows[0]}')
    by = {(r[1], r[7], r[8]): r for r in rows[1:]}
    check(all(r[4] == 'Платежи' and r[5] == key for r in rows[1:]), 'every line is the payment')
    check(by.get(('KASSIR1', 'Добавление', 'Сумма'), [''] * 11)[9:] == ['', '1\u00a0500,00'], 'posted by KASSIR1')
    check(by.get(('KASSIR1', 'Изменение', 'Сумма'), [''] * 11)[9:] == ['1\u00a0500,00', '500,00'],
          'the amount changed by KASSIR1, old and new side by side, money with kopecks under LANG=C')
    check(by.get(('KASSIR1', 'Изменение', 'Примечание'), [''] * 11)[9:] == ['', NOTE],
          f"a note with a formula sign, quotes and a line feed comes back as text: {by.get(('KASSIR1', 'Изменение', 'Примечание'))}")
    deleted = [r for r in rows[1:] if r[1] == 'KASSIR2']
    check(len(deleted) > 0 and all(r[7] == 'Удаление' for r in deleted), 'deleted by KASSIR2')
    check(by.get(('KASSIR2', 'Удаление', 'Сумма'), [''] * 11)[9:] == ['500,00', ''], 'the deletion keeps the amount')

    csv_file = os.path.join(work, 'журнал.csv')
    done = run('--database', database, 'journal', '--table', 'Платежи', '--key', key, '--out', csv_file)
    check(done.returncode == 0, 'the CSV run succeeds: ' + done.stderr)
    check(read_csv(csv_file) == rows, 'the CSV holds what the XLSX holds')

    # The filters: the period (both date forms, both days included), the table, the record.
    today = datetime.date.today()
    filters = [
        (['--from', today.isoformat(), '--to', today.strftime('%d.%m.%Y')], len(rows) - 1),
        (['--from', (today + datetime.timedelta(days=1)).isoformat()], 0),
        (['--to', (today - datetime.timedelta(days=1)).isoformat()], 0),
        (['--table', 'MEMBER'], 0),
        (['--key', str(payer + 100000)], 0),
        ([], len(rows) - 1),
    ]
    for options, expected in filters:
        out = os.path.join(work, 'filter.csv')
        done = run('--database', database, 'journal', *options, '--out', out)
        check(done.returncode == 0, f'{options}: {done.stderr}')
        if done.returncode == 0:
            check(len(read_csv(out)) - 1 == expected, f'{options}: {expected} lines')
            os.remove(out)

    # Failures: each one line in Russian, a non-zero exit and no file.
    bare = os.path.join(work, 'bare.fdb')
    shutil.copy(database, bare)
    isql(bare, 'SYSDBA', 'drop trigger JOURNAL_GUARD;\n' +
         ''.join(f'drop trigger {t}_JOURNAL;\n' for t in ['MEMBER', 'BOX', 'RENTER', 'CAR', 'DRIVER', 'PAY']) +
         'drop table JOURNAL;\n')
    out = os.path.join(work, 'failed.csv')
    failures = [
        ('no file', ['journal']),
        ('a date that is none', ['journal', '--from', '2031-02-30', '--out', out]),
        ('a period that ends before it starts', ['journal', '--from', '2031-03-02', '--to', '2031-03-01', '--out', out]),
        ('a table the journal does not keep', ['journal', '--table', 'ANALITIC', '--out', out]),
        ('a format it does not write', ['journal', '--out', os.path.join(work, 'failed.pdf')]),
        ('a word too many', ['journal', 'PAY', '--out', out]),
        ('a folder that does not exist', ['journal', '--out', os.path.join(work, 'none', 'failed.csv')]),
        ('a user without the right to read it', ['--user', 'KASSIR1', 'journal', '--out', out]),
    ]
    for what, arguments in failures:
        one_line_failure(run('--database', database, *arguments), what, out)
    check(not os.path.exists(os.path.join(work, 'failed.pdf')), 'no PDF either')
    check(not os.path.exists(os.path.join(work, 'none')), 'no folder made')
    missing = run('--database', bare, 'journal', '--out', out)
    one_line_failure(missing, 'a database without the journal', out)
    check('tav-mkdb --upgrade' in missing.stderr, 'says how to add the journal: ' + missing.stderr)

    # What it says to do adds the journal, which then records the next change.
    upgraded = subprocess.run([os.path.join(bin_dir, 'tav-mkdb'), '--upgrade', bare], capture_output=True, text=True)
    check(upgraded.returncode == 0, 'tav-mkdb --upgrade: ' + upgraded.stderr)
    isql(bare, 'SYSDBA', f'update member set f = f || \'а\' where id = {payer};\ncommit;\n')
    done = run('--database', bare, 'journal', '--out', out)
    check(done.returncode == 0, 'the upgraded database has a journal: ' + done.stderr)
    check(done.returncode == 0 and [r[8] for r in read_csv(out)[1:]] == ['Человек — Фамилия'],
          'the change after the upgrade, alone')

finish()

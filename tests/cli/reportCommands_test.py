#!/usr/bin/python3
"""tav-cli report and receipt, run as a scheduled job or a terminal would run
them, on the demo cooperative: the outputs are read back by other programs
(pdftotext, the JPEG signature), and every failure is one Russian line on
stderr, a non-zero exit and no file (an older file of that name stays as it was).
Usage: reportCommands_test.py BIN_DIR"""
import glob
import os
import re
import shutil
import subprocess
import tempfile

from cliScript import bin_dir, check, demo_database, finish, plain_c, run


def isql(database, sql):
    done = subprocess.run(['isql-fb', '-q', '-ch', 'UTF8', '-user', 'SYSDBA', database], input=sql,
                          capture_output=True, text=True, check=True)
    return done.stdout


def pdf_text(path):
    return subprocess.run(['pdftotext', '-layout', path, '-'], capture_output=True, text=True, check=True).stdout


def fails_cleanly(done, out, what, old=None):
    lines = done.stderr.strip().splitlines()
    check(done.returncode == 1, f'{what}: exit 1, got {done.returncode}')
    check(len(lines) == 1 and re.search('[а-яА-Я]', lines[0]) is not None, f'{what}: one Russian line: {done.stderr!r}')
    if old is None:
        check(not os.path.exists(out), f'{what}: no file written')
    else:
        with open(out, 'rb') as f:
            check(f.read() == old, f'{what}: the older file stays as it was')


with tempfile.TemporaryDirectory() as work:
    database = demo_database(work)

    # A person with numbered payments: the latest one and the first numbered one.
    rows = isql(database, "set list on; select first 1 m.id, m.f, m.i, m.o, p.n, p.amount, p.doc from pay p "
                          "join member m on m.id = p.member_id where p.amount > 0 and p.n is not null "
                          "order by p.member_id, p.stamp desc;\n")
    field = dict(re.findall(r'^(\w+)\s+(.*?)\s*$', rows, re.M))
    member = field['ID']
    latest = isql(database, f"set list on; select first 1 n, amount, stamp from pay where member_id = {member} "
                            "order by stamp desc;\n")
    latest = dict(re.findall(r'^(\w+)\s+(.*?)\s*$', latest, re.M))
    first = isql(database, f"set list on; select first 1 n, amount, stamp from pay where member_id = {member} "
                           "and n is not null order by stamp;\n")
    first = dict(re.findall(r'^(\w+)\s+(.*?)\s*$', first, re.M))

    # The cash receipt order of the latest payment, then of an earlier one by its time stamp.
    receipt = os.path.join(work, 'receipt.pdf')
    done = run('--database', database, 'receipt', '--member', member, '--out', receipt)
    check(done.returncode == 0, 'receipt exits 0: ' + done.stderr)
    text = pdf_text(receipt)
    # "Принято от" declines the name: the stems of its parts are on the form.
    for part in (field[k] for k in ('F', 'I', 'O') if field.get(k, '<null>') != '<null>'):
        check(part[:-1] in text, f'the receipt names the payer: {part}')
    check('ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР' in text and 'КВИТАНЦИЯ' in text, 'the order and its receipt slip')
    kopecks = round(float(latest['AMOUNT']) * 100) % 100
    check(re.search(r'рубл\w* %02d копе' % kopecks, text) is not None, f'the amount in words ends with {kopecks:02d} kopecks')
    number = '0' if latest['N'] == '<null>' else latest['N']   # an empty number prints as 0
    check(number in text, 'the latest payment number ' + number)

    stamp = first['STAMP'][:19].replace('T', ' ')
    earlier = os.path.join(work, 'earlier.pdf')
    done = run('--database', database, 'receipt', '--member', member, '--stamp', stamp, '--out', earlier)
    check(done.returncode == 0, 'receipt --stamp exits 0: ' + done.stderr)
    if done.returncode == 0:
        check(first['N'] in pdf_text(earlier), 'the earlier payment number ' + first['N'])

    # Under LANG=C (a scheduled job) the order is written the program's Russian way.
    plain = os.path.join(work, 'plain.pdf')
    done = run('--database', database, 'receipt', '--member', member, '--out', plain, env=plain_c)
    check(done.returncode == 0, 'receipt under LANG=C exits 0: ' + done.stderr)
    text = pdf_text(plain)
    year, month, day = latest['STAMP'][:10].split('-')
    check(f'{day}.{month}.{year}' in text, f'the date as {day}.{month}.{year} under LANG=C')
    whole, cents = ('%.2f' % float(latest['AMOUNT'])).split('.')
    grouped = r'[\s\u00a0\u202f]?'.join(re.findall(r'\d{1,3}(?=(?:\d{3})*$)', whole))
    check(re.search(grouped + ',' + cents, text) is not None, f'the amount {whole},{cents} with a decimal comma')
    check(re.search(r'\d,\d{3}\.\d\d\b|\b\d{1,2}/\d{1,2}/\d\d\b', text) is None, 'no "2,469.50" nor "3/7/31"')

    # A payment entered in the window carries milliseconds: a time to the second finds it;
    # two in one second are named and refused, and a time with milliseconds picks one.
    isql(database, f"insert into pay (member_id, stamp, amount, kind, doc, n) values ({member}, "
                   "'2031-03-05 10:20:30.456', 2469.5, 1, 'Окно', 7701);\ncommit;\n")
    second = os.path.join(work, 'second.pdf')
    done = run('--database', database, 'receipt', '--member', member, '--stamp', '2031-03-05 10:20:30', '--out', second)
    check(done.returncode == 0 and '7701' in pdf_text(second), 'a stamp to the second finds 10:20:30.456: ' + done.stderr)
    isql(database, f"insert into pay (member_id, stamp, amount, kind, doc, n) values ({member}, "
                   "'2031-03-05 10:20:30.789', 100, 1, 'Окно', 7702);\ncommit;\n")
    if os.path.exists(second):
        os.remove(second)
    done = run('--database', database, 'receipt', '--member', member, '--stamp', '2031-03-05 10:20:30', '--out', second)
    fails_cleanly(done, second, 'two payments in one second')
    check('10:20:30.456' in done.stderr and '10:20:30.789' in done.stderr, 'both payments named: ' + done.stderr)
    done = run('--database', database, 'receipt', '--member', member, '--stamp', '2031-03-05 10:20:30.789', '--out', second)
    check(done.returncode == 0 and '7702' in pdf_text(second), 'milliseconds pick one: ' + done.stderr)

    # Without the declension library the order says which library and where it was looked for.
    alone = os.path.join(work, 'alone')
    os.mkdir(alone)
    shutil.copy(os.path.join(bin_dir, 'tav-cli'), alone)
    out = os.path.join(work, 'nolibrary.pdf')
    done = run('--database', database, 'receipt', '--member', member, '--out', out,
               program=os.path.join(alone, 'tav-cli'))
    fails_cleanly(done, out, 'no declension library')
    check(os.path.join(alone, 'libpadeg.so') in done.stderr and 'системном пути' in done.stderr,
          'the missing library and where it was looked for: ' + done.stderr)

    # Stored reports in each format.
    debtors = os.path.join(work, 'debtors.pdf')
    done = run('--database', database, 'report', '1', '--out', debtors)
    check(done.returncode == 0, 'report 1 exits 0: ' + done.stderr)
    check('Список должников' in pdf_text(debtors), 'the debtors list has its title')
    history = os.path.join(work, 'history.xlsx')
    done = run('--database', database, 'report', '3', '--var', 'id=' + member, '--out', history)
    check(done.returncode == 0 and open(history, 'rb').read(2) == b'PK', 'the payment history as XLSX: ' + done.stderr)
    done = run('--database', database, 'report', '1', '--out', os.path.join(work, 'debtors.rtf'))
    check(done.returncode == 0 and open(os.path.join(work, 'debtors.rtf'), 'rb').read(5) == b'{\\rtf',
          'the debtors list as RTF: ' + done.stderr)
    done = run('--database', database, 'report', '1', '--out', os.path.join(work, 'pages', 'debtors.jpg'))
    check(done.returncode == 1, 'a missing folder is a failure')
    os.mkdir(os.path.join(work, 'pages'))
    done = run('--database', database, 'report', '1', '--out', os.path.join(work, 'pages', 'debtors.jpg'))
    pictures = sorted(glob.glob(os.path.join(work, 'pages', '*')))
    pages = int(re.search(r'Pages:\s+(\d+)', subprocess.run(['pdfinfo', debtors], capture_output=True,
                                                               text=True).stdout).group(1))
    check(done.returncode == 0 and len(pictures) == pages, f'{len(pictures)} pictures for {pages} pages')
    check(all(open(p, 'rb').read(3) == b'\xff\xd8\xff' for p in pictures)
          and os.path.join(work, 'pages', 'debtors_1.jpg') in pictures, 'numbered JPEG pictures')

    # Failures: nothing written, an older file kept.
    out = os.path.join(work, 'failed.pdf')
    fails_cleanly(run('--database', database, 'receipt', '--member', '999999', '--out', out), out, 'an unknown person')
    fails_cleanly(run('--database', database, 'receipt', '--member', member, '--stamp', '2001-01-01 00:00:00',
                      '--out', out), out, 'an unknown payment')
    fails_cleanly(run('--database', database, 'report', '999', '--out', out), out, 'a missing report')
    isql(database, f"insert into pay (member_id, stamp, amount, kind, doc) values ({member}, "
                   "'2099-01-01 10:00:00', -100, 1, 'Возврат');\ncommit;\n")
    with open(out, 'wb') as f:
        f.write(b'old')
    fails_cleanly(run('--database', database, 'receipt', '--member', member, '--out', out), out,
                  'a negative amount', b'old')
    os.remove(out)
    bad = ('<?xml version="1.0" encoding="UTF-8"?><tav-report version="1" title="Сломанный">'
           '<band kind="reportTitle" name="ReportTitle1" height="10"><text name="Memo1" x="0" y="0" width="80" '
           'height="5">%s</text></band></tav-report>')
    hostile = ((900, '[1 +]'), (901, "[MoneyToStr(-5)]"), (902, '[9223372036854775807+1]'),
               (903, '[(-9223372036854775807 - 1) div -1]'), (904, '[' + '(' * 5000 + '1' + ')' * 5000 + ']'),
               (905, '[' + '1+' * 8000 + '1 div 0]'))
    for report_id, expression in hostile:
        source = (bad % expression).encode().hex()
        isql(database, f"insert into ibe$reports (ibe$report_id, ibe$report_parent_id, ibe$report_name, "
                       f"ibe$report_source) values ({report_id}, 0, 'Сломанный', x'{source}');\ncommit;\n")
        fails_cleanly(run('--database', database, 'report', str(report_id), '--out', out), out,
                      'a script error ' + expression[:60])
    fails_cleanly(run('--database', database, 'report', '3', '--var', 'id=1 +', '--out', out), out,
                  'a variable that is no expression')
    for expression, said in (('(' * 5000 + '1' + ')' * 5000, 'Слишком глубокая вложенность'),
                             ('-' * 120000 + '1', 'Выражение слишком длинное')):
        done = run('--database', database, 'report', '3', '--var', 'id=' + expression, '--out', out)
        fails_cleanly(done, out, f'a variable of {len(expression)} characters')
        check(said in done.stderr, f'a variable of {len(expression)} characters is refused as such: ' + done.stderr)
    done = run('--database', database, 'report', '3', '--var', 'id=' + '1+' * 20000 + '1', '--out', out)
    check(done.returncode == 0 and os.path.exists(out), 'a variable that sums 20001 terms: ' + done.stderr[:300])
    if os.path.exists(out):
        os.remove(out)
    done = run('--database', database, 'report', '3', '--var', 'idd=1', '--out', out)
    fails_cleanly(done, out, 'a variable the report does not have')
    check('idd' in done.stderr, 'the misspelt variable is named: ' + done.stderr)

    # A database without report 123 has no cash receipt order to print.
    isql(database, "delete from ibe$reports where ibe$report_id = 123;\ncommit;\n")
    done = run('--database', database, 'receipt', '--member', member, '--out', out)
    fails_cleanly(done, out, 'no report 123')
    check('123' in done.stderr, 'the missing report is named: ' + done.stderr)

    usage = run('--database', database, 'report', '1', '--out', os.path.join(work, 'x.txt'))
    check(usage.returncode == 2 and len(usage.stderr.strip().splitlines()) == 1, 'an unknown extension is a usage error')
    listed = run('--help')
    check(listed.returncode == 0 and 'report ID' in listed.stdout and 'receipt --member' in listed.stdout,
          '--help lists both commands')
    # A command's own help needs no database and runs nothing.
    for command, synopsis in (('receipt', 'receipt --member'), ('users', 'users [add')):
        helped = run('--database', os.path.join(work, 'нет.fdb'), command, '--help')
        check(helped.returncode == 0 and synopsis in helped.stdout and 'Использование' in helped.stdout
              and not helped.stderr, command + ' --help shows its usage: ' + helped.stdout + helped.stderr)

finish()

#!/usr/bin/python3
"""The demo cooperative exported to XLSX by the program's own cross-table
(tav-cli olap), then imported into an empty database by tav-cli import, gives
the same persons, boxes and payment sums (compared in kopecks, exactly).
Usage: importRoundTrip_test.py BIN_DIR"""
import os
import subprocess
import tempfile

from cliScript import bin_dir, check, demo_database, finish, run

QUERIES = '''
insert into analitic (id, name, select_sql) values (100, 'Персоны', 'select id as "№ п/п", f as "Фамилия", i as "Имя",
  o as "Отчество", bd as "Дата рождения", 1 as "Количество" from member');
insert into analitic (id, name, select_sql) values (101, 'Платежи', 'select member_id as "№ персоны", stamp as "Дата",
  kind as "Вид", box_id as "Бокс", amount as "Сумма" from pay');
insert into analitic (id, name, select_sql) values (102, 'Боксы', 'select id as "№ бокса", owner_id as "№ персоны",
  normativ as "Плата в год", 1 as "Количество" from box');
insert into shema (id, analitic_id, name, xml) values (100, 100, 'Список', '<?xml version="1.0"?><crossTableLayout
  version="1"><rows><dimension field="№ п/п"/><dimension field="Фамилия"/><dimension field="Имя"/><dimension
  field="Отчество"/><dimension field="Дата рождения" parts="value"/></rows><measures><measure field="Количество"
  function="sum"/></measures></crossTableLayout>');
insert into shema (id, analitic_id, name, xml) values (101, 101, 'Список', '<?xml version="1.0"?><crossTableLayout
  version="1"><rows><dimension field="№ персоны"/><dimension field="Дата" parts="value"/><dimension field="Вид"/>
  <dimension field="Бокс"/></rows><measures><measure field="Сумма" function="sum"/></measures></crossTableLayout>');
commit;
'''

COMPARED = '''
select id, f, i, o, bd from member order by id;
select id, owner_id, normativ from box order by id;
select member_id, kind, cast(round(sum(amount) * 100) as bigint) from pay group by member_id, kind order by 1, 2;
'''


def isql(database, text):
    done = subprocess.run(['isql-fb', '-q', '-ch', 'UTF8', '-user', 'SYSDBA', database], input=text,
                          capture_output=True, text=True)
    check(done.returncode == 0 and 'error' not in done.stderr.lower(), 'isql: ' + done.stderr)
    return done.stdout


with tempfile.TemporaryDirectory() as work:
    demo = demo_database(work)
    isql(demo, QUERIES)
    files = {name: os.path.join(work, name + '.xlsx') for name in ('persons', 'boxes', 'payments')}
    for args in ((['100', '--layout', 'Список'], files['persons']), (['101', '--layout', 'Список'], files['payments']),
                 (['102', '--rows', '№ бокса,№ персоны,Плата в год', '--measure', 'sum:Количество'], files['boxes'])):
        done = run('--database', demo, 'olap', *args[0], '--out', args[1])
        check(done.returncode == 0, 'the export runs: ' + done.stderr)

    empty = os.path.join(work, 'empty.fdb')
    subprocess.run([os.path.join(bin_dir, 'tav-mkdb'), empty], check=True, capture_output=True)
    # The cross-table titles its one measure column "Итого": the amounts are matched to it by hand.
    for kind, extra in (('persons', []), ('boxes', []), ('payments', ['--column', 'Итого=AMOUNT'])):
        done = run('--database', empty, 'import', kind, files[kind], *extra)
        check(done.returncode == 0 and 'отказано 0' in done.stdout, f'{kind} go in whole: {done.stdout} {done.stderr}')
    imported, original = isql(empty, COMPARED), isql(demo, COMPARED)
    check(original.count('\n') > 1000, 'the demo has records to compare')
    check(imported == original, 'the same persons, boxes and payment sums')
    again = run('--database', empty, 'import', 'payments', files['payments'], '--column', 'Итого=AMOUNT', '--dry-run')
    check('добавлено 0, обновлено 0' in again.stdout, 'a second run adds nothing: ' + again.stdout)

finish()

#!/usr/bin/python3
"""tav-cli contacts --out DIR, run as a scheduled job would run it, on the demo
cooperative: one vCard per current person, read back by another program's
parser (python3-vobject); a second run refreshes the folder, removing the
program's stale cards and keeping everybody else's.
Usage: contactsCommand_test.py BIN_DIR"""
import os
import re
import subprocess
import tempfile

import vobject

from cliScript import check, demo_database, finish, plain_c, run


def cards_in(folder):
    found = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith('.vcf'):
            with open(os.path.join(folder, name), encoding='utf-8', newline='') as f:
                found[name] = list(vobject.readComponents(f.read(), validate=True))
    return found


with tempfile.TemporaryDirectory() as work:
    database = demo_database(work)
    counted = subprocess.run(['isql-fb', '-q', '-user', 'SYSDBA', database], input=
                             'select count(*) from member where check_info = 1;\n', capture_output=True, text=True)
    current = int(re.findall(r'\d+', counted.stdout)[-1])

    out = os.path.join(work, 'cards')
    done = run('--database', database, 'contacts', '--out', out)
    check(done.returncode == 0, 'first run exits 0: ' + done.stderr)
    first = cards_in(out)
    check(len(first) == current, f'{len(first)} cards for {current} current persons')
    uids = set()
    for name, cards in first.items():
        check(len(cards) == 1, name + ' holds one card')
        card = cards[0]
        uids.add(card.uid.value)
        check(name == card.uid.value.replace('urn:uuid:', '') + '.vcf', name + ' is named by its uid')
        check(card.fn.value.strip() != '', name + ' has a formatted name')
        check(card.categories.value == ['ТАВ'], name + ' carries the category')
    check(len(uids) == current, 'every card has its own uid')

    # A stale card of the program and somebody else's card.
    with open(os.path.join(out, 'stale.vcf'), 'w', encoding='utf-8') as f:
        f.write('BEGIN:VCARD\r\nVERSION:4.0\r\nUID:stale\r\nFN:Бывший\r\nCATEGORIES:ТАВ\r\nEND:VCARD\r\n')
    with open(os.path.join(out, 'friend.vcf'), 'w', encoding='utf-8') as f:
        f.write('BEGIN:VCARD\r\nVERSION:4.0\r\nUID:friend\r\nFN:Друг\r\nCATEGORIES:Друзья\r\nEND:VCARD\r\n')
    again = run('--database', database, 'contacts', '--out', out)
    check(again.returncode == 0, 'second run exits 0: ' + again.stderr)
    second = cards_in(out)
    check(sorted(second) == sorted(list(first) + ['friend.vcf']), 'the second run replaced the cards and kept the friend')

    # Under LANG=C the balances are written the program's Russian way: a decimal comma.
    plain = os.path.join(work, 'plain')
    done = run('--database', database, 'contacts', '--out', plain, env=plain_c)
    check(done.returncode == 0, 'the run under LANG=C exits 0: ' + done.stderr)
    balances = [b for cards in cards_in(plain).values() for c in cards if hasattr(c, 'title')
                for b in re.findall(r'=(-?[0-9.,]+)', c.title.value)]
    check(any(',' in b for b in balances) and not any('.' in b for b in balances),
          'balances with a decimal comma under LANG=C: ' + ' '.join(balances[:5]))

    usage = run('--database', database, 'contacts')
    check(usage.returncode == 2 and usage.stderr.strip() != '', 'no folder is a usage error')
    missing = run('--database', os.path.join(work, 'none.fdb'), 'contacts', '--out', os.path.join(work, 'x'))
    check(missing.returncode == 1 and len(missing.stderr.strip().splitlines()) == 1, 'a missing database is one line')
    check(not os.path.exists(os.path.join(work, 'x')), 'nothing is written without a database')

finish()

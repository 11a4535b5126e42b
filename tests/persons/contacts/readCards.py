#!/usr/bin/python3
"""Reads vCards with another program's parser (python3-vobject) and prints
what it understood as JSON: one object per card, for the C++ tests to check.
Usage: readCards.py FILE..."""
import json
import sys

import vobject


def text(card, name):
    lines = card.contents.get(name, [])
    return [line.value for line in lines]


def as_text(value):
    if isinstance(value, vobject.vcard.Name):
        return [value.family, value.given, value.additional]
    if isinstance(value, vobject.vcard.Address):
        return [value.box, value.extended, value.street, value.city, value.region, value.code, value.country]
    return value


def photo(card):
    lines = card.contents.get('photo', [])
    if not lines:
        return None
    value = lines[0].value
    if not isinstance(value, bytes):
        return {'form': 'not decoded', 'seen': repr(value)[:80]}
    return {'form': 'embedded', 'bytes': len(value), 'jpeg': value[:3] == b'\xff\xd8\xff',
            'type': lines[0].params.get('TYPE', [''])[0]}


def describe(card):
    result = {}
    for name, lines in card.contents.items():
        if name == 'photo':
            continue
        result[name] = [{'value': as_text(line.value),
                         'params': {k: v for k, v in line.params.items()}} for line in lines]
    result['photo'] = photo(card)
    return result


cards = []
for path in sys.argv[1:]:
    with open(path, encoding='utf-8', newline='') as f:
        content = f.read()
    for card in vobject.readComponents(content, validate=True):
        entry = describe(card)
        entry['file'] = path
        cards.append(entry)
json.dump(cards, sys.stdout, ensure_ascii=False)

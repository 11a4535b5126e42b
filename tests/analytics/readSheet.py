#!/usr/bin/python3
"""Reads cross-table files written by the program with readers of other
makers and prints their cells as JSON: for each file named, a list of rows,
each a list of cells {"t": "n" | "s" | "", "v": text}. A number is given as the text the file
holds for it, so that the caller can compare it digit for digit; in XLSX
that text must also be what the reader took the number for.

XLSX is read with openpyxl; ODS with zipfile and the standard XML parser,
which refuses a damaged document; CSV with the csv module in strict mode
after a strict UTF-8 decoding."""
import csv
import io
import json
import sys
import zipfile
import xml.etree.ElementTree as ET

OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"


SHEET = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"


def stored_numbers(path):
    """The text each number cell of the first sheet holds, by its reference."""
    with zipfile.ZipFile(path) as archive:
        root = ET.fromstring(archive.read("xl/worksheets/sheet1.xml"))
    texts = {}
    for cell in root.iter("{%s}c" % SHEET):
        value = cell.find("{%s}v" % SHEET)
        if value is not None and cell.get("t") in (None, "n"):
            texts[cell.get("r")] = value.text
    return texts


def read_xlsx(path):
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=False, data_only=True)
    sheet = book.worksheets[0]
    stored = stored_numbers(path)
    rows = []
    for row in sheet.iter_rows():
        cells = []
        for cell in row:
            value = cell.value
            if value is None:
                cells.append({"t": "", "v": ""})
            elif isinstance(value, bool):
                raise SystemExit("a boolean cell at %s" % cell.coordinate)
            elif isinstance(value, (int, float)):
                text = stored[cell.coordinate]
                if float(text) != value:
                    raise SystemExit("%s holds %s, read as %r" % (cell.coordinate, text, value))
                cells.append({"t": "n", "v": text})
            else:
                cells.append({"t": "s", "v": str(value)})
        rows.append(cells)
    return rows


def cell_text(cell):
    return "\n".join("".join(p.itertext()) for p in cell.findall("{%s}p" % TEXT))


def read_ods(path):
    with zipfile.ZipFile(path) as archive:
        first = archive.infolist()[0]
        if first.filename != "mimetype" or first.compress_type != zipfile.ZIP_STORED:
            raise SystemExit("the media type is not the first, unpacked entry")
        if archive.read("mimetype") != b"application/vnd.oasis.opendocument.spreadsheet":
            raise SystemExit("wrong media type")
        ET.fromstring(archive.read("META-INF/manifest.xml"))
        root = ET.fromstring(archive.read("content.xml"))
    tables = root.findall(".//{%s}table" % TABLE)
    if len(tables) != 1:
        raise SystemExit("expected one table, found %d" % len(tables))
    rows = []
    for row in tables[0].findall("{%s}table-row" % TABLE):
        cells = []
        for cell in row:
            repeat = int(cell.get("{%s}number-columns-repeated" % TABLE, "1"))
            kind = cell.get("{%s}value-type" % OFFICE)
            if cell.tag == "{%s}covered-table-cell" % TABLE or kind is None:
                entry = {"t": "", "v": cell_text(cell)}
            elif kind == "float":
                entry = {"t": "n", "v": cell.get("{%s}value" % OFFICE)}
            elif kind == "string":
                entry = {"t": "s", "v": cell_text(cell)}
            else:
                raise SystemExit("unexpected value type " + kind)
            cells.extend([entry] * repeat)
        repeat = int(row.get("{%s}number-rows-repeated" % TABLE, "1"))
        rows.extend([cells] * repeat)
    return rows


def read_csv(path):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", errors="strict")
    rows = []
    for record in csv.reader(io.StringIO(text, newline=""), strict=True):
        rows.append([{"t": "", "v": field} for field in record])
    return rows


def read(path):
    lower = path.lower()
    if lower.endswith(".xlsx"):
        return read_xlsx(path)
    if lower.endswith(".ods"):
        return read_ods(path)
    if lower.endswith(".csv"):
        return read_csv(path)
    raise SystemExit("unknown file kind: " + path)


def main():
    json.dump({path: read(path) for path in sys.argv[1:]}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()

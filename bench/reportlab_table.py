#!/usr/bin/python3
"""The payments table of tav_report_bench drawn by ReportLab's canvas.

Usage: reportlab_table.py ROWS.tsv OUT.pdf

ROWS.tsv holds the header's six texts on its first line and one row of six
texts a line after it, already formatted as the report shows them. The table
is laid out as the report lays it out: A4, 10 mm margins, a 6 mm header and
53 rows of 5 mm a page, six cells with a 0.2 mm line under each, Liberation
Sans 8 pt (embedded, so Cyrillic stays readable), "Страница N из M" at the
foot. Prints the milliseconds spent drawing and writing the PDF: wall time,
then processor time.
"""
import subprocess
import sys
import time

from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

ROWS_PER_PAGE = 53
COLUMNS = [(0, 20, 'left'), (20, 35, 'left'), (55, 25, 'right'), (80, 40, 'left'), (120, 15, 'left'), (135, 55, 'left')]
LEFT, TOP, BOTTOM = 10, 10, 10
HEADER, ROW, FOOTER = 6, 5, 5
INSET = 0.5
FONT_SIZE = 8


def liberation_sans():
    path = subprocess.run(['fc-match', '-f', '%{file}', 'Liberation Sans'], capture_output=True, text=True,
                          check=True).stdout
    pdfmetrics.registerFont(TTFont('LiberationSans', path))
    return 'LiberationSans'


def draw_row(c, texts, top, height, font):
    """Six cells whose top edge is `top` mm from the page's top."""
    page_height = A4[1]
    baseline = page_height - (top * mm) - pdfmetrics.getAscent(font, FONT_SIZE)
    bottom = page_height - (top + height) * mm
    for (x, width, align), text in zip(COLUMNS, texts):
        if align == 'right':
            c.drawRightString((LEFT + x + width - INSET) * mm, baseline, text)
        else:
            c.drawString((LEFT + x + INSET) * mm, baseline, text)
        c.line((LEFT + x) * mm, bottom, (LEFT + x + width) * mm, bottom)


def write(rows, header, path, font):
    pages = max(1, (len(rows) + ROWS_PER_PAGE - 1) // ROWS_PER_PAGE)
    c = canvas.Canvas(path, pagesize=A4)
    for page in range(pages):
        c.setFont(font, FONT_SIZE)
        c.setLineWidth(0.2 * mm)
        draw_row(c, header, TOP, HEADER, font)
        top = TOP + HEADER
        for row in rows[page * ROWS_PER_PAGE:(page + 1) * ROWS_PER_PAGE]:
            draw_row(c, row, top, ROW, font)
            top += ROW
        footer = A4[1] / mm - BOTTOM - FOOTER
        baseline = A4[1] - footer * mm - pdfmetrics.getAscent(font, FONT_SIZE)
        c.drawRightString((LEFT + 190 - INSET) * mm, baseline, 'Страница %d из %d' % (page + 1, pages))
        c.line(LEFT * mm, A4[1] - (footer + FOOTER) * mm, (LEFT + 190) * mm, A4[1] - (footer + FOOTER) * mm)
        c.showPage()
    c.save()


def main():
    with open(sys.argv[1], encoding='utf-8') as f:
        lines = [line.rstrip('\n').split('\t') for line in f]
    font = liberation_sans()
    started, processor = time.perf_counter(), time.process_time()
    write(lines[1:], lines[0], sys.argv[2], font)
    print('%.1f %.1f' % ((time.perf_counter() - started) * 1000, (time.process_time() - processor) * 1000))


if __name__ == '__main__':
    main()

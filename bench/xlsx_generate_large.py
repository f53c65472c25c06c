#!/usr/bin/python3
"""Writes the XLSX reading benchmark's input with XlsxWriter: 100,000 rows x
10 columns - numbers, texts from a pool of about 1,000 shared strings, and
dates with a date format.

Usage: /usr/bin/python3 bench/xlsx_generate_large.py OUTPUT.xlsx [ROWS]
"""
import datetime
import random
import sys

import xlsxwriter


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "xlsx_large.xlsx"
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    rnd = random.Random(4711)
    pool = ["Item %04d %s" % (i, rnd.choice(["red", "green", "blue", "grey"]))
            for i in range(1000)]
    wb = xlsxwriter.Workbook(out)
    ws = wb.add_worksheet("Data")
    date_fmt = wb.add_format({"num_format": "yyyy-mm-dd"})
    money_fmt = wb.add_format({"num_format": "#,##0.00"})
    base = datetime.date(2000, 1, 1)
    header = ["Id", "Name", "Date", "Amount", "Ratio", "Category", "Due", "Count",
              "Comment", "Score"]
    ws.write_row(0, 0, header)
    for r in range(1, rows):
        ws.write_number(r, 0, r)
        ws.write_string(r, 1, pool[rnd.randrange(1000)])
        ws.write_datetime(r, 2, base + datetime.timedelta(days=rnd.randrange(9000)), date_fmt)
        ws.write_number(r, 3, rnd.uniform(-1e6, 1e6), money_fmt)
        ws.write_number(r, 4, rnd.random())
        ws.write_string(r, 5, pool[rnd.randrange(1000)])
        ws.write_datetime(r, 6, base + datetime.timedelta(days=rnd.randrange(9000)), date_fmt)
        ws.write_number(r, 7, rnd.randrange(100000))
        ws.write_string(r, 8, pool[rnd.randrange(1000)])
        ws.write_number(r, 9, round(rnd.gauss(50, 15), 2))
    wb.close()


if __name__ == "__main__":
    main()

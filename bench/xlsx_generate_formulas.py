#!/usr/bin/python3
"""Writes an XLSX file with 100,000 formulas (and their cached results) for
xlsx_formulas: references, sheet-qualified ranges, functions, texts.

Usage: /usr/bin/python3 xlsx_generate_formulas.py OUT.xlsx [ROWS]
"""
import sys

import xlsxwriter

out = sys.argv[1]
rows = int(sys.argv[2]) if len(sys.argv) > 2 else 25000
wb = xlsxwriter.Workbook(out, {"constant_memory": True})
data = wb.add_worksheet("Data")
other = wb.add_worksheet("Q1 Data")
for r in range(rows):
    n = r + 1
    data.write_number(r, 0, r * 0.5)
    data.write_formula(r, 1, "=A%d*2+1" % n, None, r + 1)
    data.write_formula(r, 2, "=IF(B%d>100,SUM(A%d:A%d)/%d,\"low\"&A%d)" % (n, max(1, n - 20), n, n, n), None, 0)
    data.write_formula(r, 3, "='Q1 Data'!A%d+ROUND(B%d/3,2)" % (n, n), None, 0)
    data.write_formula(r, 4, "=AND(B%d>=0,C%d<>\"x\")" % (n, n), None, True)
    other.write_number(r, 0, r)
wb.close()

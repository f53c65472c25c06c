#!/usr/bin/python3
"""Writes example1.xlsx, the workbook the viewer opens: one sheet that shows
every formatting feature the grid displays (number formats of every
category, fonts, fills and patterns, all border line styles and diagonals,
alignment, wrapping, rotation and stacked text, merged cells, column widths,
row heights, frozen panes, comments, hyperlinks) and a second sheet.

Run with Debian's interpreter (it has XlsxWriter):
    /usr/bin/python3 scripts/make_example1.py [output path]
The default output is example1.xlsx at the repository root."""
import datetime
import os
import sys

import xlsxwriter

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "example1.xlsx")

NUMBER_FORMATS = [
    # (category, format code or built-in id, value)
    ("General", None, 1234.5678),
    ("Fixed", "0.00", 1234.5678),
    ("Fixed with thousands", "#,##0.00", 1234567.891),
    ("Exponential", "0.00E+00", 0.000123456),
    ("Percentage", "0.0%", 0.4567),
    ("Fraction", "# ?/?", 3.75),
    ("Fraction (sixteenths)", "# ??/16", 2.3125),
    ("Currency", '"$"#,##0.00', 1234.5),
    ("Currency, red negative", '"$"#,##0.00;[Red]-"$"#,##0.00', -1234.5),
    ("Accounting", '_("€"* #,##0.00_);_("€"* (#,##0.00);_("€"* "-"??_);_(@_)', 99.95),
    ("Short date", 14, datetime.date(2024, 2, 29)),
    ("Long date", "dddd, mmmm d, yyyy", datetime.date(2024, 2, 29)),
    ("Day and month", "d-mmm", datetime.date(2024, 7, 14)),
    ("Month and year", "mmm-yy", datetime.date(2024, 7, 14)),
    ("Short date and time", "yyyy-mm-dd hh:mm", datetime.datetime(2024, 2, 29, 13, 45)),
    ("Short time", "hh:mm", datetime.time(13, 45)),
    ("Long time", "hh:mm:ss", datetime.time(13, 45, 30)),
    ("Short time AM/PM", "h:mm AM/PM", datetime.time(13, 45)),
    ("Long time AM/PM", "h:mm:ss AM/PM", datetime.time(13, 45, 30)),
    ("Time interval", "[h]:mm:ss", 1.5208333),
    ("Text", "@", "00123 as text"),
    ("Custom with colours", '[Blue]0.0;[Red]-0.0;[Green]"zero"', -42.5),
    ("Custom with units", '0.00 "kg"', 72.25),
    ("Thousands scaled", '#,##0.0,"k"', 1234567),
]

PATTERNS = [
    (1, "solid"), (2, "medium gray"), (3, "dark gray"), (4, "light gray"),
    (5, "dark horizontal"), (6, "dark vertical"), (7, "dark down"), (8, "dark up"),
    (9, "dark grid"), (10, "dark trellis"), (11, "light horizontal"), (12, "light vertical"),
    (13, "light down"), (14, "light up"), (15, "light grid"), (16, "light trellis"),
    (17, "gray 12.5%"), (18, "gray 6.25%"),
]

BORDERS = [
    (1, "thin"), (2, "medium"), (3, "dashed"), (4, "dotted"), (5, "thick"), (6, "double"),
    (7, "hair"), (8, "medium dashed"), (9, "dash dot"), (10, "medium dash dot"),
    (11, "dash dot dot"), (12, "medium dash dot dot"), (13, "slant dash dot"),
]


def main():
    wb = xlsxwriter.Workbook(OUT)
    wb.set_properties({"title": "Tabulon example workbook"})
    ws = wb.add_worksheet("Formats")
    second = wb.add_worksheet("Second sheet")

    title = wb.add_format({"bold": True, "font_size": 16, "align": "center",
                           "valign": "vcenter", "font_color": "#FFFFFF", "bg_color": "#1F4E78"})
    head = wb.add_format({"bold": True, "bg_color": "#D9E1F2", "bottom": 2})
    code_fmt = wb.add_format({"font_name": "Courier New", "font_size": 9,
                              "font_color": "#595959"})

    ws.set_row(0, 30)
    ws.merge_range("A1:O1", "Tabulon example: every formatting feature of the viewer", title)
    ws.freeze_panes(2, 1)  # title and headers stay; the first column stays

    # ---- Number formats: columns A-C ----
    ws.set_column("A:A", 24)
    ws.set_column("B:B", 22)
    ws.set_column("C:C", 34)
    ws.write_row(1, 0, ["Number format", "Value", "Format code"], head)
    for i, (label, code, value) in enumerate(NUMBER_FORMATS):
        row = i + 2
        fmt = wb.add_format({"num_format": code}) if code is not None else None
        ws.write(row, 0, label)
        if isinstance(value, (datetime.date, datetime.time)):
            ws.write_datetime(row, 1, value, fmt)
        elif isinstance(value, str):
            ws.write_string(row, 1, value, fmt)
        else:
            ws.write_number(row, 1, value, fmt)
        shown = "General" if code is None else ("built-in %d" % code if isinstance(code, int)
                                                else code)
        ws.write_string(row, 2, shown, code_fmt)
    ws.write_boolean(len(NUMBER_FORMATS) + 2, 1, True)
    ws.write(len(NUMBER_FORMATS) + 2, 0, "Boolean")
    ws.write(len(NUMBER_FORMATS) + 3, 0, "Error value")
    ws.write_formula(len(NUMBER_FORMATS) + 3, 1, "=1/0", None, "#DIV/0!")
    ws.write(len(NUMBER_FORMATS) + 4, 0, "Formula result")
    ws.write_formula(len(NUMBER_FORMATS) + 4, 1, "=B4*2", None, 2469.1356)

    # ---- Fonts: column E ----
    ws.set_column("D:D", 2)
    ws.set_column("E:E", 26)
    ws.write(1, 4, "Fonts", head)
    fonts = [
        ("Bold", {"bold": True}), ("Italic", {"italic": True}),
        ("Underline", {"underline": 1}), ("Double underline", {"underline": 2}),
        ("Strikeout", {"font_strikeout": True}),
        ("Bold italic red", {"bold": True, "italic": True, "font_color": "#C00000"}),
        ("Times New Roman 14", {"font_name": "Times New Roman", "font_size": 14}),
        ("Courier New 9", {"font_name": "Courier New", "font_size": 9}),
        ("Large 20 pt", {"font_size": 20}), ("Small 7 pt", {"font_size": 7}),
        ("Blue text", {"font_color": "#0070C0"}), ("Green text", {"font_color": "#00B050"}),
        ("Superscript", {"font_script": 1}), ("Subscript", {"font_script": 2}),
    ]
    for i, (label, props) in enumerate(fonts):
        ws.write(i + 2, 4, label, wb.add_format(props))
    bold = wb.add_format({"bold": True})
    red = wb.add_format({"font_color": "#FF0000", "italic": True})
    ws.write_rich_string(len(fonts) + 2, 4, "Rich ", bold, "bold", " and ", red, "red italic")

    # ---- Fills and patterns: column G ----
    ws.set_column("F:F", 2)
    ws.set_column("G:G", 20)
    ws.write(1, 6, "Fills and patterns", head)
    for i, (pattern, label) in enumerate(PATTERNS):
        ws.write(i + 2, 6, label, wb.add_format({"pattern": pattern, "fg_color": "#F4B183",
                                                 "bg_color": "#FFFFFF"}))
    ws.write(len(PATTERNS) + 2, 6, "yellow fill",
             wb.add_format({"bg_color": "#FFFF00"}))
    ws.write(len(PATTERNS) + 3, 6, "white on dark",
             wb.add_format({"bg_color": "#305496", "font_color": "#FFFFFF"}))

    # ---- Borders: column I ----
    ws.set_column("H:H", 2)
    ws.set_column("I:I", 22)
    ws.write(1, 8, "Borders", head)
    row = 2
    for style, label in BORDERS:
        ws.write(row, 8, label, wb.add_format({"border": style, "border_color": "#2F5597"}))
        row += 2  # an empty row between, so that each box stands alone
    ws.write(row, 8, "diagonal up", wb.add_format({"diag_type": 1, "diag_border": 1}))
    ws.write(row + 2, 8, "diagonal down",
             wb.add_format({"diag_type": 2, "diag_border": 2, "diag_color": "#C00000"}))
    ws.write(row + 4, 8, "both diagonals",
             wb.add_format({"diag_type": 3, "diag_border": 4, "border": 1}))
    ws.write(row + 6, 8, "mixed edges",
             wb.add_format({"top": 5, "bottom": 6, "left": 3, "right": 8,
                            "top_color": "#FF0000", "bottom_color": "#0000FF"}))

    # ---- Alignment, wrapping and rotation: columns K-L ----
    ws.set_column("J:J", 2)
    ws.set_column("K:K", 16)
    ws.set_column("L:L", 14)
    ws.write(1, 10, "Alignment", head)
    ws.write(1, 11, "Rotation", head)
    box = {"border": 1}
    aligns = [
        ("left", {"align": "left"}), ("center", {"align": "center"}),
        ("right", {"align": "right"}), ("top", {"valign": "top"}),
        ("middle", {"valign": "vcenter"}), ("bottom", {"valign": "bottom"}),
        ("centre, middle", {"align": "center", "valign": "vcenter"}),
    ]
    for i, (label, props) in enumerate(aligns):
        ws.set_row(i + 2, 30)
        ws.write(i + 2, 10, label, wb.add_format(dict(box, **props)))
    ws.set_row(9, 48)
    ws.write(9, 10, "Wrapped text runs over several lines in one cell",
             wb.add_format(dict(box, text_wrap=True, valign="top")))
    ws.write(10, 10, "line one\nline two", wb.add_format(dict(box, text_wrap=True)))
    ws.set_row(10, 32)
    rotations = [("up 90", 90), ("down 90", -90), ("stacked", 270)]
    for i, (label, angle) in enumerate(rotations):
        ws.set_row(12 + i, 70)
        ws.write(12 + i, 11, label, wb.add_format(dict(box, rotation=angle, align="center",
                                                       valign="vcenter")))
    ws.write(15, 10, "right to left", wb.add_format({"reading_order": 2}))

    # ---- Merged cells, links, comments: columns N-O ----
    ws.set_column("M:M", 2)
    ws.set_column("N:N", 18)
    ws.set_column("O:O", 18)
    ws.write(1, 13, "Merged cells", head)
    ws.write(1, 14, "", head)
    ws.merge_range("N3:O4", "Merged N3:O4",
                   wb.add_format({"align": "center", "valign": "vcenter", "border": 2,
                                  "bg_color": "#E2EFDA"}))
    ws.merge_range("N5:N9", "Tall merge",
                   wb.add_format({"align": "center", "valign": "vcenter", "rotation": 90,
                                  "border": 1}))
    ws.write(11, 13, "Hyperlinks", head)
    ws.write(11, 14, "", head)
    ws.write_url(12, 13, "https://www.example.com/", string="Web link", tip="Opens a web page")
    ws.write_url(13, 13, "internal:'Second sheet'!A1", string="To the second sheet")
    ws.write_url(14, 13, "mailto:someone@example.com", string="Mail link")
    ws.write(16, 13, "Comments", head)
    ws.write(16, 14, "", head)
    ws.write(17, 13, "Cell with a comment")
    ws.write_comment(17, 13, "A comment shows as a red marker in the corner.",
                     {"author": "Tabulon"})
    ws.write_comment(18, 14, "Comments may sit on empty cells\nand hold several lines.")

    # ---- Row heights and a hidden column ----
    ws.write(30, 0, "Tall row (40 pt)")
    ws.set_row(30, 40)
    ws.write(31, 0, "Short row (9 pt)", wb.add_format({"font_size": 7}))
    ws.set_row(31, 9)
    ws.set_column("P:P", 3, None, {"hidden": True})
    ws.write(1, 16, "Narrow", head)
    ws.set_column("Q:Q", 6)
    ws.write(1, 17, "Wide column", head)
    ws.set_column("R:R", 40)

    # ---- The second sheet ----
    second.set_tab_color("#70AD47")
    second.set_column("A:A", 18)
    second.set_column("B:D", 12)
    money = wb.add_format({"num_format": "#,##0.00", "border": 1})
    second.write_row(0, 0, ["Item", "Quantity", "Price", "Total"], head)
    items = [("Apples", 12, 0.45), ("Bread", 2, 2.95), ("Cheese", 1, 7.5),
             ("Dates", 3, 3.2), ("Eggs", 10, 0.3)]
    for i, (item, qty, price) in enumerate(items, start=1):
        second.write(i, 0, item, wb.add_format({"border": 1}))
        second.write_number(i, 1, qty, wb.add_format({"border": 1}))
        second.write_number(i, 2, price, money)
        second.write_formula(i, 3, "=B%d*C%d" % (i + 1, i + 1), money, qty * price)
    n = len(items) + 1
    second.write(n, 0, "Sum", wb.add_format({"bold": True, "top": 6}))
    second.write_formula(n, 3, "=SUM(D2:D%d)" % n,
                         wb.add_format({"bold": True, "top": 6, "num_format": "#,##0.00"}),
                         sum(q * p for _, q, p in items))
    second.write_url(n + 2, 0, "internal:Formats!A1", string="Back to the formats")
    second.freeze_panes(1, 0)

    ws.activate()
    wb.close()


if __name__ == "__main__":
    main()

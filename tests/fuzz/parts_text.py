#!/usr/bin/env python3
"""The parts format of the XLSX fuzz targets: a package as text, each part
after a line "@@@ <part name>", so that mutations hit the XML rather than
the zip structure.

  parts_text.py to-text BOOK.xlsx OUT [--skip REGEX]   seed a corpus
  parts_text.py to-xlsx INPUT OUT.xlsx                  replay with the tool

to-text leaves out binary parts (images stay out of the seeds) and those
matching --skip (default: document properties and printer settings).
Parts of the same name: the last one counts, as in the fuzz targets.
"""
import re
import sys
import zipfile


def to_text(src, out, skip):
    with zipfile.ZipFile(src) as z, open(out, 'wb') as f:
        first = True
        for info in z.infolist():
            data = z.read(info)
            if re.search(skip, info.filename) or b'\0' in data:
                continue
            f.write(b'' if first else b'\n')
            f.write(b'@@@ ' + info.filename.encode() + b'\n' + data.rstrip(b'\n'))
            first = False


def to_xlsx(src, out):
    data = open(src, 'rb').read()
    if data.startswith(b'@@@ '):
        data = b'\n' + data
    parts = {}
    for chunk in data.split(b'\n@@@ ')[1:]:
        name, _, content = chunk.partition(b'\n')
        if name:
            parts[name.decode('utf-8', 'replace')] = content
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, content in parts.items():
            z.writestr(name, content)


if __name__ == '__main__':
    if len(sys.argv) >= 4 and sys.argv[1] == 'to-text':
        skip = sys.argv[5] if len(sys.argv) > 5 and sys.argv[4] == '--skip' else \
            r'^docProps/|printerSettings'
        to_text(sys.argv[2], sys.argv[3], skip)
    elif len(sys.argv) == 4 and sys.argv[1] == 'to-xlsx':
        to_xlsx(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)

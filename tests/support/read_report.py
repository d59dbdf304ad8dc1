#!/usr/bin/env python3
"""Reads a collection report with Python's csv module and hands its records to a test.

Usage: read_report.py <report.csv>

The report must be RFC 4180 as the program writes it: the records that the csv module
reads, written again with CR LF line ends and quotes only where needed, give the file
byte for byte. Then every record is printed with its fields joined by US (0x1F) and
records ended by RS (0x1E). Otherwise a message goes to standard error and the status
is 1.
"""
import csv
import io
import sys

raw = open(sys.argv[1], "rb").read()
text = raw.decode("utf-8", errors="surrogateescape")
records = list(csv.reader(io.StringIO(text, newline=""), strict=True))
again = io.StringIO(newline="")
csv.writer(again, lineterminator="\r\n", quoting=csv.QUOTE_MINIMAL).writerows(records)
if again.getvalue() != text:
    sys.stderr.write("not RFC 4180 as written by the program:\n%r\n" % raw[:400])
    sys.exit(1)
out = "".join("\x1f".join(record) + "\x1e" for record in records)
sys.stdout.buffer.write(out.encode("utf-8", errors="surrogateescape"))

"""The table of the report tests and the report's memory benchmark: COUNT
rows of numbers, names (some Hebrew and Arabic), cities, amounts, dates and
notes of up to sixty words, some quoted with a line break; the same rows for
a given count on every run.
    ledger_table.py PATH COUNT
"""
import csv
import random
import sys


def write_table(path, count):
    random.seed(2000)
    words = ("invoice payment reminder delivery credit balance account quarterly statement "
             "order shipment discount total carried forward currency note").split()
    hebrew = ["שלום", "חשבונית", "תשלום", "לקוח"]
    arabic = ["شركة", "فاتورة", "دفع", "عميل"]
    with open(path, "w", encoding="utf-8", newline="") as f:
        out = csv.writer(f, lineterminator="\r\n")
        out.writerow(["No.", "Client", "City", "Amount", "Due", "Notes"])
        for i in range(count):
            notes = " ".join(random.choice(words) for _ in range(random.randint(0, 60)))
            if i % 97 == 0:
                notes = notes[:40] + ', "quoted", and\na second line'
            client = f"Client {i} " + " ".join(random.choice(words) for _ in range(4))
            if i % 50 == 7:
                client = " ".join(random.choice(hebrew) for _ in range(3))
            if i % 50 == 8:
                client = " ".join(random.choice(arabic) for _ in range(3))
            out.writerow([str(10000 + i), client, random.choice(["Oslo", "Lima", "Accra"]),
                          f"{random.uniform(-500, 90000):.2f}", f"2026-01-{i % 28 + 1:02d}",
                          notes])


if __name__ == "__main__":
    write_table(sys.argv[1], int(sys.argv[2]))

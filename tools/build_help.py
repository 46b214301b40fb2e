#!/usr/bin/env python3
"""Builds the function reference of the help from data/catalogue/*.csv.

Writes data/help/functions.html (the groups and an index of every name) and
data/help/functions-<group>.html for the groups 1 to 9, one entry per
function with its call template and description. Each entry carries the id
"f-<name>", so other pages and the help window can link to a function.
Comment lines of a source ("' ...") become notes on the pages of the groups
that source fills.

With --check nothing is written: the exit status is 1 when a page on disk
differs from what the catalogue gives (the pages are out of date).
"""
import html
import re
import sys

# The catalogue's own order and sources, as the catalogue file is built.
from build_catalogue import ROOT, SOURCES, fold

HELP = ROOT / "data" / "help"


def read_catalogue():
    groups, entries, notes = {}, [], {}
    for path in sorted(SOURCES.glob("*.csv")):
        comments, filled = [], set()
        for line in path.read_text(encoding="utf-8").splitlines():
            if line.startswith("'"):
                # "' 財務 (group 6): note" keeps only the note.
                note = re.sub(r"^.*\(group \d\):?", "", line[1:]).strip()
                if note:
                    comments.append(note)
                continue
            fields = line.split(",", 3)
            if line.startswith("G"):
                groups[int(fields[1])] = fields[2]
            elif line.startswith("*"):
                group = int(fields[1])
                entries.append((group, fields[2], fields[3]))
                filled.add(group)
        for group in filled:
            notes.setdefault(group, []).extend(comments)
    entries.sort(key=lambda e: fold(e[1]))
    return groups, entries, notes


def name_of(template):
    return template.split("(", 1)[0]


def page(title, body):
    return (
        "<!DOCTYPE html>\n"
        '<html lang="ja">\n<head>\n<meta charset="utf-8">\n'
        f"<title>{html.escape(title)} - ORVEL ヘルプ</title>\n"
        '<link rel="stylesheet" href="help.css">\n</head>\n<body>\n'
        '<p class="nav"><a href="index.html">目次</a> › <a href="functions.html">関数一覧</a></p>\n'
        f"<h1>{html.escape(title)}</h1>\n{body}</body>\n</html>\n"
    )


def link(group, name):
    return f'<a href="functions-{group}.html#f-{html.escape(name)}">{html.escape(name)}</a>'


def build():
    groups, entries, notes = read_catalogue()
    pages = {}
    body = [
        "<p>ORVEL の組み込み関数は全部で "
        f"{len(entries)} 個あります。関数名は大文字でも小文字でも書けます。"
        "引数は ; か | で区切ります (例: <code>SUM(1;2;3)</code>)。"
        "端末からは <code>orvel --list-functions</code> でも一覧を表示できます。</p>\n",
        "<h2>グループ</h2>\n<ul>\n",
    ]
    for group in range(1, 10):
        members = [e for e in entries if e[0] == group]
        if not members:
            continue
        body.append(f'<li><a href="functions-{group}.html">{html.escape(groups.get(group, ""))}</a>'
                    f" ({len(members)} 個)</li>\n")
        items = []
        if notes.get(group):
            items.append('<div class="note">\n' +
                         "".join(f"<p>{html.escape(n)}</p>\n" for n in notes[group]) + "</div>\n")
        items.append("<dl>\n")
        for _, template, description in members:
            items.append(f'<dt id="f-{html.escape(name_of(template))}"><code>{html.escape(template)}</code></dt>\n'
                         f"<dd>{html.escape(description)}</dd>\n")
        items.append("</dl>\n")
        pages[f"functions-{group}.html"] = page(f"{group}. {groups.get(group, '')}", "".join(items))
    body.append("</ul>\n<h2>名前の索引 (" + html.escape(groups.get(0, "")) + ")</h2>\n<p class=\"index\">\n")
    body.append(" \n".join(link(group, name_of(template)) for group, template, _ in entries))
    body.append("\n</p>\n")
    pages["functions.html"] = page("関数一覧", "".join(body))
    return pages


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for name, text in build().items():
        target = HELP / name
        data = text.encode("utf-8")
        if check:
            if not target.is_file() or target.read_bytes() != data:
                stale.append(name)
        else:
            target.write_bytes(data)
    if stale:
        sys.exit("out of date (run tools/build_help.py): " + ", ".join(stale))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Checks the Gridgoal help sources in this folder, without compiling them.

  python3 help/check-help.py

* every link and stylesheet of every page is relative and names a file
  that exists here, and an anchor that exists in it;
* the contents (Gridgoal.hhc) and the index (Gridgoal.hhk) point only at
  existing files and anchors;
* the project's [FILES] lists exactly the pages and the style sheet;
* every page but the start page links to index.html, and every page links
  to the topics before and after it (in the order of [FILES]);
* no page has a script, an inline event handler or an external resource.

Exit status 0 when all is well, 1 with one line per problem otherwise.

The help itself is compiled by Free Pascal's chmcmd (Debian package
fp-utils), in a copy of this folder so that the sources stay clean:

  cd /tmp && rm -rf chmtest && cp -r help chmtest && cd chmtest && chmcmd Gridgoal.hhp
"""

import os
import re
import sys
from html.parser import HTMLParser
from urllib.parse import urlsplit

HERE = os.path.dirname(os.path.abspath(__file__))


class Page(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids = set()
        self.links = []  # (tag, attribute, value)
        self.problems = []
        self.params = []  # (name, value) of <param> in .hhc/.hhk

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            if a["id"] in self.ids:
                self.problems.append(f"duplicate id {a['id']!r}")
            self.ids.add(a["id"])
        if tag == "a" and "name" in a:
            self.ids.add(a["name"])
        for attr in ("href", "src"):
            if attr in a and a[attr] is not None:
                self.links.append((tag, attr, a[attr]))
        if tag == "script":
            self.problems.append("a <script> element")
        for name in a:
            if name.startswith("on"):
                self.problems.append(f"an event handler attribute {name!r}")
        if tag == "param":
            self.params.append((a.get("name", ""), a.get("value", "")))


def parse(path):
    page = Page()
    with open(path, encoding="utf-8") as f:
        page.feed(f.read())
    page.close()
    return page


def project_files(hhp):
    files, section = [], None
    with open(hhp, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                section = line
            elif section == "[FILES]" and line:
                files.append(line)
    return files


def main():
    problems = []
    files = project_files(os.path.join(HERE, "Gridgoal.hhp"))
    pages = [f for f in files if f.endswith(".html")]
    on_disk = sorted(f for f in os.listdir(HERE) if f.endswith((".html", ".css")))
    if sorted(files) != on_disk:
        problems.append(f"Gridgoal.hhp [FILES] {sorted(files)} differs from the folder {on_disk}")

    parsed = {p: parse(os.path.join(HERE, p)) for p in on_disk if p.endswith(".html")}

    def target_ok(where, url):
        parts = urlsplit(url)
        if parts.scheme or parts.netloc or url.startswith("/"):
            problems.append(f"{where}: not a relative link: {url}")
            return
        name = parts.path or where.split(":")[0]
        if not os.path.isfile(os.path.join(HERE, name)):
            problems.append(f"{where}: no such file: {url}")
            return
        if parts.fragment:
            if name not in parsed:
                problems.append(f"{where}: anchor into a file that is not a page: {url}")
            elif parts.fragment not in parsed[name].ids:
                problems.append(f"{where}: no anchor #{parts.fragment} in {name}")

    for name, page in parsed.items():
        for p in page.problems:
            problems.append(f"{name}: {p}")
        for tag, attr, url in page.links:
            target_ok(f"{name}: <{tag} {attr}>", url)
        hrefs = {urlsplit(u).path for t, a, u in page.links if t == "a"}
        if name in pages:
            i = pages.index(name)
            wanted = set()
            if name != "index.html":
                wanted.add("index.html")
            if i > 0:
                wanted.add(pages[i - 1])
            if i + 1 < len(pages):
                wanted.add(pages[i + 1])
            for w in sorted(wanted - hrefs):
                problems.append(f"{name}: no link to {w}")
        with open(os.path.join(HERE, name), encoding="utf-8") as f:
            text = f.read()
        if not re.search(r'<link rel="stylesheet" href="style.css">', text):
            problems.append(f"{name}: does not use style.css")
        if not text.startswith("<!DOCTYPE html>"):
            problems.append(f"{name}: no HTML5 doctype")
        if '<meta charset="utf-8">' not in text:
            problems.append(f"{name}: no UTF-8 charset")

    for sitemap in ("Gridgoal.hhc", "Gridgoal.hhk"):
        page = parse(os.path.join(HERE, sitemap))
        locals_ = [v for n, v in page.params if n == "Local"]
        if not locals_:
            problems.append(f"{sitemap}: no entries")
        for url in locals_:
            target_ok(f"{sitemap}", url)

    for p in problems:
        print(p)
    checked = sum(len(p.links) for p in parsed.values())
    print(f"{len(parsed)} pages, {checked} links checked; {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

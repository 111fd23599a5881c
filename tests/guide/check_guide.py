#!/usr/bin/env python3
"""check_guide.py: checks the guide pages (ratgeber/) that the main menu's
link "Ratgeber" opens in the browser.

The pages are static HTML written by hand, so the faults worth catching are
the ones a hand edit makes: a link to a page or an anchor that does not
exist, a page that the start page forgets or that forgets the way back, a
previous/next bar that skips a chapter after a page is inserted, a wrong
character set that garbles the umlauts, a picture that does not load, a
reference to the network, and a layout that pushes the page sideways on the
240-pixel screen of a handheld.

Two groups of checks:
  * StaticChecks read the files with html.parser and need nothing else.
  * RenderedChecks open every page in headless Chromium: "--dump-dom" shows
    that the browser decodes and renders each page as written, and one
    helper page that frames every page at 240 and at 1280 pixels reports
    horizontal overflow, the width of the text column, whether the
    stylesheet was applied and whether each picture loaded.

Usage: check_guide.py GUIDE_DIR [--screenshots OUT_DIR] [unittest options]
With --screenshots the start page is also captured at 360x640 and at
1280x800 as PNG files in OUT_DIR, for a person to look at.

Only the standard library is used; Chromium comes from Debian's package
"chromium", which tools/setup.sh installs.
"""

import concurrent.futures
import html
import html.parser
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.parse
import xml.etree.ElementTree as ElementTree

START_PAGE = "menu.htm"
STYLESHEET = "stil.css"
# Attributes whose value names another file the page loads or links to.
REFERENCE_ATTRIBUTES = {
    "a": "href",
    "link": "href",
    "img": "src",
    "script": "src",
    "iframe": "src",
    "source": "src",
}
NARROW_WIDTH = 240
WIDE_WIDTH = 1280
# The text column must stop growing well before a desktop window's width;
# 60 em at the desktop font size is already generous for reading.
MAX_COLUMN_WIDTH = 1000
CHROMIUM_TIMEOUT = 120

GUIDE_DIR = None
SCREENSHOT_DIR = None


def normalise_space(text):
    """Drops soft hyphens and collapses runs of white space, so that the
    source text and the text of the serialised DOM compare equal."""
    text = text.replace("\u00ad", "")
    return " ".join(text.split())


class PageParser(html.parser.HTMLParser):
    """Collects what the checks need from one HTML document: references,
    ids, the h1 text, the body text, meta tags and rel=prev/next links.

    Text inside <script>, <style> and <title> is kept out of the body text,
    because it is not shown on the page."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.references = []      # (tag, attribute, value, line)
        self.ids = []
        self.h1_texts = []
        self.body_text = []
        self.metas = []
        self.html_lang = None
        self.rel_links = {"prev": [], "next": []}
        self.style_attributes = []
        self.style_elements = 0
        self.stylesheets = []
        self.images_without_alt = []
        self.main_links = []      # href values of <a> inside <main>, in order
        self._in_h1 = 0
        self._in_body = False
        self._in_main = 0
        self._hidden = 0

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        line = self.getpos()[0]
        if tag == "html":
            self.html_lang = attributes.get("lang")
        if tag == "body":
            self._in_body = True
        if tag in ("script", "style", "title"):
            self._hidden += 1
        if tag == "style":
            self.style_elements += 1
        if tag == "h1":
            self._in_h1 += 1
            self.h1_texts.append("")
        if tag == "main":
            self._in_main += 1
        if tag == "meta":
            self.metas.append(attributes)
        if "id" in attributes:
            self.ids.append(attributes["id"])
        if "style" in attributes:
            self.style_attributes.append((tag, line))
        wanted = REFERENCE_ATTRIBUTES.get(tag)
        if wanted and wanted in attributes:
            self.references.append((tag, wanted, attributes[wanted], line))
        if tag == "link" and "stylesheet" in (attributes.get("rel") or "").split():
            self.stylesheets.append(attributes.get("href"))
        if tag == "img" and "alt" not in attributes:
            self.images_without_alt.append(line)
        if tag == "a" and "href" in attributes:
            for rel in (attributes.get("rel") or "").split():
                if rel in self.rel_links:
                    self.rel_links[rel].append(attributes["href"])
            if self._in_main:
                self.main_links.append(attributes["href"])

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag in ("script", "style", "title"):
            self._hidden -= 1

    def handle_endtag(self, tag):
        if tag in ("script", "style", "title"):
            self._hidden = max(0, self._hidden - 1)
        if tag == "h1":
            self._in_h1 = max(0, self._in_h1 - 1)
        if tag == "main":
            self._in_main = max(0, self._in_main - 1)
        if tag == "body":
            self._in_body = False

    def handle_data(self, data):
        if self._hidden:
            return
        if self._in_h1 and self.h1_texts:
            self.h1_texts[-1] += data
        if self._in_body:
            self.body_text.append(data)

    def text(self):
        return normalise_space(" ".join(self.body_text))


def parse_html(text):
    parser = PageParser()
    parser.feed(text)
    parser.close()
    return parser


def guide_pages():
    """All .htm files of the guide folder, start page first."""
    names = sorted(n for n in os.listdir(GUIDE_DIR) if n.endswith(".htm"))
    if START_PAGE in names:
        names.remove(START_PAGE)
        names.insert(0, START_PAGE)
    return names


def read_page(name):
    with open(os.path.join(GUIDE_DIR, name), "rb") as handle:
        return handle.read().decode("utf-8")


def split_reference(value):
    """Splits a reference into (path, fragment) and says whether it points
    outside the guide folder by naming a scheme or a host."""
    parts = urllib.parse.urlsplit(value)
    external = bool(parts.scheme or parts.netloc or value.startswith("//"))
    return urllib.parse.unquote(parts.path), urllib.parse.unquote(parts.fragment), external


def resolve(page, path):
    """The file a relative path in `page` names, or None when it leaves the
    guide folder. An empty path names the page itself."""
    if not path:
        return page
    root = os.path.realpath(GUIDE_DIR)
    full = os.path.realpath(os.path.join(root, os.path.dirname(page), path))
    if os.path.commonpath([root, full]) != root:
        return None
    return os.path.relpath(full, root).replace(os.sep, "/")


def topic_order():
    """The chapters in the order the start page lists them: the targets of
    the links inside its <main>, without fragments and duplicates."""
    order = []
    for href in parse_html(read_page(START_PAGE)).main_links:
        path, _, external = split_reference(href)
        target = resolve(START_PAGE, path)
        if external or not target or not target.endswith(".htm"):
            continue
        if target != START_PAGE and target not in order:
            order.append(target)
    return order


class StaticChecks(unittest.TestCase):
    """Checks on the files as written."""

    @classmethod
    def setUpClass(cls):
        cls.pages = guide_pages()
        cls.parsed = {name: parse_html(read_page(name)) for name in cls.pages}

    def test_folder_has_start_page_and_stylesheet(self):
        self.assertIn(START_PAGE, self.pages)
        self.assertTrue(os.path.isfile(os.path.join(GUIDE_DIR, STYLESHEET)))
        # Eight chapters at least: food, storing, serving, tasting, label,
        # quality levels, vintages and the glossary.
        self.assertGreaterEqual(len(self.pages) - 1, 8, self.pages)

    def test_file_names_are_ascii_lower_case(self):
        for name in os.listdir(GUIDE_DIR):
            with self.subTest(file=name):
                self.assertRegex(name, r"^[a-z0-9][a-z0-9-]*\.[a-z0-9]+$")
                self.assertFalse(name.endswith(".html"), "pages end in .htm")

    def test_head_declares_utf8_viewport_and_german(self):
        for name, page in self.parsed.items():
            with self.subTest(page=name):
                charsets = [m.get("charset", "").lower() for m in page.metas if "charset" in m]
                self.assertEqual(charsets, ["utf-8"])
                viewports = [m.get("content", "") for m in page.metas if m.get("name") == "viewport"]
                self.assertEqual(len(viewports), 1, "one viewport meta tag")
                self.assertIn("width=device-width", viewports[0].replace(" ", ""))
                self.assertEqual(page.html_lang, "de")

    def test_one_shared_stylesheet_and_no_inline_styles(self):
        for name, page in self.parsed.items():
            with self.subTest(page=name):
                self.assertEqual(page.stylesheets, [STYLESHEET])
                self.assertEqual(page.style_elements, 0, "no <style> element")
                self.assertEqual(page.style_attributes, [], "no style attributes")

    def test_every_page_has_one_heading_and_text(self):
        for name, page in self.parsed.items():
            with self.subTest(page=name):
                self.assertEqual(len(page.h1_texts), 1, "exactly one <h1>")
                self.assertTrue(normalise_space(page.h1_texts[0]))
                self.assertGreater(len(page.text()), 500, "the page has real content")

    def test_ids_are_unique(self):
        for name, page in self.parsed.items():
            with self.subTest(page=name):
                duplicates = sorted({i for i in page.ids if page.ids.count(i) > 1})
                self.assertEqual(duplicates, [])

    def test_every_reference_resolves_inside_the_folder(self):
        for name, page in self.parsed.items():
            for tag, attribute, value, line in page.references:
                with self.subTest(page=name, line=line, reference=value):
                    path, fragment, external = split_reference(value)
                    self.assertFalse(external, f"<{tag} {attribute}> leaves the guide")
                    self.assertTrue(value.strip(), "empty reference")
                    target = resolve(name, path)
                    self.assertIsNotNone(target, "reference leaves the guide folder")
                    self.assertTrue(os.path.isfile(os.path.join(GUIDE_DIR, target)),
                                    f"{target} does not exist")
                    if fragment:
                        self.assertTrue(target.endswith(".htm"), "fragment on a non-page")
                        self.assertIn(fragment, self.parsed[target].ids,
                                      f"#{fragment} is no id in {target}")

    def test_images_have_alt_text(self):
        for name, page in self.parsed.items():
            with self.subTest(page=name):
                self.assertEqual(page.images_without_alt, [], "lines of <img> without alt")

    def test_every_page_links_back_to_the_start_page(self):
        for name, page in self.parsed.items():
            if name == START_PAGE:
                continue
            with self.subTest(page=name):
                targets = {resolve(name, split_reference(v)[0])
                           for tag, _, v, _ in page.references if tag == "a"}
                self.assertIn(START_PAGE, targets)

    def test_start_page_links_every_page(self):
        self.assertEqual(sorted(topic_order()), sorted(self.pages[1:]))

    def test_previous_and_next_follow_the_start_page_order(self):
        order = topic_order()
        chain = [START_PAGE] + order + [START_PAGE]
        for index, name in enumerate(order, start=1):
            with self.subTest(page=name):
                page = self.parsed[name]
                prev = {resolve(name, split_reference(v)[0]) for v in page.rel_links["prev"]}
                nxt = {resolve(name, split_reference(v)[0]) for v in page.rel_links["next"]}
                self.assertEqual(prev, {chain[index - 1]})
                self.assertEqual(nxt, {chain[index + 1]})
        start_next = {resolve(START_PAGE, split_reference(v)[0])
                      for v in self.parsed[START_PAGE].rel_links["next"]}
        self.assertEqual(start_next, {order[0]})

    def test_stylesheet_loads_nothing_from_outside(self):
        with open(os.path.join(GUIDE_DIR, STYLESHEET), encoding="utf-8") as handle:
            css = handle.read()
        self.assertNotRegex(css, r"@import|@font-face", "no imports, no web fonts")
        for match in re.finditer(r"url\(\s*['\"]?([^'\")]+)", css):
            with self.subTest(url=match.group(1)):
                path, _, external = split_reference(match.group(1))
                self.assertFalse(external)
                self.assertTrue(os.path.isfile(os.path.join(GUIDE_DIR, path)))

    def test_pictures_are_well_formed_and_self_contained(self):
        pictures = sorted(n for n in os.listdir(GUIDE_DIR) if n.endswith(".svg"))
        for name in pictures:
            with self.subTest(picture=name):
                root = ElementTree.parse(os.path.join(GUIDE_DIR, name)).getroot()
                self.assertEqual(root.tag, "{http://www.w3.org/2000/svg}svg")
                for element in root.iter():
                    for key, value in element.attrib.items():
                        if key.endswith("href"):
                            self.assertFalse(split_reference(value)[2],
                                             f"{name} loads {value}")


def chromium_command(user_data_dir, *arguments):
    """The Chromium command line for one headless run. --no-sandbox is only
    added for root, where Chromium refuses to start its sandbox."""
    binary = shutil.which("chromium")
    command = [binary, "--headless", "--disable-gpu", "--disable-quic",
               "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync",
               f"--user-data-dir={user_data_dir}"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    return command + list(arguments)


def run_chromium(*arguments):
    """Runs Chromium once with a fresh profile and returns its standard
    output; raises AssertionError with the tail of its diagnostics when it
    fails or prints nothing."""
    profile = tempfile.mkdtemp(prefix="vinalis-chromium-")
    try:
        result = subprocess.run(chromium_command(profile, *arguments),
                                capture_output=True, timeout=CHROMIUM_TIMEOUT,
                                stdin=subprocess.DEVNULL)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    output = result.stdout.decode("utf-8", errors="replace")
    if result.returncode != 0 or not output.strip():
        tail = result.stderr.decode("utf-8", errors="replace")[-2000:]
        raise AssertionError(f"chromium {' '.join(arguments)} failed "
                             f"(exit {result.returncode}):\n{tail}")
    return output


def file_url(path):
    return "file://" + urllib.parse.quote(os.path.realpath(path))


# The helper page frames every guide page at one width and, once all frames
# have loaded, writes a JSON report into <pre id="bericht">. Frames of file
# pages count as one origin only with --allow-file-access-from-files.
LAYOUT_PROBE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>probe</title></head><body>
%(frames)s
<pre id="bericht"></pre>
<script>
window.addEventListener("load", function () {
  var report = {};
  document.querySelectorAll("iframe").forEach(function (frame) {
    var entry = {};
    try {
      var doc = frame.contentDocument;
      var root = doc.documentElement;
      var main = doc.querySelector("main");
      entry.scrollWidth = root.scrollWidth;
      entry.clientWidth = root.clientWidth;
      entry.mainWidth = main ? main.getBoundingClientRect().width : -1;
      entry.stylesheetRules = doc.styleSheets.length ? doc.styleSheets[0].cssRules.length : 0;
      entry.brokenImages = [];
      doc.querySelectorAll("img").forEach(function (img) {
        if (!img.complete || img.naturalWidth === 0) entry.brokenImages.push(img.getAttribute("src"));
      });
    } catch (error) {
      entry.error = String(error);
    }
    report[frame.dataset.page] = entry;
  });
  document.getElementById("bericht").textContent = JSON.stringify(report);
});
</script>
</body></html>
"""


class RenderedChecks(unittest.TestCase):
    """Checks on the pages as headless Chromium renders them."""

    @classmethod
    def setUpClass(cls):
        if shutil.which("chromium") is None:
            raise AssertionError(
                "chromium is not on PATH; install Debian's package 'chromium' "
                "(tools/setup.sh does so) to check the guide pages")
        cls.pages = guide_pages()
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            futures = {name: pool.submit(run_chromium, "--dump-dom",
                                         file_url(os.path.join(GUIDE_DIR, name)))
                       for name in cls.pages}
            layouts = {width: pool.submit(cls.probe_layout, width)
                       for width in (NARROW_WIDTH, WIDE_WIDTH)}
            cls.dumps = {name: future.result() for name, future in futures.items()}
            cls.layouts = {width: future.result() for width, future in layouts.items()}

    @classmethod
    def probe_layout(cls, width):
        frames = "\n".join(
            '<iframe data-page="%s" src="%s" style="width:%dpx;height:600px;border:0"></iframe>'
            % (html.escape(name), html.escape(file_url(os.path.join(GUIDE_DIR, name))), width)
            for name in cls.pages)
        with tempfile.TemporaryDirectory(prefix="vinalis-probe-") as folder:
            probe = os.path.join(folder, "probe.htm")
            with open(probe, "w", encoding="utf-8") as handle:
                handle.write(LAYOUT_PROBE % {"frames": frames})
            dump = run_chromium("--allow-file-access-from-files", "--dump-dom", file_url(probe))
        match = re.search(r'<pre id="bericht">(.*?)</pre>', dump, re.S)
        if not match or not match.group(1).strip():
            raise AssertionError(f"the layout probe at {width} px reported nothing")
        return json.loads(html.unescape(match.group(1)))

    def test_each_page_renders_its_heading_and_text(self):
        for name in self.pages:
            with self.subTest(page=name):
                source = parse_html(read_page(name))
                rendered = parse_html(self.dumps[name])
                self.assertEqual([normalise_space(t) for t in rendered.h1_texts],
                                 [normalise_space(t) for t in source.h1_texts])
                # The whole text must come through unchanged; a wrong
                # character set shows up here as garbled umlauts.
                self.assertEqual(rendered.text(), source.text())

    def test_pictures_load_and_stylesheet_applies(self):
        for width, report in self.layouts.items():
            for name in self.pages:
                with self.subTest(width=width, page=name):
                    entry = report.get(name)
                    self.assertIsNotNone(entry, "the page was not framed")
                    self.assertNotIn("error", entry)
                    self.assertGreater(entry["stylesheetRules"], 0, "stil.css did not load")
                    self.assertEqual(entry["brokenImages"], [])

    def test_narrow_screen_needs_no_sideways_scrolling(self):
        report = self.layouts[NARROW_WIDTH]
        for name in self.pages:
            with self.subTest(page=name):
                entry = report[name]
                self.assertLessEqual(entry["scrollWidth"], entry["clientWidth"],
                                     f"{name} is wider than {NARROW_WIDTH} px")

    def test_desktop_column_keeps_a_reading_width(self):
        report = self.layouts[WIDE_WIDTH]
        for name in self.pages:
            with self.subTest(page=name):
                entry = report[name]
                self.assertGreater(entry["mainWidth"], 0, "no <main> element")
                self.assertLessEqual(entry["mainWidth"], MAX_COLUMN_WIDTH)
                self.assertLessEqual(entry["scrollWidth"], entry["clientWidth"])


def take_screenshots(out_dir):
    """Captures the start page at a phone and at a desktop size."""
    os.makedirs(out_dir, exist_ok=True)
    url = file_url(os.path.join(GUIDE_DIR, START_PAGE))
    for width, height in ((360, 640), (1280, 800)):
        target = os.path.join(os.path.realpath(out_dir), f"menu-{width}x{height}.png")
        profile = tempfile.mkdtemp(prefix="vinalis-chromium-")
        try:
            subprocess.run(chromium_command(profile, "--hide-scrollbars",
                                            f"--window-size={width},{height}",
                                            f"--screenshot={target}", url),
                           capture_output=True, timeout=CHROMIUM_TIMEOUT, check=True)
        finally:
            shutil.rmtree(profile, ignore_errors=True)
        print(f"wrote {target}")


def main():
    global GUIDE_DIR, SCREENSHOT_DIR
    arguments = sys.argv[1:]
    if "--screenshots" in arguments:
        at = arguments.index("--screenshots")
        SCREENSHOT_DIR = arguments[at + 1]
        del arguments[at:at + 2]
    if not arguments or not os.path.isdir(arguments[0]):
        sys.exit("usage: check_guide.py GUIDE_DIR [--screenshots OUT_DIR] [unittest options]")
    GUIDE_DIR = os.path.realpath(arguments.pop(0))
    if SCREENSHOT_DIR:
        take_screenshots(SCREENSHOT_DIR)
    unittest.main(argv=[sys.argv[0]] + arguments, verbosity=2)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the one-file page: the site's page with its style, the module (with
the WebAssembly inside) and the page's script written into it, so that it
opens from disk.

onefile.py WEB_DIR MODULE_JS OUTPUT_HTML
"""
import pathlib
import sys


def inline_script(text):
    # A script's text ends at the first "</script"; none may stay inside.
    return "<script>\n" + text.replace("</script", "<\\/script") + "\n</script>"


def main():
    web, module, output = (pathlib.Path(a) for a in sys.argv[1:4])
    page = (web / "index.html").read_text(encoding="utf-8")
    pieces = {
        '<link rel="stylesheet" href="style.css">':
            "<style>\n" + (web / "style.css").read_text(encoding="utf-8") + "</style>",
        '<script src="panorin.js"></script>': inline_script(module.read_text(encoding="utf-8")),
        '<script src="app.js"></script>': inline_script((web / "app.js").read_text(encoding="utf-8")),
    }
    for tag, text in pieces.items():
        if page.count(tag) != 1:
            sys.exit(f"onefile.py: {tag} is not in index.html exactly once")
        page = page.replace(tag, text)
    output.write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()

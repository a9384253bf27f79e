#!/usr/bin/env python3
"""Writes the scenario files of the smaller panels from the screen gallery.

Every screen of tests/scenarios/screens/ in English (the files ending in -en
and those without a language), and the setup menu and a tuner screen in
Russian, with the same steps on each of the five smaller panels:
tests/scenarios/WxH/NAME.yaml expecting tests/golden/WxH/NAME.png.

    scripts/gen-panel-scenarios.py
    build/panorin --scenario tests/scenarios/*x*/*.yaml --update --output build/shots

The files are committed; run this again after changing a screen's scenario.
"""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCREENS = ROOT / "tests" / "scenarios" / "screens"
PANELS = ["160x128", "176x132", "220x176", "320x240", "400x240"]
LANGUAGES = ("-be", "-en", "-ru", "-tr", "-uk")
# Screens that have no language of their own, shown in Russian as well.
RUSSIAN_EXTRA = ["tuner-stored"]


def chosen():
    """(source name, target name, language setting or None), sorted by target."""
    picks = []
    for path in sorted(SCREENS.glob("*.yaml")):
        name = path.stem
        if name.endswith("-en") or not name.endswith(LANGUAGES):
            picks.append((name, name, None))
        if name.startswith("menu-") and name.endswith("-ru"):
            picks.append((name, name, None))
    for name in RUSSIAN_EXTRA:
        picks.append((name, name + "-ru", 2))
    return sorted(picks, key=lambda p: p[1])


def convert(text, source, target, panel, language):
    lines = text.splitlines()
    out = [
        f"# Written by scripts/gen-panel-scenarios.py from screens/{source}.yaml:",
        f"# the same steps on the {panel.replace('x', ' × ')} panel" + (", in Russian." if language else "."),
    ]
    has_settings = any(l.startswith("settings:") for l in lines)
    for line in lines:
        if line.startswith("name:"):
            title = line[len("name:"):].strip()
            if language:
                title += ", Russian"
            out.append(f"name: {title}, {panel}")
            out.append(f"panel: {panel}")
            continue
        if line.startswith("steps:") and language is not None:
            if not has_settings:
                out.append("settings:")
            out.append(f'  "0080": {language}  # Language')
        if line.startswith("settings:") and language is not None:
            out.append(line)
            continue
        m = re.match(r"(\s*- screenshot: )(\S+)\.png$", line)
        if m:
            out.append(f"{m.group(1)}{target}-{panel}.png")
            continue
        m = re.match(r"(\s*- expect-screen: )\.\./\.\./golden/(\S+)\.png$", line)
        if m:
            out.append(f"{m.group(1)}../../golden/{panel}/{target}.png")
            continue
        out.append(line)
    if not any(l.startswith("panel:") for l in out):
        raise SystemExit(f"{source}: no name line to put the panel after")
    return "\n".join(out) + "\n"


def main():
    picks = chosen()
    for panel in PANELS:
        folder = ROOT / "tests" / "scenarios" / panel
        folder.mkdir(exist_ok=True)
        for old in folder.glob("*.yaml"):
            old.unlink()
        for source, target, language in picks:
            text = (SCREENS / f"{source}.yaml").read_text(encoding="utf-8")
            (folder / f"{target}.yaml").write_text(convert(text, source, target, panel, language), encoding="utf-8")
    print(f"{len(picks)} screens on {len(PANELS)} panels: {len(picks) * len(PANELS)} files")


if __name__ == "__main__":
    main()

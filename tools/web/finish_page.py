#!/usr/bin/env python3
"""Puts the web page together from the build's parts (scripts/build-web.sh runs it).

    finish_page.py PARTS_DIR SOURCE_DIR PAGE_DIR

PARTS_DIR holds what the build made (westerndefense.js, .wasm, .data, .data.js) and the icons;
SOURCE_DIR the page's own files (platform/web/page: index.html, sw.js, manifest.webmanifest).
PAGE_DIR is written anew:

- the game's four files under names that carry their content's hash
  (westerndefense.<hash>.wasm ...), so a host may cache them for ever: a new build has new names,
  and an old script is never served with a new wasm;
- index.html and sw.js with the list of those files and their sizes written in (the loading bar
  counts the bytes of all of them; the service worker keeps exactly these files);
- .br and .gz copies of every file worth compressing, for a server that sends them with the
  matching Content-Encoding (scripts/serve-web.sh does).
"""
import gzip
import hashlib
import json
import shutil
import subprocess
import sys
from pathlib import Path

GAME_FILES = ['westerndefense.js', 'westerndefense.wasm', 'westerndefense.data', 'westerndefense.data.js']
ICONS = ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png']
# settings.json is left alone: a host edits it in place, and a stale compressed copy beside it
# would win.
COMPRESSED = ('.js', '.wasm', '.data', '.html', '.webmanifest')


def hashed_name(name: str, body: bytes) -> str:
    digest = hashlib.sha256(body).hexdigest()[:16]
    stem, dot, ext = name.partition('.')
    return f'{stem}.{digest}.{ext}'


def compress(path: Path) -> None:
    data = path.read_bytes()
    with open(str(path) + '.gz', 'wb') as out:
        # mtime 0: the same input gives the same bytes (no build time inside)
        with gzip.GzipFile(filename='', mode='wb', compresslevel=9, fileobj=out, mtime=0) as z:
            z.write(data)
    subprocess.run(['brotli', '--force', '--best', '--output=' + str(path) + '.br', str(path)], check=True)


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    parts, source, page = (Path(a) for a in sys.argv[1:])
    if shutil.which('brotli') is None:
        print('finish_page: brotli is missing (apt-get install brotli, or scripts/setup.sh)', file=sys.stderr)
        return 1
    for name in GAME_FILES + ICONS:
        if not (parts / name).is_file():
            print(f'finish_page: {parts / name} is missing', file=sys.stderr)
            return 1
    if page.exists():
        shutil.rmtree(page)
    page.mkdir(parents=True)

    files = {}
    for name in GAME_FILES:
        body = (parts / name).read_bytes()
        files[name] = {'name': hashed_name(name, body), 'size': len(body)}
        (page / files[name]['name']).write_bytes(body)
    for name in ICONS:
        shutil.copyfile(parts / name, page / name)
    shutil.copyfile(source / 'manifest.webmanifest', page / 'manifest.webmanifest')
    shutil.copyfile(parts / 'settings.json', page / 'settings.json')

    listing = json.dumps(files, sort_keys=True)
    version = hashlib.sha256((listing + (source / 'index.html').read_text() + (source / 'sw.js').read_text()).encode())
    version = version.hexdigest()[:16]
    index = (source / 'index.html').read_text().replace('/*@FILES@*/null', listing)
    (page / 'index.html').write_text(index.replace('@VERSION@', version))
    # What the service worker keeps: the page as it opens ("./"), its files and its icons.
    kept = ['./', 'manifest.webmanifest', 'settings.json'] + ICONS + [f['name'] for f in files.values()]
    worker = (source / 'sw.js').read_text().replace('@VERSION@', version).replace('/*@KEPT@*/[]', json.dumps(kept))
    (page / 'sw.js').write_text(worker)

    for path in sorted(page.iterdir()):
        if path.suffix in COMPRESSED and path.stat().st_size >= 1024:
            compress(path)
    print(f'finish_page: {page}, version {version}')
    return 0


if __name__ == '__main__':
    sys.exit(main())

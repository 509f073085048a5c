#!/usr/bin/env python3
"""The include check on small trees: it passes a tree that keeps the graph and names each
include that breaks it."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check_includes.py")

GRAPH = """# Architecture

## Include graph

```
platform/base:
platform/engine:  platform/base
platform/backend: platform/base SDL
core/bus:         platform/engine platform/base
battle:           core/bus platform/engine platform/base
tests/battle:     platform/backend
tests/support:    platform/base
```
"""


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class IncludeCheck(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        write(self.root, "docs/architecture.md", GRAPH)
        write(self.root, "platform/base/log.hpp", "#pragma once\n#include <string>\n")
        write(self.root, "platform/engine/world.hpp", '#pragma once\n#include "platform/base/log.hpp"\n')
        write(self.root, "platform/backend/window.cpp", '#include <SDL.h>\n#include "platform/base/log.hpp"\n')
        write(self.root, "core/bus/bus.hpp", '#pragma once\n#include "platform/engine/world.hpp"\n')
        write(self.root, "battle/game.cpp", '#include "core/bus/bus.hpp"\n#include "battle/game.hpp"\n')
        write(self.root, "battle/game.hpp", "#pragma once\n")
        write(self.root, "battle/CMakeLists.txt", "wd_add_library(wd_battle SOURCES game.cpp PUBLIC wd_core)\n")
        write(self.root, "tests/support/recorder.hpp", '#pragma once\n#include "platform/base/log.hpp"\n')
        write(self.root, "tests/battle/fixture.hpp", '#pragma once\n#include "battle/game.hpp"\n')
        write(self.root, "tests/battle/game_test.cpp",
              '#include "fixture.hpp"\n#include "tests/support/recorder.hpp"\n#include "platform/backend/window.cpp"\n')

    def tearDown(self):
        self.tmp.cleanup()

    def run_check(self):
        done = subprocess.run([sys.executable, SCRIPT, self.root], capture_output=True, text=True)
        return done.returncode, done.stdout

    def test_a_tree_that_keeps_the_graph_passes(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)

    def test_each_forbidden_include_is_named(self):
        cases = [
            ("platform/engine/bad.cpp", '#include "battle/game.hpp"\n', "platform/engine/bad.cpp:1"),
            ("platform/base/bad.hpp", '#include "platform/engine/world.hpp"\n', "platform/base/bad.hpp:1"),
            ("battle/sdl.cpp", "#include <SDL.h>\n", "battle/sdl.cpp:1"),
            ("battle/sdl2.cpp", "\n#  include <SDL2/SDL_video.h>\n", "battle/sdl2.cpp:2"),
            ("battle/backend.cpp", '#include "platform/backend/window.cpp"\n', "battle/backend.cpp:1"),
            ("battle/up.cpp", '#include "../platform/backend/window.cpp"\n', "battle/up.cpp:1"),
            ("core/bus/upward.hpp", '#include "battle/game.hpp"\n', "core/bus/upward.hpp:1"),
            ("tests/core/bus/other_fixture.cpp", '#include "tests/battle/fixture.hpp"\n',
             "tests/core/bus/other_fixture.cpp:1"),
        ]
        for rel, text, where in cases:
            with self.subTest(rel=rel):
                write(self.root, rel, text)
                code, out = self.run_check()
                os.remove(os.path.join(self.root, rel))
                self.assertEqual(code, 1, out)
                self.assertIn(where, out)

    def test_every_spelling_of_a_forbidden_include_is_caught(self):
        # core/bus may not include platform/backend; each text spells that include another way
        spellings = [
            ("angle brackets", "#include <platform/backend/window.cpp>\n", 1),
            ("angle brackets, spaces inside", "#include < platform/backend/window.cpp >\n", 1),
            ("spaces around the hash", "   #   include   \"platform/backend/window.cpp\"\n", 1),
            ("tabs", "\t#\tinclude\t<platform/backend/window.cpp>\n", 1),
            ("no space before the path", '#include"platform/backend/window.cpp"\n', 1),
            ("digraph", '%:include "platform/backend/window.cpp"\n', 1),
            ("include_next", "#include_next <platform/backend/window.cpp>\n", 1),
            ("import", '#import "platform/backend/window.cpp"\n', 1),
            ("comment inside", '# /* the window */ include "platform/backend/window.cpp"\n', 1),
            ("comment before", '/* the\n   window */ #include "platform/backend/window.cpp"\n', 1),
            ("continued line", '#include \\\n  "platform/backend/window.cpp"\n', 1),
            ("continued keyword", '#inc\\\nlude "platform/backend/window.cpp"\n', 1),
            ("relative path up", '#include "../../platform/backend/window.cpp"\n', 1),
            ("relative path wandering", '#include "./../../core/../platform/backend/./window.cpp"\n', 1),
            ("doubled slashes", '#include "platform//backend/window.cpp"\n', 1),
            ("after other code", '#pragma once\n#include <string>\n\n#include <platform/backend/window.cpp>\n', 4),
            ("after a raw string", 'auto s = R"x(/* "#include)x";\n#include "platform/backend/window.cpp"\n', 2),
            ("by macro", '#define WINDOW "platform/backend/window.cpp"\n#include WINDOW\n', 2),
        ]
        for name, text, line in spellings:
            with self.subTest(spelling=name):
                write(self.root, "core/bus/spelled.hpp", text)
                code, out = self.run_check()
                os.remove(os.path.join(self.root, "core/bus/spelled.hpp"))
                self.assertEqual(code, 1, out)
                self.assertIn(f"core/bus/spelled.hpp:{line}:", out)

    def test_allowed_includes_in_any_spelling_pass(self):
        # the same spellings for headers the graph allows, and includes the check cannot see as
        # includes (commented out, inside a text)
        write(self.root, "core/bus/fine.hpp",
              '#pragma once\n'
              '#include <platform/engine/world.hpp>\n'
              '#  include "../../platform/base/log.hpp"\n'
              '%:include <vector>\n'
              '// #include "platform/backend/window.cpp"\n'
              '/* #include "battle/game.hpp"\n   #include <platform/backend/window.cpp> */\n'
              'const char* text = "#include <platform/backend/window.cpp>";\n'
              'int big = 1\'000;\n'
              '#include "bus.hpp"\n')
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
    def test_a_folder_missing_from_the_graph_fails(self):
        write(self.root, "platform/net/client.cpp", '#include "platform/base/log.hpp"\n')
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        self.assertIn("platform/net is not in the include graph", out)

    def test_the_repository_root_on_a_public_include_path_fails(self):
        write(self.root, "battle/CMakeLists.txt",
              "add_library(wd_battle STATIC game.cpp)\n"
              "target_include_directories(wd_battle PUBLIC ${PROJECT_SOURCE_DIR})\n")
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        self.assertIn("battle/CMakeLists.txt", out)


if __name__ == "__main__":
    unittest.main()

"""The room check on small trees of its own: what it reports and what it lets pass."""

import importlib.util
import os
import tempfile
import unittest

_spec = importlib.util.spec_from_file_location(
    "check_rooms", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-rooms.py"))
check_rooms = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_rooms)

SPEC = {
    "base": "comp",
    "rooms": [["core"], ["frame", "controls"], ["tabs"], ["root", "."]],
}


def make_tree(folder, files):
    for path, text in files.items():
        full = os.path.join(folder, "comp", path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


class RoomCheckTest(unittest.TestCase):
    def faults(self, files):
        with tempfile.TemporaryDirectory() as tree:
            make_tree(tree, files)
            return check_rooms.check(tree, "comp", SPEC)

    def test_includes_that_run_down_or_sideways_pass(self):
        cases = [
            ("a bare name of a room below", {"tabs/Tab.cpp": '#include "Base.h"\n', "core/Base.h": ""}),
            ("a path from the component's top", {"tabs/Tab.cpp": '#include "core/Base.h"\n', "core/Base.h": ""}),
            ("a path from the file's folder", {"tabs/Tab.cpp": '#include "../core/Base.h"\n', "core/Base.h": ""}),
            ("a room on the same line", {"frame/Dsp.cpp": '#include "Ctrl.h"\n', "controls/Ctrl.h": "",
                                         "controls/Ctrl.cpp": '#include "Dsp.h"\n', "frame/Dsp.h": ""}),
            ("the top file of the component", {"main.cpp": '#include "root/Make.h"\n', "root/Make.h": ""}),
            ("a test of a room below", {"core/tests/t.cpp": '#include "Tab.h"\n', "tabs/Tab.h": "",
                                        "core/Base.h": ""}),
            ("a header of another component", {"core/Base.cpp": '#include "model/DataMgr.h"\n'}),
        ]
        for name, files in cases:
            with self.subTest(name):
                self.assertEqual(self.faults(files), [])

    def test_an_include_of_a_room_above_names_file_line_and_rooms(self):
        cases = [
            ("bare name", '#include <vector>\n#include "Tab.h"\n', 2, "Tab.h"),
            ("path from the top", '#include "tabs/Tab.h"\n', 1, "tabs/Tab.h"),
        ]
        for name, text, line, included in cases:
            with self.subTest(name):
                faults = self.faults({"controls/Ctrl.cpp": text, "tabs/Tab.h": ""})
                self.assertEqual(faults, [f"comp/controls/Ctrl.cpp:{line}: room controls includes {included} "
                                          "of room tabs, which stands above it"])

    def test_a_bare_name_of_two_headers_is_reported(self):
        faults = self.faults({"controls/Ctrl.cpp": '#include "Base.h"\n', "core/Base.h": "", "tabs/Base.h": ""})
        self.assertEqual(faults, ["comp/controls/Ctrl.cpp:1: Base.h names core/Base.h, tabs/Base.h; "
                                  "include it by its path"])

    def test_a_folder_outside_the_order_is_reported(self):
        faults = self.faults({"extras/Thing.cpp": ""})
        self.assertEqual(faults, ["comp/extras/Thing.cpp: its folder is no room of comp; place it in the order"])

    def test_the_nested_room_wins_over_its_parent(self):
        spec = dict(SPEC, rooms=[["core", "core/deep/x"], ["tabs"], ["core/deep"]])
        with tempfile.TemporaryDirectory() as tree:
            make_tree(tree, {"tabs/Tab.cpp": '#include "Deep.h"\n', "core/deep/Deep.h": ""})
            faults = check_rooms.check(tree, "comp", spec)
        self.assertEqual(len(faults), 1)
        self.assertIn("of room core/deep", faults[0])


if __name__ == "__main__":
    unittest.main()

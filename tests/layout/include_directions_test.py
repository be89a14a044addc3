#!/usr/bin/env python3
# The include-direction check's rules: which area may include which, and
# that a wrong-way include in a small tree is named by file, line and
# include (a relative one too), while build trees and listed exceptions
# are left alone.
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no cache folder left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import include_directions as checker  # noqa: E402

# (area of the including file, included file, allowed)
CASES = [
    ("platform/rtl", "platform/rtl/Variant.h", True),
    ("platform/rtl", "platform/ui/Controls.h", False),
    ("platform/ui", "platform/rtl/Variant.h", True),
    ("platform/ui", "platform/db/DataSet.h", False),
    ("platform/db", "platform/ui/Controls.h", True),
    ("platform/db", "server/Packages.h", False),
    ("platform/db", "platform/report/Report.h", False),
    ("platform/report", "platform/db/DataSet.h", False),
    ("platform/textprint", "platform/hostform/HostInvoiceForm.h", False),
    ("platform/soap", "forms/U_Base.h", False),
    ("platform/net", "host/ModuleLoader.h", False),
    ("server", "platform/db/Connection.h", True),
    ("server", "host/HostSession.h", False),
    ("forms", "platform/db/DataSet.h", True),
    ("products", "forms/U_Base.h", True),
    ("services", "host/ModuleLoader.h", False),
    ("invoiceprint", "server/Database.h", False),
    ("invoiceprint", "platform/hostform/HostInvoiceForm.h", True),
    ("host", "module/ModuleExports.h", True),
    ("host", "module/Startup.h", False),
    ("host", "products/U_Produtos.h", False),
    ("host", "server/Database.h", True),
    ("tools", "host/ModuleLoader.h", True),
    ("tools", "server/Packages.h", True),
]


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


class Rules(unittest.TestCase):
    def test_each_direction(self):
        for area, target, expected in CASES:
            with self.subTest(area=area, target=target):
                self.assertEqual(checker.allowed(area, target), expected)


class Tree(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        write(self.root, "platform/rtl/Base.h", "#pragma once\n")
        write(self.root, "server/Packages.h", '#include "platform/rtl/Base.h"\n')

    def tearDown(self):
        self.dir.cleanup()

    def test_follows_the_arrows(self):
        write(self.root, "platform/db/Connection.cpp", '#include <string>\n#include "platform/rtl/Base.h"\n')
        self.assertEqual(checker.check(self.root), [])

    def test_names_file_line_and_include(self):
        write(self.root, "platform/db/Tool.cpp", '#include <string>\n\n#  include "server/Packages.h"\n')
        faults = checker.check(self.root)
        self.assertEqual(len(faults), 1)
        self.assertTrue(faults[0].startswith("platform/db/Tool.cpp:3: includes server/Packages.h"), faults[0])

    def test_relative_include_is_resolved(self):
        write(self.root, "platform/db/Tool.cpp", '#include "../../server/Packages.h"\n')
        faults = checker.check(self.root)
        self.assertEqual(len(faults), 1)
        self.assertIn("platform/db/Tool.cpp:1:", faults[0])

    def test_angle_include_of_project_code(self):
        write(self.root, "platform/rtl/Tool.cpp", "#include <server/Packages.h>\n")
        self.assertEqual(len(checker.check(self.root)), 1)

    def test_unknown_area_is_reported(self):
        write(self.root, "newarea/Thing.cpp", '#include "platform/rtl/Base.h"\n')
        faults = checker.check(self.root)
        self.assertEqual(len(faults), 1)
        self.assertIn("newarea", faults[0])

    def test_tests_and_build_trees_are_skipped(self):
        write(self.root, "tests/db/ToolTest.cpp", '#include "server/Packages.h"\n#include "host/Walk.h"\n')
        write(self.root, "build/CMakeCache.txt", "")
        write(self.root, "build/generated/platform/rtl/Gen.cpp", '#include "server/Packages.h"\n')
        self.assertEqual(checker.check(self.root), [])

    def test_listed_exception_is_allowed(self):
        write(self.root, "platform/db/Tool.cpp", '#include "server/Packages.h"\n')
        saved = dict(checker.EXCEPTIONS)
        try:
            checker.EXCEPTIONS[("platform/db/Tool.cpp", "server/Packages.h")] = "a reason"
            self.assertEqual(checker.check(self.root), [])
        finally:
            checker.EXCEPTIONS.clear()
            checker.EXCEPTIONS.update(saved)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)

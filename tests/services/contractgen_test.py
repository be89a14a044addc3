#!/usr/bin/env python3
"""The contract generator's refusals: each fault in a data file stops it
with the file, the line and what is wrong."""

import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest

GENERATOR = sys.argv.pop(1) if len(sys.argv) > 1 else None
_spec = importlib.util.spec_from_file_location("contractgen", GENERATOR)
contractgen = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(contractgen)


class Result:
    def __init__(self, returncode, stderr):
        self.returncode = returncode
        self.stderr = stderr

HEAD = "contract sample\n"

CASES = [
    ("unresolved type", HEAD + "class A ns=default\n  m x Nowhere 1\n", 3, "unresolved type 'Nowhere'"),
    ("element before its class", HEAD + "element A2 of A\nclass A ns=default\n", 2,
     "element 'A2' before its class 'A'"),
    ("misplaced item", HEAD + "class A ns=default\n  m xs ArrOfB 1\nclass B ns=default\nitem A xs B\n"
     "array ArrOfB ns=default of B\n", 5, "item line for 'A' must directly follow"),
    ("item for a missing member", HEAD + "class A ns=default\nitem A ys y\n", 3, "class 'A' has no member 'ys'"),
    ("unknown label", HEAD + "class A ns=somewhere\n", 2, "unknown namespace label 'somewhere'"),
    ("bad parameter mode", HEAD + "interface I {00000000-0000-0000-0000-000000000000} module=M ns=default enc= "
     "action= style=rpc\nop I f -> string | a string in\n", 3, "mode must be const, var or out"),
    ("param of no operation", HEAD + "interface I {00000000-0000-0000-0000-000000000000} module=M ns=default enc= "
     "action= style=rpc\nparam I g a flags=4\n", 3, "interface 'I' has no operation 'g'"),
    ("declared twice", HEAD + "class A ns=default\nenum A ns=default = x y\n", 3, "'A' is declared twice"),
    ("reserved name", HEAD + "enum specified ns=default = x y\n", 2, "the name 'specified' is taken"),
    ("unknown line", HEAD + "klass A ns=default\n", 2, "unknown line kind 'klass'"),
    ("name unlike the file's", "# c\ncontract other\n", 2, "the contract is named 'other' but its file 'sample'"),
]

ORDERED = ("contract loads\nclass Carga ns=dc:X\n  m Numero int 1\n  m Codigo int 1\n"
           "class BookingX ns=dc:X\n  m b int\n  m a int\n")


SPLIT = (HEAD + "routine RegisterFirst\nclass A ns=default\n  m b B 5\nelement A2 of A\n"
         "routine RegisterSecond\nclass B ns=default\n  m x string 5\narray ArrOfB ns=default of B\n")


class Refusals(unittest.TestCase):
    def run_generator(self, name, text, units=None):
        """Runs the generator on a file of the text; units, when given, is
        filled with the generated files' texts by name."""
        with tempfile.TemporaryDirectory() as root:
            folder = os.path.join(root, "services", "sample")
            os.makedirs(folder)
            path = os.path.join(folder, name + ".contract")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            err = io.StringIO()
            argv = sys.argv
            sys.argv = ["contractgen.py", "--source-root", root, "--out", os.path.join(root, "out"), path]
            try:
                with contextlib.redirect_stderr(err):
                    code = contractgen.main()
            finally:
                sys.argv = argv
            if units is not None:
                out = os.path.join(root, "out", "services", "sample")
                for unit in os.listdir(out):
                    with open(os.path.join(out, unit), encoding="utf-8") as f:
                        units[unit] = f.read()
            return Result(code, err.getvalue())

    def test_each_fault_names_file_and_line(self):
        for what, text, line, message in CASES:
            with self.subTest(what):
                r = self.run_generator("sample", text)
                self.assertEqual(r.returncode, 1)
                self.assertIn("services/sample/sample.contract:%d: " % line, r.stderr)
                self.assertIn(message, r.stderr)

    def test_member_order_of_the_freight_platform(self):
        r = self.run_generator("loads", ORDERED)
        self.assertEqual(r.returncode, 1)
        self.assertIn("loads.contract:4: member 'Codigo' of 'Carga' is out of code-point order", r.stderr)

    def test_each_routine_is_a_unit_of_its_own(self):
        units = {}
        r = self.run_generator("sample", SPLIT, units)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(sorted(units), ["sample.cpp", "sample.h", "sample_RegisterFirst.cpp",
                                         "sample_RegisterSecond.cpp"])
        first, second, main = units["sample_RegisterFirst.cpp"], units["sample_RegisterSecond.cpp"], units["sample.cpp"]
        # Each unit holds the types its routine registers, and the routine.
        for text, own, other in ((first, "A", "B"), (second, "B", "A")):
            self.assertIn('#include "services/sample/sample.h"', text)
            self.assertIn("constinit const soap::ClassInfo %s{" % own, text)
            self.assertNotIn("constinit const soap::ClassInfo %s{" % other, text)
        self.assertIn("A::~A() {", first)
        self.assertIn("constinit const soap::ClassInfo A2{", first)
        self.assertIn("constinit const soap::ArrayInfo ArrOfB{", second)
        self.assertIn("void RegisterFirst() {", first)
        self.assertIn("void RegisterSecond() {", second)
        # The contract's unit declares them and runs them in file order.
        self.assertNotIn("ClassInfo A{", main)
        self.assertIn("void RegisterFirst();", main)
        self.assertLess(main.index("    RegisterFirst();"), main.index("    RegisterSecond();"))
        # Destructors are plain functions: no forced inlining of every
        # member's destructor.
        self.assertNotIn("flatten", "".join(units.values()))

    def test_a_sound_file_generates(self):
        r = self.run_generator("sample", HEAD + "class A ns=default\n  m x string 5\nelement A2 of A\n")
        self.assertEqual(r.returncode, 0, r.stderr)


if __name__ == "__main__":
    unittest.main()

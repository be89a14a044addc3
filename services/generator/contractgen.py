#!/usr/bin/env python3
"""Writes the C++ of one service contract from its data file.

Usage: contractgen.py --source-root DIR --out DIR services/<dir>/<name>.contract

The data file's grammar is described in services/FORMAT.md. The output is
<out>/services/<dir>/<name>.h and .cpp: the message classes, enumerations,
arrays, descriptors and the registration routines of namespace
services::<name>. A contract whose file names its registration routines
(routine lines) also gets <name>_<Routine>.cpp for each: the types that
routine registers and the routine, a unit the compiler builds beside the
others. Any fault in the data file stops the build with
"<file>:<line>: <message>" on the standard error and exit status 1.
"""

import argparse
import os
import re
import sys
import unicodedata

IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
GUID = re.compile(r"^\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}$")
LABEL_WORDS = {"default", "arrays", "message", "xsd", "tripmonitoring", "freightpayment",
               "meattraceability", "shipper"}
# Contracts whose message types keep their members in code-point order of
# the member names (all but the booking types).
ORDERED_CONTRACTS = {"loads", "invoices", "transportdocuments", "cargomanifest"}

CPP_KEYWORDS = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char
char8_t char16_t char32_t class compl concept const consteval constexpr constinit const_cast
continue co_await co_return co_yield decltype default delete do double dynamic_cast else enum
explicit export extern false float for friend goto if inline int long mutable namespace new
noexcept not not_eq nullptr operator or or_eq private protected public register
reinterpret_cast requires return short signed sizeof static static_assert static_cast struct
switch template this thread_local throw true try typedef typeid typename union unsigned using
virtual void volatile wchar_t while xor xor_eq""".split())

# Built-in type words: (descriptor, C++ storage).
BUILTINS = {}
for words, info, cpp in [
    ("string text", "String", "std::string"),
    ("widestring WideString", "WideString", "std::string"),
    ("int Integer int32", "Int", "std::int32_t"),
    ("long Int64 int64", "Long", "std::int64_t"),
    ("short SmallInt int16", "Short", "std::int16_t"),
    ("unsignedByte Byte byte uint8", "UnsignedByte", "std::uint8_t"),
    ("double Double", "Double", "double"),
    ("boolean Boolean", "Boolean", "bool"),
    ("variant Variant anyType", "AnyType", "rtl::Variant"),
    ("document IXMLDocument", "Document", "soap::IXMLDocumentPtr"),
    ("dateTime TXSDateTime", "DateTime", "std::unique_ptr<soap::TXSDateTime>"),
    ("decimal TXSDecimal", "Decimal", "std::unique_ptr<soap::TXSDecimal>"),
]:
    for w in words.split():
        BUILTINS[w] = ("&soap::xs::" + info, cpp)
OWNING_BUILTINS = {"dateTime", "TXSDateTime", "decimal", "TXSDecimal"}


class DataError(Exception):
    def __init__(self, line, message):
        super().__init__(message)
        self.line = line
        self.message = message


def cpp_string(text):
    out = []
    for b in text.encode("utf-8"):
        c = chr(b)
        if c == "\\" or c == '"':
            out.append("\\" + c)
        elif 32 <= b < 127:
            out.append(c)
        else:
            out.append("\\%03o" % b)
    return '"' + "".join(out) + '"'


def ascii_name(wire):
    """An enumerator name from a wire text: accents dropped, other signs
    replaced by '_'."""
    decomposed = unicodedata.normalize("NFKD", wire)
    plain = "".join(c for c in decomposed if not unicodedata.combining(c))
    name = re.sub(r"[^A-Za-z0-9_]", "_", plain)
    if not name or name[0].isdigit():
        name = "_" + name
    if name in CPP_KEYWORDS:
        name += "_"
    return name


def safe_ident(name):
    return name + "_" if name in CPP_KEYWORDS else name


class Contract:
    def __init__(self, path):
        self.path = path
        self.name = None
        self.interfaces = {}     # name -> dict
        self.iface_order = []
        self.bindings = []       # ("interface"|"method"|"param", dict)
        self.types = {}          # name -> dict(kind=class|element|array|enum|text, ...)
        self.type_order = []     # registration statements: (routine, kind, data)
        self.routines = []
        self.declared_routines = set()   # those named by routine lines
        self.class_order = []

    # ---- parsing ----

    def parse(self, lines):
        block_class = None      # class whose block the previous line belonged to
        routine = None
        for number, raw in enumerate(lines, 1):
            text = raw.rstrip("\n").rstrip("\r")
            stripped = text.strip()
            if not stripped or stripped.startswith("#"):
                continue
            tokens = stripped.split()
            word = tokens[0]
            if self.name is None and word != "contract":
                raise DataError(number, "the file must begin with a 'contract' line")
            handler = getattr(self, "line_" + word, None)
            if handler is None:
                raise DataError(number, "unknown line kind '%s'" % word)
            if word == "m":
                if block_class is None:
                    raise DataError(number, "member line outside a class")
                self.line_m(number, tokens, block_class)
                continue
            if word == "item":
                block_class = self.line_item(number, tokens, block_class)
                continue
            if word == "routine":
                routine = self.line_routine(number, tokens)
                block_class = None
                continue
            if word in ("class", "element", "array", "enum", "text"):
                if routine is None:
                    routine = "RegisterTypes"
                    self.routines.append(routine)
                block_class = handler(number, tokens, routine)
                continue
            handler(number, tokens)
            block_class = None
        if self.name is None:
            raise DataError(1, "the file has no 'contract' line")

    @staticmethod
    def split_keys(number, tokens, allowed):
        keys, rest = {}, []
        for t in tokens:
            if "=" in t and not t.startswith("="):
                k, v = t.split("=", 1)
                if k not in allowed:
                    raise DataError(number, "unknown key '%s' (expected one of %s)" % (k, ", ".join(sorted(allowed))))
                if k in keys:
                    raise DataError(number, "key '%s' given twice" % k)
                keys[k] = v
            else:
                rest.append(t)
        return keys, rest

    def check_label(self, number, label):
        if label in LABEL_WORDS or label.startswith("urn:") or (label.startswith("dc:") and len(label) > 3):
            return label
        raise DataError(number, "unknown namespace label '%s' (expected dc:<name>, urn:..., or one of %s)"
                        % (label, ", ".join(sorted(LABEL_WORDS))))

    def check_ident(self, number, name, what):
        if not IDENT.match(name):
            raise DataError(number, "%s '%s' is not a valid name" % (what, name))
        return name

    def declare(self, number, name, entry):
        self.check_ident(number, name, "type name")
        if name == "specified":
            raise DataError(number, "the name 'specified' is taken by the namespace of the classes' flags")
        if name in self.types or name in self.interfaces:
            raise DataError(number, "'%s' is declared twice (first at line %d)"
                            % (name, (self.types.get(name) or self.interfaces.get(name))["line"]))
        entry["line"] = number
        entry["name"] = name
        self.types[name] = entry

    def line_contract(self, number, tokens):
        if self.name is not None:
            raise DataError(number, "a second 'contract' line")
        if len(tokens) != 2 or not IDENT.match(tokens[1]):
            raise DataError(number, "expected: contract <name>")
        self.name = tokens[1]
        self.name_line = number

    def line_interface(self, number, tokens):
        keys, rest = self.split_keys(number, tokens[1:], {"module", "ns", "enc", "action", "style"})
        if len(rest) != 2 or not GUID.match(rest[1]):
            raise DataError(number, "expected: interface <Name> {GUID} module=... ns=... enc=... action=... style=document|rpc")
        name = self.check_ident(number, rest[0], "interface name")
        for k in ("module", "ns", "enc", "action", "style"):
            if k not in keys:
                raise DataError(number, "interface '%s' lacks '%s='" % (name, k))
        if keys["style"] not in ("document", "rpc"):
            raise DataError(number, "style must be 'document' or 'rpc', not '%s'" % keys["style"])
        if name in self.interfaces or name in self.types:
            raise DataError(number, "'%s' is declared twice" % name)
        self.check_label(number, keys["ns"])
        iface = dict(name=name, guid=rest[1], line=number, ops=[], opnames={}, **keys)
        self.interfaces[name] = iface
        self.iface_order.append(name)
        self.bindings.append(("interface", iface))

    def interface_of(self, number, name):
        if name not in self.interfaces:
            raise DataError(number, "unknown interface '%s'" % name)
        return self.interfaces[name]

    def line_op(self, number, tokens):
        body = tokens[1:]
        params_tokens = []
        if "|" in body:
            i = body.index("|")
            body, params_tokens = body[:i], body[i + 1:]
        result = None
        if "->" in body:
            i = body.index("->")
            if len(body) != i + 2:
                raise DataError(number, "expected one result type after '->'")
            result = body[i + 1]
            body = body[:i]
        if len(body) != 2:
            raise DataError(number, "expected: op <Interface> <name> [-> <Type>] [| <param> <Type> const|var|out, ...]")
        iface = self.interface_of(number, body[0])
        name = self.check_ident(number, body[1], "operation name")
        if name.lower() in iface["opnames"]:
            raise DataError(number, "operation '%s' declared twice in '%s'" % (name, iface["name"]))
        flat = [t for t in " ".join(params_tokens).replace(",", " ").replace("|", " ").split()]
        if len(flat) % 3 != 0:
            raise DataError(number, "parameters come in threes: <name> <Type> const|var|out")
        params = []
        for j in range(0, len(flat), 3):
            pname, ptype, mode = flat[j:j + 3]
            self.check_ident(number, pname, "parameter name")
            if mode not in ("const", "var", "out"):
                raise DataError(number, "parameter '%s': mode must be const, var or out, not '%s'" % (pname, mode))
            if any(p[0] == pname for p in params):
                raise DataError(number, "parameter '%s' given twice" % pname)
            params.append((pname, ptype, mode))
        op = dict(name=name, result=result, params=params, line=number, returnname=None)
        iface["ops"].append(op)
        iface["opnames"][name.lower()] = op

    def op_of(self, number, iface, name):
        op = iface["opnames"].get(name.lower())
        if op is None:
            raise DataError(number, "interface '%s' has no operation '%s'" % (iface["name"], name))
        return op

    @staticmethod
    def flags_of(number, text):
        try:
            value = int(text)
        except ValueError:
            raise DataError(number, "flags must be a number, not '%s'" % text)
        if value < 0 or value & ~(1 | 2 | 4 | 8 | 16 | 32 | 128):
            raise DataError(number, "flags %d hold an unknown bit" % value)
        return value

    def line_method(self, number, tokens):
        keys, rest = self.split_keys(number, tokens[1:], {"return", "flags"})
        if len(rest) != 2 or "return" not in keys or "flags" not in keys:
            raise DataError(number, "expected: method <Interface> <operation> return=<ReturnName> flags=<n>")
        iface = self.interface_of(number, rest[0])
        op = self.op_of(number, iface, rest[1])
        op["returnname"] = keys["return"]
        self.bindings.append(("method", dict(iface=iface, op=op, returnname=keys["return"],
                                             flags=self.flags_of(number, keys["flags"]), line=number)))

    def line_param(self, number, tokens):
        keys, rest = self.split_keys(number, tokens[1:], {"ns", "item", "flags"})
        if len(rest) != 3 or "flags" not in keys:
            raise DataError(number, "expected: param <Interface> <operation> <param> [ns=<label>] [item=<name>] flags=<n>")
        iface = self.interface_of(number, rest[0])
        op = self.op_of(number, iface, rest[1])
        pname = rest[2]
        if pname not in [p[0] for p in op["params"]] and pname != op["returnname"]:
            raise DataError(number, "operation '%s' has no parameter '%s' and its return name is %s"
                            % (op["name"], pname, "'%s'" % op["returnname"] if op["returnname"] else "not given yet"))
        if "ns" in keys:
            self.check_label(number, keys["ns"])
        self.bindings.append(("param", dict(iface=iface, op=op, param=pname, ns=keys.get("ns"),
                                            item=keys.get("item"), flags=self.flags_of(number, keys["flags"]),
                                            line=number)))

    def line_routine(self, number, tokens):
        if len(tokens) != 2:
            raise DataError(number, "expected: routine <Name>")
        name = self.check_ident(number, tokens[1], "routine name")
        if name in self.routines or name in ("Initialize", "Finalize", "RegisterInterfaces"):
            raise DataError(number, "routine '%s' declared twice" % name)
        self.routines.append(name)
        self.declared_routines.add(name)
        return name

    def line_class(self, number, tokens, routine):
        keys, rest = self.split_keys(number, tokens[1:], {"ns", "ext"})
        if len(rest) != 1 or "ns" not in keys:
            raise DataError(number, "expected: class <Name> ns=<label> [ext=<XML name>]")
        self.check_label(number, keys["ns"])
        entry = dict(kind="class", ns=keys["ns"], ext=keys.get("ext", ""), members=[], parent=None)
        self.declare(number, rest[0], entry)
        self.class_order.append(rest[0])
        self.type_order.append((routine, "class", entry))
        return rest[0]

    def line_m(self, number, tokens, cls):
        if len(tokens) not in (3, 4):
            raise DataError(number, "expected: m <member> <Type> [<flags>]")
        name = self.check_ident(number, tokens[1], "member name")
        entry = self.types[cls]
        if any(m["name"] == name for m in entry["members"]):
            raise DataError(number, "member '%s' given twice in '%s'" % (name, cls))
        flags = self.flags_of(number, tokens[3]) if len(tokens) == 4 else 0
        entry["members"].append(dict(name=name, type=tokens[2], flags=flags, line=number))

    def line_item(self, number, tokens, block_class):
        if len(tokens) != 4:
            raise DataError(number, "expected: item <Class> <member> <item name>")
        cls, member, item = tokens[1:]
        if cls not in self.types or self.types[cls]["kind"] != "class":
            raise DataError(number, "item line for '%s', which is not a class declared above" % cls)
        if block_class != cls:
            raise DataError(number, "item line for '%s' must directly follow that class's lines" % cls)
        entry = self.types[cls]
        if not any(m["name"] == member for m in entry["members"]):
            raise DataError(number, "class '%s' has no member '%s'" % (cls, member))
        routine = self.type_order[-1][0]
        self.type_order.append((routine, "item", dict(cls=entry, member=member, item=item, line=number)))
        return cls

    def line_element(self, number, tokens, routine):
        if len(tokens) != 4 or tokens[2] != "of":
            raise DataError(number, "expected: element <Name> of <Class>")
        base = tokens[3]
        if base not in self.types:
            raise DataError(number, "element '%s' before its class '%s'" % (tokens[1], base))
        parent = self.types[base]
        if parent["kind"] != "class":
            raise DataError(number, "element '%s' of '%s', which is not a complex-type class" % (tokens[1], base))
        entry = dict(kind="element", parent=parent, ns=parent["ns"], members=[])
        self.declare(number, tokens[1], entry)
        xml = parent["ext"] or parent["name"]
        entry["ext"] = "" if xml == tokens[1] else xml
        self.class_order.append(tokens[1])
        self.type_order.append((routine, "element", entry))
        return None

    def line_array(self, number, tokens, routine):
        keys, rest = self.split_keys(number, tokens[1:], {"ns", "ext"})
        if len(rest) != 3 or rest[1] != "of" or "ns" not in keys:
            raise DataError(number, "expected: array <Name> ns=<label> [ext=<XML name>] of <Type>")
        self.check_label(number, keys["ns"])
        entry = dict(kind="array", ns=keys["ns"], ext=keys.get("ext", ""), of=rest[2])
        self.declare(number, rest[0], entry)
        self.type_order.append((routine, "array", entry))
        return None

    def line_enum(self, number, tokens, routine):
        if "=" not in tokens:
            raise DataError(number, "expected: enum <Name> ns=<label> [ext=<XML name>] = <value> <value> ...")
        i = tokens.index("=")
        keys, rest = self.split_keys(number, tokens[1:i], {"ns", "ext"})
        values = tokens[i + 1:]
        if len(rest) != 1 or "ns" not in keys or not values:
            raise DataError(number, "expected: enum <Name> ns=<label> [ext=<XML name>] = <value> <value> ...")
        if len(values) > 256:
            raise DataError(number, "enumeration with more than 256 values")
        if len(set(values)) != len(values):
            raise DataError(number, "enumeration '%s' repeats a value" % rest[0])
        self.check_label(number, keys["ns"])
        names, seen = [], set()
        for v in values:
            n = ascii_name(v)
            base, k = n, 2
            while n in seen:
                n = "%s%d" % (base, k)
                k += 1
            seen.add(n)
            names.append(n)
        entry = dict(kind="enum", ns=keys["ns"], ext=keys.get("ext", ""), values=values, names=names)
        self.declare(number, rest[0], entry)
        self.type_order.append((routine, "enum", entry))
        return None

    def line_text(self, number, tokens, routine):
        keys, rest = self.split_keys(number, tokens[1:], {"ns", "ext"})
        if len(rest) != 1 or "ns" not in keys:
            raise DataError(number, "expected: text <Name> ns=<label> [ext=<XML name>]")
        self.check_label(number, keys["ns"])
        entry = dict(kind="text", ns=keys["ns"], ext=keys.get("ext", ""))
        self.declare(number, rest[0], entry)
        self.type_order.append((routine, "text", entry))
        return None

    # ---- checks ----

    def resolve(self, number, tname):
        if tname in self.types:
            return self.types[tname]
        if tname in BUILTINS:
            return None
        raise DataError(number, "unresolved type '%s'" % tname)

    def check(self):
        for cname in self.class_order:
            entry = self.types[cname]
            for m in entry["members"]:
                t = self.resolve(m["line"], m["type"])
                if t is not None and t["kind"] == "element":
                    pass
            if (self.name in ORDERED_CONTRACTS and entry["kind"] == "class"
                    and not cname.startswith("Booking")):
                names = [m["name"] for m in entry["members"]]
                for a, b in zip(entry["members"], entry["members"][1:]):
                    if b["name"] < a["name"]:
                        raise DataError(b["line"], "member '%s' of '%s' is out of code-point order (it follows '%s')"
                                        % (b["name"], cname, a["name"]))
                del names
        for name, entry in self.types.items():
            if entry["kind"] == "array":
                self.resolve(entry["line"], entry["of"])
        # Arrays of arrays must not loop.
        for name, entry in self.types.items():
            seen = set()
            e = entry
            while e is not None and e["kind"] == "array":
                if e["name"] in seen:
                    raise DataError(entry["line"], "array '%s' contains itself" % name)
                seen.add(e["name"])
                e = self.types.get(e["of"])
        for iname in self.iface_order:
            for op in self.interfaces[iname]["ops"]:
                if op["result"] is not None:
                    self.resolve(op["line"], op["result"])
                for p in op["params"]:
                    self.resolve(op["line"], p[1])

    # ---- C++ ----

    def q(self, name):
        return "::services::%s::%s" % (self.name, name)

    def info_ref(self, tname):
        if tname in self.types:
            return "&::services::%s::info::%s" % (self.name, tname)
        return BUILTINS[tname][0]

    def storage(self, tname):
        """C++ type of a field or value of type TName."""
        if tname in self.types:
            t = self.types[tname]
            if t["kind"] in ("class", "element"):
                return "std::unique_ptr<%s>" % self.q(tname)
            return self.q(tname)
        return BUILTINS[tname][1]

    def owns(self, member):
        t = self.types.get(member["type"])
        if t is None:
            return member["type"] in OWNING_BUILTINS
        if t["kind"] in ("class", "element"):
            return True
        return self.object_array(member["type"])

    @staticmethod
    def all_optional(t):
        """A class whose members are all optional keeps its flags in a base."""
        return t["kind"] == "class" and bool(t["members"]) and all(m["flags"] & 1 for m in t["members"])

    def alignment(self, tname):
        """The alignment of a field of type TName: 8 for what holds a
        pointer or a 64-bit number, else the size of the number."""
        st = self.storage(tname)
        t = self.types.get(tname)
        if t is not None and t["kind"] == "enum":
            return 1
        return {"std::int32_t": 4, "std::int16_t": 2, "std::uint8_t": 1, "bool": 1}.get(st, 8)

    def object_array(self, tname):
        t = self.types.get(tname)
        return t is not None and t["kind"] == "array" and t["of"] in self.types and \
            self.types[t["of"]]["kind"] in ("class", "element")

    def array_order(self):
        order, done = [], set()

        def visit(name):
            if name in done:
                return
            done.add(name)
            t = self.types[name]
            if t["of"] in self.types and self.types[t["of"]]["kind"] == "array":
                visit(t["of"])
            order.append(name)
        for name, t in self.types.items():
            if t["kind"] == "array":
                visit(name)
        return order

    def param_cpp(self, ptype, mode):
        st = self.storage(ptype)
        t = self.types.get(ptype)
        if mode != "const":
            return st + "&"
        if t is not None and t["kind"] in ("class", "element"):
            return "const %s*" % self.q(ptype)
        if st in ("std::int32_t", "std::int64_t", "std::int16_t", "std::uint8_t", "double", "bool") or \
                (t is not None and t["kind"] == "enum"):
            return st
        return "const %s&" % st

    def header(self):
        c = self.name
        out = []
        w = out.append
        w("// Generated from services/%s by services/generator/contractgen.py; do not edit." % self.rel)
        w("#pragma once")
        w("")
        for inc in ("<cstdint>", "<memory>", "<string>", "<vector>"):
            w("#include %s" % inc)
        w("")
        w('#include "platform/rtl/Variant.h"')
        w('#include "platform/soap/Remotable.h"')
        w('#include "platform/soap/Types.h"')
        w("")
        w("namespace services::%s {" % c)
        w("")
        for cname in self.class_order:
            w("class %s;" % cname)
        for name, t in self.types.items():
            if t["kind"] == "enum":
                w("")
                w("enum class %s : std::uint8_t {" % name)
                for n, v in zip(t["names"], t["values"]):
                    w("    %s,%s" % (n, "" if n == v else "  // " + v))
                w("};")
        for name, t in self.types.items():
            if t["kind"] == "text":
                w("using %s = std::string;" % name)
        for name in self.array_order():
            t = self.types[name]
            w("using %s = std::vector<%s>;" % (name, self.storage(t["of"])))
        flagged = [c for c in self.class_order if self.all_optional(self.types[c])]
        if flagged:
            w("")
            w("// The specified flags of each class whose members are all optional, one")
            w("// a member in member order: the base that holds them side by side, so")
            w("// that a writer finds the members set from a few bytes of the object.")
            w("namespace specified {")
            for cname in flagged:
                w("struct %s {" % cname)
                for m in self.types[cname]["members"]:
                    w("    bool F%s_Specified = false;" % m["name"])
                w("};")
            w("}  // namespace specified")
        for cname in self.class_order:
            t = self.types[cname]
            w("")
            if t["kind"] == "element":
                w("class %s : public %s {" % (cname, self.q(t["parent"]["name"])))
                w("public:")
                w("    %s() {}" % cname)
                w("};")
                continue
            flags = self.all_optional(t)
            w("class %s : public soap::TRemotable%s {" % (cname, ", public specified::%s" % cname if flags else ""))
            w("public:")
            # A constructor of its own: an object made as T() (make_unique)
            # is then not zeroed whole before its members are initialised.
            w("    %s() {}" % cname)
            owning = any(self.owns(m) for m in t["members"])
            if owning:
                w("    ~%s() override;" % cname)
            w("")
            # The fields by alignment, so that none pads the next, then the
            # specified flags (when not in the base) side by side.
            fields = sorted(t["members"], key=lambda m: -self.alignment(m["type"]))
            for m in fields:
                st = self.storage(m["type"])
                w("    %s F%s{};" % (st, m["name"]))
            for m in t["members"]:
                if m["flags"] & 1 and not flags:
                    w("    bool F%s_Specified = false;" % m["name"])
            opt = [m for m in t["members"] if m["flags"] & 1]
            if opt:
                w("")
            for m in opt:
                st = self.storage(m["type"])
                w("    void Assign%s(%s value);" % (m["name"], st))
                w("    bool Has%s() const { return F%s_Specified; }" % (m["name"], m["name"]))
            w("};")
        for iname in self.iface_order:
            iface = self.interfaces[iname]
            w("")
            w("// %s %s" % (iname, iface["guid"]))
            w("class %s : public soap::IInvokable {" % iname)
            w("public:")
            for op in iface["ops"]:
                res = "void" if op["result"] is None else self.storage(op["result"])
                params = ", ".join("%s %s" % (self.param_cpp(p[1], p[2]), safe_ident(p[0])) for p in op["params"])
                w("    virtual %s %s(%s) = 0;" % (res, safe_ident(op["name"]), params))
            w("};")
        w("")
        w("namespace info {")
        for iname in self.iface_order:
            w("extern const soap::InterfaceInfo %s;" % iname)
        for name, t in self.types.items():
            kind = {"class": "ClassInfo", "element": "ClassInfo", "array": "ArrayInfo",
                    "enum": "EnumInfo", "text": "TypeInfo"}[t["kind"]]
            w("extern const soap::%s %s;" % (kind, name))
        w("}  // namespace info")
        w("")
        w("// Registers the contract once (a run counter guards it); Finalize")
        w("// gives the counter back and frees nothing.")
        w("void Initialize();")
        w("void Finalize();")
        w("")
        w("}  // namespace services::%s" % c)
        w("")
        return "\n".join(out)

    def routine_of(self):
        """The routine that registers each type, by type name."""
        return {d["name"]: r for (r, k, d) in self.type_order if k != "item"}

    def pieces(self):
        """The routines declared by routine lines, each generated as a unit
        of its own (compiled in parallel); none when the file declares
        none."""
        return [r for r in self.routines if r in self.declared_routines]

    def emit_types(self, w, names):
        """Setters, destructors, descriptors and the info objects of the
        named types, in declaration order."""
        names = set(names)
        classes = [cname for cname in self.class_order if cname in names]
        for cname in classes:
            t = self.types[cname]
            if t["kind"] != "class":
                continue
            for m in t["members"]:
                if not m["flags"] & 1:
                    continue
                st = self.storage(m["type"])
                w("void %s::Assign%s(%s value) {" % (cname, m["name"], st))
                if st.startswith("std::unique_ptr<"):
                    w("    if (value.get() != F%s.get()) F%s = std::move(value);" % (m["name"], m["name"]))
                    w("    else (void)value.release();   // already held: keep one owner")
                else:
                    w("    F%s = std::move(value);" % m["name"])
                w("    F%s_Specified = true;" % m["name"])
                w("}")
            if any(self.owns(mm) for mm in t["members"]):
                w("")
                w("%s::~%s() {" % (cname, cname))
                for m in t["members"]:
                    if self.object_array(m["type"]):
                        w("    for (auto& item : F%s) item.reset();" % m["name"])
                        w("    F%s.clear();" % m["name"])
                for m in t["members"]:
                    if self.owns(m) and not self.object_array(m["type"]):
                        w("    F%s.reset();" % m["name"])
                w("}")
            w("")
        # Descriptors.
        w("namespace {")
        w("")
        for cname in classes:
            t = self.types[cname]
            w("std::unique_ptr<soap::TRemotable> Create_%s() { return std::make_unique<%s>(); }" % (cname, cname))
            if t["kind"] != "class" or not t["members"]:
                continue
            for i, m in enumerate(t["members"]):
                specified = "&%s::F%s_Specified" % (cname, m["name"]) if m["flags"] & 1 else "nullptr"
                w("constexpr soap::Member<%s, %s> Access_%s_%d{&%s::F%s, %s};"
                  % (cname, self.storage(m["type"]), cname, i, cname, m["name"], specified))
            if self.all_optional(t):
                w("static_assert(sizeof(specified::%s) == %d);" % (cname, len(t["members"])))
                w("const unsigned char* Specified_%s(const soap::TRemotable& object) {" % cname)
                w("    const specified::%s& flags = static_cast<const %s&>(object);" % (cname, cname))
                w("    return reinterpret_cast<const unsigned char*>(&flags);")
                w("}")
            w("constinit const soap::MemberInfo Members_%s[] = {" % cname)
            for i, m in enumerate(t["members"]):
                w("    {%s, %s, %d, &Access_%s_%d}," % (cpp_string(m["name"]), self.info_ref(m["type"]),
                                                      m["flags"], cname, i))
            w("};")
        for name, t in self.types.items():
            if t["kind"] == "enum" and name in names:
                w("constinit const char* const Values_%s[] = {%s};" % (name, ", ".join(cpp_string(v) for v in t["values"])))
        w("")
        w("}  // namespace")
        w("")
        w("namespace info {")
        cs = cpp_string(self.name)
        for name, t in self.types.items():
            if name not in names:
                continue
            k = t["kind"]
            if k in ("class", "element"):
                parent = "&info::%s" % t["parent"]["name"] if t["parent"] else "nullptr"
                has = k == "class" and t["members"]
                members = "Members_%s" % name if has else "{}"
                stored = "&Specified_%s" % name if has and self.all_optional(t) else "nullptr"
                w("constinit const soap::ClassInfo %s{{soap::TypeKind::Class, %s, %s}, %s, &Create_%s, %s, %s, %s};"
                  % (name, cpp_string(name), cs, parent, name, members, "true" if k == "element" else "false",
                     stored))
            elif k == "array":
                w("constinit const soap::ArrayInfo %s{{soap::TypeKind::Array, %s, %s}, %s};"
                  % (name, cpp_string(name), cs, self.info_ref(t["of"])))
            elif k == "enum":
                w("constinit const soap::EnumInfo %s{{soap::TypeKind::Enum, %s, %s}, Values_%s};"
                  % (name, cpp_string(name), cs, name))
            elif k == "text":
                w("constinit const soap::TypeInfo %s{soap::TypeKind::NamedText, %s, %s};" % (name, cpp_string(name), cs))
        w("}  // namespace info")
        w("")

    def emit_routine(self, w, routine):
        """One registration routine of the contract's types."""
        w("void %s() {" % routine)
        stmts = [(k, d) for (r, k, d) in self.type_order if r == routine]
        if stmts:
            w("    soap::TRemotableTypeRegistry& registry = soap::RemTypeRegistry();")
        for k, d in stmts:
            if k in ("class", "element"):
                w("    registry.RegisterXSClass(info::%s, soap::NamespaceURI(%s), %s, %s, false, soap::ocDefault);"
                  % (d["name"], cpp_string(d["ns"]), cpp_string(d["name"]), cpp_string(d["ext"])))
            elif k == "item":
                w("    registry.RegisterExternalPropName(info::%s, %s, soap::FormatOptions({{\"ArrayItemName\", %s}}));"
                  % (d["cls"]["name"], cpp_string(d["member"]), cpp_string(d["item"])))
            else:
                w("    registry.RegisterXSInfo(info::%s, soap::NamespaceURI(%s), %s, %s);"
                  % (d["name"], cpp_string(d["ns"]), cpp_string(d["name"]), cpp_string(d["ext"])))
        w("}")

    def piece_source(self, routine):
        """The unit of one routine: the types it registers, and the routine."""
        out = []
        w = out.append
        w("// Generated from services/%s by services/generator/contractgen.py; do not edit." % self.rel)
        w("// The types that %s registers, and the routine." % routine)
        w('#include "services/%s/%s.h"' % (self.dir, self.name))
        w("")
        w('#include "platform/soap/Member.h"')
        w('#include "platform/soap/Registry.h"')
        w("")
        w("namespace services::%s {" % self.name)
        w("")
        owner = self.routine_of()
        self.emit_types(w, [n for n in self.types if owner.get(n) == routine])
        self.emit_routine(w, routine)
        w("")
        w("}  // namespace services::%s" % self.name)
        w("")
        return "\n".join(out)

    def source(self):
        c = self.name
        pieces = self.pieces()
        owner = self.routine_of()
        own = [n for n in self.types if owner.get(n) not in pieces]
        out = []
        w = out.append
        w("// Generated from services/%s by services/generator/contractgen.py; do not edit." % self.rel)
        w('#include "services/%s/%s.h"' % (self.dir, c))
        w("")
        if own:
            w('#include "platform/soap/Member.h"')
        w('#include "platform/soap/Registry.h"')
        w("")
        w("namespace services::%s {" % c)
        w("")
        self.emit_types(w, own)
        w("namespace {")
        w("")
        for iname in self.iface_order:
            iface = self.interfaces[iname]
            for op in iface["ops"]:
                if op["params"]:
                    w("constinit const soap::ParamInfo Params_%s_%s[] = {" % (iname, op["name"]))
                    for p in op["params"]:
                        w("    {%s, %s, soap::ParamMode::%s}," % (cpp_string(p[0]), self.info_ref(p[1]), p[2].capitalize()))
                    w("};")
            w("constinit const soap::MethodInfo Methods_%s[] = {" % iname)
            for op in iface["ops"]:
                params = "Params_%s_%s" % (iname, op["name"]) if op["params"] else "{}"
                res = "nullptr" if op["result"] is None else self.info_ref(op["result"])
                w("    {%s, %s, %s}," % (cpp_string(op["name"]), params, res))
            w("};")
        w("")
        w("}  // namespace")
        w("")
        w("namespace info {")
        cs = cpp_string(c)
        for iname in self.iface_order:
            iface = self.interfaces[iname]
            methods = "Methods_%s" % iname if iface["ops"] else "{}"
            w("constinit const soap::InterfaceInfo %s{%s, %s, %s, %s, %s};"
              % (iname, cpp_string(iname), cpp_string(iface["guid"]), cpp_string(iface["module"]), cs, methods))
        w("}  // namespace info")
        w("")
        if pieces:
            w("// Each in a unit of its own.")
            for routine in pieces:
                w("void %s();" % routine)
            w("")
        # Registration.
        w("namespace {")
        w("")
        w("int RunCounter = 0;")
        w("")
        w("void RegisterInterfaces() {")
        if self.bindings:
            w("    soap::TInvokableClassRegistry& registry = soap::InvRegistry();")
        for kind, b in self.bindings:
            if kind == "interface":
                ns = "soap::NamespaceURI(%s)" % cpp_string(b["ns"])
                w("    registry.RegisterInterface(info::%s, %s, %s, \"\", \"\");" % (b["name"], ns, cpp_string(b["enc"])))
                action = b["action"]
                if "{ns}" in action:
                    head, tail = action.split("{ns}", 1)
                    expr = "%s + soap::NamespaceURI(%s) + %s" % (
                        "std::string(%s)" % cpp_string(head), cpp_string(b["ns"]), cpp_string(tail))
                else:
                    expr = cpp_string(action)
                w("    registry.RegisterDefaultSOAPAction(info::%s, %s);" % (b["name"], expr))
                if b["style"] == "document":
                    w("    registry.RegisterInvokeOptions(info::%s, soap::ioDocument);" % b["name"])
            elif kind == "method":
                w("    registry.RegisterMethodInfo(info::%s, %s, \"\", soap::FormatOptions({{\"ReturnName\", %s}}), %d);"
                  % (b["iface"]["name"], cpp_string(b["op"]["name"]), cpp_string(b["returnname"]), b["flags"]))
            else:
                pairs = []
                if b["ns"]:
                    pairs.append("{\"Namespace\", soap::NamespaceURI(%s)}" % cpp_string(b["ns"]))
                if b["item"]:
                    pairs.append("{\"ArrayItemName\", %s}" % cpp_string(b["item"]))
                opts = "soap::FormatOptions({%s})" % ", ".join(pairs) if pairs else "\"\""
                w("    registry.RegisterParamInfo(info::%s, %s, %s, \"\", %s, %d);"
                  % (b["iface"]["name"], cpp_string(b["op"]["name"]), cpp_string(b["param"]), opts, b["flags"]))
        w("}")
        for routine in self.routines:
            if routine in pieces:
                continue
            w("")
            self.emit_routine(w, routine)
        w("")
        w("}  // namespace")
        w("")
        w("void Initialize() {")
        w("    if (RunCounter-- != 0) return;")
        w("    RegisterInterfaces();")
        for routine in self.routines:
            w("    %s();" % routine)
        w("}")
        w("")
        w("void Finalize() { ++RunCounter; }")
        w("")
        w("}  // namespace services::%s" % c)
        w("")
        return "\n".join(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source-root", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("contract")
    args = ap.parse_args()
    path = os.path.abspath(args.contract)
    root = os.path.abspath(args.source_root)
    shown = os.path.relpath(path, root)
    contract = Contract(path)
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.readlines()
    except UnicodeDecodeError as e:
        print("%s:1: the file is not UTF-8 (%s)" % (shown, e), file=sys.stderr)
        return 1
    except OSError as e:
        print("%s: %s" % (shown, e.strerror), file=sys.stderr)
        return 1
    try:
        contract.parse(lines)
        contract.check()
    except DataError as e:
        print("%s:%d: %s" % (shown, e.line, e.message), file=sys.stderr)
        return 1
    stem = os.path.splitext(os.path.basename(path))[0]
    if contract.name != stem:
        print("%s:%d: the contract is named '%s' but its file '%s'" % (shown, contract.name_line, contract.name, stem),
              file=sys.stderr)
        return 1
    rel_dir = os.path.relpath(os.path.dirname(path), os.path.join(root, "services"))
    if rel_dir.startswith(".."):
        print("%s:1: contract files live under services/<dir>/" % shown, file=sys.stderr)
        return 1
    contract.dir = rel_dir
    contract.rel = os.path.relpath(path, os.path.join(root, "services"))
    outdir = os.path.join(args.out, "services", rel_dir)
    os.makedirs(outdir, exist_ok=True)
    units = [("%s.h" % contract.name, contract.header()), ("%s.cpp" % contract.name, contract.source())]
    units += [("%s_%s.cpp" % (contract.name, r), contract.piece_source(r)) for r in contract.pieces()]
    for name, text in units:
        target = os.path.join(outdir, name)
        tmp = target + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(tmp, target)
    return 0


if __name__ == "__main__":
    sys.exit(main())

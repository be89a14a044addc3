// zsql: runs Oracle-dialect statements on one session of a database file
// and prints each result set as tab-separated lines under a header line;
// with --translate it prints the SQLite text instead. Statements come from
// -e options or from standard input, one per line, or separated by lines
// that hold only "/". The suite's server packages are registered as the
// host registers them; -b NAME=VALUE binds :NAME to VALUE as text, the way
// the screens bind what a person types (an empty VALUE is NULL), in every
// statement that has that bind.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/Connection.h"
#include "server/Packages.h"

namespace {

std::string Trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

int Usage() {
    std::cerr << "usage: zsql DATABASE_FILE [--translate] [--side SCHEMA.TABLE]... [-b NAME=VALUE]... [-e STATEMENT]...\n";
    return 2;
}

std::vector<std::string> ReadStatements(std::istream& in) {
    std::vector<std::string> lines;
    std::string line;
    bool slashMode = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (Trimmed(line) == "/") slashMode = true;
        lines.push_back(line);
    }
    std::vector<std::string> out;
    if (!slashMode) {
        for (const auto& l : lines)
            if (!Trimmed(l).empty()) out.push_back(l);
        return out;
    }
    std::string current;
    for (const auto& l : lines) {
        if (Trimmed(l) == "/") {
            if (!Trimmed(current).empty()) out.push_back(current);
            current.clear();
        } else {
            current += l + "\n";
        }
    }
    if (!Trimmed(current).empty()) out.push_back(current);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    db::ConnectOptions options;
    options.Functions = server::Functions();
    std::vector<std::pair<std::string, std::string>> binds;
    bool translate = false;
    std::vector<std::string> statements;
    bool fromArgs = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--translate") {
            translate = true;
        } else if (a == "-e") {
            if (++i >= argc) return Usage();
            statements.push_back(argv[i]);
            fromArgs = true;
        } else if (a == "-b") {
            if (++i >= argc) return Usage();
            std::string b = argv[i];
            size_t eq = b.find('=');
            if (eq == std::string::npos || eq == 0) return Usage();
            std::string name = b.substr(0, eq);
            if (name[0] == ':') name.erase(0, 1);
            binds.emplace_back(name, b.substr(eq + 1));
        } else if (a == "--side") {
            if (++i >= argc) return Usage();
            options.SideTables.insert(argv[i]);
        } else if (a == "-h" || a == "--help") {
            return Usage();
        } else if (options.Path.empty()) {
            options.Path = a;
        } else {
            return Usage();
        }
    }
    if (options.Path.empty()) return Usage();
    if (!fromArgs) statements = ReadStatements(std::cin);
    try {
        auto conn = db::Connection::Open(options);
        for (const auto& sql : statements) {
            if (translate) {
                std::cout << conn->Translate(sql) << "\n";
                continue;
            }
            auto st = conn->Prepare(sql);
            for (const auto& [name, value] : binds)
                if (st->ParamIndex(name) >= 0) st->SetParam(name, db::Value(value));
            st->Execute();
            if (!st->IsQuery()) continue;
            for (int i = 0; i < st->ColumnCount(); ++i) std::cout << (i ? "\t" : "") << st->Column(i).Name;
            std::cout << "\n";
            while (st->Next()) {
                for (int i = 0; i < st->ColumnCount(); ++i) std::cout << (i ? "\t" : "") << st->PlainText(i);
                std::cout << "\n";
            }
        }
        if (conn->InTransaction()) conn->Commit();
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "zsql: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

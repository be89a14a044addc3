// Registration of server-side functions and procedures: the suite's
// packages (ZEPRA.PKG_ZEPRA.GET_EMPRESA, ZEPRA_MAT.F_VALOR_ICMS ...) are
// C++ functions that receive the calling session. Functions are callable
// from SQL by their Oracle names, with or without parentheses when they
// take no argument; procedures are callable from PL/SQL blocks, and may
// write back to arguments that are bind variables (OUT parameters).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Value.h"

namespace db {

class Session;

// One argument of a procedure call. Writable when it is a bind variable.
struct ProcArg {
    Value Val;
    bool IsBind = false;
    std::string BindName;  // upper case, when IsBind
    bool Assigned = false;  // set by Assign: the bind takes Val after the call

    void Assign(Value v) {
        Val = std::move(v);
        Assigned = true;
    }
};

using ScalarFunction = std::function<Value(Session&, const std::vector<Value>&)>;
using Procedure = std::function<void(Session&, std::vector<ProcArg>&)>;

class FunctionRegistry {
public:
    struct Entry {
        std::string Name;     // dotted, upper case
        std::string SqlName;  // name of the SQLite function
        bool IsProcedure = false;
        int MinArgs = 0, MaxArgs = -1;  // -1: any number
        bool Deterministic = false;
        ScalarFunction Function;
        Procedure Proc;
    };

    // name: "ZEPRA.PKG_ZEPRA.GET_EMPRESA" (any case). Re-registering a name replaces it.
    void RegisterFunction(const std::string& name, ScalarFunction fn, int minArgs = 0, int maxArgs = -1,
                          bool deterministic = false);
    void RegisterProcedure(const std::string& name, Procedure proc);

    std::optional<Entry> Find(const std::string& dottedUpper) const;
    std::vector<Entry> Entries() const;
    // Changes whenever a routine is added, so connections know to register it.
    unsigned Version() const { return version_.load(); }

    // The registry connections use unless told otherwise.
    static std::shared_ptr<FunctionRegistry> Default();

private:
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    std::atomic<unsigned> version_{0};
};

}  // namespace db

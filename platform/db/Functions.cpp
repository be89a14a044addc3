// Registry of server functions and procedures (see Functions.h).
#include "platform/db/Functions.h"

#include "platform/db/translator/Tokenizer.h"

namespace db {

namespace {
// Keeps server routines in a map keyed by upper-case dotted name, where registering a name again
// replaces its entry. The name given to SQLite is built by prefixing ZPF_ and doubling underscores
// for dots, so A.B becomes ZPF_A__B. One mutex guards the map, and lookups hand out copies that
// stay valid after it is released.
std::string SqlNameOf(const std::string& dotted) {
    std::string r = "ZPF_";
    for (char c : dotted) r += c == '.' ? std::string("__") : std::string(1, c);
    return r;
}
}  // namespace

void FunctionRegistry::RegisterFunction(const std::string& name, ScalarFunction fn, int minArgs, int maxArgs,
                                        bool deterministic) {
    Entry e;
    e.Name = ora::UpperAscii(name);
    e.SqlName = SqlNameOf(e.Name);
    e.MinArgs = minArgs;
    e.MaxArgs = maxArgs;
    e.Deterministic = deterministic;
    e.Function = std::move(fn);
    std::lock_guard<std::mutex> lock(mutex_);
    entries_[e.Name] = std::move(e);
    // Raised after the entry is stored and under the same lock, so whoever sees the new number and
    // then looks up finds the routine.
    ++version_;
}

void FunctionRegistry::RegisterProcedure(const std::string& name, Procedure proc) {
    Entry e;
    e.Name = ora::UpperAscii(name);
    e.SqlName = SqlNameOf(e.Name);
    e.IsProcedure = true;
    e.Proc = std::move(proc);
    std::lock_guard<std::mutex> lock(mutex_);
    entries_[e.Name] = std::move(e);
    ++version_;
}

// The key is not folded here: a name in lower case is not found.
std::optional<FunctionRegistry::Entry> FunctionRegistry::Find(const std::string& dottedUpper) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(dottedUpper);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

std::vector<FunctionRegistry::Entry> FunctionRegistry::Entries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Entry> r;
    for (const auto& [k, v] : entries_) r.push_back(v);
    return r;
}

std::shared_ptr<FunctionRegistry> FunctionRegistry::Default() {
    static std::shared_ptr<FunctionRegistry> registry = std::make_shared<FunctionRegistry>();
    return registry;
}

}  // namespace db

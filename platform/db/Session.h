// Session state of a connection: the database user, the current company
// and language, the NLS settings, the sequence values drawn in this
// session (CURRVAL), and free slots in which the server packages keep
// their own per-session state.
#pragma once

#include <any>
#include <map>
#include <string>

#include "platform/db/OracleFormat.h"
#include "platform/db/Value.h"

namespace db {

class Connection;

class Session {
public:
    explicit Session(Connection& connection) : connection_(connection) {}

    Connection& GetConnection() const { return connection_; }

    std::string UserName = "ZEPRA";  // what USER returns (upper case)
    double Company = 1;               // current company (ZEPRA.PKG_ZEPRA.GET_EMPRESA)
    int Language = 1;                 // 1 Portuguese, 2 Spanish, 3 English
    NlsSettings Nls;

    // Last value drawn from each sequence in this session, by SCHEMA.NAME.
    std::map<std::string, double> SequenceValues;

    // Package state, by key (by convention "SCHEMA.PACKAGE.VARIABLE").
    std::map<std::string, Value> Variables;
    template <class T>
    T& Slot(const std::string& key) {
        std::any& a = slots_[key];
        if (!a.has_value()) a = T{};
        return std::any_cast<T&>(a);
    }

private:
    Connection& connection_;
    std::map<std::string, std::any> slots_;
};

}  // namespace db
